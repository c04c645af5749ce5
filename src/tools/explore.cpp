// Exploring the story: every scene played headless over every order of the
// taps its buttons allow, each order from the scene's start.
#include <algorithm>
#include <cstdint>
#include <optional>

#include <fmt/format.h>

#include "engine/game.h"
#include "front/canvas.h"
#include "front/test_ads.h"
#include "tools/common.h"
#include "tools/story_graph.h"

namespace cr::tools {

namespace {

using detail::has_class;
using detail::join;
using engine::Game;

// What one visit of a scene came to, for a given order of taps.
struct Visit {
    enum Outcome { Left, Choice, Trap } outcome = Trap;
    std::string to;
    std::vector<std::string> handlers;
    std::vector<std::string> choices;               // buttons that can be tapped now
    std::vector<platform::Vec2> points;             // where a finger taps each of them
    std::map<std::string, std::string> untappable;  // buttons shown that no finger can tap, and why
    int interstitials = 0;
    int rewarded = 0;
    bool interstitial_as_it_leaves = false;
    bool rewarded_as_it_leaves = false;
    double seconds = 0;
};

using Taps = std::vector<std::string>;

// A scene's edges by where they lead and the first handler on the way.
using EdgeIndex = std::map<std::pair<std::string, std::string>, std::size_t>;

// The scene's script classes, each once, in the order the scene lists them.
std::string classes_of(const engine::SceneDef& def) {
    std::vector<std::string> classes;
    for (const auto& s : def.scripts)
        if (s.cls && std::find(classes.begin(), classes.end(), s.cls->name) == classes.end())
            classes.emplace_back(s.cls->name);
    return join(classes, ", ");
}

// Orders that leave the same way are one edge, counted; the first order
// found is the one kept.
void add_edge(EdgeIndex& edge_of, const Taps& taps, const Visit& v, StoryScene& report) {
    const auto key = std::make_pair(v.to, v.handlers.empty() ? std::string() : v.handlers.front());
    auto [it, fresh] = edge_of.emplace(key, report.edges.size());
    if (fresh)
        report.edges.push_back({v.to, taps, v.handlers, 0, v.interstitials, v.rewarded, v.interstitial_as_it_leaves,
                                v.rewarded_as_it_leaves, v.seconds});
    ++report.edges[it->second].orders;
}

// An object drawn over a point of a button, hiding it there from the eye
// (taps pass through what is not a button): shown, later in the scene's
// order, not one of the button's own, and with a fill or a sized sprite.
const engine::Node* drawn_over_at(engine::Scene& scene, const engine::Node& button, platform::Vec2 p) {
    const auto nodes = scene.nodes();
    const auto& defs = scene.def().nodes;
    const std::size_t b = static_cast<std::size_t>(&button - nodes.data());
    for (std::size_t i = b + 1; i < nodes.size(); ++i) {
        const engine::Node& n = nodes[i];
        const engine::NodeDef& d = n.def();
        if (!n.visible() || !d.size || !(d.fill || d.sprite)) continue;
        bool own = false;
        for (int up = d.parent; up >= 0 && !own; up = defs[static_cast<std::size_t>(up)].parent)
            own = static_cast<std::size_t>(up) == b;
        if (own) continue;
        const platform::Vec2 c = n.position();
        if (std::abs(p.x - c.x) <= d.size->x / 2 && std::abs(p.y - c.y) <= d.size->y / 2) return &n;
    }
    return nullptr;
}

// Where a finger can tap a button on the screen as it is now: a point of it
// on the canvas and below the banner's strip (a banner stays up across
// scenes once shown), where no later button lies over it and nothing is
// drawn over it. Null, with why,
// when there is no such point.
std::optional<platform::Vec2> finger_point(engine::Scene& scene, engine::Node& button, std::string& why) {
    const auto& size = button.def().size;
    if (!size || size->x <= 0 || size->y <= 0) {
        why = "it has no size";
        return std::nullopt;
    }
    const platform::Vec2 c = button.position();
    const float top = front::TestAdScreen::banner_strip(platform::BannerPosition::TopCenter).size.y;
    const float x0 = std::max(c.x - size->x / 2, 0.f), x1 = std::min(c.x + size->x / 2, front::kCanvasWidth);
    const float y0 = std::max(c.y - size->y / 2, top), y1 = std::min(c.y + size->y / 2, front::kCanvasHeight);
    if (x0 >= x1 || y0 >= y1) {
        why = c.y - size->y / 2 < top && c.y + size->y / 2 > 0 && x0 < x1 ? "it lies under the banner's strip"
                                                                          : "it lies off the canvas";
        return std::nullopt;
    }
    // Its middle, then towards each corner: a button partly covered can
    // still be tapped where it shows.
    const float fx[] = {0.5f, 0.2f, 0.8f, 0.2f, 0.8f}, fy[] = {0.5f, 0.2f, 0.2f, 0.8f, 0.8f};
    const engine::Node* over = nullptr;
    const engine::Node* drawn_over = nullptr;
    for (std::size_t i = 0; i < std::size(fx); ++i) {
        const platform::Vec2 p{x0 + (x1 - x0) * fx[i], y0 + (y1 - y0) * fy[i]};
        const engine::Node* hit = scene.button_at(p);
        if (hit != &button) {
            if (!over) over = hit;
            continue;
        }
        const engine::Node* cover = drawn_over_at(scene, button, p);
        if (!cover) return p;
        if (!drawn_over) drawn_over = cover;
    }
    why = over && over != &button ? fmt::format("\"{}\" lies over it", over->name())
          : drawn_over            ? fmt::format("it is drawn under \"{}\"", drawn_over->name())
                                  : "it cannot be reached";
    return std::nullopt;
}

// Each button that can be tapped now, after the taps so far. Pushed last to
// first, so the first button's orders are the next tried.
void push_next(std::vector<Taps>& stack, const Taps& taps, const std::vector<std::string>& choices) {
    for (auto it = choices.rbegin(); it != choices.rend(); ++it) {
        auto next = taps;
        next.push_back(*it);
        stack.push_back(std::move(next));
    }
}

// One line however many orders end in the same trap: a puzzle whose
// buttons run out would otherwise list every order of them.
std::string trap_problem(const StoryScene& report, const Taps& first_trap) {
    const std::string more =
        report.trapped_orders > 1 ? fmt::format(" ({} orders of answers end so)", report.trapped_orders) : "";
    return first_trap.empty() ? fmt::format("{}: nothing can be tapped and no scene follows", report.name)
                              : fmt::format("{}: after tapping {}, nothing can be tapped and no scene follows{}",
                                            report.name, join(first_trap, ", "), more);
}

void add_once(std::vector<std::string>& list, std::string line) {
    if (std::find(list.begin(), list.end(), line) == list.end()) list.push_back(std::move(line));
}

std::size_t scenes_in(const engine::Trace& trace) {
    std::size_t n = 0;
    for (const auto& e : trace.events()) n += e.ev == "scene" ? 1u : 0u;
    return n;
}

// What the scene's own scripts did on the visit, up to the next scene: the
// animation parameters they set, and the ads they asked for (and whether in
// the very frame the next scene took over).
void read_trace(const engine::Trace& trace, Visit& v, StoryScene& report) {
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
}

// An ad asked for with no controller in the scene to answer it.
void note_missing_controllers(const engine::SceneDef& def, const Visit& v, std::vector<std::string>& problems) {
    if (v.interstitials > 0 && !has_class(def, "Interstitial"))
        add_once(problems, fmt::format("{}: asks for an interstitial but holds no Interstitial", def.name));
    if (v.rewarded > 0 && !has_class(def, "Rewarded"))
        add_once(problems, fmt::format("{}: asks for a rewarded ad but holds no Rewarded", def.name));
}

class Explorer {
public:
    Explorer(const engine::Content& content, const ExploreLimits& limits) : content_(content), limits_(limits) {}

