// The interstitial controller against the simulated ad network.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ads/interstitial.h"
#include "support/ads.h"
#include "support/play.h"

namespace cr::test {
namespace {

using ads::Interstitial;

std::unique_ptr<content::Content> ad_scenes() {
    return fixture({
        {"WithAds", probe_scene("NoAds", R"(, { "id": "ads", "class": "Interstitial" })")},
        {"TwoControllers", probe_scene("WithAds", R"(, { "id": "first", "class": "Interstitial" },
                                                 { "id": "second", "class": "Interstitial" })")},
        {"NoAds", probe_scene("WithAds", "")},
    });
}

TEST(Interstitial, TenFailuresInARowWaitTwoFourEightUpToSixtyFour) {
    auto content = ad_scenes();
    Play play(*content, "WithAds", ad_network(ad_network::LoadOutcome::NoFill));
    play.script<Interstitial>("ads").LoadInterstitial();
    play.advance_to(2 + 4 + 8 + 16 + 32 + 64 * 5 + 11 * 0.5 + 1);
    std::vector<double> delays = retry_delays(play, "interstitial");
    ASSERT_GE(delays.size(), 10u);
    delays.resize(10);
    EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 32, 64, 64, 64, 64, 64}));
    EXPECT_EQ(play.script<Interstitial>("ads").retryAttempt, 11);
}

TEST(Interstitial, ALoadShowsAtOnceAndResetsTheRetryCount) {
    using ad_network::LoadOutcome;
    auto content = ad_scenes();
    Play play(*content, "WithAds",
              ad_network(LoadOutcome::Fill, {LoadOutcome::NoFill, LoadOutcome::NoFill, LoadOutcome::NoFill,
                                             LoadOutcome::Fill, LoadOutcome::NoFill}));
    auto& ads = play.script<Interstitial>("ads");
    ads.LoadInterstitial();
    play.advance_by(2 + 4 + 8 + 4 * 0.5 + 0.1);
    EXPECT_EQ(retry_delays(play, "interstitial"), (std::vector<double>{2, 4, 8}));
    ASSERT_EQ(play.count("ad", "interstitial_loaded"), 1u);
    // Shown in the very frame its loaded event arrived.
    EXPECT_EQ(play.events("sdk", "show_interstitial").at(0).frame,
              play.events("ad", "interstitial_loaded").at(0).frame);
    EXPECT_EQ(ads.retryAttempt, 0);

    ads.LoadInterstitial();
    play.advance_by(3);
    EXPECT_EQ(retry_delays(play, "interstitial"), (std::vector<double>{2, 4, 8, 2}));
}

TEST(Interstitial, ADisplayFailureLoadsAgainAtOnceAndKeepsTheRetryCount) {
    auto content = ad_scenes();
    Play play(*content, "WithAds", ad_network(ad_network::LoadOutcome::Fill, {ad_network::LoadOutcome::DisplayFail}));
    auto& ads = play.script<Interstitial>("ads");
    ads.LoadInterstitial();
    play.advance_by(1);
    const auto failed = play.events("ad", "interstitial_display_failed");
    ASSERT_EQ(failed.size(), 1u);
    const auto loads = play.events("sdk", "load_interstitial");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].frame, failed[0].frame);

    ads.retryAttempt = 3;
    play.ads().events().interstitial_display_failed.emit("bbbbbbbbbbbbbbb2", {}, {});
    EXPECT_EQ(play.sdk("load_interstitial"), 3u);
    EXPECT_EQ(ads.retryAttempt, 3);
}

TEST(Interstitial, TwoRequestsInQuickSuccessionAreTwoLoadsAndTwoShows) {
    auto content = ad_scenes();
    Play play(*content, "WithAds");
    auto& ads = play.script<Interstitial>("ads");
    ads.LoadInterstitial();
    play.frames(1);
    ads.LoadInterstitial();
    play.advance_by(1);
    EXPECT_EQ(play.sdk("load_interstitial"), 2u);
    EXPECT_EQ(play.sdk("show_interstitial"), 2u);
}

TEST(Interstitial, ASecondLiveControllerStaysUnregisteredButHearsEveryEvent) {
    auto content = ad_scenes();
    Play play(*content, "TwoControllers");
    auto& first = play.script<Interstitial>("first");
    EXPECT_EQ(Interstitial::Instance.get(), &first);
    Interstitial::Instance.get()->LoadInterstitial();
    play.advance_by(0.5);
    ASSERT_EQ(play.count("ad", "interstitial_loaded"), 1u);
    EXPECT_EQ(play.sdk("load_interstitial"), 1u);
    EXPECT_EQ(play.sdk("show_interstitial"), 2u);  // each controller shows on the one loaded event
}

