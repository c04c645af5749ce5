// The game's own sound in the front end's core, headless: a tap sound on a
// tap that hits a button and none on one that misses, each chapter's loop
// while its scenes are up, the player's settings over both, and the loop
// standing still while the game's clock does. Heard through a recording
// audio out, and read in the trace as `run` writes it.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <fmt/format.h>

#include "front/front_end.h"
#include "front/pause_menu.h"
#include "front/progress.h"
#include "support/ads.h"
#include "support/probes.h"

namespace cr::test {
namespace {

using platform::Vec2;
using ::testing::ElementsAre;

constexpr Vec2 kNext{360, 640};     // every scene's one button
constexpr Vec2 kNothing{120, 900};  // no button anywhere

std::string scene_to(const char* next, bool level = false) {
    std::string s = R"({ "objects": [ { "name": "next", "at": [360, 640], "size": [200, 100], "fill": "#336699",
        "on_tap": [ { "call": "jump.To", "scene": ")" +
                    std::string(next) + R"(" } ] } ], "scripts": [ { "id": "jump", "class": "GoTo" })";
    // A level, so that it has the pause button.
    if (level)
        s +=
            R"(, { "id": "level", "class": "Timeline", "fields": { "sequences": { "Later": [ { "wait": 1 } ] }, "reveal": "Later", "panelTime": 100 } })";
    return s + " ] }";
}

// A menu, chapter 1 of two scenes, chapter 2 of one, and a chapter 3 with
// no music of its own.
std::unique_ptr<content::Content> chapters() {
    content::ContentSource source;
    source.label = "fixture";
    source.scenes = {{"Menu", scene_to("Lvl_1_a")},
                     {"Lvl_1_a", scene_to("Lvl_1_b", true)},
                     {"Lvl_1_b", scene_to("Lvl_2_a")},
                     {"Lvl_2_a", scene_to("Lvl_3_a")},
                     {"Lvl_3_a", scene_to("Menu")}};
    source.sounds = {"tick", "one", "two"};
    source.ads = test_ad_settings();
    source.start = "Menu";
    source.tap_sound = "tick";
    source.chapters = {{"Lvl_1_a", "Lvl_1_b", "one"}, {"Lvl_2_a", "Lvl_2_a", "two"}, {"Lvl_3_a", "Lvl_3_a", ""}};
    return content::Content::from_source(std::move(source), classes_with_probes());
}

// The player closes a full-screen ad, as on a screen.
ad_network::AdNetworkConfig closed_by_the_player() {
    ad_network::AdNetworkConfig c;
    c.auto_close = false;
    return c;
}

// What reaches the platform's mixer, a line a call.
struct Mixer final : engine::AudioOut {
    std::vector<std::string> heard;
    void play(const platform::SoundClip& clip, Vec2, float volume) override {
        heard.push_back(fmt::format("play {} {:.1f}", clip.name, volume));
    }
    void loop(const platform::SoundClip* clip, float volume) override {
        heard.push_back(clip ? fmt::format("loop {} {:.1f}", clip->name, volume) : "loop none");
    }
    void hold_loop(bool held) override { heard.push_back(held ? "hold" : "go on"); }
    std::vector<std::string> take() { return std::exchange(heard, {}); }
};

struct Game {
    std::unique_ptr<content::Content> content = chapters();
    ad_network::AdNetwork network{closed_by_the_player()};
    engine::Trace trace{true};
    engine::Game game{*content, network, &trace};
    front::MemoryStore store;
    front::Progress progress{*content, store};
    Mixer mixer;
    front::FrontEnd core{game, "Menu"};
    double now = 0;

    explicit Game(const char* scene = "Menu") {
        progress.attach(game);
        game.set_audio(&mixer);
        std::string error;
        EXPECT_TRUE(core.start(scene, &error)) << error;
        frame();
        trace.clear();
    }
    void frame() { core.frame(now += 0.01); }
    void tap(Vec2 p) {
        core.click(p);
        frame();
    }
    // The trace's sound and music lines, and where the music changed.
    std::vector<std::string> heard_in_trace() {
        std::vector<std::string> out;
        for (const auto& e : trace.events())
            if (e.ev == "sound" || e.ev == "music" || e.ev == "scene")
                out.push_back(e.ev + " " + (e.name.empty() ? "none" : e.name));
        trace.clear();
        return out;
    }
    void set(bool sound, float volume) {
        platform::PlayerSettings s = progress.settings();
        s.sound = sound;
        s.volume = volume;
        progress.set_settings(s);
    }
};

