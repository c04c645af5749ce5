// The game in a real window under a virtual X server: scripted clicks go
// through SDL's event queue as a player's do, and what the player would see
// is read back from screenshots of the canvas. Skipped, saying why, only
// where Xvfb cannot start at all.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "support/process.h"
#include "support/files.h"

namespace {

using cr::test::read_file;

namespace fs = std::filesystem;
using nlohmann::json;

using cr::test::VirtualDisplay;

// The window's environment: the virtual display, SDL's silent audio device,
// and a folder of the test's own for the save, never the player's.
cr::test::RunOptions window_options(const fs::path& data) {
    cr::test::RunOptions options;
    std::vector<std::string>& env = options.env;
    env = {"DISPLAY=" + VirtualDisplay::shared().display(), "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + data.string()};
#ifdef CROSSROADS_PRELOAD
    env.push_back("LD_PRELOAD=" CROSSROADS_PRELOAD);
    env.push_back("LSAN_OPTIONS=suppressions=" CROSSROADS_LSAN_SUPPRESSIONS ":print_suppressions=0");
#endif
    return options;
}

struct Picture {
    SDL_Surface* surface = nullptr;
    explicit Picture(const fs::path& png) {
        SDL_Surface* loaded = IMG_Load(png.c_str());
        if (loaded) surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        if (loaded) SDL_FreeSurface(loaded);
    }
    ~Picture() {
        if (surface) SDL_FreeSurface(surface);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    explicit operator bool() const { return surface != nullptr; }
    // The colour at a point of the 720 x 1280 canvas, as 0xRRGGBB.
    unsigned at(float cx, float cy) const {
        const int x = static_cast<int>(cx * static_cast<float>(surface->w) / 720.f);
        const int y = static_cast<int>(cy * static_cast<float>(surface->h) / 1280.f);
        const auto* p =
            static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch + x * 4;
        return (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | unsigned{p[2]};
    }
};

// Near enough, allowing for smoothing at the rasteriser's edges.
bool near(unsigned a, unsigned b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 6) return false;
    return true;
}

bool leak_checker_crashed(const cr::test::Ran& ran) {
    return ran.status != 0 && ran.out.find("Tracer caught signal") != std::string::npos &&
           ran.out.find("detected memory leaks") == std::string::npos;
}

struct Played {
    int status = -1;
    std::string output;
    std::vector<json> trace;
    fs::path dir;

    std::vector<json> events(const std::string& ev, const std::string& key = {}, const std::string& value = {}) const {
        std::vector<json> out;
        for (const auto& e : trace)
            if (e["ev"] == ev && (key.empty() || (e.contains(key) && e[key] == value))) out.push_back(e);
        return out;
    }
    fs::path file(const std::string& name) const { return dir / name; }
};

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        if (!VirtualDisplay::shared().up())
            GTEST_SKIP() << "no virtual X server for the window tests: " << VirtualDisplay::shared().why_not();
        dir_ = fs::temp_directory_path() / fmt::format("crossroads-window-{}-{}", ::getpid(),
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!HasFailure() && !dir_.empty()) fs::remove_all(dir_);
    }

    // Plays with the given arguments (screenshot file names are taken to be
    // in the test's own folder) and reads back its trace.
    Played play(std::vector<std::string> args, std::chrono::seconds limit = std::chrono::seconds(90)) {
        Played r;
        r.dir = dir_;
        const fs::path trace = dir_ / "trace.jsonl";
        std::vector<std::string> argv = {CROSSROADS_BIN, "play"};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.insert(argv.end(), {"--trace", trace.string()});
        cr::test::RunOptions options = window_options(data());
        options.timeout = limit;
        options.together = true;
        // The save folder as it was, for a run played again (below).
        const fs::path before = dir_ / "data.before";
        fs::remove_all(before);
        if (fs::exists(data())) fs::copy(data(), before, fs::copy_options::recursive);
        cr::test::Ran ran = cr::test::run(argv, options);
        // Under the sanitizers, on some machines (a fresh one in CI, never
        // a developer's), LeakSanitizer's own thread tracer crashes as the
        // window exits, now in one test and now in another, and again when
        // the run is repeated. That is the checker failing, not the game: a
        // leak it found would say "detected memory leaks". Such a run is
        // played again without the leak checker, keeping the address and
        // undefined-behaviour checks, and the test says so.
        if (leak_checker_crashed(ran)) {
            std::cerr << "note: the leak checker's tracer crashed at the window's exit; played again without it\n";
            options.env.insert(options.env.begin(), "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
            fs::remove(trace);
            fs::remove_all(data());
            if (fs::exists(before)) fs::copy(before, data(), fs::copy_options::recursive);
            ran = cr::test::run(argv, options);
        }
        r.status = ran.status;
        r.output = ran.out;
        std::ifstream t(trace);
        for (std::string line; std::getline(t, line);)
            if (!line.empty()) r.trace.push_back(json::parse(line));
        return r;
    }
    std::string shot(double time, const std::string& name) const {
        return fmt::format("{} {}", time, (dir_ / name).string());
    }

    // Where the game keeps its save, as $XDG_DATA_HOME/crossroads/save.json.
    fs::path data() const { return dir_ / "data"; }
    fs::path save() const { return data() / "crossroads" / "save.json"; }

    fs::path dir_;
};

constexpr unsigned kPuncherButton = 0x2a7ab0;
constexpr unsigned kTestAdYellow = 0xf5c417;

TEST_F(Window, AnAnswerClickedInTheWindowHidesThePanelAndRunsItsSequence) {
    // A window wider than the canvas's shape: the canvas sits between bars,
    // and the click must still land where the player sees the button.
    const Played r = play({"Lvl_1_i", "--size", "520x700", "--seconds", "5.5",                                //
                           "--screenshot", shot(2.5, "waiting.png"), "--screenshot", shot(3.5, "panel.png"),  //
                           "--tap-at", "4 200 1060", "--screenshot", shot(5, "answered.png")});
    ASSERT_EQ(r.status, 0) << r.output;

    const auto taps = r.events("tap");
    ASSERT_EQ(taps.size(), 1u) << r.output;
    EXPECT_EQ(taps[0]["obj"], "PuncherButton");
    EXPECT_EQ(taps[0]["hit"], true);
    EXPECT_GE(taps[0]["t"].get<double>(), 4.0);
    EXPECT_LT(taps[0]["t"].get<double>(), 4.1);
    // The answer's first step, in the frame of the tap.
    const auto hidden = r.events("hide", "obj", "btnPanel");
    const auto anim = r.events("anim", "param", "puncher");
    ASSERT_EQ(hidden.size(), 1u);
    ASSERT_EQ(anim.size(), 1u);
    EXPECT_EQ(hidden[0]["frame"], taps[0]["frame"]);
    EXPECT_EQ(anim[0]["frame"], taps[0]["frame"]);
    EXPECT_EQ(r.events("hide", "obj", "puncher").size(), 1u);

    const Picture waiting(r.file("waiting.png")), panel(r.file("panel.png")), answered(r.file("answered.png"));
    ASSERT_TRUE(waiting && panel && answered) << r.output;
    EXPECT_EQ(panel.surface->h, 700);  // the canvas's own pixels, not the bars
    EXPECT_FALSE(near(waiting.at(200, 1060), kPuncherButton));
    EXPECT_TRUE(near(panel.at(200, 1060), kPuncherButton)) << std::hex << panel.at(200, 1060);
    EXPECT_FALSE(near(answered.at(200, 1060), kPuncherButton));
    EXPECT_EQ(answered.at(200, 1060), waiting.at(200, 1060));  // the floor again, where the panel was
    EXPECT_NE(answered.at(500, 815), panel.at(500, 815));      // the puncher is gone from the desk
}

TEST_F(Window, TheHeroineWhoSneaksOutFadesThroughTheDoorAndIsGoneWhenItCloses) {
    // The answer at 4 s: she is at the door by 6 s, it opens at 10 s, she
    // steps through it fading until 12.6 s, and it closes at 14 s.
    const Played r = play({"Lvl_1_v", "--seconds", "15", "--screenshot", shot(3.5, "before.png"),  //
                           "--tap-at", "4 360 1090", "--screenshot", shot(10.9, "stepping.png"),   //
                           "--screenshot", shot(12, "fading.png"), "--screenshot", shot(14.5, "gone.png")});
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.events("anim", "param", "door").size(), 1u) << r.output;
    const Picture before(r.file("before.png")), stepping(r.file("stepping.png")), fading(r.file("fading.png")),
        gone(r.file("gone.png"));
    ASSERT_TRUE(before && stepping && fading && gone) << r.output;
    // A point of her dress as she goes through the doorway, of the closed
    // door before she came and after she has gone.
    constexpr float x = 115, y = 760;
    const unsigned dress = stepping.at(x, y), door = before.at(x, y);
    EXPECT_FALSE(near(dress, door)) << std::hex << dress;
    EXPECT_FALSE(near(fading.at(x, y), dress)) << std::hex << fading.at(x, y);
    EXPECT_FALSE(near(fading.at(x, y), fading.at(x, 500))) << "she still shows against the doorway";
    EXPECT_EQ(gone.at(x, y), door) << std::hex << gone.at(x, y) << ": she has left nothing behind";
}

TEST_F(Window, AResizedWindowDrawsTheCanvasAfreshAndClicksStillLandOnTheirButtons) {
    const Played r = play({"Lvl_1_i", "--size", "360x640", "--seconds", "4.5",                     //
                           "--screenshot", shot(3.4, "small.png"), "--resize-at", "3.5 720x1000",  //
                           "--screenshot", shot(3.9, "large.png"), "--tap-at", "4 200 1060"});
    ASSERT_EQ(r.status, 0) << r.output;
    const Picture small(r.file("small.png")), large(r.file("large.png"));
    ASSERT_TRUE(small && large) << r.output;
    EXPECT_EQ(small.surface->h, 640);
    EXPECT_EQ(large.surface->h, 1000);  // the new height, with bars to either side
    EXPECT_EQ(large.surface->w, 563);
    EXPECT_TRUE(near(large.at(200, 1060), kPuncherButton)) << std::hex << large.at(200, 1060);
    const auto taps = r.events("tap");
    ASSERT_EQ(taps.size(), 1u) << r.output;
    EXPECT_EQ(taps[0]["obj"], "PuncherButton");
    EXPECT_EQ(taps[0]["hit"], true);
}

TEST_F(Window, ATouchTapsAButtonOnceAndATouchBesideTheCanvasNothing) {
    // A window taller than the canvas's shape: bars above and below.
    const Played r = play({"Lvl_1_i", "--size", "360x800", "--seconds", "4.5",  //
                           "--touch-at", "3.5 360 1300",                        // below the canvas, in the bar
                           "--touch-at", "4 360 1180"});                        // Take the call
    ASSERT_EQ(r.status, 0) << r.output;
    const auto taps = r.events("tap");
    ASSERT_EQ(taps.size(), 1u) << r.output;
    EXPECT_EQ(taps[0]["obj"], "PhoneButton");
    EXPECT_EQ(taps[0]["hit"], true);
    EXPECT_EQ(r.events("anim", "param", "phone").size(), 1u);
}

TEST_F(Window, ATestInterstitialHoldsTheGamesClockUntilThePlayerClosesIt) {
    // The answer asks for an interstitial 7 s on; played as the level asks
    // (not held for the scene change, as a player's policy would), it
    // shows at about 11.5 s.
    const Played r = play({"Lvl_1_i", "--ad-policy", "exact", "--size", "360x640", "--seconds", "21.6",  //
                           "--tap-at", "4 360 1060",                                                     //
                           "--screenshot", shot(12.5, "ad.png"),                                         //
                           "--tap-at", "13 650 70",    // too soon: the close button is not there yet
                           "--tap-at", "15.5 650 70",  // closes it
                           "--screenshot", shot(16, "closed.png")});
    ASSERT_EQ(r.status, 0) << r.output;
    const auto displayed = r.events("ad", "event", "interstitial_displayed");
    const auto hidden = r.events("ad", "event", "interstitial_hidden");
    ASSERT_EQ(displayed.size(), 1u) << r.output;
    ASSERT_EQ(hidden.size(), 1u) << r.output;
    // Four seconds and more of frames, and the game's clock moved a frame at most.
    EXPECT_GT(hidden[0]["frame"].get<int>() - displayed[0]["frame"].get<int>(), 120);
    EXPECT_LT(hidden[0]["t"].get<double>() - displayed[0]["t"].get<double>(), 0.1);
    // No tap on the ad reached the game.
    EXPECT_EQ(r.events("tap").size(), 1u);
    // The sequence went on by the game's clock: the next scene at 17 s of it.
    const auto next = r.events("scene", "name", "Lvl_1_iv");
    ASSERT_EQ(next.size(), 1u) << r.output;
    EXPECT_NEAR(next[0]["t"].get<double>(), 17.0, 0.1);

    const Picture ad(r.file("ad.png")), closed(r.file("closed.png"));
    ASSERT_TRUE(ad && closed) << r.output;
    // The ad's band reaches below where a banner would end.
    EXPECT_TRUE(near(ad.at(100, 120), kTestAdYellow)) << std::hex << ad.at(100, 120);
    EXPECT_FALSE(near(closed.at(100, 120), kTestAdYellow));
}

TEST_F(Window, ASpriteBombDrawsWithinItsBoundAndTheWindowPlaysOn) {
    // A 150-byte SVG that says it is 24000 pixels square, on an object with
    // no size, and a plain one on the largest object a scene may have.
    const fs::path content = dir_ / "content";
    fs::create_directories(content / "scenes");
    fs::create_directories(content / "sprites");
    fs::copy_file(fs::path(CROSSROADS_CONTENT_DIR) / "ads.json", content / "ads.json");
    std::ofstream(content / "sprites" / "bomb.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="24000" height="24000">)"
           R"(<rect width="24000" height="24000" fill="#ff0000"/></svg>)";
    std::ofstream(content / "sprites" / "blue.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
           R"(<rect width="10" height="10" fill="#0000ff"/></svg>)";
    std::ofstream(content / "scenes" / "Bombs.json") << R"({
        "objects": [ { "name": "huge", "sprite": "blue", "at": [360, 300], "size": [20000, 20000] },
                     { "name": "bomb", "sprite": "bomb", "at": [360, 900] } ] })";
    const Played r = play({"Bombs", "--content", content.string(), "--size", "360x640", "--seconds", "1", "--stats",
                           "--screenshot", shot(0.5, "bombs.png")});
    ASSERT_EQ(r.status, 0) << r.output;
    const auto stats = r.output.find("\"peak_rss_kb\":");
    ASSERT_NE(stats, std::string::npos) << r.output;
    // Two rasters of at most 4096 pixels square: 64 MB each at the very most.
    EXPECT_LT(std::stol(r.output.substr(stats + 14)), 400 * 1024) << r.output;
    const Picture p(r.file("bombs.png"));
    ASSERT_TRUE(p) << r.output;
    EXPECT_TRUE(near(p.at(360, 100), 0x0000ff)) << std::hex << p.at(360, 100);
    // The bomb, fitted to the canvas: 720 units square about its place.
    EXPECT_TRUE(near(p.at(360, 900), 0xff0000)) << std::hex << p.at(360, 900);
    EXPECT_TRUE(near(p.at(20, 1200), 0xff0000)) << std::hex << p.at(20, 1200);
}

TEST_F(Window, AMinimisedWindowHoldsAFullScreenAdsCountdown) {
    // The ad (played as the level asks) shows at about 11.5 s and its close
    // button comes 3 s of its showing later. Minimised for 4 s half a second
    // in, the player who comes back finds the countdown where it was: a tap
    // at once closes nothing.
    const Played r = play({"Lvl_1_i", "--ad-policy", "exact", "--size", "360x640", "--seconds", "21",  //
                           "--tap-at", "4 360 1060",                                                   //
                           "--minimise-at", "12 4",                                                    //
                           "--tap-at", "12.3 650 70",  // just back: the countdown has 2 s and more to go
                           "--tap-at", "15 650 70"});  // closes it
    ASSERT_EQ(r.status, 0) << r.output;
    const auto displayed = r.events("ad", "event", "interstitial_displayed");
    const auto hidden = r.events("ad", "event", "interstitial_hidden");
    ASSERT_EQ(displayed.size(), 1u) << r.output;
    ASSERT_EQ(hidden.size(), 1u) << r.output;
    // No frame runs while minimised: the ad was up for 3.5 s of frames, not
    // closed by the tap just after the window came back.
    EXPECT_GT(hidden[0]["frame"].get<int>() - displayed[0]["frame"].get<int>(), 180) << r.output;
    EXPECT_LT(hidden[0]["t"].get<double>() - displayed[0]["t"].get<double>(), 0.1);
    const auto next = r.events("scene", "name", "Lvl_1_iv");
    ASSERT_EQ(next.size(), 1u) << r.output;
    EXPECT_NEAR(next[0]["t"].get<double>(), 17.0, 0.1);
}

TEST_F(Window, TheBannerIsDrawnAcrossTheTopOnceTheStartUpShowsIt) {
    // A content folder of one white scene with the ad start-up on it.
    const fs::path content = dir_ / "content";
    fs::create_directories(content / "scenes");
    fs::copy_file(fs::path(CROSSROADS_CONTENT_DIR) / "ads.json", content / "ads.json");
    std::ofstream(content / "scenes" / "White.json") << R"({
        "objects": [ { "name": "ground", "at": [360, 640], "size": [720, 1280], "fill": "#ffffff" } ],
        "scripts": [ { "class": "ADS" } ] })";
    const Played r = play({"White", "--content", content.string(), "--size", "360x640", "--seconds", "1.1",
                           "--screenshot", shot(0.1, "starting.png"), "--screenshot", shot(1, "banner.png")});
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.events("sdk", "call", "show_banner").size(), 1u) << r.output;
    const Picture starting(r.file("starting.png")), banner(r.file("banner.png"));
    ASSERT_TRUE(starting && banner) << r.output;
    EXPECT_EQ(starting.at(10, 50), 0xffffffu);  // not before the SDK is initialised
    EXPECT_EQ(banner.at(10, 50), 0x000000u);    // its black background, edge to edge
    EXPECT_TRUE(near(banner.at(100, 20), kTestAdYellow)) << std::hex << banner.at(100, 20);  // the test ad
    EXPECT_EQ(banner.at(360, 300), 0xffffffu);                                               // and the game beneath it
}

