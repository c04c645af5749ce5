// What only the rewarded controller does, against the simulated ad network:
// its own start of the SDK, the reward and the revenue it ignores, and the
// button that shows a ready ad. What it shares with the interstitial one is
// in ad_controller_test.cpp.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ads/rewarded.h"
#include "support/ads.h"
#include "support/play.h"

namespace cr::test {
namespace {

using ads::Rewarded;

// The controller's scenes, with a button bound to its ShowRewardedAd.
std::unique_ptr<content::Content> ad_scenes() {
    return controller_scenes("Rewarded", R"(, { "name": "show", "on_tap": ["ads.ShowRewardedAd"] })");
}

// Events that come to a watched ad and must change nothing.
struct Heard {
    const char* event;
    void (*emit)(platform::AdEvents& ev, std::string_view unit);
};
const Heard kIgnored[] = {
    {"rewarded_received_reward",
     [](platform::AdEvents& ev, std::string_view unit) {
         ev.rewarded_received_reward.emit(unit, platform::Reward{"coins", 100}, {});
     }},
    {"rewarded_revenue_paid",
     [](platform::AdEvents& ev, std::string_view unit) { ev.rewarded_revenue_paid.emit(unit, {}); }},
};

TEST(Rewarded, NeitherTheRewardNorTheRevenueChangesAnything) {
    for (const Heard& h : kIgnored) {
        SCOPED_TRACE(h.event);
        auto content = ad_scenes();
        Play play(*content, "WithAds");
        auto& ads = play.script<Rewarded>("ads");
        ads.LoadRewardedAd();
        play.advance_by(10);  // loaded, shown, displayed, paid for, rewarded, closed
        ASSERT_EQ(play.count("ad", h.event), 1u);
        ASSERT_EQ(play.count("ad", "rewarded_hidden"), 1u);
        EXPECT_EQ(play.ads().calls().back().call, "show_rewarded");  // nothing asked of the SDK after the show

        // Heard again in the middle of a run of failures.
        ads.retryAttempt = 2;
        const std::size_t calls = play.ads().calls().size(), traced = play.trace().events().size();
        h.emit(play.ads().events(), ads.adUnitId);
        play.advance_by(70);
        EXPECT_EQ(play.ads().calls().size(), calls);
        EXPECT_EQ(play.trace().events().size(), traced);
        EXPECT_EQ(ads.retryAttempt, 2);
        EXPECT_EQ(play.game().scene()->pending_calls(), 0u);
        EXPECT_EQ(play.scene(), "WithAds");
    }
}

struct ShowCase {
    const char* label;
    bool ready;
    std::vector<std::string> calls;  // what the tap asks of the SDK
};
const ShowCase kShowCases[] = {
    {"no ad ready", false, {"is_rewarded_ready"}},
    {"an ad ready", true, {"is_rewarded_ready", "show_rewarded"}},
};

TEST(Rewarded, ShowRewardedAdShowsOnlyAReadyAdAndOtherwiseDoesNothingAtAll) {
    for (const auto& c : kShowCases) {
        SCOPED_TRACE(c.label);
        auto content = ad_scenes();
        Play play(*content, "NoAds");
        // Loaded while no controller was there to show it, so it waits, ready.
        if (c.ready) play.ads().load_rewarded(test_ad_settings().rewarded_ad_unit);
        play.advance_by(1);
        play.tap("go");
        play.advance_by(1);  // past the SDK start of the controller's scene
        const std::size_t before = play.ads().calls().size();
        const std::size_t events_before = play.count("ad");
        play.tap("show");
        std::vector<std::string> calls;
        for (std::size_t i = before; i < play.ads().calls().size(); ++i) calls.push_back(play.ads().calls()[i].call);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(play.game().scene()->pending_calls(), 0u);
        play.advance_by(100);
        EXPECT_EQ(play.ads().calls().size(), before + c.calls.size());
        EXPECT_EQ(play.count("ad") - events_before, c.ready ? 4u : 0u);  // displayed ... hidden
    }
}

TEST(Rewarded, SubscribesToAllEightEventsThenStartsTheSdkWithItsOwnKeyAndLoadsNothing) {
    auto content = ad_scenes();
    ad_network::AdNetwork net;
    engine::Game game(*content, net);
    std::vector<std::string> calls;
    net.on_call = [&](const ad_network::SdkCall& call) {
        auto& ev = net.events();
        const std::size_t subscribed[] = {
            ev.rewarded_loaded.subscriber_count(),         ev.rewarded_load_failed.subscriber_count(),
            ev.rewarded_displayed.subscriber_count(),      ev.rewarded_clicked.subscriber_count(),
            ev.rewarded_revenue_paid.subscriber_count(),   ev.rewarded_hidden.subscriber_count(),
            ev.rewarded_display_failed.subscriber_count(), ev.rewarded_received_reward.subscriber_count(),
        };
        for (std::size_t n : subscribed) EXPECT_EQ(n, 1u) << call.call;
        calls.push_back(call.detail.empty() ? call.call : call.call + " " + call.detail);
    };
    ASSERT_TRUE(game.start("WithAds"));
    for (int i = 0; i < 100; ++i) game.frame(0.05);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"set_sdk_key " + basics::mask_secret(test_ad_settings().rewarded_sdk_key),
                                        "set_user_id USER_ID", "initialize"}));
}

TEST(Rewarded, ASecondLiveControllerStartsTheSdkAgain) {
    auto content = ad_scenes();
    Play play(*content, "TwoControllers");
    EXPECT_EQ(play.sdk("set_sdk_key"), 2u);
    EXPECT_EQ(play.sdk("set_user_id"), 2u);
    EXPECT_EQ(play.sdk("initialize"), 2u);
}

}  // namespace
}  // namespace cr::test
