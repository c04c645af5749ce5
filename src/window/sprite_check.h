// Whether the window can draw a sprite file, asked without SDL: what `check`
// asks of every sprite of a content folder. Not the drawing (sprites.h).
#pragma once

#include <filesystem>
#include <string>

namespace cr::window {

// Why the window could not draw the file (too large, unreadable, no image it
// can rasterise), naming the file; empty when it can. The file is read and
// rasterised as the window draws it, in a small box.
std::string sprite_file_problem(const std::filesystem::path& file);

}  // namespace cr::window
