// The pause menu and fast-forward, headless: the pause button of every
// level and the menu behind it, and the story played at four times its pace
// with the same trace as at its own.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "front/fast_forward.h"
#include "front/front_end.h"
#include "front/pause_menu.h"
#include "platform/script_class.h"
#include "support/play.h"

namespace cr::test {
namespace {

using front::FrontEnd;
using front::PauseButtonPlace;
using platform::Vec2;

// The panel lies at (360, 1150) and its buttons 50 above and below that, both 90 tall, so the two
// points hit separate buttons with a gap of 10 between them.
constexpr Vec2 kAnswer{360, 1100};  // Go: a sequence of 3 s that leads home
constexpr Vec2 kAgain{360, 1200};   // Again: one of 1 s that brings the panel back
// Clear of the lamp, which covers x 320 to 400 and y 340 to 460, and of the panel, which starts at
// y 1050.
constexpr Vec2 kNowhere{200, 600};  // on the scene, on no button

// The settings scene of a fixture: its name, and whether game.json names
// it as the settings.
struct SettingsScene {
    const char* scene = nullptr;  // none: the content has none
    bool named = true;
};
constexpr SettingsScene kSettings{"Settings"};

// A level on the Timeline, a menu, and (when asked for) a settings scene
// whose Back returns to the scene that opened it, with a privacy row that
// opens a consent screen, whose answer returns in turn.
std::unique_ptr<content::Content> level_content(SettingsScene settings = {}) {
    std::map<std::string, std::string> scenes = {
        {"Home", R"({ "objects": [ { "name": "a", "at": [360, 640], "size": [100, 100], "fill": "#336699" } ] })"},
        {"Lvl", R"({ "objects": [ { "name": "lamp", "at": [360, 400], "size": [80, 120], "fill": "#ffcc00" },
            { "name": "answers", "shown": false, "at": [360, 1150], "size": [660, 200], "fill": "#1b1b2b",
              "children": [ { "name": "AnswerButton", "at": [0, -50], "size": [600, 90], "on_tap": ["level.Go"] },
                            { "name": "AgainButton", "at": [0, 50], "size": [600, 90], "on_tap": ["level.Again"] } ] } ],
          "scripts": [ { "id": "level", "class": "Timeline", "fields": { "panel": "answers", "panelTime": 0.5,
              "sequences": {
                "Go": [ { "hide": "answers" }, { "wait": 1 }, { "hide": "lamp" }, { "wait": 1 }, { "show": "lamp" },
                        { "wait": 1 }, { "load": "Home" } ],
                "Again": [ { "hide": "answers" }, { "wait": 1 }, { "show": "answers" } ] } } } ] })"}};
    if (settings.scene) {
        scenes[settings.scene] = R"({ "objects": [
            { "name": "PrivacyButton", "at": [360, 900], "size": [400, 100], "on_tap": [{ "call": "jump.Open", "scene": "Consent" }] },
            { "name": "BackButton", "at": [360, 1130], "size": [400, 100], "on_tap": [{ "call": "jump.Back", "scene": "Home" }] } ],
          "scripts": [ { "id": "jump", "class": "GoTo" } ] })";
        scenes["Consent"] = R"({ "objects": [
            { "name": "AnswerButton", "at": [360, 640], "size": [400, 100], "on_tap": [{ "call": "jump.Back", "scene": "Home" }] } ],
          "scripts": [ { "id": "jump", "class": "GoTo" } ] })";
    }
    content::ContentSource source;
    source.label = "fixture";
    for (const auto& [name, text] : scenes) source.scene_files[name] = name + ".json";
    source.scenes = std::move(scenes);
    source.ads = test_ad_settings();
    if (settings.scene && settings.named) source.settings = settings.scene;
    return content::Content::from_source(std::move(source), classes_with_probes());
}

struct Level {
    std::unique_ptr<content::Content> content;
    ad_network::AdNetwork network;
    engine::Trace trace{true};
    engine::Game game;
    FrontEnd core;
    double now = 0;
    // Frames of the platform; game.frame_number() counts the game's own, up to four to one of
    // these while playing fast.
    int real_frames = 0;

