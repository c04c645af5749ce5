#include "tools/story_graph.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <tuple>

#include <fmt/format.h>

#include "engine/game.h"

namespace cr::tools {

namespace {

using engine::Game;

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : std::string(sep)) + p;
    return out;
}

bool has_class(const engine::SceneDef& def, std::string_view cls) {
    return std::any_of(def.scripts.begin(), def.scripts.end(),
                       [&](const engine::ScriptDef& s) { return s.cls && s.cls->name == cls; });
}

// What one visit of a scene came to, for a given order of taps.
struct Visit {
    enum Outcome { Left, Choice, Trap } outcome = Trap;
    std::string to;
    std::vector<std::string> handlers;
    std::vector<std::string> choices;  // buttons that can be tapped now
    int interstitials = 0;
    int rewarded = 0;
    bool interstitial_as_it_leaves = false;
    bool rewarded_as_it_leaves = false;
    double seconds = 0;
};

class Explorer {
public:
    Explorer(const engine::Content& content, const ExploreLimits& limits) : content_(content), limits_(limits) {}

    StoryScene explore(const std::string& scene) {
        StoryScene report;
        report.name = scene;
        const engine::SceneDef& def = *content_.scene(scene);
        std::vector<std::string> classes;  // each once, in the order the scene lists them
        for (const auto& s : def.scripts)
            if (s.cls && std::find(classes.begin(), classes.end(), s.cls->name) == classes.end())
                classes.emplace_back(s.cls->name);
        report.classes = join(classes, ", ");

        std::map<std::pair<std::string, std::string>, std::size_t> edge_of;  // (to, first handler)
        std::vector<std::string> first_trap;
        std::vector<std::vector<std::string>> stack{{}};
        int orders = 0;
        while (!stack.empty()) {
            if (++orders > limits_.max_orders) {
                report.explored_fully = false;
                break;
            }
            const std::vector<std::string> taps = std::move(stack.back());
            stack.pop_back();
            Visit v = visit(def, taps, report);
            if (v.outcome == Visit::Left) {
                const auto key = std::make_pair(v.to, v.handlers.empty() ? std::string() : v.handlers.front());
                auto [it, fresh] = edge_of.emplace(key, report.edges.size());
                if (fresh)
                    report.edges.push_back({v.to, taps, v.handlers, 0, v.interstitials, v.rewarded,
                                            v.interstitial_as_it_leaves, v.rewarded_as_it_leaves, v.seconds});
                ++report.edges[it->second].orders;
            } else if (v.outcome == Visit::Trap) {
                if (report.trapped_orders++ == 0) first_trap = taps;
            } else if (static_cast<int>(taps.size()) < limits_.max_taps) {
                for (auto it = v.choices.rbegin(); it != v.choices.rend(); ++it) {
                    auto next = taps;
                    next.push_back(*it);
                    stack.push_back(std::move(next));
                }
            } else {
                report.explored_fully = false;
            }
            if (!taps.empty()) report.answered = true;
        }
        // One line however many orders end in the same trap: a puzzle whose
        // buttons run out would otherwise list every order of them.
        if (report.trapped_orders > 0) {
            const std::string more =
                report.trapped_orders > 1 ? fmt::format(" ({} orders of answers end so)", report.trapped_orders) : "";
            report.problems.insert(
                report.problems.begin(),
                first_trap.empty() ? fmt::format("{}: nothing can be tapped and no scene follows", scene)
                                   : fmt::format("{}: after tapping {}, nothing can be tapped and no scene follows{}",
                                                 scene, join(first_trap, ", "), more));
        }
        return report;
    }

private:
    // Plays until the scene is left, or until it is quiet: no sequence runs
    // and some button can be tapped. False when the scene was left.
    bool settle(Game& game, const engine::Trace& trace, Visit& v) {
        const double until = game.clock() + limits_.max_wait_s;
        while (true) {
            if (scenes_in(trace) > 1) {
                v.outcome = Visit::Left;
                v.to = game.scene_name();
                v.seconds = game.clock();
                return false;
            }
            v.choices.clear();
            for (const auto& node : game.scene()->nodes())
                if (node.is_button() && node.visible() && !node.def().on_tap.empty())
                    v.choices.emplace_back(node.name());
            const bool quiet = game.scene()->running_sequences() == 0;
            if ((!v.choices.empty() && quiet) || game.clock() >= until) {
                v.outcome = v.choices.empty() ? Visit::Trap : Visit::Choice;
                return true;
            }
            game.frame(limits_.dt);
        }
    }

    static std::size_t scenes_in(const engine::Trace& trace) {
        std::size_t n = 0;
        for (const auto& e : trace.events()) n += e.ev == "scene" ? 1u : 0u;
        return n;
    }

