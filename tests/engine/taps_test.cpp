#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "engine/taps.h"

namespace cr::engine {
namespace {

TEST(Taps, ReadsTimesAndObjectsInTimeOrderSkippingComments) {
    std::vector<std::string> problems;
    const auto taps = parse_taps("# answers\n4.5 PhoneButton  # late\n\n  1 PuncherButton\n", "t.taps", problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[0].object, "PuncherButton");
    EXPECT_DOUBLE_EQ(taps[1].time, 4.5);
}

TEST(Taps, NamesTheLineOfEachBadTap) {
    std::vector<std::string> problems;
    parse_taps("soon PhoneButton\n-1 PhoneButton\n2\n3 a b\nnan x\n+1 x\n0x10 x\n1e999 x\n4s x\n", "t.taps",
               problems);
    ASSERT_EQ(problems.size(), 9u);
    for (int line = 1; line <= 9; ++line)
        EXPECT_THAT(problems[static_cast<std::size_t>(line - 1)], ::testing::StartsWith("t.taps:" + std::to_string(line) + ":"));
}

}  // namespace
}  // namespace cr::engine
