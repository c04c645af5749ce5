// Chapter 3, level i, played from its scene file: the side door leads on to
// the computers, the corridor under the camera to being caught.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "support/play.h"
#include "support/timeline.h"

namespace cr::test {
namespace {

struct Answer {
    const char* name;
    const char* button;
    std::vector<Beat> beats;
    const char* other_param;  // the player's parameter of the other answer
    std::size_t cam_params;   // parameters the camera receives
};
void PrintTo(const Answer& x, std::ostream* os) { *os << x.name; }

const Answer kAnswers[] = {
    {"Door",
     "DoorButton",
     {hidden(0, "btnPanel"), set_bool(1, "player", "door"), shown(9, "doorOpened1"), interstitial(14.5),
      hidden(14.5, "doorOpened1"), loads(16, "Lvl_3_ii")},
     "next",
     0},
    {"Next",
     "NextButton",
     {hidden(0, "btnPanel"), set_bool(1, "player", "next"), set_bool(6, "cam", "cam"), interstitial(11),
      shown(11, "doorOpened2"), hidden(15.5, "doorOpened2"), loads(17, "Lvl_3_i_caught")},
     "door",
     1},
};

class Lvl3iAnswer : public ::testing::TestWithParam<Answer> {};

TEST_P(Lvl3iAnswer, PlaysItsTimelineCountedFromTheTap) {
    const Answer& a = GetParam();
    Play play("Lvl_3_i");
    play.advance_to(3.5);
    ASSERT_TRUE(play.visible(a.button));

    const double t0 = play.tap(a.button);
    EXPECT_FALSE(play.visible(a.button));  // gone with its panel inside the handler's call
    std::vector<Beat> until_load(a.beats.begin(), a.beats.end() - 1);
    expect_timeline(play, t0, until_load);

    // The camera answers only to the onward answer, and the player gets one
    // answer's parameter, never both.
    play.advance_to(t0 + a.beats.back().at - 0.01);
    EXPECT_EQ(play.param("player", a.other_param), std::nullopt);
    EXPECT_EQ(play.node("cam").anim_params().size(), a.cam_params);
    EXPECT_FALSE(play.shown("doorOpened1"));
    EXPECT_FALSE(play.shown("doorOpened2"));

    expect_timeline(play, t0, std::span(a.beats).last(1));
    EXPECT_EQ(play.sdk("load_interstitial"), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothAnswers, Lvl3iAnswer, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<Answer>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace cr::test
