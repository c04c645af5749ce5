// The pace of the story as a player meets it: one fault-free play from the
// menu through chapters 1 to 3, and one through chapters 4 to 6 to the
// credits, frame by frame through the front end's core, as the window
// draws it. A player reads each new caption (a second,
// and a third of a second a word) and taps an answer half a second after
// reading; the test measures the game time, the share of it in which there
// is a button to tap or text still being read, and the stretches with nothing
// changing on screen (the core draws no new frame). None of those stretches
// may leave the player with nothing to do, read or watch for more than 3 s,
// and no caption may leave the screen before a reader could finish it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ad_network/ad_network.h"
#include "engine/game.h"
#include "front/front_end.h"
#include "support/play.h"

namespace cr::test {
namespace {

// A part of the story played from the menu: the chapter it opens, the right
// answers scene by scene, and the scene where it ends.
struct Part {
    const char* name;
    std::map<std::string, std::vector<std::string>> answers;
    const char* end;
};

const Part kChapters1To3 = {"chapters 1 to 3",
                            {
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
                                 {"UnlockButton", "BlueButton", "OrangeButton", "GreenButton", "RedButton",
                                  "YellowButton", "PinkButton", "CyanButton"}},
                                {"Lvl_3_end", {"GoOnButton"}},
                            },
                            "Chapter4"};

// The end of the story: the last choice, its ending and the credits, read at
// the player's leisure.
const Part kChapters4To6 = {"chapters 4 to 6",
                            {
                                {"Menu", {"Chapter4Button"}},
                                {"Chapter4", {"GoOnButton"}},
                                {"Lvl_4_i", {"WindowButton"}},
                                {"Lvl_4_ii", {"ChemistButton"}},
                                {"Lvl_4_iii", {"SugarButton", "LavenderButton", "ChamomileButton"}},
                                {"Lvl_4_end", {"GoOnButton"}},
                                {"Lvl_5_title", {"GoOnButton"}},
                                {"Lvl_5_i", {"Battery3Button", "Inductor1Button", "Led1Button", "Resistor1Button"}},
                                {"Lvl_5_end", {"GoOnButton"}},
                                {"Chapter6", {"GoOnButton"}},
                                {"Lvl_6_i", {"KnockButton"}},
                                {"Lvl_6_ii",
                                 {"HarryDropButton", "HarryDropButton", "HarryDropButton", "DavidDropButton",
                                  "DavidDropButton", "ServeButton"}},
                                {"Lvl_6_iii", {"FileButton"}},
                                {"Lvl_6_end", {"HomeButton"}},
                                {"Lvl_6_ending_home", {"GoOnButton"}},
                            },
                            "Lvl_6_credits"};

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
    std::vector<std::string> cut_short;  // captions taken away before they could be read
};

Pace play(const Part& part) {
    ad_network::AdNetworkConfig ads;
    ads.then = ad_network::LoadOutcome::NoFill;  // the clock is the game's, never held by an ad
    ad_network::AdNetwork network(ads);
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
    double ready_at = -1;                                      // when the next answer is tapped
    std::map<std::string, double> seen;                        // each caption of the scene, when it first showed
    double reading_until = 0;                                  // the player is reading until then
    std::map<std::string, std::pair<double, std::string>> up;  // each caption on screen: since when, in which scene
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
            if (scene == part.end) {
                pace.reached_end = true;
                break;
            }
            if (!part.answers.count(scene)) {
                pace.stuck_in = "an answer leads to " + scene;
                break;
            }
        }
        const front::DrawList* drawn = core.draw();
        if (drawn) {
            std::map<std::string, std::pair<double, std::string>> now_up;
            for (const auto& item : *drawn) {
                if (item.kind != front::DrawItem::Kind::Text) continue;
                const std::string text(item.text);
                if (!seen.count(text)) {
                    seen[text] = clock;
                    reading_until = std::max(reading_until, clock + reading_time(text));
                }
                now_up[text] = {seen[text], scene};  // a caption shown again was read the first time
            }
            // A caption the game took away (the player only acts once all is
            // read) before a reader could finish it went by too fast.
            for (const auto& [text, since] : up)
                if (!now_up.count(text) && clock - since.first < reading_time(text) - 1e-6)
                    pace.cut_short.push_back(fmt::format("\"{}\" in {}: up {:.1f} s of the {:.1f} s it takes to read",
                                                         text, since.second, clock - since.first, reading_time(text)));
            up = std::move(now_up);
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
        const auto& answers = part.answers.at(scene);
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

class Pacing : public ::testing::TestWithParam<const Part*> {};

TEST_P(Pacing, AFaultFreePlayNeverIdlesOverThreeSecondsNorTakesACaptionAwayUnread) {
    const Part& part = *GetParam();
    const Pace pace = play(part);
    ASSERT_TRUE(pace.reached_end) << part.name << ": stuck: " << pace.stuck_in;
    std::printf(
        "pacing, %s: %.0f s of game time, %.0f %% with a button to tap or text being read (%.0f %% "
        "with a button); longest still stretch %.1f s (%s at %.1f s), longest with nothing to tap or read %.1f s (%s "
        "at %.1f s)\n",
        part.name, pace.seconds, 100 * pace.engaged / pace.seconds, 100 * pace.tappable / pace.seconds,
        pace.longest_still.seconds, pace.longest_still.scene.c_str(), pace.longest_still.from,
        pace.longest_idle.seconds, pace.longest_idle.scene.c_str(), pace.longest_idle.from);
    for (const auto& caption : pace.cut_short) ADD_FAILURE() << part.name << ": too fast: " << caption;
    EXPECT_LE(pace.longest_idle.seconds, 3.0 + 1e-6) << part.name << ": nothing to see, tap or read in "
                                                     << pace.longest_idle.scene << " from " << pace.longest_idle.from;
}

INSTANTIATE_TEST_SUITE_P(TheStory, Pacing, ::testing::Values(&kChapters1To3, &kChapters4To6),
                         [](const ::testing::TestParamInfo<const Part*>& p) {
                             return p.index == 0 ? std::string("Chapters1To3") : std::string("Chapters4To6");
                         });

}  // namespace
}  // namespace cr::test
