#include "basics/format.h"

#include "basics/decimal.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace cr::basics {

namespace {

// The number that digits d0.d1d2... times ten to the exponent reads as.
template <typename T>
T read_back(const std::string& digits, int exponent) {
    std::string text(1, digits[0]);
    if (digits.size() > 1) {
        text += '.';
        text.append(digits, 1);
    }
    text += 'e';
    text += std::to_string(exponent);
    if constexpr (std::is_same_v<T, float>) {
        return read_float(text.c_str(), nullptr);
    } else {
        return read_double(text.c_str(), nullptr);
    }
}

// The digits one unit in the last place up: "129" -> "13" (exponent kept), "99" -> "1" (exponent + 1).
void round_up(std::string& digits, int& exponent) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') --i;
    if (i == 0) {
        digits.assign(1, '1');
        ++exponent;
        return;
    }
    ++digits[i - 1];
    digits.resize(i);
}

// The digits and decimal exponent of the shortest scientific form of a
// finite, positive number that reads back as the same number (0.25 is digits
// "25" and exponent -1), the nearest such when there are several: the exact
// value rounded to ever more digits until they read back.
template <typename T>
void shortest_digits(T value, std::string& digits, int& exponent) {
    std::string exact;
    int exact_exponent = 0;
    exact_decimal(static_cast<double>(value), exact, exact_exponent);
    const int most = std::numeric_limits<T>::max_digits10 - 1;
    for (int precision = 0;; ++precision) {
        round_decimal(exact, exact_exponent, precision + 1, digits, exponent);
        const T back = read_back<T>(digits, exponent);
        if (back == value || precision >= most) break;
        // Below a power of two the numbers lie twice as close together, so
        // the nearest decimal under such a number can miss it while the one
        // just over it still reads back.
        if (back < value) {
            std::string up = digits;
            int up_exponent = exponent;
            round_up(up, up_exponent);
            if (read_back<T>(up, up_exponent) == value) {
                digits = up;
                exponent = up_exponent;
                break;
            }
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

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
    std::string digits;
    int exponent = 0;
    shortest_digits(std::fabs(value), digits, exponent);
    const int n = static_cast<int>(digits.size());
    if (exponent < -4 || exponent >= 16) {
        out += digits[0];
        if (n > 1) {
            out += '.';
            out.append(digits, 1);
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
        out.append(digits, 0, point);
        out += '.';
        out.append(digits, point);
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
