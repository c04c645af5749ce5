// Chapter 1, levels ii, iii, v and vii: every answer's timeline played from
// the game's scene files, and the edges of the reveal timers on small fixtures.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/play.h"

namespace cr::test {
namespace {

// One thing a sequence does, at its time counted from the sequence's start.
enum class Does { Show, Hide, Set, Interstitial, Rewarded, Load };
struct Change {
    double t;
    Does does;
    const char* what = "";  // the object, the parameter or the scene
};

struct Timeline {
    const char* name;
    const char* scene;
    const char* button;  // null: the reveal timer starts the sequence
    std::vector<Change> changes;
};

void PrintTo(const Timeline& tl, std::ostream* os) { *os << tl.name; }

using enum Does;
const Timeline kTimelines[] = {
    {"Left",
     "Lvl_1_ii",
     "LeftButton",
     {{0, Hide, "btnPanel"}, {0, Set, "left"}, {0, Interstitial}, {5, Load, "Lvl_1_iii"}}},
    {"Right",
     "Lvl_1_ii",
     "RightButton",
     {{0, Hide, "btnPanel"}, {0, Set, "right"}, {0, Interstitial}, {5, Load, "Lvl_1_vi"}}},
    {"Jump",
     "Lvl_1_iii",
     "JumpButton",
     {{0, Hide, "btnPanel"}, {0, Set, "jump"}, {0, Interstitial}, {3, Load, "Lvl_1_v"}}},
    {"Throw",
     "Lvl_1_iii",
     "ThrowButton",
     {{0, Hide, "btnPanel"}, {0, Set, "throw"}, {0, Interstitial}, {8.5, Rewarded}, {8.5, Load, "Lvl_1_ix"}}},
    {"Door",
     "Lvl_1_v",
     "DoorButton",
     {{0, Hide, "btnPanel"},
      {0, Set, "door"},
      {6, Show, "door"},
      {10, Interstitial},
      {10, Hide, "door"},
      {12, Load, "Lvl_2_i"}}},
    {"Cupboard",
     "Lvl_1_v",
     "CupboardButton",
     {{0, Hide, "btnPanel"},
      {0, Set, "cupboard"},
      {3, Show, "teacher"},
      {3, Show, "cupboardDoor"},
      {6, Hide, "cupboardDoor"},
      {6, Interstitial},
      {11, Show, "cupboardDoor"},
      {14, Hide, "cupboardDoor"},
      {30, Load, "Lvl_1_vii"}}},
    {"Player",
     "Lvl_1_vii",
     nullptr,
     {{3, Show, "darkBg"},
      {4, Show, "imgPanel"},
      {6, Hide, "darkBg"},
      {10, Show, "darkBg"},
      {10, Interstitial},
      {11, Hide, "imgPanel"},
      {13, Hide, "darkBg"},
      {17, Show, "failed"},
      {19, Load, "Lvl_1_v"}}},
};

// Runs frames until `done` holds; false if it never does within `limit_s`.
bool run_until(Play& play, const std::function<bool()>& done, double limit_s = 60) {
    const double until = play.clock() + limit_s;
    while (!done()) {
        if (play.clock() > until) return false;
        play.frames(1);
    }
    return true;
}

std::size_t count_of(const std::vector<Change>& changes, Does does, double before_t) {
    std::size_t n = 0;
    for (const Change& c : changes)
        if (c.does == does && c.t < before_t) ++n;
    return n;
}

// Whether the state shows change `c` as done (or as not yet done).
void expect_state(const Play& play, const Timeline& tl, const Change& c, bool done) {
    const std::string when = fmt::format("{} {} s after the start", done ? "at" : "just before", c.t);
    switch (c.does) {
        case Show: EXPECT_EQ(play.shown(c.what), done) << c.what << " " << when; break;
        case Hide: EXPECT_EQ(play.shown(c.what), !done) << c.what << " " << when; break;
        case Set:
            EXPECT_EQ(play.param("player", c.what), done ? std::optional<int>(1) : std::nullopt)
                << c.what << " " << when;
            break;
        case Load: EXPECT_EQ(play.scene(), done ? c.what : tl.scene) << when; break;
        case Interstitial:
        case Rewarded: break;
    }
    // The ad requests made so far, none more: counted at every check.
    EXPECT_EQ(play.sdk("load_interstitial"), count_of(tl.changes, Interstitial, c.t + (done ? 1e-6 : -1e-6))) << when;
    EXPECT_EQ(play.sdk("load_rewarded"), count_of(tl.changes, Rewarded, c.t + (done ? 1e-6 : -1e-6))) << when;
}

// The level's own trace from the start on, up to and with the scene it loads:
// objects shown and hidden, parameters set, ads asked for, in order.
std::vector<std::string> traced(Play& play, const Timeline& tl, std::uint64_t from_frame, double t0) {
    std::vector<std::string> out;
    for (const auto& e : play.trace().events()) {
        if (e.frame < from_frame) continue;
        const double t = std::round((e.t - t0) * 100) / 100;
        if (e.ev == "scene" && e.name != tl.scene) {
            out.push_back(fmt::format("{:.2f} scene {}", t, e.name));
            break;
        }
        if (e.scene != tl.scene) continue;
        if (e.ev == "show" || e.ev == "hide") out.push_back(fmt::format("{:.2f} {} {}", t, e.ev, e.obj));
        if (e.ev == "anim") out.push_back(fmt::format("{:.2f} anim {}", t, e.name));
        if (e.ev == "sdk" && (e.name == "load_interstitial" || e.name == "load_rewarded"))
            out.push_back(fmt::format("{:.2f} sdk {}", t, e.name));
    }
    return out;
}

std::vector<std::string> expected_trace(const Timeline& tl) {
    std::vector<std::string> out;
    for (const Change& c : tl.changes) {
        switch (c.does) {
            case Show: out.push_back(fmt::format("{:.2f} show {}", c.t, c.what)); break;
            case Hide: out.push_back(fmt::format("{:.2f} hide {}", c.t, c.what)); break;
            case Set: out.push_back(fmt::format("{:.2f} anim {}", c.t, c.what)); break;
            case Interstitial: out.push_back(fmt::format("{:.2f} sdk load_interstitial", c.t)); break;
            case Rewarded: out.push_back(fmt::format("{:.2f} sdk load_rewarded", c.t)); break;
            case Load: out.push_back(fmt::format("{:.2f} scene {}", c.t, c.what)); break;
        }
    }
    return out;
}

class ChoiceLevelTimeline : public ::testing::TestWithParam<Timeline> {};

TEST_P(ChoiceLevelTimeline, PlaysEveryStepAtItsTimeCountedFromTheStart) {
    const Timeline& tl = GetParam();
    Play play(tl.scene);

    // The start: the tap on the answer, or the frame the reveal timer fires.
    std::uint64_t from_frame = 0;
    double t0 = 0;
    if (tl.button) {
        ASSERT_TRUE(run_until(play, [&] { return play.visible(tl.button); }));
        for (const Change& c : tl.changes)
            if (c.t == 0) expect_state(play, tl, c, false);
        t0 = play.tap(tl.button);
        from_frame = play.game().frame_number();
    } else {
        ASSERT_TRUE(run_until(play, [&] { return play.game().scene()->running_sequences() > 0; }));
        t0 = play.clock();
    }

    for (std::size_t i = 0; i < tl.changes.size();) {
        const double t = tl.changes[i].t;
        std::size_t end = i;
        while (end < tl.changes.size() && tl.changes[end].t == t) ++end;
        if (t > 0) {
            play.advance_to(t0 + t - 0.01);
            for (std::size_t k = i; k < end; ++k) expect_state(play, tl, tl.changes[k], false);
            play.advance_to(t0 + t);
        }
        for (std::size_t k = i; k < end; ++k) expect_state(play, tl, tl.changes[k], true);
        i = end;
    }

    // Nothing else happened, and each step ran its actions in its order: the
    // rewarded ad is asked for just before the throw's scene loads, the
    // door's interstitial before the door goes.
    EXPECT_EQ(traced(play, tl, from_frame, t0), expected_trace(tl));
    // The scene's own controller showed every interstitial before the scene went.
    EXPECT_EQ(play.sdk("show_interstitial"), play.sdk("load_interstitial"));
}

INSTANTIATE_TEST_SUITE_P(Chapter1, ChoiceLevelTimeline, ::testing::ValuesIn(kTimelines),
                         [](const ::testing::TestParamInfo<Timeline>& p) { return std::string(p.param.name); });

TEST(Lvl1v, TheCupboardLeavesTheTeacherShownAndChangesNothingForItsLastSixteenSeconds) {
    Play play("Lvl_1_v");
    ASSERT_TRUE(run_until(play, [&] { return play.visible("CupboardButton"); }));
    const double t0 = play.tap("CupboardButton");
    play.advance_to(t0 + 14.0);
    const std::size_t changes = play.count("show") + play.count("hide");
    play.advance_to(t0 + 29.99);
    EXPECT_TRUE(play.shown("teacher"));
    EXPECT_FALSE(play.shown("cupboardDoor"));
    EXPECT_EQ(play.count("show") + play.count("hide"), changes);
    EXPECT_EQ(play.scene(), "Lvl_1_v");
    play.advance_to(t0 + 30.0);
    EXPECT_EQ(play.scene(), "Lvl_1_vii");
}

// Lvl_1_vii with a button bound to Player, and a delay of its own.
std::string vii_scene(const char* panel_time) {
    return fmt::format(R"({{
        "objects": [ {{ "name": "player", "animator": {{}} }},
                     {{ "name": "darkBg", "shown": false }}, {{ "name": "imgPanel", "shown": false }},
                     {{ "name": "failed", "shown": false }},
                     {{ "name": "PlayerButton", "on_tap": ["level.Player"] }} ],
        "scripts": [ {{ "id": "level", "class": "Lvl_1_vii",
                        "fields": {{ "player": "player", "darkBg": "darkBg", "imgPanel": "imgPanel",
                                     "failed": "failed", "sceneName1": "After", "panelTime": {} }} }},
                     {{ "id": "ads", "class": "Interstitial" }} ] }})",
                       panel_time);
}
const char* const kAfter = R"({ "objects": [ { "name": "caption", "text": "after" } ] })";

