// Every route through the game, each played as one game from the menu to a
// chapter's end, answer by answer, on the game's own content and timings (a
// virtual clock): each answer must reach the scene the story graph says, no
// route may crash or trap the player, and each route asks for the ads that
// the graph counts along its way. Together the routes take every way between
// scenes that the graph knows; each names the ending of game.json it reaches,
// and every ending is reached by one.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "tools/story_graph.h"
#include "support/play.h"

namespace cr::test {
namespace {

// One answer: the buttons tapped, in order (none when the scene moves on by
// itself), and the scene it leads to.
struct Step {
    // The order matters, since each button is waited for before it is tapped. With an empty list
    // nothing is tapped and no handler is noted, so the way is looked up in the graph under an
    // empty handler name.
    std::vector<std::string> taps;
    // Compared with the scene the game is in once another scene has loaded. It may be the scene
    // the step began in: SoundButton leads from Settings to Settings.
    std::string reaches;
};

// A route, and the ending of game.json's "endings" it reaches (none: empty).
struct Route {
    // Put in front of each problem the route reports, so it has to tell one route from another in
    // the test's output.
    std::string name;
    std::vector<Step> steps;
    // Compared with the last ending entered, not with the last scene: a route may go on through
    // the credits to the menu and still name Lvl_6_ending_home. A route that passes no ending must
    // leave this empty, or it fails.
    std::string ending = {};
};

// The order is part of the answer: the chapter 3 route with wrong answers swaps the last two
// buttons and expects Lvl_3_iii_failed. It stands before kOnwards, which copies it while it is
// being initialised.
const std::vector<std::string> kCode = {"UnlockButton", "BlueButton",   "OrangeButton", "GreenButton",
                                        "RedButton",    "YellowButton", "PinkButton",   "CyanButton"};

// The answer that leads on from each scene, the story as it reads when the
// player gets everything right.
const std::map<std::string, Step> kOnwards = {
    {"Lvl_1_title", {{"GoOnButton"}, "Lvl_1_i"}},
    {"Lvl_1_i", {{"PhoneButton"}, "Lvl_1_ii"}},
    {"Lvl_1_ii", {{"LeftButton"}, "Lvl_1_iii"}},
    {"Lvl_1_iii", {{"JumpButton"}, "Lvl_1_v"}},
    {"Lvl_1_v", {{"DoorButton"}, "Lvl_1_end"}},
    {"Lvl_1_end", {{"GoOnButton"}, "Lvl_2_title"}},
    {"Lvl_2_title", {{"GoOnButton"}, "Lvl_2_i"}},
    {"Lvl_2_i", {{"DavidButton"}, "Lvl_2_ii_david"}},
    {"Lvl_2_ii_david", {{"GoOnButton"}, "Lvl_2_iii_david"}},
    {"Lvl_2_iii_david", {{"RedButton", "YellowButton"}, "Lvl_2_iv_david"}},
    {"Lvl_2_iv_david", {{"GoOnButton"}, "Lvl_2_v_david"}},
    {"Lvl_2_v_david", {{"CakeButton"}, "Lvl_2_end"}},
    {"Lvl_2_ii_harry", {{"GoOnButton"}, "Lvl_2_iii_harry"}},
    {"Lvl_2_iii_harry", {{"YellowButton", "GreenButton"}, "Lvl_2_iv_harry"}},
    {"Lvl_2_iv_harry", {{"GoOnButton"}, "Lvl_2_v_harry"}},
    {"Lvl_2_v_harry", {{"CakeButton"}, "Lvl_2_end"}},
    {"Lvl_2_end", {{"GoOnButton"}, "Lvl_3_title"}},
    {"Lvl_3_title", {{"GoOnButton"}, "Lvl_3_i"}},
    {"Lvl_3_i", {{"DoorButton"}, "Lvl_3_ii"}},
    {"Lvl_3_ii", {{"Cpu2Button"}, "Lvl_3_iii"}},
    {"Lvl_3_iii", {kCode, "Lvl_3_end"}},
    {"Lvl_3_end", {{"GoOnButton"}, "Chapter4"}},
    {"Chapter4", {{"GoOnButton"}, "Lvl_4_i"}},
    {"Lvl_4_i", {{"WindowButton"}, "Lvl_4_ii"}},
    {"Lvl_4_ii", {{"ChemistButton"}, "Lvl_4_iii"}},
    {"Lvl_4_iii", {{"SugarButton", "LavenderButton", "ChamomileButton"}, "Lvl_4_end"}},
    {"Lvl_4_end", {{"GoOnButton"}, "Lvl_5_title"}},
    {"Lvl_5_title", {{"GoOnButton"}, "Lvl_5_i"}},
    {"Lvl_5_i", {{"Battery3Button", "Inductor1Button", "Led1Button", "Resistor1Button"}, "Lvl_5_end"}},
    {"Lvl_5_end", {{"GoOnButton"}, "Chapter6"}},
    {"Chapter6", {{"GoOnButton"}, "Lvl_6_i"}},
    {"Lvl_6_i", {{"KnockButton"}, "Lvl_6_ii"}},
    {"Lvl_6_ii",
     {{"HarryDropButton", "HarryDropButton", "HarryDropButton", "DavidDropButton", "DavidDropButton", "ServeButton"},
      "Lvl_6_iii"}},
    {"Lvl_6_iii", {{"FileButton"}, "Lvl_6_end"}},
    {"Lvl_6_end", {{"HomeButton"}, "Lvl_6_ending_home"}},
    {"Lvl_6_ending_home", {{"GoOnButton"}, "Lvl_6_credits"}},
    {"Lvl_6_credits", {{"BackButton"}, "Menu"}},
};

// Where a chapter ends: the next one begins (each by its title card), or the
// credits lead back to the menu.
const std::set<std::string> kChapterStarts = {"Menu",     "Lvl_1_title", "Lvl_2_title", "Lvl_3_title",
                                              "Chapter4", "Lvl_5_title", "Lvl_5_i",     "Chapter6"};

// The right answers from `scene` to the end of its chapter.
std::vector<Step> onwards_from(std::string scene) {
    // The scene is tested after its step is added, because the walk usually starts at a chapter's
    // first scene, which is in kChapterStarts itself. From Chapter4 it adds five steps, by
    // Lvl_4_i, Lvl_4_ii, Lvl_4_iii and Lvl_4_end, and stops on reaching Lvl_5_title.
    std::vector<Step> steps;
    do {
        // A scene without an entry in kOnwards makes at() throw, so a new scene on the right way
        // needs its entry there. From Lvl_5_title the walk is a single step, as Lvl_5_i counts as
        // a start too; a route through chapter 5 therefore joins two walks.
        const Step& step = kOnwards.at(scene);
        steps.push_back(step);
        scene = step.reaches;
    } while (!kChapterStarts.count(scene));
    return steps;
}

// The left side is taken by value and grown, so sums chain from left to right without touching the
// lists they are made of. A bare braced list cannot stand beside an operator in C++, which is why
// the routes spell out std::vector<Step> in front of theirs.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A failure card's Try again, back to its level.
Step retry(const std::string& level) { return {{"RetryButton"}, level}; }

// A wrong mix, and the failure card back to the puzzle.
std::vector<Step> wrong_mix(const char* branch, const char* first, const char* second) {
    // The branch is the ending of the scene's name: "david" gives Lvl_2_iii_david, and its failure
    // card is Lvl_2_iii_david_failed.
    const std::string puzzle = fmt::format("Lvl_2_iii_{}", branch);
    // The two steps end in the puzzle where they began, so several wrong mixes can be added one
    // after another, and the right mix after them.
    return {{{first, second}, puzzle + "_failed"}, retry(puzzle)};
}

// Each route starts in the menu, and each step's buttons belong to the scene the step before it
// reaches. When a scene, a button or a way changes in the content, the lists here have to follow:
// the test below fails both on a step that no longer holds and on a way that no route takes.
std::vector<Route> routes() {
    std::vector<Route> all = {
        {"chapter 1, every answer right",
         std::vector<Step>{{{"Chapter1Button"}, "Lvl_1_title"}} + onwards_from("Lvl_1_title")},
        {"chapter 1, every wrong answer first",
         {{{"Chapter1Button"}, "Lvl_1_title"},
          {{"GoOnButton"}, "Lvl_1_i"},
          {{"PuncherButton"}, "Lvl_1_iv"},
          {{}, "Lvl_1_i"},
          {{"PhoneButton"}, "Lvl_1_ii"},
          {{"RightButton"}, "Lvl_1_vi"},
          {{}, "Lvl_1_ii"},
          {{"LeftButton"}, "Lvl_1_iii"},
          {{"ThrowButton"}, "Lvl_1_ix"},
          {{}, "Lvl_1_iii"},
          {{"JumpButton"}, "Lvl_1_v"},
          {{"CupboardButton"}, "Lvl_1_vii"},
          {{}, "Lvl_1_v"},
          {{"DoorButton"}, "Lvl_1_end"},
          {{"GoOnButton"}, "Lvl_2_title"}}},
        {"chapter 2, David's branch, every answer right",
         std::vector<Step>{{{"Chapter2Button"}, "Lvl_2_title"}} + onwards_from("Lvl_2_title")},
        {"chapter 2, Harry's branch, every answer right",
         std::vector<Step>{
             {{"Chapter2Button"}, "Lvl_2_title"}, {{"GoOnButton"}, "Lvl_2_i"}, {{"HarryButton"}, "Lvl_2_ii_harry"}} +
             onwards_from("Lvl_2_ii_harry")},
        {"chapter 2, David's branch, every wrong first colour, a wrong second one, and the tea",
         std::vector<Step>{{{"Chapter2Button"}, "Lvl_2_title"},
                           {{"GoOnButton"}, "Lvl_2_i"},
                           {{"DavidButton"}, "Lvl_2_ii_david"},
                           {{"GoOnButton"}, "Lvl_2_iii_david"}} +
             wrong_mix("david", "GreenButton", "YellowButton") + wrong_mix("david", "YellowButton", "GreenButton") +
             wrong_mix("david", "RedButton", "GreenButton") + wrong_mix("david", "BlueButton", "RedButton") +
             wrong_mix("david", "PurpleButton", "RedButton") +
             std::vector<Step>{{{"RedButton", "YellowButton"}, "Lvl_2_iv_david"},
                               {{"GoOnButton"}, "Lvl_2_v_david"},
                               {{"TeaButton"}, "Lvl_2_v_david_failed"},
                               retry("Lvl_2_v_david"),
                               {{"CakeButton"}, "Lvl_2_end"}}},
        {"chapter 2, Harry's branch, every wrong first colour, a wrong second one, and the tea",
         std::vector<Step>{{{"Chapter2Button"}, "Lvl_2_title"},
                           {{"GoOnButton"}, "Lvl_2_i"},
                           {{"HarryButton"}, "Lvl_2_ii_harry"},
                           {{"GoOnButton"}, "Lvl_2_iii_harry"}} +
             wrong_mix("harry", "GreenButton", "YellowButton") + wrong_mix("harry", "YellowButton", "RedButton") +
             wrong_mix("harry", "RedButton", "GreenButton") + wrong_mix("harry", "BlueButton", "GreenButton") +
             wrong_mix("harry", "PurpleButton", "GreenButton") +
             std::vector<Step>{{{"YellowButton", "GreenButton"}, "Lvl_2_iv_harry"},
                               {{"GoOnButton"}, "Lvl_2_v_harry"},
                               {{"TeaButton"}, "Lvl_2_v_harry_failed"},
                               retry("Lvl_2_v_harry"),
                               {{"CakeButton"}, "Lvl_2_end"}}},
        {"chapters 3 to 6, every answer right, to the credits and the menu",
         std::vector<Step>{{{"Chapter3Button"}, "Lvl_3_title"}} + onwards_from("Lvl_3_title") +
             onwards_from("Chapter4") + onwards_from("Lvl_5_title") + onwards_from("Lvl_5_i") +
             onwards_from("Chapter6"),
         "Lvl_6_ending_home"},
        {"chapter 3, every wrong answer first",
         {{{"Chapter3Button"}, "Lvl_3_title"},
          {{"GoOnButton"}, "Lvl_3_i"},
          {{"NextButton"}, "Lvl_3_i_caught"},
          retry("Lvl_3_i"),
          {{"DoorButton"}, "Lvl_3_ii"},
          {{"Cpu1Button"}, "Lvl_3_ii_failed"},
          retry("Lvl_3_ii"),
          {{"Cpu2Button"}, "Lvl_3_iii"},
          {{"SearchButton"}, "Lvl_3_iii_failed"},
          retry("Lvl_3_iii"),
          {{"UnlockButton", "BlueButton", "OrangeButton", "GreenButton", "RedButton", "YellowButton", "CyanButton",
            "PinkButton"},
           "Lvl_3_iii_failed"},
          retry("Lvl_3_iii"),
          {kCode, "Lvl_3_end"},
          {{"GoOnButton"}, "Chapter4"}}},
        {"chapter 4, every wrong answer first, and every wrong first jar",
         {{{"Chapter4Button"}, "Chapter4"},
          {{"GoOnButton"}, "Lvl_4_i"},
          {{"StairsButton"}, "Lvl_4_i_caught"},
          {{"GoOnButton"}, "Lvl_4_i"},
          {{"WindowButton"}, "Lvl_4_ii"},
          {{"PoliceButton"}, "Lvl_4_ii_failed"},
          {{"GoOnButton"}, "Lvl_4_ii"},
          {{"ChemistButton"}, "Lvl_4_iii"},
          {{"PowderButton"}, "Lvl_4_iii_failed"},
          {{"GoOnButton"}, "Lvl_4_iii"},
          {{"ChamomileButton"}, "Lvl_4_iii_failed"},
          {{"GoOnButton"}, "Lvl_4_iii"},
          {{"LavenderButton"}, "Lvl_4_iii_failed"},
          {{"GoOnButton"}, "Lvl_4_iii"},
          {{"SugarButton", "ChamomileButton"}, "Lvl_4_iii_failed"},
          {{"GoOnButton"}, "Lvl_4_iii"},
          {{"SugarButton", "LavenderButton", "ChamomileButton"}, "Lvl_4_end"},
          {{"GoOnButton"}, "Lvl_5_title"}}},
        {"chapter 6, every wrong answer first, and doses too few and too many",
         {{{"Chapter6Button"}, "Chapter6"},
          {{"GoOnButton"}, "Lvl_6_i"},
          {{"WatchButton"}, "Lvl_6_i_failed"},
          {{"GoOnButton"}, "Lvl_6_i"},
          {{"KnockButton"}, "Lvl_6_ii"},
          {{"ServeButton"}, "Lvl_6_ii_failed"},
          {{"GoOnButton"}, "Lvl_6_ii"},
          {{"HarryDropButton", "HarryDropButton", "HarryDropButton", "HarryDropButton", "DavidDropButton",
            "DavidDropButton", "ServeButton"},
           "Lvl_6_ii_failed"},
          {{"GoOnButton"}, "Lvl_6_ii"},
          {{"DavidDropButton", "ServeButton"}, "Lvl_6_ii_failed"},
          {{"GoOnButton"}, "Lvl_6_ii"},
          {{"DavidDropButton", "HarryDropButton", "DavidDropButton", "HarryDropButton", "HarryDropButton",
            "ServeButton"},
           "Lvl_6_iii"},
          {{"RunButton"}, "Lvl_6_iii_failed"},
          {{"GoOnButton"}, "Lvl_6_iii"},
          {{"FileButton"}, "Lvl_6_end"},
          {{"HomeButton"}, "Lvl_6_ending_home"},
          {{"GoOnButton"}, "Lvl_6_credits"},
          {{"BackButton"}, "Menu"}},
         "Lvl_6_ending_home"},
        {"the other last choice and its ending, then the credits' two pages, back and forth, and the menu from "
         "the second",
         {{{"Chapter6Button"}, "Chapter6"},
          {{"GoOnButton"}, "Lvl_6_i"},
          {{"KnockButton"}, "Lvl_6_ii"},
          {{"HarryDropButton", "HarryDropButton", "HarryDropButton", "DavidDropButton", "DavidDropButton",
            "ServeButton"},
           "Lvl_6_iii"},
          {{"FileButton"}, "Lvl_6_end"},
          {{"ListButton"}, "Lvl_6_ending_list"},
          {{"GoOnButton"}, "Lvl_6_credits"},
          {{"MoreButton"}, "Lvl_6_credits_tools"},
          {{"CreditsButton"}, "Lvl_6_credits"},
          {{"MoreButton"}, "Lvl_6_credits_tools"},
          {{"BackButton"}, "Menu"}},
         "Lvl_6_ending_list"},
        // The lamp of chapter 5 decides the ending of chapter 6: a weak
        // counter-mix ends the story slowly, whatever the last choice.
        {"chapters 5 and 6 with a lamp that only glows, to the weak counter-mix's ending",
         std::vector<Step>{{{"Chapter5Button"}, "Lvl_5_title"},
                           {{"GoOnButton"}, "Lvl_5_i"},
                           {{"Battery3Button", "Inductor1Button", "Led1Button", "Resistor3Button"}, "Lvl_5_end"},
                           {{"GoOnButton"}, "Chapter6"},
                           {{"GoOnButton"}, "Lvl_6_i"},
                           {{"KnockButton"}, "Lvl_6_ii"},
                           {{"HarryDropButton", "HarryDropButton", "HarryDropButton", "DavidDropButton",
                             "DavidDropButton", "ServeButton"},
                            "Lvl_6_iii"},
                           {{"FileButton"}, "Lvl_6_end"},
                           {{"ListButton"}, "Lvl_6_ending_slow"},
                           {{"GoOnButton"}, "Lvl_6_credits"},
                           {{"BackButton"}, "Menu"}},
         "Lvl_6_ending_slow"},
        {"the level select's way back", {{{"LevelsButton"}, "Levels"}, {{"BackButton"}, "Menu"}}},
        {"the story map's way back, from its first page and from the next",
         {{{"StoryMapButton"}, "StoryMap"},
          {{"BackButton"}, "Menu"},
          {{"StoryMapButton"}, "StoryMap"},
          {{"NextButton", "BackButton"}, "Menu"}}},
        {"the settings, each of their buttons, and back",
         {{{"SettingsButton"}, "Settings"},
          {{"SoundButton"}, "Settings"},
          {{"QuieterButton"}, "Settings"},
          {{"LouderButton"}, "Settings"},
          {{"MotionButton"}, "Settings"},
          {{"BackButton"}, "Menu"}}},
        {"the privacy row's consent screen, each answer back to the settings, and back to the menu",
         {{{"SettingsButton"}, "Settings"},
          {{"PrivacyButton"}, "Consent"},
          {{"PersonalisedButton"}, "Settings"},
          {{"PrivacyButton"}, "Consent"},
          {{"NonPersonalisedButton"}, "Settings"},
          {{"BackButton"}, "Menu"}}},
    };
    // Five circuits, between them every variant of every part, each its own
    // game: whatever the circuit does, chapter 5 ends and chapter 6 begins.
    for (int i = 0; i < 5; ++i) {
        // The parts are shifted against each other and wrap from 5 back to 1. Circuit i = 0 takes
        // variants 1, 2, 3, 4 for the four stages, and i = 4 takes 5, 1, 2, 3. Over the five
        // circuits each stage goes through 1 to 5 once.
        auto variant = [&](int stage) { return (i + stage) % 5 + 1; };
        // The first of them taps Battery1Button, Inductor2Button, Led3Button and Resistor4Button.
        // No ending is named, since these routes stop at chapter 6's title card.
        all.push_back({fmt::format("chapter 5, circuit {} of five, with every variant between them", i + 1),
                       {{{"Chapter5Button"}, "Lvl_5_title"},
                        {{"GoOnButton"}, "Lvl_5_i"},
                        {{fmt::format("Battery{}Button", variant(0)), fmt::format("Inductor{}Button", variant(1)),
                          fmt::format("Led{}Button", variant(2)), fmt::format("Resistor{}Button", variant(3))},
                         "Lvl_5_end"},
                        {{"GoOnButton"}, "Chapter6"}}});
    }
    // A game from the menu has reached no level yet: the level select's
    // levels are locked, its one way is back (tests/story/level_select_test.cpp
    // opens them).
    return all;
}

const tools::StoryGraph& graph() {
    // Explored once, on the first call, and shared by all the routes after that. The story of two
    // endings below is explored separately and handed to play() in its place.
    static const tools::StoryGraph g = tools::explore(game_content(), game_content().start_scene());
    return g;
}

using Way = std::tuple<std::string, std::string, std::string>;  // from, first handler, to

// Stands for the whole answer when a way is looked up, however many buttons were tapped. The empty
// name covers scenes that move on by themselves and taps that carry no handler. Two answers may
// share a first handler and lead to different scenes, so a Way holds the destination as well.
std::string first_handler(const std::vector<std::string>& handlers) { return handlers.empty() ? "" : handlers.front(); }

// What one route's play came to. The test also uses one as a running total over all routes.
struct Played {
    int scenes = 1;  // the menu
    // Counted from the network's load calls once the route is through. They stay zero when the
    // route is cut short.
    std::size_t interstitials = 0, rewarded = 0;
    double seconds = 0;
    bool banner = false;                // shown by the route's end
    // An ending is added each time it is entered. The last one must be the route's own, while any
    // of them counts towards every ending being reached.
    std::vector<std::string> endings;   // the endings it entered, in order
    std::vector<std::string> problems;  // each naming the route
};

// Long enough for the slowest scene (the circuit's four stages), short of for ever.
constexpr double kPatience = 180;
// A player reads a button before tapping it.
constexpr double kReaction = 0.5;

// Plays one route as one game from `start`; adds every way it took to `taken`.
Played play(const content::Content& content, const tools::StoryGraph& graph, const std::string& start,
            const Route& route, std::set<Way>& taken) {
    Played out;
    // For problems after which the route cannot go on: it notes the problem and hands back a copy
    // of what was gathered so far, for the caller to return. The ad counts, the time and the
    // banner are filled in after the last step, so a route cut short also shows up as having no
    // banner. Lesser problems are added to the list directly and the play goes on.
    const auto failed = [&](const std::string& what) {
        out.problems.push_back(route.name + ": " + what);
        return out;
    };
    const auto& endings = content.endings();
    // One game for all the steps, so that earlier choices still count later: the resistor chosen
    // in chapter 5 decides which ending chapter 6 reaches.
    Play game(content, start, {}, 0.05);
    // Summed from the graph's ways as they are taken, and compared with the network's own calls at
    // the end. A way taken twice adds its ads twice.
    std::size_t expected_interstitials = 0, expected_rewarded = 0;
    for (const Step& step : route.steps) {
        // Read before any tap, as the way is looked up under the scene it leaves.
        const std::string from = game.scene();
        // A new scene is told by the number of scene events and not by its name, or a scene loaded
        // again, such as Settings after SoundButton, would look like no change at all.
        const std::size_t loads = game.count("scene");
        std::vector<std::string> handlers;
        // As a player would: each answer once its button has been there a
        // moment and what the last one started has played out.
        double ready_since = -1;
        // Called once a frame. The first frame with the button there only notes the time; the
        // answer is ready when the button has stayed for kReaction, so one seen at 10.0 s is
        // tapped at 10.5 s. If it hides or a sequence starts meanwhile, the wait begins anew. The
        // small allowance keeps rounding in the summed frame times from costing another frame.
        auto ready = [&](engine::Node* node) {
            const bool now =
                node && node->is_button() && node->visible() && game.game().scene()->running_sequences() == 0;
            if (!now) ready_since = -1;
            else if (ready_since < 0) ready_since = game.clock();
            return now && game.clock() >= ready_since + kReaction - 1e-9;
        };
        for (const auto& button : step.taps) {
            // Each button has its own 180 s, so a long answer is not cut off for the time its
            // earlier taps took.
            const double until = game.clock() + kPatience;
            engine::Node* node = nullptr;
            // The lambda keeps its time between buttons. Without this, HarryDropButton tapped
            // three times in a row could be tapped again with no pause, on the strength of its
            // first appearance.
            ready_since = -1;
            // The node is looked up again each frame, since it may not exist yet and the scene
            // that owns it may be replaced while waiting.
            while (!ready(node = game.game().scene()->find(button))) {
                // The scene left before the answer was complete, as when an earlier button of the
                // list already decided it. The remaining taps would land in the wrong scene, so
                // the route ends here.
                if (game.count("scene") != loads)
                    return failed(
                        fmt::format("{} moved on to {} before {} could be tapped", from, game.scene(), button));
                if (game.clock() >= until)
                    return failed(fmt::format("trapped in {}: {} is never there to tap", from, button));
                game.frames(1);
            }
            // The names are copied before the tap, so the node is not needed once the tap has run.
            // Handlers of all the step's buttons go into one list, in tapping order, and its first
            // entry identifies the way.
            for (const auto& b : node->def().on_tap)
                if (b.handler) handlers.emplace_back(b.handler->name);  // none for a change alone
            game.tap(button);
        }
        // Another full 180 s, counted from the last tap, or from the start of the step when there
        // was nothing to tap.
        const double until = game.clock() + kPatience;
        while (game.count("scene") == loads && game.clock() < until) game.frames(1);
        // The loop above also ends when time runs out, so the count is what tells a new scene from
        // a trapped player.
        if (game.count("scene") == loads) return failed(fmt::format("trapped in {}: no scene follows", from));
        // Noted without ending the route: the graph is still asked about the way that was really
        // taken.
        if (game.scene() != step.reaches)
            out.problems.push_back(
                fmt::format("{}: from {}, reached {}, not {}", route.name, from, game.scene(), step.reaches));
        if (!game.game().errors().empty()) out.problems.push_back(route.name + ": " + game.game().errors().front());
        // Goes by the scene the game is in, not the one the step names, so a route that goes
        // astray is credited with the ending it truly entered.
        if (std::find(endings.begin(), endings.end(), game.scene()) != endings.end())
            out.endings.push_back(game.scene());
        ++out.scenes;

        // The graph, found scene by scene, must know this way of the one game.
        const auto& ways = graph.scenes.at(from).edges;
        // Both the destination and the first handler must agree. In the mixing puzzle a right
        // first colour can lead on or to the failure card, depending on the second, and only the
        // destination tells these apart.
        const auto way = std::find_if(ways.begin(), ways.end(), [&](const tools::StoryEdge& e) {
            return e.to == game.scene() && first_handler(e.handlers) == first_handler(handlers);
        });
        // Without a way there are no ad counts to expect, so the totals at the end would mean
        // nothing; the route stops.
        if (way == ways.end())
            return failed(fmt::format("the story graph has no way from {} by \"{}\" to {}", from,
                                      first_handler(handlers), game.scene()));
        // The set is shared by all routes, which lets the test look afterwards for ways that none
        // of them took.
        taken.emplace(from, first_handler(handlers), way->to);
        expected_interstitials += static_cast<std::size_t>(way->interstitials);
        expected_rewarded += static_cast<std::size_t>(way->rewarded);
    }
    // Read only now, when all the steps are done, so that they cover the same stretch as the
    // expected sums.
    out.interstitials = game.sdk("load_interstitial");
    out.rewarded = game.sdk("load_rewarded");
    out.seconds = game.clock();
    // Too many fails as well as too few. The problem names the route and gives both numbers.
    const auto same = [&](std::size_t played, std::size_t expected, const char* what) {
        if (played != expected)
            out.problems.push_back(
                fmt::format("{}: {} {} asked for or shown, the graph says {}", route.name, played, what, expected));
    };
    same(out.interstitials, expected_interstitials, "interstitials");
    same(out.rewarded, expected_rewarded, "rewarded ads");
    // Every ad asked for was shown: nothing was left to a controller that was not there.
    same(game.sdk("show_interstitial"), out.interstitials, "interstitials shown of those");
    // The shows are held against the loads the game made, not against the graph, so a wrong number
    // of requests is not reported a second time here.
    same(game.sdk("show_rewarded"), out.rewarded, "rewarded ads shown of those");
    const auto& banners = game.ads().banners();
    // With no banner at all this is false, and the test on the game's content then fails.
    out.banner = !banners.empty() && banners.begin()->second.shown;
    // The ending it names is the last it reached.
    const std::string reached = out.endings.empty() ? std::string() : out.endings.back();
    // Checked in both directions: naming an ending that was not reached fails, and so does
    // reaching one that is not named.
    if (reached != route.ending)
        out.problems.push_back(
            fmt::format("{}: reaches the ending \"{}\", but names \"{}\"", route.name, reached, route.ending));
    return out;
}

// Every ending game.json names is the end of some route.
std::vector<std::string> endings_no_route_reaches(const content::Content& content, const std::vector<Played>& played) {
    std::vector<std::string> out;
    for (const auto& ending : content.endings()) {
        // Any visit counts, even if the route later entered another ending or had other problems.
        const bool reached = std::any_of(played.begin(), played.end(), [&](const Played& p) {
            return std::find(p.endings.begin(), p.endings.end(), ending) != p.endings.end();
        });
        if (!reached) out.push_back(fmt::format("no route reaches the ending {}", ending));
    }
    return out;
}

TEST(Playthrough, EveryRouteReachesItsChaptersEndAsTheStoryGraphSays) {
    const content::Content& content = game_content();
    // The routes are judged by this graph, so if the story check finds errors in it the test stops
    // before playing any.
    ASSERT_TRUE(tools::check_story(graph(), content).errors.empty()) << "crossroads check fails";
    std::set<Way> taken;
    Played total;
    // A Played starts with one scene for the menu. Each route brings its own, so the total must
    // start from none: the way to the level select and back counts three.
    total.scenes = 0;
    const auto all = routes();
    std::vector<Played> played;
    for (const Route& route : all) {
        // The results are kept for the check of the endings below. The reference is used only
        // within this turn, as the next emplace_back may move the elements.
        const Played& p = played.emplace_back(play(content, graph(), content.start_scene(), route, taken));
        EXPECT_TRUE(p.problems.empty()) << ::testing::PrintToString(p.problems);
        EXPECT_TRUE(p.banner) << route.name << ": no banner";
        total.scenes += p.scenes;
        total.seconds += p.seconds;
        total.interstitials += p.interstitials;
        total.rewarded += p.rewarded;
    }
    std::printf(
        "playthrough: %zu routes, %d scenes visited, %zu interstitial and %zu rewarded ad requests, %.0f s "
        "of game time\n",
        all.size(), total.scenes, total.interstitials, total.rewarded, total.seconds);
    EXPECT_TRUE(endings_no_route_reaches(content, played).empty())
        << ::testing::PrintToString(endings_no_route_reaches(content, played));

    // Between them, the routes take every way the graph knows.
    std::vector<std::string> untaken;
    // The same three parts that play() stored are looked up here, so ways that agree in all three
    // need only one route between them. A new way in the content fails here until a route takes
    // it.
    for (const auto& [from, scene] : graph().scenes)
        for (const auto& e : scene.edges)
            if (!taken.count({from, first_handler(e.handlers), e.to}))
                untaken.push_back(fmt::format("{} -> {} by \"{}\"", from, e.to, first_handler(e.handlers)));
    EXPECT_TRUE(untaken.empty()) << "no route takes: " << ::testing::PrintToString(untaken);
}

// The endings' side of the routes on a story of two endings, decided at a
// fork by the way chosen a scene before it.
TEST(Playthrough, EachRouteNamesTheEndingItReachesAndEveryEndingIsReached) {
    // NEXT is a mark to be replaced and not valid JSON, so this text is used only by way of
    // card_to().
    const std::string card = R"({ "objects": [ { "name": "GoOnButton", "at": [360, 1000], "size": [400, 120],
        "on_tap": ["card.Next"] } ], "scripts": [ { "id": "card", "class": "Card", "fields": { "next": NEXT } } ] })";
    // What is put in must be JSON itself: a scene's name with its quotes, or a list of cases. The
    // search minds capitals, so it passes over "card.Next" and "next" and finds the mark.
    const auto card_to = [&](const std::string& next) {
        std::string c = card;
        return c.replace(c.find("NEXT"), 4, next);
    };
    // LeftButton sets path to left, so at Fork the first case holds and leads to EndLeft; after
    // RightButton it does not, and the plain "EndRight" is taken. Both endings lead back to the
    // menu, so a route's last scene is not its ending.
    auto content =
        story_fixture(R"({ "path": { "values": ["none", "left", "right"] } })",
                      {{"Menu", R"({ "objects": [ { "name": "StartButton", "at": [360, 600],
                                       "size": [400, 120], "on_tap": [{ "call": "jump.To", "scene": "Choice" }] } ],
                                       "scripts": [ { "id": "jump", "class": "GoTo" } ] })"},
                       {"Choice", R"({ "objects": [
                                       { "name": "LeftButton", "at": [360, 600], "size": [400, 120],
                                         "on_tap": [{ "call": "jump.To", "set": { "path": "left" }, "scene": "Fork" }] },
                                       { "name": "RightButton", "at": [360, 800], "size": [400, 120],
                                         "on_tap": [{ "call": "jump.To", "set": { "path": "right" }, "scene": "Fork" }] } ],
                                       "scripts": [ { "id": "jump", "class": "GoTo" } ] })"},
                       {"Fork", card_to(R"([ { "if": { "path": "left" }, "scene": "EndLeft" }, "EndRight" ])")},
                       {"EndLeft", card_to(R"("Menu")")},
                       {"EndRight", card_to(R"("Menu")")}},
                      {}, {"EndLeft", "EndRight"});
    const auto story = tools::explore(*content, "Menu");
    // The side gives both the button and the scene reached: "Left" taps LeftButton and expects
    // EndLeft. The ending is passed separately so that a case can name the wrong one while its
    // steps still hold.
    const auto route = [](const char* side, const char* ending) {
        return Route{side,
                     {{{"StartButton"}, "Choice"},
                      {{fmt::format("{}Button", side)}, "Fork"},
                      {{"GoOnButton"}, fmt::format("End{}", side)},
                      {{"GoOnButton"}, "Menu"}},
                     ending};
    };
    struct Case {
        const char* what;
        std::vector<Route> routes;
        // In the order they are gathered: those of each route in turn, then the endings that were
        // missed.
        std::vector<std::string> problems;
    };
    // In the last case both endings are entered, though both routes name EndRight. So the left
    // route's wrong name is the one problem, and no ending is reported as missed.
    const Case cases[] = {
        {"a route to each ending", {route("Left", "EndLeft"), route("Right", "EndRight")}, {}},
        {"no route to the right", {route("Left", "EndLeft")}, {"no route reaches the ending EndRight"}},
        {"a route that names the other ending",
         {route("Left", "EndRight"), route("Right", "EndRight")},
         {"Left: reaches the ending \"EndLeft\", but names \"EndRight\""}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // play() needs somewhere to note the ways; this test does not look at them.
        std::set<Way> taken;
        std::vector<Played> played;
        std::vector<std::string> problems;
        for (const Route& r : k.routes) {
            played.push_back(play(*content, story, "Menu", r, taken));
            problems.insert(problems.end(), played.back().problems.begin(), played.back().problems.end());
        }
        const auto missed = endings_no_route_reaches(*content, played);
        problems.insert(problems.end(), missed.begin(), missed.end());
        // The whole list must match, so an unexpected problem, such as a trapped player or a wrong
        // ad count, fails the case too.
        EXPECT_EQ(problems, k.problems);
    }
}

}  // namespace
}  // namespace cr::test
