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

#include "front/front_end.h"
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
                                        const content::Content& content = game_content()) {
    const int frames = steady_frames(content, level, state, 120);
    if (frames <= 0) return {};
    ad_network::AdNetwork ads;
    engine::Game game(content, ads);  // no trace, as on a phone
    game.start(level.name);
    play_into(game, level, state);
    const long before = allocations();
    for (int i = 0; i < frames; ++i) game.frame(kFrame_s);
    return {static_cast<double>(allocations() - before) / frames, frames};
}

void level_frame_of(benchmark::State& state, const content::Content& content, const LevelScene& level,
                    LevelState which) {
    ad_network::AdNetwork ads;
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
const content::Content& timeline_content() {
    static const auto content = [] {
        const char* next = R"({ "objects": [] })";
        // Every sprite of the game's that the timeline names, as it changes.
        std::vector<std::string> sprites;
        const auto folder = std::filesystem::path(CROSSROADS_STORY_FIXTURES) / "../../content/sprites";
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (const std::string name = e.path().stem().string();
                timeline_text().find('"' + name + '"') != std::string::npos)
                sprites.push_back(name);
        return fixture({{"Lvl_1_i", timeline_text()}, {"Lvl_1_iv", next}, {"Lvl_1_ii", next}}, sprites,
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
std::unique_ptr<content::Content> starter_content() {
    static const std::vector<platform::ScriptClass> classes = [] {
        std::vector<platform::ScriptClass> v(script_classes().begin(), script_classes().end());
        v.push_back(platform::script_class<SequenceStarter>("SequenceStarter"));
        return v;
    }();
    content::ContentSource source;
    source.label = "bench";
    source.scenes["One"] = R"({ "objects": [ { "name": "a" } ],
        "scripts": [ { "id": "s", "class": "SequenceStarter", "fields": { "a": "a" } } ] })";
    source.ads = test::test_ad_settings();
    return content::Content::from_source(source, classes);
}

// Exactly that many instances, each in a wait that is far off.
void BM_FrameWithWaitingSequences(benchmark::State& state) {
    const auto content = starter_content();
    ad_network::AdNetwork ads;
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
    ad_network::AdNetwork ads;
    engine::Game game(*content, ads);
    game.start("One");
    for (auto _ : state) game.frame(kFrame_s);
    state.SetLabel(fmt::format("{} animators, {} events waiting", animators, game.scene()->pending_calls()));
}
BENCHMARK(BM_FrameWithWaitingAnimators)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1000000);

void start_sequence(benchmark::State& state, bool waits) {
    const auto content = starter_content();
    ad_network::AdNetwork ads;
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

// ---- frames with work due, at a real frame time ----------------------------
//
// Each frame is a 60th of a second and something is due in it, as on a
// phone: the figures a frame with nothing due cannot show.

// Due work on one object, by `mode`: 1 a sequence that resumes every frame
// (a wait of one frame, then a step); 2 an interstitial asked for every
// frame, on a network that answers each with a failure half a second later,
// so an ad event arrives in every frame; 3 nothing of its own (the scene's
// level or animator does the work).
class DueWork : public platform::Script {
public:
    platform::Obj a;
    int mode = 0;
    long events = 0;  // ad events heard
    static void describe(platform::Contract<DueWork>& c) { c.field("a", &DueWork::a).optional("mode", &DueWork::mode); }
    void on_scene_start() override {
        if (mode == 1) start(EveryFrame());
        if (mode == 2) failed_ = ads().events().interstitial_load_failed.subscribe(this, &DueWork::Failed);
    }
    void on_frame() override {
        if (mode == 2) ads().load_interstitial(ad_settings().interstitial_ad_unit);
    }

private:
    platform::Sequence EveryFrame() {
        for (;;) {
            co_await wait(static_cast<float>(kFrame_s));
            a.hide();
            a.show();
        }
    }
    void Failed(std::string_view, const platform::AdError&) { ++events; }
    platform::Subscription failed_;
};

constexpr double kWalk_s = 1200;  // 20 minutes of walking: more frames than are measured

std::unique_ptr<content::Content> due_content() {
    static const std::vector<platform::ScriptClass> classes = [] {
        std::vector<platform::ScriptClass> v(script_classes().begin(), script_classes().end());
        v.push_back(platform::script_class<DueWork>("DueWork"));
        return v;
    }();
    content::ContentSource source;
    source.label = "bench";
    source.sprites = {"walker"};
    const char* work = R"({ "objects": [ { "name": "a" } ],
        "scripts": [ { "id": "w", "class": "DueWork", "fields": { "a": "a", "mode": %MODE% } } ] })";
    for (const auto& [name, mode] : {std::pair{"Sequence", "1"}, std::pair{"Ads", "2"}}) {
        std::string text = work;
        text.replace(text.find("%MODE%"), 6, mode);
        source.scenes[name] = text;
    }
    // The bench's level, counting to a panel it never reaches.
    source.scenes["Counting"] = R"({ "objects": [ { "name": "player", "sprite": "walker", "animator": {} },
        { "name": "btnPanel", "shown": false, "children": [
          { "name": "LeftButton", "size": [600, 110], "on_tap": ["level.Left"] } ] } ],
      "scripts": [ { "id": "level", "class": "Lvl_1_ii", "fields": { "player": "player", "btnPanel": "btnPanel",
          "sceneName1": "Counting", "sceneName2": "Counting", "panelTime": 1000000 } } ] })";
    // A walker that walks across the canvas and back, two seconds each way,
    // for kWalk_s, its frames looping, under a caption: drawn every frame.
    std::string keys;
    for (int i = 0; i <= static_cast<int>(kWalk_s) / 2; ++i)
        keys += fmt::format(R"({}{{ "at": {}, "value": [{}, 0] }})", i ? ", " : "", 2 * i, i % 2 ? 200 : -200);
    source.scenes["Moving"] = R"({ "objects": [
        { "name": "caption", "at": [360, 240], "size": [640, 120], "text": "Which way now?", "font_size": 56 },
        { "name": "player", "sprite": "walker", "at": [360, 700], "size": [240, 480], "animator": {
          "states": [ { "name": "walk", "frames": ["walker", "walker"], "frame_time": 0.1, "loop": true,
                        "tracks": { "position": [ )" +
                              keys + R"( ] } } ] } },
        { "name": "a" } ],
      "scripts": [ { "id": "w", "class": "DueWork", "fields": { "a": "a", "mode": 3 } } ] })";
    source.ads = test::test_ad_settings();
    return content::Content::from_source(source, classes);
}

// Frames of the game alone: a level counting, a sequence resuming, ad events.
void due_frame(benchmark::State& state, std::string scene) {
    static const auto content = due_content();
    ad_network::AdNetworkConfig config;
    config.then = ad_network::LoadOutcome::NoFill;
    ad_network::AdNetwork ads(config);
    engine::Game game(*content, ads);
    game.start(scene);
    for (int i = 0; i < 60; ++i) game.frame(kFrame_s);  // past the first answers' latency
    const long before = allocations();
    for (auto _ : state) game.frame(kFrame_s);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations() - before) / static_cast<double>(state.iterations());
    if (auto* w = dynamic_cast<DueWork*>(game.scene()->script("w")); w && w->mode == 2)
        state.SetLabel(fmt::format("{:.2f} ad events a frame",
                                   static_cast<double>(w->events) / static_cast<double>(state.iterations() + 60)));
}
BENCHMARK_CAPTURE(due_frame, level_counting, std::string("Counting"))->Name("BM_DueFrame/a level counting");
BENCHMARK_CAPTURE(due_frame, sequence_resuming, std::string("Sequence"))->Name("BM_DueFrame/a sequence resuming");
BENCHMARK_CAPTURE(due_frame, ad_event, std::string("Ads"))->Name("BM_DueFrame/an ad event arriving");

