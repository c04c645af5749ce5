// The content folder as the web build lays it out (src/web/pack_content.py
// writes the listing): what the program holds of it, and where the page
// fetches each scene and sprite file from.
#pragma once

#include <span>
#include <string_view>

#include "content/content.h"

namespace cr::web {

// ads.json and game.json with their bytes; every scene, sprite and sound
// file by its path in the folder alone.
std::span<const content::PackedFile> packed_content();

// A scene or sprite file of the folder, and its address beside the page,
// which changes whenever its bytes do.
struct ServedFile {
    std::string_view path;  // "scenes/Menu.json"
    std::string_view url;   // "content/chapter-0.3f2a9c01d4.bundle"
};
std::span<const ServedFile> served_files();

// What the packer writes, as text: the settings files; the chapter files
// beside the page, one a line; and every scene, sprite and sound file of
// the folder, one a line, "N PATH" with N the number of the chapter file
// (counting from 0) that holds it, or "- PATH" for one the page fetches by
// itself (a sound) or never (a sprite that no scene shows).
struct PackedListing {
    std::span<const content::PackedFile> settings;
    std::string_view bundles;
    std::string_view files;
};
const PackedListing& packed_listing();

}  // namespace cr::web
