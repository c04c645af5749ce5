#include "basics/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace cr::basics {

namespace {

// The shortest scientific form of a finite, positive number that reads back
// as the same number, the nearest such when there are several: its digits
// without trailing zeros and the exponent of the first (0.25 is "25", -1).
struct Digits {
    char text[24];
    std::size_t count = 0;
    int exponent = 0;
};

// The digits of printed scientific text: "d.ddde-xx", "de+xx", or the
// "10.00e+xx" that rounding 9.99 up leaves.
Digits scientific_digits(const char* text) {
    Digits d;
    int whole = -1;
    bool point = false;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        d.text[d.count++] = *p;
        if (!point) ++whole;
    }
    d.exponent = std::atoi(p + 1) + whole;
    while (d.count > 1 && d.text[d.count - 1] == '0') --d.count;
    return d;
}

#if defined(__cpp_lib_to_chars) && !defined(CROSSROADS_SHORTEST_BY_PRINTF)

// The standard library's to_chars, whose shortest form is just that.
template <typename T>
Digits shortest_digits(T value) {
    char text[32];  // "d.dddddddddddddddde-308"
    *std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific).ptr = '\0';
    return scientific_digits(text);
}

#else

// The web build's libc++ has no floating-point to_chars: there the exact
// value is rounded to ever more digits by printf's "%.*e" until strtod reads
// them back (on the page, both are its own: src/web/numbers.cpp).
template <typename T>
T read_back(const char* text) {
    if constexpr (std::is_same_v<T, float>) {
        return std::strtof(text, nullptr);
    } else {
        return std::strtod(text, nullptr);
    }
}

template <typename T>
Digits shortest_digits(T value) {
    const int most = std::numeric_limits<T>::max_digits10 - 1;
    char buf[32];  // a place for a carry, then "d.dddddddddddddddde-308"
    char* const text = buf + 1;
    for (int precision = 0;; ++precision) {
        std::snprintf(text, sizeof buf - 1, "%.*e", precision, static_cast<double>(value));
        const T back = read_back<T>(text);
        if (back == value || precision >= most) return scientific_digits(text);
        // Below a power of two the numbers lie twice as close together, so
        // the nearest decimal under such a number can miss it while the one
        // just over it still reads back: the digits one unit in the last
        // place up ("1.29e+05" to "1.30e+05", "9.9e+05" to "10.0e+05").
        if (back < value) {
            buf[0] = '0';
            char* p = text;
            while (*p != 'e') ++p;
            while (*--p == '9' || *p == '.')
                if (*p == '9') *p = '0';
            ++*p;
            char* up = p < text ? buf : text;
            if (read_back<T>(up) == value) return scientific_digits(up);
        }
    }
}

#endif

template <typename T>
void append_number(std::string& out, T value) {
    if (std::signbit(value)) out += '-';
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += "inf";
        return;
    }
    if (value == 0) {
        out += '0';
        return;
    }
    const Digits d = shortest_digits(std::fabs(value));
    const std::string_view digits(d.text, d.count);
    const int n = static_cast<int>(d.count), exponent = d.exponent;
    if (exponent < -4 || exponent >= 16) {
        out += digits[0];
        if (n > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += exponent < 0 ? "e-" : "e+";
        const int e = std::abs(exponent);
        if (e < 10) out += '0';
        out += std::to_string(e);
    } else if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else if (n <= exponent + 1) {
        out += digits;
        out.append(static_cast<std::size_t>(exponent + 1 - n), '0');
    } else {
        const auto point = static_cast<std::size_t>(exponent + 1);
        out += digits.substr(0, point);
        out += '.';
        out += digits.substr(point);
    }
}

template <typename T>
void append_integer(std::string& out, T value) {
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    out.append(buf, end);
}

void append(std::string& out, const format_detail::Arg& arg) {
    using Kind = format_detail::Arg::Kind;
    switch (arg.kind) {
        case Kind::Text: out += arg.text; break;
        case Kind::Char: out += arg.c; break;
        case Kind::Bool: out += arg.b ? "true" : "false"; break;
        case Kind::Signed: append_integer(out, arg.i); break;
        case Kind::Unsigned: append_integer(out, arg.u); break;
        case Kind::Float: append_number(out, arg.f); break;
        case Kind::Double: append_number(out, arg.d); break;
    }
}

}  // namespace

namespace format_detail {

std::string format_args(std::string_view pattern, std::span<const Arg> args) {
    std::string out;
    out.reserve(pattern.size() + 16 * args.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            ++i;
        } else if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            if (next < args.size()) append(out, args[next++]);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace format_detail

std::string shortest(double value) {
    std::string out;
    append_number(out, value);
    return out;
}

std::string shortest(float value) {
    std::string out;
    append_number(out, value);
    return out;
}

}  // namespace cr::basics
