// The content's JSON files read one way: nested no deeper than the game can
// follow, malformed JSON said where, in the parser's own words, and what a
// file holds named as problems name it. Inside the engine only: the engine's
// callers never see the JSON library.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace cr::content {

// Lists and objects may nest this deep, and no deeper: refused before
// parsing, so that no file can exhaust the stack.
inline constexpr std::size_t kMaxNesting = 64;

// Where and why a text is not JSON, as the parser says it.
struct JsonError {
    bool syntax = false;   // a syntax error; otherwise a value JSON cannot hold (1e999)
    std::size_t byte = 0;  // how far the parser read, counting from 1 (a syntax error's)
    std::string what;      // the parser's words, with its own tag: "[json.exception.parse_error.101] ..."
};

// Text as JSON, the one way the game parses it: the whole text one value, or
// a discarded value and, in `error` when given, what is wrong. Nothing is
// thrown, so a build that catches nothing reads a broken file as every build
// does; and the library's per-value callback, which the game never gives,
// stays out, so its second parser is never built into the program.
nlohmann::json parse_json(std::string_view text, JsonError* error = nullptr);

// The file's JSON, or nothing with the problem appended (naming the file
// `file`, and the line and column of malformed JSON).
std::optional<nlohmann::json> parse_json_file(const std::string& text, const std::string& file,
                                              std::vector<std::string>& problems);

// A value as a problem names what was found: "the number 7", "a list".
std::string type_of(const nlohmann::json& j);

// Names as a problem lists them: "a, b, c", or "none".
std::string list_of(const std::vector<std::string>& names);

}  // namespace cr::content
