#include "basics/turn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cr::basics {
namespace {

// Quarter and half turns land exactly, in either direction and past a
// whole turn; what a library's radians would leave as 6e-17 is 0 here.
TEST(Turn, QuarterTurnsAreExact) {
    struct Case {
        double degrees, sin, cos;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{90, 1, 0}, Case{180, 0, -1}, Case{270, -1, 0}, Case{360, 0, 1},
                          Case{-90, -1, 0}, Case{-180, 0, -1}, Case{450, 1, 0}, Case{-630, 1, 0}, Case{7200, 0, 1}}) {
        const Turn t = turn_of(c.degrees);
        EXPECT_EQ(t.sin, c.sin) << c.degrees << " degrees";
        EXPECT_EQ(std::abs(t.cos), std::abs(c.cos)) << c.degrees << " degrees";
        EXPECT_EQ(std::signbit(t.cos) && t.cos != 0, c.cos < 0) << c.degrees << " degrees";
    }
}

// Every other angle agrees with the library's sine and cosine (worked out
// in long double, so that the reference's own rounding of a large angle in
// radians does not count) to a unit or two in the last place, across the
// range a scene's rotation may take.
TEST(Turn, AgreesWithTheLibraryEverywhere) {
    constexpr long double kPi = 3.141592653589793238462643383279502884L;
    for (double degrees = -20000; degrees <= 20000; degrees += 0.37) {
        const Turn t = turn_of(degrees);
        const long double radians = std::fmod(static_cast<long double>(degrees), 360.0L) * kPi / 180;
        ASSERT_NEAR(t.sin, static_cast<double>(std::sin(radians)), 4e-16) << degrees << " degrees";
        ASSERT_NEAR(t.cos, static_cast<double>(std::cos(radians)), 4e-16) << degrees << " degrees";
        ASSERT_NEAR(t.sin * t.sin + t.cos * t.cos, 1.0, 1e-15) << degrees << " degrees";
    }
}

TEST(Turn, NoNumberTurnsToNoNumber) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        EXPECT_TRUE(std::isnan(turn_of(bad).sin));
        EXPECT_TRUE(std::isnan(turn_of(bad).cos));
    }
}

}  // namespace
}  // namespace cr::basics
