// The engine's own formatter writes what fmt writes for the same "{}": the
// trace and every message read the same in the window, headless and on the web.
#include "basics/format.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace cr::basics {
namespace {

// Both counts are worked out at compile time, so a wrong one stops the build. A doubled brace
// stands for a brace and opens no field: the second string has "{}" at either end and "{{not a
// field}}" between them, which makes 2.
static_assert(format_detail::count_fields("no fields") == 0);
static_assert(format_detail::count_fields("{}: {{not a field}} {}") == 2);

TEST(Format, PutsArgumentsInTheirFieldsAndBracesAsThemselves) {
    const std::string name = "Lvl_1_i";
    EXPECT_EQ(basics::format("{}/objects/{}: {{ \"at\": {} }}", name, std::string_view("btnPanel"), 3),
              "Lvl_1_i/objects/btnPanel: { \"at\": 3 }");
    EXPECT_EQ(basics::format("{}{}{}", 'x', true, false), "xtruefalse");
    EXPECT_EQ(basics::format("{}", ""), "");
    EXPECT_EQ(basics::format("plain"), "plain");
}

TEST(Format, WritesIntegersAsFmtDoes) {
    EXPECT_EQ(basics::format("{} {}", std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()),
              fmt::format("{} {}", std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()));
    EXPECT_EQ(basics::format("{}", std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    // An unsigned char is written as a number, 200, while the plain char 'x' in the test above is
    // written as a character.
    EXPECT_EQ(basics::format("{} {} {}", std::size_t{0}, -1, static_cast<unsigned char>(200)), "0 -1 200");
}

template <typename T>
void expect_as_fmt(T value) {
    // The texts are compared and not the values, so NaN, which equals nothing, can be checked like
    // the rest. On a failure the bits are shown as an integer of the value's own size, since two
    // neighbouring numbers may look alike in decimal.
    EXPECT_EQ(basics::format("{}", value), fmt::format("{}", value))
        << "bits " << std::bit_cast<std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>>(value);
}

TEST(Format, WritesNumbersAsShortAsTheyReadBackAsFmtDoes) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double v : {0.0,
                     -0.0,
                     1.0,
                     -1.0,
                     0.1,
                     0.5,
                     7.0,
                     100.0,
                     1e5,
                     123456.789,
                     1e15,
                     9999999999999998.0,
                     1e16,
                     1e20,
                     1e-4,
                     1.5e-4,
                     1e-5,
                     0.30000000000000004,
                     5e-324,
                     2.2250738585072014e-308,
                     std::numeric_limits<double>::max(),
                     inf,
                     -inf,
                     std::nan("")}) {
        expect_as_fmt(v);
        // The nearest float needs its own digits: 0.30000000000000004 needs 17 as a double, but as
        // a float it is written 0.3.
        expect_as_fmt(static_cast<float>(v));
    }
    for (float v : {0.1f, 7.0000001f, 1.0f / 3.0f, 16777216.0f, 3.4028235e38f, 1e-45f}) expect_as_fmt(v);
    // Powers of two sit where the gap to the next number below halves.
    for (int e = -1074; e <= 1023; e += 7) expect_as_fmt(std::ldexp(1.0, e));
    // From the smallest subnormal float, 2^-149, to the largest power of two, 2^127; 276 divides
    // by 3, so both ends are reached.
    for (int e = -149; e <= 127; e += 3) expect_as_fmt(std::ldexp(1.0f, e));
}

TEST(Format, AgreesWithFmtOnRandomNumbers) {
    // The seed is fixed and the standard defines this generator's sequence, so a failure comes
    // back on the next run.
    std::mt19937_64 random(2026);
    for (int i = 0; i < 20000; ++i) {
        // One draw feeds four checks. Taken as raw bits it can be a subnormal, an infinity or a
        // NaN; the remainders below give plain decimals.
        const auto bits = random();
        expect_as_fmt(std::bit_cast<double>(bits));
        expect_as_fmt(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
        // Numbers of a game: seconds and positions with a few decimals.
        expect_as_fmt(static_cast<double>(bits % 1000000) / 1000.0);
        // A remainder of 12345 gives 123.45; the range is 0 to 999.99.
        expect_as_fmt(static_cast<float>(bits % 100000) / 100.0f);
    }
}

}  // namespace
}  // namespace cr::basics
