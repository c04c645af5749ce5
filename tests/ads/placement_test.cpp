// The browser's ad placement network behind the SDK interface, with a page
// that answers as the network's documentation says: consent before any
// configuration, each break's status mapped for the controllers, and no
// status that makes the game ask for breaks faster than their back-off.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <optional>

#include "ads/interstitial.h"
#include "support/ads.h"
#include "support/play.h"

namespace cr::test {
namespace {

using ads::Interstitial;

// The page's side as a test sees it: what the network asked, and an answer
// to give each break (inside the call, as a quick page may).
struct FakePage final : ad_network::PlacementPage {
    ad_network::AdNetwork* net = nullptr;
    std::vector<bool> configured;  // non_personalised, for each configure
    std::vector<bool> switched;    // for each later change
    std::vector<std::uint64_t> breaks;
    std::vector<double> break_times;
    int banners = 0;
    std::function<void(std::uint64_t)> answer;

    void configure(bool non_personalised) override { configured.push_back(non_personalised); }
    void set_non_personalised(bool non_personalised) override { switched.push_back(non_personalised); }
    void ad_break(std::uint64_t id, std::string_view) override {
        breaks.push_back(id);
        break_times.push_back(net->now());
        if (answer) answer(id);
    }
    void show_banner() override { ++banners; }
};

struct ConsentCase {
    const char* label;
    bool child_directed;
    std::optional<bool> before;  // the player's choice when the SDK starts (personalised?)
    std::optional<bool> after;   // a choice made later
    std::vector<bool> configured_before, configured_after;
};

TEST(Placement, NothingIsAskedOfTheNetworkBeforeTheConsentChoiceUnlessTheGameIsForChildren) {
    const ConsentCase cases[] = {
        {"no choice yet", false, std::nullopt, std::nullopt, {}, {}},
        {"chosen later, non-personalised", false, std::nullopt, false, {}, {true}},
        {"chosen later, personalised", false, std::nullopt, true, {}, {false}},
        {"chosen before, personalised", false, true, std::nullopt, {false}, {false}},
        {"for children, never asked", true, std::nullopt, std::nullopt, {true}, {true}},
        {"for children, personalised refused", true, true, std::nullopt, {true}, {true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ad_network::AdNetwork net;
        FakePage page;
        page.net = &net;
        net.use_placement(&page, c.child_directed);
        NetworkLog log(net);
        net.set_consent(c.before);
        net.initialize();
        net.initialize();  // a second start-up script: one configuration
        log.pass(1);
        EXPECT_EQ(page.configured, c.configured_before);
        if (c.after) net.set_consent(c.after);
        EXPECT_EQ(page.configured, c.configured_after);
        EXPECT_TRUE(log.heard.empty());  // nothing is ready until the page says so
        net.placement_ready();
        log.pass(0);
        EXPECT_EQ(log.heard, (std::vector<std::string>{"initialized", "initialized"}));
    }
}

TEST(Placement, AChoiceChangedOnceConfiguredSwitchesLaterRequestsAndTheBannerShowsWhenAsked) {
    ad_network::AdNetwork net;
    FakePage page;
    page.net = &net;
    net.use_placement(&page, false);
    net.set_consent(true);
    net.initialize();
    net.set_consent(false);
    net.set_consent(true);
    EXPECT_EQ(page.switched, (std::vector<bool>{true, false}));
    net.create_banner("b", platform::BannerPosition::TopCenter);
    EXPECT_EQ(page.banners, 0);
    net.show_banner("b");
    EXPECT_EQ(page.banners, 1);
}

std::unique_ptr<content::Content> ad_scene() {
    return fixture({{"WithAds", probe_scene("WithAds", R"(, { "id": "ads", "class": "Interstitial" })")}});
}

// The breaks a controller asks for in two minutes when every break comes back
// with `status`, answered at once.
struct BreakRun {
    std::vector<double> break_times;
    std::vector<std::string> load_failures;  // their reasons
    std::size_t displayed = 0, hidden = 0, display_failed = 0;
};
BreakRun two_minutes(const std::string& status) {
    auto content = ad_scene();
    Play play(*content, "WithAds");
    FakePage page;
    page.net = &play.ads();
    page.answer = [&](std::uint64_t id) {
        if (status == "viewed") play.ads().placement_before_ad(id);
        play.ads().placement_after_ad(id);
        play.ads().placement_break_done(id, status);
    };
    play.ads().use_placement(&page, false);
    BreakRun run;
    auto sub = play.ads().events().interstitial_load_failed.subscribe(
        [&](std::string_view, const platform::AdError& e) { run.load_failures.push_back(e.message); });
    play.script<Interstitial>("ads").LoadInterstitial();
    play.advance_by(120);
    run.break_times = page.break_times;
    run.displayed = play.count("ad", "interstitial_displayed");
    run.hidden = play.count("ad", "interstitial_hidden");
    run.display_failed = play.count("ad", "interstitial_display_failed");
    return run;
}

TEST(Placement, AViewedBreakIsAnAdDisplayedThenHiddenAndNothingMore) {
    const BreakRun run = two_minutes("viewed");
    EXPECT_EQ(run.break_times.size(), 1u);
    EXPECT_EQ(run.displayed, 1u);
    EXPECT_EQ(run.hidden, 1u);
    EXPECT_EQ(run.display_failed, 0u);
    EXPECT_TRUE(run.load_failures.empty());
}

// Every status but viewed is a display failure whose next load fails with
// it: the controller's back-off then spaces the breaks, two seconds at least.
TEST(Placement, UnderEveryOtherStatusBreaksComeNoFasterThanTheBackOff) {
    for (const char* status :
         {"notReady", "timeout", "error", "noAdPreloaded", "frequencyCapped", "ignored", "other", "dismissed"}) {
        SCOPED_TRACE(status);
        const BreakRun run = two_minutes(status);
        ASSERT_GE(run.break_times.size(), 2u);
        EXPECT_LE(run.break_times.size(), 61u);
        for (std::size_t i = 1; i < run.break_times.size(); ++i)
            EXPECT_GE(run.break_times[i] - run.break_times[i - 1], 2.0 - 1e-6) << i;
        EXPECT_EQ(run.displayed, 0u);
        EXPECT_EQ(run.display_failed, run.break_times.size());
        ASSERT_FALSE(run.load_failures.empty());
        for (const std::string& reason : run.load_failures) EXPECT_EQ(reason, status);
    }
}

TEST(Placement, ABreakNeverAnsweredAsksForNoOther) {
    auto content = ad_scene();
    Play play(*content, "WithAds");
    FakePage page;  // the script never came: adBreak's calls wait for ever
    page.net = &play.ads();
    play.ads().use_placement(&page, false);
    play.script<Interstitial>("ads").LoadInterstitial();
    play.advance_by(300);
    EXPECT_EQ(page.breaks.size(), 1u);
    EXPECT_EQ(play.sdk("load_interstitial"), 1u);
    EXPECT_FALSE(play.ads().fullscreen_ad_shown());
    // A later request while it is open fails, and its retries back off.
    play.script<Interstitial>("ads").LoadInterstitial();
    play.advance_by(2 + 4 + 8 + 16 + 1);
    EXPECT_EQ(page.breaks.size(), 1u);
    EXPECT_EQ(play.sdk("load_interstitial"), 6u);  // the request, then retries after 2, 4, 8 and 16 s
    EXPECT_EQ(play.count("ad", "interstitial_load_failed"), 5u);
}

TEST(Placement, TheBreakHoldsTheScreenFromBeforeAdToAfterAdAndStartsTheCap) {
    auto content = ad_scene();
    Play play(*content, "WithAds");
    FakePage page;
    page.net = &play.ads();
    play.ads().use_placement(&page, false);
    play.ads().set_fullscreen_gap(30);
    play.script<Interstitial>("ads").LoadInterstitial();
    play.frames(1);
    ASSERT_EQ(page.breaks.size(), 1u);
    EXPECT_FALSE(play.ads().fullscreen_ad_shown());
    play.ads().placement_before_ad(page.breaks[0]);
    EXPECT_TRUE(play.ads().fullscreen_ad_shown());
    play.advance_by(10);  // a slow ad
    play.ads().placement_after_ad(page.breaks[0]);
    EXPECT_FALSE(play.ads().fullscreen_ad_shown());
    play.ads().placement_break_done(page.breaks[0], "viewed");
    play.frames(1);
    EXPECT_EQ(play.count("ad", "interstitial_hidden"), 1u);
    // Within the cap the next request fails as capped, and the back-off
    // waits out the rest: 2 + 4 + 8 + 16 s, past 30 s.
    play.script<Interstitial>("ads").LoadInterstitial();
    play.advance_by(40);
    const std::vector<double> loads = play.sdk_times("load_interstitial");
    ASSERT_EQ(loads.size(), 6u);  // the first ad's, then the capped ones and the one past the cap
    std::vector<double> waits;
    for (std::size_t i = 2; i < loads.size(); ++i) waits.push_back(std::round(loads[i] - loads[i - 1]));
    EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16}));
    EXPECT_EQ(play.count("ad", "interstitial_load_failed"), 4u);
    EXPECT_EQ(page.breaks.size(), 2u);
}

// The player's policy on this network too: the page is asked for a break
// only between two scenes, and within the cap not at all.
TEST(Placement, UnderThePlayersPolicyTheBreakWaitsForTheSceneChangeAndTheCap) {
    const std::string ads = R"(, { "id": "ads", "class": "Interstitial" })";
    auto content = fixture({{"A", probe_scene("B", ads)}, {"B", probe_scene("A", ads)}});
    content->set_ad_policy(platform::AdPolicy{});
    Play play(*content, "A");
    FakePage page;
    page.net = &play.ads();
    page.answer = [&](std::uint64_t id) {
        play.ads().placement_before_ad(id);
        play.ads().placement_after_ad(id);
        play.ads().placement_break_done(id, "viewed");
    };
    play.ads().use_placement(&page, false);
    play.advance_to(1);
    Interstitial::request(play.ads(), content->ad_settings());
    play.advance_to(9.99);
    EXPECT_TRUE(page.breaks.empty());
    EXPECT_TRUE(play.ads().fullscreen_ad_held());
    play.tap("go");
    ASSERT_EQ(page.break_times.size(), 1u);
    EXPECT_NEAR(page.break_times[0], 10.0, 0.02);
    play.frames(1);
    EXPECT_EQ(play.count("ad", "interstitial_displayed"), 1u);
    // B's request, 20 s after the ad: held, then dropped at the change.
    play.advance_to(20);
    Interstitial::request(play.ads(), content->ad_settings());
    play.advance_to(30);
    play.tap("go");
    play.frames(1);
    EXPECT_EQ(page.break_times.size(), 1u);
    EXPECT_EQ(play.count("ad", "interstitial_display_failed"), 1u);
    // A hint's rewarded ad is a break of another kind, which the page does
    // not make: its load fails, saying so.
    std::vector<std::string> reasons;
    auto sub = play.ads().events().rewarded_load_failed.subscribe(
        [&](std::string_view, const platform::AdError& e) { reasons.push_back(e.message); });
    play.ads().load_rewarded_for_player(content->ad_settings().rewarded_ad_unit);
    play.frames(1);
    EXPECT_EQ(reasons, std::vector<std::string>{"the placement network offers no rewarded ad for the player yet"});
    EXPECT_EQ(page.break_times.size(), 1u);
}

}  // namespace
}  // namespace cr::test
