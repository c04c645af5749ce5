// The routes through the game a player may take, answer by answer, from the
// menu: every way between scenes that the story graph knows is on one of
// them. Data only; the tests that play them say what they hold them to.
#pragma once

#include <string>
#include <vector>

namespace cr::test {

// One answer: the buttons tapped, in order (none when the scene moves on by
// itself), and the scene it leads to.
struct Step {
    std::vector<std::string> taps;
    std::string reaches;
};

// A route, and the ending of game.json's "endings" it reaches (none: empty).
struct Route {
    std::string name;
    std::vector<Step> steps;
    std::string ending = {};
};

// Every route, each a game of its own from the menu.
std::vector<Route> routes();

// Two whole games from the menu to the credits, each one play: every answer
// right (David's branch, the way home), and every wrong answer first before
// the right one (the tea, the list's ending).
std::vector<Route> whole_games();

}  // namespace cr::test