// The settings scene game.json names, or empty for none.
std::string settings_scene() {
    const auto game = nlohmann::json::parse(read_file(fs::path(CROSSROADS_CONTENT_DIR) / "game.json"));
    return game.value("settings", "");
}

// The pause menu's Menu button: the last of its buttons, below Resume and
// (when the content has a settings scene) Settings.
float menu_button_y() { return settings_scene().empty() ? 740 : 880; }

TEST_F(Window, TheBackKeyInALevelPausesItAndThePauseMenuReturnsToTheMenu) {
    const bool has_menu = fs::exists(fs::path(CROSSROADS_CONTENT_DIR) / "scenes" / "Menu.json");
    for (const char* key : {"Escape", "AC Back"}) {
        SCOPED_TRACE(key);
        const Played r = play({"Lvl_1_ii", "--seconds", "2", "--press-at", fmt::format("1 {}", key),  //
                               "--tap-at", fmt::format("1.5 360 {}", menu_button_y())});
        ASSERT_EQ(r.status, 0) << r.output;
        const auto scenes = r.events("scene");
        ASSERT_EQ(scenes.size(), 2u) << r.output;
        // Until the menu exists, the game's first level stands for it.
        EXPECT_EQ(scenes[1]["name"], has_menu ? "Menu" : "Lvl_1_i");
        // The level's clock stood still from the back key on: the menu came
        // at the time the key was pressed, not when it was left.
        EXPECT_NEAR(scenes[1]["t"].get<double>(), 1.0, 0.1);
    }
}