    Visit visit(const engine::SceneDef& def, const std::vector<std::string>& taps, StoryScene& report) {
        Visit v;
        engine::Trace trace(true, nullptr);
        engine::AdNetwork network;
        Game game(content_, network, &trace);
        game.start(def.name);
        for (const auto& tap : taps) {
            if (!settle(game, trace, v)) break;
            if (engine::Node* node = game.scene()->find(tap))
                for (const auto& b : node->def().on_tap) v.handlers.emplace_back(b.handler->name);
            game.tap(tap);
            game.frame(limits_.dt);
        }
        if (v.outcome != Visit::Left) settle(game, trace, v);
        // The frame in which the next scene took over, if one did.
        std::optional<std::uint64_t> left_in;
        for (const auto& e : trace.events())
            if (e.ev == "scene" && &e != &trace.events().front()) {
                left_in = e.frame;
                break;
            }
        for (const auto& e : trace.events()) {
            if (e.ev == "scene" && &e != &trace.events().front()) break;  // what the next scene does is its own
            if (e.ev == "anim") report.params.insert({e.obj, e.name, e.value_is_bool, e.value});
            const bool as_it_leaves = left_in && e.frame == *left_in;
            if (e.ev == "sdk" && e.name == "load_interstitial") {
                ++v.interstitials;
                v.interstitial_as_it_leaves |= as_it_leaves;
            }
            if (e.ev == "sdk" && e.name == "load_rewarded") {
                ++v.rewarded;
                v.rewarded_as_it_leaves |= as_it_leaves;
            }
        }
        if (v.interstitials > 0 && !has_class(def, "Interstitial"))
            add_once(report.problems, fmt::format("{}: asks for an interstitial but holds no Interstitial", def.name));
        if (v.rewarded > 0 && !has_class(def, "Rewarded"))
            add_once(report.problems, fmt::format("{}: asks for a rewarded ad but holds no Rewarded", def.name));
        return v;
    }

    static void add_once(std::vector<std::string>& list, std::string line) {
        if (std::find(list.begin(), list.end(), line) == list.end()) list.push_back(std::move(line));
    }

    const engine::Content& content_;
    ExploreLimits limits_;
};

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

// A level the player answers must let some order of answers lead on: a
// puzzle whose every order ends in its failure scene cannot be solved. A
// scene of one answer (a card that retries its level) is its level's to judge.
void check_way_on(const StoryGraph& graph, const StoryScene& scene, GraphCheck& out) {
    if (!scene.answered || scene.orders() < 2) return;
    std::set<std::string> ends;
    for (const auto& e : scene.edges) {
        if (!graph.is_failure(scene.name, e)) return;
        ends.insert(e.to);
    }
    std::vector<std::string> where(ends.begin(), ends.end());
    if (scene.trapped_orders > 0) where.emplace_back("a trap");
    const std::string tried = scene.orders() == 1 ? std::string("the one order tried")
                                                  : fmt::format("each of the {} orders tried", scene.orders());
    const std::string line =
        fmt::format("{}: no order of answers leads on: {} ends in failure ({})", scene.name, tried, join(where, ", "));
    // Not every order tried: one that passes may be among the rest.
    (scene.explored_fully ? out.errors : out.warnings).push_back(line);
}

bool holds_class(const engine::Content& content, const std::string& scene, std::string_view cls) {
    const engine::SceneDef* def = content.scene(scene);
    return def && has_class(*def, cls);
}

// An ad asked for in the step that loads the next scene is answered there.
void check_late_requests(const StoryGraph& graph, const engine::Content& content, const StoryScene& scene,
                         GraphCheck& out) {
    std::set<std::pair<std::string, std::string>> said;  // (next scene, controller)
    for (const auto& e : scene.edges) {
        if (!graph.scenes.count(e.to)) continue;
        for (auto [late, cls, what] : {std::tuple{e.interstitial_as_it_leaves, "Interstitial", "an interstitial"},
                                       std::tuple{e.rewarded_as_it_leaves, "Rewarded", "a rewarded ad"}}) {
            if (!late || holds_class(content, e.to, cls) || !said.emplace(e.to, cls).second) continue;
            out.errors.push_back(
                fmt::format("{}: asks for {} as it loads {}, so the ad arrives there, but {} holds "
                            "no {} to show it",
                            scene.name, what, e.to, e.to, cls));
        }
    }
}

std::string describe_setting(const AnimSetting& s) {
    return s.is_bool ? fmt::format("\"{}\"", s.param) : fmt::format("\"{}\" = {}", s.param, s.value);
}

// A state shows nothing of its own when it has no sprite or frames, does
// not move and calls nothing: the object looks as it did.
bool blank(const engine::AnimState& state) {
    return !state.sprite && state.frames.empty() && state.move.x == 0 && state.move.y == 0 && state.events.empty();
}

