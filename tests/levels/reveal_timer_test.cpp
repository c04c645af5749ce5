// The reveal timer in both its variants, on probe levels with exact frame
// times so that the count lands where the arithmetic says.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "support/play.h"
#include "support/probes.h"

namespace cr::test {
namespace {

// The scene text passes through fmt::format, so its literal braces are doubled and the one single
// pair takes panel_time.
std::unique_ptr<content::Content> panel_scene(float panel_time) {
    return fixture({{"Level", fmt::format(R"({{
        "objects": [ {{ "name": "panel" }} ],
        "scripts": [ {{ "id": "level", "class": "PanelProbe",
                        "fields": {{ "panel": "panel", "panelTime": {} }} }} ] }})",
                                          panel_time)}});
}

// The object a starts hidden, so seeing it shown later proves that the sequence ran.
std::unique_ptr<content::Content> start_scene(float panel_time) {
    return fixture({{"Level", fmt::format(R"({{
        "objects": [ {{ "name": "cover" }}, {{ "name": "a", "shown": false }} ],
        "scripts": [ {{ "id": "level", "class": "StartProbe",
                        "fields": {{ "cover": "cover", "a": "a", "panelTime": {} }} }} ] }})",
                                          panel_time)}});
}

TEST(RevealTimer, PanelVariantFiresInTheFirstFrameWhenTheDelayIsZeroOrLess) {
    for (float delay : {0.0f, -2.0f}) {
        auto content = panel_scene(delay);
        Play play(*content, "Level", {}, 0.25);
        play.frames(1);
        EXPECT_TRUE(play.shown("panel"));
        EXPECT_EQ(play.count("hide", "panel"), 0u);
        // The panel is not declared hidden, so seeing it shown proves little by itself; the timer
        // being off tells that it fired.
        EXPECT_FALSE(play.script<PanelProbe>("level").timer_on());
    }
}

TEST(RevealTimer, StartVariantStartsItsSequenceInTheFirstFrameWhenTheDelayIsZeroOrLess) {
    for (float delay : {0.0f, -1.0f}) {
        auto content = start_scene(delay);
        Play play(*content, "Level", {}, 0.25);
        play.frames(1);
        EXPECT_TRUE(play.shown("a"));  // the sequence's first step ran in that frame
        EXPECT_TRUE(play.shown("cover"));
    }
}

// Quarter-second frames are exact in binary: 1.0 less three frames is 0.25, and the fourth brings
// the count to exactly 0, which already fires.
TEST(RevealTimer, PanelVariantShowsInTheFrameTheCountReachesZero) {
    auto content = panel_scene(1.0f);
    Play play(*content, "Level", {}, 0.25);
    play.frames(3);  // 0.25 left
    EXPECT_FALSE(play.shown("panel"));
    play.frames(1);
    EXPECT_TRUE(play.shown("panel"));
    EXPECT_FLOAT_EQ(play.script<PanelProbe>("level").panelTime, 0.0f);
}

TEST(RevealTimer, OneFrameLongerThanWhatIsLeftFiresInThatFrameAndCarriesNothing) {
    auto content = panel_scene(0.3f);
    Play play(*content, "Level", {}, 0.25);
    play.frames(1);
    EXPECT_FALSE(play.shown("panel"));
    // Called on the game directly, since play.frames steps only by the fixed 0.25 s.
    play.game().frame(5.0);  // a stall: far more than the 0.05 s left
    EXPECT_TRUE(play.shown("panel"));
    auto& level = play.script<PanelProbe>("level");
    EXPECT_FALSE(level.timer_on());
    const float after = level.panelTime;
    // Only the sign is checked, so the count may stop at zero or run below it.
    EXPECT_LE(after, 0.0f);
    play.frames(10);
    // Exact equality is meant: one more 0.25 s taken off would change the value.
    EXPECT_EQ(level.panelTime, after);  // never read or counted again
}

// The count runs 0.75, 0.5 (hiding the panel shown by hand), 0.25, 0. After that both a hide and a
// show by hand must last, as a timer still at work could undo either one.
TEST(RevealTimer, WhileCountingAnObjectShownByAnythingElseIsHiddenAgainNeverAfter) {
    auto content = panel_scene(1.0f);
    Play play(*content, "Level", {}, 0.25);
    play.frames(1);
    play.node("panel").show();
    play.frames(1);
    EXPECT_FALSE(play.shown("panel"));  // counting: hidden again
    play.frames(2);
    EXPECT_TRUE(play.shown("panel"));  // fired
    play.node("panel").hide();
    play.frames(4);
    EXPECT_FALSE(play.shown("panel"));  // the timer no longer touches it
    play.node("panel").show();
    play.frames(4);
    EXPECT_TRUE(play.shown("panel"));
}

// From 0.5 the first frame leaves 0.25 with the cover hidden, and the second reaches 0 and starts
// the sequence.
TEST(RevealTimer, StartVariantHidesItsCoverWhileCountingAndStartsItsSequenceOnce) {
    auto content = start_scene(0.5f);
    Play play(*content, "Level", {}, 0.25);
    play.frames(1);
    EXPECT_FALSE(play.shown("cover"));
    EXPECT_FALSE(play.shown("a"));
    play.frames(1);
    EXPECT_TRUE(play.shown("a"));
    // Two more seconds give a timer that failed to stop time to start the sequence again, which
    // would raise the counts below.
    play.frames(8);
    EXPECT_EQ(play.count("show", "a"), 1u);
    EXPECT_EQ(play.count("hide", "a"), 1u);
}

}  // namespace
}  // namespace cr::test
