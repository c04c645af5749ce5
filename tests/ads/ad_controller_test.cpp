// What the interstitial and rewarded controllers share, written once over
// both: the load that shows at once, the back-off of failed loads, the
// registration and the subscriptions that end with a scene. What only one
// format does is tested beside it (interstitial_test.cpp, rewarded_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "ads/interstitial.h"
#include "ads/rewarded.h"
#include "support/ads.h"
#include "support/play.h"
#include "support/timeline.h"

namespace cr::test {
namespace {

using ad_network::LoadOutcome;

// A level that asks for the format in a scene that holds no controller, and
// then leaves for NoAds; the times are counted from `tap`'s frame, or without
// a tap from the level's scene start.
struct LevelAsking {
    const char* scene;
    std::string_view tap;  // empty: the level asks by itself
    double asks_at;
    double leaves_at;
};

// One full-screen format as the tests see it: its controller, the names its
// SDK calls and events have in the trace, and where it is reached.
struct InterstitialFormat {
    using Controller = ads::Interstitial;
    static constexpr const char* kClass = "Interstitial";
    static constexpr const char* kFormat = "interstitial";
    static constexpr const char* kLoad = "load_interstitial";
    static constexpr const char* kShow = "show_interstitial";
    static constexpr const char* kLoaded = "interstitial_loaded";
    static constexpr const char* kLoadFailed = "interstitial_load_failed";
    static constexpr const char* kDisplayFailed = "interstitial_display_failed";
    static constexpr const char* kHidden = "interstitial_hidden";
    static constexpr auto kLoadHandler = &Controller::LoadInterstitial;

    static std::string unit() { return test_ad_settings().interstitial_ad_unit; }
    static auto& load_failed(platform::AdEvents& ev) { return ev.interstitial_load_failed; }
    static auto& display_failed(platform::AdEvents& ev) { return ev.interstitial_display_failed; }
    // How many handlers each event the controller hears has.
    static std::vector<std::size_t> subscribers(const platform::AdEvents& ev) {
        return {ev.interstitial_loaded.subscriber_count(),    ev.interstitial_load_failed.subscriber_count(),
                ev.interstitial_displayed.subscriber_count(), ev.interstitial_clicked.subscriber_count(),
                ev.interstitial_hidden.subscriber_count(),    ev.interstitial_display_failed.subscriber_count()};
    }

    // Lvl_1_i asks for an interstitial 7 s after an answer and leaves at 13 s.
    static constexpr LevelAsking kLevel{R"({
        "objects": [ { "name": "player", "animator": {} }, { "name": "doorClosed" }, { "name": "doorOpened" },
                     { "name": "phone" }, { "name": "puncher" },
                     { "name": "btnPanel", "children": [ { "name": "PhoneButton", "on_tap": ["level.Phone"] } ] } ],
        "scripts": [ { "id": "level", "class": "Lvl_1_i",
                       "fields": { "player": "player", "doorClosed": "doorClosed", "doorOpened": "doorOpened",
                                   "phone": "phone", "puncher": "puncher", "btnPanel": "btnPanel",
                                   "sceneName1": "NoAds", "sceneName2": "NoAds", "panelTime": 0 } } ] })",
                                        "PhoneButton", 7.0, 13.0};
};

struct RewardedFormat {
    using Controller = ads::Rewarded;
    static constexpr const char* kClass = "Rewarded";
    static constexpr const char* kFormat = "rewarded";
    static constexpr const char* kLoad = "load_rewarded";
    static constexpr const char* kShow = "show_rewarded";
    static constexpr const char* kLoaded = "rewarded_loaded";
    static constexpr const char* kLoadFailed = "rewarded_load_failed";
    static constexpr const char* kDisplayFailed = "rewarded_display_failed";
    static constexpr const char* kHidden = "rewarded_hidden";
    static constexpr auto kLoadHandler = &Controller::LoadRewardedAd;

