// The simulated ad network: modes, latencies, showing, and what it records.
#include <gtest/gtest.h>

#include "engine/ad_network.h"

namespace cr::engine {
namespace {

TEST(AdMode, ParsesTheModesOfTheCommand) {
    std::string error;
    EXPECT_EQ(parse_ad_mode("fill", &error)->then, LoadOutcome::Fill);
    EXPECT_EQ(parse_ad_mode("nofill", &error)->then, LoadOutcome::NoFill);
    auto scripted = parse_ad_mode("script:ok,fail,displayfail", &error);
    ASSERT_TRUE(scripted);
    EXPECT_EQ(scripted->script,
              (std::vector<LoadOutcome>{LoadOutcome::Fill, LoadOutcome::NoFill, LoadOutcome::DisplayFail}));
    for (const char* bad : {"", "fil", "script:", "script:ok,,fail", "script:maybe"}) {
        EXPECT_FALSE(parse_ad_mode(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

struct Heard {
    std::vector<std::string> events;
};

TEST(AdNetwork, AnswersALoadAfterItsLatencyAndShowsOnlyAReadyAd) {
    AdNetworkConfig config;
    config.script = {LoadOutcome::Fill, LoadOutcome::NoFill};
    AdNetwork net(config);
    std::vector<std::string> heard;
    net.on_event = [&](std::string_view e, std::string_view) { heard.emplace_back(e); };
    auto keep = [] { return true; };

    EXPECT_FALSE(net.is_rewarded_ready("r"));
    net.show_rewarded("r");  // nothing loaded
    net.load_rewarded("r");
    net.load_rewarded("r");
    net.advance(0.49);
    net.deliver_due(keep);
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded_display_failed"}));
    net.advance(0.01);
    net.deliver_due(keep);
    EXPECT_EQ(heard.back(), "rewarded_load_failed");
    EXPECT_TRUE(net.is_rewarded_ready("r"));
    net.show_rewarded("r");
    EXPECT_TRUE(net.fullscreen_ad_shown());
    EXPECT_FALSE(net.is_rewarded_ready("r"));
    net.advance(5);
    net.deliver_due(keep);
    EXPECT_FALSE(net.fullscreen_ad_shown());
    EXPECT_EQ(std::vector<std::string>(heard.begin() + 3, heard.end()),
              (std::vector<std::string>{"rewarded_displayed", "rewarded_revenue_paid", "rewarded_received_reward",
                                        "rewarded_hidden"}));
}

TEST(AdNetwork, KeepsOneBannerPerUnitAndNeverRecordsAKeyInFull) {
    AdNetwork net;
    const std::string key(86, 'k');
    net.set_sdk_key(key);
    net.create_banner("b", platform::BannerPosition::TopCenter);
    net.show_banner("b");
    net.create_banner("b", platform::BannerPosition::TopCenter);
    EXPECT_EQ(net.banners().size(), 1u);
    EXPECT_FALSE(net.banners().at("b").shown);  // the new banner replaced the shown one
    EXPECT_EQ(net.calls().at(0).detail.find(key), std::string::npos);
    EXPECT_EQ(net.calls().at(0).detail, mask_secret(key));
}

TEST(AdNetwork, AWindowAdWaitsForThePlayerToCloseIt) {
    AdNetworkConfig config;
    config.auto_close = false;
    AdNetwork net(config);
    net.load_interstitial("i");
    net.advance(1);
    net.deliver_due([] { return true; });
    net.show_interstitial("i");
    net.advance(60);
    net.deliver_due([] { return true; });
    EXPECT_TRUE(net.fullscreen_ad_shown());
    EXPECT_EQ(net.fullscreen_format(), "interstitial");
    net.close_fullscreen_ad();
    EXPECT_FALSE(net.fullscreen_ad_shown());
}

}  // namespace
}  // namespace cr::engine
