// The start-up script against the simulated ad network: the SDK's start,
// then the banner once the SDK reports that it is initialised.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ads/ads.h"
#include "support/ads.h"
#include "support/play.h"

namespace cr::test {
namespace {

// Frames of 1/64 s land the network's 0.25 s of initialisation on a frame.
constexpr double kDt = 1.0 / 64;
// Sixteen frames of 1/64 s. Both numbers are exact in binary, so the clock can meet this value
// without rounding error, and one frame earlier is 0.234375 s.
constexpr double kInitialised = 0.25;

// StartUp and NoAds lead to each other through "go", so a test can leave the start-up script's
// scene and come back to it. Each test keeps the returned content in a local declared before its
// game or Play, which therefore goes first.
std::unique_ptr<content::Content> ad_scenes() {
    return fixture({
        {"StartUp", probe_scene("NoAds", R"(, { "id": "startup", "class": "ADS" })")},
        {"StartUpAndRewarded", probe_scene("NoAds", R"(, { "id": "startup", "class": "ADS" },
                                                    { "id": "rewarded", "class": "Rewarded" })")},
        {"NoAds", probe_scene("StartUp", "")},
    });
}

// The banner's calls in the order they must arrive, spelled as `calls_from` spells them: call,
// unit, detail. `show_banner` has no detail, hence its trailing space.
std::vector<std::string> banner_steps() {
    const std::string unit = test_ad_settings().banner_ad_unit;
    return {"create_banner " + unit + " top_center", "set_banner_background_color " + unit + " 0 0 0 1",
            "show_banner " + unit + " "};
}

TEST(ADS, SceneStartSubscribesThenSetsTheKeyTheUserIdAndBeginsInitialisation) {
    auto content = ad_scenes();
    ad_network::AdNetwork net;
    // Built without Play, whose scene has already started once it is constructed; here the hook
    // must be in place before the first call.
    engine::Game game(*content, net);
    std::vector<std::string> calls;
    // The subscriber count is read during each call, so a handler added only after `initialize`
    // would show up as "subscribed: 0".
    net.on_call = [&](const ad_network::SdkCall& call) {
        calls.push_back(
            fmt::format("{} {} (subscribed: {})", call.call, call.detail, net.events().initialized.subscriber_count()));
    };
    ASSERT_TRUE(game.start("StartUp"));
    EXPECT_EQ(
        calls,
        (std::vector<std::string>{
            fmt::format("set_sdk_key {} (subscribed: 1)", basics::mask_secret(test_ad_settings().startup_sdk_key)),
            "set_user_id USER_ID (subscribed: 1)",
            "initialize  (subscribed: 1)",
        }));
}

TEST(ADS, OnceInitialisedCreatesTheBannerAtTheTopBlackAndShowsIt) {
    auto content = ad_scenes();
    Play play(*content, "StartUp", {}, kDt);
    // Leaves the calls of the scene start out of the comparisons below.
    const std::size_t started = play.ads().calls().size();
    play.advance_to(kInitialised - kDt);
    EXPECT_TRUE(calls_from(play, started).empty());
    EXPECT_TRUE(play.ads().banners().empty());

    play.advance_to(kInitialised);
    ASSERT_EQ(play.count("ad", "initialized"), 1u);
    EXPECT_EQ(calls_from(play, started), banner_steps());
    // The same frame for both shows that the banner is made in answer to the report itself, with
    // no wait between.
    EXPECT_EQ(play.events("sdk", "show_banner").at(0).frame, play.events("ad", "initialized").at(0).frame);
    ASSERT_EQ(play.ads().banners().size(), 1u);
    const ad_network::Banner& banner = play.ads().banners().at(test_ad_settings().banner_ad_unit);
    EXPECT_EQ(banner.position, platform::BannerPosition::TopCenter);
    EXPECT_EQ(banner.background, (platform::Rgba{0, 0, 0, 1}));
    EXPECT_TRUE(banner.shown);
}

// Rewarded starts the SDK too, so a scene with both hears two reports.
TEST(ADS, ASecondReportCreatesTheBannerAgainInPlaceOfTheFirst) {
    auto content = ad_scenes();
    Play play(*content, "StartUpAndRewarded", {}, kDt);
    play.advance_to(kInitialised);
    ASSERT_EQ(play.count("ad", "initialized"), 2u);
    // The start-up script answers both reports, but banners are kept by ad unit, so two creations
    // leave one entry.
    EXPECT_EQ(play.sdk("create_banner"), 2u);
    EXPECT_EQ(play.sdk("show_banner"), 2u);
    ASSERT_EQ(play.ads().banners().size(), 1u);
    EXPECT_TRUE(play.ads().banners().begin()->second.shown);
    EXPECT_EQ(play.ads().banners().begin()->second.background, (platform::Rgba{0, 0, 0, 1}));
}

TEST(ADS, ASceneChangeLeavesTheBannerAsItIs) {
    auto content = ad_scenes();
    Play play(*content, "StartUp", {}, kDt);
    // Well past 0.25 s, so the banner's own calls are already made when `before` is taken.
    play.advance_to(1);
    const std::size_t before = play.ads().calls().size();
    play.tap("go");
    ASSERT_EQ(play.scene(), "NoAds");
    play.advance_by(30);
    EXPECT_TRUE(calls_from(play, before).empty());
    ASSERT_EQ(play.ads().banners().size(), 1u);
    EXPECT_TRUE(play.ads().banners().begin()->second.shown);
}

TEST(ADS, AScriptGoneBeforeTheReportMakesNoBannerAndTheNextStartsAgain) {
    auto content = ad_scenes();
    Play play(*content, "StartUp", {}, kDt);
    play.tap("go");  // to NoAds, before initialisation has finished
    EXPECT_EQ(play.ads().events().initialized.subscriber_count(), 0u);
    play.advance_to(1);
    // The network still reports after the scene has gone, but the handler went with its script.
    EXPECT_EQ(play.count("ad", "initialized"), 1u);
    EXPECT_EQ(play.sdk("create_banner"), 0u);

    // Every scene start starts the SDK again and so brings the banner.
    const std::size_t before = play.ads().calls().size();
    // Initialisation is counted afresh from the frame of this tap, not from the start of the play.
    const double t0 = play.tap("go");  // back to StartUp
    ASSERT_EQ(play.scene(), "StartUp");
    play.advance_to(t0 + kInitialised);
    const std::vector<std::string> calls = calls_from(play, before);
    // Three calls start the SDK and three bring the banner. The size is asserted first because
    // `begin() + 3` below needs at least three entries.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 3, calls.end()), banner_steps());
    EXPECT_TRUE(play.ads().banners().begin()->second.shown);
}

}  // namespace
}  // namespace cr::test
