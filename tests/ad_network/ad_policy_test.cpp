// The operator's ad policy as a game meets it: when the levels' requests
// take the screen under each policy, how the controllers hear what it holds
// or refuses, the ad a player asks for, and a level that plays frame for
// frame alike whatever the policy. Not the settings' reading (content/).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ads/interstitial.h"
#include "ads/rewarded.h"
#include "support/ads.h"
#include "support/play.h"

namespace cr::test {
namespace {

using ads::Interstitial;
using ads::Rewarded;
using platform::AdPolicy;

constexpr AdPolicy kExact = AdPolicy::exact();
constexpr AdPolicy kKind{};
// Between scenes with no cap, and rewarded ads shown as interstitials: the
// moment's rule alone.
constexpr AdPolicy kScenesOnly{0, AdPolicy::Moment::BetweenScenes, AdPolicy::Unasked::AsInterstitials};

// Two scenes, each with both controllers; each one's "go" leads to the other.
std::unique_ptr<content::Content> two_scenes(const AdPolicy& policy) {
    const std::string controllers =
        R"(, { "id": "ads", "class": "Interstitial" }, { "id": "rewarded", "class": "Rewarded" })";
    auto content = fixture({{"A", probe_scene("B", controllers)}, {"B", probe_scene("A", controllers)}});
    content->set_ad_policy(policy);
    return content;
}

// What the game does at a time: a level's request (as Level's
// request_interstitial and request_rewarded make it), or the scene left.
enum class Do { AskInterstitial, AskRewarded, Leave };
struct Act {
    double at;
    Do what;
};

// Each full-screen ad displayed, as "interstitial 10.0": its format and the
// clock of the frame it took the screen.
std::vector<std::string> displayed(const Play& play) {
    std::vector<std::string> out;
    for (const auto& e : play.events("ad")) {
        for (const char* format : {"interstitial", "rewarded"})
            if (e.name == fmt::format("{}_displayed", format)) out.push_back(fmt::format("{} {:.1f}", format, e.t));
    }
    return out;
}

void act(Play& play, const Act& a) {
    play.advance_to(a.at);
    const platform::AdSettings& settings = play.game().content().ad_settings();
    switch (a.what) {
        case Do::AskInterstitial: Interstitial::request(play.ads(), settings); break;
        case Do::AskRewarded: Rewarded::request(play.ads(), settings); break;
        case Do::Leave: play.tap("go"); break;
    }
}

std::vector<std::string> play_acts(const AdPolicy& policy, const std::vector<Act>& acts) {
    auto content = two_scenes(policy);
    Play play(*content, "A");
    for (const Act& a : acts) act(play, a);
    play.advance_by(10);
    return displayed(play);
}

using Shown = std::vector<std::string>;
struct MomentCase {
    const char* label;
    std::vector<Act> acts;
    Shown exact, kind, scenes_only;  // what each policy displays, and when
};

// A test ad loads in 0.5 s and closes by itself 5 s after it shows; a tap
// leaves in the frame after it (0.01 s on).
TEST(AdPolicy, EachPolicyShowsTheLevelsRequestsAtItsOwnMoments) {
    const MomentCase cases[] = {
        {"asked mid-scene: held for the scene change",
         {{3, Do::AskInterstitial}, {10, Do::Leave}},
         {"interstitial 3.5"},
         {"interstitial 10.0"},
         {"interstitial 10.0"}},
        {"asked as the scene starts: held all the same",
         {{0, Do::AskInterstitial}, {4, Do::Leave}},
         {"interstitial 0.5"},
         {"interstitial 4.0"},
         {"interstitial 4.0"}},
        {"asked again within the cap: dropped at the next scene change",
         {{1, Do::AskInterstitial}, {5, Do::Leave}, {20, Do::AskInterstitial}, {30, Do::Leave}},
         {"interstitial 1.5", "interstitial 20.5"},
         {"interstitial 5.0"},
         {"interstitial 5.0", "interstitial 30.0"}},
        // The first ad is up from 5.01 to 10.01: the cap runs out at 130.01.
        {"a scene change a frame before the cap runs out",
         {{1, Do::AskInterstitial}, {5, Do::Leave}, {125, Do::AskInterstitial}, {129.99, Do::Leave}},
         {"interstitial 1.5", "interstitial 125.5"},
         {"interstitial 5.0"},
         {"interstitial 5.0", "interstitial 130.0"}},
        {"a scene change a frame after it",
         {{1, Do::AskInterstitial}, {5, Do::Leave}, {125, Do::AskInterstitial}, {130.01, Do::Leave}},
         {"interstitial 1.5", "interstitial 125.5"},
         {"interstitial 5.0", "interstitial 130.0"},
         {"interstitial 5.0", "interstitial 130.0"}},
        {"two asked one after the other: one held, the second refused",
         {{1, Do::AskInterstitial}, {2, Do::AskInterstitial}, {10, Do::Leave}},
         {"interstitial 1.5", "interstitial 2.5"},
         {"interstitial 10.0"},
         {"interstitial 10.0"}},
        {"two asked in one frame: both load, one is held",
         {{1, Do::AskInterstitial}, {1, Do::AskInterstitial}, {10, Do::Leave}},
         {"interstitial 1.5", "interstitial 1.5"},
         {"interstitial 10.0"},
         {"interstitial 10.0"}},
        {"never two back to back: one still up at the next scene change",
         {{1, Do::AskInterstitial}, {3, Do::Leave}, {3.5, Do::AskInterstitial}, {6, Do::Leave}},
         {"interstitial 1.5", "interstitial 4.0"},
         {"interstitial 3.0"},
         {"interstitial 3.0"}},
        {"a rewarded ad nobody asked for",
         {{1, Do::AskRewarded}, {5, Do::Leave}},
         {"rewarded 1.5"},
         {},
         {"rewarded 5.0"}},
        {"a rewarded one and an interstitial: one full-screen ad to a scene change",
         {{1, Do::AskRewarded}, {2, Do::AskInterstitial}, {5, Do::Leave}},
         {"rewarded 1.5", "interstitial 2.5"},
         {"interstitial 5.0"},
         {"rewarded 5.0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(play_acts(kExact, c.acts), c.exact) << "exact";
        EXPECT_EQ(play_acts(kKind, c.acts), c.kind) << "kind";
        EXPECT_EQ(play_acts(kScenesOnly, c.acts), c.scenes_only) << "between scenes, no cap";
    }
}

// The reasons the SDK gives, in order, for each failed load and display.
struct Reasons {
    explicit Reasons(platform::AdSdk& sdk) {
        auto& ev = sdk.events();
        subs.push_back(ev.interstitial_load_failed.subscribe(
            [this](std::string_view, const platform::AdError& e) { heard.push_back("load: " + e.message); }));
        subs.push_back(ev.interstitial_display_failed.subscribe(
            [this](std::string_view, const platform::AdError& e, const platform::AdInfo&) {
                heard.push_back("display: " + e.message);
            }));
        subs.push_back(ev.rewarded_load_failed.subscribe(
            [this](std::string_view, const platform::AdError& e) { heard.push_back("rewarded load: " + e.message); }));
    }
    std::vector<std::string> heard;
    std::vector<platform::Subscription> subs;
};

std::size_t loads_between(const Play& play, std::string_view call, double from, double to) {
    std::size_t n = 0;
    for (double t : play.sdk_times(call)) n += t >= from - 1e-9 && t < to ? 1 : 0;
    return n;
}

// Seconds from each failed load of a format to the retry, to the
// hundredth. A refused load fails in the frame it is made: its retry is the
// next load in a later frame.
std::vector<double> retry_waits(const Play& play, std::string_view format) {
    std::vector<double> waits;
    const auto loads = play.events("sdk", fmt::format("load_{}", format));
    for (const auto& f : play.events("ad", fmt::format("{}_load_failed", format))) {
        const auto retry =
            std::find_if(loads.begin(), loads.end(), [&](const engine::TraceEvent& l) { return l.frame > f.frame; });
        if (retry != loads.end()) waits.push_back(std::round((retry->t - f.t) * 100) / 100);
    }
    return waits;
}

TEST(AdPolicy, AHeldAdIsALoadAndARefusedOneAFailureTheControllerBacksOffFrom) {
    auto content = two_scenes(kKind);
    Play play(*content, "A");
    Reasons reasons(play.ads());
    act(play, {1, Do::AskInterstitial});
    play.advance_to(2);
    // Loaded, shown, held: to the controller an answered load.
    EXPECT_TRUE(play.ads().fullscreen_ad_held());
    EXPECT_EQ(play.script<Interstitial>("ads").retryAttempt, 0);
    EXPECT_TRUE(reasons.heard.empty());
    // A second request while one is held fails at once, and its retries
    // back off as after any failure.
    act(play, {2, Do::AskInterstitial});
    play.advance_to(29.9);
    EXPECT_EQ(retry_waits(play, "interstitial"), (std::vector<double>{2, 4, 8}));
    EXPECT_EQ(reasons.heard, std::vector<std::string>(4, "load: capped"));
    EXPECT_EQ(play.count("ad", "interstitial_displayed"), 0u);

    act(play, {30, Do::Leave});
    EXPECT_EQ(play.count("ad", "interstitial_displayed"), 1u);
    EXPECT_FALSE(play.ads().fullscreen_ad_held());
    // In B, 20 s after that ad: held, then dropped at the scene change
    // as capped. The controller that asked has gone with its scene; the
    // next scene's hears the failure and asks once, which is held in its turn.
    reasons.heard.clear();
    act(play, {50, Do::AskInterstitial});
    act(play, {60, Do::Leave});
    play.advance_to(90);
    EXPECT_EQ(reasons.heard, std::vector<std::string>{"display: capped"});
    EXPECT_EQ(loads_between(play, "load_interstitial", 60, 90), 1u);
    EXPECT_TRUE(play.ads().fullscreen_ad_held());
    EXPECT_EQ(play.count("ad", "interstitial_displayed"), 1u);
}

TEST(AdPolicy, ARewardedAdNobodyAskedForIsRefusedAndTheRetriesBackOff) {
    auto content = two_scenes(kKind);
    Play play(*content, "A");
    Reasons reasons(play.ads());
    act(play, {1, Do::AskRewarded});
    play.advance_to(20);
    EXPECT_EQ(retry_waits(play, "rewarded"), (std::vector<double>{2, 4, 8}));
    EXPECT_EQ(reasons.heard, std::vector<std::string>(4, "rewarded load: rewarded ads only when the player asks"));
    act(play, {20, Do::Leave});
    play.advance_by(10);
    EXPECT_EQ(play.count("ad", "rewarded_loaded"), 0u);
    EXPECT_EQ(play.count("ad", "rewarded_displayed"), 0u);
}

// A hint the player watches an ad for: shown mid-scene, as soon as it loads,
// with its reward; and the player has had a full-screen ad, so the cap runs
// from its end.
TEST(AdPolicy, ARewardedAdThePlayerAsksForShowsAtOnceAndStartsTheCap) {
    auto content = two_scenes(kKind);
    Play play(*content, "A");
    play.advance_to(3);
    play.ads().load_rewarded_for_player(content->ad_settings().rewarded_ad_unit);
    play.advance_to(3.49);
    EXPECT_EQ(play.count("ad", "rewarded_displayed"), 0u);
    play.advance_to(3.51);
    EXPECT_EQ(displayed(play), Shown{"rewarded 3.5"});
    play.advance_to(10);
    EXPECT_EQ(play.count("ad", "rewarded_received_reward"), 1u);
    EXPECT_EQ(play.count("ad", "rewarded_hidden"), 1u);
    act(play, {20, Do::AskInterstitial});
    act(play, {30, Do::Leave});
    play.advance_by(10);
    EXPECT_EQ(displayed(play), Shown{"rewarded 3.5"});
    EXPECT_EQ(play.count("ad", "interstitial_display_failed"), 1u);
}

// The cap counts the player's own time: frames a front end plays fast move
// the network's clock (so a fast play traces as a slow one) but not the
// player's, and an ad is no sooner for them.
TEST(AdPolicy, TheCapCountsThePlayersTimeNotTheFastFramesOfAPlayPlayedFast) {
    ad_network::AdNetwork network;
    network.set_policy({20, platform::AdPolicy::Moment::AtOnce, platform::AdPolicy::Unasked::Never});
    std::vector<std::string> events;
    network.on_event = [&](std::string_view event, std::string_view) { events.emplace_back(event); };
    const auto run = [&](double seconds, double wall_per_frame) {
        for (double t = 0; t < seconds; t += 0.05) {
            network.advance(0.05, wall_per_frame);
            network.deliver_due([] { return true; });
        }
    };
    const auto loaded = [&] { return std::count(events.begin(), events.end(), "interstitial_loaded"); };
    network.load_interstitial("bbbbbbbbbbbbbbb2");
    run(1, 0.05);
    ASSERT_EQ(loaded(), 1);
    network.show_interstitial("bbbbbbbbbbbbbbb2");
    run(6, 0.05);  // shown, and closed by itself
    ASSERT_FALSE(network.fullscreen_ad_shown());
    // Forty seconds of the network's clock in fast frames, but 10 s of the player's.
    run(40, 0.0125);
    network.load_interstitial("bbbbbbbbbbbbbbb2");
    run(1, 0.05);
    EXPECT_EQ(loaded(), 1) << "an ad within the player's 20 s";
    run(10, 0.05);
    network.load_interstitial("bbbbbbbbbbbbbbb2");
    run(1, 0.05);
    EXPECT_EQ(loaded(), 2);
}

// What the levels do, as a player meets it: chapter 1's first level, its
// wrong answer (the failure card with its rewarded request), then the right
// one and the next level's answer.
struct LevelPlay {
    std::vector<std::string> own;  // every event of the scenes' own, with its frame
    Play play;
};

std::unique_ptr<LevelPlay> play_chapter1(const content::Content& content) {
    auto out = std::unique_ptr<LevelPlay>(new LevelPlay{{}, Play(content, "Lvl_1_i")});
    Play& play = out->play;
    for (const auto& [scene, answer] : std::vector<std::pair<std::string, std::string>>{
             {"Lvl_1_i", "PuncherButton"}, {"Lvl_1_i", "PhoneButton"}, {"Lvl_1_ii", "LeftButton"}}) {
        while (play.scene() != scene || !play.visible(answer)) play.frames(1);
        play.tap(answer);
        play.frames(1);
    }
    while (play.scene() == "Lvl_1_ii") play.frames(1);
    play.advance_by(10);
    for (const auto& e : play.trace().events())
        if (e.ev != "ad" && e.ev != "sdk")
            out->own.push_back(fmt::format("{} {} {} {}{} {}", e.frame, e.scene, e.ev, e.obj, e.name, e.value));
    return out;
}

TEST(AdPolicy, UnderTheExactPolicyEachAdShowsInTheFrameItLoadsAndNoPolicyMovesALevelsFrames) {
    const auto exact = play_chapter1(game_content());
    const auto players = play_chapter1(players_content());
    ASSERT_GT(exact->own.size(), 20u);
    EXPECT_EQ(exact->own, players->own);

    // The exact policy's rhythm: each loaded ad asked to show in the frame
    // its load is answered, and on screen in the next, whatever scene has
    // come since.
    const auto& events = exact->play.trace().events();
    const auto in_frame = [&](std::uint64_t frame, std::string_view ev, const std::string& name) {
        return std::any_of(events.begin(), events.end(),
                           [&](const auto& e) { return e.frame == frame && e.ev == ev && e.name == name; });
    };
    std::size_t loaded = 0;
    for (const auto& e : events) {
        if (e.ev != "ad" || (e.name != "interstitial_loaded" && e.name != "rewarded_loaded")) continue;
        ++loaded;
        const std::string format = e.name.substr(0, e.name.find('_'));
        EXPECT_TRUE(in_frame(e.frame, "sdk", "show_" + format)) << format << " loaded in frame " << e.frame;
        EXPECT_TRUE(in_frame(e.frame + 1, "ad", format + "_displayed")) << format << " loaded in frame " << e.frame;
    }
    EXPECT_EQ(exact->play.count("ad", "interstitial_displayed") + exact->play.count("ad", "rewarded_displayed"),
              loaded);
    EXPECT_GE(exact->play.count("ad", "rewarded_displayed"), 1u);
    EXPECT_GE(exact->play.count("ad", "interstitial_displayed"), 2u);
}

}  // namespace
}  // namespace cr::test