// What PlayerIenum shows and hides, counted from its start.
struct Step {
    double t;
    const char* obj;
    bool show;
};
const Step kPlayerSteps[] = {
    {3, "darkBg", true},     {4, "imgPanel", true}, {6, "darkBg", false}, {10, "darkBg", true},
    {11, "imgPanel", false}, {13, "darkBg", false}, {17, "failed", true},
};

TEST(Lvl1vii, PlayerCalledBeforeTheTimerRunsTwoInstancesUntilTheFirstLoads) {
    auto content = fixture({{"Seven", vii_scene("5.5")}, {"After", kAfter}});
    Play play(*content, "Seven");
    play.advance_to(1.0);
    const double first = play.tap("PlayerButton");
    ASSERT_EQ(play.game().scene()->running_sequences(), 1u);

    // Both schedules together; where both touch one object the later step
    // wins. Checked in every frame up to the load, the second schedule from
    // the frame the timer fires.
    std::optional<double> second;
    auto expected_shown = [&](std::string_view obj, double now) {
        std::vector<std::pair<double, bool>> due;
        for (std::optional<double> start : {std::optional<double>(first), second})
            if (start)
                for (const Step& s : kPlayerSteps)
                    if (obj == s.obj && *start + s.t <= now + 1e-6) due.emplace_back(*start + s.t, s.show);
        std::sort(due.begin(), due.end());
        return !due.empty() && due.back().second;
    };
    while (play.clock() + 0.01 < first + 19 - 1e-3) {
        play.frames(1);
        if (!second && play.game().scene()->running_sequences() == 2) second = play.clock();
        for (const char* obj : {"darkBg", "imgPanel", "failed"})
            ASSERT_EQ(play.shown(obj), expected_shown(obj, play.clock()))
                << obj << " at " << play.clock() - first << " s after the call";
    }
    ASSERT_TRUE(second);
    // The timer fires 4.5 s after the call, so that no step of one instance
    // falls in the frame of a step of the other.
    ASSERT_NEAR(*second - first, 4.5, 0.02);

    // The second instance's own changes show through: it darkens the screen
    // while the first has it light, and lightens it while the first has it dark.
    EXPECT_EQ(play.count("show", "darkBg"), 3u);
    EXPECT_EQ(play.count("hide", "darkBg"), 3u);

    // Each asks for its own interstitial, 10 s after its start.
    const std::vector<double> asked = play.sdk_times("load_interstitial");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NEAR(asked[0] - first, 10.0, 1e-6);
    EXPECT_NEAR(asked[1] - *second, 10.0, 1e-6);

    // The first loads the scene 19 s after its start and ends the second.
    play.advance_to(first + 18.99);
    EXPECT_EQ(play.scene(), "Seven");
    play.advance_to(first + 19.0);
    EXPECT_EQ(play.scene(), "After");
    play.advance_to(*second + 25);
    EXPECT_EQ(play.count("scene"), 2u);
    EXPECT_EQ(play.sdk("load_interstitial"), 2u);
}

