// The page's own decimal reading agrees with the C library's strtod and
// strtof, bit for bit and in where it stops: the web build reads every
// scene's numbers with it.
#include "web/decimal.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace cr::web {
namespace {

void expect_as_libc(const std::string& text) {
    SCOPED_TRACE(text);
    char* want_end = nullptr;
    char* got_end = nullptr;
    const double want = std::strtod(text.c_str(), &want_end);
    const double got = read_double(text.c_str(), &got_end);
    if (std::isnan(want)) EXPECT_TRUE(std::isnan(got));
    else EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << got << " " << want;
    EXPECT_EQ(got_end - text.c_str(), want_end - text.c_str());
    const float want_f = std::strtof(text.c_str(), &want_end);
    const float got_f = read_float(text.c_str(), &got_end);
    if (std::isnan(want_f)) EXPECT_TRUE(std::isnan(got_f));
    else EXPECT_EQ(std::bit_cast<std::uint32_t>(got_f), std::bit_cast<std::uint32_t>(want_f)) << got_f << " " << want_f;
    EXPECT_EQ(got_end - text.c_str(), want_end - text.c_str());
}

TEST(Decimal, ReadsAsStrtodDoesAtTheEdges) {
    for (const char* text : {
             "0",
             "-0",
             "+1",
             "  \t42",
             "0.5",
             ".5",
             "5.",
             "1e3",
             "1E-3",
             "1e",
             "1e+",
             "2.5e+x",
             "-",
             ".",
             "",
             "x",
             "007",
             "0.000",
             "1.7976931348623157e308",
             "1.7976931348623159e308",  // the largest; past it
             "2.2250738585072014e-308",
             "2.2250738585072011e-308",
             "4.9406564584124654e-324",  // normal, subnormal
             "2.4703282292062327e-324",
             "2.4703282292062328e-324",  // half the smallest step: to 0, then up
             "1e400",
             "-1e400",
             "1e-400",
             "9007199254740993",
             "9007199254740992.5",  // ties to even
             "0.1",
             "0.2",
             "0.3",
             "3.4028235e38",
             "3.4028236e38",
             "3.4028235677973366e38",  // just under halfway from float's largest to its infinity
             "1.4e-45",
             "7e-46",  // float's edges
             "1.00000005960464477539062499",
             "1.000000059604644775390625",
             "1.00000005960464477539062501",
             "123456789012345678901234567890",
             "0.000000000000000000000000000012345678901234567890123",
             "inf",
             "-Infinity",
             "INFINITE",
             "nan",
             "NaN(1)",
             "nan(",
             "nan(x-1)",
             "in",
             "1,5",
             "1.5.5",
         })
        expect_as_libc(text);
    // More digits than are kept: the dropped ones still round.
    expect_as_libc("1." + std::string(900, '0') + "1");
    expect_as_libc("9007199254740993" + std::string(900, '0') + "e-900");
    // Exactly half the smallest step, to even (0), and a digit past it, up;
    // halfway between two doubles, written out in full; and the same for a
    // float, with halfway from its largest to infinity (to even: infinity).
    char exact[1200];
    for (const double half : {std::ldexp(1.0, -1075), std::ldexp(1.0, 53) + 1, 1 + std::ldexp(1.0, -53),
                              std::ldexp(1.0, -150), 1 + std::ldexp(1.0, -24), std::ldexp(0x1ffffff, 103)}) {
        std::snprintf(exact, sizeof exact, "%.1100e", half);
        std::string text = exact;
        expect_as_libc(text);
        const auto e = text.find('e');
        expect_as_libc(text.substr(0, e) + "1" + text.substr(e));
    }
}

// Hexadecimal is no decimal: what a scene never holds is not read.
TEST(Decimal, ReadsNoHexadecimal) {
    const char* text = "0x1p3";
    char* end = nullptr;
    EXPECT_EQ(read_double(text, &end), 0);
    EXPECT_EQ(end, text + 1);
}

TEST(Decimal, ReadsRandomNumbersAsStrtodDoes) {
    std::mt19937_64 random(2026);
    char buf[64];
    for (int i = 0; i < 20000; ++i) {
        const auto bits = random();
        const double d = std::bit_cast<double>(bits);
        std::snprintf(buf, sizeof buf, "%.17g", d);
        expect_as_libc(buf);
        std::snprintf(buf, sizeof buf, "%.*e", static_cast<int>(bits % 25), d);
        expect_as_libc(buf);
        std::snprintf(buf, sizeof buf, "%.9g",
                      static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits))));
        expect_as_libc(buf);
        // Numbers of a scene: positions and seconds with a few decimals.
        std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(bits % 5), static_cast<double>(bits % 100000) / 7.0);
        expect_as_libc(buf);
    }
}

TEST(Decimal, GivesTheDigitsPrintfGives) {
    std::mt19937_64 random(7);
    char buf[64];
    std::string digits;
    int exponent = 0;
    for (int i = 0; i < 5000; ++i) {
        const double d = std::fabs(std::bit_cast<double>(random()));
        if (!std::isfinite(d) || d == 0) continue;
        for (int count : {1, 2, 7, 17, 25}) {
            std::snprintf(buf, sizeof buf, "%.*e", count - 1, d);
            std::string want;
            const char* p = buf;
            for (; *p != 'e'; ++p)
                if (*p != '.') want += *p;
            decimal_digits(d, count, digits, exponent);
            EXPECT_EQ(digits, want) << buf;
            EXPECT_EQ(exponent, std::atoi(p + 1)) << buf;
        }
    }
    // Halfway cases round to even, as printf does.
    for (const auto& [value, count, want] :
         {std::tuple{0.125, 2, "12"}, {0.375, 2, "38"}, {2.5, 1, "2"}, {9.5, 1, "1"}}) {
        decimal_digits(value, count, digits, exponent);
        EXPECT_EQ(digits, want) << value;
    }
}

}  // namespace
}  // namespace cr::web