// Settings from a level's pause menu go back to the level (which starts
// again), by their Back button or the back key, as the player's click and
// key reach them in the window.
TEST_F(Window, SettingsOpenedFromThePauseMenuGoBackToTheLevel) {
    const std::string settings = settings_scene();
    if (settings.empty()) GTEST_SKIP() << "no settings scene";
    const std::vector<std::string> ways[] = {{"--tap-at", "1.6 360 1130"}, {"--press-at", "1.6 Escape"}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way[0]);
        std::vector<std::string> args = {"Lvl_1_ii",    "--seconds", "2.2",      "--tap-at",
                                         "0.5 648 172", "--tap-at",  "1 360 740"};
        args.insert(args.end(), way.begin(), way.end());
        const Played r = play(args);
        ASSERT_EQ(r.status, 0) << r.output;
        const auto scenes = r.events("scene");
        ASSERT_EQ(scenes.size(), 3u) << r.output;
        EXPECT_EQ(scenes[1]["name"], settings);
        EXPECT_EQ(scenes[2]["name"], "Lvl_1_ii");
    }
}

TEST_F(Window, ThePauseButtonHoldsTheLevelUnderItsMenuUntilResumed) {
    // Lvl_1_i's panel comes up 3 s into the level; paused at 1 s and resumed
    // at 4, it comes up at 6 of the window's clock, not at 3.
    constexpr unsigned kDimmedPanel = 0x3b6ea6;  // the pause menu's buttons
    const Played r = play({"Lvl_1_i", "--seconds", "7.5", "--screenshot", shot(0.8, "playing.png"),  //
                           "--tap-at", "1 648 172", "--screenshot", shot(2, "paused.png"),           //
                           "--screenshot", shot(3.8, "still.png"), "--tap-at", "4 360 600",          //
                           "--screenshot", shot(5, "resumed.png"), "--screenshot", shot(7.2, "panel.png")});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.events("tap").empty()) << "a tap of the pause menu reached the level";
    const Picture playing(r.file("playing.png")), paused(r.file("paused.png")), still(r.file("still.png")),
        resumed(r.file("resumed.png")), panel(r.file("panel.png"));
    ASSERT_TRUE(playing && paused && still && resumed && panel) << r.output;
    EXPECT_TRUE(near(paused.at(190, 600), kDimmedPanel)) << std::hex << paused.at(190, 600);
    EXPECT_TRUE(near(paused.at(190, 740), kDimmedPanel)) << std::hex << paused.at(190, 740);
    EXPECT_NE(paused.at(100, 1000), playing.at(100, 1000)) << "the scene is not dimmed under the menu";
    EXPECT_EQ(still.at(190, 600), paused.at(190, 600));
    EXPECT_EQ(resumed.at(100, 1000), playing.at(100, 1000)) << "still dimmed once resumed";
    EXPECT_FALSE(near(resumed.at(200, 1060), kPuncherButton)) << "the panel came up while paused";
    EXPECT_TRUE(near(panel.at(200, 1060), kPuncherButton)) << std::hex << panel.at(200, 1060);
}