    explicit Level(SettingsScene settings = {}, const char* scene = "Lvl")
        : content(level_content(settings)), game(*content, network, &trace), core(game, "Home") {
        std::string error;
        EXPECT_TRUE(core.start(scene, &error)) << error;
        frame();
    }
    void frame() {
        core.frame(now += 0.01);
        ++real_frames;
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5); ++i) frame();
    }
    void until_panel() {
        for (int i = 0; i < 200 && !panel_up(); ++i) frame();
        ASSERT_TRUE(panel_up());
    }
    bool panel_up() {
        const engine::Node* n = game.scene() ? game.scene()->find("AnswerButton") : nullptr;
        return n && n->visible();
    }
    std::vector<std::string> pause_buttons() const {
        std::vector<std::string> out;
        for (const PauseButtonPlace& b : core.pause().buttons()) out.emplace_back(b.name);
        return out;
    }
    Vec2 place_of(std::string_view name) const {
        for (const PauseButtonPlace& b : core.pause().buttons())
            if (b.name == name) return b.centre;
        ADD_FAILURE() << "no " << name << " shown";
        return {-1, -1};
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& e : trace.events()) out.push_back(engine::to_json_line(e));
        return out;
    }
    std::size_t taps() const {
        return static_cast<std::size_t>(
            std::count_if(trace.events().begin(), trace.events().end(), [](const auto& e) { return e.ev == "tap"; }));
    }
};

TEST(PauseMenu, ThePauseButtonShowsInLevelsOnlyBelowTheBannersStrip) {
    struct Case {
        const char* scene;
        bool level;
    };
    for (const Case& k : {Case{"Lvl", true}, Case{"Home", false}}) {
        SCOPED_TRACE(k.scene);
        Level l({}, k.scene);
        EXPECT_EQ(front::is_level(l.game.scene()->def()), k.level);
        EXPECT_EQ(l.pause_buttons(), k.level ? std::vector<std::string>{"PauseButton"} : std::vector<std::string>{});
        const front::DrawList* list = l.core.draw();
        ASSERT_NE(list, nullptr);
        const bool drawn = std::any_of(list->begin(), list->end(), [](const front::DrawItem& i) {
            return i.centre == front::kPauseButton.centre && i.size == front::kPauseButton.size;
        });
        EXPECT_EQ(drawn, k.level);
    }
    const PauseButtonPlace& b = front::kPauseButton;
    EXPECT_GE(b.centre.y - b.size.y / 2, 100) << "in the banner's strip";
    EXPECT_GE(b.size.x, 88);
    EXPECT_GE(b.size.y, 88);
    EXPECT_LE(b.centre.x + b.size.x / 2, 720);
    EXPECT_GE(b.centre.x - b.size.x / 2, 720 - b.size.x - 40) << "not in a corner";
}

// What a player meets of the pause button on a scene just started: whether
// it is drawn, and whether a tap on it opens the menu.
struct PauseSeen {
    bool drawn = false;
    bool opens = false;
};

PauseSeen pause_seen(const content::Content& content, const std::string& scene) {
    ad_network::AdNetwork network;
    engine::Game game(content, network);
    FrontEnd core(game, "Menu");
    std::string error;
    EXPECT_TRUE(core.start(scene, &error)) << error;
    core.frame(0.01);
    PauseSeen seen;
    if (const front::DrawList* list = core.draw())
        seen.drawn = std::any_of(list->begin(), list->end(), [](const front::DrawItem& i) {
            return i.centre == front::kPauseButton.centre && i.size == front::kPauseButton.size;
        });
    core.click(front::kPauseButton.centre);
    seen.opens = core.pause().open();
    return seen;
}

bool holds_a_level(const content::SceneDef& def) {
    return std::any_of(def.scripts.begin(), def.scripts.end(),
                       [](const content::ScriptDef& s) { return s.contract->role == platform::Role::Level; });
}

// The game's script classes that drive no level: the menu, its marks, the
// level select's jumps and locks, the story map, story cards, the settings
// and the consent screen, the sound effects, the ad controllers, the hint
// a player may watch an ad for, and the circuit that only watches chapter 5's level beside it. Every other class
// a scene holds is a level's, whatever it is called.
const std::set<std::string_view> kNoLevel = {
    "LoadScenes",   "ProgressMarks", "LevelSelect", "StoryMap",    "GoTo",
    "Card",         "SettingsPanel", "AdConsent",   "Audioctrl",   "ADS",
    "Interstitial", "Rewarded",      "Rewarded_2",  "CircuitTest", "Hint",
};

