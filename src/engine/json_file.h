// The content's JSON files read one way: nested no deeper than the game can
// follow, malformed JSON said where, in the parser's own words, and what a
// file holds named as problems name it. Inside the engine only: the engine's
// callers never see the JSON library.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace cr::engine {

// Lists and objects may nest this deep, and no deeper: refused before
// parsing, so that no file can exhaust the stack.
inline constexpr std::size_t kMaxNesting = 64;

// The file's JSON, or nothing with the problem appended (naming the file
// `file`, and the line and column of malformed JSON).
std::optional<nlohmann::json> parse_json_file(const std::string& text, const std::string& file,
                                              std::vector<std::string>& problems);

// A value as a problem names what was found: "the number 7", "a list".
std::string type_of(const nlohmann::json& j);

// Names as a problem lists them: "a, b, c", or "none".
std::string list_of(const std::vector<std::string>& names);

}  // namespace cr::engine
