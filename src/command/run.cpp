// `crossroads run`: a scene played headless on a virtual clock of fixed
// frames, with taps from a file at their times.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "command/commands.h"
#include "content/content.h"
#include "content/folder.h"
#include "basics/format.h"
#include "engine/game.h"
#include "engine/taps.h"
#include "front/progress.h"
#include "front/save_file.h"
#include "front/soundtrack.h"

namespace cr::command {

namespace {

constexpr double kMaxRunSeconds = 1e6;  // eleven days of the game's clock
constexpr long long kMaxRunFrames = 100'000'000;
constexpr std::uintmax_t kMaxTapsFileBytes = 16 * 1024 * 1024;

// A run must end: NaN, infinity or a length beyond any real use would not,
// and neither would a reasonable length in frames too short to count. Says
// what it takes and returns false when the run would not.
bool check_length(const RunOptions& o) {
    if (!(o.dt > 0.0) || o.dt > 10.0) {
        fmt::print(stderr, "crossroads run: --dt must be more than 0 and at most 10 seconds\n");
        return false;
    }
    if (o.seconds && !(std::isfinite(*o.seconds) && *o.seconds >= 0 && *o.seconds <= kMaxRunSeconds)) {
        fmt::print(stderr, "crossroads run: --seconds must be a number from 0 to {}\n", kMaxRunSeconds);
        return false;
    }
    if (o.frames && (*o.frames < 0 || *o.frames > kMaxRunFrames)) {
        fmt::print(stderr, "crossroads run: --frames must be a whole number from 0 to {}\n", kMaxRunFrames);
        return false;
    }
    if (o.seconds && *o.seconds / o.dt > static_cast<double>(kMaxRunFrames)) {
        fmt::print(stderr, "crossroads run: --seconds {} at --dt {} would be more than {} frames\n", *o.seconds, o.dt,
                   kMaxRunFrames);
        return false;
    }
    return true;
}

// The taps of --taps, none without it; nullopt, with every problem printed,
// when the file cannot be read or says something wrong.
std::optional<std::vector<engine::TimedTap>> read_taps(const RunOptions& o, const content::Content& content) {
    if (o.taps.empty()) return std::vector<engine::TimedTap>{};
    std::string text;
    if (const std::string why = content::read_small_file(o.taps, kMaxTapsFileBytes, text); !why.empty()) {
        fmt::print(stderr, "crossroads run: {}: {}\n", basics::printable(o.taps), why);
        return std::nullopt;
    }
    std::vector<std::string> problems;
    auto taps = engine::parse_taps(text, basics::printable(o.taps), problems);
    // A tap may name a button of any scene the run reaches, but a name no
    // scene has is a typo that would silently do nothing. Each list is
    // already cut to its first hundred.
    std::set<std::string> known;
    // (This reads every scene file: a run with taps is a test's.)
    for (const auto& name : content.scene_names())
        if (const content::SceneDef* def = content.scene(name))
            for (const auto& node : def->nodes) known.insert(node.name);
    std::vector<std::string> unknown;
    std::size_t more = 0;
    for (const auto& tap : taps)
        if (!known.count(tap.object))
            basics::add_capped(
                unknown, fmt::format("{}: \"{}\" is the name of no object in any scene", o.taps, tap.object), more);
    basics::end_capped(unknown, more);
    if (!problems.empty() || !unknown.empty()) {
        for (const auto& p : problems) fmt::print(stderr, "{}\n", p);
        for (const auto& p : unknown) fmt::print(stderr, "{}\n", p);
        return std::nullopt;
    }
    return taps;
}

// Frame after frame until the run's length, each tap given in the frame
// that reaches its time, and every error the game meets printed as it comes.
void play(engine::Game& game, const RunOptions& o, const std::vector<engine::TimedTap>& taps) {
    std::size_t next_tap = 0;
    std::size_t errors_shown = 0;
    const double end = o.seconds.value_or(0);
    for (long long frame = 0;; ++frame) {
        if (o.frames ? frame >= *o.frames : game.clock() + basics::kClockTolerance >= end) break;
        const double next_clock = game.clock() + o.dt;
        while (next_tap < taps.size() && taps[next_tap].time <= next_clock + basics::kClockTolerance)
            game.tap(taps[next_tap++].object);
        game.frame(o.dt);
        game.prepare_ahead();
        for (; errors_shown < game.errors().size(); ++errors_shown)
            fmt::print(stderr, "crossroads run: {}\n", game.errors()[errors_shown]);
    }
}

}  // namespace

int run_headless(const RunOptions& o) {
    if (!check_length(o)) return 2;
    auto content = open_content(o.content, content::SceneLoading::WhenNeeded);
    if (!content) return 1;
    if (!use_ad_policy(*content, o.ad_policy, "run")) return 2;
    const auto taps = read_taps(o, *content);
    if (!taps) return 2;

    auto config = ad_config(o.ads, "run");
    if (!config) return 2;

    TraceFile out;
    if (!out.open(o.trace, "run")) return 2;
    engine::Trace trace(false, out.get());
    ad_network::AdNetwork network(*config);
    engine::Game game(*content, network, out.get() ? &trace : nullptr);
    // The tap sound and the chapters' music, traced as the window plays them.
    front::Soundtrack soundtrack(game);
    // Without --save the run keeps nothing, and so plays the same every time.
    std::optional<front::SaveFile> save_file;
    std::optional<front::Progress> progress;
    bool save_failed = false;
    if (!o.save.empty()) {
        save_file.emplace(o.save);
        progress.emplace(*content, *save_file);
        const std::string label = basics::printable(o.save);
        if (const std::string note = progress->load(); !note.empty())
            fmt::print(stderr, "crossroads run: {}: {}\n", label, note);
        // The run plays on, as the game does, but does not end as if saved.
        progress->on_write_problem = [label, &save_failed](const std::string& why) {
            fmt::print(stderr, "crossroads run: {}: {}\n", label, why);
            save_failed = true;
        };
        progress->attach(game);
    }
    std::string error;
    if (!game.start(o.scene, &error)) {
        fmt::print(stderr, "crossroads run: {}\n", basics::printable(error));
        return 2;
    }
    play(game, o, *taps);
    if (!out.flush("run")) return 1;
    return save_failed ? 1 : 0;
}

}  // namespace cr::command
