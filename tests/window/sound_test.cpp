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
#include <SDL_mixer.h>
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

std::unique_ptr<content::Content> content_with_a_tone() {
    const fs::path dir = fs::temp_directory_path() / fmt::format("crossroads-sound-{}", ::getpid());
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "sounds");
    std::ofstream(dir / "scenes" / "Quiet.json") << R"({ "objects": [] })";
    fs::copy_file(fs::path(CROSSROADS_CONTENT_DIR) / "ads.json", dir / "ads.json",
                  fs::copy_options::overwrite_existing);
    write_tone(dir / "sounds" / "tone.wav", 1.0);
    write_tone(dir / "sounds" / "blip.wav", 0.05);
    return content::Content::open(dir, script_classes());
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

        // A loop held (the window minimised) is silence too; let go, it
        // plays again, from its start.
        audio.loop(blip, 1.0f);
        audio.hold_loop(true);
        const std::uint64_t held = SDL_GetTicks64();
        while (audio.is_open() && SDL_GetTicks64() - held < 5000) {
            audio.rest();
            SDL_Delay(5);
        }
        EXPECT_FALSE(audio.is_open()) << "a held loop kept the device open";
        audio.play(*blip, {}, 1.0f);  // a clip opens it again before the loop goes on
        audio.hold_loop(false);
        EXPECT_TRUE(audio.is_open());
        EXPECT_EQ(audio.looping(), blip);
        EXPECT_EQ(audio.playing(), 2);
    }
    SDL_Quit();
    fs::remove_all(content->dir());
}

TEST(MixerAudio, PlaysEveryClipOfTheGame) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    const auto content = content::Content::open(CROSSROADS_CONTENT_DIR, script_classes());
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

// A chapter's music on SDL_mixer: the game's own MP3, decoded to exactly the
// loop's length (the encoder's delay and padding left out, so no gap where
// it joins) and joining end to start without a step, on a channel of its
// own that no clip takes, held and let go as the game's clock is.
TEST(MixerAudio, LoopsAChaptersMusicWithoutAGapOnAChannelOfItsOwn) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    const auto content = content::Content::open(CROSSROADS_CONTENT_DIR, script_classes());
    const platform::SoundClip* one = content->chapter_music(1);
    const platform::SoundClip* two = content->chapter_music(2);
    const platform::SoundClip* tap = content->tap_sound();
    ASSERT_TRUE(one && two && tap);
    {
        MixerAudio audio(*content);
        audio.loop(one, 0.5f);
        ASSERT_TRUE(audio.is_open());
        EXPECT_EQ(audio.looping(), one);
        EXPECT_EQ(audio.playing(), 1);

        int frequency = 0, channels = 0;
        std::uint16_t format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        ASSERT_EQ(format, AUDIO_S16SYS);
        const Mix_Chunk* chunk = audio.decoded(*one);
        ASSERT_NE(chunk, nullptr);
        const auto* pcm = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        const auto step = static_cast<std::size_t>(channels);  // samples a frame
        const std::size_t frames = chunk->alen / sizeof(std::int16_t) / step;
        // 4.8 s, as tools/make_sounds.py makes it; the encoder's 1,105
        // samples and more (50 ms) would be a gap on every turn.
        EXPECT_NEAR(static_cast<double>(frames) / frequency, 4.8, 0.002);
        int largest_step = 0;
        for (std::size_t i = 1; i < frames; ++i)
            largest_step = std::max(largest_step, std::abs(pcm[i * step] - pcm[(i - 1) * step]));
        const int join = std::abs(pcm[0] - pcm[(frames - 1) * step]);
        EXPECT_LE(join, largest_step) << "the end does not run on into the start";
        EXPECT_GT(largest_step, 0);

        // The taps' clips go round it.
        for (int i = 0; i < 20; ++i) audio.play(*tap, {}, 1.0f);
        EXPECT_EQ(audio.playing(), 21);
        EXPECT_EQ(Mix_Playing(0), 1) << "the loop's channel still plays the loop";
        EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
        audio.loop(one, 0.25f);  // the same loop: only its volume changes
        EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 4);

        audio.hold_loop(true);
        EXPECT_TRUE(audio.loop_held());
        audio.loop(two, 0.5f);  // the next chapter's, while held: it waits too
        EXPECT_EQ(audio.looping(), two);
        EXPECT_TRUE(audio.loop_held());
        audio.hold_loop(false);
        EXPECT_FALSE(audio.loop_held());
        audio.loop(nullptr, 0);
        EXPECT_EQ(audio.looping(), nullptr);
        EXPECT_EQ(Mix_Playing(0), 0);
    }
    SDL_Quit();
}

}  // namespace
}  // namespace cr::window
