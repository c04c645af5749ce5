// A program run as a player runs it, measured from outside: time from its
// start to the first frame it reports, its peak resident memory, and the CPU
// its whole process tree takes over a stretch of time after the first frame.
// Linux only (/proc, wait4).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cr::bench {

struct RunPlan {
    std::vector<std::string> argv;
    std::vector<std::string> env;  // NAME=VALUE, added to this program's own
    std::string dir;               // where it runs; empty for here
    double timeout_s = 60;
    // The stretch whose CPU is measured, in seconds after the first frame;
    // none when idle_to_s <= idle_from_s.
    double idle_from_s = 0;
    double idle_to_s = 0;
    // Without a reported first frame, the time to its exit stands for it
    // (a headless run of one frame).
    bool exit_is_first_frame = false;
};

struct RunResult {
    bool ok = false;
    std::string problem;  // why not, when not ok
    int status = -1;
    double first_frame_ms = 0;  // from the start of the process
    double peak_rss_mib = 0;    // the largest of the process and its children
    // The largest proportional set size of the process tree, sampled every
    // tenth of a second: what it costs the machine beside what it shares.
    double peak_pss_mib = 0;
    std::optional<double> idle_cpu_percent;  // of one core
    double wall_s = 0;
    std::string output;  // standard output and error, together
};

// The first frame, as the programs report it on their output: a line
// "first-frame UNIX_SECONDS" (the floor, the peers), or the window's stats
// line {"first_frame_unix_ns":N,...}. Unix nanoseconds.
std::optional<long long> reported_first_frame_ns(const std::string& output);

RunResult run_measured(const RunPlan& plan);

// A virtual X server for the window runs; DISPLAY is set for this process
// and its children while it lives.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    bool ok() const { return !display_.empty(); }
    const std::string& display() const { return display_; }
    const std::string& problem() const { return problem_; }

private:
    int pid_ = -1;
    std::string display_;
    std::string problem_;
};

// Where a program is on PATH (or in the Debian games folder); empty if nowhere.
std::string find_program(const std::string& name);

double median(std::vector<double> values);

}  // namespace cr::bench
