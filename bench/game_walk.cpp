/*
 * Drives the engine in steps of kFrame_s, so waits pass in game time and not in real time. The
 * scene lists come from a script's field declarations, and play_into brings a started game to the
 * state to be measured. steady_frames replays that walk on a game of its own and counts how long
 * the state lasts. routes unrolls the story graph into paths, which play_route then taps through.
 * Those two players learn of scene changes by counting "scene" events in a trace.
 */
#include "game_walk.h"

#include <algorithm>
#include <functional>
#include <set>

#include <fmt/format.h>

#include "ad_network/ad_network.h"
#include "engine/trace.h"

namespace cr::bench {

namespace {

// Longer than any wait of the game for something to tap or a scene to follow.
constexpr double kPatience_s = 300;

// A button without on_tap handlers doesn't count, since tapping it would lead nowhere.
bool can_tap(const engine::Node& node) { return node.is_button() && node.visible() && !node.def().on_tap.empty(); }

bool any_answer(engine::Scene& scene) {
    return std::any_of(scene.nodes().begin(), scene.nodes().end(), [](const engine::Node& n) { return can_tap(n); });
}

// Counts since the trace was last cleared, so callers either clear it first or compare with an
// earlier count.
std::size_t scene_loads(const engine::Trace& trace) {
    return static_cast<std::size_t>(
        std::count_if(trace.events().begin(), trace.events().end(), [](const auto& e) { return e.ev == "scene"; }));
}

}  // namespace

std::vector<LevelScene> level_scenes(const content::Content& content) {
    std::vector<LevelScene> out;
    for (const auto& name : content.scene_names()) {
        for (const auto& script : content.scene(name)->scripts) {
            const auto field = std::find_if(script.fields.begin(), script.fields.end(), [](const auto& f) {
                return f.decl->name == "panelTime" && f.decl->type == platform::FieldType::Seconds;
            });
            if (field == script.fields.end()) continue;
            out.push_back({name, field->value.seconds});
            // The first matching script decides, so a scene is listed once even if several scripts
            // have the field.
            break;
        }
    }
    return out;
}

std::vector<LevelScene> other_scenes(const content::Content& content) {
    const auto levels = level_scenes(content);
    std::vector<LevelScene> out;
    for (const auto& name : content.scene_names())
        if (std::none_of(levels.begin(), levels.end(), [&](const LevelScene& l) { return l.name == name; }))
            out.push_back({name, 0});
    return out;
}

const char* state_name(LevelState state) {
    switch (state) {
        case LevelState::Counting: return "counting";
        case LevelState::Waiting: return "waiting";
        case LevelState::Settled: return "settled";
    }
    return "";
}

std::string play_into(engine::Game& game, const LevelScene& level, LevelState state) {
    const double start = game.clock();
    const double panel = static_cast<double>(level.panel_time_s);
    // With a panel time of 3, this stops at the first frame 1.5 seconds or more after the start.
    if (state == LevelState::Counting) {
        while (game.clock() < start + panel / 2) game.frame(kFrame_s);
        return "counting down";
    }
    if (state == LevelState::Settled) {
        while (game.clock() < start + 2 && game.scene_name() == level.name) game.frame(kFrame_s);
        if (game.scene_name() == level.name) return "waiting for a tap";
        game.start(level.name);  // it moves on by itself: its first frame, then
        game.frame(kFrame_s);
        return "moving on by itself";
    }
    // Goes one frame past the panel time, so the reveal is already behind when the state is
    // examined.
    auto to_the_reveal = [&](double from) {
        while (game.clock() < from + panel + kFrame_s) game.frame(kFrame_s);
    };
    to_the_reveal(start);
    const double until = game.clock() + 2;
    // For up to two seconds, looks for a moment when no sequence runs and a button can be tapped;
    // a scene change ends the search.
    while (game.clock() < until && game.scene_name() == level.name) {
        if (game.scene()->running_sequences() == 0 && any_answer(*game.scene())) return "waiting for an answer";
        game.frame(kFrame_s);
    }
    // A level that plays a sequence of its own: just after the reveal it is
    // in the sequence's first wait. It may have moved on since; start again.
    game.start(level.name);
    to_the_reveal(game.clock());
    return fmt::format("in its sequence's wait ({} running)", game.scene()->running_sequences());
}

int steady_frames(const content::Content& content, const LevelScene& level, LevelState state, int limit) {
    ad_network::AdNetwork network;
    engine::Trace trace(true, nullptr);
    engine::Game game(content, network, &trace);
    game.start(level.name);
    play_into(game, level, state);
    const std::size_t loads = scene_loads(trace);
    const double reveal = static_cast<double>(level.panel_time_s) - kFrame_s;
    for (int frames = 0; frames < limit; ++frames) {
        // Stops early enough that no counted frame touches the reveal. With a panel time of 3, a
        // clock from zero and play_into stopping at 1.5, that is about 88 frames.
        if (state == LevelState::Counting && game.clock() + kFrame_s >= reveal) return frames;
        game.frame(kFrame_s);
        if (scene_loads(trace) != loads) return frames;  // the frame that loads is no steady one
    }
    return limit;
}

// Depth-first walk over one shared path, where each push is undone by a pop. If A leads to B and
// C, B back to A and C nowhere, the routes are A-B-A and A-C. Routes point at edges inside the
// graph, so it must outlive them.
std::vector<Route> routes(const tools::StoryGraph& graph) {
    std::vector<Route> out;
    Route path;
    std::function<void(const std::string&)> walk = [&](const std::string& scene) {
        path.scenes.push_back(scene);
        const auto it = graph.scenes.find(scene);
        if (it == graph.scenes.end() || it->second.edges.empty()) {
            out.push_back(path);  // a scene with no way out ends its route
        } else {
            for (const tools::StoryEdge& edge : it->second.edges) {
                path.edges.push_back(&edge);
                // A scene already on the path closes the route; without this test a cycle would
                // recurse without end.
                if (std::find(path.scenes.begin(), path.scenes.end(), edge.to) != path.scenes.end()) {
                    path.scenes.push_back(edge.to);
                    out.push_back(path);
                    path.scenes.pop_back();
                } else {
                    walk(edge.to);
                }
                path.edges.pop_back();
            }
        }
        path.scenes.pop_back();
    };
    walk(graph.start);
    return out;
}

RoutePlay play_route(const content::Content& content, const Route& route) {
    RoutePlay play;
    ad_network::AdNetwork network;
    engine::Trace trace(true, nullptr);
    engine::Game game(content, network, &trace);
    game.start(route.scenes.front());
    // Tests before stepping, so a condition that already holds costs no frame; gives false once
    // kPatience_s of game time has passed.
    auto run_until = [&](const std::function<bool()>& done) {
        const double until = game.clock() + kPatience_s;
        while (!done()) {
            if (game.clock() >= until) return false;
            game.frame(kFrame_s);
        }
        return true;
    };
    for (std::size_t i = 0; i < route.edges.size(); ++i) {
        const tools::StoryEdge& edge = *route.edges[i];
        trace.clear();  // only this scene's loads are counted
        for (const std::string& button : edge.taps) {
            const bool ready = run_until([&] {
                // Looked up anew at each test, because frames run between tests and the scene may
                // change.
                const engine::Node* node = game.scene()->find(button);
                return !scene_loads(trace) && game.scene()->running_sequences() == 0 && node && can_tap(*node);
            });
            if (!ready || scene_loads(trace)) {
                play.problem = fmt::format("{}: {} could not be tapped", route.scenes[i], button);
                break;
            }
            game.tap(button);
            game.frame(kFrame_s);
        }
        if (!play.problem.empty()) break;
        // An edge without taps comes straight here and waits for the scene to move on by itself.
        if (!run_until([&] { return scene_loads(trace) > 0; })) {
            play.problem = fmt::format("{}: no scene followed", route.scenes[i]);
            break;
        }
        if (game.scene_name() != edge.to) {
            play.problem = fmt::format("{}: led to {}, not {}", route.scenes[i], game.scene_name(), edge.to);
            break;
        }
    }
    // Filled in for a failed route too, covering the frames played up to the failure.
    play.frames = static_cast<long long>(game.frame_number());
    play.game_s = game.clock();
    play.arrived = play.problem.empty();
    return play;
}

}  // namespace cr::bench
