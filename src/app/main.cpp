// The `crossroads` command.
#include <exception>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/headless.h"

// Exit status: 2 for a command line that can't be parsed, 1 for an exception while a command runs,
// otherwise whatever the command returns.
int main(int argc, char** argv) {
    CLI::App cli{"Crossroads: a short, story-driven choice game"};
    // Exactly one subcommand must be given; none, or two, is a parse error.
    cli.require_subcommand(1);

    cr::app::RunOptions run;
    // Set before the options are added, because capture_default_str copies the value held at that
    // moment into the help text.
    run.content = cr::app::default_content_dir();
    auto* run_cmd = cli.add_subcommand("run", "Play a scene headless on a virtual clock, deterministically");
    run_cmd->add_option("--content", run.content, "Content folder")->capture_default_str();
    run_cmd->add_option("--scene", run.scene, "Scene to start in")->required();
    run_cmd->add_option("--dt", run.dt, "Fixed frame time in seconds")->capture_default_str();
    auto* seconds = run_cmd->add_option("--seconds", run.seconds, "How long to run, in seconds of the run's clock")
                        ->check(CLI::NonNegativeNumber);
    auto* frames = run_cmd->add_option("--frames", run.frames, "How many frames to run")->check(CLI::NonNegativeNumber);
    // Giving both --seconds and --frames is refused at parsing, so a run has one kind of limit
    // from the command line.
    seconds->excludes(frames);
    run_cmd->add_option("--taps", run.taps, "Taps file: one \"TIME OBJECT\" a line");
    run_cmd->add_option("--ads", run.ads, "Simulated ad network: fill, nofill or script:ok,fail,displayfail,...")
        ->capture_default_str();
    run_cmd->add_option("--trace", run.trace, "Write the trace (JSON lines) to a file, - for standard output");

    std::string check_dir = cr::app::default_content_dir();
    // Shared by check and graph, which is harmless as only one of them runs; both default to Menu.
    std::string start = "Menu";
    auto* check_cmd = cli.add_subcommand("check", "Check every scene of a content folder and its story graph");
    check_cmd->add_option("DIR", check_dir, "Content folder")->capture_default_str();
    check_cmd->add_option("--start", start, "The scene the story begins at")->capture_default_str();

    std::string graph_dir = cr::app::default_content_dir();
    std::string graph_out;
    auto* graph_cmd = cli.add_subcommand("graph", "Draw the story graph as Graphviz DOT, or SVG with -o FILE.svg");
    graph_cmd->add_option("DIR", graph_dir, "Content folder")->capture_default_str();
    graph_cmd->add_option("-o,--output", graph_out, "Output file (.dot or .svg); standard output if left out");
    graph_cmd->add_option("--start", start, "The scene the story begins at")->capture_default_str();

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also reports --help by throwing, with exit code 0; cli.exit prints the help and
        // returns that code. Real errors get the one-line message below, and 2 in place of the
        // library's own codes.
        if (e.get_exit_code() == 0) return cli.exit(e);
        fmt::print(stderr, "crossroads: {}\n", e.what());
        return 2;
    }

    try {
        if (*run_cmd) {
            // The default length is filled in after parsing, not beforehand, so that --frames 100
            // alone isn't also given a limit of 60 s.
            if (!run.seconds && !run.frames) run.seconds = 60.0;
            return cr::app::run_headless(run);
        }
        if (*check_cmd) return cr::app::check_content(check_dir, start);
        if (*graph_cmd) return cr::app::write_graph(graph_dir, start, graph_out);
    } catch (const std::exception& e) {
        fmt::print(stderr, "crossroads: {}\n", e.what());
        return 1;
    }
    // Not reached after a successful parse, since one of the three subcommands is then set.
    return 2;
}
