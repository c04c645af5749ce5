// What the engine costs: a frame of every level in its two states and of
// every other scene once settled (with the heap allocations of the steady
// frames), many sequence instances or
// animators in waits that are not yet due, starting a sequence, loading each
// scene, and every route of the story played in virtual time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "tools/story_graph.h"
#include "counting_new.h"
#include "game_walk.h"
#include "registry.h"
#include "support/play.h"
#include "support/probes.h"

namespace cr::bench {
namespace {

using test::fixture;
using test::game_content;

// Allocations per frame over the steady frames of a level's state, played
// at 60 frames a second; the benchmark itself holds the clock still.
struct SteadyAllocations {
    double per_frame = 0;
    int frames = 0;
};
SteadyAllocations allocations_per_frame(const LevelScene& level, LevelState state,
                                        const engine::Content& content = game_content()) {
    const int frames = steady_frames(content, level, state, 120);
    if (frames <= 0) return {};
    engine::AdNetwork ads;
    engine::Game game(content, ads);  // no trace, as on a phone
    game.start(level.name);
    play_into(game, level, state);
    const long before = allocations();
    for (int i = 0; i < frames; ++i) game.frame(kFrame_s);
    return {static_cast<double>(allocations() - before) / frames, frames};
}

void level_frame_of(benchmark::State& state, const engine::Content& content, const LevelScene& level,
                    LevelState which) {
    engine::AdNetwork ads;
    engine::Game game(content, ads);
    game.start(level.name);
    const std::string found = play_into(game, level, which);
    for (auto _ : state) game.frame(0.0);  // nothing comes due while the clock stands
    const SteadyAllocations steady = allocations_per_frame(level, which, content);
    state.counters["allocs_per_frame"] = steady.per_frame;
    state.counters["steady_frames"] = steady.frames;
    state.SetLabel(found);
}

void level_frame(benchmark::State& state, LevelScene level, LevelState which) {
    level_frame_of(state, game_content(), level, which);
}

// Lvl_1_i written as a Timeline (tests/story), beside the level written in
// C++: its scene text, and content of it and the two scenes it leads to.
const std::string& timeline_text() {
    static const std::string text = [] {
        std::ifstream in(std::filesystem::path(CROSSROADS_STORY_FIXTURES) / "Lvl_1_i.timeline.json", std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }();
    return text;
}
const engine::Content& timeline_content() {
    static const auto content = [] {
        const char* next = R"({ "objects": [] })";
        return fixture({{"Lvl_1_i", timeline_text()}, {"Lvl_1_iv", next}, {"Lvl_1_ii", next}},
                       {"office_bg", "door_closed", "door_opened", "puncher", "phone", "girl_idle"},
                       {"sfx_door_open", "sfx_door_close", "sfx_cupboard_open", "sfx_cupboard_close"});
    }();
    return *content;
}

void timeline_frame(benchmark::State& state, LevelState which) {
    const auto levels = level_scenes(timeline_content());
    if (levels.empty()) {
        state.SkipWithError("the timeline's scene is no level");
        return;
    }
    level_frame_of(state, timeline_content(), levels.front(), which);
}
BENCHMARK_CAPTURE(timeline_frame, Lvl_1_i_timeline_counting, LevelState::Counting)
    ->Name("BM_LevelFrame/Lvl_1_i.timeline/counting");
BENCHMARK_CAPTURE(timeline_frame, Lvl_1_i_timeline_waiting, LevelState::Waiting)
    ->Name("BM_LevelFrame/Lvl_1_i.timeline/waiting");

// Starts one sequence a call: a level's answer, whose first step shows and
// hides what it must and then waits, or a step that ends the sequence.
class SequenceStarter : public platform::Script {
public:
    platform::Obj a;
    static void describe(platform::Contract<SequenceStarter>& c) {
        c.field("a", &SequenceStarter::a)
            .handler("StepThenWait", &SequenceStarter::StepThenWait)
            .handler("StepToEnd", &SequenceStarter::StepToEnd);
    }
    void StepThenWait() { start(Answer(true)); }
    void StepToEnd() { start(Answer(false)); }

private:
    platform::Sequence Answer(bool waits) {
        a.hide();
        a.show();
        if (waits) co_await wait(100000);
    }
};

// A scene of one object and a script that starts sequences on it.
std::unique_ptr<engine::Content> starter_content() {
    static const std::vector<platform::ScriptClass> classes = [] {
        std::vector<platform::ScriptClass> v(script_classes().begin(), script_classes().end());
        v.push_back(platform::script_class<SequenceStarter>("SequenceStarter"));
        return v;
    }();
    engine::ContentSource source;
    source.label = "bench";
    source.scenes["One"] = R"({ "objects": [ { "name": "a" } ],
        "scripts": [ { "id": "s", "class": "SequenceStarter", "fields": { "a": "a" } } ] })";
    source.ads = test::test_ad_settings();
    return engine::Content::from_source(source, classes);
}

// Exactly that many instances, each in a wait that is far off.
void BM_FrameWithWaitingSequences(benchmark::State& state) {
    const auto content = starter_content();
    engine::AdNetwork ads;
    engine::Game game(*content, ads);
    game.start("One");
    auto& starter = dynamic_cast<SequenceStarter&>(*game.scene()->script("s"));
    for (long i = 0; i < state.range(0); ++i) starter.StepThenWait();
    game.frame(kFrame_s);
    const long before = allocations();
    for (auto _ : state) game.frame(kFrame_s);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations() - before) / static_cast<double>(state.iterations());
    state.SetLabel(fmt::format("{} instances", game.scene()->running_sequences()));
}
BENCHMARK(BM_FrameWithWaitingSequences)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1000000);

