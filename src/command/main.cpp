// The `crossroads` command: each subcommand's options added in a block of
// their own, then the one given run.
#include <exception>
#include <sstream>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "command/commands.h"
#include "command/play.h"

namespace {

using cr::command::default_content_dir;

// The parser writes straight into these fields through references taken in add_play, so the object
// has to stay where it is and outlive the parse. The size stays text until then because one option
// fills two numbers.
struct PlayArgs {
    cr::command::PlayOptions options;
    std::string size;  // WIDTHxHEIGHT, read into options once parsed
};

// An empty start is the content's own (game.json).
struct CheckArgs {
    std::string dir = default_content_dir();
    std::string start;
    bool strict = false;
};

// An empty `out` means standard output for the plain graph, but with `map` it means the story
// map's own scene, rewritten in place.
struct GraphArgs {
    std::string dir = default_content_dir();
    std::string start;
    std::string out;
    bool map = false;
};

// Binds each option to a field of `play` and hands back the subcommand, which main tests after the
// parse to learn whether it was the one given.
CLI::App* add_play(CLI::App& cli, PlayArgs& play) {
    cr::command::PlayOptions& o = play.options;
    // Set before add_game_options, which captures the value held at that moment as the default
    // that the help shows.
    o.content = default_content_dir();
    auto* cmd = cli.add_subcommand("play", "Play the game in a window");
    cmd->add_option("SCENE", o.scene, "Scene to start in (default: the one game.json names)");
    cr::command::add_game_options(*cmd, o);
    cmd->add_option("--size", play.size, "Window size in points, WIDTHxHEIGHT (default 450x800)");
    // A negative number is refused during the parse itself, so it ends in main's ParseError branch
    // with status 2.
    cmd->add_option("--seconds", o.window.seconds, "Quit after this many seconds")->check(CLI::NonNegativeNumber);
    cmd->add_option("--tap-at", o.window.script.taps_at,
                    "Click at a canvas point at a time: \"TIME X Y\" (repeatable)");
    cmd->add_option("--touch-at", o.window.script.touches_at,
                    "Touch a canvas point at a time: \"TIME X Y\" (repeatable)");
    cmd->add_option("--press-at", o.window.script.presses_at,
                    "Press a key at a time: \"TIME KEY\", e.g. \"3 Escape\" (repeatable)");
    cmd->add_option("--resize-at", o.window.script.resizes_at,
                    "Resize the window at a time: \"TIME WIDTHxHEIGHT\" (repeatable)");
    cmd->add_option("--minimise-at", o.window.script.minimises_at,
                    "Minimise the window at a time, and restore it later: \"TIME SECONDS\" (repeatable)");
    cmd->add_option("--screenshot", o.window.script.screenshots,
                    "Save the canvas as a PNG at a time: \"TIME FILE\" (repeatable)");
    cmd->add_flag("--stats", o.window.stats, "At exit, print start-up time, peak memory and frames on stderr");
    return cmd;
}

CLI::App* add_run(CLI::App& cli, cr::command::RunOptions& run) {
    run.content = default_content_dir();
    // Replaces the "content" default of GameOptions, and has to come before add_game_options so
    // that the help shows "exact" for this command.
    run.ad_policy = "exact";
    auto* cmd = cli.add_subcommand("run", "Play a scene headless on a virtual clock, deterministically");
    cmd->add_option("--scene", run.scene, "Scene to start in")->required();
    cr::command::add_game_options(*cmd, run);
    cmd->add_option("--dt", run.dt, "Fixed frame time in seconds")->capture_default_str();
    // Ranges are checked by the run itself, which says what it takes.
    auto* seconds = cmd->add_option("--seconds", run.seconds, "How long to run, in seconds of the run's clock");
    auto* frames = cmd->add_option("--frames", run.frames, "How many frames to run");
    // Giving both is a parse error, so the run never has to choose between two lengths. With
    // neither, main fills in the seconds.
    seconds->excludes(frames);
    cmd->add_option("--taps", run.taps, "Taps file: one \"TIME OBJECT\" a line");
    cmd->add_option("--save", run.save, "The player's progress: read at start, written at every scene change");
    return cmd;
}

CLI::App* add_check(CLI::App& cli, CheckArgs& check) {
    auto* cmd = cli.add_subcommand("check", "Check every scene of a content folder and its story graph");
    cmd->add_option("DIR", check.dir, "Content folder")->capture_default_str();
    cmd->add_option("--start", check.start, "The scene the story begins at (default: the one game.json names)");
    cmd->add_flag("--strict", check.strict, "Take every warning as an error");
    return cmd;
}

// One subcommand serves two writers: main picks write_story_map when --map is given and
// write_graph otherwise, with the same folder, start and output.
CLI::App* add_graph(CLI::App& cli, GraphArgs& graph) {
    auto* cmd = cli.add_subcommand("graph", "Draw the story graph as Graphviz DOT, or SVG with -o FILE.svg");
    cmd->add_option("DIR", graph.dir, "Content folder")->capture_default_str();
    cmd->add_option("-o,--output", graph.out, "Output file (.dot or .svg); standard output if left out");
    cmd->add_option("--start", graph.start, "The scene the story begins at (default: the one game.json names)");
    cmd->add_flag("--map", graph.map,
                  "Draw the graph's chapters into the story map's scene, scenes/StoryMap.json (or into -o FILE)");
    return cmd;
}

// The window's size from --size, when given; false, with a message, when it
// is not WIDTHxHEIGHT.
bool read_size(PlayArgs& play) {
    // Without --size the width and height keep the defaults of the window options.
    if (play.size.empty()) return true;
    char x = 0;
    std::istringstream in(play.size);
    // "450x800" gives 450, the letter x and 800, and reading the last number runs into the end of
    // the text, which sets eof. "450x800pt" stops at the p with eof unset and is refused, as is
    // "450x", where the height is missing. A refused text may already have changed the width, so
    // the caller must not play after false.
    if (!(in >> play.options.window.width >> x >> play.options.window.height) || x != 'x' || !in.eof()) {
        fmt::print(stderr, "crossroads play: --size \"{}\": expected WIDTHxHEIGHT, e.g. 450x800\n", play.size);
        return false;
    }
    return true;
}

}  // namespace

