/*
 * Turns the options the commands share into what a game or tool needs: an open content folder, an
 * ad setup, a trace file and a start scene. Each step prints its own message on standard error and
 * reports failure through its return value, so callers only choose an exit status. The content
 * comes first, because the ad policy is set on it and the start scene may be read from it. A trace
 * is opened before the game and flushed after it, since a full disk may show only then.
 */
#include "command/options.h"

#include <algorithm>
#include <cstdlib>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "basics/format.h"
#include "registry.h"

namespace cr::command {

// The options keep references into `o`, which must outlive the parse. Defaults are captured here,
// so a command sets its own before calling.
void add_game_options(CLI::App& command, GameOptions& o) {
    command.add_option("--content", o.content, "Content folder")->capture_default_str();
    command
        .add_option(
            "--ads", o.ads,
            "Simulated ad network: fill, nofill, blocked, script:ok,fail,displayfail,capped,blocked,... or random:SEED")
        ->capture_default_str();
    command
        .add_option("--ad-policy", o.ad_policy,
                    "What the ad network shows of the levels' requests: content (content/ads.json's policy, as "
                    "players get it), exact (every ad as the levels ask for it) or kind (the built-in defaults)")
        ->capture_default_str();
    command.add_option("--trace", o.trace, "Write the trace (JSON lines) to a file, - for standard output");
}

std::string default_content_dir() {
    // A variable that is set but empty counts as unset, so the built-in folder is used.
    if (const char* env = std::getenv("CROSSROADS_CONTENT"); env && *env) return env;
    return CROSSROADS_CONTENT_DIR;
}

std::unique_ptr<content::Content> open_content(const std::string& dir, content::SceneLoading loading) {
    try {
        // Only ContentError becomes a null result; any other exception passes on to the caller.
        return content::Content::open(dir, script_classes(), loading);
    } catch (const content::ContentError& e) {
        print_problems(e.problems());
        fmt::print(stderr, "crossroads: the content in {} has {} problem{}\n", basics::printable(dir),
                   e.problems().size(), e.problems().size() == 1 ? "" : "s");
        return nullptr;
    }
}

std::optional<ad_network::AdNetworkConfig> ad_config(const std::string& mode, const char* command) {
    std::string error;
    auto config = ad_network::parse_ad_mode(mode, &error);
    if (!config) fmt::print(stderr, "crossroads {}: {}\n", command, error);
    return config;
}

// Call it after the content is opened and before a game is made from it. "content" changes
// nothing, leaving the policy the content already has.
bool use_ad_policy(content::Content& content, const std::string& choice, const char* command) {
    if (choice == "exact") content.set_ad_policy(platform::AdPolicy::exact());
    else if (choice == "kind") content.set_ad_policy(platform::AdPolicy{});
    else if (choice != "content") {
        fmt::print(stderr, "crossroads {}: --ad-policy \"{}\" is not content, exact or kind\n", command,
                   basics::printable(choice));
        return false;
    }
    return true;
}

void print_problems(const std::vector<std::string>& problems, std::string_view prefix) {
    // With exactly kProblemsShown problems all are printed and no closing line follows; one more
    // adds a line counting 1.
    const std::size_t shown = std::min(problems.size(), basics::kProblemsShown);
    for (std::size_t i = 0; i < shown; ++i) fmt::print(stderr, "{}{}\n", prefix, problems[i]);
    if (problems.size() > shown) fmt::print(stderr, "{}{}\n", prefix, basics::more_problems(problems.size() - shown));
}

bool stdout_written(const char* command) {
    // Output is buffered, so the flush brings out a late failure, while ferror remembers an
    // earlier write that failed even if this flush succeeds.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    fmt::print(stderr, "crossroads {}: standard output cannot be written (is the disk full?)\n", command);
    return false;
}

bool TraceFile::flush(const char* command) const {
    // No trace was asked for, so nothing can have been lost.
    if (!file_) return true;
    if (file_.get() == stdout) return stdout_written(command);
    if (std::fflush(file_.get()) == 0 && !std::ferror(file_.get())) return true;
    fmt::print(stderr, "crossroads {}: --trace {}: cannot be written (is the disk full?)\n", command,
               basics::printable(path_));
    return false;
}

bool TraceFile::open(const std::string& path, const char* command) {
    // The file stays null, and get() then tells the caller that there is no trace.
    if (path.empty()) return true;
    path_ = path;
    if (path == "-") {
        // Closer leaves standard output open, so it can be held like an owned file.
        file_.reset(stdout);
        return true;
    }
    // An existing file is emptied at once, before the game has started.
    file_.reset(std::fopen(path.c_str(), "w"));
    if (!file_) fmt::print(stderr, "crossroads {}: --trace {}: cannot be written\n", command, basics::printable(path));
    return static_cast<bool>(file_);
}

std::optional<std::string> start_scene(const content::Content& content, const std::string& given, const char* command,
                                       const char* option) {
    // A given name is returned unchecked; whether such a scene exists is for the caller to find
    // out.
    if (!given.empty()) return given;
    if (!content.start_scene().empty()) return content.start_scene();
    fmt::print(stderr, "crossroads {}: {} names no scene to start at: give {} or name it in game.json as \"start\"\n",
               command, basics::printable(content.dir().string()), option);
    return std::nullopt;
}

}  // namespace cr::command
