// A scene file written out as an author writes one by hand: a value on one
// line where it fits, an object's keys in the order they were read, and an
// object too long for a line broken between its keys, a list between its
// items. Not a reader: the loader reads what this writes like any other file.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace cr::tools {

// The text of `doc`, ending in a new line; no line wider than `width`
// unless a single key and value are.
std::string write_scene(const nlohmann::ordered_json& doc, std::size_t width = 118);

}  // namespace cr::tools
