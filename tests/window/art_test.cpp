// Every sprite of the game as the window rasterises it: each file loads
// through SDL_image, draws something, and uses only what the rasteriser
// understands (what it does not know it skips in silence, or draws black).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <set>
#include <sstream>

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include "window/painter.h"
#include "window/sprite_check.h"
#include "window/sprites.h"
#include "support/play.h"

namespace cr::window {
namespace {

namespace fs = std::filesystem;

// The share of a rasterised sprite's pixels that are not see-through.
double covered(SDL_Surface* s) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return 0;
    std::size_t seen = 0;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] > 16) ++seen;
    }
    const double share = static_cast<double>(seen) / (static_cast<double>(rgba->w) * rgba->h);
    SDL_FreeSurface(rgba);
    return share;
}

std::vector<fs::path> sprite_files() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(CROSSROADS_CONTENT_DIR) / "sprites"))
        if (e.path().extension() == ".svg" || e.path().extension() == ".png") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Art, EverySpriteFileRasterisesToSomethingVisible) {
    const auto files = sprite_files();
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        std::string error;
        SDL_Surface* s = rasterise_sprite(file, 0, 0, &error);
        ASSERT_NE(s, nullptr) << error;
        EXPECT_GT(s->w, 0) << file;
        EXPECT_GT(s->h, 0) << file;
        EXPECT_GT(covered(s), 0.01) << file << " draws (almost) nothing";
        SDL_FreeSurface(s);
    }
}

TEST(Art, EverySpriteAScenesNamesRasterisesAtTheSizeTheSceneDrawsIt) {
    const content::Content& content = test::game_content();
    std::size_t checked = 0;
    for (const auto& name : content.scene_names()) {
        const content::SceneDef& def = *content.scene(name);
        std::vector<std::pair<const platform::SpriteAsset*, std::optional<platform::Vec2>>> named;
        for (const auto& n : def.nodes)
            if (n.sprite) named.emplace_back(n.sprite, n.size);
        for (const auto& s : def.scripts)
            for (const auto& f : s.fields)
                if (f.decl->type == platform::FieldType::Sprite && f.value.sprite)
                    named.emplace_back(f.value.sprite.asset(), std::nullopt);
        for (const auto& [sprite, size] : named) {
            const int w = size ? static_cast<int>(size->x) : 0, h = size ? static_cast<int>(size->y) : 0;
            std::string error;
            SDL_Surface* s = rasterise_sprite(content.sprite_file(sprite->name), w, h, &error);
            ASSERT_NE(s, nullptr) << name << ": " << error;
            EXPECT_GT(covered(s), 0.01) << name << ": " << sprite->name << " draws (almost) nothing";
            if (size) {
                // Kept in proportion, it fills its box along one side at least.
                EXPECT_TRUE(std::abs(s->w - w) <= 1 || std::abs(s->h - h) <= 1)
                    << name << ": " << sprite->name << " is " << s->w << "x" << s->h << " in a box of " << w << "x"
                    << h;
            }
            SDL_FreeSurface(s);
            ++checked;
        }
    }
    EXPECT_GT(checked, 0u);
}

// What the rasteriser passes over in an SVG file: nothing, or what it finds
// and why it will not draw as meant. (Colours with alpha it is handed as
// opacities: see AColourWithAlphaDrawsSeeThrough.)
std::string unsupported(const std::string& svg) {
    for (const char* f : {"rgba(", "hsl(", "hsla("})
        if (svg.find(f) != std::string::npos)
            return fmt::format("\"{}\": such colours are not read; use #rrggbb or #rrggbbaa", f);
    for (const char* e : {"text", "use", "image", "style", "filter", "mask", "pattern"}) {
        const std::string tag = fmt::format("<{}", e);
        for (std::size_t i = svg.find(tag); i != std::string::npos; i = svg.find(tag, i + 1)) {
            const char next = i + tag.size() < svg.size() ? svg[i + tag.size()] : '>';
            if (next == ' ' || next == '>' || next == '/' || next == '\n' || next == '\t')
                return fmt::format("\"{}\": this element is skipped; draw it with shapes and paths", tag);
        }
    }
    return {};
}

