// The rewarded controller against the simulated ad network.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ads/rewarded.h"
#include "support/ads.h"
#include "support/play.h"

namespace cr::test {
namespace {

using ad_network::LoadOutcome;
using ads::Rewarded;

// A scene with a probe (its "go" button loads `next`), a button bound to
// ShowRewardedAd when a controller is there, and the given scripts.
std::string scene(const char* next, const char* more_scripts) {
    return probe_scene(
        next, more_scripts,
        std::string_view(more_scripts).empty() ? "" : R"(, { "name": "show", "on_tap": ["rewarded.ShowRewardedAd"] })");
}

const char* kOneController = R"(, { "id": "rewarded", "class": "Rewarded" })";

std::unique_ptr<content::Content> ad_scenes() {
    return fixture({
        {"WithAds", scene("NoAds", kOneController)},
        {"TwoControllers", scene("WithAds", R"(, { "id": "rewarded", "class": "Rewarded" },
                                                 { "id": "second", "class": "Rewarded" })")},
        {"NoAds", scene("WithAds", "")},
    });
}

// The wait before the retry that follows the n-th failure in a row.
const double kRetryTable[] = {
    //  1  2  3   4   5   6   7   8   9  10 failures in a row
    2, 4, 8, 16, 32, 64, 64, 64, 64, 64,
};

TEST(Rewarded, TenFailuresInARowWaitAsTheRetryTableSays) {
    auto content = ad_scenes();
    Play play(*content, "WithAds", ad_network(LoadOutcome::NoFill), 0.05);
    auto& ads = play.script<Rewarded>("rewarded");
    ads.LoadRewardedAd();
    for (int n = 1; n <= 10; ++n) {
        while (play.count("ad", "rewarded_load_failed") < static_cast<std::size_t>(n)) play.frames(1);
        EXPECT_EQ(ads.retryAttempt, n);
    }
    play.advance_by(64 + 0.5);
    std::vector<double> delays = retry_delays(play, "rewarded");
    ASSERT_GE(delays.size(), 10u);
    delays.resize(10);
    EXPECT_EQ(delays, std::vector<double>(std::begin(kRetryTable), std::end(kRetryTable)));
}

TEST(Rewarded, ALoadAfterAnyRunOfFailuresShowsAtOnceAndTheNextFailureWaitsTwoSeconds) {
    for (std::size_t n = 1; n <= std::size(kRetryTable); ++n) {
        SCOPED_TRACE(fmt::format("{} failures in a row", n));
        std::vector<LoadOutcome> outcomes(n, LoadOutcome::NoFill);
        outcomes.push_back(LoadOutcome::Fill);
        outcomes.push_back(LoadOutcome::NoFill);
        auto content = ad_scenes();
        Play play(*content, "WithAds", ad_network(LoadOutcome::Fill, outcomes), 0.05);
        auto& ads = play.script<Rewarded>("rewarded");
        ads.LoadRewardedAd();
        while (play.count("ad", "rewarded_loaded") == 0) play.frames(1);
        // Shown in the very frame its loaded event arrived.
        ASSERT_EQ(play.sdk("show_rewarded"), 1u);
        EXPECT_EQ(play.events("sdk", "show_rewarded").at(0).frame, play.events("ad", "rewarded_loaded").at(0).frame);
        EXPECT_EQ(ads.retryAttempt, 0);

        ads.LoadRewardedAd();
        play.advance_by(1);  // failed after 0.5 s
        EXPECT_EQ(ads.retryAttempt, 1);
        play.advance_by(2);
        std::vector<double> expected(kRetryTable, kRetryTable + n);
        expected.push_back(2);
        EXPECT_EQ(retry_delays(play, "rewarded"), expected);
    }
}

TEST(Rewarded, ADisplayFailureLoadsAgainAtOnceAndKeepsTheRetryCount) {
    auto content = ad_scenes();
    Play play(*content, "WithAds", ad_network(LoadOutcome::Fill, {LoadOutcome::DisplayFail}));
    auto& ads = play.script<Rewarded>("rewarded");
    ads.LoadRewardedAd();
    play.advance_by(1);
    const auto failed = play.events("ad", "rewarded_display_failed");
    ASSERT_EQ(failed.size(), 1u);
    const auto loads = play.events("sdk", "load_rewarded");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].frame, failed[0].frame);

