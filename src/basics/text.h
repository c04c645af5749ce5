// Text the game prints about its content: names as a file may give them, and
// what a problem may quote of a file that can hold anything.
#pragma once

#include <string>
#include <string_view>

namespace cr::basics {

// A scene name is a plain name: letters, digits, '_' and '-'.
bool is_plain_name(std::string_view name);

// Text as a problem may quote it: control characters and bytes that are not
// UTF-8 written as \xNN, so that no file can put raw bytes or terminal
// escapes into what the game prints.
std::string printable(std::string_view text);

// The deepest nesting of lists and objects in JSON text, strings skipped:
// what a reader refuses before parsing, so that no file can exhaust the
// stack.
std::size_t nesting_depth(std::string_view text);

// A secret as errors and records may show it: at most its last four
// characters, and how long it is.
std::string mask_secret(std::string_view secret);

}  // namespace cr::basics
