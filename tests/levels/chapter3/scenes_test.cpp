// The scenes of chapters 2, 3 and 5 as the story needs them: each level holds
// the ad controller it asks, and the outcome scenes lead where they should.
#include <gtest/gtest.h>

#include "ads/interstitial.h"
#include "ads/rewarded.h"
#include "support/play.h"
#include "support/timeline.h"

namespace cr::test {
namespace {

// A level that asked with no controller of its own would have nobody to
// show its ad or retry it.
TEST(ChapterScenes, EachLevelHoldsTheControllerItAsks) {
    for (const char* scene : {"Lvl_3_i", "Lvl_3_ii", "Lvl_5_i"}) {
        Play play(scene);
        EXPECT_EQ(ads::Interstitial::Instance.get(), &play.script<ads::Interstitial>("ads")) << scene;
    }
    Play play("Lvl_3_iii");
    EXPECT_EQ(ads::Rewarded::Instance.get(), &play.script<ads::Rewarded>("rewarded"));
}

struct Outcome {
    const char* scene;
    const char* picture;  // shown after a second
    double leaves_at;     // when the scene goes on by itself
    const char* leads_to;
};

// The failures of chapters 2 and 3 and the end of chapter 3 wait long
// enough to read them, as does the end of chapter 5 with its four lines
// (its button goes on sooner).
const Outcome kOutcomes[] = {
    //  scene                     picture   leaves  leads to
    {"Lvl_2_iii_david_failed", "failed", 8, "Lvl_2_iii_david"},
    {"Lvl_2_iii_harry_failed", "failed", 8, "Lvl_2_iii_harry"},
    {"Lvl_2_v_david_failed", "failed", 8, "Lvl_2_v_david"},
    {"Lvl_2_v_harry_failed", "failed", 8, "Lvl_2_v_harry"},
    {"Lvl_3_i_caught", "failed", 8, "Lvl_3_i"},
    {"Lvl_3_ii_failed", "failed", 8, "Lvl_3_ii"},
    {"Lvl_3_iii_failed", "failed", 8, "Lvl_3_iii"},
    {"Lvl_3_end", "success", 10, "Chapter4"},
    {"Lvl_5_end", "success", 12, "Chapter6"},  // four lines to read, if no tap goes on first
};

TEST(ChapterScenes, EachShowsItsPictureThenLeadsOnWhereTheStoryGoes) {
    for (const Outcome& o : kOutcomes) {
        SCOPED_TRACE(o.scene);
        Play play(o.scene);
        const Beat beats[] = {hidden(0, o.picture), shown(1, o.picture), loads(o.leaves_at, o.leads_to)};
        expect_timeline(play, 0, beats);
        EXPECT_EQ(play.sdk("load_rewarded"), 0u);
        EXPECT_EQ(play.sdk("load_interstitial"), 0u);
    }
}

// The controller that shows the ad the scene before asked for as it left.
TEST(ChapterScenes, TheEndsHoldTheControllerOfTheAdTheyArriveWith) {
    {
        Play play("Lvl_3_end");
        EXPECT_EQ(ads::Rewarded::Instance.get(), &play.script<ads::Rewarded>("rewarded"));
    }
    {
        Play play("Lvl_3_iii_failed");
        EXPECT_EQ(ads::Rewarded::Instance.get(), &play.script<ads::Rewarded>("rewarded"));
    }
    Play play("Lvl_5_end");
    EXPECT_EQ(ads::Interstitial::Instance.get(), &play.script<ads::Interstitial>("ads"));
}

}  // namespace
}  // namespace cr::test
