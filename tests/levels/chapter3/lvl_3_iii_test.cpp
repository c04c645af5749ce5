// Chapter 3, level iii, played from its scene file: search or unlock, the
// code shown for ten seconds, then seven colour taps and the lock's verdict.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "levels/chapter3/lvl_3_iii.h"
#include "support/play.h"
#include "support/timeline.h"

namespace cr::test {
namespace {

using Order = std::array<const char*, 7>;

// The colours by their handlers' names; the buttons and sprites follow them.
const Order kCode = {"Blue", "Orange", "Green", "Red", "Yellow", "Pink", "Cyan"};

std::string button(const char* colour) { return std::string(colour) + "Button"; }
std::string sprite(const char* colour) {
    std::string s = "ch3_" + std::string(colour);
    s[4] = static_cast<char>(s[4] - 'A' + 'a');
    return s;
}

// Taps Unlock once the two choices are up, and runs until the colour buttons
// are shown; returns the clock of that frame.
double reach_the_colours(Play& play) {
    play.advance_to(2.5);  // panelTime 2
    const double t0 = play.tap("UnlockButton");
    play.advance_to(t0 + 19);
    EXPECT_TRUE(play.visible("BlueButton"));
    return play.clock();
}

struct Choice {
    const char* name;
    const char* button;
    std::vector<Beat> beats;
};
void PrintTo(const Choice& x, std::ostream* os) { *os << x.name; }

const Choice kChoices[] = {
    {"Unlock",
     "UnlockButton",
     {hidden(0, "twoPanel"), shown(2, "rememberThis"), shown(9, "colorPanel"), hidden(19, "colorPanel"),
      shown(19, "btnPanel")}},
    {"Search", "SearchButton", {hidden(0, "twoPanel"), shown(2, "youreWrong"), loads(9, "Lvl_3_iii_failed")}},
};

class Lvl3iiiChoice : public ::testing::TestWithParam<Choice> {};

TEST_P(Lvl3iiiChoice, PlaysItsTimelineCountedFromTheTap) {
    const Choice& c = GetParam();
    Play play("Lvl_3_iii");
    play.advance_to(1.99);
    EXPECT_FALSE(play.shown("twoPanel"));
    play.advance_to(2.5);
    ASSERT_TRUE(play.visible(c.button));
    const double t0 = play.tap(c.button);
    expect_timeline(play, t0, c.beats);
    // Neither choice asks for an ad; only the lock's verdict does.
    EXPECT_EQ(play.sdk("load_rewarded"), 0u);
    EXPECT_EQ(play.sdk("load_interstitial"), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothChoices, Lvl3iiiChoice, ::testing::ValuesIn(kChoices),
                         [](const ::testing::TestParamInfo<Choice>& p) { return std::string(p.param.name); });

TEST(Lvl3iii, TheNoteStaysAndTheCodeGoesWhenTheColoursCome) {
    Play play("Lvl_3_iii");
    reach_the_colours(play);
    play.advance_by(30);
    EXPECT_TRUE(play.shown("rememberThis"));
    EXPECT_FALSE(play.shown("colorPanel"));
    EXPECT_EQ(play.count("show", "colorPanel"), 1u);
}

// Enters the seven colours of `order`; checks that nothing is judged before
// the seventh; returns the clock of the seventh tap's frame.
double enter(Play& play, const Order& order) {
    for (std::size_t i = 0; i < 6; ++i) play.tap(button(order[i]));
    play.advance_by(0.5);
    EXPECT_FALSE(play.shown("tick"));
    EXPECT_FALSE(play.shown("cross"));
    return play.tap(button(order[6]));
}

// Each place shows the colour tapped in its turn, whatever the code wants.
void expect_places(const Play& play, const Order& order) {
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(play.node("empty" + std::to_string(i + 1)).sprite().name(), sprite(order[i])) << "place " << i + 1;
}

TEST(Lvl3iii, TheRightOrderShowsTheTickThenAsksForOneRewardedAdAndOpens) {
    Play play("Lvl_3_iii");
    reach_the_colours(play);
    const double t7 = enter(play, kCode);
    // Judged in the frame of the seventh tap: the check follows the taps.
    expect_places(play, kCode);
    const Beat verdict[] = {shown(0, "tick"), hidden(0, "cross"), rewarded(3), loads(3, "Lvl_3_end")};
    play.frames(5);
    EXPECT_EQ(play.game().scene()->running_sequences(), 1u);  // one Pass, started once
    EXPECT_EQ(play.count("show", "cross"), 0u);
    expect_timeline(play, t7, verdict);
    EXPECT_EQ(play.count("scene"), 2u);
}

struct WrongOrder {
    const char* name;
    Order order;
};
void PrintTo(const WrongOrder& x, std::ostream* os) { *os << x.name; }

const WrongOrder kWrongOrders[] = {
    {"FirstTwoSwapped", {"Orange", "Blue", "Green", "Red", "Yellow", "Pink", "Cyan"}},
    {"MiddleTwoSwapped", {"Blue", "Orange", "Red", "Green", "Yellow", "Pink", "Cyan"}},
    {"LastTwoSwapped", {"Blue", "Orange", "Green", "Red", "Yellow", "Cyan", "Pink"}},
    {"FirstAndLastSwapped", {"Cyan", "Orange", "Green", "Red", "Yellow", "Pink", "Blue"}},
    {"OnePlaceOn", {"Orange", "Green", "Red", "Yellow", "Pink", "Cyan", "Blue"}},
    {"OnePlaceBack", {"Cyan", "Blue", "Orange", "Green", "Red", "Yellow", "Pink"}},
    {"Reversed", {"Cyan", "Pink", "Yellow", "Red", "Green", "Orange", "Blue"}},
    {"AsTheHandlersStand", {"Blue", "Red", "Orange", "Cyan", "Green", "Yellow", "Pink"}},
    {"AsTheButtonsStand", {"Blue", "Pink", "Red", "Cyan", "Orange", "Green", "Yellow"}},
    {"AsTheSpritesStand", {"Red", "Blue", "Pink", "Orange", "Green", "Cyan", "Yellow"}},
};

class Lvl3iiiWrongOrder : public ::testing::TestWithParam<WrongOrder> {};

TEST_P(Lvl3iiiWrongOrder, ShowsTheCrossThenAsksForOneRewardedAdAndFails) {
    const Order& order = GetParam().order;
    Play play("Lvl_3_iii");
    reach_the_colours(play);
    const double t7 = enter(play, order);
    expect_places(play, order);
    const Beat verdict[] = {shown(0, "cross"), hidden(0, "tick"), rewarded(3), loads(3, "Lvl_3_iii_failed")};
    play.frames(5);
    EXPECT_EQ(play.game().scene()->running_sequences(), 1u);  // one Fail, started once
    EXPECT_EQ(play.count("show", "tick"), 0u);
    expect_timeline(play, t7, verdict);
}

INSTANTIATE_TEST_SUITE_P(Orders, Lvl3iiiWrongOrder, ::testing::ValuesIn(kWrongOrders),
                         [](const ::testing::TestParamInfo<WrongOrder>& p) { return std::string(p.param.name); });

TEST(Lvl3iii, NothingIsJudgedAfterSixTapsRightOrWrong) {
    for (const Order& order : {kCode, kWrongOrders[0].order}) {
        Play play("Lvl_3_iii");
        reach_the_colours(play);
        for (std::size_t i = 0; i < 6; ++i) play.tap(button(order[i]));
        play.advance_by(20);
        EXPECT_FALSE(play.shown("tick"));
        EXPECT_FALSE(play.shown("cross"));
        EXPECT_EQ(play.sdk("load_rewarded"), 0u);
        EXPECT_EQ(play.scene(), "Lvl_3_iii");
        EXPECT_EQ(play.game().scene()->running_sequences(), 0u);
    }
}

TEST(Lvl3iii, ATappedColourIsGoneAtOnceAndCannotBeEnteredAgain) {
    Play play("Lvl_3_iii");
    reach_the_colours(play);
    play.tap("PinkButton");
    EXPECT_FALSE(play.visible("PinkButton"));
    EXPECT_EQ(play.node("empty1").sprite().name(), "ch3_pink");
    play.tap("PinkButton");
    EXPECT_FALSE(play.events("tap", "PinkButton").back().hit);
    EXPECT_EQ(play.node("empty2").sprite().name(), "ch3_place");
    EXPECT_EQ(play.script<levels::Lvl_3_iii>("level").btnNo, 2);
}

// The game's own scene with `btnNo` set in it, and stand-ins for its two
// outcome scenes.
std::unique_ptr<content::Content> lock_holding_btn_no(int btn_no) {
    namespace fs = std::filesystem;
    const fs::path dir = CROSSROADS_CONTENT_DIR;
    std::ifstream in(dir / "scenes" / "Lvl_3_iii.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    const std::string fields = "\"fields\": {";
    const auto at = scene.find(fields, scene.find("\"Lvl_3_iii\""));
    if (at == std::string::npos) throw std::runtime_error("no fields in Lvl_3_iii.json");
    scene.insert(at + fields.size(), " \"btnNo\": " + std::to_string(btn_no) + ",");
    std::vector<std::string> sprites;
    for (const auto& f : fs::directory_iterator(dir / "sprites")) sprites.push_back(f.path().stem().string());
    const std::string empty = R"({ "objects": [] })";
    return fixture_with_game_story({{"Lvl_3_iii", scene}, {"Lvl_3_end", empty}, {"Lvl_3_iii_failed", empty}}, sprites);
}

TEST(Lvl3iii, ACountGivenInTheSceneIsReplacedAtSceneStart) {
    for (int btn_no : {8, 0, 4, 7, -1}) {
        SCOPED_TRACE(btn_no);
        auto content = lock_holding_btn_no(btn_no);
        Play play(*content, "Lvl_3_iii");
        EXPECT_EQ(play.script<levels::Lvl_3_iii>("level").btnNo, 1);
        reach_the_colours(play);
        EXPECT_FALSE(play.shown("cross"));  // 8 would have failed the lock at once
        const double t7 = enter(play, kCode);
        expect_places(play, kCode);
        const Beat verdict[] = {shown(0, "tick"), loads(3, "Lvl_3_end")};
        expect_timeline(play, t7, verdict);
    }
}

}  // namespace
}  // namespace cr::test
