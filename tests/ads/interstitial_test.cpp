// What only the interstitial controller does, against the simulated ad
// network; what it shares with the rewarded one is in ad_controller_test.cpp.
#include <gtest/gtest.h>

#include "ads/interstitial.h"
#include "support/ads.h"
#include "support/play.h"

namespace cr::test {
namespace {

TEST(Interstitial, LeavesTheSdksStartToOthersAndAsksItNothingUntilARequest) {
    auto content = controller_scenes("Interstitial");
    Play play(*content, "WithAds");
    play.advance_by(5);
    EXPECT_EQ(calls_from(play, 0), std::vector<std::string>{});
}

}  // namespace
}  // namespace cr::test