// A transition from one blank state to another changes nothing a player
// sees or hears. From any state, it is given the benefit of the doubt.
bool changes_the_look(const engine::AnimatorDef& anim, const engine::AnimTransition& t) {
    if (!t.events.empty() || t.from < 0) return true;
    const auto& to = anim.states[static_cast<std::size_t>(t.to)];
    const auto& from = anim.states[static_cast<std::size_t>(t.from)];
    return !blank(to) || !blank(from);
}

// Every parameter a script sets must move the animator somewhere: a
// transition that waits for it. An animator with no states only holds its
// parameters, so nothing on screen answers the player.
// Every ad controller answers every event of its format, however many a
// scene holds: two interstitial controllers each show the ad one load
// brought, and each loads again after it, so the loads multiply; two ADS
// start the SDK twice and make the banner twice. One of each is enough.
void check_ad_controllers(const engine::SceneDef& def, std::vector<std::string>& out) {
    struct Controller {
        const char* cls;
        const char* what;
    };
    static constexpr Controller kControllers[] = {
        {"Interstitial", "answers every interstitial event, so their loads multiply"},
        {"Rewarded", "answers every rewarded event, so their loads multiply"},
        {"ADS", "starts the ad SDK and makes the banner again"},
    };
    for (const auto& c : kControllers) {
        const auto n = std::count_if(def.scripts.begin(), def.scripts.end(),
                                     [&](const engine::ScriptDef& s) { return s.cls && s.cls->name == c.cls; });
        if (n > 1)
            out.push_back(fmt::format("{}: holds {} {} scripts, and each {} (one a scene is enough)", def.name, n,
                                      c.cls, c.what));
    }
}

void check_animators(const engine::SceneDef& def, const StoryScene& scene, std::vector<std::string>& out) {
    std::map<std::string, std::vector<const AnimSetting*>> by_object;
    for (const auto& s : scene.params) by_object[s.obj].push_back(&s);
    for (const auto& [obj, settings] : by_object) {
        const int index = def.find_node(obj);
        if (index < 0) continue;
        const engine::AnimatorDef& anim = def.nodes[static_cast<std::size_t>(index)].animator;
        std::vector<std::string> unanswered, unseen;
        for (const AnimSetting* s : settings) {
            bool waited_for = false, seen = false;
            for (const auto& t : anim.transitions) {
                if (t.param != s->param || !(t.is_bool ? s->is_bool : !s->is_bool && t.equals == s->value)) continue;
                waited_for = true;
                seen |= changes_the_look(anim, t);
            }
            if (!waited_for) unanswered.push_back(describe_setting(*s));
            else if (!seen) unseen.push_back(describe_setting(*s));
        }
        if (!unseen.empty())
            out.push_back(
                fmt::format("{}: its scripts set {} on \"{}\", but each transition that waits for {} leads "
                            "from a state that shows nothing of its own to another: nothing on screen "
                            "answers",
                            scene.name, join(unseen, ", "), obj, unseen.size() == 1 ? "it" : "them"));
        if (unanswered.empty()) continue;
        if (anim.states.empty()) {
            out.push_back(
                fmt::format("{}: its scripts set {} on \"{}\", whose animator has no states: nothing on "
                            "screen answers",
                            scene.name, join(unanswered, ", "), obj));
            continue;
        }
        std::vector<std::string> waits;
        for (const auto& t : anim.transitions)
            waits.push_back(t.is_bool ? fmt::format("\"{}\"", t.param) : fmt::format("\"{}\" = {}", t.param, t.equals));
        std::sort(waits.begin(), waits.end());
        waits.erase(std::unique(waits.begin(), waits.end()), waits.end());
        out.push_back(
            fmt::format("{}: its scripts set {} on \"{}\", but no transition of its animator waits for "
                        "{} (they wait for: {})",
                        scene.name, join(unanswered, ", "), obj, unanswered.size() == 1 ? "it" : "them",
                        waits.empty() ? std::string("nothing") : join(waits, ", ")));
    }
}

}  // namespace

int StoryScene::orders() const {
    int n = trapped_orders;
    for (const auto& e : edges) n += e.orders;
    return n;
}

bool StoryGraph::is_failure(const std::string& from, const StoryEdge& edge) const {
    if (from == start) return false;   // the menu's scenes are where the player chose to go
    if (edge.to == from) return true;  // the level starts over
    // A failure scene has one way out, and it is a retry of the level that led there.
    auto it = scenes.find(edge.to);
    return edge.to != start && it != scenes.end() && it->second.edges.size() == 1 &&
           it->second.edges.front().to == from;
}

