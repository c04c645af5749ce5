/*
 * Gives parse_taps small scripts as text and checks both of its results: the taps it returns and
 * the problem strings it leaves in the caller's vector. A bad line costs only itself, so several
 * tests mix good and bad lines and check both results.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "engine/taps.h"

namespace cr::engine {
namespace {

TEST(Taps, ReadsTimesAndObjectsInTimeOrderSkippingComments) {
    std::vector<std::string> problems;
    // The later tap is written first, so finding PuncherButton (time 1) at index 0 shows that the
    // result is sorted by time and not left in text order.
    const auto taps = parse_taps("# answers\n4.5 PhoneButton  # late\n\n  1 PuncherButton\n", "t.taps", problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[0].object, "PuncherButton");
    EXPECT_DOUBLE_EQ(taps[1].time, 4.5);
}

TEST(Taps, NamesTheLineOfEachBadTap) {
    std::vector<std::string> problems;
    parse_taps("soon PhoneButton\n-1 PhoneButton\n2\n3 a b\nnan x\n+1 x\n0x10 x\n1e999 x\n4s x\n", "t.taps", problems);
    ASSERT_EQ(problems.size(), 9u);
    for (int line = 1; line <= 9; ++line)
        EXPECT_THAT(problems[static_cast<std::size_t>(line - 1)],
                    ::testing::StartsWith("t.taps:" + std::to_string(line) + ":"));
}

struct BadTap {
    const char* line;
    const char* says;  // after "t.taps:1: "
};

TEST(Taps, KeepsTheFirstHundredProblemsAndCountsTheRestWithTheGoodTapsAllRead) {
    std::string text;
    for (int i = 0; i < 250; ++i) text += "junk\n1 PhoneButton\n";
    std::vector<std::string> problems;
    const auto taps = parse_taps(text, "t.taps", problems);
    EXPECT_EQ(taps.size(), 250u);
    ASSERT_EQ(problems.size(), 101u);
    EXPECT_THAT(problems[99], ::testing::StartsWith("t.taps:199:"));
    EXPECT_EQ(problems[100], "t.taps: ... and 150 more problems");
}

TEST(Taps, RefusesEveryKindOfBadLineSayingWhatItExpected) {
    // "1,5" and "4s" begin with a valid number, so the whole word has to be read as the time.
    // Literals are split after \xff because a hex escape would otherwise take in the B of Button.
    const BadTap cases[] = {
        {"soon PhoneButton", "expected a time in seconds (0 or more), got \"soon\""},
        {"-1 PhoneButton", "expected a time in seconds (0 or more), got \"-1\""},
        {"+1 PhoneButton", "expected a time in seconds (0 or more), got \"+1\""},
        {"nan PhoneButton", "expected a time in seconds (0 or more), got \"nan\""},
        {"inf PhoneButton", "expected a time in seconds (0 or more), got \"inf\""},
        {"1e999 PhoneButton", "expected a time in seconds (0 or more), got \"1e999\""},
        {"1,5 PhoneButton", "expected a time in seconds (0 or more), got \"1,5\""},
        {"4s PhoneButton", "expected a time in seconds (0 or more), got \"4s\""},
        {"2", "expected \"TIME OBJECT\" with one object name, got \"2\""},
        {"3 a b", "expected \"TIME OBJECT\" with one object name, got \"3 a b\""},
        {"3 ../btnPanel", "expected \"TIME OBJECT\" with one object name, got \"3 ../btnPanel\""},
        {"3 Phone\x1b"
         "[2JButton",
         "expected \"TIME OBJECT\" with one object name, got \"3 Phone\\x1b[2JButton\""},
        {"3 Phone\xff"
         "Button",
         "expected \"TIME OBJECT\" with one object name, got \"3 Phone\\xff"
         "Button\""},
        {"\xff\xfe PhoneButton", "expected a time in seconds (0 or more), got \"\\xff\\xfe\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        // The leading comment puts the bad line at 2, which shows that skipped lines still count
        // in the numbering.
        const auto taps = parse_taps(std::string("# first\n") + c.line + "\n1 PhoneButton\n", "t.taps", problems);
        ASSERT_EQ(problems.size(), 1u) << c.line;
        EXPECT_EQ(problems[0], std::string("t.taps:2: ") + c.says);
        EXPECT_EQ(taps.size(), 1u) << c.line;  // the good line still reads
    }
}

}  // namespace
}  // namespace cr::engine