    StoryScene explore(const std::string& scene) {
        StoryScene report;
        report.name = scene;
        const engine::SceneDef& def = *content_.scene(scene);
        report.classes = classes_of(def);
        const Taps first_trap = try_every_order(def, report);
        if (report.trapped_orders > 0)
            report.problems.insert(report.problems.begin(), trap_problem(report, first_trap));
        return report;
    }

private:
    // Depth first over the orders of taps, each played from the scene's
    // start, until the limits; returns the first order that ended in a trap.
    Taps try_every_order(const engine::SceneDef& def, StoryScene& report) {
        EdgeIndex edge_of;  // (to, first handler)
        Taps first_trap;
        std::vector<Taps> stack{{}};
        int orders = 0;
        while (!stack.empty()) {
            if (++orders > limits_.max_orders) {
                report.explored_fully = false;
                break;
            }
            const Taps taps = std::move(stack.back());
            stack.pop_back();
            Visit v = visit(def, taps, report);
            if (v.outcome == Visit::Left) {
                add_edge(edge_of, taps, v, report);
            } else if (v.outcome == Visit::Trap) {
                if (report.trapped_orders++ == 0) first_trap = taps;
            } else if (static_cast<int>(taps.size()) < limits_.max_taps) {
                push_next(stack, taps, v.choices);
            } else {
                report.explored_fully = false;
            }
            if (!taps.empty()) report.answered = true;
        }
        return first_trap;
    }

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
            v.points.clear();
            for (auto& node : game.scene()->nodes()) {
                if (!node.is_button() || !node.visible() || node.def().on_tap.empty()) continue;
                // A finger taps a point, not a name: a button that no point
                // of the screen reaches is no choice at all.
                std::string why;
                if (const auto at = finger_point(*game.scene(), node, why)) {
                    v.choices.emplace_back(node.name());
                    v.points.push_back(*at);
                } else {
                    v.untappable.emplace(node.name(), why);
                }
            }
            const bool quiet = game.scene()->running_sequences() == 0;
            if ((!v.choices.empty() && quiet) || game.clock() >= until) {
                v.outcome = v.choices.empty() ? Visit::Trap : Visit::Choice;
                return true;
            }
            game.frame(limits_.dt);
        }
    }

