// The game as the benchmarks walk it: its level scenes and the two states a
// level spends its time in, and every route through the story, each played
// to its end as a player would. Found from the content, never from a list.
#pragma once

#include <string>
#include <vector>

#include "tools/story_graph.h"
#include "content/content.h"
#include "engine/game.h"

namespace cr::bench {

inline constexpr double kFrame_s = 1.0 / 60;

// A level is a scene whose script counts down to its panel or its sequence:
// the shared level pattern's panelTime.
struct LevelScene {
    std::string name;
    float panel_time_s;
};
std::vector<LevelScene> level_scenes(const content::Content& content);
// The scenes that are no level (menus, story cards), with a panel_time_s of 0.
std::vector<LevelScene> other_scenes(const content::Content& content);

enum class LevelState {
    Counting,  // halfway to the panel (or the sequence): nothing shown yet
    Waiting,   // the panel is up and nothing runs: waiting for an answer; a
               // level that plays a sequence instead is in its first wait
    Settled,   // a scene that is no level, two seconds in: its ad start-up
               // and banner done, waiting for a tap
};
const char* state_name(LevelState state);

// Plays a game started on `level` at 60 frames a second into `state`, and
// tells what it found there ("an answer", "a sequence's wait").
std::string play_into(engine::Game& game, const LevelScene& level, LevelState state);

// How many frames of 60 a second the level stays in that state from where
// play_into left it, up to `limit`: the steady frames there are. Counting
// ends before the reveal; waiting, when the scene is left.
int steady_frames(const content::Content& content, const LevelScene& level, LevelState state, int limit);

// A route: from the start, one way out of each scene, until it reaches a
// scene it has been to (the menu again, a retry of a level).
struct Route {
    std::vector<const tools::StoryEdge*> edges;
    std::vector<std::string> scenes;  // where each edge leaves from, then where the last leads
};
std::vector<Route> routes(const tools::StoryGraph& graph);

struct RoutePlay {
    long long frames = 0;
    double game_s = 0;
    bool arrived = false;  // every edge led where the graph says
    std::string problem;
};
// Plays a route from its first scene at 60 frames a second, tapping each
// answer as soon as it can be tapped and nothing runs.
RoutePlay play_route(const content::Content& content, const Route& route);

}  // namespace cr::bench
