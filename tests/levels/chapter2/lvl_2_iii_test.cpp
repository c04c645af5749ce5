// The chemical mixing puzzle of chapter 2, both branches, played from their
// scene files (and from small scenes of our own where the game's cannot show
// a rule).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "levels/chapter2/lvl_2_iii_david.h"
#include "levels/chapter2/lvl_2_iii_harry.h"
#include "support/play.h"
#include "support/timeline.h"

namespace cr::test {
namespace {

using levels::MixingPuzzle;

const char* button(std::string_view colour) {
    if (colour == "green") return "GreenButton";
    if (colour == "yellow") return "YellowButton";
    if (colour == "red") return "RedButton";
    if (colour == "blue") return "BlueButton";
    return "PurpleButton";
}

std::string chem(std::string_view colour) { return fmt::format("ch2_chem_{}", colour); }

int chem_no(const Play& play) { return play.script<MixingPuzzle>("level").chemNo; }

// The pour stage is `n` at the beat's time, and was not one frame before.
Beat stage(double at, int n) {
    return when(at, fmt::format("the pour stage is {}", n), [n](const Play& p) { return chem_no(p) == n; });
}
// The pour stage was `n` one frame before the beat's time, and is no longer.
Beat leaves_stage(double at, int n) {
    return when(at, fmt::format("the pour stage has left {}", n), [n](const Play& p) { return chem_no(p) != n; });
}

// The game's scenes hold their panel back for 2 s.
constexpr double kPanelShown = 2.1;

// The result is judged in the per-frame step after the mix: one frame of the
// tests' 0.01 s later.
constexpr double kJudged = 0.01;

// ---------------------------------------------------------------------------
// Every ordered pair of two different colours, in both branches.

struct Pour {
    const char* first;
    const char* second;
    const char* david;  // what the mixed chemical shows in David's branch
    bool david_passes;
    const char* harry;  // ... and in Harry's
    bool harry_passes;
};

constexpr bool P = true;
constexpr bool F = false;

const Pour kPours[] = {
    // first     second     David            Harry
    {"green", "yellow", "green", F, "green", F}, {"green", "red", "yellow", F, "yellow", F},
    {"green", "blue", "yellow", F, "yellow", F}, {"green", "purple", "blue", F, "blue", F},
    {"yellow", "green", "red", F, "blue", P},    {"yellow", "red", "blue", F, "blue", F},
    {"yellow", "blue", "red", F, "red", F},      {"yellow", "purple", "red", F, "red", F},
    {"red", "green", "purple", F, "purple", F},  {"red", "yellow", "purple", P, "purple", F},
    {"red", "blue", "purple", F, "purple", F},   {"red", "purple", "purple", F, "purple", F},
    {"blue", "green", "yellow", F, "yellow", F}, {"blue", "yellow", "green", F, "green", F},
    {"blue", "red", "green", F, "green", F},     {"blue", "purple", "purple", F, "purple", F},
    {"purple", "green", "blue", F, "blue", F},   {"purple", "yellow", "red", F, "red", F},
    {"purple", "red", "purple", F, "purple", F}, {"purple", "blue", "green", F, "green", F},
};

struct BranchPour {
    const char* branch;
    Pour pour;
    const char* mixed() const { return branch == std::string_view("david") ? pour.david : pour.harry; }
    bool passes() const { return branch == std::string_view("david") ? pour.david_passes : pour.harry_passes; }
};

std::vector<BranchPour> every_pour() {
    std::vector<BranchPour> all;
    for (const char* branch : {"david", "harry"})
        for (const Pour& p : kPours) all.push_back({branch, p});
    return all;
}

TEST(Lvl2iiiPours, EachBranchHasExactlyOnePassingOrder) {
    int david = 0, harry = 0;
    for (const Pour& p : kPours) {
        david += p.david_passes;
        harry += p.harry_passes;
    }
    EXPECT_EQ(david, 1);
    EXPECT_EQ(harry, 1);
}

void PrintTo(const BranchPour& c, std::ostream* os) {
    *os << c.branch << ": " << c.pour.first << " then " << c.pour.second;
}

class Lvl2iiiPour : public ::testing::TestWithParam<BranchPour> {};

TEST_P(Lvl2iiiPour, MixesTheTablesColourAndEndsOnceThatWay) {
    const BranchPour& c = GetParam();
    const std::string level = fmt::format("Lvl_2_iii_{}", c.branch);
    Play play(level);
    play.advance_to(kPanelShown);
    const double t0 = play.tap(button(c.pour.first));
    play.advance_to(t0 + 6);  // the panel is back at 5 s
    ASSERT_TRUE(play.visible(button(c.pour.second)));
    const double t1 = play.tap(button(c.pour.second));

    // Counted from the second tap: the second colour in at 3 s, the mix at
    // 5 s, judged a frame later, and the ending's scene 4 s after that.
    constexpr double kMixed = 5, kEnded = kMixed + kJudged;
    std::vector<Beat> beats = {
        sprite(0, "chemBlack1", chem(c.pour.first)),
        sprite(3, "chemBlack2", chem(c.pour.second)),
        sprite(kMixed, "chemBlack3", chem(c.mixed())),
        stage(kMixed, 3),
        loads(kEnded + 4, c.passes() ? fmt::format("Lvl_2_iv_{}", c.branch) : level + "_failed"),
    };
    if (c.passes()) {
        beats.insert(beats.end(), {param(kEnded, "player", "walk"), interstitial(kEnded)});
    } else {
        // The failure hides the overlay at once, and the bomb with its ad come 2 s later.
        beats.insert(beats.end(), {hidden(kEnded, "blackPanel"), shown(kEnded + 2, "bomb"), interstitial(kEnded + 2)});
    }
    expect_timeline(play, t1, beats, Ads::kNoOthers);
    // Only a pass sets the player walking.
    std::size_t walks = 0;
    for (const auto& e : play.events("anim", "player")) walks += e.scene == level;
    EXPECT_EQ(walks, c.passes() ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(BothBranches, Lvl2iiiPour, ::testing::ValuesIn(every_pour()),
                         [](const ::testing::TestParamInfo<BranchPour>& p) {
                             return fmt::format("{}_{}_then_{}", p.param.branch, p.param.pour.first,
                                                p.param.pour.second);
                         });

// ---------------------------------------------------------------------------
// Timelines.

TEST(Lvl2iii, DavidRedThenYellowTenSecondsApartPassesOnItsTimeline) {
    Play play("Lvl_2_iii_david");
    play.advance_to(kPanelShown);
    const double t0 = play.tap("RedButton");
    // The red pour, counted from its tap: the panel stays up for 2 s, red is
    // in the first chemical at 3 s, the panel is back at 5 s.
    expect_timeline(play, t0,
                    {hidden(0, "RedButton"), stage(0, 2), shown(0, "chemPanel"), hidden(0, "bomb"),
                     sprite(0, "chemBlack1", "ch2_chem_empty"),                                                //
                     hidden(2, "chemPanel"), shown(2, "blackPanel"), sprite(3, "chemBlack1", "ch2_chem_red"),  //
                     shown(5, "chemPanel"), hidden(5, "blackPanel")},
                    Ads::kNoOthers);

    // 8 s: the red pour ends by hiding the overlay once more (shown again by
    // hand, so that the hide can be seen).
    play.node("blackPanel").show();
    expect_timeline(play, t0, {hidden(8, "blackPanel")}, Ads::kNoOthers);

    play.advance_to(t0 + 10.0 - play.dt());
    const double t1 = play.tap("YellowButton");
    ASSERT_NEAR(t1 - t0, 10.0, 1e-6);
    // The yellow pour, counted from its tap: yellow in the second chemical at
    // 3 s, the mix at 5 s, the pass a frame later and its scene 4 s after.
    constexpr double kPass = 5 + kJudged;
    expect_timeline(play, t1,
                    {hidden(0, "YellowButton"), stage(0, 2), hidden(0, "bomb"), sprite(0, "chemBlack1", "ch2_chem_red"),
                     sprite(0, "chemBlack2", "ch2_chem_empty"), sprite(0, "chemBlack3", "ch2_chem_empty"),
                     hidden(2, "chemPanel"), shown(2, "blackPanel"),  //
                     sprite(3, "chemBlack2", "ch2_chem_yellow"),      //
                     sprite(5, "chemBlack3", "ch2_chem_purple"), leaves_stage(5, 2), stage(5, 3),
                     param(kPass, "player", "walk"), interstitial(kPass),  //
                     hidden(8, "blackPanel"),                              //
                     loads(kPass + 4, "Lvl_2_iv_david")},
                    Ads::kNoOthers);
}

TEST(Lvl2iii, AWrongMixHidesTheOverlayThenShowsTheBombAndLoadsTheFailureScene) {
    Play play("Lvl_2_iii_david");
    play.advance_to(kPanelShown);
    const double t0 = play.tap("YellowButton");
    play.advance_to(t0 + 6);
    const double t1 = play.tap("GreenButton");
    // Counted from the green tap: yellow then green mix red at 5 s; a frame
    // later the failure hides the overlay, 2 s on the bomb and the ad, 2 s
    // on the failure scene.
    constexpr double kFail = 5 + kJudged;
    expect_timeline(play, t1,
                    {hidden(0, "bomb"), shown(2, "blackPanel"), sprite(5, "chemBlack3", "ch2_chem_red"),
                     hidden(kFail, "blackPanel"), shown(kFail + 2, "bomb"), interstitial(kFail + 2),
                     loads(kFail + 4, "Lvl_2_iii_david_failed")},
                    Ads::kNoOthers);
    EXPECT_EQ(play.count("anim"), 0u);
}

// ---------------------------------------------------------------------------
// Overlapping pours. Counted from the first tap: red at 0 s and yellow at 1 s
// put red in the first chemical at 3 s, yellow in the second at 4 s, and mix
// at 6 s, where the level is judged for good.

struct Overlap {
    Play play{"Lvl_2_iii_david"};
    double t0 = 0;

    Overlap() {
        play.advance_to(kPanelShown);
        t0 = play.tap("RedButton");
        play.advance_to(t0 + 1.0 - play.dt());
        play.tap("YellowButton");
    }
};

TEST(Lvl2iii, ASecondColourTappedOneSecondAfterTheFirstTakesTheSecondPourPath) {
    Overlap o;
    constexpr double kPass = 6 + kJudged;
    expect_timeline(o.play, o.t0,
                    {hidden(0, "RedButton"), hidden(0, "YellowButton"), stage(0, 2), hidden(0, "bomb"),
                     sprite(0, "chemBlack1", "ch2_chem_empty"), sprite(0, "chemBlack2", "ch2_chem_empty"),
                     sprite(0, "chemBlack3", "ch2_chem_empty"),       //
                     hidden(2, "chemPanel"), shown(2, "blackPanel"),  //
                     sprite(3, "chemBlack1", "ch2_chem_red"),         //
                     sprite(4, "chemBlack2", "ch2_chem_yellow"),
                     // The first pour brings the panel back although the second is still under way.
                     shown(5, "chemPanel"), hidden(5, "blackPanel"),  //
                     sprite(6, "chemBlack3", "ch2_chem_purple"), leaves_stage(6, 2), stage(6, 3),
                     param(kPass, "player", "walk"), interstitial(kPass)},
                    Ads::kNoOthers);
}

TEST(Lvl2iii, AThirdColourBeforeTheMixAlsoPoursSecondButTheJudgementStands) {
    Overlap o;
    Play& play = o.play;
    play.advance_to(o.t0 + 5.5 - play.dt());
    ASSERT_TRUE(play.visible("GreenButton"));
    play.tap("GreenButton");  // at 5.5 s
    // Green overwrites the second chemical at 8.5 s, but nothing starts a
    // second ending: one pass, one ad, one scene.
    constexpr double kPass = 6 + kJudged;
    expect_timeline(play, o.t0,
                    {hidden(0, "GreenButton"), hidden(0, "bomb"), sprite(0, "chemBlack2", "ch2_chem_yellow"),
                     param(kPass, "player", "walk"), interstitial(kPass),  //
                     sprite(8.5, "chemBlack2", "ch2_chem_green"),          //
                     loads(kPass + 4, "Lvl_2_iv_david")},
                    Ads::kNoOthers);
    EXPECT_EQ(play.count("anim", "player"), 1u);
    EXPECT_EQ(play.count("show", "bomb"), 0u);
}

TEST(Lvl2iii, AColourTappedAfterTheMixTakesTheIdlePath) {
    Overlap o;
    Play& play = o.play;
    play.advance_to(o.t0 + 6.5);
    ASSERT_EQ(chem_no(play), 3);
    const double t2 = play.tap("GreenButton");
    // Nothing at the tap: the button stays, no stage changes.
    EXPECT_TRUE(play.visible("GreenButton"));
    EXPECT_EQ(chem_no(play), 3);

    // Three seconds later it hides the overlay, and that is all it does. The
    // red and yellow pours have hidden it for the last time at 9 s, so it is
    // shown again by hand.
    play.advance_to(o.t0 + 9.0);
    play.node("blackPanel").show();
    expect_timeline(
        play, t2,
        {shown(0, "GreenButton"), sprite(0, "chemBlack1", "ch2_chem_red"), sprite(0, "chemBlack2", "ch2_chem_yellow"),
         sprite(0, "chemBlack3", "ch2_chem_purple"), hidden(3, "blackPanel")});
    EXPECT_EQ(play.sdk("load_interstitial"), 1u);
}

// ---------------------------------------------------------------------------
// Scenes of our own: chemicals that start on target, a scene that presets the
// pour stage, and colours that share one sprite.

struct Refs {
    const char* blue = "blue";
    const char* red = "red";
    const char* yellow = "yellow";
    const char* green = "green";
    const char* purple = "purple";
};

// A bare mixing scene of `cls`; its three chemicals start on the given sprites.
std::unique_ptr<content::Content> mixing_scene(const char* cls, std::array<const char*, 3> start, Refs refs = {},
                                               const char* more_fields = "") {
    return fixture({{"Mix", fmt::format(R"({{
        "objects": [
          {{ "name": "blackPanel", "shown": false }}, {{ "name": "bomb", "shown": false }},
          {{ "name": "chemBlack1", "sprite": "{}" }}, {{ "name": "chemBlack2", "sprite": "{}" }},
          {{ "name": "chemBlack3", "sprite": "{}" }},
          {{ "name": "player", "animator": {{}} }},
          {{ "name": "chemPanel", "shown": false, "children": [
            {{ "name": "GreenButton", "on_tap": ["level.Green"] }}, {{ "name": "YellowButton", "on_tap": ["level.Yellow"] }},
            {{ "name": "RedButton", "on_tap": ["level.Red"] }}, {{ "name": "BlueButton", "on_tap": ["level.Blue"] }},
            {{ "name": "PurpleButton", "on_tap": ["level.Purple"] }} ] }} ],
        "scripts": [ {{ "id": "level", "class": "{}",
          "fields": {{ "blackPanel": "blackPanel", "chemPanel": "chemPanel", "chemBlack1": "chemBlack1",
                      "chemBlack2": "chemBlack2", "chemBlack3": "chemBlack3", "bomb": "bomb", "player": "player",
                      "sceneName1": "Passed", "sceneName2": "Failed",
                      "btnBlue": "BlueButton", "btnRed": "RedButton", "btnPurple": "PurpleButton",
                      "btnGreen": "GreenButton", "btnYellow": "YellowButton",
                      "sBlue": "{}", "sRed": "{}", "sYellow": "{}", "sGreen": "{}", "sPurple": "{}",
                      "panelTime": 1 {} }} }},
          {{ "id": "ads", "class": "Interstitial" }} ] }})",
                                        start[0], start[1], start[2], cls, refs.blue, refs.red, refs.yellow, refs.green,
                                        refs.purple, more_fields)},
                    {"Passed", R"({ "objects": [] })"},
                    {"Failed", R"({ "objects": [] })"}},
                   {"blue", "red", "yellow", "green", "purple", "empty"});
}

struct StartCase {
    const char* cls;
    std::array<const char*, 3> start;
    bool passes;
};
const StartCase kStarts[] = {
    {"Lvl_2_iii_david", {"red", "yellow", "purple"}, true},
    {"Lvl_2_iii_harry", {"yellow", "green", "blue"}, true},
    {"Lvl_2_iii_david", {"yellow", "green", "blue"}, false},  // the other branch's targets
    {"Lvl_2_iii_harry", {"red", "yellow", "purple"}, false},
    {"Lvl_2_iii_david", {"yellow", "red", "purple"}, false},  // the right colours, the wrong flasks
};

TEST(Lvl2iii, ChemicalsThatStartOnTheTargetsPassInTheFirstFrame) {
    for (const StartCase& c : kStarts) {
        SCOPED_TRACE(fmt::format("{} {} {} {}", c.cls, c.start[0], c.start[1], c.start[2]));
        auto content = mixing_scene(c.cls, c.start);
        Play play(*content, "Mix");
        if (c.passes) {
            expect_timeline(play, play.clock(),
                            {param(kJudged, "player", "walk"), interstitial(kJudged), loads(kJudged + 4, "Passed")},
                            Ads::kNoOthers);
            continue;
        }
        play.advance_to(kJudged + 4);
        EXPECT_FALSE(play.param("player", "walk"));
        EXPECT_EQ(play.sdk("load_interstitial"), 0u);
        EXPECT_EQ(play.scene(), "Mix");
    }
}

TEST(Lvl2iii, APourStageTheSceneHoldsIsReplacedByNothingPoured) {
    auto content = mixing_scene("Lvl_2_iii_david", {"empty", "empty", "empty"}, {}, R"(, "chemNo": 3)");
    Play play(*content, "Mix");
    EXPECT_EQ(chem_no(play), 1);
    play.frames(1);
    EXPECT_FALSE(play.shown("blackPanel"));
    EXPECT_EQ(play.count("show", "bomb"), 0u);  // a stage of 3 would have failed at once
    play.advance_to(1.5);
    const double t0 = play.tap("RedButton");
    // The first pour, not a second.
    expect_timeline(play, t0, {stage(0, 2), sprite(0, "chemBlack2", "empty"), sprite(3, "chemBlack1", "red")});
}

// Where two colours share one sprite, the first chemical shows both, and the
// row's order of comparison decides which rule mixes.
struct Shared {
    const char* row;    // the colour poured second
    const char* first;  // poured first: its sprite is also `alias`'s
    Refs refs;
    const char* mixed;  // the sprite the first rule in the row's order gives
};
const Shared kShared[] = {
    // blue compares green before red: green's rule (yellow), not red's (purple)
    {"blue", "red", {.red = "green"}, "yellow"},
    // green compares blue before red: blue's rule (yellow), not red's (purple)
    {"green", "red", {.red = "blue"}, "yellow"},
    // purple compares red before yellow: red's rule (purple), not yellow's (red)
    {"purple", "yellow", {.red = "yellow"}, "purple"},
    // red compares blue before purple: blue's rule (green), not purple's (purple)
    {"red", "purple", {.purple = "blue"}, "green"},
    // yellow compares blue before red: blue's rule (green), not red's (purple)
    {"yellow", "red", {.red = "blue"}, "green"},
};

TEST(Lvl2iii, TheFirstRuleInTheRowsOrderOfComparisonDecides) {
    for (const Shared& c : kShared) {
        SCOPED_TRACE(fmt::format("{} then {}", c.first, c.row));
        auto content = mixing_scene("Lvl_2_iii_david", {"empty", "empty", "empty"}, c.refs);
        Play play(*content, "Mix");
        play.advance_to(1.5);
        const double t0 = play.tap(button(c.first));
        play.advance_to(t0 + 6.0);
        const double t1 = play.tap(button(c.row));
        expect_timeline(play, t1, {sprite(5, "chemBlack3", c.mixed)});
    }
}

TEST(Lvl2iii, AFirstChemicalNoRuleNamesMixesNothingAndNeverEnds) {
    auto content = mixing_scene("Lvl_2_iii_david", {"empty", "empty", "empty"});
    Play play(*content, "Mix");
    play.advance_to(1.5);
    // Taps cannot get here, so the stage is set by hand: the first tap then
    // pours second, onto a first chemical that shows none of the five.
    play.script<MixingPuzzle>("level").chemNo = 2;
    const double t0 = play.tap("RedButton");
    // Every step of a second pour comes but the mix, at 5 s, which finds
    // nothing to mix.
    expect_timeline(play, t0,
                    {sprite(0, "chemBlack3", "empty"), shown(2, "blackPanel"), sprite(3, "chemBlack2", "red"),
                     hidden(8, "blackPanel")},
                    Ads::kNoOthers);
    EXPECT_EQ(chem_no(play), 2);
    play.advance_to(t0 + 20);
    EXPECT_EQ(play.scene(), "Mix");
    EXPECT_EQ(play.sdk("load_interstitial"), 0u);
}

}  // namespace
}  // namespace cr::test
