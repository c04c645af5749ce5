// `crossroads check`: every scene of a content folder loaded and bound to its
// scripts, then the story graph played and checked.
#include <fmt/format.h>

#include "command/commands.h"
#include "tools/story_graph.h"

namespace cr::command {

int check_content(const std::string& dir, const std::string& given_start, bool strict) {
    auto content = open_content(dir);
    if (!content) return 1;
    const auto from = start_scene(*content, given_start, "check", "--start SCENE");
    if (!from) return 2;
    const std::string& start = *from;
    const auto names = content->scene_names();
    const tools::StoryGraph graph = tools::explore(*content, start);
    tools::GraphCheck result = tools::check_story(graph, *content);
    if (strict) {
        result.errors.insert(result.errors.end(), result.warnings.begin(), result.warnings.end());
        result.warnings.clear();
    }
    for (const auto& e : result.errors) fmt::print(stderr, "error: {}\n", e);
    for (const auto& w : result.warnings) fmt::print(stderr, "warning: {}\n", w);
    std::size_t edges = 0;
    for (const auto& [name, scene] : graph.scenes) edges += scene.edges.size();
    fmt::print(
        "{}: {} scene{}, every one bound to its scripts; story graph from {}: {} ways between scenes, {} "
        "error{}, {} warning{}\n",
        dir, names.size(), names.size() == 1 ? "" : "s", start, edges, result.errors.size(),
        result.errors.size() == 1 ? "" : "s", result.warnings.size(), result.warnings.size() == 1 ? "" : "s");
    return result.errors.empty() ? 0 : 1;
}

}  // namespace cr::command
