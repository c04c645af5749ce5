// The scenes of chapters 3 and 5 as the story needs them: each level holds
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
    const char* leads_to;
    double leaves_at = 4;  // seconds from the scene's start
};

const Outcome kOutcomes[] = {
    //  scene               picture    leads to     leaves at
    {"Lvl_3_i_caught", "failed", "Lvl_3_i"},     {"Lvl_3_ii_failed", "failed", "Lvl_3_ii"},
    {"Lvl_3_iii_failed", "failed", "Lvl_3_iii"}, {"Lvl_3_end", "success", "Chapter4"},
    {"Lvl_5_end", "success", "Chapter6", 8},  // four lines to read
};

TEST(ChapterScenes, EachShowsItsPictureThenLeadsOnWhereTheStoryGoes) {
    for (const Outcome& o : kOutcomes) {
        SCOPED_TRACE(o.scene);
        Play play(o.scene);
        // The picture a second after the scene starts, the next scene when it has been read.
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