TEST(Interstitial, TheNextScenesControllerRegistersWhenCreated) {
    auto content = ad_scenes();
    Play play(*content, "TwoControllers");
    play.tap("go");  // to WithAds
    ASSERT_EQ(play.scene(), "WithAds");
    EXPECT_EQ(Interstitial::Instance.get(), &play.script<Interstitial>("ads"));
    play.tap("go");  // to NoAds: the registration reads as empty from now on
    EXPECT_EQ(Interstitial::Instance.get(), nullptr);
}

TEST(Interstitial, ARetryWaitingWhenTheSceneChangesIsDropped) {
    auto content = ad_scenes();
    Play play(*content, "WithAds", ad_network(ad_network::LoadOutcome::NoFill));
    play.script<Interstitial>("ads").LoadInterstitial();
    play.advance_by(1);  // failed at 0.5 s; the retry is due at 2.5 s
    ASSERT_EQ(play.count("ad", "interstitial_load_failed"), 1u);
    play.tap("go");
    play.advance_by(100);
    EXPECT_EQ(play.sdk("load_interstitial"), 1u);
}

TEST(Interstitial, ADestroyedControllerHearsNothing) {
    auto content = ad_scenes();
    Play play(*content, "WithAds");
    play.script<Interstitial>("ads").LoadInterstitial();
    play.tap("go");  // gone before its ad has loaded
    EXPECT_EQ(play.ads().events().interstitial_loaded.subscriber_count(), 0u);
    play.advance_by(2);
    EXPECT_EQ(play.count("ad", "interstitial_loaded"), 1u);  // the SDK still answers...
    EXPECT_EQ(play.sdk("show_interstitial"), 0u);            // ...but no controller is there to show it
}

TEST(Interstitial, SubscribesToEachOfTheSixEventsOnceAtSceneStartAndLoadsNothing) {
    auto content = ad_scenes();
    Play play(*content, "WithAds");
    auto& ev = play.ads().events();
    for (std::size_t n : {ev.interstitial_loaded.subscriber_count(), ev.interstitial_load_failed.subscriber_count(),
                          ev.interstitial_displayed.subscriber_count(), ev.interstitial_clicked.subscriber_count(),
                          ev.interstitial_hidden.subscriber_count(), ev.interstitial_display_failed.subscriber_count()})
        EXPECT_EQ(n, 1u);
    play.advance_by(5);
    EXPECT_TRUE(play.ads().calls().empty());
}

// A level asking for an interstitial in a scene that holds no controller.
const char* kLevelWithoutController = R"({
    "objects": [ { "name": "player", "animator": {} }, { "name": "doorClosed" }, { "name": "doorOpened" },
                 { "name": "phone" }, { "name": "puncher" },
                 { "name": "btnPanel", "children": [ { "name": "PhoneButton", "on_tap": ["level.Phone"] } ] } ],
    "scripts": [ { "id": "level", "class": "Lvl_1_i",
                   "fields": { "player": "player", "doorClosed": "doorClosed", "doorOpened": "doorOpened",
                               "phone": "phone", "puncher": "puncher", "btnPanel": "btnPanel",
                               "sceneName1": "Level", "sceneName2": "Level", "panelTime": 0 } } ] })";

TEST(Interstitial, ARequestWithNoLiveControllerStillLoadsForTheConfiguredUnitAndIsNotRetried) {
    auto content = fixture({{"WithAds", probe_scene("Level", R"(, { "id": "ads", "class": "Interstitial" })")},
                            {"Level", kLevelWithoutController}});
    Play play(*content, "WithAds", ad_network(ad_network::LoadOutcome::NoFill));
    play.tap("go");  // the controller goes with its scene
    ASSERT_EQ(play.scene(), "Level");
    play.frames(1);
    const double t0 = play.tap("PhoneButton");
    play.advance_to(t0 + 7.0);
    ASSERT_EQ(play.sdk("load_interstitial"), 1u);
    EXPECT_EQ(play.ads().calls().back().unit, test_ad_settings().interstitial_ad_unit);
    play.advance_to(t0 + 12.9);
    EXPECT_EQ(play.count("ad", "interstitial_load_failed"), 1u);
    EXPECT_EQ(play.sdk("load_interstitial"), 1u);
    play.advance_to(t0 + 13.0);
    EXPECT_EQ(play.count("scene", "Level"), 2u);  // the level went on to its outcome
}

}  // namespace
}  // namespace cr::test
