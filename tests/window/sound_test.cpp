// The window's sound on SDL_mixer, on SDL's dummy audio device (a machine
// without a sound card plays the same way): every play is a playback of its
// own, however many overlap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <SDL.h>
#include <fmt/format.h>

#include "window/sound.h"
#include "registry.h"

namespace cr::window {
namespace {

namespace fs = std::filesystem;

void put16(std::ofstream& out, std::uint16_t v) { out.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8)); }
void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A quiet tone, as 16-bit mono PCM.
void write_tone(const fs::path& file, double seconds) {
    constexpr std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(rate * seconds);
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, 36 + samples * 2);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i)
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(3000 * std::sin(i * 0.05))));
}

std::unique_ptr<engine::Content> content_with_a_tone() {
    const fs::path dir = fs::temp_directory_path() / fmt::format("crossroads-sound-{}", ::getpid());
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "sounds");
    std::ofstream(dir / "scenes" / "Quiet.json") << R"({ "objects": [] })";
    fs::copy_file(fs::path(CROSSROADS_CONTENT_DIR) / "ads.json", dir / "ads.json",
                  fs::copy_options::overwrite_existing);
    write_tone(dir / "sounds" / "tone.wav", 1.0);
    write_tone(dir / "sounds" / "blip.wav", 0.05);
    return engine::Content::open(dir, script_classes());
}

TEST(MixerAudio, EveryPlayIsANewPlaybackThatOverlapsTheOthers) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    auto content = content_with_a_tone();
    const platform::SoundClip* tone = content->sound("tone");
    ASSERT_NE(tone, nullptr);
    {
        MixerAudio audio(*content);
        audio.play(*tone, {}, 1.0f);
        ASSERT_TRUE(audio.is_open());
        audio.play(*tone, {}, 1.0f);
        EXPECT_EQ(audio.playing(), 2);  // the second did not cut the first short
        // More at once than the mixer starts with channels for.
        for (int i = 0; i < 40; ++i) audio.play(*tone, {}, 1.0f);
        EXPECT_EQ(audio.playing(), 42);
    }
    SDL_Quit();
    fs::remove_all(content->dir());
}

// An open device keeps a thread and the sound hardware busy even in silence.
TEST(MixerAudio, OpensTheDeviceOnlyWhileThereIsSomethingToHear) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    auto content = content_with_a_tone();
    const platform::SoundClip* blip = content->sound("blip");
    ASSERT_NE(blip, nullptr);
    {
        MixerAudio audio(*content, 100);
        audio.rest();
        EXPECT_FALSE(audio.is_open()) << "a game that has played nothing has no device open";
        audio.play(*blip, {}, 1.0f);
        ASSERT_TRUE(audio.is_open());
        const std::uint64_t played = SDL_GetTicks64();
        while (audio.is_open() && SDL_GetTicks64() - played < 5000) {
            audio.rest();
            // Still open while it sounds, and for the quiet time after.
            if (SDL_GetTicks64() - played < 100) {
                EXPECT_TRUE(audio.is_open());
            }
            SDL_Delay(5);
        }
        EXPECT_FALSE(audio.is_open()) << "the device stayed open in silence";
        // The next sound opens it again, and plays.
        audio.play(*blip, {}, 1.0f);
        EXPECT_TRUE(audio.is_open());
        EXPECT_EQ(audio.playing(), 1);
    }
    SDL_Quit();
    fs::remove_all(content->dir());
}

TEST(MixerAudio, PlaysEveryClipOfTheGame) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    const auto content = engine::Content::open(CROSSROADS_CONTENT_DIR, script_classes());
    {
        MixerAudio audio(*content);
        int clips = 0;
        for (const auto& file : fs::directory_iterator(fs::path(CROSSROADS_CONTENT_DIR) / "sounds")) {
            const platform::SoundClip* clip = content->sound(file.path().stem().string());
            ASSERT_NE(clip, nullptr) << file.path();
            audio.play(*clip, {}, 1.0f);
            EXPECT_EQ(audio.playing(), ++clips) << file.path() << " did not play";
        }
        EXPECT_GT(clips, 0);
    }
    SDL_Quit();
}

}  // namespace
}  // namespace cr::window
