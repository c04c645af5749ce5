// What the `run` and `play` commands share: the content folder, the simulated
// ad network's mode and the trace, parsed alike for both, and the steps that
// turn them into a game. No SDL here.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ad_network/ad_network.h"
#include "content/content.h"

namespace CLI {
class App;
}

namespace cr::command {

struct GameOptions {
    std::string content;
    std::string ads = "fill";
    // The ad policy: "content" (content/ads.json's, as players get it),
    // "exact" (every ad as the levels ask for it) or "kind" (the built-in
    // defaults). `run` plays "exact" unless told otherwise: its traces are
    // the scripts' own rhythm, which tests and authors compare.
    std::string ad_policy = "content";
    std::string trace;  // a file, "-" for standard output, or empty
};

// --content, --ads, --ad-policy and --trace, with the same help on either
// command (and each command's default).
void add_game_options(CLI::App& command, GameOptions& options);

// Prints problems on standard error, one a line after `prefix`: the first
// basics::kProblemsShown, then how many more.
void print_problems(const std::vector<std::string>& problems, std::string_view prefix = {});

// Whether everything written to standard output has reached it; when it
// has not (a full disk, a closed pipe), says so in one line on standard
// error, naming the command.
bool stdout_written(const char* command);

// The content folder when none is given: $CROSSROADS_CONTENT, else the
// folder the game was built with.
std::string default_content_dir();

// Opens a content folder; on problems, prints every one and returns null.
// Playing, each scene file is read when the game comes near it; the
// author's tools read them all.
std::unique_ptr<content::Content> open_content(const std::string& dir,
                                               content::SceneLoading loading = content::SceneLoading::AtOpen);

// The ad network's configuration for --ads; prints why and returns nullopt
// when the mode is wrong. `command` names the command in the message.
std::optional<ad_network::AdNetworkConfig> ad_config(const std::string& mode, const char* command);

// Plays the content under --ad-policy's choice; prints why and returns false
// when it names no policy.
bool use_ad_policy(content::Content& content, const std::string& choice, const char* command);

// The scene a command starts at: `given`, else the one the content names
// (game.json). Nullopt, with why printed, when there is neither.
std::optional<std::string> start_scene(const content::Content& content, const std::string& given, const char* command,
                                       const char* option);

// Where --trace writes: standard output, a file, or nowhere (null).
class TraceFile {
public:
    // False, with a message printed, when the file cannot be written.
    bool open(const std::string& path, const char* command);
    std::FILE* get() const { return file_.get(); }
    // Whether every line written has reached the file: false, with a
    // message printed, when any could not be (a full disk).
    bool flush(const char* command) const;

private:
    struct Closer {
        void operator()(std::FILE* f) const {
            if (f && f != stdout) std::fclose(f);
        }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::string path_;
};

}  // namespace cr::command
