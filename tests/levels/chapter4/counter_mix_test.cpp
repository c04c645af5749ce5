// Chapter 4, level iii, the counter-mix, played from its scene file: jars
// tapped in order, the bowl as it stands after each, and where the level
// goes once the bowl is made or spoilt.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "levels/chapter4/counter_mix.h"
#include "support/play.h"
#include "support/timeline.h"

namespace cr::test {
namespace {

struct Mix {
    const char* name;
    std::vector<const char*> jars;  // <jar>Button, tapped each once the panel is back
    std::vector<const char*> bowl;  // the bowl's sprite after each jar
    const char* leads_to;
};
void PrintTo(const Mix& m, std::ostream* os) { *os << m.name; }

const Mix kMixes[] = {
    {"TheRecipeBackwards", {"Sugar", "Lavender", "Chamomile"}, {"ch4_bowl_1", "ch4_bowl_2", "ch4_bowl_3"}, "Lvl_4_end"},
    {"ThePowderFirst", {"Powder"}, {"ch4_bowl_spoilt"}, "Lvl_4_iii_failed"},
    {"TheRecipeForwards", {"Chamomile"}, {"ch4_bowl_spoilt"}, "Lvl_4_iii_failed"},
    {"RightThenAJarSkipped", {"Sugar", "Chamomile"}, {"ch4_bowl_1", "ch4_bowl_spoilt"}, "Lvl_4_iii_failed"},
    {"TheLastJarThePowder",
     {"Sugar", "Lavender", "Powder"},
     {"ch4_bowl_1", "ch4_bowl_2", "ch4_bowl_spoilt"},
     "Lvl_4_iii_failed"},
};

class CounterMixOrder : public ::testing::TestWithParam<Mix> {};

TEST_P(CounterMixOrder, EachJarShowsInTheBowlASecondLaterAndTheLastJudges) {
    const Mix& m = GetParam();
    Play play("Lvl_4_iii");
    play.advance_to(2.9);
    EXPECT_FALSE(play.shown("jarPanel"));
    play.advance_to(3.05);
    double t0 = 0;
    for (std::size_t i = 0; i < m.jars.size(); ++i) {
        const std::string button = std::string(m.jars[i]) + "Button";
        SCOPED_TRACE(button);
        ASSERT_TRUE(play.visible(button));
        t0 = play.tap(button);
        EXPECT_FALSE(play.shown(button));  // each jar goes in once
        EXPECT_FALSE(play.shown("jarPanel"));
        const bool last = i + 1 == m.jars.size();
        std::vector<Beat> beats = {sprite(1, "bowl", m.bowl[i])};
        if (!last) beats.push_back(shown(1, "jarPanel"));
        expect_timeline(play, t0, beats);
    }
    const bool made = std::string_view(m.leads_to) == "Lvl_4_end";
    EXPECT_EQ(play.shown("done"), made);
    EXPECT_EQ(play.shown("spoilt"), !made);
    EXPECT_FALSE(play.shown("jarPanel"));
    // The made mix asks for an interstitial once it has been seen; a spoilt one none.
    if (made) expect_timeline(play, t0, {interstitial(2.5), loads(4, m.leads_to)});
    else expect_timeline(play, t0, {loads(4, m.leads_to)});
    EXPECT_EQ(play.sdk("load_interstitial"), made ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Orders, CounterMixOrder, ::testing::ValuesIn(kMixes),
                         [](const ::testing::TestParamInfo<Mix>& p) { return std::string(p.param.name); });

// Two jars asked for in one frame (a button and an animation event, say):
// one pours, the other is refused, and nothing is judged twice.
TEST(CounterMix, OneJarAtATime) {
    Play play("Lvl_4_iii");
    play.advance_to(3.05);
    auto& level = play.script<levels::CounterMix>("level");
    level.Sugar();
    level.Powder();
    play.advance_by(1.5);
    EXPECT_EQ(play.node("bowl").sprite().name(), "ch4_bowl_1");
    EXPECT_TRUE(play.shown("jarPanel"));
    EXPECT_FALSE(play.shown("spoilt"));
    EXPECT_TRUE(play.shown("PowderButton"));  // refused, so still on the shelf
    play.advance_by(10);
    EXPECT_EQ(play.scene(), "Lvl_4_iii");  // waiting for the next jar
}

}  // namespace
}  // namespace cr::test
