/*
 * Builds the button-by-button walks through the story that the tests play. Some are written out by
 * hand; others come from kOnwards, a table of the answer that moves the story on from a scene.
 * onwards_from follows that table until it meets a scene in kChapterStarts, and operator+ joins
 * the pieces. routes() puts together the separate games, and whole_games() takes pieces out of
 * them by route name and strings them into two long ones. A step records only where it leads, not
 * where it starts, so each piece must begin in the scene where the piece before it ended.
 */
#include "support/routes.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include <fmt/format.h>

namespace cr::test {
namespace {

// The order is part of the answer: the chapter 3 route with wrong answers taps the same eight
// buttons with the last two swapped and expects Lvl_3_iii_failed. This has to stay above kOnwards,
// which copies it while it is being built, since globals in one source file are initialised in the
// order they are defined.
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
    // A chapter's steps are collected by walking the table. From "Lvl_1_title" that gives six
    // steps, the last of them reaching "Lvl_2_title". From "Lvl_5_title" it gives just one,
    // because "Lvl_5_i" is also in kChapterStarts; chapter 5 therefore takes two calls, the second
    // starting at "Lvl_5_i".
    std::vector<Step> steps;
    // The test comes after the first step because the starting scene is often a chapter start
    // itself. Checked at the top, a call with "Lvl_1_title" would return no steps.
    do {
        // at() throws std::out_of_range for a scene with no entry, such as a failure card, so a
        // mistyped name stops the test instead of shortening its route. The reference points into
        // the constant map, so it stays valid when `steps` grows.
        const Step& step = kOnwards.at(scene);
        steps.push_back(step);
        // The walk ends only on reaching a chapter start, so a new entry in kOnwards must still
        // lead to one; a loop of scenes outside that set would never finish.
        scene = step.reaches;
    } while (!kChapterStarts.count(scene));
    return steps;
}

// Joins two walks, since std::vector has no + of its own. `a` is taken by value, so a chain of
// additions passes its temporary along and appends to it, and the caller's named vectors stay
// unchanged. A bare braced list cannot be an operand of +, which is why the routes spell out
// std::vector<Step>{...} wherever a list is joined to something.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A failure card's Try again, back to its level.
Step retry(const std::string& level) { return {{"RetryButton"}, level}; }

// A wrong mix, and the failure card back to the puzzle.
std::vector<Step> wrong_mix(const char* branch, const char* first, const char* second) {
    // "david" gives the puzzle "Lvl_2_iii_david" and the failure card "Lvl_2_iii_david_failed", so
    // `branch` must be spelled exactly as in the scene names.
    const std::string puzzle = fmt::format("Lvl_2_iii_{}", branch);
    // Both taps belong to one step: the failure card is expected after the second colour, even
    // when the first was already wrong. The pair of steps ends in the puzzle it started from, so
    // any number of mixes can be chained before the right one. It suits only cards with a
    // RetryButton; the failure cards of chapters 4 and 6 go back by GoOnButton and are written out
    // in their routes.
    return {{{first, second}, puzzle + "_failed"}, retry(puzzle)};
}

}  // namespace

// Builds the whole list afresh on each call and hands it over by value, so a caller may change its
// copy. The names are more than labels: whole_games() finds some of these routes by their exact
// text, so a rename here has to be made there too.
std::vector<Route> routes() {
    // Each route's first step is a tap in the menu, and every later step is taken in the scene the
    // one before it reached. A step put into the middle must therefore lead to the scene where the
    // next one is answered: after PuncherButton reaches "Lvl_1_iv", the step without taps brings
    // the play back to "Lvl_1_i", where PhoneButton is. A step may also reach the scene it started
    // in, as the settings buttons do. `ending` is filled in only for the routes that go through an
    // ending scene.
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
          {{"SpeedButton"}, "Settings"},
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
        // Shifts the variant by one from part to part and from circuit to circuit, wrapping from 5
        // to 1. Circuit i = 0 takes battery 1, inductor 2, LED 3 and resistor 4; i = 4 takes
        // battery 5, inductor 1, LED 2 and resistor 3. Over the five values of i each part goes
        // through 1 to 5 once, so five games are enough where all combinations would need 625.
        auto variant = [&](int stage) { return (i + stage) % 5 + 1; };
        // The number in the name runs from 1 to 5, which keeps the names distinct. These games
        // stop at chapter 6, before any ending, so `ending` stays empty.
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

std::vector<Route> whole_games() {
    // The one tap in the menu that each whole game makes at its start; from there on every chapter
    // is entered from the end of the one before.
    const std::vector<Step> from_the_menu = {{{"Chapter1Button"}, "Lvl_1_title"}};
    // The calls must follow the story's order, as each starts at the scene where the last one
    // stopped: "Lvl_3_title" runs to "Chapter4", "Chapter4" to "Lvl_5_title", and that to
    // "Lvl_5_i". Leaving out either chapter 5 call would break the chain.
    Route right{"the whole game, every answer right",
                from_the_menu + onwards_from("Lvl_1_title") + onwards_from("Lvl_2_title") +
                    onwards_from("Lvl_3_title") + onwards_from("Chapter4") + onwards_from("Lvl_5_title") +
                    onwards_from("Lvl_5_i") + onwards_from("Chapter6"),
                "Lvl_6_ending_home"};
    // Each chapter's wrong answers are the routes' own, chained without
    // their way in from the menu.
    const auto chapter = [&](const std::string& name, std::size_t from) {
        // `from` is how many steps to drop from the front, and must not be more than the route
        // has. The list from routes() lives only as long as this loop, so the steps are returned
        // as a copy, not as a reference into it.
        for (const Route& r : routes())
            if (r.name == name) return std::vector<Step>(r.steps.begin() + from, r.steps.end());
        // Reached when no route has exactly this name. Throwing makes a renamed route fail at
        // once, where an empty piece would leave a gap in the middle of the game.
        throw std::logic_error("no route " + name);
    };
    // The joins, in order: chapter 1 without its menu tap ends at "Lvl_2_title", and the step
    // written out here goes on to "Lvl_2_i". Chapter 2 therefore drops two steps, its menu tap and
    // that same GoOnButton, and starts with DavidButton. It ends at "Lvl_2_end", from where
    // onwards_from adds the single step to "Lvl_3_title". Chapters 3, 4 and 6 drop only their menu
    // tap. Chapter 5 is played with its right answers, and the last choice is HomeButton, hence
    // the ending named below.
    Route wrong{"the whole game, every wrong answer first",
                from_the_menu + chapter("chapter 1, every wrong answer first", 1) +
                    std::vector<Step>{{{"GoOnButton"}, "Lvl_2_i"}} +
                    chapter("chapter 2, David's branch, every wrong first colour, a wrong second one, and the tea", 2) +
                    onwards_from("Lvl_2_end") + chapter("chapter 3, every wrong answer first", 1) +
                    chapter("chapter 4, every wrong answer first, and every wrong first jar", 1) +
                    onwards_from("Lvl_5_title") + onwards_from("Lvl_5_i") +
                    chapter("chapter 6, every wrong answer first, and doses too few and too many", 1),
                "Lvl_6_ending_home"};
    return {right, wrong};
}

}  // namespace cr::test
