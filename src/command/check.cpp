// `crossroads check`: every scene of a content folder loaded and bound to its
// scripts, then the story graph played and checked.
#include <fmt/format.h>

#include "basics/text.h"
#include "window/sprite_check.h"

#include "command/commands.h"
#include "tools/story_graph.h"
#include "tools/story_values.h"

namespace cr::command {

namespace {

// Every sprite file read and rasterised as the window draws it: one the
// window or the page could not draw (too large, unreadable, no image) is an
// error that names the file, whether a scene shows it yet or not.
std::vector<std::string> sprite_problems(const content::Content& content) {
    std::vector<std::string> problems;
    for (const auto& name : content.sprite_names()) {
        if (const std::string why = window::sprite_file_problem(content.sprite_file(name)); !why.empty())
            problems.push_back(basics::printable(why));
    }
    return problems;
}

}  // namespace

int check_content(const std::string& dir, const std::string& given_start, bool strict) {
    auto content = open_content(dir);
    if (!content) return 1;
    const auto from = start_scene(*content, given_start, "check", "--start SCENE");
    if (!from) return 2;
    const std::string& start = *from;
    const auto names = content->scene_names();
    const tools::StoryGraph graph = tools::explore(*content, start);
    tools::GraphCheck result = tools::check_story(graph, *content);
    const auto sprite_errors = sprite_problems(*content);
    result.errors.insert(result.errors.begin(), sprite_errors.begin(), sprite_errors.end());
    const tools::ValuesCheck values = tools::check_story_values(*content);
    result.errors.insert(result.errors.end(), values.errors.begin(), values.errors.end());
    result.warnings.insert(result.warnings.end(), values.warnings.begin(), values.warnings.end());
    if (strict) {
        result.errors.insert(result.errors.end(), result.warnings.begin(), result.warnings.end());
        result.warnings.clear();
    }
    print_problems(result.errors, "error: ");
    print_problems(result.warnings, "warning: ");
    std::size_t edges = 0;
    for (const auto& [name, scene] : graph.scenes) edges += scene.edges.size();
    fmt::print(
        "{}: {} scene{}, every one bound to its scripts; story graph from {}: {} ways between scenes, {} "
        "error{}, {} warning{}\n",
        dir, names.size(), names.size() == 1 ? "" : "s", start, edges, result.errors.size(),
        result.errors.size() == 1 ? "" : "s", result.warnings.size(), result.warnings.size() == 1 ? "" : "s");
    if (!stdout_written("check")) return 1;
    return result.errors.empty() ? 0 : 1;
}

}  // namespace cr::command
