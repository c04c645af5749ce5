// Chapter 2, level v: tea or cake with the teacher, both answers in both
// branches, played from their scene files.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "support/play.h"
#include "support/timeline.h"

namespace cr::test {
namespace {

// One row is a whole playthrough: the test opens `level`, taps `button`, and expects `beats` at
// their seconds after that tap. `untouched` is about showing and hiding only, so an object can be
// listed there and still receive animation parameters, as the teacher does in both tea rows.
struct Answer {
    const char* level;
    const char* button;
    std::vector<Beat> beats;
    std::vector<const char*> untouched;  // objects the answer never shows or hides
};

// The two levels differ in when the ad is asked for, so their rows can't be merged: after tea,
// david's interstitial comes at 0.8 and harry's at 9.8, though both load their failed scene at
// 13.8.
const Answer kAnswers[] = {
    {"Lvl_2_v_david",
     "TeaButton",
     {hidden(0, "btnPanel"), interstitial(0.8), param(0.8, "player", "tea"), param(1.8, "teacher", "tea1"),
      hidden(9.8, "player"), shown(9.8, "kneel"), shown(11.8, "failed"), loads(13.8, "Lvl_2_v_david_failed")},
     {"teacher", "smoke", "rat"}},
    {"Lvl_2_v_harry",
     "TeaButton",
     {hidden(0, "btnPanel"), param(0.8, "player", "tea"), param(1.8, "teacher", "tea1"), interstitial(9.8),
      hidden(9.8, "player"), shown(9.8, "kneel"), shown(11.8, "doorSlam"), loads(13.8, "Lvl_2_v_harry_failed")},
     {"teacher", "smoke", "rat"}},
    {"Lvl_2_v_david",
     "CakeButton",
     {hidden(0, "btnPanel"), param(0.8, "player", "cake"), param(1.8, "teacher", "cake1"), interstitial(8.8),
      shown(8.8, "smoke"), hidden(8.8, "teacher"), shown(8.8, "rat"), loads(14.8, "Lvl_2_end")},
     {"player", "kneel", "failed"}},
    {"Lvl_2_v_harry",
     "CakeButton",
     {hidden(0, "btnPanel"), param(0.8, "teacher", "giant"), param(6.3, "player", "run"), interstitial(6.3),
      shown(13.3, "doorSlam"), loads(15.3, "Lvl_2_end")},
     {"teacher", "smoke", "rat", "player", "kneel"}},
};

// Shows and hides of an object in the level's own scene.
std::size_t changes_of(const Play& play, const std::string& level, const char* obj) {
    // The timeline runs on into the next scene, where an object may bear the same name, so an
    // event adds 1 only if it was recorded in `level` itself.
    std::size_t n = 0;
    for (const char* ev : {"show", "hide"})
        for (const auto& e : play.events(ev, obj)) n += e.scene == level;
    return n;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `Answer`.
void PrintTo(const Answer& a, std::ostream* os) { *os << a.level << ": " << a.button; }

class Lvl2vAnswer : public ::testing::TestWithParam<Answer> {};

TEST_P(Lvl2vAnswer, PlaysItsTimelineCountedFromTheTap) {
    const Answer& a = GetParam();
    Play play(a.level);
    play.advance_to(3.5);
    ASSERT_TRUE(play.visible(a.button));
    // A beat that already held before the tap would prove nothing about the answer, so the test
    // stops here if one does.
    for (const Beat& b : a.beats) ASSERT_FALSE(has_happened(play, b, play.clock())) << b.what;

    const double t0 = play.tap(a.button);
    expect_timeline(play, t0, a.beats);
    // The beat fixes when the ad is asked for; the count rules out a second request.
    EXPECT_EQ(play.sdk("load_interstitial"), 1u);
    for (const char* obj : a.untouched) EXPECT_EQ(changes_of(play, a.level, obj), 0u) << obj;
}

INSTANTIATE_TEST_SUITE_P(BothBranches, Lvl2vAnswer, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<Answer>& p) {
                             // Dropping the eight characters of "Lvl_2_v_" and keeping four of the
                             // button gives "david_TeaB" or "harry_Cake". Names must stay unique
                             // within the suite, and a level name shorter than eight characters
                             // would make `substr` throw.
                             return fmt::format("{}_{}", std::string_view(p.param.level).substr(8),
                                                std::string_view(p.param.button).substr(0, 4));
                         });

TEST(Lvl2v, AfterOneAnswerTheOtherCannotBeTapped) {
    for (const char* level : {"Lvl_2_v_david", "Lvl_2_v_harry"}) {
        for (auto [first, other] : {std::pair{"TeaButton", "CakeButton"}, std::pair{"CakeButton", "TeaButton"}}) {
            SCOPED_TRACE(fmt::format("{}: {} then {}", level, first, other));
            Play play(level);
            play.advance_to(3.5);
            play.tap(first);
            play.tap(other);
            // A tap that lands on nothing is still recorded, with `hit` false.
            EXPECT_FALSE(play.events("tap", other).at(0).hit);
            // The earliest parameter in any row is due 0.8 after the tap, so none may have been
            // set yet.
            EXPECT_EQ(play.count("anim"), 0u);
        }
    }
}

TEST(Lvl2v, KeepsThePanelHiddenUntilItsDelay) {
    for (const char* level : {"Lvl_2_v_david", "Lvl_2_v_harry"}) {
        Play play(level);  // panelTime 3
        play.advance_to(2.99);
        EXPECT_FALSE(play.shown("btnPanel"));
        play.advance_to(3.01);
        EXPECT_TRUE(play.shown("btnPanel"));
    }
}

}  // namespace
}  // namespace cr::test
