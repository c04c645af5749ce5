/*
 * Turns text into JSON values and failures into one-line problems. parse_json_file checks the
 * nesting first, then calls parse_json, whose builder records an error instead of throwing it. The
 * recorded byte offset is then turned into a line and column, and the library's message is trimmed
 * to fit. The last two functions word values and names for such problems.
 */
#include "content/json_file.h"

#include <algorithm>
#include <type_traits>

#include "basics/format.h"
#include "basics/text.h"

namespace cr::content {

using basics::nesting_depth;

using nlohmann::json;

namespace {

// Line and column of a byte offset, for malformed JSON.
std::pair<std::size_t, std::size_t> line_col(const std::string& text, std::size_t byte) {
    // Columns count bytes, not characters, so a multi-byte UTF-8 character advances the column by
    // more than one.
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return {line, col};
}

// The library's own builder, told of an error where it would throw one.
struct Builder : nlohmann::detail::json_sax_dom_parser<json> {
    using json_sax_dom_parser::json_sax_dom_parser;
    JsonError* error = nullptr;
    template <class Exception>
    bool parse_error(std::size_t byte, const std::string& /*token*/, const Exception& e) {
        if (error) *error = {std::is_same_v<Exception, json::parse_error>, byte, e.what()};
        // Returning false stops the parse, so the first error is the one kept.
        return false;
    }
};

}  // namespace

json parse_json(std::string_view text, JsonError* error) {
    json value;
    Builder builder(value, false);
    builder.error = error;
    // A failed parse can leave a half-built value, so it is replaced by a discarded one, which
    // callers test for.
    if (!json::sax_parse(text.begin(), text.end(), &builder)) value = json(json::value_t::discarded);
    return value;
}

std::optional<json> parse_json_file(const std::string& text, const std::string& file,
                                    std::vector<std::string>& problems) {
    if (nesting_depth(text) > kMaxNesting) {
        problems.push_back(basics::format("{}: objects and lists nest deeper than {} levels", file, kMaxNesting));
        return std::nullopt;
    }
    JsonError error;
    json value = parse_json(text, &error);
    if (!value.is_discarded()) return value;
    std::string what = error.what;
    // The parser's own words, without its tag and its own count of the place.
    if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
    if (error.syntax) {
        const auto [line, col] = line_col(text, error.byte == 0 ? 0 : error.byte - 1);
        if (what.rfind("parse error", 0) == 0)
            if (auto pos = what.find(": "); pos != std::string::npos) what = what.substr(pos + 2);
        problems.push_back(basics::format("{}:{}:{}: malformed JSON: {}", file, line, col, what));
    } else {
        // Not a syntax error but a value JSON cannot hold, such as 1e999.
        problems.push_back(basics::format("{}: malformed JSON: {}", file, what));
    }
    return std::nullopt;
}

std::string type_of(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "true or false";
        // dump quotes and escapes the string, so a line break inside it cannot split the problem's
        // line.
        case json::value_t::string: return basics::format("the string {}", j.dump());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return basics::format("the number {}", j.dump());
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "something else";
    }
}

std::string list_of(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

}  // namespace cr::content
