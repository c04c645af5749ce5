// The pace of chapters 1 to 3 as a player meets it: one fault-free play from
// the menu to the end of chapter 3, frame by frame through the front end's
// core, as the window draws it. A player reads each new caption (a second,
// and a third of a second a word) and taps an answer half a second after
// reading; the test measures the game time, the share of it in which there
// is a button to tap or text still being read, and the stretches with nothing
// changing on screen (the core draws no new frame). None of those stretches
// may leave the player with nothing to do, read or watch for more than 3 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ad_network.h"
#include "engine/game.h"
#include "front/front_end.h"
#include "support/play.h"

namespace cr::test {
namespace {

// The right answers, scene by scene, from the menu to chapter 4.
const std::map<std::string, std::vector<std::string>> kAnswers = {
    {"Menu", {"Chapter1Button"}},
    {"Lvl_1_title", {"GoOnButton"}},
    {"Lvl_1_i", {"PhoneButton"}},
    {"Lvl_1_ii", {"LeftButton"}},
    {"Lvl_1_iii", {"JumpButton"}},
    {"Lvl_1_v", {"DoorButton"}},
    {"Lvl_1_end", {"GoOnButton"}},
    {"Lvl_2_title", {"GoOnButton"}},
    {"Lvl_2_i", {"HarryButton"}},
    {"Lvl_2_ii_harry", {"GoOnButton"}},
    {"Lvl_2_iii_harry", {"YellowButton", "GreenButton"}},
    {"Lvl_2_iv_harry", {"GoOnButton"}},
    {"Lvl_2_v_harry", {"CakeButton"}},
    {"Lvl_2_end", {"GoOnButton"}},
    {"Lvl_3_title", {"GoOnButton"}},
    {"Lvl_3_i", {"DoorButton"}},
    {"Lvl_3_ii", {"Cpu2Button"}},
    {"Lvl_3_iii",
     {"UnlockButton", "BlueButton", "OrangeButton", "GreenButton", "RedButton", "YellowButton", "PinkButton",
      "CyanButton"}},
    {"Lvl_3_end", {"GoOnButton"}},
};
constexpr const char* kEnd = "Chapter4";

constexpr double kDt = 1.0 / 60;
constexpr double kReaction = 0.5;

double reading_time(std::string_view text) {
    std::istringstream words{std::string(text)};
    int n = 0;
    for (std::string w; words >> w;) ++n;
    return 1.0 + n / 3.0;
}

struct Stretch {
    double seconds = 0;
    std::string scene;
    double from = 0;  // the game clock
};

struct Pace {
    double seconds = 0, engaged = 0, tappable = 0;
    Stretch longest_still, longest_idle;  // idle: still, and nothing to tap or read
    bool reached_end = false;
    std::string stuck_in;
};

Pace play_chapters_1_to_3() {
    engine::AdNetworkConfig ads;
    ads.then = engine::LoadOutcome::NoFill;  // the clock is the game's, never held by an ad
    engine::AdNetwork network(ads);
    engine::Game game(game_content(), network);
    front::FrontEnd core(game, "Menu");
    Pace pace;
    std::string error;
    if (!core.start("Menu", &error)) {
        pace.stuck_in = error;
        return pace;
    }
    double now = 0;
    std::string scene;
    std::size_t next_tap = 0;
    double ready_at = -1;                // when the next answer is tapped
    std::map<std::string, double> seen;  // each caption of the scene, when it first showed
    double reading_until = 0;            // the player is reading until then
    Stretch still, idle;
    auto close = [&](Stretch& s, Stretch& longest) {
        if (s.seconds > longest.seconds) longest = s;
        s = {};
    };
    while (now < 900) {
        now += kDt;
        core.frame(now);
        const double clock = game.clock();
        if (game.scene_name() != scene) {
            scene = game.scene_name();
            next_tap = 0;
            ready_at = -1;
            seen.clear();
            if (scene == kEnd) {
                pace.reached_end = true;
                break;
            }
            if (!kAnswers.count(scene)) {
                pace.stuck_in = "an answer leads to " + scene;
                break;
            }
        }
        const front::DrawList* drawn = core.draw();
        if (drawn)
            for (const auto& item : *drawn)
                if (item.kind == front::DrawItem::Kind::Text && !seen.count(std::string(item.text))) {
                    seen[std::string(item.text)] = clock;
                    reading_until = std::max(reading_until, clock + reading_time(item.text));
                }
        // Can the player tap an answer now (the pause button aside)?
        bool tappable = false;
        for (auto& node : game.scene()->nodes())
            if (node.is_button() && node.visible()) tappable = true;
        const bool reading = clock < reading_until;
        pace.seconds += kDt;
        if (tappable || reading) pace.engaged += kDt;
        if (tappable) pace.tappable += kDt;

        if (!drawn) {
            if (still.seconds == 0) still = {0, scene, clock};
            still.seconds += kDt;
            if (!tappable && !reading) {
                if (idle.seconds == 0) idle = {0, scene, clock};
                idle.seconds += kDt;
            } else {
                close(idle, pace.longest_idle);
            }
        } else {
            close(still, pace.longest_still);
            close(idle, pace.longest_idle);
        }

        // The player: the next answer once it is there, read, and a moment on.
        const auto& answers = kAnswers.at(scene);
        if (next_tap < answers.size()) {
            engine::Node* button = game.scene()->find(answers[next_tap]);
            const bool there = button && button->visible() && game.scene()->running_sequences() == 0;
            if (!there) {
                ready_at = -1;
            } else if (ready_at < 0) {
                ready_at = std::max(clock, reading_until) + kReaction;
            } else if (clock >= ready_at) {
                game.tap(answers[next_tap]);
                ++next_tap;
                ready_at = -1;
            }
        }
    }
    close(still, pace.longest_still);
    close(idle, pace.longest_idle);
    if (!pace.reached_end && pace.stuck_in.empty()) pace.stuck_in = scene;
    return pace;
}

TEST(Pacing, AFaultFreePlayOfChaptersOneToThreeNeverLeavesThePlayerIdleOverThreeSeconds) {
    const Pace pace = play_chapters_1_to_3();
    ASSERT_TRUE(pace.reached_end) << "stuck: " << pace.stuck_in;
    std::printf(
        "pacing, chapters 1 to 3: %.0f s of game time, %.0f %% with a button to tap or text being read (%.0f %% "
        "with a button); longest still stretch %.1f s (%s at %.1f s), longest with nothing to tap or read %.1f s (%s "
        "at %.1f s)\n",
        pace.seconds, 100 * pace.engaged / pace.seconds, 100 * pace.tappable / pace.seconds, pace.longest_still.seconds,
        pace.longest_still.scene.c_str(), pace.longest_still.from, pace.longest_idle.seconds,
        pace.longest_idle.scene.c_str(), pace.longest_idle.from);
    EXPECT_LE(pace.longest_idle.seconds, 3.0 + 1e-6)
        << "nothing to see, tap or read in " << pace.longest_idle.scene << " from " << pace.longest_idle.from;
}

}  // namespace
}  // namespace cr::test
