// The content folder as the web build lays it out (src/web/pack_content.py
// writes the definitions): what the program holds of it, and where the page
// fetches each scene and sprite file from.
#pragma once

#include <span>
#include <string_view>

#include "engine/content.h"

namespace cr::web {

// ads.json and game.json with their bytes; every scene, sprite and sound
// file by its path in the folder alone.
std::span<const engine::PackedFile> packed_content();

// A scene or sprite file of the folder, and its address beside the page,
// which changes whenever its bytes do.
struct ServedFile {
    std::string_view path;  // "scenes/Menu.json"
    std::string_view url;   // "content/scenes/Menu.3f2a9c01d4.json"
};
std::span<const ServedFile> served_files();

}  // namespace cr::web