TEST_F(Window, QuitsCleanlyWhenAskedToClose) {
    // SDL turns the termination signal into the same quit event as the
    // window's close button.
    const fs::path trace = dir_ / "trace.jsonl";
    cr::test::RunOptions options = window_options(data());
    options.timeout = std::chrono::seconds(2 + 30);
    cr::test::Child game({CROSSROADS_BIN, "play", "Lvl_1_i", "--trace", trace.string()}, options);
    ASSERT_TRUE(game.started());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    game.signal(SIGTERM);
    EXPECT_EQ(game.wait().status, 0);
    // The trace was written out whole on the way.
    std::ifstream t(trace);
    std::string first;
    std::getline(t, first);
    EXPECT_EQ(first, R"({"t":0,"frame":0,"scene":"Lvl_1_i","ev":"scene","name":"Lvl_1_i"})");
}

// ---- the player's progress across a restart -------------------------------

std::vector<std::string> scenes_of(const Played& r) {
    std::vector<std::string> out;
    for (const auto& e : r.events("scene")) out.push_back(e["name"]);
    return out;
}

// The menu's buttons, where content/scenes/Menu.json has them.
constexpr float kChapter1X = 190, kChapter1Y = 740;
constexpr float kContinueY = 620;
constexpr unsigned kContinueFill = 0x2f6b3c;
// A point of ContinueButton's fill, clear of its caption.
constexpr float kContinueFillX = 60;