// A frame of the front end's core with an animator moving: the game's frame
// and the draw list of what moved, as a back end is handed it to draw.
void BM_DueFrameDrawn(benchmark::State& state) {
    static const auto content = due_content();
    ad_network::AdNetwork ads;
    engine::Game game(*content, ads);
    front::FrontEnd front(game, "Moving");
    std::string error;
    if (!front.start("Moving", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double now = 0;
    std::size_t drawn = 0;
    for (auto _ : state) {
        front.frame(now += kFrame_s);
        const front::DrawList* list = front.draw();
        drawn += list ? 1 : 0;
        benchmark::DoNotOptimize(list);
    }
    state.counters["drawn_share"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DueFrameDrawn)
    ->Name("BM_DueFrame/an animator moving, drawn")
    ->Iterations(static_cast<long>(kWalk_s * 60) - 60);

// Parse, bind and start: what loading the scene costs the frame it happens in.
void load_scene_of(benchmark::State& state, const content::Content& content, const std::string& name,
                   const std::string& text) {
    std::map<std::string, std::string> names;
    for (const auto& n : content.scene_names()) names.emplace(n, n + ".json");
    const content::Catalogue catalogue{script_classes(), &content, &names};
    std::vector<std::string> problems;
    ad_network::AdNetwork ads;
    for (auto _ : state) {
        content::SceneDef def = content::load_scene_file(name, name + ".json", text, catalogue, problems);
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