    // In the middle of a run of failures: the count and the waiting retry stay.
    ads.retryAttempt = 3;
    ads.OnRewardedAdLoadFailedEvent(ads.adUnitId, {});
    const std::size_t waiting = play.game().scene()->pending_calls();
    play.ads().events().rewarded_display_failed.emit(ads.adUnitId, {}, {});
    EXPECT_EQ(play.sdk("load_rewarded"), 3u);
    EXPECT_EQ(ads.retryAttempt, 4);
    EXPECT_EQ(play.game().scene()->pending_calls(), waiting);
}

TEST(Rewarded, TheRewardChangesNothing) {
    auto content = ad_scenes();
    Play play(*content, "WithAds");
    auto& ads = play.script<Rewarded>("rewarded");
    ads.LoadRewardedAd();
    play.advance_by(10);  // loaded, shown, displayed, paid for, rewarded, closed
    ASSERT_EQ(play.count("ad", "rewarded_received_reward"), 1u);
    ASSERT_EQ(play.count("ad", "rewarded_hidden"), 1u);
    EXPECT_EQ(play.ads().calls().back().call, "show_rewarded");  // nothing asked of the SDK after the show

    ads.retryAttempt = 2;
    const std::size_t calls = play.ads().calls().size(), traced = play.trace().events().size();
    play.ads().events().rewarded_received_reward.emit(ads.adUnitId, platform::Reward{"coins", 100}, {});
    play.advance_by(70);
    EXPECT_EQ(play.ads().calls().size(), calls);
    EXPECT_EQ(play.trace().events().size(), traced);
    EXPECT_EQ(ads.retryAttempt, 2);
    EXPECT_EQ(play.game().scene()->pending_calls(), 0u);
    EXPECT_EQ(play.scene(), "WithAds");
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

TEST(Rewarded, ASecondLiveControllerStaysUnregisteredButStartsTheSdkAndHearsEveryEvent) {
    auto content = ad_scenes();
    Play play(*content, "TwoControllers");
    auto& first = play.script<Rewarded>("rewarded");
    EXPECT_EQ(Rewarded::Instance.get(), &first);
    EXPECT_EQ(play.sdk("set_sdk_key"), 2u);
    EXPECT_EQ(play.sdk("initialize"), 2u);
    EXPECT_EQ(play.ads().events().rewarded_received_reward.subscriber_count(), 2u);

    Rewarded::Instance.get()->LoadRewardedAd();
    play.advance_by(0.5);
    ASSERT_EQ(play.count("ad", "rewarded_loaded"), 1u);
    EXPECT_EQ(play.sdk("load_rewarded"), 1u);
    EXPECT_EQ(play.sdk("show_rewarded"), 2u);  // each controller shows on the one loaded event
}

TEST(Rewarded, TheNextScenesControllerRegistersWhenCreated) {
    auto content = ad_scenes();
    Play play(*content, "TwoControllers");
    play.tap("go");  // to WithAds
    ASSERT_EQ(play.scene(), "WithAds");
    EXPECT_EQ(Rewarded::Instance.get(), &play.script<Rewarded>("rewarded"));
    play.tap("go");  // to NoAds: the registration reads as empty from now on
    EXPECT_EQ(Rewarded::Instance.get(), nullptr);
}

TEST(Rewarded, ARetryWaitingWhenTheSceneChangesIsDropped) {
    auto content = ad_scenes();
    Play play(*content, "WithAds", ad_network(LoadOutcome::NoFill));
    play.script<Rewarded>("rewarded").LoadRewardedAd();
    play.advance_by(1);  // failed at 0.5 s; the retry is due at 2.5 s
    ASSERT_EQ(play.count("ad", "rewarded_load_failed"), 1u);
    play.tap("go");
    play.advance_by(100);
    EXPECT_EQ(play.sdk("load_rewarded"), 1u);
}

TEST(Rewarded, ADestroyedControllerHearsNothing) {
    auto content = ad_scenes();
    Play play(*content, "WithAds");
    play.script<Rewarded>("rewarded").LoadRewardedAd();
    play.tap("go");  // gone before its ad has loaded
    EXPECT_EQ(play.ads().events().rewarded_loaded.subscriber_count(), 0u);
    play.advance_by(2);
    EXPECT_EQ(play.count("ad", "rewarded_loaded"), 1u);  // the SDK still answers...
    EXPECT_EQ(play.sdk("show_rewarded"), 0u);            // ...but no controller is there to show it
}

// Lvl_1_iv asking for its rewarded ad in a scene that holds no controller.
const char* kFailureWithoutController = R"({
    "objects": [ { "name": "player" }, { "name": "failed", "shown": false } ],
    "scripts": [ { "id": "level", "class": "Lvl_1_iv",
                   "fields": { "player": "player", "failed": "failed", "sceneName1": "NoAds",
                               "panelTime": 0 } } ] })";

TEST(Rewarded, ARequestWithNoLiveControllerStillLoadsForTheConfiguredUnitAndIsNotRetried) {
    auto content = fixture({{"WithAds", scene("Failure", kOneController)},
                            {"Failure", kFailureWithoutController},
                            {"NoAds", scene("WithAds", "")}});
    Play play(*content, "WithAds", ad_network(LoadOutcome::NoFill));
    play.tap("go");  // the controller goes with its scene
    ASSERT_EQ(play.scene(), "Failure");
    const double t0 = play.clock();
    play.frames(1);  // a delay of zero: the request in the first frame
    ASSERT_EQ(play.sdk("load_rewarded"), 1u);
    EXPECT_EQ(play.ads().calls().back().unit, test_ad_settings().rewarded_ad_unit);
    play.advance_to(t0 + 2.99);
    EXPECT_EQ(play.count("ad", "rewarded_load_failed"), 1u);
    EXPECT_EQ(play.sdk("load_rewarded"), 1u);
    play.advance_to(t0 + 0.01 + 3.0);
    EXPECT_EQ(play.scene(), "NoAds");  // the level went on to its scene
    play.advance_by(100);
    EXPECT_EQ(play.sdk("load_rewarded"), 1u);
}

}  // namespace
}  // namespace cr::test