TEST(PauseMenu, EveryLevelOfTheGameHasThePauseButtonAndNoOtherSceneHasIt) {
    const content::Content& content = game_content();
    std::set<std::string> levels;
    for (const std::string& name : content.scene_names()) {
        SCOPED_TRACE(name);
        const content::SceneDef* def = content.scene(name);
        ASSERT_NE(def, nullptr);
        const bool level = std::any_of(def->scripts.begin(), def->scripts.end(),
                                       [](const content::ScriptDef& s) { return !kNoLevel.count(s.cls->name); });
        EXPECT_EQ(holds_a_level(*def), level) << "its level's class does not declare itself one, or another does";
        const PauseSeen seen = pause_seen(content, name);
        EXPECT_EQ(seen.drawn, level);
        EXPECT_EQ(seen.opens, level);
        if (level) levels.insert(name);
    }
    // One scene of each kind, the two puzzles whose classes are not named
    // for their scenes among them.
    struct Case {
        const char* scene;
        bool level;
    };
    const Case cases[] = {
        {"Lvl_4_iii", true},          // the counter-mix
        {"Lvl_6_ii", true},           // the doses
        {"Lvl_1_i", true},            // a level in C++
        {"Lvl_4_i", true},            // a level on the Timeline
        {"Lvl_1_iv", true},           // a level that plays itself out
        {"Lvl_5_i", true},            // the circuit, beside its level
        {"Lvl_4_iii_failed", false},  // a failure card
        {"Lvl_6_credits", false},    {"Menu", false},     {"Levels", false},
        {"StoryMap", false},         {"Settings", false}, {"Consent", false},
    };
    for (const Case& k : cases) EXPECT_EQ(levels.count(k.scene), k.level ? 1u : 0u) << k.scene;
}

// Alike but for what they declare, each registered below under names that
// say the opposite.
class Undeclared : public platform::Script {
public:
    static void describe(platform::Contract<Undeclared>& c) { c.stateless(); }
};
class DeclaredLevel : public platform::Script {
public:
    static void describe(platform::Contract<DeclaredLevel>& c) { c.role(platform::Role::Level).stateless(); }
};

TEST(PauseMenu, ASceneIsALevelByWhatItsClassDeclaresNotByTheClasssName) {
    struct Case {
        const char* cls;
        bool level;
    };
    const Case cases[] = {
        {"Lvl_9_i", false},   // named as a level's class is, declaring nothing
        {"Timeline", false},  // the game's own level class's name, taken by one declaring nothing
        {"Riddle", true},     // no level's name, declaring itself one
    };
    const auto classes =
        classes_with({platform::script_class<Undeclared>("Lvl_9_i"), platform::script_class<Undeclared>("Timeline"),
                      platform::script_class<DeclaredLevel>("Riddle")});
    std::map<std::string, std::string> scenes = {{"Menu", R"({ "objects": [ { "name": "a" } ] })"}};
    for (const Case& k : cases)
        scenes[k.cls] =
            fmt::format(R"({{ "objects": [ {{ "name": "a" }} ], "scripts": [ {{ "class": "{}" }} ] }})", k.cls);
    const auto content = fixture_of(classes, scenes);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cls);
        EXPECT_EQ(front::is_level(*content->scene(k.cls)), k.level);
        const PauseSeen seen = pause_seen(*content, k.cls);
        EXPECT_EQ(seen.drawn, k.level);
        EXPECT_EQ(seen.opens, k.level);
    }
}

TEST(PauseMenu, OpenItHoldsTheGamesClockAndTakesEveryTap) {
    Level l;
    l.until_panel();
    l.core.click(front::kPauseButton.centre);
    l.frame();
    ASSERT_TRUE(l.core.pause().open());
    EXPECT_EQ(l.taps(), 0u) << "the pause button's tap reached the scene";
    const double clock = l.game.clock(), network = l.network.now();
    // These points are expected to miss the menu's own buttons: the answer underneath, the bare
    // scene, the pause button's place and a spot near the bottom edge. The menu must swallow them
    // and stay open.
    for (Vec2 p : {kAnswer, kNowhere, front::kPauseButton.centre, Vec2{360, 1270}}) l.core.click(p);
    l.core.touch_down(3, kAnswer);
    l.core.touch_up(3, kAnswer);
    l.run(2);
    // Exact equality on purpose: a held clock gains nothing, not even a rounding error.
    EXPECT_EQ(l.game.clock(), clock) << "the game's clock ran under the pause menu";
    EXPECT_GT(l.network.now(), network) << "the ad network's clock stood still too";
    EXPECT_EQ(l.taps(), 0u) << "a tap went through the pause menu";
    EXPECT_TRUE(l.core.pause().open());
    EXPECT_TRUE(l.panel_up());
    // Resumed, the clock runs and the scene's buttons take taps again.
    l.core.click(l.place_of("ResumeButton"));
    l.frame();
    EXPECT_FALSE(l.core.pause().open());
    l.core.click(kAnswer);
    l.run(0.5);
    EXPECT_GT(l.game.clock(), clock);
    EXPECT_FALSE(l.panel_up()) << "the answer did not take";
}

