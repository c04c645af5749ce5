// Chapter 3, level ii, played from its scene file: the old desktop locks her
// out, the new laptop leads on to the colour lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "support/play.h"
#include "support/timeline.h"

namespace cr::test {
namespace {

// One row is one computer: the button tapped and the beats expected, in seconds after the tap.
struct Answer {
    const char* name;
    const char* button;
    std::vector<Beat> beats;
};
void PrintTo(const Answer& x, std::ostream* os) { *os << x.name; }

// The first computer leaves six seconds between its ad request and its load, at 5 and 11. The
// second has both at 9, and their order is checked by a test of its own below.
const Answer kAnswers[] = {
    {"Cpu1",
     "Cpu1Button",
     {hidden(0, "btnPanel"), set_int(1, "player", "cpu", 1), shown(5, "wrongComputer"), interstitial(5),
      loads(11, "Lvl_3_ii_failed")}},
    {"Cpu2",
     "Cpu2Button",
     {hidden(0, "btnPanel"), set_int(1, "player", "cpu", 2), interstitial(9), loads(9, "Lvl_3_iii")}},
};

class Lvl3iiAnswer : public ::testing::TestWithParam<Answer> {};

TEST_P(Lvl3iiAnswer, PlaysItsTimelineCountedFromTheTap) {
    const Answer& a = GetParam();
    Play play("Lvl_3_ii");
    play.advance_to(3.5);
    ASSERT_TRUE(play.visible(a.button));

    const double t0 = play.tap(a.button);
    EXPECT_FALSE(play.visible(a.button));
    expect_timeline(play, t0, a.beats);
    const auto anims = play.events("anim");
    // The run ends in another scene whose own animations may be in the trace, so only this level's
    // are counted. Exactly one means the `cpu` parameter was set once and nothing else was
    // animated.
    EXPECT_EQ(std::count_if(anims.begin(), anims.end(), [](const auto& e) { return e.scene == "Lvl_3_ii"; }), 1);
    EXPECT_EQ(play.sdk("load_interstitial"), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothAnswers, Lvl3iiAnswer, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<Answer>& p) { return std::string(p.param.name); });

TEST(Lvl3ii, TheWrongComputerStaysShownUntilTheSceneChanges) {
    Play play("Lvl_3_ii");
    play.advance_to(3.5);
    const double t0 = play.tap("Cpu1Button");
    play.advance_to(t0 + 10.99);
    EXPECT_TRUE(play.shown("wrongComputer"));
    // Being shown at 10.99, just before the load at 11, would not reveal a hide followed by
    // another show; the count does.
    EXPECT_EQ(play.count("hide", "wrongComputer"), 0u);
}

TEST(Lvl3ii, TheSecondComputerAsksForItsAdFirstThenLeavesInTheSameStep) {
    Play play("Lvl_3_ii");
    play.advance_to(3.5);
    const double t0 = play.tap("Cpu2Button");
    play.advance_to(t0 + 8.99);
    EXPECT_FALSE(play.shown("wrongComputer"));
    // Both events must be in the trace by now, or the searches below come back empty and the test
    // stops.
    play.advance_to(t0 + 9.0);

    const auto& events = play.trace().events();
    auto request = std::find_if(events.begin(), events.end(),
                                [](const auto& e) { return e.ev == "sdk" && e.name == "load_interstitial"; });
    auto load = std::find_if(events.begin(), events.end(),
                             [](const auto& e) { return e.ev == "scene" && e.name == "Lvl_3_iii"; });
    // These must come before the comparisons, since an end iterator can't be dereferenced.
    ASSERT_NE(request, events.end());
    ASSERT_NE(load, events.end());
    // Both iterators point into the same trace, so the smaller one is the event recorded earlier.
    EXPECT_LT(request, load);
    EXPECT_EQ(request->scene, "Lvl_3_ii");
    // An equal frame shows that no step passed between the request and the load.
    EXPECT_EQ(request->frame, load->frame);
}

}  // namespace
}  // namespace cr::test