// Exit status 2 stands for a command line that cannot be used and 1 for an exception that escapes
// a command; otherwise the command's own status is returned. The four argument objects are
// declared before the parse and live to the end, as the parser holds references into them.
int main(int argc, char** argv) {
    CLI::App cli{"Crossroads: a short, story-driven choice game"};
    // Exactly one subcommand must be given: none or two fail the parse, so one of the tests below
    // holds once it succeeds.
    cli.require_subcommand(1);
    PlayArgs play;
    cr::command::RunOptions run;
    CheckArgs check;
    GraphArgs graph;
    auto* play_cmd = add_play(cli, play);
    auto* run_cmd = add_run(cli, run);
    auto* check_cmd = add_check(cli, check);
    auto* graph_cmd = add_graph(cli, graph);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as a ParseError, with exit code 0; the library then
        // prints the help text and returns 0. Real errors get one line and status 2 in place of
        // the library's own codes.
        if (e.get_exit_code() == 0) return cli.exit(e);
        fmt::print(stderr, "crossroads: {}\n", e.what());
        return 2;
    }

    try {
        if (*play_cmd) return read_size(play) ? cr::command::play_window(play.options) : 2;
        if (*run_cmd) {
            // With neither length the run would end before its first frame, since its loop takes
            // missing seconds as 0. Sixty seconds at the default frame time of 1/60 makes about
            // 3600 frames. It is filled in only here, after the parse, so that --frames alone
            // leaves the seconds unset.
            if (!run.seconds && !run.frames) run.seconds = 60.0;
            return cr::command::run_headless(run);
        }
        if (*check_cmd) return cr::command::check_content(check.dir, check.start, check.strict);
        if (*graph_cmd)
            return graph.map ? cr::command::write_story_map(graph.dir, graph.start, graph.out)
                             : cr::command::write_graph(graph.dir, graph.start, graph.out);
    } catch (const std::exception& e) {
        // Catches what the commands let through, such as a filesystem error or an exception other
        // than ContentError from opening the content.
        fmt::print(stderr, "crossroads: {}\n", e.what());
        return 1;
    }
    return 2;
}
