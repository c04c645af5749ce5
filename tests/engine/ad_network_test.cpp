// The simulated ad network: modes, latencies, showing, and what it records.
#include <gtest/gtest.h>

#include <functional>

#include <fmt/format.h>

#include "engine/ad_network.h"

namespace cr::engine {
namespace {

// Drives the simulated ad network the way a game would and checks what it reports. A mode string
// or a hand-filled config decides how loads turn out; a test then makes calls, moves the network's
// own clock with advance, and runs deliver_due so that answers whose latency has passed reach the
// listeners. Event names are collected through on_event and compared in order, while ready ads,
// the full-screen ad, banners and recorded calls are read back directly. Each test builds its own
// network, so no state carries over between tests.
TEST(AdMode, ParsesTheModesOfTheCommand) {
    std::string error;
    EXPECT_EQ(parse_ad_mode("fill", &error)->then, LoadOutcome::Fill);
    EXPECT_EQ(parse_ad_mode("nofill", &error)->then, LoadOutcome::NoFill);
    auto scripted = parse_ad_mode("script:ok,fail,displayfail", &error);
    ASSERT_TRUE(scripted);
    // The words map one to one and keep their order: ok becomes Fill, fail becomes NoFill,
    // displayfail becomes DisplayFail.
    EXPECT_EQ(scripted->script,
              (std::vector<LoadOutcome>{LoadOutcome::Fill, LoadOutcome::NoFill, LoadOutcome::DisplayFail}));
    // In turn: no mode at all, a misspelt mode, a script with no outcomes, an empty entry between
    // two commas, and an outcome word that does not exist.
    for (const char* bad : {"", "fil", "script:", "script:ok,,fail", "script:maybe"}) {
        EXPECT_FALSE(parse_ad_mode(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(AdNetwork, AnswersALoadAfterItsLatencyAndShowsOnlyAReadyAd) {
    AdNetworkConfig config;
    // One outcome is used up per load, so the first load below fills and the second fails,
    // although both are for unit "r".
    config.script = {LoadOutcome::Fill, LoadOutcome::NoFill};
    AdNetwork net(config);
    std::vector<std::string> heard;
    // The event name arrives as a view, so it is copied into a string that outlives the callback.
    net.on_event = [&](std::string_view e, std::string_view) { heard.emplace_back(e); };
    auto keep = [] { return true; };

    EXPECT_FALSE(net.is_rewarded_ready("r"));
    net.show_rewarded("r");  // nothing loaded
    net.load_rewarded("r");
    net.load_rewarded("r");
    // The two steps of 0.49 and 0.01 straddle the default load latency of 0.5 s: no load may
    // answer after the first, and both must after the second.
    net.advance(0.49);
    net.deliver_due(keep);
    // The one event so far comes from showing a unit with nothing loaded, which is reported as a
    // display failure.
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded_display_failed"}));
    net.advance(0.01);
    net.deliver_due(keep);
    // Loads asked for at the same moment answer in the order of the calls, so the scripted failure
    // is heard last.
    EXPECT_EQ(heard.back(), "rewarded_load_failed");
    // The failed second load leaves the ad from the first one ready.
    EXPECT_TRUE(net.is_rewarded_ready("r"));
    net.show_rewarded("r");
    EXPECT_TRUE(net.fullscreen_ad_shown());
    // Showing uses the ad up: the unit needs another load before it is ready again.
    EXPECT_FALSE(net.is_rewarded_ready("r"));
    net.advance(5);
    net.deliver_due(keep);
    EXPECT_FALSE(net.fullscreen_ad_shown());
    // Skips the three events already heard: the display failure, the load and the failed load. The
    // reward has to come before the ad is hidden.
    EXPECT_EQ(std::vector<std::string>(heard.begin() + 3, heard.end()),
              (std::vector<std::string>{"rewarded_displayed", "rewarded_revenue_paid", "rewarded_received_reward",
                                        "rewarded_hidden"}));
}

TEST(AdNetwork, KeepsOneBannerPerUnitAndNeverRecordsAKeyInFull) {
    AdNetwork net;
    // 86 characters is the length the settings check expects of an SDK key.
    const std::string key(86, 'k');
    net.set_sdk_key(key);
    net.create_banner("b", platform::BannerPosition::TopCenter);
    net.show_banner("b");
    net.create_banner("b", platform::BannerPosition::TopCenter);
    EXPECT_EQ(net.banners().size(), 1u);
    EXPECT_FALSE(net.banners().at("b").shown);  // the new banner replaced the shown one
    // Call 0 is set_sdk_key, the first call made on this network. Its record must hold the masked
    // form, because the call list can be read by anyone who holds the network.
    EXPECT_EQ(net.calls().at(0).detail.find(key), std::string::npos);
    EXPECT_EQ(net.calls().at(0).detail, mask_secret(key));
}

TEST(AdNetwork, AWindowAdWaitsForThePlayerToCloseIt) {
    AdNetworkConfig config;
    // With auto_close off, passing time does not end the ad; close_fullscreen_ad has to.
    config.auto_close = false;
    AdNetwork net(config);
    net.load_interstitial("i");
    // One second is more than the 0.5 s load latency, so the ad is ready before it is shown.
    net.advance(1);
    net.deliver_due([] { return true; });
    net.show_interstitial("i");
    net.advance(60);
    net.deliver_due([] { return true; });
    EXPECT_TRUE(net.fullscreen_ad_shown());
    EXPECT_EQ(net.fullscreen_format(), "interstitial");
    net.close_fullscreen_ad();
    // Closing takes effect at once, with no further advance or deliver_due.
    EXPECT_FALSE(net.fullscreen_ad_shown());
}

TEST(AdNetwork, ReportsInitialisationAfterItsLatencyOncePerCall) {
    AdNetwork net;  // 0.25 s
    int reports = 0;
    auto sub = net.events().initialized.subscribe([&](const platform::SdkConfiguration&) { ++reports; });
    auto keep = [] { return true; };
    net.initialize();
    net.advance(0.24);
    net.deliver_due(keep);
    EXPECT_EQ(reports, 0);
    net.advance(0.01);
    net.deliver_due(keep);
    EXPECT_EQ(reports, 1);
    // A network that is already initialised still answers a new call, again after the full 0.25 s,
    // so the count goes from 1 to 2.
    net.initialize();
    net.advance(0.25);
    net.deliver_due(keep);
    EXPECT_EQ(reports, 2);
}

// One sequence of calls on a fresh network and the state it must leave for banner "b".
struct BannerCase {
    const char* label;
    std::function<void(AdNetwork&)> calls;
    // When false, the network must hold no entry for "b" at all, and the expected banner is not
    // looked at.
    bool exists;
    Banner expected;
};

TEST(AdNetwork, KeepsEachBannersStateAsTheCallsLeaveIt) {
    using platform::BannerPosition;
    // A newly created banner has the colour none, with alpha 0, until a colour is set.
    const platform::Rgba black{0, 0, 0, 1}, none{0, 0, 0, 0}, red{1, 0, 0, 1};
    const BannerCase cases[] = {
        {"colour and show before any banner", [](AdNetwork& n) {
             // Colouring or showing a unit that was never created does not create it, nor is the
             // request kept for later.
             n.set_banner_background_color("b", {1, 0, 0, 1});
             n.show_banner("b");
         }, false, {}},
        {"created", [](AdNetwork& n) { n.create_banner("b", BannerPosition::TopCenter); },
         true, {BannerPosition::TopCenter, none, false}},
        {"created, coloured, shown", [](AdNetwork& n) {
             n.create_banner("b", BannerPosition::TopCenter);
             n.set_banner_background_color("b", {0, 0, 0, 1});
             n.show_banner("b");
         }, true, {BannerPosition::TopCenter, black, true}},
        {"created again: a fresh banner in place of the shown one", [](AdNetwork& n) {
             n.create_banner("b", BannerPosition::TopCenter);
             n.set_banner_background_color("b", {1, 0, 0, 1});
             n.show_banner("b");
             // Creating the unit again resets everything: the red background returns to none,
             // shown returns to false, and the position is the new one.
             n.create_banner("b", BannerPosition::BottomCenter);
         }, true, {BannerPosition::BottomCenter, none, false}},
        {"another unit's calls leave it alone", [](AdNetwork& n) {
             n.create_banner("b", BannerPosition::TopCenter);
             n.set_banner_background_color("b", {1, 0, 0, 1});
             n.create_banner("other", BannerPosition::TopCenter);
             n.show_banner("other");
         }, true, {BannerPosition::TopCenter, red, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AdNetwork net;
        c.calls(net);
        // Stops the test on a mismatch, since the lookup with at below needs the entry to exist.
        ASSERT_EQ(net.banners().count("b"), c.exists ? 1u : 0u);
        if (!c.exists) continue;
        const Banner& b = net.banners().at("b");
        EXPECT_EQ(b.position, c.expected.position);
        EXPECT_EQ(b.background, c.expected.background);
        EXPECT_EQ(b.shown, c.expected.shown);
    }
}

// Loads one ad of a format in the given mode, shows it the moment it has
// loaded (as the controllers do), and lists what the network reported.
std::vector<std::string> one_ad(std::string_view mode, bool rewarded) {
    auto config = parse_ad_mode(mode, nullptr);
    EXPECT_TRUE(config) << mode;
    AdNetwork net(*config);
    std::vector<std::string> heard;
    net.on_event = [&](std::string_view e, std::string_view) { heard.emplace_back(e); };
    auto& ev = net.events();
    // The ad is shown from inside the loaded event, while deliver_due is still running, so the
    // network has to accept calls made by its own listeners.
    auto on_interstitial = ev.interstitial_loaded.subscribe(
        [&](std::string_view unit, const platform::AdInfo&) { net.show_interstitial(unit); });
    auto on_rewarded = ev.rewarded_loaded.subscribe(
        [&](std::string_view unit, const platform::AdInfo&) { net.show_rewarded(unit); });
    if (rewarded) net.load_rewarded("u");
    else net.load_interstitial("u");
    // 100 steps of 0.1 s make 10 s. Small steps let events that only become due because of an
    // earlier one, such as hiding after showing, be delivered in a later round.
    for (int i = 0; i < 100; ++i) {
        net.advance(0.1);
        net.deliver_due([] { return true; });
    }
    EXPECT_FALSE(net.fullscreen_ad_shown());
    return heard;
}

// A mode, an ad format, and the complete list of events one load and show must produce.
struct ModeCase {
    const char* mode;
    bool rewarded;
    std::vector<std::string> heard;
};

TEST(AdNetwork, EachModeHoldsForBothFormatsAndEventsComeInAFullScreenAdsOrder) {
    const ModeCase cases[] = {
        {"fill", false, {"interstitial_loaded", "interstitial_displayed", "interstitial_hidden"}},
        {"fill", true,
         {"rewarded_loaded", "rewarded_displayed", "rewarded_revenue_paid", "rewarded_received_reward",
          "rewarded_hidden"}},
        {"nofill", false, {"interstitial_load_failed"}},
        {"nofill", true, {"rewarded_load_failed"}},
        {"script:displayfail", false, {"interstitial_loaded", "interstitial_display_failed"}},
        {"script:displayfail", true, {"rewarded_loaded", "rewarded_display_failed"}},
        {"script:fail", true, {"rewarded_load_failed"}},
        {"script:ok", true,
         {"rewarded_loaded", "rewarded_displayed", "rewarded_revenue_paid", "rewarded_received_reward",
          "rewarded_hidden"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.mode, c.rewarded ? "rewarded" : "interstitial"));
        // Whole lists are compared, so a missing, extra or misplaced event fails. With displayfail
        // the load itself succeeds and the failure comes at the show, with no displayed or hidden
        // event.
        EXPECT_EQ(one_ad(c.mode, c.rewarded), c.heard);
    }
}

TEST(AdNetwork, ScriptedOutcomesGoToLoadsInOrderWhateverTheirFormat) {
    // The list is shared by both formats: fail goes to the first rewarded load and ok to the
    // interstitial.
    AdNetwork net(*parse_ad_mode("script:fail,ok", nullptr));
    std::vector<std::string> heard;
    net.on_event = [&](std::string_view e, std::string_view) { heard.emplace_back(e); };
    net.load_rewarded("r");
    net.load_interstitial("i");
    net.load_rewarded("r");  // after the list: fill
    net.advance(0.5);
    net.deliver_due([] { return true; });
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded_load_failed", "interstitial_loaded", "rewarded_loaded"}));
}

TEST(AdNetwork, AWindowRewardedAdIsClickedAndClosedByThePlayer) {
    AdNetworkConfig config;
    config.auto_close = false;
    AdNetwork net(config);
    std::vector<std::string> heard;
    net.on_event = [&](std::string_view e, std::string_view) { heard.emplace_back(e); };
    auto keep = [] { return true; };
    net.load_rewarded("r");
    net.advance(0.5);
    net.deliver_due(keep);
    net.show_rewarded("r");
    // Clicked while the ad is up, so the click is reported between the revenue and the reward.
    net.click_fullscreen_ad();
    net.advance(60);
    net.deliver_due(keep);
    EXPECT_TRUE(net.fullscreen_ad_shown());
    EXPECT_EQ(net.fullscreen_format(), "rewarded");
    net.close_fullscreen_ad();
    // Runs once more without moving the clock, so that nothing already due is left out of the list
    // checked below.
    net.deliver_due(keep);
    EXPECT_FALSE(net.fullscreen_ad_shown());
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded_loaded", "rewarded_displayed", "rewarded_revenue_paid",
                                               "rewarded_clicked", "rewarded_received_reward", "rewarded_hidden"}));
}

}  // namespace
}  // namespace cr::engine
