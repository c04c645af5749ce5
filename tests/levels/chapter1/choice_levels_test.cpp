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
#include "support/timeline.h"

namespace cr::test {
namespace {

// A sequence's timeline counted from its start, with every ad it asks for.
struct Timeline {
    const char* name;
    const char* scene;
    const char* button;  // null: the reveal timer starts the sequence
    std::vector<Beat> beats;
};

void PrintTo(const Timeline& tl, std::ostream* os) { *os << tl.name; }

const Timeline kTimelines[] = {
    {"Left",
     "Lvl_1_ii",
     "LeftButton",
     {hidden(0, "btnPanel"), param(0, "player", "left"), interstitial(0), loads(5, "Lvl_1_iii")}},
    {"Right",
     "Lvl_1_ii",
     "RightButton",
     {hidden(0, "btnPanel"), param(0, "player", "right"), interstitial(0), loads(5, "Lvl_1_vi")}},
    {"Jump",
     "Lvl_1_iii",
     "JumpButton",
     {hidden(0, "btnPanel"), param(0, "player", "jump"), interstitial(0), loads(3, "Lvl_1_v")}},
    {"Throw",
     "Lvl_1_iii",
     "ThrowButton",
     {hidden(0, "btnPanel"), param(0, "player", "throw"), interstitial(0), rewarded(8.5), loads(8.5, "Lvl_1_ix")}},
    {"Door",
     "Lvl_1_v",
     "DoorButton",
     {hidden(0, "btnPanel"), param(0, "player", "door"), shown(6, "door"), interstitial(10), hidden(10, "door"),
      loads(12, "Lvl_1_end")}},
    {"Cupboard",
     "Lvl_1_v",
     "CupboardButton",
     {hidden(0, "btnPanel"), param(0, "player", "cupboard"), shown(3, "teacher"), shown(3, "cupboardDoor"),
      hidden(6, "cupboardDoor"), interstitial(6), shown(11, "cupboardDoor"), hidden(14, "cupboardDoor"),
      loads(30, "Lvl_1_vii")}},
    {"Player",
     "Lvl_1_vii",
     nullptr,
     {shown(3, "darkBg"), shown(4, "imgPanel"), hidden(6, "darkBg"), shown(10, "darkBg"), interstitial(10),
      hidden(11, "imgPanel"), hidden(13, "darkBg"), shown(17, "failed"), loads(19, "Lvl_1_v")}},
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
    for (const Beat& b : tl.beats) {
        switch (b.kind) {
            case Beat::kShown: out.push_back(fmt::format("{:.2f} show {}", b.at, b.what)); break;
            case Beat::kHidden: out.push_back(fmt::format("{:.2f} hide {}", b.at, b.what)); break;
            case Beat::kParam: out.push_back(fmt::format("{:.2f} anim {}", b.at, b.param)); break;
            case Beat::kSdk: out.push_back(fmt::format("{:.2f} sdk {}", b.at, b.what)); break;
            case Beat::kScene: out.push_back(fmt::format("{:.2f} scene {}", b.at, b.what)); break;
            default: ADD_FAILURE() << "no trace line for this beat: " << b.what;
        }
    }
    return out;
}

class ChoiceLevelTimeline : public ::testing::TestWithParam<Timeline> {};

TEST_P(ChoiceLevelTimeline, PlaysEveryStepAtItsTimeCountedFromTheStart) {
    const Timeline& tl = GetParam();
    Play play(tl.scene);

    // The start: the tap on the answer, or the frame the reveal timer fires.
    // At every check the ads asked for are the table's, and no others.
    std::uint64_t from_frame = 0;
    double t0 = 0;
    if (tl.button) {
        ASSERT_TRUE(run_until(play, [&] { return play.visible(tl.button); }));
        t0 = expect_timeline_from_tap(play, tl.button, tl.beats, Ads::kNoOthers);
        from_frame = play.events("tap", tl.button).at(0).frame;
    } else {
        ASSERT_TRUE(run_until(play, [&] { return play.game().scene()->running_sequences() > 0; }));
        t0 = play.clock();
        expect_timeline(play, t0, tl.beats, Ads::kNoOthers);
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
    expect_timeline(
        play, first,
        {when(19, "a scene other than Seven", [](const Play& p) { return p.scene() != "Seven"; }), loads(19, "After")});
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
    expect_timeline(
        play, t0,
        {when(3, "any object shown or hidden", [](const Play& p) { return p.count("show") + p.count("hide") > 0; }),
         shown(3, "darkBg")});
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
