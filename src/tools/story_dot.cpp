// Drawing the story graph as Graphviz DOT: a cluster a chapter, an arrow for
// each scene another leads to.
#include <algorithm>
#include <cctype>
#include <map>

#include <fmt/format.h>

#include "tools/common.h"
#include "tools/story_graph.h"

namespace cr::tools {

namespace {

using detail::join;

std::string chapter_of(const std::string& scene) {
    if (scene.rfind("Lvl_", 0) == 0 && scene.size() > 4 && std::isdigit(static_cast<unsigned char>(scene[4])))
        return fmt::format("Chapter {}", scene[4]);
    if (scene.rfind("Chapter", 0) == 0 && scene.size() > 7) return fmt::format("Chapter {}", scene.substr(7));
    return "Menus";
}

// Answers written out on one arrow; the rest are counted.
constexpr std::size_t kAnswersDrawn = 2;

std::string dot_string(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') {
            out += "\\n";  // DOT's own line break inside a label
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The scenes as nodes, a cluster for each chapter; the start drawn bold.
std::string draw_chapters(const StoryGraph& graph) {
    std::map<std::string, std::vector<std::string>> chapters;
    for (const auto& [name, scene] : graph.scenes) chapters[chapter_of(name)].push_back(name);
    std::string dot;
    int cluster = 0;
    for (const auto& [chapter, names] : chapters) {
        dot += fmt::format("  subgraph cluster_{} {{\n    label={};\n", cluster++, dot_string(chapter));
        for (const auto& name : names) {
            const auto& scene = graph.scenes.at(name);
            const std::string label = scene.classes.empty() ? name : name + "\n" + scene.classes;
            dot += fmt::format("    {} [label={}{}];\n", dot_string(name), dot_string(label),
                               name == graph.start ? ", penwidth=2" : "");
        }
        dot += "  }\n";
    }
    return dot;
}

// Where an arrow leads, and the edges it stands for, first found first.
using Arrow = std::pair<std::string, std::vector<const StoryEdge*>>;

// One arrow for each scene an answer leads to, however many answers do: a
// puzzle's wrong mixes are one way to its failure scene.
std::vector<Arrow> arrows_of(const StoryScene& scene) {
    std::vector<Arrow> arrows;
    for (const auto& e : scene.edges) {
        auto it = std::find_if(arrows.begin(), arrows.end(), [&](const auto& a) { return a.first == e.to; });
        if (it == arrows.end()) arrows.push_back({e.to, {&e}});
        else it->second.push_back(&e);
    }
    return arrows;
}

// The first answers on the arrow, each under the condition the story's
// state sets it (on a line of its own), the rest counted, then the ads
// asked for.
std::string arrow_label(const std::vector<const StoryEdge*>& edges) {
    std::vector<std::string> lines;
    long long orders = 0;
    bool interstitial = false, rewarded = false;
    std::size_t last_answer = 0;  // the line the orders of them all go on
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const StoryEdge* e = edges[i];
        if (i < kAnswersDrawn) {
            last_answer = lines.size();
            lines.push_back((e->handlers.empty() ? std::string("(by itself)") : join(e->handlers, " > ")) +
                            (e->orders > 1 && edges.size() == 1 ? fmt::format(" ({} orders)", e->orders) : ""));
            if (!e->condition.empty()) lines.push_back(e->condition);
        }
        orders += e->orders;
        interstitial |= e->interstitials > 0;
        rewarded |= e->rewarded > 0;
    }
    if (edges.size() > kAnswersDrawn) {
        last_answer = lines.size();
        lines.push_back(fmt::format("or {} more first answers", edges.size() - kAnswersDrawn));
    }
    if (edges.size() > 1) lines[last_answer] += fmt::format(" ({} orders)", orders);
    if (interstitial) lines.emplace_back("interstitial");
    if (rewarded) lines.emplace_back("rewarded");
    return join(lines, "\n");
}

std::string arrow_style(const StoryGraph& graph, const std::string& from, const StoryEdge& first) {
    if (graph.is_failure(from, first)) return ", color=firebrick, fontcolor=firebrick, style=dashed";
    // The menus reach everything: drawn faintly, so the chapters' own arrows
    // stand out.
    if (chapter_of(from) == "Menus") return ", color=gray60, fontcolor=gray45";
    return "";
}

}  // namespace

std::string to_dot(const StoryGraph& graph) {
    std::string dot =
        "digraph story {\n  rankdir=TB;\n  node [shape=box, style=rounded, fontname=\"DejaVu Sans\"];\n"
        "  edge [fontname=\"DejaVu Sans\", fontsize=10];\n";
    dot += draw_chapters(graph);
    for (const auto& [name, scene] : graph.scenes)
        for (const auto& [to, edges] : arrows_of(scene))
            dot += fmt::format("  {} -> {} [label={}{}];\n", dot_string(name), dot_string(to),
                               dot_string(arrow_label(edges)), arrow_style(graph, name, *edges.front()));
    dot += "}\n";
    return dot;
}

}  // namespace cr::tools
