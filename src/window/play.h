// The game in a window: an SDL window, input and sound over the front end's
// core, until the player closes it. The `play` command (command/play.cpp)
// reads the options and the content; this and the files beside it are the
// only ones that know SDL.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ad_network/ad_network.h"
#include "content/content.h"

namespace cr::window {

// Scripted input for tests and measurements, on the window's real clock
// (seconds since the first frame; it goes on under a full-screen ad), each
// as its option was given:
struct ScriptOptions {
    std::vector<std::string> taps_at;       // "TIME X Y": a click at a canvas point
    std::vector<std::string> touches_at;    // "TIME X Y": a finger's tap there
    std::vector<std::string> presses_at;    // "TIME KEY": a key by SDL's name for it ("Escape", "AC Back")
    std::vector<std::string> resizes_at;    // "TIME WIDTHxHEIGHT": the window's new size in points
    std::vector<std::string> screenshots;   // "TIME FILE": the canvas as a PNG
    std::vector<std::string> minimises_at;  // "TIME SECONDS": minimised, then restored that much later
};

struct WindowOptions {
    int width = 450;  // the window, in points: a phone's shape that fits a desktop
    int height = 800;
    std::optional<double> seconds;  // quit after this long (tests, measurements)
    ScriptOptions script;
    bool stats = false;  // start-up time, memory, frames on stderr at exit
};

// Plays `content` from `scene` until the window closes; the back key returns
// to `home`. The trace goes to `trace` when it is not null. Returns the
// command's exit status, having said why on stderr when it is not 0.
int play(const content::Content& content, ad_network::AdNetworkConfig ads, std::FILE* trace, const std::string& scene,
         const std::string& home, const WindowOptions& options);

}  // namespace cr::window
