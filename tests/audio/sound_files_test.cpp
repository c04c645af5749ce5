// The game's own sound clips, as tools/make_sounds.py wrote them: every one
// an MP3 whose gapless header says how many samples it holds and how many of
// the encoder's to leave out (without it, a loop would join its end to its
// start over a gap of silence, and a tap would sound late), short, and the
// chapters' loops a few seconds long.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;

struct Mp3 {
    int rate = 0;
    long frames = 0;  // audio frames, the header's own left out
    long delay = 0, padding = 0;
    long samples() const { return frames * (rate >= 32000 ? 1152 : 576) - delay - padding; }
    double seconds() const { return static_cast<double>(samples()) / rate; }
};

std::uint32_t be32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// The first frame's header, then its Xing (or Info) block with the frame
// count, then lame's own block with the delay and padding, 12 bits each.
std::optional<Mp3> read_mp3(const std::string& b, std::string& why) {
    if (b.size() < 200 || static_cast<unsigned char>(b[0]) != 0xff ||
        (static_cast<unsigned char>(b[1]) & 0xe0) != 0xe0) {
        why = "does not start with an MPEG audio frame (an ID3 tag, or not MP3)";
        return std::nullopt;
    }
    const unsigned version = (static_cast<unsigned char>(b[1]) >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: 2.5
    const unsigned rate_index = (static_cast<unsigned char>(b[2]) >> 2) & 3;
    static constexpr int kRates[] = {44100, 48000, 32000};
    if (rate_index == 3 || version == 1) {
        why = "a frame header of no known sample rate";
        return std::nullopt;
    }
    Mp3 mp3;
    mp3.rate = kRates[rate_index] / (version == 3 ? 1 : version == 2 ? 2 : 4);
    const std::size_t xing = b.find("Xing") != std::string::npos ? b.find("Xing") : b.find("Info");
    if (xing == std::string::npos || xing > 40) {
        why = "no gapless header (Xing or Info) in its first frame";
        return std::nullopt;
    }
    const std::uint32_t flags = be32(b, xing + 4);
    if (!(flags & 1)) {
        why = "its gapless header has no frame count";
        return std::nullopt;
    }
    mp3.frames = be32(b, xing + 8);
    const std::size_t lame = xing + 8 + 4 + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    if (b.compare(lame, 4, "LAME") != 0) {
        why = "no encoder's delay and padding after its gapless header";
        return std::nullopt;
    }
    const auto byte = [&](std::size_t i) { return static_cast<long>(static_cast<unsigned char>(b[lame + 21 + i])); };
    mp3.delay = byte(0) << 4 | byte(1) >> 4;
    mp3.padding = (byte(1) & 0xf) << 8 | byte(2);
    return mp3;
}

TEST(SoundFiles, EveryClipIsAShortMp3WithItsGaplessHeader) {
    const fs::path dir = fs::path(CROSSROADS_CONTENT_DIR) / "sounds";
    int clips = 0, loops = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ASSERT_EQ(entry.path().extension(), ".mp3") << "one format for the window and the browser";
        std::string why;
        const std::optional<Mp3> mp3 = read_mp3(cr::test::read_file(entry.path()), why);
        ASSERT_TRUE(mp3) << why;
        EXPECT_EQ(mp3->rate, 22050);
        EXPECT_GT(mp3->delay, 0);
        EXPECT_LT(mp3->delay + mp3->padding, 3 * 576) << "the encoder's own samples";
        const bool loop = name.starts_with("music_");
        ++(loop ? loops : clips);
        if (loop) {
            EXPECT_GE(mp3->seconds(), 2.0);
            EXPECT_LE(mp3->seconds(), 8.0) << "a few seconds";
        } else {
            EXPECT_GE(mp3->seconds(), 0.04);
            EXPECT_LE(mp3->seconds(), 3.0);
        }
    }
    EXPECT_GE(clips, 7) << "the doors, the cupboard, the tap, the success and the failure";
    EXPECT_EQ(loops, 6) << "a loop a chapter";
}

// A header that a file made otherwise would lack: at 22,050 Hz a constant
// rate of 48 kbit/s makes frames too small to hold it, and lame then writes
// none (which is why the clips are VBR).
TEST(SoundFiles, AClipWithoutAGaplessHeaderIsToldApart) {
    std::string frame = "\xff\xf3\x60\xc4";
    frame.resize(400, '\0');
    std::string why;
    EXPECT_FALSE(read_mp3(frame, why));
    EXPECT_EQ(why, "no gapless header (Xing or Info) in its first frame");
    EXPECT_FALSE(read_mp3("ID3" + std::string(300, '\0'), why));
    EXPECT_FALSE(read_mp3("RIFF" + std::string(300, '\0'), why));
}

}  // namespace
