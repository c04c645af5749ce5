// The story graph, found by playing: every scene is started headless and
// every order of answers its buttons allow is tried, until a scene follows.
// What comes out is the game as a player meets it, not as the files say it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/content.h"

namespace cr::app {

// One way out of a scene: the taps that take it (by the handlers they call),
// how many orders of taps lead the same way, and what it asked of the ads.
struct StoryEdge {
    std::string to;
    std::vector<std::string> taps;      // the first order found, as button names
    std::vector<std::string> handlers;  // the handlers those taps called
    int orders = 0;                     // tap orders that lead here
    int interstitials = 0;              // requests on the first order found
    int rewarded = 0;
    double seconds = 0;                 // from scene start to the load, on the first order
};

struct StoryScene {
    std::string name;
    std::string classes;                // the scene's script classes, for the picture
    std::vector<StoryEdge> edges;
    std::vector<std::string> problems;  // traps and requests without a controller
    std::set<std::pair<std::string, std::string>> params;  // (object, parameter) scripts set
    bool explored_fully = true;
};

struct StoryGraph {
    std::string start;                  // the menu
    std::map<std::string, StoryScene> scenes;

    // A failure edge starts the level over, or leads to a scene whose one way
    // out is a retry of it.
    bool is_failure(const std::string& from, const StoryEdge& edge) const;
};

struct ExploreLimits {
    int max_taps = 12;                  // answers in one visit
    int max_orders = 20000;             // tap orders tried per scene
    double max_wait_s = 240;            // for something to tap or a scene to follow
    double dt = 0.05;
};

StoryGraph explore(const engine::Content& content, const std::string& start, const ExploreLimits& limits = {});

struct GraphCheck {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// Reachability from the start, a way back to it from everywhere, no traps,
// controllers where ads are asked for, and a way on from every level.
GraphCheck check_story(const StoryGraph& graph, const engine::Content& content);

// Graphviz DOT: scenes as nodes (level class, chapter), answers as edges,
// failure and ad-requesting edges marked.
std::string to_dot(const StoryGraph& graph);

}  // namespace cr::app
