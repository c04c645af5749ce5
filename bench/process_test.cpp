// The bench's outside view of a program: when it reported its first frame,
// and how much of a core it took over a stretch after it.
#include <gtest/gtest.h>

#include "paired.h"
#include "process.h"

namespace cr::bench {
namespace {

TEST(FirstFrame, ReadFromTheFloorsLineOrTheWindowsStats) {
    EXPECT_EQ(reported_first_frame_ns("x\nfirst-frame 1797992153.927137988\n"), 1797992153927137988LL);
    EXPECT_EQ(reported_first_frame_ns("first-frame 1797992153.5\n"), 1797992153500000000LL);
    EXPECT_EQ(reported_first_frame_ns("first-frame 1797992153\n"), 1797992153000000000LL);
    EXPECT_EQ(
        reported_first_frame_ns(R"({"first_frame_s":0.151,"first_frame_unix_ns":1797992153927137988,"peak_rss_kb":1})"),
        1797992153927137988LL);
    EXPECT_FALSE(reported_first_frame_ns("no frame was drawn\n"));
    // A window that quit before drawing reports none.
    EXPECT_FALSE(reported_first_frame_ns(R"({"first_frame_s":-1.000,"first_frame_unix_ns":0})"));
}

// A ratio is within a budget only when its whole interval is: the same
// middle is a result over steady pairs and noise over scattered ones.
TEST(PairedRatio, ItsIntervalWidensWithTheScatterOfThePairs) {
    const std::vector<double> floor = {100, 100, 100, 100, 100};
    const Ratio steady = paired_ratio({105, 104, 106, 105, 105}, floor);
    EXPECT_NEAR(steady.mid, 1.05, 0.005);
    EXPECT_LT(steady.hi, 1.1);
    EXPECT_GT(steady.lo, 1.0);
    const Ratio scattered = paired_ratio({80, 130, 95, 125, 105}, floor);
    EXPECT_NEAR(scattered.mid, 1.05, 0.03);
    EXPECT_GT(scattered.hi, 1.1);
    EXPECT_LT(scattered.lo, 1.0);
    // Pairs are by run: a busy moment that slows both cancels out.
    const Ratio busy = paired_ratio({105, 210, 105, 315, 105}, {100, 200, 100, 300, 100});
    EXPECT_NEAR(busy.mid, 1.05, 1e-9);
    EXPECT_NEAR(busy.hi, 1.05, 1e-9);
}

TEST(PairedRatio, MakesNoPairOfAMissingOrEmptyFigure) {
    EXPECT_FALSE(paired_ratio({}, {1, 2}).measured());
    const Ratio one = paired_ratio({2, 3, 0}, {1, 0, 1, 5});  // only the first is a pair
    EXPECT_EQ(one.pairs, 1);
    EXPECT_DOUBLE_EQ(one.mid, 2);
    EXPECT_EQ(one.text(), "2.00× (1 pair: no interval)");
}

RunResult run_shell(const std::string& script, double from_s, double to_s) {
    RunPlan plan;
    plan.argv = {"/bin/sh", "-c", "echo first-frame $(date +%s.%N); " + script};
    plan.idle_from_s = from_s;
    plan.idle_to_s = to_s;
    plan.timeout_s = 20;
    return run_measured(plan);
}

TEST(IdleCpu, ASleepingProgramTakesNoneAndASpinningOneAWholeCore) {
    const RunResult sleeping = run_shell("sleep 1.5", 0.3, 1.2);
    ASSERT_TRUE(sleeping.ok) << sleeping.problem;
    EXPECT_LT(*sleeping.idle_cpu_percent, 5);
    EXPECT_GT(sleeping.peak_rss_mib, 0);
    EXPECT_LT(sleeping.first_frame_ms, 1000);

    // The spinning is a child of the shell: the whole tree is counted.
    const RunResult spinning = run_shell("timeout 1.5 sh -c 'while :; do :; done'; true", 0.3, 1.2);
    ASSERT_TRUE(spinning.ok) << spinning.problem;
    EXPECT_GT(*spinning.idle_cpu_percent, 25);  // a busy machine shares the core
    EXPECT_LT(*spinning.idle_cpu_percent, 110);
}

TEST(Runs, SayWhyTheyCameToNothing) {
    EXPECT_EQ(run_shell("exit 3", 0, 0).problem, "exit status 3");
    EXPECT_EQ(run_shell("sleep 0.2", 0.5, 1.0).problem, "quit before the idle stretch was over");
    RunPlan silent;
    silent.argv = {"/bin/true"};
    EXPECT_EQ(run_measured(silent).problem, "no first frame reported");
    RunPlan hanging;
    hanging.argv = {"/bin/sleep", "30"};
    hanging.timeout_s = 0.5;
    EXPECT_EQ(run_measured(hanging).problem, "still running after 0.5 s");
}

}  // namespace
}  // namespace cr::bench
