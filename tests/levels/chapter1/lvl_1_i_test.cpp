// Chapter 1, level i, played from its scene file.
#include <gtest/gtest.h>

#include "support/ads.h"
#include "support/play.h"
#include "support/timeline.h"

namespace cr::test {
namespace {

struct Answer {
    const char* button;
    const char* param;
    const char* hidden;
    const char* outcome;
};
const Answer kAnswers[] = {
    //  button           param      hidden     outcome
    {"PuncherButton", "puncher", "puncher", "Lvl_1_iv"},
    {"PhoneButton", "phone", "phone", "Lvl_1_ii"},
};

class Lvl1iAnswer : public ::testing::TestWithParam<Answer> {};

TEST_P(Lvl1iAnswer, PlaysItsTimelineCountedFromTheTap) {
    const Answer& a = GetParam();
    Play play("Lvl_1_i");
    play.advance_to(3.5);
    ASSERT_TRUE(play.visible(a.button));

    const double t0 = play.tap(a.button);
    EXPECT_FALSE(play.visible(a.button));
    const Beat beats[] = {
        // 0 s: inside the handler call, the panel goes, the parameter is set
        // and the chosen object is hidden.
        hidden(0, "btnPanel"), param(0, "player", a.param), hidden(0, a.hidden), shown(0, "doorClosed"),
        // 7 s: the door opens and one interstitial is asked for.
        shown(7, "doorOpened"), hidden(7, "doorClosed"), interstitial(7),
        // 12 s: the door is closed again.
        shown(12, "doorClosed"), hidden(12, "doorOpened"),
        // 13 s: the answer's scene.
        loads(13, a.outcome)};
    expect_timeline(play, t0, beats);
    EXPECT_EQ(play.sdk("load_interstitial"), 1u);
}

TEST_P(Lvl1iAnswer, TheDoorSoundsWithTheDoorAndThePlayerWalksToHerChoice) {
    const Answer& a = GetParam();
    Play play("Lvl_1_i");
    play.advance_to(3.5);
    const double t0 = play.tap(a.button);
    EXPECT_EQ(play.node("player").anim_state(), a.param);
    EXPECT_NE(play.node("player").position_at(t0 + 2).x, play.node("player").position_at(t0).x);

    // The player's animation calls the scene's Audioctrl as the door opens,
    // and as it shuts; no other sound comes.
    expect_timeline(
        play, t0,
        {when(7, "any sound", [](const Play& p) { return p.count("sound") > 0; }), sound(7, "sfx_door_open"),
         shown(7, "doorOpened"), sound(12, "sfx_door_close"), shown(12, "doorClosed"), hidden(12, "doorOpened")});
    EXPECT_EQ(play.count("sound"), 2u);
}

INSTANTIATE_TEST_SUITE_P(BothAnswers, Lvl1iAnswer, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<Answer>& p) { return std::string(p.param.param); });

TEST(Lvl1i, KeepsThePanelHiddenUntilItsDelayAndTakesNoTapBefore) {
    Play play("Lvl_1_i");  // panelTime 3
    play.advance_to(1.0);
    play.tap("PuncherButton");
    EXPECT_FALSE(play.events("tap", "PuncherButton").at(0).hit);
    EXPECT_TRUE(play.shown("puncher"));
    play.advance_to(2.99);
    EXPECT_FALSE(play.shown("btnPanel"));
    play.advance_to(3.01);
    EXPECT_TRUE(play.shown("btnPanel"));
}

TEST(Lvl1i, AHandlerCalledTwiceRunsTwoInstancesUntilTheFirstLoadsItsScene) {
    Play play("Lvl_1_i");
    play.advance_to(3.5);
    const double first = play.tap("PuncherButton");
    // The button is gone with the panel, so the second call comes the way a
    // second button bound to the same handler would bring it.
    play.advance_to(first + 1.0);
    play.node("btnPanel").show();
    const double second = play.tap("PuncherButton");
    ASSERT_NEAR(second - first, 1.0, 0.02);
    EXPECT_EQ(play.count("anim", "player"), 2u);

    play.advance_to(first + 7.0);
    EXPECT_EQ(play.sdk("load_interstitial"), 1u);
    expect_timeline(play, second, {interstitial(7, 2)});

    // The first instance loads its scene 13 s after the first call; the
    // second ends with the scene before its own load.
    play.advance_to(first + 13.0);
    EXPECT_EQ(play.scene(), "Lvl_1_iv");
    play.advance_to(second + 20);
    // Lvl_1_iv moves on by itself meanwhile; only a second load of it would
    // be the second instance's.
    EXPECT_EQ(play.count("scene", "Lvl_1_iv"), 1u);
    EXPECT_EQ(play.game().scene()->running_sequences(), 0u);
}

TEST(Lvl1i, LoadsTheOutcomeSceneWhateverBecomesOfTheAd) {
    for (auto outcome :
         {ad_network::LoadOutcome::Fill, ad_network::LoadOutcome::NoFill, ad_network::LoadOutcome::DisplayFail}) {
        Play play("Lvl_1_i", ad_network(outcome));
        play.advance_to(3.5);
        const double t0 = play.tap("PhoneButton");
        play.advance_to(t0 + 13.0);
        EXPECT_EQ(play.scene(), "Lvl_1_ii");
    }
}

}  // namespace
}  // namespace cr::test