TEST(Soundtrack, ATapSoundsWhenItHitsAButtonAndNotWhenItMisses) {
    Game g;
    g.tap(kNothing);
    EXPECT_TRUE(g.mixer.take().empty());
    g.tap(kNext);  // the tap's sound, before what the button does
    EXPECT_THAT(g.heard_in_trace(), ElementsAre("sound tick", "scene Lvl_1_a", "music one"));
    EXPECT_THAT(g.mixer.take(), ElementsAre("play tick 1.0", "loop one 1.0"));

    // In a level: the pause button is a button; the open menu's ground is not,
    // its buttons are.
    g.tap(front::kPauseButton.centre);
    ASSERT_TRUE(g.core.pause().open());
    g.tap(kNothing);
    ASSERT_TRUE(g.core.pause().open());
    Vec2 resume{};
    for (const auto& b : g.core.pause().buttons())
        if (b.name == "ResumeButton") resume = b.centre;
    g.tap(resume);
    EXPECT_FALSE(g.core.pause().open());
    EXPECT_THAT(g.mixer.take(), ElementsAre("play tick 1.0", "hold", "play tick 1.0", "go on"));
}

TEST(Soundtrack, EachChapterLoopsItsMusicAcrossItsScenesAndTheMenuHasNone) {
    Game g;
    EXPECT_TRUE(g.mixer.take().empty()) << "the menu is quiet";
    g.tap(kNext);
    g.tap(kNext);  // on within chapter 1: the loop goes on, untouched
    g.tap(kNext);  // chapter 2
    g.tap(kNext);  // chapter 3, which has no music
    g.tap(kNext);  // the menu
    EXPECT_THAT(g.heard_in_trace(),
                ElementsAre("sound tick", "scene Lvl_1_a", "music one", "sound tick", "scene Lvl_1_b", "sound tick",
                            "scene Lvl_2_a", "music two", "sound tick", "scene Lvl_3_a", "music none", "sound tick",
                            "scene Menu"));
    EXPECT_THAT(g.mixer.take(), ElementsAre("play tick 1.0", "loop one 1.0", "play tick 1.0", "play tick 1.0",
                                            "loop two 1.0", "play tick 1.0", "loop none", "play tick 1.0"));
}

TEST(Soundtrack, TheSoundSettingMutesItAndTheVolumeScalesIt) {
    Game g("Lvl_2_a");
    EXPECT_THAT(g.mixer.take(), ElementsAre("loop two 1.0"));
    g.set(true, 0.4f);
    g.frame();
    EXPECT_THAT(g.mixer.take(), ElementsAre("loop two 0.4")) << "the loop playing takes the new volume";
    g.set(false, 0.4f);
    g.frame();
    g.tap(kNext);  // chapter 3
    g.tap(kNext);  // the menu
    g.tap(kNext);  // chapter 1
    EXPECT_THAT(g.mixer.take(), ElementsAre("loop none")) << "muted, nothing reaches the mixer";
    // The trace tells what the game plays, heard or not.
    EXPECT_THAT(g.heard_in_trace(), ElementsAre("sound tick", "scene Lvl_3_a", "music none", "sound tick", "scene Menu",
                                                "sound tick", "scene Lvl_1_a", "music one"));
    g.set(true, 0.6f);
    g.frame();
    g.tap(kNext);
    EXPECT_THAT(g.mixer.take(), ElementsAre("loop one 0.6", "play tick 0.6"));
}

TEST(Soundtrack, TheLoopStandsStillWhileTheGamesClockDoes) {
    Game g("Lvl_1_a");
    g.mixer.take();
    g.core.set_hidden(true);
    g.frame();
    g.frame();
    g.core.set_hidden(false);
    g.frame();
    EXPECT_THAT(g.mixer.take(), ElementsAre("hold", "go on"));

    // Under a full-screen ad, until the player closes it.
    g.network.load_interstitial("unit");
    for (int i = 0; i < 100; ++i) g.frame();
    g.network.show_interstitial("unit");
    g.frame();
    ASSERT_TRUE(g.core.ads().shown());
    EXPECT_THAT(g.mixer.take(), ElementsAre("hold"));
    for (int i = 0; i < 1000 && !g.core.ads().closable(); ++i) g.frame();
    g.core.back();
    g.frame();
    EXPECT_FALSE(g.core.ads().shown());
    EXPECT_THAT(g.mixer.take(), ElementsAre("go on"));
}

}  // namespace
}  // namespace cr::test