    // One order of taps, played from the scene's start on a game of its own.
    Visit visit(const engine::SceneDef& def, const Taps& taps, StoryScene& report) {
        Visit v;
        engine::Trace trace(true, nullptr);
        engine::AdNetwork network;
        Game game(content_, network, &trace);
        game.start(def.name);
        for (const auto& tap : taps) {
            if (!settle(game, trace, v)) break;
            const auto chosen = std::find(v.choices.begin(), v.choices.end(), tap);
            if (chosen == v.choices.end()) break;  // not on this screen: the order ends here
            if (engine::Node* node = game.scene()->find(tap))
                for (const auto& b : node->def().on_tap) v.handlers.emplace_back(b.handler->name);
            game.tap_at(v.points[static_cast<std::size_t>(chosen - v.choices.begin())]);
            game.frame(limits_.dt);
        }
        if (v.outcome != Visit::Left) settle(game, trace, v);
        read_trace(trace, v, report);
        note_missing_controllers(def, v, report.problems);
        report.untappable.insert(v.untappable.begin(), v.untappable.end());
        return v;
    }

    const engine::Content& content_;
    ExploreLimits limits_;
};

}  // namespace

StoryGraph explore(const engine::Content& content, const std::string& start, const ExploreLimits& limits) {
    StoryGraph graph;
    graph.start = start;
    Explorer explorer(content, limits);
    for (const auto& name : content.scene_names()) graph.scenes.emplace(name, explorer.explore(name));
    return graph;
}

}  // namespace cr::tools
