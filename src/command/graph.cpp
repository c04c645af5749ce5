// `crossroads graph`: the story graph as Graphviz DOT, on standard output, in
// a .dot file, or drawn as .svg by Graphviz's own dot; with --map, drawn into
// the story map's scene instead.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "command/commands.h"
#include "tools/story_graph.h"
#include "tools/story_map.h"

namespace cr::command {

namespace {

// Graphviz draws the DOT file as an SVG; its arguments go to it as they are,
// never through a shell. False when dot could not be run or failed.
bool graphviz_draws(const std::string& svg, const std::string& dot_file) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const char* argv[] = {"dot", "-Tsvg", "-o", svg.c_str(), dot_file.c_str(), nullptr};
        ::execvp("dot", const_cast<char* const*>(argv));
        std::_Exit(127);
    }
    int status = 0;
    return pid >= 0 && ::waitpid(pid, &status, 0) >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int write_graph(const std::string& dir, const std::string& given_start, const std::string& out) {
    auto content = open_content(dir);
    if (!content) return 1;
    const auto start = start_scene(*content, given_start, "graph", "--start SCENE");
    if (!start) return 2;
    const std::string dot = tools::to_dot(tools::explore(*content, *start));
    if (out.empty() || out == "-") {
        std::fwrite(dot.data(), 1, dot.size(), stdout);
        return stdout_written("graph") ? 0 : 1;
    }
    const bool svg = out.size() > 4 && out.compare(out.size() - 4, 4, ".svg") == 0;
    const std::string dot_file = svg ? out + ".dot" : out;
    {
        // Closed before it is judged: a full disk shows only as the last of
        // it is written.
        std::ofstream file(dot_file, std::ios::binary);
        file << dot;
        file.close();
        if (!file) {
            fmt::print(stderr, "crossroads graph: {}: cannot be written\n", dot_file);
            return 2;
        }
    }
    if (!svg) return 0;
    if (!graphviz_draws(out, dot_file)) {
        fmt::print(stderr,
                   "crossroads graph: Graphviz's dot could not draw {} (is graphviz installed?); the DOT "
                   "is in {}\n",
                   out, dot_file);
        return 1;
    }
    std::filesystem::remove(dot_file);
    return 0;
}

int write_story_map(const std::string& dir, const std::string& given_start, const std::string& out) {
    auto content = open_content(dir);
    if (!content) return 1;
    const auto start = start_scene(*content, given_start, "graph", "--start SCENE");
    if (!start) return 2;
    const std::filesystem::path scene = content->dir() / "scenes" / "StoryMap.json";
    std::string text;
    {
        std::ifstream in(scene, std::ios::binary);
        if (!in || !std::getline(in, text, '\0')) {
            fmt::print(stderr, "crossroads graph: {}: cannot be read: the story map is drawn into its scene\n",
                       scene.string());
            return 2;
        }
    }
    std::string problem;
    const std::string drawn = tools::draw_story_map(tools::lay_out_map(tools::explore(*content, *start), *content),
                                                    scene.string(), text, problem);
    if (drawn.empty()) {
        fmt::print(stderr, "crossroads graph: {}\n", problem);
        return 1;
    }
    const std::string target = out.empty() ? scene.string() : out;
    std::ofstream file(target, std::ios::binary);
    file << drawn;
    file.close();
    if (!file) {
        fmt::print(stderr, "crossroads graph: {}: cannot be written\n", target);
        return 2;
    }
    return 0;
}

}  // namespace cr::command
