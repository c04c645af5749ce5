// The `crossroads` command.
#include <exception>
#include <sstream>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "command/commands.h"
#include "window/play.h"

int main(int argc, char** argv) {
    CLI::App cli{"Crossroads: a short, story-driven choice game"};
    cli.require_subcommand(1);

    cr::window::PlayOptions play;
    play.content = cr::command::default_content_dir();
    auto* play_cmd = cli.add_subcommand("play", "Play the game in a window");
    play_cmd->add_option("SCENE", play.scene, "Scene to start in (default: the menu)");
    cr::command::add_game_options(*play_cmd, play);
    std::string size;
    play_cmd->add_option("--size", size, "Window size in points, WIDTHxHEIGHT (default 450x800)");
    play_cmd->add_option("--seconds", play.seconds, "Quit after this many seconds")->check(CLI::NonNegativeNumber);
    play_cmd->add_option("--tap-at", play.taps_at, "Click at a canvas point at a time: \"TIME X Y\" (repeatable)");
    play_cmd->add_option("--touch-at", play.touches_at, "Touch a canvas point at a time: \"TIME X Y\" (repeatable)");
    play_cmd->add_option("--press-at", play.presses_at,
                         "Press a key at a time: \"TIME KEY\", e.g. \"3 Escape\" (repeatable)");
    play_cmd->add_option("--resize-at", play.resizes_at,
                         "Resize the window at a time: \"TIME WIDTHxHEIGHT\" (repeatable)");
    play_cmd->add_option("--screenshot", play.screenshots,
                         "Save the canvas as a PNG at a time: \"TIME FILE\" (repeatable)");
    play_cmd->add_flag("--stats", play.stats, "At exit, print start-up time, peak memory and frames on stderr");

    cr::command::RunOptions run;
    run.content = cr::command::default_content_dir();
    auto* run_cmd = cli.add_subcommand("run", "Play a scene headless on a virtual clock, deterministically");
    run_cmd->add_option("--scene", run.scene, "Scene to start in")->required();
    cr::command::add_game_options(*run_cmd, run);
    run_cmd->add_option("--dt", run.dt, "Fixed frame time in seconds")->capture_default_str();
    // Ranges are checked by the run itself, which says what it takes.
    auto* seconds = run_cmd->add_option("--seconds", run.seconds, "How long to run, in seconds of the run's clock");
    auto* frames = run_cmd->add_option("--frames", run.frames, "How many frames to run");
    seconds->excludes(frames);
    run_cmd->add_option("--taps", run.taps, "Taps file: one \"TIME OBJECT\" a line");

    std::string check_dir = cr::command::default_content_dir();
    std::string start = "Menu";
    auto* check_cmd = cli.add_subcommand("check", "Check every scene of a content folder and its story graph");
    check_cmd->add_option("DIR", check_dir, "Content folder")->capture_default_str();
    check_cmd->add_option("--start", start, "The scene the story begins at")->capture_default_str();

    std::string graph_dir = cr::command::default_content_dir();
    std::string graph_out;
    auto* graph_cmd = cli.add_subcommand("graph", "Draw the story graph as Graphviz DOT, or SVG with -o FILE.svg");
    graph_cmd->add_option("DIR", graph_dir, "Content folder")->capture_default_str();
    graph_cmd->add_option("-o,--output", graph_out, "Output file (.dot or .svg); standard output if left out");
    graph_cmd->add_option("--start", start, "The scene the story begins at")->capture_default_str();

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return cli.exit(e);
        fmt::print(stderr, "crossroads: {}\n", e.what());
        return 2;
    }

    try {
        if (*play_cmd) {
            if (!size.empty()) {
                char x = 0;
                std::istringstream in(size);
                if (!(in >> play.width >> x >> play.height) || x != 'x' || !in.eof()) {
                    fmt::print(stderr, "crossroads play: --size \"{}\": expected WIDTHxHEIGHT, e.g. 450x800\n", size);
                    return 2;
                }
            }
            return cr::window::play_window(play);
        }
        if (*run_cmd) {
            if (!run.seconds && !run.frames) run.seconds = 60.0;
            return cr::command::run_headless(run);
        }
        if (*check_cmd) return cr::command::check_content(check_dir, start);
        if (*graph_cmd) return cr::command::write_graph(graph_dir, start, graph_out);
    } catch (const std::exception& e) {
        fmt::print(stderr, "crossroads: {}\n", e.what());
        return 1;
    }
    return 2;
}
