/*
 * Examines text as raw bytes and gives back a verdict, a number or a form fit to print. The
 * functions do not call one another and keep no state between calls. Empty text is accepted
 * throughout: it prints as empty, fails as a name and has depth 0.
 */
#include "basics/text.h"

#include <algorithm>
#include <cstdint>

#include "basics/format.h"

namespace cr::basics {

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto escape = [&](unsigned char c) {
        constexpr char kHex[] = "0123456789abcdef";
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xf];
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            // Tab and newline count as control characters too: a newline comes out as \x0a.
            if (c < 0x20 || c == 0x7f) escape(c);
            else out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The length of the sequence a lead byte begins, and the least code
        // point it may hold (anything less is an overlong form).
        const std::size_t length = c >= 0xc2 && c <= 0xdf   ? 2
                                   : c >= 0xe0 && c <= 0xef ? 3
                                   : c >= 0xf0 && c <= 0xf4 ? 4
                                                            : 0;
        // A sequence cut off by the end of the text fails here, which also keeps the loop below
        // from reading past it.
        bool valid = length > 0 && i + length <= text.size();
        std::uint32_t code = length == 2 ? c & 0x1fu : length == 3 ? c & 0x0fu : c & 0x07u;
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xc0) == 0x80;
            code = (code << 6) | (next & 0x3fu);
        }
        if (valid) {
            const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            // E0 80 80 gives code 0, below 0x800, and is refused as overlong; ED A0 80 gives
            // 0xd800, a surrogate.
            valid = code >= least && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff);
        }
        if (!valid) {
            // Only this one byte is given up and reading resumes at the next, so in C3 41 the "A"
            // survives.
            escape(c);
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

bool is_plain_name(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::size_t nesting_depth(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
            continue;
        }
        // Kinds of bracket are not matched, and a closer with nothing open is skipped, since the
        // unsigned depth would wrap. [{"a":"]"}] gives 2.
        if (c == '"') in_string = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if ((c == ']' || c == '}') && depth > 0) --depth;
    }
    return deepest;
}

std::string mask_secret(std::string_view secret) {
    // The last four characters tell two keys apart in a log; a short value
    // shows none, so that no more than a fraction of it is ever seen.
    if (secret.size() < 16) return basics::format("({} characters)", secret.size());
    // At 16 characters, the shortest length that gets here, the four shown are a quarter of the
    // value.
    return basics::format("...{} ({} characters)", secret.substr(secret.size() - 4), secret.size());
}

}  // namespace cr::basics
