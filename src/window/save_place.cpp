/*
 * Builds the save file's path in the user's preference folder, loads the progress from it, and
 * only then attaches that progress to the game, handing the caller both objects to own.
 */
#include "window/save_place.h"

#include <SDL.h>
#include <fmt/format.h>

#include "basics/format.h"

namespace cr::window {

SavedProgress open_saved_progress(const content::Content& content, engine::Game& game) {
    SavedProgress out;
    char* folder = SDL_GetPrefPath("", "crossroads");
    if (!folder) {
        fmt::print(stderr, "crossroads play: no folder to keep progress in ({}); playing without saving\n",
                   SDL_GetError());
        return out;
    }
    // On the heap the file keeps its address when the result is moved, so the reference given to
    // Progress below stays good. The path copies the folder's string, which SDL allocated, so it
    // can be freed next.
    out.file = std::make_unique<front::SaveFile>(std::filesystem::path(folder) / "save.json");
    SDL_free(folder);
    out.progress = std::make_unique<front::Progress>(content, *out.file);
    const std::string label = basics::printable(out.file->path().string());
    if (const std::string note = out.progress->load(); !note.empty())
        fmt::print(stderr, "crossroads play: {}: {}\n", label, note);
    // Captures the label by value, since the callback is kept after this function's locals are
    // gone.
    out.progress->on_write_problem = [label](const std::string& why) {
        fmt::print(stderr, "crossroads play: {}: {}\n", label, why);
    };
    out.progress->attach(game);
    return out;
}

}  // namespace cr::window