std::string tap(double time, float x, float y) { return fmt::format("{} {} {}", time, x, y); }

TEST_F(Window, ASecondRunOffersTheWayOnFromTheMenuToTheLevelTheFirstReached) {
    const Played first = play({"--seconds", "2", "--screenshot", shot(0.8, "first.png"),  //
                               "--tap-at", tap(1, kChapter1X, kChapter1Y)});
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(scenes_of(first), (std::vector<std::string>{"Menu", "Lvl_1_title"})) << first.output;
    ASSERT_TRUE(fs::exists(save())) << "no save in " << data();
    EXPECT_NE(read_file(save()).find(R"("last_level":"Lvl_1_title")"), std::string::npos) << read_file(save());

    const Played second = play({"--seconds", "2", "--screenshot", shot(0.8, "second.png"),  //
                                "--tap-at", tap(1, 360, kContinueY)});
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.output.find("save"), std::string::npos) << "a whole save was complained of: " << second.output;
    EXPECT_EQ(scenes_of(second), (std::vector<std::string>{"Menu", "Lvl_1_title"})) << second.output;
    const auto taps = second.events("tap");
    ASSERT_EQ(taps.size(), 1u) << second.output;
    EXPECT_EQ(taps[0]["obj"], "ContinueButton");
    EXPECT_EQ(taps[0]["hit"], true);
    EXPECT_EQ(second.events("scene", "name", "Lvl_1_title").at(0)["frame"], taps[0]["frame"]);

    const Picture before(first.file("first.png")), after(second.file("second.png"));
    ASSERT_TRUE(before && after) << second.output;
    EXPECT_FALSE(near(before.at(kContinueFillX, kContinueY), kContinueFill)) << "shown on a first run";
    EXPECT_TRUE(near(after.at(kContinueFillX, kContinueY), kContinueFill))
        << std::hex << after.at(kContinueFillX, kContinueY);
    EXPECT_FALSE(fs::exists(save().string() + ".unreadable"));
}

