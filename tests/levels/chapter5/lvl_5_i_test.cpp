// Chapter 5, level i, played from its scene file: four stages of parts, any
// variant of each, then the finished circuit's own end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "support/play.h"
#include "support/timeline.h"

namespace cr::test {
namespace {

struct Stage {
    const char* handler;  // the buttons are <handler><variant>Button
    const char* panel;
    const char* slot;
    const char* sprite;  // the variants are <sprite><variant>
    const char* background;
    const char* next_panel;  // null after the last stage
};

const Stage kStages[] = {
    // handler     panel            slot        sprite          background  opens next
    {"Battery", "batterypanel", "battery", "ch5_battery", "bg1", "inductorPanel"},
    {"Inductor", "inductorPanel", "inductor", "ch5_inductor", "bg2", "ledPanel"},
    {"Led", "ledPanel", "led", "ch5_led", "bg3", "resistorPanel"},
    {"Resistor", "resistorPanel", "resistor", "ch5_resistor", "bg4", nullptr},
};

std::string button(const Stage& s, int variant) { return s.handler + std::to_string(variant) + "Button"; }
std::string sprite_of(const Stage& s, int variant) { return s.sprite + std::to_string(variant); }

// One stage's part sequence, counted from the tap.
std::vector<Beat> part_timeline(const Stage& s, const std::string& chosen) {
    std::vector<Beat> beats = {
        hidden(0, s.panel),      shown(0, "blackPanel"),           sprite(1, s.slot, chosen.c_str()),
        hidden(4, "blackPanel"), set_int(4, "player", "walk", 1),  shown(11, "darkBg"),
        shown(12, s.background), set_int(12, "player", "walk", 2), hidden(18, "darkBg"),
    };
    if (s.next_panel) beats.push_back(shown(18, s.next_panel));
    return beats;
}

using Picks = std::array<int, 4>;

// Across the rows every stage meets every variant once.
const Picks kPicks[] = {{1, 2, 3, 4}, {2, 3, 4, 5}, {3, 4, 5, 1}, {4, 5, 1, 2}, {5, 1, 2, 3}};

class Lvl5iPicks : public ::testing::TestWithParam<Picks> {};

TEST_P(Lvl5iPicks, BuildsTheCircuitStageByStageAndThenEnds) {
    const Picks& picks = GetParam();
    Play play("Lvl_5_i");
    EXPECT_EQ(play.events("anim", "player").at(0).name, "player");  // set at scene start
    play.advance_to(2.99);
    EXPECT_FALSE(play.shown("batterypanel"));
    play.advance_to(3.01);  // panelTime 3, counted down in float frame times
    EXPECT_TRUE(play.shown("batterypanel"));

    double t0 = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const Stage& s = kStages[i];
        SCOPED_TRACE(s.handler);
        const std::string chosen = sprite_of(s, picks[i]);
        ASSERT_TRUE(play.visible(button(s, picks[i])));
        t0 = play.tap(button(s, picks[i]));
        EXPECT_FALSE(play.visible(button(s, picks[i])));
        const auto beats = part_timeline(s, chosen);
        expect_timeline(play, t0, beats);
    }

    // Finished: each slot shows the variant chosen in its stage, every
    // stage's background is up, and no panel is open.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(play.node(kStages[i].slot).sprite().name(), sprite_of(kStages[i], picks[i]));
        EXPECT_TRUE(play.shown(kStages[i].background));
        EXPECT_FALSE(play.shown(kStages[i].panel));
    }
    EXPECT_EQ(play.sdk("load_interstitial"), 0u);

    // The circuit's end: 3 s after the last step, one interstitial and the
    // chapter's ending.
    const Beat end[] = {interstitial(21), loads(21, "Lvl_5_end")};
    expect_timeline(play, t0, end);
}

INSTANTIATE_TEST_SUITE_P(AnyVariants, Lvl5iPicks, ::testing::ValuesIn(kPicks),
                         [](const ::testing::TestParamInfo<Picks>& p) {
                             std::string name = "Picks";
                             for (int v : p.param) name += std::to_string(v);
                             return name;
                         });

TEST(Lvl5i, ASecondTapOnAPanelAlreadyHiddenDoesNothing) {
    Play play("Lvl_5_i");
    play.advance_to(3.5);
    const double t0 = play.tap("Battery2Button");
    play.tap("Battery4Button");
    play.advance_to(t0 + 10);
    play.tap("Battery5Button");
    play.tap("Inductor1Button");  // its panel is not open yet
    for (const char* b : {"Battery4Button", "Battery5Button", "Inductor1Button"})
        EXPECT_FALSE(play.events("tap", b).at(0).hit) << b;
    EXPECT_EQ(play.node("battery").sprite().name(), "ch5_battery2");
    EXPECT_EQ(play.node("inductor").sprite().name(), "ch5_slot");
    EXPECT_EQ(play.game().scene()->running_sequences(), 1u);
    EXPECT_EQ(play.count("sprite"), 1u);
}

TEST(Lvl5i, TheFinishedCircuitAsksForItsAdFirstThenLeavesInTheSameStep) {
    Play play("Lvl_5_i");
    play.advance_to(3.5);
    double t0 = 0;
    for (const Stage& s : kStages) {
        t0 = play.tap(button(s, 1));
        play.advance_to(t0 + 18);
    }
    play.advance_to(t0 + 21);
    ASSERT_EQ(play.scene(), "Lvl_5_end");
    const auto& events = play.trace().events();
    auto request = std::find_if(events.begin(), events.end(),
                                [](const auto& e) { return e.ev == "sdk" && e.name == "load_interstitial"; });
    auto load = std::find_if(events.begin(), events.end(),
                             [](const auto& e) { return e.ev == "scene" && e.name == "Lvl_5_end"; });
    ASSERT_NE(request, events.end());
    EXPECT_LT(request, load);
    EXPECT_EQ(request->frame, load->frame);
    EXPECT_EQ(play.sdk("load_interstitial"), 1u);
}

}  // namespace
}  // namespace cr::test
