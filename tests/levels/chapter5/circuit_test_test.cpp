// Chapter 5's circuit switched on: what a built circuit does, worked out as
// a real one, and shown in the level once the last part is in.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "levels/chapter5/circuit_test.h"
#include "support/play.h"

namespace cr::test {
namespace {

using levels::circuit::Outcome;

std::string name_of(Outcome o) {
    switch (o) {
        case Outcome::Lit: return "lit";
        case Outcome::Faint: return "faint";
        case Outcome::Dark: return "dark";
        case Outcome::Burnt: return "burnt";
    }
    return "?";
}

// Picks by variant, from 1, as the panels number them.
struct Circuit {
    const char* name;
    int battery, led, resistor;
    Outcome outcome;
};
void PrintTo(const Circuit& c, std::ostream* os) { *os << c.name; }

const Circuit kCircuits[] = {
    //  name                             battery led resistor  outcome
    {"RedOnTwoCellsThrough220", 3, 1, 1, Outcome::Lit},
    {"RedOnTheLanternThrough220", 5, 1, 1, Outcome::Lit},   // 19 mA
    {"RedOnTheBlockThrough220", 2, 1, 1, Outcome::Burnt},   // 32 mA: just over
    {"RedOnTheBlockThrough1000", 2, 1, 3, Outcome::Lit},    // 7 mA
    {"RedOnTwoCellsThrough1000", 3, 1, 3, Outcome::Faint},  // 1.2 mA
    {"RedOnTwoCellsThroughTen", 3, 1, 4, Outcome::Burnt},   // 109 mA
    {"RedOnTheCoinThroughTen", 4, 1, 4, Outcome::Burnt},    // the coin's own 20 ohms are not enough
    {"AnyLedOnOneCell", 1, 4, 5, Outcome::Dark},            // 1.5 V lights none
    {"BlueOnTwoCells", 3, 3, 5, Outcome::Dark},             // exactly its 3 V: not over it
    {"WhiteOnTheBlockThroughTheVariable", 2, 5, 5, Outcome::Lit},
    {"GreenOnTheBlockThroughTen", 2, 2, 4, Outcome::Burnt},
};

class CircuitOutcome : public ::testing::TestWithParam<Circuit> {};

TEST_P(CircuitOutcome, IsWhatTheRealCircuitWouldDo) {
    const Circuit& c = GetParam();
    const auto at = [](const auto& parts, int variant) { return parts[static_cast<std::size_t>(variant - 1)]; };
    using namespace levels::circuit;
    EXPECT_EQ(name_of(outcome(at(kBatteries, c.battery), at(kLedVolts, c.led), at(kResistors, c.resistor))),
              name_of(c.outcome));
}

INSTANTIATE_TEST_SUITE_P(Parts, CircuitOutcome, ::testing::ValuesIn(kCircuits),
                         [](const ::testing::TestParamInfo<Circuit>& p) { return std::string(p.param.name); });

constexpr std::array<const char*, 5> kGlows = {"ch5_glow_red", "ch5_glow_green", "ch5_glow_blue", "ch5_glow_yellow",
                                               "ch5_glow_white"};
constexpr std::array<const char*, 4> kOutcomes = {"lit", "faint", "dark", "burnt"};

class CircuitInTheLevel : public ::testing::TestWithParam<Circuit> {};

// Nothing shows until the cover lifts off the finished circuit; then the one
// outcome, in the LED's own colour, stays until the level leaves as ever.
TEST_P(CircuitInTheLevel, ShowsWhatItDidOnceTheLastPartIsIn) {
    const Circuit& c = GetParam();
    Play play("Lvl_5_i");
    const std::array<std::string, 3> first = {"Battery" + std::to_string(c.battery) + "Button", "Inductor1Button",
                                              "Led" + std::to_string(c.led) + "Button"};
    play.advance_to(3.05);
    for (const std::string& b : first) {
        const double t = play.tap(b);
        play.advance_to(t + 18.05);
        for (const char* o : kOutcomes) EXPECT_FALSE(play.shown(o)) << b << ": " << o;
    }
    const double t0 = play.tap("Resistor" + std::to_string(c.resistor) + "Button");
    play.advance_to(t0 + 3.9);  // the part is in, under the cover
    for (const char* o : kOutcomes) EXPECT_FALSE(play.shown(o)) << o;
    play.advance_to(t0 + 4.05);
    for (const char* o : kOutcomes) EXPECT_EQ(play.shown(o), name_of(c.outcome) == o) << o;
    EXPECT_EQ(play.node("glow").sprite().name(), kGlows[static_cast<std::size_t>(c.led - 1)]);
    play.advance_to(t0 + 20.9);
    EXPECT_TRUE(play.visible(name_of(c.outcome)));
    play.advance_to(t0 + 21.05);
    EXPECT_EQ(play.scene(), "Lvl_5_end");
}

INSTANTIATE_TEST_SUITE_P(OneOfEach, CircuitInTheLevel,
                         ::testing::Values(kCircuits[0], kCircuits[4], kCircuits[5], kCircuits[7]),
                         [](const ::testing::TestParamInfo<Circuit>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace cr::test
