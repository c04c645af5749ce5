// The pace of the story as a player meets it: every route, and two whole
// games from the menu to the credits, played frame by frame through the front
// end's core as the window draws it, under the player's own ad policy (full-
// screen ads shown, and closed as soon as they let the player). A player reads
// each new caption (a second, and a third of a second a word) and taps an
// answer half a second after reading. Not the routes' ways or ads asked for:
// the playthrough holds those.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ad_network/ad_network.h"
#include "engine/game.h"
#include "engine/trace.h"
#include "front/front_end.h"
#include "front/progress.h"
#include "support/play.h"
#include "support/routes.h"

namespace cr::test {
namespace {

constexpr double kDt = 1.0 / 60;
constexpr double kReaction = 0.5;
// The longest a player may be left with nothing moving or changing, once
// what is written has been read.
constexpr double kStillest = 3.0;
// A full-screen ad may not cover a scene's opening line in its first second.
constexpr double kOpening = 1.0;
// Long enough for the slowest scene (the circuit's four stages), short of for ever.
constexpr double kPatience = 180;

double reading_time(std::string_view text) {
    std::istringstream words{std::string(text)};
    int n = 0;
    for (std::string w; words >> w;) ++n;
    return 1.0 + n / 3.0;
}

struct Stretch {
    double seconds = 0;
    std::string scene;
    double from = 0;  // on the game's clock
};

struct Pace {
    double seconds = 0;  // of game time, ads not counted
    double played = 0;   // on the platform's clock: what the player sits through, ads and speed-ups counted
    double engaged = 0;  // with a button to tap, text being read, or something moving
    int ads = 0;         // full-screen ads shown
    Stretch longest_still;
    std::vector<std::string> faults;
};

// A story card: its words are the scene, and an ad over them hides them.
bool is_card(const engine::Game& game) {
    for (const auto& s : game.scene()->def().scripts)
        if (s.cls->name == "Card") return true;
    return false;
}

// With `progress`, the player's own: what they have seen plays fast by itself.
// A player who has read the story before (`knows_the_words`) reads nothing
// again: they tap as soon as they may.
Pace play(const Route& route, front::Progress* progress = nullptr, bool knows_the_words = false) {
    ad_network::AdNetworkConfig ads;  // every ad fills: the policy, not the network, spaces them
    ad_network::AdNetwork network(ads);
    engine::Trace trace(true);  // its scene lines tell a scene loaded again from one of its own
    engine::Game game(players_content(), network, &trace);
    if (progress) progress->attach(game);
    front::FrontEnd core(game, "Menu");
    Pace pace;
    const auto fault = [&](const std::string& what) { pace.faults.push_back(route.name + ": " + what); };
    std::string error;
    if (!core.start("Menu", &error)) {
        fault(error);
        return pace;
    }
    const double cap = players_content().ad_settings().policy.seconds_between_fullscreen_ads;

    double now = 0;         // the platform's clock
    double scene_from = 0;  // the game clock at the scene's start
    std::string scene = game.scene_name();
    bool opened = false;                                       // the scene's first frame has been drawn
    std::map<std::string, double> seen;                        // each caption of the scene, when it first showed
    double reading_until = 0;                                  // the player is reading until then
    std::map<std::string, std::pair<double, std::string>> up;  // each caption on screen: since when, in which scene
    bool ad_up = false;
    std::optional<double> last_ad_end;  // on the platform's clock
    Stretch still;
    const auto close = [&] {
        if (still.seconds > pace.longest_still.seconds) pace.longest_still = still;
        if (still.seconds > kStillest + 1e-6)
            fault(fmt::format("nothing moves nor changes for {:.1f} s in {} from {:.1f} s", still.seconds, still.scene,
                              still.from - scene_from));
        still = {};
    };

    std::size_t traced = trace.events().size();
    std::size_t step = 0, next_tap = 0;
    double ready_at = -1, step_until = kPatience;
    while (step < route.steps.size()) {
        now += kDt;
        core.frame(now);
        const double clock = game.clock();
        bool loaded = false;
        for (; traced < trace.events().size(); ++traced) loaded = loaded || trace.events()[traced].ev == "scene";
        if (loaded) {
            const Step& s = route.steps[step];
            if (next_tap < s.taps.size())
                fault(fmt::format("{} moved on to {} before {} could be tapped", scene, game.scene_name(),
                                  s.taps[next_tap]));
            else if (game.scene_name() != s.reaches)
                fault(fmt::format("from {}, reached {}, not {}", scene, game.scene_name(), s.reaches));
            scene = game.scene_name();
            scene_from = clock;
            opened = false;
            seen.clear();
            ++step;
            next_tap = 0;
            ready_at = -1;
            step_until = clock + kPatience;
            if (step == route.steps.size()) break;
        }
        if (clock > step_until) {
            fault("trapped in " + scene);
            break;
        }

        // The ad: over no answer's sequence nor card, out of a scene's opening
        // second (between two scenes is the moment for it), and never two
        // within the policy's cap.
        if (core.ads().shown() != ad_up) {
            ad_up = core.ads().shown();
            if (ad_up) {
                ++pace.ads;
                const double into = clock - scene_from;
                const bool between = into <= 2 * kDt;
                if (!between && into < kOpening) fault(fmt::format("an ad covers {} {:.2f} s into it", scene, into));
                else if (!between && game.scene()->running_sequences() > 0)
                    fault(fmt::format("an ad covers an answer's sequence in {} at {:.1f} s", scene, into));
                else if (!between && is_card(game))
                    fault(fmt::format("an ad covers the card {} at {:.1f} s", scene, into));
                if (last_ad_end && now - *last_ad_end < cap - 1e-6)
                    fault(fmt::format("an ad in {} {:.0f} s after the last, within the cap of {:.0f} s", scene,
                                      now - *last_ad_end, cap));
            } else {
                last_ad_end = now;
            }
        }
        const front::DrawList* drawn = core.draw();
        if (ad_up) {
            // Closed as soon as it may be; its time is no scene's.
            if (core.ads().closable()) core.back();
            continue;
        }
        if (drawn) {
            std::map<std::string, std::pair<double, std::string>> now_up;
            for (const auto& item : *drawn) {
                if (item.kind != front::DrawItem::Kind::Text) continue;
                const std::string text(item.text);
                if (text.empty()) continue;
                if (!seen.count(text)) {
                    seen[text] = clock;
                    if (!knows_the_words) reading_until = std::max(reading_until, clock + reading_time(text));
                }
                now_up[text] = {seen[text], scene};  // a caption shown again was read the first time
            }
            // The scene's own words, not a banner's nor the pause button's.
            if (!opened && core.shown_texts().empty())
                fault(fmt::format("{} opens with no line to say where we are", scene));
            opened = true;
            // A caption the game took away (the player only acts once all is
            // read) before a reader could finish it went by too fast.
            for (const auto& [text, since] : up)
                if (!now_up.count(text) && clock - since.first < reading_time(text) - 1e-6)
                    fault(fmt::format("\"{}\" in {}: up {:.1f} s of the {:.1f} s it takes to read", text, since.second,
                                      clock - since.first, reading_time(text)));
            up = std::move(now_up);
        }
        bool tappable = false;  // an answer to tap (the pause button aside)
        for (auto& node : game.scene()->nodes())
            if (node.is_button() && node.visible() && node.def().name != "PauseButton") tappable = true;
        const bool reading = clock < reading_until;
        pace.seconds += kDt;
        if (tappable || reading || drawn) pace.engaged += kDt;
        if (!drawn && !reading && !tappable) {
            if (still.seconds == 0) still = {0, scene, clock};
            still.seconds += kDt;
        } else {
            close();
        }

        // The player: the next answer once it is there, read, and a moment on.
        const Step& s = route.steps[step];
        if (next_tap < s.taps.size()) {
            engine::Node* button = game.scene()->find(s.taps[next_tap]);
            const bool there = button && button->visible() && game.scene()->running_sequences() == 0;
            if (!there) {
                ready_at = -1;
            } else if (ready_at < 0) {
                ready_at = std::max(clock, reading_until) + kReaction;
            } else if (clock >= ready_at) {
                game.tap(s.taps[next_tap]);
                ++next_tap;
                ready_at = -1;
            }
        }
    }
    close();
    pace.played = now;
    return pace;
}

class Pacing : public ::testing::TestWithParam<Route> {};

TEST_P(Pacing, KeepsSomethingToReadTapOrWatchAndNoAdOverAnAnswerOrACard) {
    const Route& route = GetParam();
    const Pace pace = play(route);
    std::printf(
        "pacing, %s: %.0f s of game time, %.0f %% with something to read, tap or watch; longest still "
        "stretch %.1f s (%s); %d full-screen ads\n",
        route.name.c_str(), pace.seconds, 100 * pace.engaged / std::max(pace.seconds, kDt), pace.longest_still.seconds,
        pace.longest_still.scene.c_str(), pace.ads);
    for (const auto& f : pace.faults) ADD_FAILURE() << f;
}

// A player who comes back plays what they have seen at four times by itself,
// and knows the words: the whole game again takes about half the time, ads
// included. (Read again word for word, the waits for the answers stand.)
TEST(Pacing, ASecondWholeGameTakesAboutHalfTheFirstsTime) {
    front::MemoryStore store;
    front::Progress progress(players_content(), store);
    const Route game = whole_games().front();
    const Pace first = play(game, &progress);
    const Pace second = play(game, &progress, true);
    std::printf("pacing, %s twice: %.0f s the first time, %.0f s the second (%.0f %%)\n", game.name.c_str(),
                first.played, second.played, 100 * second.played / first.played);
    EXPECT_TRUE(first.faults.empty());
    EXPECT_LT(second.played, 0.55 * first.played);
}

std::string test_name(const ::testing::TestParamInfo<Route>& p) {
    std::string out = fmt::format("{}_", p.index);
    for (char c : p.param.name)
        if (std::isalnum(static_cast<unsigned char>(c))) out += c;
    return out.substr(0, 60);
}

INSTANTIATE_TEST_SUITE_P(WholeGames, Pacing, ::testing::ValuesIn(whole_games()), test_name);
INSTANTIATE_TEST_SUITE_P(EveryRoute, Pacing, ::testing::ValuesIn(routes()), test_name);

}  // namespace
}  // namespace cr::test
