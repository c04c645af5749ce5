// Exploring the story: every scene played headless over the states its
// buttons' taps lead it to, each state reached once, from the scene's start,
// by the first order of taps found to it; and under every story state the
// ways to it bring, from the start's defaults on.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/game.h"
#include "tools/common.h"
#include "tools/reach.h"
#include "tools/story_graph.h"

namespace cr::tools {

namespace {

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
    std::string key;  // the state it settled in (see Explorer::screen_key)
    // The story's states it went through, up to the next scene: the one it
    // was entered with, then one after each change; the last is the one it
    // left with.
    std::vector<StoryState> passed;
};

using Taps = std::vector<std::string>;

// A scene's edges by where they lead and the first handler on the way.
using EdgeIndex = std::map<std::pair<std::string, std::string>, std::size_t>;

// The scene's script classes, each once, in the order the scene lists them.
std::string classes_of(const content::SceneDef& def) {
    std::vector<std::string> classes;
    for (const auto& s : def.scripts)
        if (s.cls && std::find(classes.begin(), classes.end(), s.cls->name) == classes.end())
            classes.emplace_back(s.cls->name);
    return join(classes, ", ");
}

void add_taken(StoryEdge& edge, StoryEdge::Taken taken) {
    if (std::find(edge.taken.begin(), edge.taken.end(), taken) == edge.taken.end())
        edge.taken.push_back(std::move(taken));
}

// Orders that leave the same way are one edge; the first order found is the
// one kept. Its orders are counted once the whole scene is explored. Each
// state it leaves with is kept beside the state the scene was entered with.
std::size_t add_edge(EdgeIndex& edge_of, const Taps& taps, const Visit& v, StoryScene& report, StoryEdge::Taken taken) {
    const auto key = std::make_pair(v.to, v.handlers.empty() ? std::string() : v.handlers.front());
    auto [it, fresh] = edge_of.emplace(key, report.edges.size());
    if (fresh)
        report.edges.push_back({v.to,
                                taps,
                                v.handlers,
                                0,
                                v.interstitials,
                                v.rewarded,
                                v.interstitial_as_it_leaves,
                                v.rewarded_as_it_leaves,
                                v.seconds,
                                {},
                                {}});
    add_taken(report.edges[it->second], std::move(taken));
    return it->second;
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
// animation parameters they set, the ads they asked for (and whether in the
// very frame the next scene took over), and the story's values they changed,
// from those it was entered with.
void read_trace(const engine::Trace& trace, const content::StoryDecls& decls, StoryState entered, Visit& v,
                StoryScene& report) {
    v.passed.push_back(std::move(entered));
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
        if (e.ev == "state")
            if (const int value = decls.find(e.name); value >= 0) {
                StoryState next = v.passed.back();
                next[static_cast<std::size_t>(value)] = e.value;
                v.passed.push_back(std::move(next));
            }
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
void note_missing_controllers(const content::SceneDef& def, const Visit& v, std::vector<std::string>& problems) {
    if (v.interstitials > 0 && !def.has_role(platform::Role::InterstitialAds))
        add_once(problems, fmt::format("{}: asks for an interstitial but holds no Interstitial", def.name));
    if (v.rewarded > 0 && !def.has_role(platform::Role::RewardedAds))
        add_once(problems, fmt::format("{}: asks for a rewarded ad but holds no Rewarded", def.name));
}

// Adds without running over: orders of taps multiply with every button.
long long plus(long long a, long long b) {
    constexpr long long kMost = std::numeric_limits<long long>::max() / 2;
    return std::min(kMost, a + b);
}

void put(std::string& key, long long v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); }
// A time to the clock's tolerance: frames that add up alike by other ways
// come to the same state.
void put_time(std::string& key, double t) { put(key, std::llround(t / basics::kClockTolerance)); }
void put_text(std::string& key, std::string_view text) {
    put(key, static_cast<long long>(text.size()));
    key.append(text);
}

// What the explorer knows of a scene's script classes: whether each tells
// its own state, and whether the clock may jump to the next due work.
struct ScriptsKnown {
    bool all_tell_state = true;  // else every order of taps is a state of its own
    bool can_jump = true;        // else frames are stepped one by one
};

ScriptsKnown scripts_known(const content::SceneDef& def) {
    ScriptsKnown known;
    for (const auto& s : def.scripts) {
        const platform::ContractInfo& c = *s.contract;
        if (c.state) continue;
        // A class with neither handlers nor a per-frame step changes only
        // in answer to the ad network, whose state is in the key.
        const bool acts = c.per_frame || !c.handlers.empty() || (s.scene_handlers && !s.scene_handlers->empty());
        if (acts) known.all_tell_state = false;
        if (c.per_frame) known.can_jump = false;
    }
    return known;
}

const std::string& first_of(const std::vector<std::string>& handlers) {
    static const std::string kNone;
    return handlers.empty() ? kNone : handlers.front();
}

// One exploration of a scene joined to another of it (as opened from
// another scene, or under another story state): a way found by both is one,
// with the most orders either counted; what either found, once.
void merge(StoryScene& into, StoryScene&& part) {
    for (StoryEdge& edge : part.edges) {
        const auto known = std::find_if(into.edges.begin(), into.edges.end(), [&](const StoryEdge& e) {
            return e.to == edge.to && first_of(e.handlers) == first_of(edge.handlers);
        });
        if (known == into.edges.end()) {
            into.edges.push_back(std::move(edge));
            continue;
        }
        known->orders = std::max(known->orders, edge.orders);
        for (auto& t : edge.taken) add_taken(*known, std::move(t));
    }
    for (std::string& problem : part.problems) add_once(into.problems, std::move(problem));
    into.params.insert(part.params.begin(), part.params.end());
    into.untappable.insert(part.untappable.begin(), part.untappable.end());
    into.held.insert(part.held.begin(), part.held.end());
    into.trapped_orders = std::max(into.trapped_orders, part.trapped_orders);
    into.answered = into.answered || part.answered;
    if (!part.explored_fully && into.explored_fully) {
        into.explored_fully = false;
        into.cut_short = std::move(part.cut_short);
    }
    if (into.solution_problem.empty()) into.solution_problem = std::move(part.solution_problem);
    into.states += part.states;
    into.plays += part.plays;
    into.frames += part.frames;
}

class Explorer {
public:
    Explorer(const content::Content& content, const StoryStates& states, const ExploreLimits& limits)
        : content_(content), states_(states), limits_(limits) {}

    // The scene played under one story state it is entered with, the
    // `entry`th of its (every state it passes through kept in `held`). A scene
    // that other scenes open (by a jump that opens, GoTo's Open) is played
    // as each of them opened it, so that its Back leads where the player's
    // would; the ways found from the first opener, then the others' new ways.
    StoryScene explore(const std::string& scene, const std::vector<std::string>& openers, const StoryState& entry,
                       std::size_t entry_index) {
        entry_ = entry;
        entry_index_ = entry_index;
        if (openers.empty()) return explore_as_opened_from(scene, {});
        StoryScene report = explore_as_opened_from(scene, openers.front());
        for (std::size_t i = 1; i < openers.size(); ++i) merge(report, explore_as_opened_from(scene, openers[i]));
        return report;
    }

private:
    StoryScene explore_as_opened_from(const std::string& scene, const std::string& opener) {
        opener_ = opener;
        StoryScene report;
        report.name = scene;
        const content::SceneDef& def = *content_.scene(scene);
        report.classes = classes_of(def);
        known_ = scripts_known(def);
        SceneWalk walk{def, report, {}, {}, {}, {}};
        if (!def.solution.empty()) play_solution(walk);
        const Taps first_trap = explore_states(walk);
        report.states = static_cast<int>(walk.states.size());
        if (report.trapped_orders > 0)
            report.problems.insert(report.problems.begin(), trap_problem(report, first_trap));
        return report;
    }

    // Where a tap took the scene from a state.
    struct Move {
        enum Kind { Next, Out, Trapped, Lost } kind;
        std::size_t index = 0;  // the next state, or the edge taken
    };
    // A state of the scene, quiet with buttons to tap, and the first order
    // of taps found to it.
    struct State {
        Taps path;
        std::vector<std::string> choices;
        std::vector<Move> moves;
        bool done = false;
        // Orders from here to each edge's end, and to a trap.
        std::vector<long long> to_edge;
        long long to_trap = 0;
    };
    struct SceneWalk {
        const content::SceneDef& def;
        StoryScene& report;
        EdgeIndex edge_of;  // (to, first handler)
        std::vector<State> states;
        std::unordered_map<std::string, std::size_t> state_of;  // by key
        std::vector<std::size_t> solution_edge;                 // the edge the solution took, if it left
    };

    // The solution first: every tap on the screen when its turn comes, and
    // the scene left after the last.
    void play_solution(SceneWalk& walk) {
        const Taps& taps = walk.def.solution;
        StoryScene& report = walk.report;
        report.solution = taps;
        std::size_t played = 0;
        Visit v = visit(walk.def, taps, report, &played);
        const auto so_far = [&](std::size_t n) {
            return n == 0
                       ? std::string("at the scene's start")
                       : fmt::format("after {}", join(Taps(taps.begin(), taps.begin() + static_cast<long>(n)), ", "));
        };
        if (v.outcome == Visit::Left && played == taps.size()) {
            report.solution_to = v.to;
            walk.solution_edge.push_back(add_edge(walk.edge_of, taps, v, report, taken(walk, v)));
        } else if (v.outcome == Visit::Left) {
            report.solution_problem =
                fmt::format("{}: its solution leaves for {} {}, before tapping {}", report.name, v.to, so_far(played),
                            join(Taps(taps.begin() + static_cast<long>(played), taps.end()), ", "));
        } else if (played < taps.size()) {
            report.solution_problem = fmt::format("{}: its solution cannot be played: {}, \"{}\" cannot be tapped",
                                                  report.name, so_far(played), taps[played]);
        } else {
            report.solution_problem =
                fmt::format("{}: its solution does not solve it: after {}, {}", report.name, join(taps, ", "),
                            v.outcome == Visit::Trap ? "nothing can be tapped and no scene follows"
                                                     : "the scene waits for more taps");
        }
    }

    // Depth first over the scene's states, in the order of its buttons, each
    // new one played from the scene's start by the first order found to it;
    // returns the first order that ended in a trap.
    Taps explore_states(SceneWalk& walk) {
        StoryScene& report = walk.report;
        Taps first_trap;
        Visit root = visit(walk.def, {}, report);
        if (root.outcome != Visit::Choice) {
            if (root.outcome == Visit::Left) {
                const std::size_t e = add_edge(walk.edge_of, {}, root, report, taken(walk, root));
                report.edges[e].orders = plus(report.edges[e].orders, 1);
            } else {
                report.trapped_orders = 1;
            }
            keep_solution_order(walk);
            return first_trap;
        }
        new_state(walk, {}, root);
        std::vector<std::pair<std::size_t, std::size_t>> stack{{0, 0}};  // state, its next choice
        bool stopped = false;
        while (!stack.empty()) {
            const std::size_t s = stack.back().first;
            const std::size_t i = stack.back().second++;
            const State& state = walk.states[s];
            if (i >= state.choices.size() || stopped) {
                finish(walk, s);
                stack.pop_back();
                continue;
            }
            if (static_cast<int>(state.path.size()) >= limits_.max_taps) {
                cut(report, fmt::format("after {} answers there was still more to tap", limits_.max_taps));
                stack.back().second = state.choices.size();
                continue;
            }
            if (report.plays >= limits_.max_plays) {
                cut(report, fmt::format("it was played {} times, each from its start, and {} states were still "
                                        "to be explored",
                                        limits_.max_plays, stack.size()));
                stopped = true;
                continue;
            }
            Taps taps = state.path;
            taps.push_back(state.choices[i]);
            report.answered = true;
            Visit v = visit(walk.def, taps, report);
            Move move{Move::Lost};
            if (v.outcome == Visit::Left) {
                move = {Move::Out, add_edge(walk.edge_of, taps, v, report, taken(walk, v))};
            } else if (v.outcome == Visit::Trap) {
                if (first_trap.empty()) first_trap = taps;
                move = {Move::Trapped};
            } else {
                const std::string key = key_of(v, taps);
                auto [it, fresh] = walk.state_of.emplace(key, walk.states.size());
                move = {Move::Next, it->second};
                if (fresh) {
                    new_state(walk, std::move(taps), v);
                    stack.emplace_back(it->second, 0);
                }
            }
            walk.states[s].moves.push_back(move);
        }
        const State& start = walk.states.front();
        for (std::size_t e = 0; e < start.to_edge.size(); ++e) report.edges[e].orders = start.to_edge[e];
        report.trapped_orders = start.to_trap;
        keep_solution_order(walk);
        return first_trap;
    }

    // The solution is an order that leads where it led, counted or not.
    void keep_solution_order(SceneWalk& walk) {
        for (std::size_t e : walk.solution_edge)
            walk.report.edges[e].orders = std::max(walk.report.edges[e].orders, 1LL);
    }

    // The story's state a visit left with, beside the one it was entered with.
    StoryEdge::Taken taken(const SceneWalk& walk, const Visit& v) const {
        return {entry_index_, states_.project(walk.def.name, v.passed.back())};
    }

    static void cut(StoryScene& report, std::string why) {
        if (report.explored_fully) report.cut_short = std::move(why);
        report.explored_fully = false;
    }

    void new_state(SceneWalk& walk, Taps path, Visit& v) {
        State state;
        state.path = std::move(path);
        state.choices = std::move(v.choices);
        if (walk.states.empty()) walk.state_of.emplace(key_of(v, state.path), 0);
        walk.states.push_back(std::move(state));
    }

    // A state's orders, once every tap from it has been tried: each tap adds
    // the orders of where it leads. A tap back to a state still being
    // explored (one on the way here) brings back a screen already passed,
    // and is no new order.
    static void finish(SceneWalk& walk, std::size_t s) {
        const std::size_t edges = walk.report.edges.size();
        State& state = walk.states[s];
        state.to_edge.assign(edges, 0);
        for (const Move& m : state.moves) {
            if (m.kind == Move::Out) state.to_edge[m.index] = plus(state.to_edge[m.index], 1);
            else if (m.kind == Move::Trapped) state.to_trap = plus(state.to_trap, 1);
            else if (m.kind == Move::Next && m.index != s && walk.states[m.index].done) {
                const State& next = walk.states[m.index];
                for (std::size_t e = 0; e < next.to_edge.size(); ++e)
                    state.to_edge[e] = plus(state.to_edge[e], next.to_edge[e]);
                state.to_trap = plus(state.to_trap, next.to_trap);
            }
        }
        state.done = true;
    }

    // The state a quiet moment stands for: the screen (each object's own
    // shown flag, animator state and how far into it, parameters, sprite),
    // the work to come (delayed calls and ad events, by their time from now),
    // what each script says of itself, and the story's values as far as
    // they matter from here on. A scene with a script that keeps
    // its state to itself has a state for every order of taps.
    std::string key_of(const Visit& v, const Taps& taps) const {
        return known_.all_tell_state ? v.key : v.key + '\0' + join(taps, "\n");
    }

    std::string screen_key(Game& game) const {
        engine::Scene& scene = *game.scene();
        const double now = game.clock();
        std::string key;
        std::vector<std::string> summed_up;
        const auto& defs = scene.def().scripts;
        for (std::size_t i = 0; i < defs.size(); ++i) {
            if (!defs[i].contract->state) continue;
            platform::StateKey own;
            defs[i].contract->state(*scene.scripts()[i], own);
            put_text(key, own.bytes());
            summed_up.insert(summed_up.end(), own.summed_up().begin(), own.summed_up().end());
        }
        for (const engine::Node& n : scene.nodes()) {
            key += n.shown() ? 'S' : 'H';
            put_text(key, n.anim_state());
            if (const int st = n.def().animator.find_state(n.anim_state()); st >= 0) {
                const double settle = settles_after(n.def().animator.states[static_cast<std::size_t>(st)]);
                put_time(key, std::min(now - n.anim_entered_at(), settle));
            }
            auto params = n.anim_params();
            std::sort(params.begin(), params.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
            for (const auto& p : params) {
                put_text(key, p.name);
                put(key, p.is_bool ? -1 : p.value);
            }
            if (std::find(summed_up.begin(), summed_up.end(), n.name()) == summed_up.end())
                put_text(key, n.sprite().name());
        }
        std::vector<std::tuple<long long, std::size_t, std::string_view>> calls;
        for (const auto& c : scene.waiting_calls())
            if (!c.dropped)
                calls.emplace_back(std::llround((c.due - now) / basics::kClockTolerance), c.script, c.handler);
        std::sort(calls.begin(), calls.end());
        for (const auto& [due, script, handler] : calls) {
            put(key, due);
            put(key, static_cast<long long>(script));
            put_text(key, handler);
        }
        put(key, static_cast<long long>(scene.running_sequences()));
        game.ad_network().describe_state(key);
        for (int value : states_.project(scene.name(), StoryState(game.story().begin(), game.story().end())))
            put(key, value);
        return key;
    }

    // The scene clock's time of the next work due by itself: a sequence's
    // wait or a delayed call, an ad event, a count a script runs, a button's
    // look changing under its animator. Infinity with none.
    double next_due(Game& game) const {
        engine::Scene& scene = *game.scene();
        const double now = game.clock();
        double next = scene.next_due();
        ad_network::AdNetwork& ads = game.ad_network();
        next = std::min(next, now + (ads.next_event_due() - ads.now()));
        const auto& defs = scene.def().scripts;
        for (std::size_t i = 0; i < defs.size(); ++i) {
            if (!defs[i].contract->per_frame || !defs[i].contract->state) continue;
            platform::StateKey own;
            defs[i].contract->state(*scene.scripts()[i], own);
            if (own.due() >= 0) next = std::min(next, now + static_cast<double>(own.due()));
        }
        for (const engine::Node& n : scene.nodes()) {
            const int st = n.def().animator.find_state(n.anim_state());
            if (st < 0) continue;
            const double elapsed = now - n.anim_entered_at();
            next = std::min(next, n.anim_entered_at() +
                                      next_look_change(n.def().animator.states[static_cast<std::size_t>(st)], elapsed));
        }
        return next;
    }

    // Plays until the scene is left, or until it is quiet: no sequence runs
    // and some button can be tapped. False when the scene was left. Between
    // checks the clock jumps to the next due work, so a wait costs a frame
    // whatever its length, and a scene with nothing to come is known for a
    // trap at once.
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
            double dt = limits_.dt;
            if (known_.can_jump) {
                const double next = next_due(game);
                if (!std::isfinite(next) && quiet) {
                    // Nothing will ever happen by itself.
                    v.outcome = v.choices.empty() ? Visit::Trap : Visit::Choice;
                    break;
                }
                if (std::isfinite(next)) dt = std::max(next - game.clock(), basics::kClockTolerance);
            }
            if ((!v.choices.empty() && quiet) || game.clock() >= until) {
                v.outcome = v.choices.empty() ? Visit::Trap : Visit::Choice;
                break;
            }
            game.frame(std::min(dt, std::max(until - game.clock(), basics::kClockTolerance)));
        }
        return true;
    }

    // One order of taps, played from the scene's start on a game of its own;
    // `played` counts the taps that were on the screen in their turn.
    Visit visit(const content::SceneDef& def, const Taps& taps, StoryScene& report, std::size_t* played = nullptr) {
        ++report.plays;
        Visit v;
        engine::Trace trace(true, nullptr);
        ad_network::AdNetwork network;
        Game game(content_, network, &trace);
        game.restore_story(entry_);
        // The scene's own requests, as its scripts make them, whatever the
        // operator's policy would show of them.
        network.set_policy(platform::AdPolicy::exact());
        if (opener_.empty()) game.start(def.name);
        else game.start_opened_from(opener_, def.name);
        for (const auto& tap : taps) {
            if (!settle(game, trace, v)) break;
            const auto chosen = std::find(v.choices.begin(), v.choices.end(), tap);
            if (chosen == v.choices.end()) break;  // not on this screen: the order ends here
            if (engine::Node* node = game.scene()->find(tap))
                for (const auto& b : node->def().on_tap)
                    if (b.handler) v.handlers.emplace_back(b.handler->name);  // none for a change alone
            game.tap_at(v.points[static_cast<std::size_t>(chosen - v.choices.begin())]);
            game.frame(limits_.dt);
            if (played) ++*played;
        }
        if (v.outcome != Visit::Left) settle(game, trace, v);
        if (v.outcome == Visit::Choice) v.key = screen_key(game);
        report.frames += static_cast<long long>(game.frame_number());
        read_trace(trace, content_.story(), entry_, v, report);
        for (const StoryState& s : v.passed) report.held.insert(states_.project(def.name, s));
        note_missing_controllers(def, v, report.problems);
        report.untappable.insert(v.untappable.begin(), v.untappable.end());
        return v;
    }

    const content::Content& content_;
    const StoryStates& states_;
    ExploreLimits limits_;
    ScriptsKnown known_;
    std::string opener_;  // the scene explored was opened from, if any
    StoryState entry_;    // the story's state it is entered with
    std::size_t entry_index_ = 0;
};

// The scenes that open each scene by a jump that opens (GoTo's Open), in the
// content's order.
std::map<std::string, std::vector<std::string>> openers(const content::Content& content) {
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& name : content.scene_names()) {
        const content::SceneDef* def = content.scene(name);
        if (!def) continue;
        for (const auto& node : def->nodes)
            for (const auto& b : node.on_tap) {
                const bool opens = b.handler && b.handler->opens;
                auto& list = out[b.scene.name];
                if (opens && std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
            }
    }
    return out;
}

// Where each scene may lead, as far as its file says: the scenes it names,
// and those that open it, where its Back returns.
SceneLinks links_of(const content::Content& content,
                    const std::map<std::string, std::vector<std::string>>& opened_from) {
    SceneLinks links;
    for (const auto& name : content.scene_names())
        if (const content::SceneDef* def = content.scene(name))
            links[name].insert(def->scene_links.begin(), def->scene_links.end());
    for (const auto& [scene, by] : opened_from) links[scene].insert(by.begin(), by.end());
    return links;
}

// The routes that may have decided where a way led: the jump's own when the
// last button tapped names a scene, else every route the scene's scripts
// hold (those no button names).
std::vector<std::size_t> deciding_routes(const content::SceneDef& def, const StoryEdge& edge) {
    std::vector<std::size_t> out;
    const int last = edge.taps.empty() ? -1 : def.find_node(edge.taps.back());
    if (last >= 0) {
        bool jumps = false;
        for (const auto& b : def.nodes[static_cast<std::size_t>(last)].on_tap) {
            if (b.scene.name.empty()) continue;
            jumps = true;
            if (b.scene.route >= 0) out.push_back(static_cast<std::size_t>(b.scene.route));
        }
        if (jumps) return out;
    }
    std::set<int> named_by_buttons;
    for (const auto& n : def.nodes)
        for (const auto& b : n.on_tap)
            if (b.scene.route >= 0) named_by_buttons.insert(b.scene.route);
    for (std::size_t r = 0; r < def.routes.size(); ++r)
        if (!named_by_buttons.count(static_cast<int>(r))) out.push_back(r);
    return out;
}

// Which way of which route each way out took, under the states it was
// taken with; and so the condition each way is drawn with.
void note_conditions(const content::Content& content, StoryScene& scene) {
    const content::SceneDef* def = content.scene(scene.name);
    if (!def) return;
    for (StoryEdge& edge : scene.edges) {
        std::vector<std::string> ways;
        const auto routes = deciding_routes(*def, edge);
        for (const auto& t : edge.taken)
            for (const std::size_t r : routes) {
                const content::Route& route = def->routes[r];
                std::size_t c = 0;
                while (c + 1 < route.cases.size() && !route.cases[c].when.holds(t.leaves_with)) ++c;
                if (route.cases[c].scene != edge.to) continue;
                if (t.entry < scene.reached) scene.ways_taken.emplace(r, c);
                if (route.cases.size() > 1)
                    add_once(ways, c + 1 == route.cases.size() ? "otherwise"
                                                               : "if " + route.cases[c].when.text(content.story()));
            }
        // A button seen only while its condition holds leads on only so.
        std::vector<std::string> seen_if;
        for (const auto& tap : edge.taps)
            for (int n = def->find_node(tap); n >= 0; n = def->nodes[static_cast<std::size_t>(n)].parent)
                if (const auto& when = def->nodes[static_cast<std::size_t>(n)].shown_if; !when.always())
                    add_once(seen_if, when.text(content.story()));
        edge.condition = join(ways, " or ");
        if (!seen_if.empty()) edge.condition += (edge.condition.empty() ? "if " : ", if ") + join(seen_if, ", ");
    }
}

// The walk over scenes and story states: from the start with the defaults,
// each way out followed with the state it leaves with, each scene taken
// once under each state it is entered with (as far as that state matters
// from it on); then every scene not reached so, with the defaults, and what
// follows from it. A scene is played once for all the states that differ
// only in what it carries through unread: the ways found then lead on with
// each state's own values.
StoryGraph walk(const content::Content& content, const std::string& start, const ExploreLimits& limits,
                const StoryStates& states, const std::map<std::string, std::vector<std::string>>& opened_from) {
    StoryGraph graph;
    graph.start = start;
    Explorer explorer(content, states, limits);
    static const std::vector<std::string> kNone;
    std::deque<std::pair<std::string, StoryState>> todo;
    std::map<std::pair<std::string, StoryState>, StoryScene> played;  // by scene and its own values
    const auto run = [&](bool reached) {
        while (!todo.empty()) {
            auto [name, entry] = std::move(todo.front());
            todo.pop_front();
            if (!content.scene(name)) continue;
            StoryScene& scene = graph.scenes[name];
            if (std::find(scene.entries.begin(), scene.entries.end(), entry) != scene.entries.end()) continue;
            const std::size_t index = scene.entries.size();
            const auto by = opened_from.find(name);
            const StoryState own = states.own(name, entry);
            auto known = played.find({name, own});
            if (known == played.end()) {
                StoryScene first = explorer.explore(name, by == opened_from.end() ? kNone : by->second, own, index);
                known = played.emplace(std::pair{name, own}, std::move(first)).first;
            }
            StoryScene part = known->second;
            // Played once: the next state it is taken under costs nothing.
            known->second.states = known->second.plays = 0;
            known->second.frames = 0;
            for (StoryEdge& e : part.edges)
                for (auto& t : e.taken) {
                    t.entry = index;
                    t.leaves_with = states.project(name, states.carry(name, std::move(t.leaves_with), entry));
                }
            std::set<StoryState> held;
            if (reached)  // only what is reached from the start is judged
                for (const StoryState& h : part.held) held.insert(states.project(name, states.carry(name, h, entry)));
            part.held = std::move(held);
            std::vector<StoryState> entries = std::move(scene.entries);
            entries.push_back(std::move(entry));
            const std::size_t reached_entries = reached ? entries.size() : scene.reached;
            if (index == 0) scene = std::move(part);
            else merge(scene, std::move(part));
            scene.entries = std::move(entries);
            scene.reached = reached_entries;
            for (const StoryEdge& e : scene.edges)
                for (const auto& t : e.taken)
                    if (t.entry == index) todo.emplace_back(e.to, states.entering(e.to, t.leaves_with));
        }
    };
    const StoryState defaults = content.story().initial();
    if (content.scene(start)) {
        todo.emplace_back(start, states.entering(start, defaults));
        run(true);
    }
    for (const auto& name : content.scene_names())
        if (content.scene(name) && graph.scenes[name].entries.empty()) {
            todo.emplace_back(name, states.entering(name, defaults));
            run(false);
        }
    for (auto& [name, scene] : graph.scenes) note_conditions(content, scene);
    return graph;
}

}  // namespace

StoryGraph explore(const content::Content& content, const std::string& start, const ExploreLimits& limits) {
    const auto opened_from = openers(content);
    SceneLinks links = links_of(content, opened_from);
    while (true) {
        const StoryStates states(content, links);
        StoryGraph graph = walk(content, start, limits, states, opened_from);
        // Each scene's state was cut down to what the scenes it names read;
        // a way found to a scene it does not name (one a script loads by a
        // name of its own) may have lost what matters there: cut again.
        bool more = false;
        for (const auto& [name, scene] : graph.scenes)
            for (const auto& e : scene.edges)
                if (!states.leads_to(name, e.to)) more = links[name].insert(e.to).second || more;
        if (!more || content.story().values.empty()) return graph;
    }
}

}  // namespace cr::tools
