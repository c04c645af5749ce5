// The `play` command: the game in a window, over the same engine and scene
// files as the headless runner. The options are plain data; play.cpp and
// the files beside it are the only ones that know SDL.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "command/options.h"

namespace cr::window {

using command::GameOptions;

struct PlayOptions : GameOptions {
    std::string scene;  // empty: the menu scene, or the first level while there is none
    int width = 450;    // the window, in points: a phone's shape that fits a desktop
    int height = 800;
    std::optional<double> seconds;  // quit after this long (tests, measurements)
    // Scripted input for tests and measurements, on the window's real clock
    // (seconds since the first frame; it goes on under a full-screen ad):
    std::vector<std::string> taps_at;      // "TIME X Y": a click at a canvas point
    std::vector<std::string> touches_at;   // "TIME X Y": a finger's tap there
    std::vector<std::string> presses_at;   // "TIME KEY": a key by SDL's name for it ("Escape", "AC Back")
    std::vector<std::string> resizes_at;   // "TIME WIDTHxHEIGHT": the window's new size in points
    std::vector<std::string> screenshots;  // "TIME FILE": the canvas as a PNG
    bool stats = false;                    // start-up time, memory, frames on stderr at exit
};

int play_window(const PlayOptions& options);

}  // namespace cr::window
