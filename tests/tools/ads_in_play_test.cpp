// The whole game from the menu to the credits, taking the first answer
// everywhere (and, back at a level after a failure, the next one), headless
// on the simulated network that fills every request: how many full-screen
// ads a player sees under the content's own ad policy, when, and for how
// long, beside the levels' own rhythm (the exact policy).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/story_graph.h"
#include "support/play.h"

namespace cr::test {
namespace {

constexpr double kFrame_s = 1.0 / 60;
constexpr double kPatience_s = 300;  // longer than any wait of the game

struct Shown {
    std::string format, scene;
    double from, to;  // the game's clock (headless, the network's too)
    bool at_scene_change;
};

struct Played {
    std::vector<Shown> ads;
    double seconds = 0;
    std::string stuck;  // why the play never reached the credits
    double ads_up_s() const {
        double up = 0;
        for (const Shown& s : ads) up += s.to - s.from;
        return up;
    }
};

Played play_first_answers(const content::Content& content) {
    static const tools::StoryGraph graph = tools::explore(game_content(), game_content().start_scene());
    const std::string end = "Lvl_6_credits";
    Played out;
    ad_network::AdNetwork network;
    engine::Trace trace(true, nullptr);
    engine::Game game(content, network, &trace);
    game.start(graph.start);
    std::map<std::string, std::size_t> tried;  // answers taken in each scene so far
    auto scenes = [&] {
        std::size_t n = 0;
        for (const auto& e : trace.events()) n += e.ev == "scene" ? 1u : 0u;
        return n;
    };
    auto run_until = [&](const auto& done) {
        for (const double until = game.clock() + kPatience_s; !done();) {
            if (game.clock() >= until) return false;
            game.frame(kFrame_s);
        }
        return true;
    };
    while (game.scene_name() != end && out.stuck.empty()) {
        const std::string scene = game.scene_name();
        const auto it = graph.scenes.find(scene);
        if (it == graph.scenes.end() || it->second.edges.empty()) {
            out.stuck = scene + " has no way on";
            break;
        }
        const auto& edges = it->second.edges;
        const tools::StoryEdge& edge = edges[std::min(tried[scene]++, edges.size() - 1)];
        const std::size_t before = scenes();
        for (const std::string& button : edge.taps) {
            const bool ready = run_until([&] {
                const engine::Node* node = game.scene()->find(button);
                return scenes() != before ||
                       (game.scene()->running_sequences() == 0 && node && node->is_button() && node->visible());
            });
            if (!ready || scenes() != before) {
                out.stuck = scene + ": " + button + " could not be tapped";
                break;
            }
            game.tap(button);
            game.frame(kFrame_s);
        }
        if (out.stuck.empty() && !run_until([&] { return scenes() != before; }))
            out.stuck = scene + ": no scene followed";
    }
    out.seconds = game.clock();
    std::set<std::uint64_t> scene_frames;
    for (const auto& e : trace.events())
        if (e.ev == "scene") scene_frames.insert(e.frame);
    for (const auto& e : trace.events()) {
        if (e.ev != "ad") continue;
        for (const std::string format : {"interstitial", "rewarded"}) {
            // A held ad is put up in the frame of the scene change, and its
            // displayed event told at that frame's end.
            if (e.name == format + "_displayed")
                out.ads.push_back({format, e.scene, e.t, out.seconds, scene_frames.count(e.frame) > 0});
            if (e.name == format + "_hidden")
                for (Shown& s : out.ads)
                    if (s.format == format && s.to == out.seconds) {
                        s.to = e.t;
                        break;
                    }
        }
    }
    return out;
}

std::string listed(const Played& p) {
    std::string out;
    for (const Shown& s : p.ads) out += fmt::format("\n  {} at {:.1f} s in {}", s.format, s.from, s.scene);
    return out;
}

TEST(AdsInPlay, TakingTheFirstAnswerEverywhereAPlayerSeesAFewAdsEachBetweenScenesAndApart) {
    const platform::AdPolicy& policy = players_content().ad_settings().policy;
    const Played levels = play_first_answers(game_content());
    const Played player = play_first_answers(players_content());
    ASSERT_TRUE(levels.stuck.empty()) << levels.stuck;
    ASSERT_TRUE(player.stuck.empty()) << player.stuck;
    std::printf(
        "ads in play, the first answer everywhere: %zu full-screen ads up %.0f s of %.0f s as the levels ask; "
        "%zu up %.0f s of %.0f s under the content's policy\n",
        levels.ads.size(), levels.ads_up_s(), levels.seconds, player.ads.size(), player.ads_up_s(), player.seconds);

    // The levels ask for far more than a player is to see: the test tells
    // the policy's work only where there is work to do.
    ASSERT_GT(levels.ads.size(), 5u) << listed(levels);
    EXPECT_GE(player.ads.size(), 1u);
    EXPECT_LE(player.ads.size(), 5u) << listed(player);
    for (std::size_t i = 0; i < player.ads.size(); ++i) {
        const Shown& s = player.ads[i];
        EXPECT_TRUE(s.at_scene_change) << s.format << " at " << s.from << " s, over " << s.scene;
        EXPECT_EQ(s.format, "interstitial") << "a rewarded ad nobody asked for, at " << s.from << " s";
        if (i > 0) {
            EXPECT_GE(s.from - player.ads[i - 1].to, policy.seconds_between_fullscreen_ads - 1e-6)
                << "at " << s.from << " s" << listed(player);
        }
    }
    // The levels play out alike: the policy holds no step of theirs.
    EXPECT_NEAR(player.seconds, levels.seconds, kFrame_s + 1e-9);
}

}  // namespace
}  // namespace cr::test
