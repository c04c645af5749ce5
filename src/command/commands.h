// The headless commands, one a file: `run` (run.cpp), the game on a virtual
// clock; `check` (check.cpp), the content checked whole; and `graph`
// (graph.cpp), the story graph drawn, as a picture or as the story map.
#pragma once

#include <optional>
#include <string>

#include "command/options.h"

namespace cr::command {

struct RunOptions : GameOptions {
    std::string scene;
    double dt = 1.0 / 60.0;
    std::optional<double> seconds;
    std::optional<long long> frames;
    std::string taps;  // a file, or empty
    std::string save;  // the player's progress: read at start, written at each scene change; or empty
};

int run_headless(const RunOptions& options);
// Every scene loaded and bound, then the story graph played from `start`
// (empty: the scene the content starts at).
// With `strict`, every warning counts as an error.
int check_content(const std::string& content, const std::string& start, bool strict = false);
// The story graph as DOT (standard output, a .dot file, or drawn as .svg).
int write_graph(const std::string& content, const std::string& start, const std::string& out);
// The story map's pages drawn from the graph into its scene, the content's
// scenes/StoryMap.json, in place or into `out`.
int write_story_map(const std::string& content, const std::string& start, const std::string& out);

}  // namespace cr::command
