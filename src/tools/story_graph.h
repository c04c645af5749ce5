// The story graph, found by playing: every scene is started headless and
// played over the states its buttons' taps lead it to (two moments alike on
// screen, in the work to come, in what its scripts declare of themselves
// and in the story's values ahead are one state, explored once), until a
// scene follows; and a scene is played under every story state the ways to
// it bring, from the start. What comes out is the game as a player meets
// it, not as the files say it.
// It is found in explore.cpp, checked in story_check.cpp and drawn in
// story_dot.cpp.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/content.h"
#include "tools/story_states.h"

namespace cr::tools {

// One way out of a scene: the taps that take it (by the handlers they call),
// how many orders of taps lead the same way, and what it asked of the ads.
struct StoryEdge {
    std::string to;
    std::vector<std::string> taps;      // the first order found, as button names
    std::vector<std::string> handlers;  // the handlers those taps called
    long long orders = 0;               // tap orders that lead here
    int interstitials = 0;              // requests on the first order found
    int rewarded = 0;
    // Asked for in the very step that leaves the scene: the SDK answers in
    // the next scene, so only a controller there can show the ad.
    bool interstitial_as_it_leaves = false;
    bool rewarded_as_it_leaves = false;
    double seconds = 0;  // from scene start to the load, on the first order

    // The story's states it was taken under: the one the scene was entered
    // with (an index into StoryScene::entries), and the one it left with,
    // cut down to what matters from the scene on.
    struct Taken {
        std::size_t entry = 0;
        StoryState leaves_with;
        bool operator==(const Taken&) const = default;
    };
    std::vector<Taken> taken;
    // When the story's state decides it: "if followed = david" (a route's
    // way, or a button seen only so), "otherwise" (a route's last way);
    // empty when it is taken whatever the state.
    std::string condition;
};

// An animation parameter as a script set it: a bool (always to true) or an
// integer value, on the object whose animator holds it.
struct AnimSetting {
    std::string obj;
    std::string param;
    bool is_bool = true;
    int value = 1;
    auto operator<=>(const AnimSetting&) const = default;
};

struct StoryScene {
    std::string name;
    std::string classes;  // the scene's script classes, for the picture
    std::vector<StoryEdge> edges;
    std::vector<std::string> problems;  // traps and requests without a controller
    std::set<AnimSetting> params;       // what its scripts set, on every order
    // Buttons shown at some point that no finger could tap there, and why.
    std::map<std::string, std::string> untappable;
    long long trapped_orders = 0;  // orders of answers that end in a trap
    bool answered = false;         // it has buttons that were tapped
    bool explored_fully = true;
    std::string cut_short;  // why not, when it was not

    // The scene's own solution (its file's "solution"), played first: where
    // it led, and what kept it from leading anywhere.
    std::vector<std::string> solution;
    std::string solution_to;
    std::string solution_problem;

    // What the exploration cost: states found, plays of the scene, and the
    // frames of all those plays.
    int states = 0;
    int plays = 0;
    long long frames = 0;

    // The story's states it was entered with, each cut down to what matters
    // from it on; the first `reached` of them were found on the way from the
    // start, the rest only by the scenes explored on their own.
    std::vector<StoryState> entries;
    std::size_t reached = 0;
    // Every state it held while played from those reached entries, and the
    // ways of its routes they took (route, way; SceneDef::routes).
    std::set<StoryState> held;
    std::set<std::pair<std::size_t, std::size_t>> ways_taken;

    // Every order of answers to its end; an order that brings back a screen
    // it passed through on the way is no new order.
    long long orders() const;
    // Whether the way was taken under a state found from the start.
    bool reached_by(const StoryEdge& edge) const;
};

struct StoryGraph {
    std::string start;  // the menu
    std::map<std::string, StoryScene> scenes;

    // A failure edge starts the level over, or leads to a scene whose one way
    // out is a retry of it.
    bool is_failure(const std::string& from, const StoryEdge& edge) const;
};

struct ExploreLimits {
    int max_taps = 12;        // answers in one visit
    int max_plays = 20000;    // plays of one scene under one story state, each from its start
    double max_wait_s = 240;  // for something to tap or a scene to follow
    // The frame time after a tap, and between frames while a script that
    // does not say when it acts next has a per-frame step; otherwise the
    // clock jumps to the next due work.
    double dt = 0.05;
};

StoryGraph explore(const content::Content& content, const std::string& start, const ExploreLimits& limits = {});

struct GraphCheck {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// Reachability from the start over the story's states (every ending of
// game.json among what is reached; every way of a route, every object's
// condition and, warned of, every text variant met by some state that is
// reached), a way back to the start from everywhere, no traps,
// controllers where ads are asked for (and in the scene that follows, where
// the request leaves with the scene), a way on from every level (so every
// puzzle has an order of answers that passes), and an animator state for
// every animation parameter a script sets. Warns of what a player would
// find wrong: a button shown that no finger can tap, or smaller than a
// fingertip.
GraphCheck check_story(const StoryGraph& graph, const content::Content& content);

// Graphviz DOT: scenes as nodes (level class, chapter), answers as edges
// (one arrow for all the answers from one scene to another, each with the
// condition that decides it), failure and ad-requesting edges marked.
std::string to_dot(const StoryGraph& graph);

}  // namespace cr::tools
