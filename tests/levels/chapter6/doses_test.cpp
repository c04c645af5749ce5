// Chapter 6, level ii, the doses, played from its scene file: drops into
// each boy's cup, the cups as they fill, and the verdict when they are
// served (three drops for Harry, two for David, as the file's list says).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "levels/chapter6/doses.h"
#include "support/play.h"
#include "support/timeline.h"

namespace cr::test {
namespace {

struct Serving {
    const char* name;
    std::vector<const char*> drops;  // "H" or "D", in order
    bool cured;
};
void PrintTo(const Serving& s, std::ostream* os) { *os << s.name; }

const Serving kServings[] = {
    {"ExactHarryFirst", {"H", "H", "H", "D", "D"}, true},
    {"ExactInterleaved", {"D", "H", "D", "H", "H"}, true},
    {"NoDropsAtAll", {}, false},
    {"HarryOneShort", {"H", "H", "D", "D"}, false},
    {"HarryOneTooMany", {"H", "H", "H", "H", "D", "D"}, false},
    {"DavidOneTooMany", {"H", "H", "H", "D", "D", "D"}, false},
    {"TheDosesSwapped", {"H", "H", "D", "D", "D"}, false},
};

class DosesServed : public ::testing::TestWithParam<Serving> {};

TEST_P(DosesServed, CupsShowTheirDropsAndServingJudgesBoth) {
    const Serving& s = GetParam();
    Play play("Lvl_6_ii");
    play.advance_to(2.9);
    EXPECT_FALSE(play.shown("dropPanel"));
    play.advance_to(3.05);
    int harry = 0, david = 0;
    for (const char* who : s.drops) {
        const bool is_harry = std::string_view(who) == "H";
        play.tap(is_harry ? "HarryDropButton" : "DavidDropButton");
        play.advance_by(0.3);
        (is_harry ? harry : david)++;
    }
    EXPECT_EQ(play.node("harryCup").sprite().name(), "ch6_cup" + std::to_string(harry));
    EXPECT_EQ(play.node("davidCup").sprite().name(), "ch6_cup" + std::to_string(david));
    const double t0 = play.tap("ServeButton");
    EXPECT_FALSE(play.shown("dropPanel"));
    if (s.cured) expect_timeline(play, t0, {shown(2, "cured"), interstitial(4), loads(6, "Lvl_6_iii")});
    else expect_timeline(play, t0, {shown(2, "wrong"), loads(5, "Lvl_6_ii_failed")});
    EXPECT_EQ(play.sdk("load_interstitial"), s.cured ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Servings, DosesServed, ::testing::ValuesIn(kServings),
                         [](const ::testing::TestParamInfo<Serving>& p) { return std::string(p.param.name); });

// A cup holds four drops: its button goes with the fourth, and a drop asked
// for past that (by any handler call) changes nothing.
TEST(Doses, AFullCupTakesNoMore) {
    Play play("Lvl_6_ii");
    play.advance_to(3.05);
    for (int i = 0; i < 4; ++i) play.tap("HarryDropButton");
    EXPECT_FALSE(play.shown("HarryDropButton"));
    EXPECT_TRUE(play.shown("DavidDropButton"));
    play.script<levels::Doses>("level").DropHarry();
    EXPECT_EQ(play.node("harryCup").sprite().name(), "ch6_cup4");
    EXPECT_EQ(play.count("sprite", "harryCup"), 5u);  // the scene start's empty cup, then four drops
}

// Served is final: no drop after it, and a second serve judges nothing.
TEST(Doses, ServingIsFinal) {
    Play play("Lvl_6_ii");
    play.advance_to(3.05);
    auto& level = play.script<levels::Doses>("level");
    level.Serve();
    level.DropHarry();
    level.Serve();
    EXPECT_EQ(play.node("harryCup").sprite().name(), "ch6_cup0");
    EXPECT_EQ(play.game().scene()->running_sequences(), 1u);
    play.advance_by(6);
    EXPECT_EQ(play.scene(), "Lvl_6_ii_failed");
    EXPECT_EQ(play.count("scene"), 2u);
}

}  // namespace
}  // namespace cr::test