struct Delay {
    const char* name;
    const char* panel_time;
};
void PrintTo(const Delay& d, std::ostream* os) { *os << d.name; }
const Delay kNoDelays[] = {{"Zero", "0"}, {"Negative", "-1"}};

class Lvl1viiWithoutDelay : public ::testing::TestWithParam<Delay> {};

TEST_P(Lvl1viiWithoutDelay, StartsInTheFirstFrameAndChangesNothingForThreeSeconds) {
    auto content = fixture({{"Seven", vii_scene(GetParam().panel_time)}, {"After", kAfter}});
    Play play(*content, "Seven");
    EXPECT_EQ(play.game().scene()->running_sequences(), 0u);
    play.frames(1);
    ASSERT_EQ(play.game().scene()->running_sequences(), 1u);
    const double t0 = play.clock();
    play.advance_to(t0 + 2.99);
    EXPECT_EQ(play.count("show") + play.count("hide"), 0u);
    play.advance_to(t0 + 3.0);
    EXPECT_TRUE(play.shown("darkBg"));
    // Fired once: no second instance follows.
    play.advance_to(t0 + 5.0);
    EXPECT_EQ(play.game().scene()->running_sequences(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Chapter1, Lvl1viiWithoutDelay, ::testing::ValuesIn(kNoDelays),
                         [](const ::testing::TestParamInfo<Delay>& p) { return std::string(p.param.name); });

// A choice level of each class on a fixture whose panel has no delay.
struct NoDelayLevel {
    const char* level;
    const char* fields;  // besides player, btnPanel and panelTime
    const char* objects;
};
const NoDelayLevel kPanelLevels[] = {
    {"Lvl_1_ii", R"("sceneName1": "After", "sceneName2": "After")", ""},
    {"Lvl_1_iii", R"("sceneName1": "After", "sceneName2": "After")", ""},
    {"Lvl_1_v",
     R"("door": "door", "cupboardDoor": "cupboardDoor", "teacher": "teacher",
        "sceneName1": "After", "sceneName2": "After")",
     R"(, { "name": "door", "shown": false }, { "name": "cupboardDoor", "shown": false },
          { "name": "teacher", "shown": false })"},
};

TEST(ChoiceLevels, WithNoDelayShowThePanelInTheFirstFrame) {
    for (const NoDelayLevel& l : kPanelLevels) {
        for (const Delay& d : kNoDelays) {
            SCOPED_TRACE(fmt::format("{} with panelTime {}", l.level, d.panel_time));
            const std::string scene = fmt::format(R"({{
                "objects": [ {{ "name": "player", "animator": {{}} }},
                             {{ "name": "btnPanel", "shown": false }} {} ],
                "scripts": [ {{ "id": "level", "class": "{}",
                                "fields": {{ "player": "player", "btnPanel": "btnPanel",
                                             "panelTime": {}, {} }} }} ] }})",
                                                  l.objects, l.level, d.panel_time, l.fields);
            auto content = fixture({{"Level", scene}, {"After", kAfter}});
            Play play(*content, "Level");
            EXPECT_FALSE(play.shown("btnPanel"));
            play.frames(1);
            EXPECT_TRUE(play.shown("btnPanel"));
            // Fired once: what hides the panel now stays.
            play.node("btnPanel").hide();
            play.frames(5);
            EXPECT_FALSE(play.shown("btnPanel"));
        }
    }
}

}  // namespace
}  // namespace cr::test
