#pragma once
// Messages and trace lines are put together with format(): "{}" stands for
// the next argument, "{{" and "}}" for braces. A pattern whose fields do not
// match its arguments does not compile. Strings go in as they are, bools as
// true or false, and numbers as short as they read back exactly (0.1f is
// "0.1", 7.0 is "7", 1e20 is "1e+20").
//
// The engine keeps its own small formatter because the same engine is the
// web build, which a phone downloads: a general formatting library is a tenth
// of that download, for the handful of cases written above.

#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace cr::basics {

namespace format_detail {

// One argument, as the formatter reads it.
struct Arg {
    enum class Kind { Text, Char, Bool, Signed, Unsigned, Float, Double } kind;
    union {
        std::string_view text;
        char c;
        bool b;
        long long i;
        unsigned long long u;
        float f;
        double d;
    };
    Arg(std::string_view v) : kind(Kind::Text), text(v) {}
    Arg(const std::string& v) : kind(Kind::Text), text(v) {}
    Arg(const char* v) : kind(Kind::Text), text(v) {}
    Arg(char v) : kind(Kind::Char), c(v) {}
    Arg(bool v) : kind(Kind::Bool), b(v) {}
    Arg(float v) : kind(Kind::Float), f(v) {}
    Arg(double v) : kind(Kind::Double), d(v) {}
    template <std::signed_integral T>
    requires(!std::same_as<T, char>) Arg(T v) : kind(Kind::Signed), i(v) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) Arg(T v) : kind(Kind::Unsigned), u(v) {}
};

// The number of fields in a pattern; a lone brace is no constant (and so a
// compile error where the pattern is checked).
consteval std::size_t count_fields(std::string_view pattern) {
    std::size_t fields = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '{' && c != '}') continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == c) {
            ++i;  // "{{" or "}}"
        } else if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            ++fields;
            ++i;
        } else {
            throw "a format pattern holds only {}, {{ and }}";
        }
    }
    return fields;
}

std::string format_args(std::string_view pattern, std::span<const Arg> args);

}  // namespace format_detail

// A pattern checked against its arguments' count when the program compiles.
template <typename... Args>
struct FormatPattern {
    template <typename S>
    requires std::convertible_to<const S&, std::string_view>
    consteval FormatPattern(const S& s) : text(s) {
        if (format_detail::count_fields(text) != sizeof...(Args)) throw "a format pattern needs one {} per argument";
    }
    std::string_view text;
};

template <typename... Args>
std::string format(FormatPattern<std::type_identity_t<Args>...> pattern, const Args&... args) {
    const format_detail::Arg packed[] = {format_detail::Arg(args)..., format_detail::Arg(std::string_view())};
    return format_detail::format_args(pattern.text, std::span(packed, sizeof...(Args)));
}

// The shortest text that reads back as exactly this number, as format() writes it.
std::string shortest(double value);
std::string shortest(float value);

// A list of problems shows the first kProblemsShown, then how many more:
// a file of junk tells of its first hundred faults, not of its millions.
inline constexpr std::size_t kProblemsShown = 100;

// The line that ends a list cut short: "... and 12 more problems".
inline std::string more_problems(std::size_t more) {
    return format("... and {} more problem{}", more, more == 1 ? "" : "s");
}

// Adds a problem to a list that keeps only the first kProblemsShown and
// counts the rest in `more` (close it with end_capped).
inline void add_capped(std::vector<std::string>& problems, std::string problem, std::size_t& more) {
    if (problems.size() < kProblemsShown) problems.push_back(std::move(problem));
    else ++more;
}
inline void end_capped(std::vector<std::string>& problems, std::size_t more) {
    if (more > 0) problems.push_back(more_problems(more));
}

}  // namespace cr::basics
