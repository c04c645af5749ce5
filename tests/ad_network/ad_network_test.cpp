// The simulated ad network: modes, latencies, showing, and what it records.
#include <gtest/gtest.h>

#include <functional>

#include <fmt/format.h>

#include "ad_network/ad_network.h"
#include "support/ads.h"

namespace cr::ad_network {

using basics::mask_secret;
namespace {

// Each mode sets its own part of the config: "fill" and "nofill" set the outcome in `then`,
// "script:" fills the list, "blocked" raises a flag and "random:" stores a seed. In a script, ok
// reads as Fill and fail as NoFill.
TEST(AdMode, ParsesTheModesOfTheCommand) {
    std::string error;
    EXPECT_EQ(parse_ad_mode("fill", &error)->then, LoadOutcome::Fill);
    EXPECT_EQ(parse_ad_mode("nofill", &error)->then, LoadOutcome::NoFill);
    auto scripted = parse_ad_mode("script:ok,fail,displayfail", &error);
    ASSERT_TRUE(scripted);
    EXPECT_EQ(scripted->script,
              (std::vector<LoadOutcome>{LoadOutcome::Fill, LoadOutcome::NoFill, LoadOutcome::DisplayFail}));
    EXPECT_EQ(parse_ad_mode("script:capped,blocked,ok", &error)->script,
              (std::vector<LoadOutcome>{LoadOutcome::Capped, LoadOutcome::Blocked, LoadOutcome::Fill}));
    // The bare mode blocks the whole network through its own flag, apart from the Blocked outcome
    // above, which takes only one load of a script.
    EXPECT_TRUE(parse_ad_mode("blocked", &error)->blocked);
    EXPECT_EQ(parse_ad_mode("random:42", &error)->random_seed, 42u);
    // The largest 64-bit seed is accepted; the same number plus one, 18446744073709551616, is
    // among the refused ones below, so an overflowing seed must fail instead of wrapping to 0.
    EXPECT_EQ(parse_ad_mode("random:18446744073709551615", &error)->random_seed, 18446744073709551615u);
    // Words match whole and in lower case only, a script needs at least one outcome and no empty
    // one between commas, and a seed is digits alone: no sign, fraction or space.
    for (const char* bad :
         {"", "fil", "script:", "script:ok,,fail", "script:maybe", "random:", "random:x", "random:-1", "random:1.5",
          "random:18446744073709551616", "random: 1", "Random:1", "script:cap", "Blocked"}) {
        EXPECT_FALSE(parse_ad_mode(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(AdNetwork, AnswersALoadAfterItsLatencyAndShowsOnlyAReadyAd) {
    AdNetworkConfig config;
    // The two loads below are made at the same moment and take these in order: the first fills,
    // the second fails.
    config.script = {LoadOutcome::Fill, LoadOutcome::NoFill};
    AdNetwork net(config);
    test::NetworkLog log(net);
    // A reference, so it follows the log as events are added; a copy would stay empty.
    const std::vector<std::string>& heard = log.heard;

    EXPECT_FALSE(net.is_rewarded_ready("r"));
    net.show_rewarded("r");  // nothing loaded
    net.load_rewarded("r");
    net.load_rewarded("r");
    log.pass(0.49);
    // At 0.49 s only the show made with nothing loaded has been answered. That failure uses up no
    // outcome of the script, and both loads still wait for their 0.5 s.
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded_display_failed"}));
    log.pass(0.01);
    EXPECT_EQ(heard.back(), "rewarded_load_failed");
    // The second load's failure does not throw away the ad the first one brought.
    EXPECT_TRUE(net.is_rewarded_ready("r"));
    net.show_rewarded("r");
    // The ad takes the screen within the call itself, before its displayed event is delivered, and
    // it is used up at once: the unit is no longer ready while its ad is up.
    EXPECT_TRUE(net.fullscreen_ad_shown());
    EXPECT_FALSE(net.is_rewarded_ready("r"));
    log.pass(5);
    EXPECT_FALSE(net.fullscreen_ad_shown());
    // The first three entries are the early display failure, the first load's success and the
    // second one's failure; the showing's own events start at index 3.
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
    // Setting the key is the first call made, so it is record 0. The record must hold the masked
    // form and nowhere the whole key.
    EXPECT_EQ(net.calls().at(0).detail.find(key), std::string::npos);
    EXPECT_EQ(net.calls().at(0).detail, mask_secret(key));
}

TEST(AdNetwork, AWindowAdWaitsForThePlayerToCloseIt) {
    AdNetworkConfig config;
    config.auto_close = false;
    AdNetwork net(config);
    net.load_interstitial("i");
    // Longer than the default 0.5 s load latency, so the interstitial is ready to show.
    net.advance(1);
    net.deliver_due([] { return true; });
    net.show_interstitial("i");
    // Far past the 5 s after which an ad closes by itself under the default config; with
    // auto_close off, time alone must not end the showing.
    net.advance(60);
    net.deliver_due([] { return true; });
    EXPECT_TRUE(net.fullscreen_ad_shown());
    EXPECT_EQ(net.fullscreen_format(), "interstitial");
    // The close counts at once for fullscreen_ad_shown(): no advance or delivery comes between it
    // and the check.
    net.close_fullscreen_ad();
    EXPECT_FALSE(net.fullscreen_ad_shown());
}

TEST(AdNetwork, ReportsInitialisationAfterItsLatencyOncePerCall) {
    AdNetwork net;  // 0.25 s
    int reports = 0;
    auto sub = net.events().initialized.subscribe([&](const platform::SdkConfiguration&) { ++reports; });
    auto keep = [] { return true; };
    // The call only starts the latency: at 0.24 s nothing is reported, at 0.25 s exactly one
    // report comes. The second initialize() further down starts a latency of its own and is
    // reported again.
    net.initialize();
    net.advance(0.24);
    net.deliver_due(keep);
    EXPECT_EQ(reports, 0);
    net.advance(0.01);
    net.deliver_due(keep);
    EXPECT_EQ(reports, 1);
    net.initialize();
    net.advance(0.25);
    net.deliver_due(keep);
    EXPECT_EQ(reports, 2);
}

// A sequence of calls on a fresh network and what it leaves of banner "b". Where `exists` is false
// there is no banner to compare, and `expected` is not read.
struct BannerCase {
    const char* label;
    std::function<void(AdNetwork&)> calls;
    bool exists;
    Banner expected;
};

TEST(AdNetwork, KeepsEachBannersStateAsTheCallsLeaveIt) {
    using platform::BannerPosition;
    const platform::Rgba black{0, 0, 0, 1}, none{0, 0, 0, 0}, red{1, 0, 0, 1};
    const BannerCase cases[] = {
        {"colour and show before any banner",
         [](AdNetwork& n) {
             // Neither colouring nor showing makes a banner: both calls leave no entry for "b",
             // and only create_banner adds one.
             n.set_banner_background_color("b", {1, 0, 0, 1});
             n.show_banner("b");
         },
         false,
         {}},
        {"created",
         [](AdNetwork& n) { n.create_banner("b", BannerPosition::TopCenter); },
         true,
         {BannerPosition::TopCenter, none, false}},
        {"created, coloured, shown",
         [](AdNetwork& n) {
             n.create_banner("b", BannerPosition::TopCenter);
             n.set_banner_background_color("b", {0, 0, 0, 1});
             n.show_banner("b");
         },
         true,
         {BannerPosition::TopCenter, black, true}},
        {"created again: a fresh banner in place of the shown one",
         [](AdNetwork& n) {
             n.create_banner("b", BannerPosition::TopCenter);
             n.set_banner_background_color("b", {1, 0, 0, 1});
             n.show_banner("b");
             // Creating the unit again takes the new position and forgets the rest: the red
             // background goes back to fully transparent and the banner is hidden until it is
             // shown again.
             n.create_banner("b", BannerPosition::BottomCenter);
         },
         true,
         {BannerPosition::BottomCenter, none, false}},
        {"another unit's calls leave it alone",
         [](AdNetwork& n) {
             n.create_banner("b", BannerPosition::TopCenter);
             n.set_banner_background_color("b", {1, 0, 0, 1});
             n.create_banner("other", BannerPosition::TopCenter);
             // Only "other" is shown; "b" keeps its red background and stays hidden, since the
             // state is kept by unit.
             n.show_banner("other");
         },
         true,
         {BannerPosition::TopCenter, red, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AdNetwork net;
        c.calls(net);
        // This must hold before at("b") below, which throws for a missing unit. A failed ASSERT
        // leaves the whole test, so the cases after it do not run.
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
    test::NetworkLog log(net);
    const std::vector<std::string>& heard = log.heard;
    auto& ev = net.events();
    // The show is made from inside the delivery of the loaded event, so the network must accept
    // calls while it is reporting. The subscription is kept in a local so that it lasts through
    // the passes below.
    auto on_interstitial = ev.interstitial_loaded.subscribe(
        [&](std::string_view unit, const platform::AdInfo&) { net.show_interstitial(unit); });
    auto on_rewarded =
        ev.rewarded_loaded.subscribe([&](std::string_view unit, const platform::AdInfo&) { net.show_rewarded(unit); });
    if (rewarded) net.load_rewarded("u");
    else net.load_interstitial("u");
    // Ten seconds in steps of 0.1: enough for the 0.5 s load and the 5 s showing, with time left
    // for an event that should not come to turn up.
    for (int i = 0; i < 100; ++i) log.pass(0.1);
    EXPECT_FALSE(net.fullscreen_ad_shown());
    // Returned as a copy, because the log it refers to ends with this function.
    return heard;
}

// A mode, the format asked for, and the complete list of events expected in order, so that one
// event too many fails as well as one missing.
struct ModeCase {
    const char* mode;
    bool rewarded;
    std::vector<std::string> heard;
};

// A display failure still loads first and fails only when shown. A capped load gives the same
// event as one with no fill; the two differ only in their reason. The rewarded format adds the
// revenue and the reward between displayed and hidden.
TEST(AdNetwork, EachModeHoldsForBothFormatsAndEventsComeInAFullScreenAdsOrder) {
    const ModeCase cases[] = {
        {"fill", false, {"interstitial_loaded", "interstitial_displayed", "interstitial_hidden"}},
        {"fill",
         true,
         {"rewarded_loaded", "rewarded_displayed", "rewarded_revenue_paid", "rewarded_received_reward",
          "rewarded_hidden"}},
        {"nofill", false, {"interstitial_load_failed"}},
        {"nofill", true, {"rewarded_load_failed"}},
        {"script:displayfail", false, {"interstitial_loaded", "interstitial_display_failed"}},
        {"script:displayfail", true, {"rewarded_loaded", "rewarded_display_failed"}},
        {"script:fail", true, {"rewarded_load_failed"}},
        {"script:ok",
         true,
         {"rewarded_loaded", "rewarded_displayed", "rewarded_revenue_paid", "rewarded_received_reward",
          "rewarded_hidden"}},
        {"script:capped", false, {"interstitial_load_failed"}},
        {"script:capped", true, {"rewarded_load_failed"}},
        // The network's script never came: nothing is ever answered.
        {"script:blocked", false, {}},
        {"script:blocked", true, {}},
        {"blocked", false, {}},
        {"blocked", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.mode, c.rewarded ? "rewarded" : "interstitial"));
        EXPECT_EQ(one_ad(c.mode, c.rewarded), c.heard);
    }
}

TEST(AdNetwork, ABlockedNetworkAnswersNoCallAtAll) {
    AdNetwork net(*parse_ad_mode("blocked", nullptr));
    test::NetworkLog log(net);
    net.initialize();
    net.load_interstitial("i");
    // On a working network a show with nothing loaded is answered with a display failure; here
    // even that is silent.
    net.show_interstitial("i");
    net.load_rewarded("r");
    net.show_rewarded("r");
    log.pass(3600);
    EXPECT_TRUE(log.heard.empty());
    // Nothing is queued either: the events are not merely late, they were never made.
    EXPECT_FALSE(net.has_pending_events());
    // The initialisation, two loads and two shows.
    EXPECT_EQ(net.calls().size(), 5u);  // every call is still recorded
}

TEST(AdNetwork, ACappedLoadFailsWithItsReasonAndABlockedOneLeavesTheNextAnswered) {
    // No cap is set on this network, so the first failure comes from the script alone. The four
    // loads get capped, no answer, no fill, and then the fill that follows a finished list.
    AdNetwork net(*parse_ad_mode("script:capped,blocked,fail", nullptr));
    test::NetworkLog log(net);
    std::vector<std::string> reasons;
    auto sub = net.events().interstitial_load_failed.subscribe(
        [&](std::string_view, const platform::AdError& e) { reasons.push_back(e.message); });
    net.load_interstitial("i");
    net.load_interstitial("i");
    net.load_interstitial("i");
    net.load_interstitial("i");  // after the list: fill
    log.pass(1);
    EXPECT_EQ(log.heard, (std::vector<std::string>{"interstitial_load_failed", "interstitial_load_failed",
                                                   "interstitial_loaded"}));
    // Two reasons for three scripted loads: the blocked one gives no event, yet it uses up its
    // place in the list.
    EXPECT_EQ(reasons, (std::vector<std::string>{"capped", "no fill"}));
}

// One load made at a chosen time around a first interstitial, with a cap of `gap` seconds (0 for
// none), and whether that load should fail as capped.
struct CapCase {
    const char* label;
    double gap;
    bool rewarded;
    double after_close;  // when the next load is made, from the first ad's close (< 0: while it is up)
    bool capped;
};

// The operator's cap counts from the end of the last full-screen ad of
// either format, on the network's clock.
TEST(AdNetwork, WithinTheCapAFullScreenLoadFailsAsCapped) {
    // The first ad loads at 0.5 s and closes at 5.5 s, so a cap of 30 s runs to 35.5 s. A load at
    // 35.4 s is capped and one at 35.5 s is not: the end of the cap is already outside it. While
    // the ad is up the cap holds too, though there is no close to count from yet.
    const CapCase cases[] = {
        {"no cap", 0, false, 0, false},
        {"no cap, while an ad is up", 0, false, -1, false},
        {"at the close", 30, false, 0, true},
        {"just inside", 30, false, 29.9, true},
        {"at the cap", 30, false, 30, false},
        {"while an ad is up", 30, false, -1, true},
        {"a rewarded load after an interstitial", 30, true, 10, true},
        {"a rewarded load past the cap", 30, true, 31, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AdNetworkConfig config;
        // Set here so that the 5 s passed below is exactly the showing's length, whatever the
        // default.
        config.ad_duration_s = 5;
        AdNetwork net(config);
        net.set_fullscreen_gap(c.gap);
        test::NetworkLog log(net);
        std::vector<std::string> reasons;
        const auto failed = [&](std::string_view, const platform::AdError& e) { reasons.push_back(e.message); };
        auto s1 = net.events().interstitial_load_failed.subscribe(failed);
        auto s2 = net.events().rewarded_load_failed.subscribe(failed);
        net.load_interstitial("i");
        log.pass(0.5);
        net.show_interstitial("i");
        // One second leaves the ad up with 4 s to go; five bring it exactly to its close.
        log.pass(c.after_close < 0 ? 1 : 5);  // the ad closes by itself after 5 s
        if (c.after_close > 0) log.pass(c.after_close);
        // Checks the set-up, not the cap: without it a case could pass with the ad in the wrong
        // state.
        ASSERT_EQ(net.fullscreen_ad_shown(), c.after_close < 0);
        // Drops the first ad's events, so that what follows is the second load's answer. `reasons`
        // needs no clearing, as the first load does not fail.
        log.heard.clear();
        if (c.rewarded) net.load_rewarded("r");
        else net.load_interstitial("i");
        // The answer takes 0.5 s, a capped one included. In the cases with the ad up it is then
        // 1.5 s into its 5, so its hidden event does not mix with the answer.
        log.pass(0.5);
        const std::string format = c.rewarded ? "rewarded" : "interstitial";
        if (c.capped) {
            EXPECT_EQ(log.heard, (std::vector<std::string>{format + "_load_failed"}));
            EXPECT_EQ(reasons, (std::vector<std::string>{"capped"}));
        } else {
            EXPECT_EQ(log.heard.at(0), format + "_loaded");
            EXPECT_TRUE(reasons.empty());
        }
    }
}

TEST(AdNetwork, ScriptedOutcomesGoToLoadsInOrderWhateverTheirFormat) {
    AdNetwork net(*parse_ad_mode("script:fail,ok", nullptr));
    test::NetworkLog log(net);
    const std::vector<std::string>& heard = log.heard;
    // The formats share one list: the rewarded load takes the failure and the interstitial the
    // fill. With a list for each format the interstitial would have failed instead.
    net.load_rewarded("r");
    net.load_interstitial("i");
    net.load_rewarded("r");  // after the list: fill
    log.pass(0.5);
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded_load_failed", "interstitial_loaded", "rewarded_loaded"}));
}

TEST(AdNetwork, AWindowRewardedAdIsClickedAndClosedByThePlayer) {
    AdNetworkConfig config;
    config.auto_close = false;
    AdNetwork net(config);
    test::NetworkLog log(net);
    const std::vector<std::string>& heard = log.heard;
    net.load_rewarded("r");
    log.pass(0.5);
    net.show_rewarded("r");
    // The click is reported but does not close the ad, which is still up a minute later.
    net.click_fullscreen_ad();
    log.pass(60);
    EXPECT_TRUE(net.fullscreen_ad_shown());
    EXPECT_EQ(net.fullscreen_format(), "rewarded");
    net.close_fullscreen_ad();
    // Moves no time; it only delivers the events the close has queued. The reward comes with the
    // close, after the click, not when the ad is displayed.
    log.pass(0);
    EXPECT_FALSE(net.fullscreen_ad_shown());
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded_loaded", "rewarded_displayed", "rewarded_revenue_paid",
                                               "rewarded_clicked", "rewarded_received_reward", "rewarded_hidden"}));
}

// Plays `seconds` of a network that asks for an ad of each format every
// second and shows each as soon as it has loaded, as the controllers do;
// lists what it reported, with the time.
std::vector<std::string> random_run(std::uint64_t seed, double seconds) {
    AdNetworkConfig config;
    config.random_seed = seed;
    AdNetwork net(config);
    std::vector<std::string> heard;
    // Hears every event of both formats and the initialisation, each written as "12.300
    // interstitial_loaded". With the time in the text, two runs are equal only if their latencies
    // are too.
    net.on_event = [&](std::string_view e, std::string_view) {
        heard.push_back(fmt::format("{:.3f} {}", net.now(), e));
    };
    auto& ev = net.events();
    auto on_interstitial = ev.interstitial_loaded.subscribe(
        [&](std::string_view unit, const platform::AdInfo&) { net.show_interstitial(unit); });
    auto on_rewarded =
        ev.rewarded_loaded.subscribe([&](std::string_view unit, const platform::AdInfo&) { net.show_rewarded(unit); });
    net.initialize();
    // Ten frames to a second, with a load of each format in every tenth: 300 s make 3000 frames
    // and 300 loads of each. The loads come before the advance, so their latency starts at the
    // frame's beginning.
    for (int frame = 0; frame < static_cast<int>(seconds * 10); ++frame) {
        if (frame % 10 == 0) {
            net.load_interstitial("i");
            net.load_rewarded("r");
        }
        net.advance(0.1);
        net.deliver_due([] { return true; });
    }
    return heard;
}

std::size_t count_of(const std::vector<std::string>& heard, std::string_view event) {
    // Matches the end of the line after its time. The space before it keeps an event from matching
    // the tail of a longer name, as "loaded" would in "interstitial_loaded". The size is compared
    // first because the subtractions are unsigned and would wrap on a shorter line.
    return static_cast<std::size_t>(std::count_if(heard.begin(), heard.end(), [&](const std::string& h) {
        return h.size() > event.size() && h.compare(h.size() - event.size(), event.size(), event) == 0 &&
               h[h.size() - event.size() - 1] == ' ';
    }));
}

TEST(AdNetworkRandom, TheSameSeedGivesTheSameNetworkAndAnotherSeedAnother) {
    const auto once = random_run(7, 300), again = random_run(7, 300), other = random_run(8, 300);
    // Compares whole lists, so order, kinds and times to the millisecond must all agree; nothing
    // but the seed may feed the network's chances.
    EXPECT_EQ(once, again);
    EXPECT_NE(once, other);
}

TEST(AdNetworkRandom, MixesFillsNoFillsDisplayFailuresClicksAndSlowAnswers) {
    const auto heard = random_run(1, 1200);  // 2400 loads
    for (const char* event :
         {"interstitial_loaded", "interstitial_load_failed", "interstitial_display_failed", "interstitial_displayed",
          "interstitial_clicked", "interstitial_hidden", "rewarded_loaded", "rewarded_load_failed",
          "rewarded_display_failed", "rewarded_displayed", "rewarded_clicked", "rewarded_revenue_paid",
          "rewarded_received_reward", "rewarded_hidden", "initialized"})
        EXPECT_GT(count_of(heard, event), 0u) << event;
    // A showing ends no more than once, and a reward comes only with its end.
    EXPECT_LE(count_of(heard, "interstitial_hidden"), count_of(heard, "interstitial_displayed"));
    // Not an equality: a showing may still be up when the run stops.
    EXPECT_LE(count_of(heard, "rewarded_hidden"), count_of(heard, "rewarded_displayed"));
    EXPECT_LE(count_of(heard, "rewarded_received_reward"), count_of(heard, "rewarded_hidden"));
    // The run makes 1200 interstitial loads, one a second, and each gives at most one of these two
    // events.
    const std::size_t answers = count_of(heard, "interstitial_loaded") + count_of(heard, "interstitial_load_failed");
    EXPECT_GT(answers, 1000u);
    EXPECT_LT(answers, 1200u);  // some still on their way: answers slower than the gap between loads
}

// Measures latencies with one load on its way at a time, so that each answer can be set against
// the moment in `asked`.
TEST(AdNetworkRandom, SomeAnswersComeLaterThanAnyScenesLength) {
    AdNetworkConfig config;
    config.random_seed = 3;
    AdNetwork net(config);
    std::vector<double> latencies;
    double asked = 0;
    net.on_event = [&](std::string_view e, std::string_view) {
        if (e == "interstitial_loaded" || e == "interstitial_load_failed") latencies.push_back(net.now() - asked);
    };
    // A load the network has blocked is never answered: each is waited for
    // longer than the slowest answer, then counted as such.
    int unanswered = 0;
    for (int i = 0; i < 500; ++i) {
        asked = net.now();
        // An answer is noticed by the list growing, since the handler above adds to it during
        // deliver_due.
        const std::size_t before = latencies.size();
        net.load_interstitial("i");
        // The 200 s must stay above the longest latency, held under 150.1 s below. If the wait
        // were shorter, a slow answer would be counted as missing here and then be timed against
        // the next load.
        while (latencies.size() == before && net.now() - asked < 200) {
            net.advance(0.01);
            net.deliver_due([] { return true; });
        }
        if (latencies.size() == before) ++unanswered;
    }
    // Of 500 loads some are blocked, but fewer than 60. The bounds here are wide because they test
    // the mixture, not exact chances.
    EXPECT_GT(unanswered, 5);
    EXPECT_LT(unanswered, 60);
    const auto quick = std::count_if(latencies.begin(), latencies.end(), [](double l) { return l < 2; });
    const auto slow = std::count_if(latencies.begin(), latencies.end(), [](double l) { return l > 30; });
    // More than half of all the loads are answered within 2 s, while a few take over 30.
    EXPECT_GT(quick, 250);
    EXPECT_GT(slow, 5);
    EXPECT_LT(*std::max_element(latencies.begin(), latencies.end()), 150.1);
}

TEST(AdNetwork, AShowingEndsOnceWhenThePlayerClosesItBeforeItClosesByItself) {
    AdNetwork net;  // closes by itself after 5 s
    test::NetworkLog log(net);
    const std::vector<std::string>& heard = log.heard;
    net.load_rewarded("r");
    log.pass(0.5);
    net.show_rewarded("r");
    log.pass(1);
    // Closed 1 s into the showing. Its own end would have come 4 s later, well inside the 10 s
    // passed below, and must not bring a second reward or hidden event.
    net.close_fullscreen_ad();
    net.click_fullscreen_ad();  // nothing is shown any more
    log.pass(10);
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded_loaded", "rewarded_displayed", "rewarded_revenue_paid",
                                               "rewarded_received_reward", "rewarded_hidden"}));
}

TEST(AdNetwork, KeepsTheLatestCallsAndCountsThemAll) {
    AdNetworkConfig config;
    // The limit is on the records kept, not on the counting: count() still knows of all 1000 loads
    // when most of their records are gone.
    config.record_limit = 10;
    AdNetwork net(config);
    for (int i = 0; i < 1000; ++i) net.load_interstitial(i % 2 ? "odd" : "even");
    net.set_user_id("USER_ID");
    EXPECT_EQ(net.count("load_interstitial"), 1000u);
    EXPECT_EQ(net.count("set_user_id"), 1u);
    EXPECT_GE(net.calls().size(), 10u);
    // The record may grow to twice its limit before old calls are dropped, so its size is only
    // known to lie between 10 and 20 here.
    EXPECT_LE(net.calls().size(), 20u);
    EXPECT_EQ(net.calls().back().call, "set_user_id");
    // Calls are numbered from 1 over the network's whole life, so a number stays the same when
    // earlier records go and is not an index into calls().
    EXPECT_EQ(net.calls().back().number, 1001u);
    // The last load had i = 999, which is odd.
    EXPECT_EQ(net.calls()[net.calls().size() - 2].unit, "odd");
}

TEST(AdNetwork, AnEventSaysWhichCallItAnswers) {
    AdNetwork net;
    std::vector<std::uint64_t> answering;
    // answering() is read during the event, the only time it names a call; after the delivery it
    // is 0 again, as checked at the end.
    net.on_event = [&](std::string_view, std::string_view) { answering.push_back(net.answering()); };
    net.initialize();                // call 1
    net.load_interstitial("first");  // call 2
    net.advance(0.3);
    net.load_interstitial("second");  // call 3
    net.advance(1);
    // One delivery brings all three in the order they fall due: the initialisation at 0.25 s, the
    // first load at 0.5 s and the second, asked at 0.3 s, at 0.8 s.
    net.deliver_due([] { return true; });
    EXPECT_EQ(answering, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(net.answering(), 0u);
}

TEST(AdNetwork, ALoadedAdNobodyShowsExpiresAfterAnHour) {
    AdNetwork net;
    net.load_rewarded("r");
    net.advance(0.5);
    net.deliver_due([] { return true; });  // loaded at 0.5 s
    // The hour counts from the answer, not from the call: the ad is now 3599.9 s old though it was
    // asked for 3600.4 s ago, and it is still ready. The next 0.2 s take it to 3600.1 s.
    net.advance(3599.9);
    EXPECT_TRUE(net.is_rewarded_ready("r"));
    net.advance(0.2);
    // No delivery is needed for this: an ad expires by the clock's advance alone.
    EXPECT_FALSE(net.is_rewarded_ready("r"));
}

}  // namespace
}  // namespace cr::ad_network
