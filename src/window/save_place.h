// Where the window keeps the player's progress: save.json in SDL's
// per-user preference folder ($XDG_DATA_HOME/crossroads/ on Linux), read as
// the window opens and written at every scene change.
#pragma once

#include <memory>
#include <string>

#include "content/content.h"
#include "engine/game.h"
#include "front/progress.h"
#include "front/save_file.h"

namespace cr::window {

struct SavedProgress {
    std::unique_ptr<front::SaveFile> file;
    std::unique_ptr<front::Progress> progress;
};

// The progress read from its place and attached to the game, each problem
// said in one line on stderr; nothing kept when SDL knows no such folder.
SavedProgress open_saved_progress(const content::Content& content, engine::Game& game);

}  // namespace cr::window
