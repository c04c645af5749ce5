// The content folder, and the one way the game reads it. Whatever the folder
// holds, the game reads nothing outside it: a file that is a link to
// somewhere else is refused, and so is anything that is not a plain file (a
// folder, a pipe that would never end), and no file past the size asked for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cr::content {

// Reads a whole file that must be a plain file of at most max_bytes (never
// a folder or a pipe, never more than asked for). Empty on success, else why
// not, as a problem says it ("cannot be read (it does not exist)").
std::string read_small_file(const std::filesystem::path& path, std::uintmax_t max_bytes, std::string& text);

struct ContentFolder {
    std::filesystem::path root;  // canonical
    std::string label;           // how problems name it
};

// Whether a canonical path lies inside the folder.
bool is_inside(const ContentFolder& folder, const std::filesystem::path& real);

// As read_small_file, but only inside the folder.
std::string read_folder_file(const ContentFolder& folder, const std::filesystem::path& path, std::uintmax_t max_bytes,
                             std::string& text);

// The files directly in `dir` (a folder of the content folder, which
// problems name `label`) with one of the extensions: file name and path, in
// order. Those that lead outside the content folder or are no plain file are
// left out and refused by name. A folder that is not there has none.
std::vector<std::pair<std::string, std::string>> list_folder_files(const ContentFolder& folder,
                                                                   const std::filesystem::path& dir,
                                                                   std::span<const std::string_view> extensions,
                                                                   const std::string& label,
                                                                   std::vector<std::string>& problems);

}  // namespace cr::content