TEST(PauseMenu, BackInALevelOpensAndClosesItAndInAMenuGoesBack) {
    struct Case {
        const char* scene;
        int backs;
        bool taken, open;
        const char* scene_after;
    };
    const Case cases[] = {
        {"Lvl", 1, true, true, "Lvl"},
        {"Lvl", 2, true, false, "Lvl"},
        {"Lvl", 3, true, true, "Lvl"},
        {"Home", 1, false, false, "Home"},  // at the menu: the platform's own back
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.scene << " x" << k.backs);
        Level l({}, k.scene);
        bool taken = false;
        for (int i = 0; i < k.backs; ++i) taken = l.core.back();
        const double clock = l.game.clock();
        l.run(0.5);
        EXPECT_EQ(taken, k.taken);
        EXPECT_EQ(l.core.pause().open(), k.open);
        EXPECT_EQ(l.core.game_clock_held(), k.open);
        EXPECT_EQ(l.game.clock() > clock, !k.open);
        EXPECT_EQ(l.game.scene_name(), k.scene_after);
    }
}

TEST(PauseMenu, ItsButtonsResumeOrLeaveForTheMenuOrTheSettings) {
    struct Case {
        const char* what;
        SettingsScene settings;
        std::vector<std::string> shown;
        const char* tap;
        const char* scene_after;
        bool open_after;
    };
    const Case cases[] = {
        {"resume", {}, {"ResumeButton", "MenuButton"}, "ResumeButton", "Lvl", false},
        {"menu", {}, {"ResumeButton", "MenuButton"}, "MenuButton", "Home", false},
        {"settings", kSettings, {"ResumeButton", "SettingsButton", "MenuButton"}, "SettingsButton", "Settings", false},
        {"settings of another name",
         {"Options"},
         {"ResumeButton", "SettingsButton", "MenuButton"},
         "SettingsButton",
         "Options",
         false},
        // The settings are the scene game.json names, not one found by its name.
        {"a scene called Settings game.json leaves out",
         {"Settings", false},
         {"ResumeButton", "MenuButton"},
         "MenuButton",
         "Home",
         false},
        {"menu, with settings",
         kSettings,
         {"ResumeButton", "SettingsButton", "MenuButton"},
         "MenuButton",
         "Home",
         false},
        {"beside every button", kSettings, {"ResumeButton", "SettingsButton", "MenuButton"}, "", "Lvl", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Level l(k.settings);
        l.core.click(front::kPauseButton.centre);
        EXPECT_EQ(l.pause_buttons(), k.shown);
        l.core.click(*k.tap ? l.place_of(k.tap) : Vec2{60, 1000});
        l.frame();
        EXPECT_EQ(l.game.scene_name(), k.scene_after);
        EXPECT_EQ(l.core.pause().open(), k.open_after);
        EXPECT_EQ(l.core.game_clock_held(), k.open_after);
        EXPECT_EQ(l.taps(), 0u);
        if (std::string(k.scene_after) != "Lvl") {
            EXPECT_TRUE(l.pause_buttons().empty()) << "a pause button outside a level";
        }
    }
}

// Settings from the pause menu return to the level, which starts again from
// its start (its sequences ended with it), by the scene's Back or the back
// key, and through the consent screen and back as well.
TEST(PauseMenu, SettingsOpenedFromItReturnToTheLevelFromItsStart) {
    constexpr Vec2 kPrivacy{360, 900}, kBack{360, 1130}, kConsentAnswer{360, 640};
    struct Step {
        const char* action;  // a point's name, or "back" for the back key
        const char* scene_after;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"its Back button", {{"Back", "Lvl"}}},
        {"the back key", {{"back", "Lvl"}}},
        {"the consent screen's answer, then Back", {{"Privacy", "Consent"}, {"Answer", "Settings"}, {"Back", "Lvl"}}},
        {"the back key on the consent screen, then on the settings",
         {{"Privacy", "Consent"}, {"back", "Settings"}, {"back", "Lvl"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Level l(kSettings);
        l.until_panel();
        l.core.click(front::kPauseButton.centre);
        l.core.click(l.place_of("SettingsButton"));
        l.frame();
        ASSERT_EQ(l.game.scene_name(), "Settings");
        EXPECT_EQ(l.game.way_back(), "Lvl");
        for (const Step& s : k.steps) {
            const std::string_view a = s.action;
            if (a == "back") EXPECT_TRUE(l.core.back());
            else l.core.click(a == "Back" ? kBack : a == "Privacy" ? kPrivacy : kConsentAnswer);
            l.frame();
            EXPECT_EQ(l.game.scene_name(), s.scene_after) << "after " << a;
        }
        EXPECT_EQ(l.game.way_back(), "") << "a way back left over";
        EXPECT_FALSE(l.core.pause().open());
        EXPECT_FALSE(l.panel_up()) << "the level resumed, rather than started again";
        const double back_at = l.game.clock();
        l.until_panel();  // from its start: the panel comes up after its panelTime again
        EXPECT_NEAR(l.game.clock() - back_at, 0.5, 0.02);
        const auto entered = std::count_if(l.trace.events().begin(), l.trace.events().end(),
                                           [](const auto& e) { return e.ev == "scene" && e.name == "Lvl"; });
        EXPECT_EQ(entered, 2);
    }
}

TEST(PauseMenu, AMenuOpenedBeforeLeavingIsClosedOnComingBack) {
    Level l;
    l.core.back();
    ASSERT_TRUE(l.core.pause().open());
    l.core.click(l.place_of("MenuButton"));
    l.frame();
    ASSERT_EQ(l.game.scene_name(), "Home");
    // Goes to the game directly, past the front end, which must find out by itself that the scene
    // changed and not bring the old menu back.
    ASSERT_TRUE(l.game.start("Lvl"));
    l.frame();
    EXPECT_FALSE(l.core.pause().open());
    EXPECT_EQ(l.pause_buttons(), std::vector<std::string>{"PauseButton"});
}

// How a player holds fast-forward down, and what that press leaves in the
// trace at normal pace: a mouse press taps where it lands, a finger where it
// lifts; the space bar taps nothing.
enum class Hold { Space, Mouse, Finger };

void press(FrontEnd& core, Hold h) {
    if (h == Hold::Space) core.fast_key(true);
    if (h == Hold::Mouse) core.mouse_down(kNowhere);
    if (h == Hold::Finger) core.touch_down(5, kNowhere);
}
// The finger is lifted where it came down, so the pair makes a tap. The id must be the one press()
// used.
void release(FrontEnd& core, Hold h) {
    if (h == Hold::Space) core.fast_key(false);
    if (h == Hold::Mouse) core.mouse_up();
    if (h == Hold::Finger) core.touch_up(5, kNowhere);
}

// Two games get the same input on the same game frames, one of them hurried, and must leave the
// same trace. Going by the game's frame number is what lets the slow run repeat the moments of the
// press and the release.
TEST(FastForward, PlaysTheSameGameFrameForFrameAtFourTimesThePace) {
    for (Hold h : {Hold::Space, Hold::Mouse, Hold::Finger}) {
        SCOPED_TRACE(static_cast<int>(h));
        // Fast: held from just after the answer until well after it is home.
        Level fast;
        fast.until_panel();
        fast.core.click(kAnswer);
        fast.frame();
        const std::uint64_t pressed = fast.game.frame_number();
        press(fast.core, h);
        const int before = fast.real_frames;
        bool marked = false;
        while (fast.game.scene_name() == "Lvl") {
            fast.frame();
            // draw() returns null when the picture has not changed, so the mark is looked for in
            // the frames that have a list, and one sighting is enough.
            const front::DrawList* list = fast.core.draw();
            if (fast.core.fast_forwarding() && list)
                marked |=
                    std::any_of(list->begin(), list->end(), [](const front::DrawItem& i) { return i.text == ">>"; });
        }
        const int fast_frames = fast.real_frames - before;
        fast.run(0.5);
        const std::uint64_t released = fast.game.frame_number();
        release(fast.core, h);
        fast.run(0.5);
        EXPECT_TRUE(marked) << "no >> while playing fast";
        EXPECT_FALSE(fast.core.fast_forwarding()) << "home has no sequence to hurry";

        // The same play at its own pace: the same input on the same game frames.
        Level slow;
        slow.until_panel();
        slow.core.click(kAnswer);
        slow.frame();
        ASSERT_EQ(slow.game.frame_number(), pressed);
        // The mouse taps when pressed, so its click goes in at this frame. A finger taps when
        // lifted, so its press and lift wait for the frame of the release. The space bar leaves no
        // tap and needs nothing.
        if (h == Hold::Mouse) slow.core.click(kNowhere);
        const int slow_before = slow.real_frames;
        while (slow.game.scene_name() == "Lvl") slow.frame();
        const int slow_frames = slow.real_frames - slow_before;
        while (slow.game.frame_number() < released) slow.frame();
        ASSERT_EQ(slow.game.frame_number(), released);
        if (h == Hold::Finger) {
            slow.core.touch_down(5, kNowhere);
            slow.core.touch_up(5, kNowhere);
        }
        slow.run(0.5);

        EXPECT_EQ(fast.lines(), slow.lines());
        EXPECT_EQ(fast.game.clock(), slow.game.clock());
        // Three seconds of story are about 300 frames at the normal pace and 75 fast, and 75 * 4 =
        // 300. The last fast frame may end part-way through its four, hence the leeway of one
        // platform frame.
        EXPECT_NEAR(fast_frames * front::kFastForward, slow_frames, front::kFastForward)
            << "not four game frames to each of the platform's";
    }
}

TEST(FastForward, RunsOnlyWhileTheStoryPlaysItselfAndSomethingHoldsIt) {
    struct Case {
        const char* what;
        bool answer;      // a sequence runs
        bool paused;      // the pause menu is open
        Vec2 pressed_at;  // where the mouse holds down
        bool fast;
    };
    // In the fifth row the press itself starts a sequence, yet a press that was a tap on a button
    // must not hurry it as well.
    const Case cases[] = {
        {"the sequence runs, held on the scene", true, false, kNowhere, true},
        {"the panel is up, no sequence runs", false, false, kNowhere, false},
        {"the sequence runs, but the menu is open", true, true, kNowhere, false},
        {"held on the pause button", true, false, front::kPauseButton.centre, false},
        {"held on the answer that starts it", false, false, kAnswer, false},
        {"held beside the canvas", true, false, {-10, 600}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Level l;
        l.until_panel();
        if (k.answer) l.core.click(kAnswer);
        l.frame();
        if (k.paused) l.core.back();
        l.core.mouse_down(k.pressed_at);
        const std::uint64_t frame0 = l.game.frame_number();
        l.run(0.5);
        const std::uint64_t played = l.game.frame_number() - frame0;
        EXPECT_EQ(l.core.fast_forwarding(), k.fast);
        // Half a second is 50 platform frames, so 50 * 4 = 200 game frames when fast. With the
        // menu open the frame number still goes on, though the clock stands. Go lasts three
        // seconds and the fast row has played two of them by then, so its sequence is still
        // running.
        EXPECT_EQ(played, k.paused ? 50u : (k.fast ? 200u : 50u));
        l.core.mouse_up();
        l.frame();
        EXPECT_FALSE(l.core.fast_forwarding()) << "let go, it played on fast";
    }
}

// The panel may come up before the four game frames packed into one platform frame are used up;
// the rest of that group must then be left out.
TEST(FastForward, StopsInTheFrameThePanelComesUp) {
    Level l;
    l.until_panel();
    l.core.click(kAgain);  // a second of story, then the panel again
    l.frame();
    const double start = l.game.clock();
    l.core.fast_key(true);
    while (!l.panel_up()) l.frame();
    // The panel came up in the first game frame at or after a second: not
    // one game frame more was played fast past it.
    EXPECT_NEAR(l.game.clock() - start, 1.0, 0.01 + 1e-9);
    const std::uint64_t frame = l.game.frame_number();
    l.frame();
    // The key is still down, so a single game frame here shows that the end of the sequence
    // stopped the hurry, not a release.
    EXPECT_EQ(l.game.frame_number(), frame + 1);
    EXPECT_FALSE(l.core.fast_forwarding());
}

TEST(FastForward, ABackgroundedGameLetsGoOfIt) {
    Level l;
    l.until_panel();
    l.core.click(kAnswer);
    l.frame();
    l.core.touch_down(1, kNowhere);
    l.frame();
    ASSERT_TRUE(l.core.fast_forwarding());
    // No lift is sent: going to the background must itself drop the finger. The three-second
    // sequence is still running, so it is not its end that stops the fast pace.
    l.core.set_hidden(true);
    l.core.set_hidden(false);
    l.frame();
    l.frame();
    EXPECT_FALSE(l.core.fast_forwarding()) << "a finger lost to the background still held it";
}

}  // namespace
}  // namespace cr::test
