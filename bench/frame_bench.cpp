// What a frame costs: a level counting down, a level waiting for an answer,
// and many sequence instances or animators in waits that are not yet due.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "support/play.h"
#include "support/probes.h"

namespace cr::test {
namespace {

void BM_FirstLevelFrame(benchmark::State& state, double from) {
    engine::AdNetwork ads;
    engine::Game game(game_content(), ads);
    game.start("Lvl_1_i");
    while (game.clock() < from) game.frame(1.0 / 60);
    for (auto _ : state) game.frame(0.0);  // the clock stays put: the state never changes
}
BENCHMARK_CAPTURE(BM_FirstLevelFrame, counting, 0.5);
BENCHMARK_CAPTURE(BM_FirstLevelFrame, waiting_for_an_answer, 3.5);

void BM_FrameWithWaitingSequences(benchmark::State& state) {
    const auto instances = state.range(0);
    const auto content = fixture({{"One", R"({ "objects": [ { "name": "a" } ],
        "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "One", "delay": 100000 } } ] })"}});
    engine::AdNetwork ads;
    engine::Game game(*content, ads);
    game.start("One");
    auto* probe = dynamic_cast<Probe*>(game.scene()->script("probe"));
    for (long i = 0; i < instances / 100 + (instances % 100 ? 1 : 0); ++i) probe->Many();
    for (auto _ : state) game.frame(1.0 / 60);
    state.SetLabel(fmt::format("{} instances", game.scene()->running_sequences()));
}
BENCHMARK(BM_FrameWithWaitingSequences)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Iterations(100000);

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
    for (auto _ : state) game.frame(1.0 / 60);
    state.SetLabel(fmt::format("{} animators, {} events waiting", animators, game.scene()->pending_calls()));
}
BENCHMARK(BM_FrameWithWaitingAnimators)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Iterations(100000);

}  // namespace
}  // namespace cr::test

BENCHMARK_MAIN();