    static std::string unit() { return test_ad_settings().rewarded_ad_unit; }
    static auto& load_failed(platform::AdEvents& ev) { return ev.rewarded_load_failed; }
    static auto& display_failed(platform::AdEvents& ev) { return ev.rewarded_display_failed; }
    static std::vector<std::size_t> subscribers(const platform::AdEvents& ev) {
        return {ev.rewarded_loaded.subscriber_count(),         ev.rewarded_load_failed.subscriber_count(),
                ev.rewarded_displayed.subscriber_count(),      ev.rewarded_clicked.subscriber_count(),
                ev.rewarded_revenue_paid.subscriber_count(),   ev.rewarded_hidden.subscriber_count(),
                ev.rewarded_display_failed.subscriber_count(), ev.rewarded_received_reward.subscriber_count()};
    }

    // Lvl_1_iv asks for a rewarded ad in its first frame (a delay of zero;
    // 0.01 s on the tests' frames) and leaves 3 s later.
    static constexpr LevelAsking kLevel{R"({
        "objects": [ { "name": "player" }, { "name": "failed", "shown": false } ],
        "scripts": [ { "id": "level", "class": "Lvl_1_iv",
                       "fields": { "player": "player", "failed": "failed", "sceneName1": "NoAds",
                                   "panelTime": 0 } } ] })",
                                        "", 0.01, 3.01};
};

template <class F>
class AdController : public ::testing::Test {
protected:
    using Controller = typename F::Controller;

    static void load(Controller& c) { (c.*F::kLoadHandler)(); }

    std::unique_ptr<content::Content> content = controller_scenes(F::kClass);
};

struct FormatName {
    template <class F>
    static std::string GetName(int) {
        return F::kClass;
    }
};

using Formats = ::testing::Types<InterstitialFormat, RewardedFormat>;
TYPED_TEST_SUITE(AdController, Formats, FormatName);

// The wait before the retry that follows the n-th failure in a row.
const std::vector<double> kRetryTable = {
    //  1  2  3   4   5   6   7   8   9  10 failures in a row
    2, 4, 8, 16, 32, 64, 64, 64, 64, 64,
};

// The retry's due time must land on a frame whatever the frame's length.
const double kFrameTimes[] = {0.01, 0.05};

// Runs frames until `count` of the trace has reached `n`, or the clock `limit`.
void run_until_count(Play& play, const char* ev, const char* what, std::size_t n, double limit) {
    while (play.count(ev, what) < n && play.clock() < limit) play.frames(1);
}

TYPED_TEST(AdController, TenFailuresInARowWaitTwoFourEightUpToSixtyFour) {
    using F = TypeParam;
    for (double dt : kFrameTimes) {
        SCOPED_TRACE(fmt::format("frames of {} s", dt));
        Play play(*this->content, "WithAds", ad_network(LoadOutcome::NoFill), dt);
        auto& ads = play.script<typename F::Controller>("ads");
        this->load(ads);
        for (int n = 1; n <= 11; ++n) {
            run_until_count(play, "ad", F::kLoadFailed, static_cast<std::size_t>(n), 1000);
            EXPECT_EQ(ads.retryAttempt, n);
        }
        // The eleventh failure comes after ten retries and eleven loads of 0.5 s.
        EXPECT_NEAR(play.events("ad", F::kLoadFailed).back().t, 2 + 4 + 8 + 16 + 32 + 64 * 5 + 11 * 0.5, dt + 1e-6);
        std::vector<double> delays = retry_delays(play, F::kFormat);
        ASSERT_GE(delays.size(), 10u);
        delays.resize(10);
        EXPECT_EQ(delays, kRetryTable);
    }
}

