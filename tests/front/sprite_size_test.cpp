// A sprite's size as the window and the page take it: from the file's header
// only, its own size a ratio fitted to the canvas, and every raster bounded.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "front/sprite_size.h"

namespace cr::front {
namespace {

// Builds the first 29 bytes of a PNG: signature, IHDR length and tag, the two sizes, then five
// format bytes. No checksum or pixel data follows, so a case that yields a size shows that the
// header alone is enough.
std::string png_header(unsigned w, unsigned h) {
    // The explicit length of 16 keeps the zero bytes; taken as a plain C string, the literal would
    // end at the first of them.
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores its sizes with the high byte first: 720 is 0x2D0 and goes out as 00 00 02 D0.
    for (unsigned v : {w, h})
        for (int shift : {24, 16, 8, 0}) b += static_cast<char>((v >> shift) & 0xff);
    // Eight bits a channel, RGBA, then zeros for compression, filter and interlace; the length is
    // given again for the zeros' sake.
    return b + std::string("\x08\x06\0\0\0", 5);
}

TEST(SpriteSize, AnImagesOwnSizeIsReadFromItsHeaderOrRefusedWithWhy) {
    const struct {
        const char* what;
        std::string bytes;
        bool svg;
        // A zero w alone picks the refusal branch below, so an accepted case needs a nonzero
        // width.
        float w, h;           // 0: refused
        const char* refusal;  // the start of why
    } cases[] = {
        {"width and height", R"(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="220">)", true, 240, 220,
         ""},
        {"in pixels", "<svg width='24000px' height = '12000px'>", true, 24000, 12000, ""},
        {"a viewBox only", R"(<svg viewBox="0 0 300 100">)", true, 300, 100, ""},
        {"a viewBox with commas", R"(<svg viewBox="0,0,30,10">)", true, 30, 10, ""},
        {"percentages: the viewBox", R"(<svg width="100%" height="100%" viewBox="0 0 80 40">)", true, 80, 40, ""},
        {"a width inside another's value", R"(<svg xmlns="x width='9000' height='9000'" viewBox="0 0 8 4">)", true, 8,
         4, ""},
        {"no size at all", "<svg><rect/></svg>", true, 0, 0, "is an SVG image of no size"},
        {"a zero width", R"(<svg width="0" height="10">)", true, 0, 0, "is an SVG image of no size"},
        {"infinite", R"(<svg width="inf" height="1e999">)", true, 0, 0, "is an SVG image of no size"},
        {"not an SVG", "hello", true, 0, 0, "is not an SVG image"},
        {"an unclosed tag", "<svg width='1' height='1'", true, 0, 0, "is not an SVG image"},
        {"a PNG", png_header(720, 1280), false, 720, 1280, ""},
        {"a PNG at the bound", png_header(4096, 4096), false, 4096, 4096, ""},
        {"a PNG past the bound", png_header(4097, 10), false, 0, 0, "is 4097 x 10 pixels; a PNG sprite may be at most"},
        {"a PNG of 2^32 - 1 pixels", png_header(0xffffffffu, 1), false, 0, 0, "is 4294967295 x 1 pixels"},
        {"a PNG of no pixels", png_header(0, 10), false, 0, 0, "is 0 x 10 pixels"},
        {"a PNG cut short", png_header(10, 10).substr(0, 20), false, 0, 0, "is not a PNG image"},
        {"no PNG", "GIF89a...............................", false, 0, 0, "is not a PNG image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const auto size = image_size(c.bytes, c.svg, &why);
        if (c.w == 0) {
            EXPECT_FALSE(size);
            // Searching backwards from position 0 can match only there, so this asks whether the
            // message starts with the refusal; an empty message fails.
            EXPECT_EQ(why.rfind(c.refusal, 0), 0u) << why;
        } else {
            // An assertion, since the lines below dereference the size; a failure here ends the
            // whole test, later cases included.
            ASSERT_TRUE(size) << why;
            EXPECT_EQ(size->x, c.w);
            EXPECT_EQ(size->y, c.h);
        }
    }
}

TEST(SpriteSize, ItsOwnSizeIsFittedToTheCanvasAndItsRasterToTheBound) {
    const struct {
        platform::Vec2 own;
        // One scale serves both sides, the smaller of 720/w and 1280/h, and never above 1: 1440 x
        // 1280 is halved to 720 x 640. A zero side makes the whole box zero.
        platform::Vec2 box;
    } natural[] = {
        {{100, 50}, {100, 50}},        // smaller than the canvas: as it is
        {{24000, 24000}, {720, 720}},  // a ratio only
        {{1440, 1280}, {720, 640}},   {{10, 1e9f}, {1.28e-5f, 1280}}, {{0, 10}, {0, 0}},
    };
    for (const auto& c : natural) {
        const platform::Vec2 box = natural_box(c.own);
        EXPECT_FLOAT_EQ(box.x, c.box.x) << c.own.x << " x " << c.own.y;
        EXPECT_FLOAT_EQ(box.y, c.box.y) << c.own.x << " x " << c.own.y;
    }
    const struct {
        float w, h;
        // Whole pixels, rounded to nearest and kept within 1 to 4096. A long side shrinks both:
        // 38400 x 19200 becomes 4096 x 2048. With 1e30 x 1 the short side shrinks to almost
        // nothing and is raised back to 1.
        int rw, rh;
    } rasters[] = {
        {100.4f, 50.6f, 100, 51},
        {4096, 4096, 4096, 4096},
        {38400, 19200, 4096, 2048},
        {1e30f, 1, 4096, 1},
        {0, 5, 1, 1},
        {-3, 5, 1, 1},
        {0.2f, 0.2f, 1, 1},
    };
    for (const auto& c : rasters) {
        const auto [rw, rh] = raster_size(c.w, c.h);
        EXPECT_EQ(rw, c.rw) << c.w << " x " << c.h;
        EXPECT_EQ(rh, c.rh) << c.w << " x " << c.h;
    }
}

}  // namespace
}  // namespace cr::front