StoryGraph explore(const engine::Content& content, const std::string& start, const ExploreLimits& limits) {
    StoryGraph graph;
    graph.start = start;
    Explorer explorer(content, limits);
    for (const auto& name : content.scene_names()) graph.scenes.emplace(name, explorer.explore(name));
    return graph;
}

GraphCheck check_story(const StoryGraph& graph, const engine::Content& content) {
    GraphCheck out;
    if (!content.scene(graph.start)) {
        out.errors.push_back(fmt::format("no start scene \"{}\" for the story to begin at", graph.start));
        return out;
    }
    // Forward from the start, and backward to it.
    std::map<std::string, std::set<std::string>> forward, backward;
    for (const auto& [name, scene] : graph.scenes)
        for (const auto& e : scene.edges) {
            forward[name].insert(e.to);
            backward[e.to].insert(name);
        }
    auto reach = [&](const std::map<std::string, std::set<std::string>>& links) {
        std::set<std::string> seen{graph.start};
        std::deque<std::string> todo{graph.start};
        while (!todo.empty()) {
            auto it = links.find(todo.front());
            todo.pop_front();
            if (it == links.end()) continue;
            for (const auto& next : it->second)
                if (seen.insert(next).second) todo.push_back(next);
        }
        return seen;
    };
    const auto reachable = reach(forward);
    const auto returning = reach(backward);
    for (const auto& [name, scene] : graph.scenes) {
        for (const auto& p : scene.problems) out.errors.push_back(p);
        if (!reachable.count(name)) out.errors.push_back(fmt::format("{}: no way to it from {}", name, graph.start));
        if (!returning.count(name))
            out.errors.push_back(
                fmt::format("{}: no way back to {} from it: the player is trapped", name, graph.start));
        if (!scene.explored_fully)
            out.warnings.push_back(fmt::format("{}: not every order of answers was tried", name));
        check_way_on(graph, scene, out);
        check_late_requests(graph, content, scene, out);
        check_ad_controllers(*content.scene(name), out.warnings);
        // A player never meets an unreachable scene's animations; that scene
        // has its error already.
        check_animators(*content.scene(name), scene, reachable.count(name) ? out.errors : out.warnings);
    }
    return out;
}

std::string to_dot(const StoryGraph& graph) {
    std::map<std::string, std::vector<std::string>> chapters;
    for (const auto& [name, scene] : graph.scenes) chapters[chapter_of(name)].push_back(name);
    std::string dot =
        "digraph story {\n  rankdir=TB;\n  node [shape=box, style=rounded, fontname=\"DejaVu Sans\"];\n"
        "  edge [fontname=\"DejaVu Sans\", fontsize=10];\n";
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
    for (const auto& [name, scene] : graph.scenes) {
        // One arrow for each scene an answer leads to, however many answers
        // do: a puzzle's wrong mixes are one way to its failure scene.
        std::vector<std::pair<std::string, std::vector<const StoryEdge*>>> arrows;
        for (const auto& e : scene.edges) {
            auto it = std::find_if(arrows.begin(), arrows.end(), [&](const auto& a) { return a.first == e.to; });
            if (it == arrows.end()) arrows.push_back({e.to, {&e}});
            else it->second.push_back(&e);
        }
        for (const auto& [to, edges] : arrows) {
            std::vector<std::string> lines;
            int orders = 0;
            bool interstitial = false, rewarded = false;
            for (const StoryEdge* e : edges) {
                if (lines.size() < kAnswersDrawn)
                    lines.push_back((e->handlers.empty() ? std::string("(by itself)") : join(e->handlers, " > ")) +
                                    (e->orders > 1 && edges.size() == 1 ? fmt::format(" ({} orders)", e->orders) : ""));
                orders += e->orders;
                interstitial |= e->interstitials > 0;
                rewarded |= e->rewarded > 0;
            }
            if (edges.size() > kAnswersDrawn)
                lines.push_back(fmt::format("or {} more first answers", edges.size() - kAnswersDrawn));
            if (edges.size() > 1) lines.back() += fmt::format(" ({} orders)", orders);
            if (interstitial) lines.emplace_back("interstitial");
            if (rewarded) lines.emplace_back("rewarded");
            std::string style;
            if (graph.is_failure(name, *edges.front())) style = ", color=firebrick, fontcolor=firebrick, style=dashed";
            // The menus reach everything: drawn faintly, so the chapters'
            // own arrows stand out.
            else if (chapter_of(name) == "Menus") style = ", color=gray60, fontcolor=gray45";
            dot += fmt::format("  {} -> {} [label={}{}];\n", dot_string(name), dot_string(to),
                               dot_string(join(lines, "\n")), style);
        }
    }
    dot += "}\n";
    return dot;
}

}  // namespace cr::tools