TYPED_TEST(AdController, ALoadAfterAnyRunOfFailuresShowsAtOnceAndTheNextFailureWaitsTwoSeconds) {
    using F = TypeParam;
    for (double dt : kFrameTimes) {
        for (std::size_t n = 1; n <= kRetryTable.size(); ++n) {
            SCOPED_TRACE(fmt::format("{} failures in a row, frames of {} s", n, dt));
            std::vector<LoadOutcome> outcomes(n, LoadOutcome::NoFill);
            outcomes.push_back(LoadOutcome::Fill);
            outcomes.push_back(LoadOutcome::NoFill);
            Play play(*this->content, "WithAds", ad_network(LoadOutcome::Fill, outcomes), dt);
            auto& ads = play.script<typename F::Controller>("ads");
            this->load(ads);
            run_until_count(play, "ad", F::kLoaded, 1, 1000);
            // Shown in the very frame its loaded event arrived.
            ASSERT_EQ(play.count("ad", F::kLoaded), 1u);
            ASSERT_EQ(play.sdk(F::kShow), 1u);
            EXPECT_EQ(play.events("sdk", F::kShow).at(0).frame, play.events("ad", F::kLoaded).at(0).frame);
            EXPECT_EQ(ads.retryAttempt, 0);

            this->load(ads);
            play.advance_by(1);  // failed after 0.5 s
            EXPECT_EQ(ads.retryAttempt, 1);
            play.advance_by(2);
            std::vector<double> expected(kRetryTable.begin(), kRetryTable.begin() + static_cast<std::ptrdiff_t>(n));
            expected.push_back(2);
            EXPECT_EQ(retry_delays(play, F::kFormat), expected);
        }
    }
}

TYPED_TEST(AdController, ADisplayFailureLoadsAgainAtOnceAndKeepsTheRetryCount) {
    using F = TypeParam;
    Play play(*this->content, "WithAds", ad_network(LoadOutcome::Fill, {LoadOutcome::DisplayFail}));
    auto& ads = play.script<typename F::Controller>("ads");
    this->load(ads);
    play.advance_by(1);
    const auto failed = play.events("ad", F::kDisplayFailed);
    ASSERT_EQ(failed.size(), 1u);
    const auto loads = play.events("sdk", F::kLoad);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].frame, failed[0].frame);

    // In the middle of a run of failures: the count and the waiting retry stay.
    ads.retryAttempt = 3;
    F::load_failed(play.ads().events()).emit(ads.adUnitId, {});
    const std::size_t waiting = play.game().scene()->pending_calls();
    F::display_failed(play.ads().events()).emit(ads.adUnitId, {}, {});
    EXPECT_EQ(play.sdk(F::kLoad), 3u);
    EXPECT_EQ(ads.retryAttempt, 4);
    EXPECT_EQ(play.game().scene()->pending_calls(), waiting);
}

TYPED_TEST(AdController, TwoRequestsInQuickSuccessionAreTwoLoadsAndTwoShows) {
    using F = TypeParam;
    Play play(*this->content, "WithAds");
    auto& ads = play.script<typename F::Controller>("ads");
    this->load(ads);
    play.frames(1);
    this->load(ads);
    play.advance_by(1);
    EXPECT_EQ(play.sdk(F::kLoad), 2u);
    EXPECT_EQ(play.sdk(F::kShow), 2u);
}

TYPED_TEST(AdController, AnAdWatchedToItsEndAsksNothingMore) {
    using F = TypeParam;
    Play play(*this->content, "WithAds");
    auto& ads = play.script<typename F::Controller>("ads");
    const std::size_t before = play.ads().calls().size();
    this->load(ads);
    play.advance_by(20);  // loaded, shown, displayed, closed at 5.5 s, and long after
    ASSERT_EQ(play.count("ad", F::kHidden), 1u);
    const std::string unit = F::unit();
    EXPECT_EQ(calls_from(play, before),
              (std::vector<std::string>{fmt::format("{} {} ", F::kLoad, unit), fmt::format("{} {} ", F::kShow, unit)}));
    EXPECT_EQ(ads.retryAttempt, 0);
    EXPECT_EQ(play.game().scene()->pending_calls(), 0u);
}

TYPED_TEST(AdController, ASecondLiveControllerStaysUnregisteredButHearsEveryEvent) {
    using F = TypeParam;
    Play play(*this->content, "TwoControllers");
    auto& first = play.script<typename F::Controller>("ads");
    EXPECT_EQ(F::Controller::Instance.get(), &first);
    for (std::size_t n : F::subscribers(play.ads().events())) EXPECT_EQ(n, 2u);

    this->load(*F::Controller::Instance.get());
    play.advance_by(0.5);
    ASSERT_EQ(play.count("ad", F::kLoaded), 1u);
    EXPECT_EQ(play.sdk(F::kLoad), 1u);
    EXPECT_EQ(play.sdk(F::kShow), 2u);  // each controller shows on the one loaded event
}