TEST(Art, SvgFilesUseOnlyWhatTheRasteriserDraws) {
    EXPECT_NE(unsupported(R"svg(<rect fill="rgba(0,0,0,0.2)"/>)svg"), "");
    EXPECT_NE(unsupported(R"(<text x="1">A</text>)"), "");
    EXPECT_EQ(unsupported(R"(<ellipse fill="#00000033"/><textPath/>)"), "");
    for (const auto& file : sprite_files()) {
        if (file.extension() != ".svg") continue;
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string problem = unsupported(text.str());
        EXPECT_EQ(problem, "") << file.filename().string();
    }
}

TEST(Art, AColourWithAlphaBecomesAnOpacityTheRasteriserReads) {
    struct Case {
        const char* svg;
        const char* read_as;
    };
    const Case cases[] = {
        {R"(<rect fill="#00000033"/>)", R"(<rect fill="#000000" fill-opacity="0.200"/>)"},
        {R"(<rect stroke='#ffffff80'/>)", R"(<rect stroke='#ffffff' stroke-opacity='0.502'/>)"},
        {R"(<stop stop-color="#0f08"/>)", R"(<stop stop-color="#00ff00" stop-opacity="0.533"/>)"},
        {R"(<path style="fill: #11223344;stroke:#000"/>)",
         R"(<path style="fill: #112233;fill-opacity:0.267;stroke:#000"/>)"},
        {R"(<rect fill="#123456" fill-opacity="0.5"/>)", R"(<rect fill="#123456" fill-opacity="0.5"/>)"},
        {R"(<rect id="stroke-fill" data-fill="#00000033"/>)", R"(<rect id="stroke-fill" data-fill="#00000033"/>)"},
    };
    for (const Case& c : cases) EXPECT_EQ(with_alpha_as_opacity(c.svg), c.read_as) << c.svg;
}

TEST(Art, AColourWithAlphaDrawsSeeThrough) {
    std::string error;
    SDL_Surface* s = rasterise_svg(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#ff000080"/></svg>)",
        0, 0, &error);
    ASSERT_NE(s, nullptr) << error;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* p = static_cast<const Uint8*>(rgba->pixels) + 5 * rgba->pitch + 5 * 4;
    EXPECT_EQ(p[0], 255);
    EXPECT_NEAR(p[3], 128, 2);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
}

// Whatever a sprite file or a scene says, a raster is never larger than
// what it is drawn at, nor than the bound; a file that could not be drawn
// is refused by name, before anything is decoded, and check is told so.
TEST(Art, ASpriteIsNeverRasterisedPastItsBoundWhateverItsFileOrSceneSays) {
    const fs::path dir = fs::temp_directory_path() / fmt::format("crossroads-art-{}", ::getpid());
    fs::create_directories(dir);
    const auto file = [&dir](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    };
    const std::string red = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24000" height="12000">)"
                            R"(<rect width="24000" height="12000" fill="#ff0000"/></svg>)";
    const std::string png_header = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    const struct {
        const char* what;
        fs::path file;
        int box_w, box_h;
        int w, h;             // the raster's size; 0 when it is refused
        const char* refusal;  // what the refusal says after the file's name
    } cases[] = {
        {"its own size is a ratio, fitted to the canvas", file("wide.svg", red), 0, 0, 720, 360, ""},
        {"a box past the bound", file("red.svg", red), 38400, 19200, 4096, 2048, ""},
        {"a box far past the bound", file("red2.svg", red), 100000, 50000, 4096, 2048, ""},
        {"a box drawn small", file("red3.svg", red), 100, 50, 100, 50, ""},
        {"too large a file", file("huge.svg", "<svg width='1' height='1'>" + std::string(2 << 20, ' ') + "</svg>"), 10,
         10, 0, 0, ": is 2097184 bytes; it may be at most 1048576"},
        {"no image at all", file("notes.svg", "notes"), 10, 10, 0, 0, ": is not an SVG image (no <svg> element)"},
        {"a PNG that says it is 100000 pixels square",
         file("bomb.png", png_header + std::string("\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0", 13)), 10, 10, 0, 0,
         ": is 100000 x 100000 pixels; a PNG sprite may be at most 4096 x 4096"},
        {"not a PNG", file("gif.png", "GIF89a"), 10, 10, 0, 0, ": is not a PNG image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        SDL_Surface* s = rasterise_sprite(c.file, c.box_w, c.box_h, &error);
        if (c.w == 0) {
            EXPECT_EQ(s, nullptr);
            EXPECT_EQ(error, c.file.string() + c.refusal);
        } else {
            ASSERT_NE(s, nullptr) << error;
            EXPECT_NEAR(s->w, c.w, 1);
            EXPECT_NEAR(s->h, c.h, 1);
        }
        if (s) SDL_FreeSurface(s);
        // What check asks, without SDL: the same refusal, or none.
        EXPECT_EQ(sprite_file_problem(c.file), c.w == 0 ? c.file.string() + c.refusal : "");
    }
    fs::remove_all(dir);
}

// A renderer into memory: the painter's textures and steps without a screen.
class Painting : public ::testing::Test {
protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    // A sprite of the game's in its box at `scale`, as the core lists it.
    static front::DrawItem sprite(const char* name, platform::Vec2 box, float scale) {
        front::DrawList list;
        front::add_sprite(list, test::game_content().sprite(name), {360, 640}, box);
        list[0].scale = scale;
        return list[0];
    }
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// Whatever an animation's scale and the window's, a sprite is drawn texel
// for pixel from a raster of the size it is drawn: the renderer never
// filters it (a turn aside).
TEST_F(Painting, ASpriteIsDrawnAtTheSizeOfItsOwnRasterAtEveryScale) {
    Painter painter(renderer_, test::game_content(), "");
    struct Case {
        float window_scale, anim_scale;
        int w, h;  // the box in canvas units, 120 x 280, at both scales
    };
    for (const Case c : {Case{0.625f, 1, 75, 175}, Case{0.625f, 0.5f, 38, 88}, Case{0.625f, 0.1f, 8, 18},
                         Case{1.5f, 2, 360, 840}, Case{0.75f, 1.3f, 117, 273}}) {
        front::Letterbox box =
            front::Letterbox::fit(static_cast<int>(720 * c.window_scale), static_cast<int>(1280 * c.window_scale));
        // Frames enough for every size to be made.
        const front::DrawList list{sprite("girl_idle", {120, 280}, c.anim_scale)};
        const std::vector<DrawStep>* steps = nullptr;
        for (int frame = 0; frame < 3; ++frame) steps = &painter.paint(list, box);
        ASSERT_EQ(steps->size(), 1u) << c.anim_scale;
        const DrawStep& s = steps->front();
        EXPECT_FALSE(s.stretched) << "scale " << c.anim_scale << " at " << c.window_scale;
        // The raster keeps the sprite's proportions inside its box.
        EXPECT_LE(s.rect.w, c.w + 1) << c.anim_scale;
        EXPECT_LE(s.rect.h, c.h + 1) << c.anim_scale;
        EXPECT_TRUE(std::abs(s.rect.w - c.w) <= 1 || std::abs(s.rect.h - c.h) <= 1)
            << c.anim_scale << ": " << s.rect.w << " x " << s.rect.h;
    }
}

// A scale that changes every frame (an object growing) rasterises a few new
// sizes a frame; the rest are drawn stretched from the nearest raster until
// theirs is made, so that a frame never waits on many rasters at once.
TEST_F(Painting, NewSizesAreRasterisedAFewAFrameAndTheRestStretchedMeanwhile) {
    Painter painter(renderer_, test::game_content(), "");
    const front::Letterbox box = front::Letterbox::fit(720, 1280);
    front::DrawList list;
    list.push_back(sprite("girl_idle", {120, 280}, 1));
    for (int k = 1; k <= Painter::kNewRastersPerFrame + 3; ++k)
        list.push_back(sprite("girl_idle", {120, 280}, 1 + 0.1f * static_cast<float>(k)));
    const std::vector<DrawStep> first = painter.paint(list, box);
    ASSERT_EQ(first.size(), list.size());
    int stretched = 0;
    for (const DrawStep& s : first) stretched += s.stretched ? 1 : 0;
    EXPECT_EQ(stretched, 3);
    // Stretched to the size it is drawn at, from the nearest.
    EXPECT_NEAR(first.back().rect.h, 280 * 1.7, 3);
    const std::vector<DrawStep> second = painter.paint(list, box);
    for (const DrawStep& s : second) EXPECT_FALSE(s.stretched);
}

// However many sizes are drawn over time, the textures stay within their
// bound; what the current frame draws is never dropped.
TEST_F(Painting, TheSpriteTexturesStayWithinTheirBound) {
    SpriteTextures textures(renderer_, test::game_content());
    const platform::SpriteAsset* bg = test::game_content().sprite("ch5_workshop_bg");
    ASSERT_NE(bg, nullptr);
    std::size_t most = 0;
    for (int k = 0; k < 80; ++k) {
        textures.next_frame();
        // A full-canvas background at a new scale each frame, 2 to 6 MB each.
        Texture* t = textures.get(bg, platform::Vec2{720, 1280}, 0.8f + 0.01f * static_cast<float>(k));
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->texture, nullptr);
        most = std::max(most, textures.bytes());
        EXPECT_NE(textures.get(bg, platform::Vec2{720, 1280}, 0.8f + 0.01f * static_cast<float>(k), false), nullptr);
    }
    EXPECT_LE(most, SpriteTextures::kMaxBytes);
    EXPECT_GT(most, SpriteTextures::kMaxBytes / 2) << "the bound was never reached: the case tests nothing";
}

// A background every pixel of which is opaque is known to be so (what it
// covers need not be drawn); a sprite with see-through parts is not.
TEST_F(Painting, ASpriteKnowsWhetherItHidesWhatIsUnderIt) {
    SpriteTextures textures(renderer_, test::game_content());
    Texture* bg = textures.get(test::game_content().sprite("ch5_workshop_bg"), platform::Vec2{720, 1280}, 0.5f);
    Texture* girl = textures.get(test::game_content().sprite("girl_idle"), platform::Vec2{120, 280}, 0.5f);
    ASSERT_TRUE(bg && girl);
    EXPECT_TRUE(bg->opaque);
    EXPECT_FALSE(girl->opaque);
}

// A new scene lets go of the last one's textures but for those it shares:
// what is kept is what preparing the new scene alone makes.
TEST_F(Painting, ANewSceneKeepsOnlyTheTexturesItShares) {
    const content::Content& content = test::game_content();
    const front::Letterbox box = front::Letterbox::fit(450, 800);
    Painter fresh(renderer_, content, "");
    fresh.prepare(*content.scene("Lvl_5_end"), box);
    Painter painter(renderer_, content, "");
    painter.prepare(*content.scene("Lvl_5_i"), box);
    const std::size_t before = painter.sprites().count();
    painter.prepare(*content.scene("Lvl_5_end"), box);
    EXPECT_GT(before, fresh.sprites().count());
    EXPECT_EQ(painter.sprites().count(), fresh.sprites().count());
    EXPECT_EQ(painter.sprites().bytes(), fresh.sprites().bytes());
}

// Where a frame's drawing starts: under the last step that hides the whole
// canvas nothing is seen, and a fill over the whole window is its clearing
// colour. Anything that lets a pixel through is no cover.
TEST(FrameStart, DrawingStartsAtTheLastStepThatHidesTheWholeCanvas) {
    const PixelRect canvas{0, 0, 450, 800}, window{0, 0, 450, 800};
    const PixelRect bars_canvas{90, 0, 450, 800}, wide{0, 0, 630, 800};  // a canvas letterboxed in a wider window
    static SDL_Texture* const kTexture = reinterpret_cast<SDL_Texture*>(std::uintptr_t{0x10});
    auto fill = [](PixelRect r, std::uint8_t grey, std::uint8_t a = 255) {
        DrawStep s;
        s.rect = r;
        s.r = s.g = s.b = grey;
        s.a = a;
        return s;
    };
    auto picture = [](PixelRect r, bool opaque, std::uint8_t a = 255) {
        DrawStep s;
        s.texture = kTexture;
        s.opaque = opaque;
        s.rect = r;
        s.a = a;
        return s;
    };
    DrawStep turned = fill(canvas, 40);
    turned.turned = DrawStep::Turned{225, 400, 900, 1600, 10};
    const DrawStep small = fill({10, 10, 100, 100}, 60);
    struct Case {
        const char* what;
        std::vector<DrawStep> steps;
        PixelRect canvas, window;
        std::size_t from;
        std::uint8_t clear;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, canvas, window, 0, 0},
        {"the ground fill is the clear colour", {fill(canvas, 20), small}, canvas, window, 1, 20},
        {"an opaque background hides the ground",
         {fill(canvas, 20), small, picture(canvas, true), small},
         canvas,
         window,
         2,
         0},
        {"a see-through background hides nothing",
         {fill(canvas, 20), picture(canvas, false), small},
         canvas,
         window,
         1,
         20},
        {"an opaque background faded hides nothing",
         {fill(canvas, 20), picture(canvas, true, 200)},
         canvas,
         window,
         1,
         20},
        {"a see-through fill over it all hides nothing",
         {fill(canvas, 20), fill(canvas, 0, 160)},
         canvas,
         window,
         1,
         20},
        {"a turned fill hides nothing", {fill(canvas, 20), turned}, canvas, window, 1, 20},
        {"a background short of the canvas hides nothing",
         {fill(canvas, 20), picture({0, 1, 450, 799}, true)},
         canvas,
         window,
         1,
         20},
        {"the last cover of two wins",
         {fill(canvas, 20), fill(canvas, 30), small, fill(canvas, 50), small},
         canvas,
         window,
         4,
         50},
        {"with bars, the ground is drawn over black", {fill(bars_canvas, 20), small}, bars_canvas, wide, 0, 0},
    };
    for (const Case& c : cases) {
        const FrameStart start = frame_start(c.steps, c.canvas, c.window);
        EXPECT_EQ(start.from, c.from) << c.what;
        EXPECT_EQ(start.r, c.clear) << c.what;
        EXPECT_EQ(start.g, c.clear) << c.what;
    }
}

// A bitmap has the pixels it has: fitted to a larger box it is stretched,
// and so filtered, where an SVG of the same box is rasterised to it.
TEST_F(Painting, ABitmapFittedToItsBoxIsDrawnFilteredAndAnSvgIsNot) {
    const fs::path dir = fs::temp_directory_path() / fmt::format("crossroads-bitmap-{}", ::getpid());
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "sprites");
    fs::copy_file(fs::path(CROSSROADS_CONTENT_DIR) / "ads.json", dir / "ads.json",
                  fs::copy_options::overwrite_existing);
    SDL_Surface* dot = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(dot, nullptr);
    SDL_FillRect(dot, nullptr, SDL_MapRGBA(dot->format, 200, 40, 40, 255));
    ASSERT_EQ(IMG_SavePNG(dot, (dir / "sprites/dot.png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(dot);
    std::ofstream(dir / "sprites/ring.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
                                               R"(<circle cx="4" cy="4" r="3" fill="#3070c0"/></svg>)";
    std::ofstream(dir / "scenes/One.json") << R"({ "objects": [
        { "name": "dot", "sprite": "dot", "at": [360, 640], "size": [400, 400] },
        { "name": "ring", "sprite": "ring", "at": [360, 640], "size": [400, 400] } ] })";
    const auto content = content::Content::open(dir, test::classes_with_probes());
    {
        Painter painter(renderer_, *content, "");
        front::DrawList list;
        front::add_sprite(list, content->sprite("dot"), {360, 640}, {400, 400});
        front::add_sprite(list, content->sprite("ring"), {360, 640}, {400, 400});
        const std::vector<DrawStep>& steps = painter.paint(list, front::Letterbox::fit(450, 800));
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_TRUE(steps[0].stretched);
        EXPECT_EQ(steps[0].rect.w, 250);
        EXPECT_TRUE(steps[0].opaque);
        EXPECT_FALSE(steps[1].stretched);
        EXPECT_EQ(steps[1].rect.w, 250);
        EXPECT_FALSE(steps[1].opaque);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace cr::window