// Animators whose events are far off: a frame looks at the earliest only.
void BM_FrameWithWaitingAnimators(benchmark::State& state) {
    const auto animators = state.range(0);
    std::string objects;
    for (long i = 0; i < animators; ++i)
        objects += fmt::format(R"({}{{ "name": "o{}", "animator": {{ "states": [ {{ "name": "s",
            "move": [10, 0], "move_time": 5, "events": [ {{ "at": 100000, "call": "probe.Ping" }} ] }} ] }} }})",
                               i ? ", " : "", i);
    const auto content = fixture({{"One", R"({ "objects": [ )" + objects + R"( ],
        "scripts": [ { "id": "probe", "class": "AnimProbe", "fields": { "target": "o0" } } ] })"}});
    engine::AdNetwork ads;
    engine::Game game(*content, ads);
    game.start("One");
    for (auto _ : state) game.frame(kFrame_s);
    state.SetLabel(fmt::format("{} animators, {} events waiting", animators, game.scene()->pending_calls()));
}
BENCHMARK(BM_FrameWithWaitingAnimators)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1000000);

void start_sequence(benchmark::State& state, bool waits) {
    const auto content = starter_content();
    engine::AdNetwork ads;
    engine::Game game(*content, ads);
    game.start("One");
    auto& starter = dynamic_cast<SequenceStarter&>(*game.scene()->script("s"));
    const long before = allocations();
    for (auto _ : state) {
        if (waits) starter.StepThenWait();
        else starter.StepToEnd();
    }
    state.counters["allocs_per_start"] =
        static_cast<double>(allocations() - before) / static_cast<double>(state.iterations());
    state.SetLabel(fmt::format("{} running at the end", game.scene()->running_sequences()));
}
BENCHMARK_CAPTURE(start_sequence, first_step_to_its_end, false);
// Every instance stays in its wait, so the count is held to what a scene might hold.
BENCHMARK_CAPTURE(start_sequence, first_step_then_a_wait, true)->Iterations(10000);

// Parse, bind and start: what loading the scene costs the frame it happens in.
void load_scene_of(benchmark::State& state, const engine::Content& content, const std::string& name,
                   const std::string& text) {
    std::map<std::string, std::string> names;
    for (const auto& n : content.scene_names()) names.emplace(n, n + ".json");
    const engine::Catalogue catalogue{script_classes(), &content, &names};
    std::vector<std::string> problems;
    engine::AdNetwork ads;
    for (auto _ : state) {
        engine::SceneDef def = engine::load_scene_file(name, name + ".json", text, catalogue, problems);
        engine::Game game(content, ads);
        engine::Scene scene(game, def);
        scene.create_scripts();
        scene.start_scripts();
        benchmark::DoNotOptimize(scene.running_sequences());
    }
    if (!problems.empty()) state.SkipWithError(problems.front().c_str());
    state.counters["bytes"] = static_cast<double>(text.size());
}

void load_scene(benchmark::State& state, std::string name) {
    std::ifstream in(game_content().dir() / "scenes" / (name + ".json"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    load_scene_of(state, game_content(), name, text.str());
}

void BM_LoadTimeline(benchmark::State& state) { load_scene_of(state, timeline_content(), "Lvl_1_i", timeline_text()); }
BENCHMARK(BM_LoadTimeline)->Name("BM_LoadScene/Lvl_1_i.timeline")->Unit(benchmark::kMicrosecond);

// Every route of the story, one after another, in virtual time.
void BM_AllRoutes(benchmark::State& state) {
    const auto graph = tools::explore(game_content(), game_content().start_scene());
    const auto all = routes(graph);
    long long frames = 0;
    double game_s = 0;
    int lost = 0;
    std::string problem;
    for (auto _ : state) {
        frames = 0;
        game_s = 0;
        lost = 0;
        for (const Route& route : all) {
            const RoutePlay play = play_route(game_content(), route);
            frames += play.frames;
            game_s += play.game_s;
            if (!play.arrived) {
                ++lost;
                if (problem.empty()) problem = play.problem;
            }
        }
    }
    state.counters["routes"] = static_cast<double>(all.size());
    state.counters["routes_lost"] = lost;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["game_s"] = game_s;
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
    if (!problem.empty()) state.SetLabel(problem);
}
BENCHMARK(BM_AllRoutes)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void register_content_benchmarks() {
    for (const LevelScene& level : level_scenes(game_content()))
        for (LevelState s : {LevelState::Counting, LevelState::Waiting})
            benchmark::RegisterBenchmark(fmt::format("BM_LevelFrame/{}/{}", level.name, state_name(s)).c_str(),
                                         level_frame, level, s);
    for (const LevelScene& scene : other_scenes(game_content()))
        benchmark::RegisterBenchmark(fmt::format("BM_SceneFrame/{}/settled", scene.name).c_str(), level_frame, scene,
                                     LevelState::Settled);
    for (const std::string& name : game_content().scene_names())
        benchmark::RegisterBenchmark(fmt::format("BM_LoadScene/{}", name).c_str(), load_scene, name)
            ->Unit(benchmark::kMicrosecond);
}

}  // namespace
}  // namespace cr::bench

int main(int argc, char** argv) {
    cr::bench::register_content_benchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