TYPED_TEST(AdController, TheNextScenesControllerRegistersWhenCreated) {
    using F = TypeParam;
    Play play(*this->content, "TwoControllers");
    play.tap("go");  // to WithAds
    ASSERT_EQ(play.scene(), "WithAds");
    EXPECT_EQ(F::Controller::Instance.get(), &play.script<typename F::Controller>("ads"));
    play.tap("go");  // to NoAds: the registration reads as empty from now on
    EXPECT_EQ(F::Controller::Instance.get(), nullptr);
}

TYPED_TEST(AdController, ARetryWaitingWhenTheSceneChangesIsDropped) {
    using F = TypeParam;
    Play play(*this->content, "WithAds", ad_network(LoadOutcome::NoFill));
    this->load(play.script<typename F::Controller>("ads"));
    play.advance_by(1);  // failed at 0.5 s; the retry is due at 2.5 s
    ASSERT_EQ(play.count("ad", F::kLoadFailed), 1u);
    play.tap("go");
    play.advance_by(100);
    EXPECT_EQ(play.sdk(F::kLoad), 1u);
}

TYPED_TEST(AdController, ADestroyedControllerHearsNothing) {
    using F = TypeParam;
    Play play(*this->content, "WithAds");
    this->load(play.script<typename F::Controller>("ads"));
    play.tap("go");  // gone before its ad has loaded
    for (std::size_t n : F::subscribers(play.ads().events())) EXPECT_EQ(n, 0u);
    play.advance_by(2);
    EXPECT_EQ(play.count("ad", F::kLoaded), 1u);  // the SDK still answers...
    EXPECT_EQ(play.sdk(F::kShow), 0u);            // ...but no controller is there to show it
}

TYPED_TEST(AdController, SubscribesToEachOfItsEventsOnceAtSceneStartAndAsksForNoAd) {
    using F = TypeParam;
    Play play(*this->content, "WithAds");
    for (std::size_t n : F::subscribers(play.ads().events())) EXPECT_EQ(n, 1u);
    play.advance_by(5);
    // Starting the SDK is the most a scene start may ask (see each format's
    // own tests for whether it does).
    for (const auto& call : play.ads().calls())
        EXPECT_TRUE(call.call == "set_sdk_key" || call.call == "set_user_id" || call.call == "initialize") << call.call;
}

TYPED_TEST(AdController, ALevelsRequestWithNoLiveControllerStillLoadsForTheConfiguredUnitAndIsNotRetried) {
    using F = TypeParam;
    const LevelAsking& level = F::kLevel;
    auto scenes =
        fixture({{"WithAds", probe_scene("Level", fmt::format(R"(, {{ "id": "ads", "class": "{}" }})", F::kClass))},
                 {"Level", level.scene},
                 {"NoAds", probe_scene("WithAds", "")}});
    Play play(*scenes, "WithAds", ad_network(LoadOutcome::NoFill));
    play.tap("go");  // the controller goes with its scene
    ASSERT_EQ(play.scene(), "Level");
    ASSERT_EQ(F::Controller::Instance.get(), nullptr);
    double t0 = play.clock();
    if (!level.tap.empty()) {
        play.frames(1);
        t0 = play.tap(level.tap);
    }
    const auto for_the_unit = [](const Play& p) {
        const auto& calls = p.ads().calls();
        return std::any_of(calls.begin(), calls.end(),
                           [](const ad_network::SdkCall& c) { return c.call == F::kLoad && c.unit == F::unit(); });
    };
    const auto failed = [](const Play& p) { return p.count("ad", F::kLoadFailed) == 1; };
    // No other request of either format at any of these checks: no retry.
    expect_timeline(
        play, t0,
        {sdk_call(level.asks_at, F::kLoad), when(level.asks_at, "a load for the configured unit", for_the_unit),
         when(level.asks_at + 0.5, "its load has failed", failed), loads(level.leaves_at, "NoAds")},
        Ads::kNoOthers);
    play.advance_by(100);
    EXPECT_EQ(play.sdk(F::kLoad), 1u);
}

}  // namespace
}  // namespace cr::test