TEST_F(Window, ASaveThatCannotBeReadIsSaidInALineKeptBesideAndTheGameStartsAnyway) {
    const std::string garbage = "{\"version\":1,\"last_level\":\"Lvl_1_i\"\x01 not a save";
    fs::create_directories(save().parent_path());
    std::ofstream(save(), std::ios::binary) << garbage;
    const Played r = play({"--seconds", "2", "--screenshot", shot(0.8, "menu.png"),  //
                           "--tap-at", tap(1, kChapter1X, kChapter1Y)});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(scenes_of(r), (std::vector<std::string>{"Menu", "Lvl_1_title"})) << r.output;
    // One line, naming the save, what is wrong and where it was kept.
    std::vector<std::string> said;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        if (line.find("save") != std::string::npos) said.push_back(line);
    ASSERT_EQ(said.size(), 1u) << r.output;
    EXPECT_NE(said[0].find(save().string()), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("cannot be read"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("kept as " + save().string() + ".unreadable"), std::string::npos) << said[0];
    EXPECT_EQ(read_file(save().string() + ".unreadable"), garbage);
    // The game saved afresh beside it, and offers no way on it cannot know.
    EXPECT_NE(read_file(save()).find(R"("last_level":"Lvl_1_title")"), std::string::npos) << read_file(save());
    const Picture menu(r.file("menu.png"));
    ASSERT_TRUE(menu) << r.output;
    EXPECT_FALSE(near(menu.at(kContinueFillX, kContinueY), kContinueFill));
}

}  // namespace
