// The game's own sound clips, as tools/make_sounds.py wrote them: every one a
// PCM WAV a mixer can open, short, and not silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t le16(const std::vector<unsigned char>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

struct Wav {
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::vector<std::int16_t> samples;
};

// Walks the chunks, as a mixer does: other chunks may stand between them.
bool read_wav(const fs::path& file, Wav& wav, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        why = "not a RIFF WAVE file";
        return false;
    }
    bool have_format = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + static_cast<std::ptrdiff_t>(at),
                             b.begin() + static_cast<std::ptrdiff_t>(at + 4));
        const std::size_t size = le32(b, at + 4);
        const std::size_t body = at + 8;
        if (body + size > b.size()) {
            why = "chunk \"" + id + "\" runs past the end of the file";
            return false;
        }
        if (id == "fmt " && size >= 16) {
            wav.format = le16(b, body);
            wav.channels = le16(b, body + 2);
            wav.rate = le32(b, body + 4);
            wav.bits = le16(b, body + 14);
            have_format = true;
        } else if (id == "data" && have_format) {
            for (std::size_t i = 0; i + 1 < size; i += 2)
                wav.samples.push_back(static_cast<std::int16_t>(le16(b, body + i)));
            return true;
        }
        at = body + size + (size & 1);
    }
    why = "no \"fmt \" chunk before a \"data\" chunk";
    return false;
}

TEST(SoundFiles, EveryClipIsAShortAudiblePcmWav) {
    const fs::path dir = fs::path(CROSSROADS_CONTENT_DIR) / "sounds";
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".wav") files.push_back(entry.path());
    ASSERT_GE(files.size(), 4u) << "the door and cupboard clips";
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        Wav wav;
        std::string why;
        ASSERT_TRUE(read_wav(file, wav, why)) << why;
        EXPECT_EQ(wav.format, 1) << "PCM";
        EXPECT_EQ(wav.bits, 16);
        EXPECT_EQ(wav.channels, 1);
        ASSERT_GT(wav.rate, 8000u);
        const double seconds = static_cast<double>(wav.samples.size()) / wav.rate;
        EXPECT_GT(seconds, 0.1);
        EXPECT_LT(seconds, 3.0);
        int peak = 0;
        for (auto s : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 8000) << "audible";
        EXPECT_LT(peak, 32767) << "not clipped";
    }
}

}  // namespace
