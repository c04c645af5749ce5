// The `play` command: the game in a window, over the same engine and scene
// files as the headless runner. The options are plain data; the window
// itself is src/window/.
#pragma once

#include <string>

#include "command/options.h"
#include "window/play.h"

namespace cr::command {

struct PlayOptions : GameOptions {
    std::string scene;  // empty: the menu scene, or the first level while there is none
    window::WindowOptions window;
};

int play_window(const PlayOptions& options);

}  // namespace cr::command
