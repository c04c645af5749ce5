/*
 * Runs a program as a child process and measures it from outside. While the child lives,
 * run_measured collects its output and samples the CPU time and memory of its whole process tree
 * from /proc; afterwards it works out the first-frame time and idle CPU from the output and the
 * samples. A VirtualDisplay sets DISPLAY in this process, and run_measured copies the environment
 * when called, so the display has to be constructed first for the program to draw on it.
 */
#include "process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

extern char** environ;

namespace cr::bench {

namespace fs = std::filesystem;

namespace {

long long now_ns() {
    // Wall-clock time since the Unix epoch, not a monotonic clock, because run_measured subtracts
    // its start from a time that the program itself reports.
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

// Time on a CPU of every thread of a process, in nanoseconds.
long long cpu_ns_of(int pid) {
    long long total = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(fmt::format("/proc/{}/task", pid), ec)) {
        std::ifstream in(task.path() / "schedstat");
        long long on_cpu = 0;
        // The first field of schedstat is the time spent running. A thread that ends before its
        // file is read adds nothing.
        if (in >> on_cpu) total += on_cpu;
    }
    return total;
}

// The process and every descendant, found through each task's children.
std::vector<int> tree_of(int root) {
    std::vector<int> out{root};
    // The list is also the queue: children appended here are visited later in the same loop. It
    // goes by index because push_back may move the elements.
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::error_code ec;
        for (const auto& task : fs::directory_iterator(fmt::format("/proc/{}/task", out[i]), ec)) {
            std::ifstream in(task.path() / "children");
            int child = 0;
            while (in >> child)
                if (std::find(out.begin(), out.end(), child) == out.end()) out.push_back(child);
        }
    }
    return out;
}

// Proportional set size, KiB: the process's own pages in full, and each page
// it shares (the C library, SDL, the GL stack) divided among those that map
// it. 0 when the kernel does not say.
long long pss_kib_of(int pid) {
    std::ifstream in(fmt::format("/proc/{}/smaps_rollup", pid));
    std::string key;
    long long kib = 0;
    while (in >> key) {
        // The match is on the whole key, so longer names that begin with Pss do not count. Other
        // lines are skipped to their end.
        if (key == "Pss:") {
            in >> kib;
            return kib;
        }
        in.ignore(1 << 12, '\n');
    }
    return 0;
}

struct Sample {
    long long t_ns;
    long long cpu_ns;
};

// The tree's CPU time at a moment, between the samples around it.
std::optional<double> cpu_at(const std::vector<Sample>& samples, long long t_ns) {
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const Sample& a = samples[i - 1];
        const Sample& b = samples[i];
        // A time outside the sampled span matches no pair of samples and ends as nullopt, which
        // tells run_measured that the program quit too early.
        if (t_ns < a.t_ns || t_ns > b.t_ns) continue;
        // With samples at 100 and 120 and CPU times 40 and 50, time 105 gives f = 0.25 and a
        // result of 42.5.
        const double f =
            b.t_ns == a.t_ns ? 0 : static_cast<double>(t_ns - a.t_ns) / static_cast<double>(b.t_ns - a.t_ns);
        return static_cast<double>(a.cpu_ns) + f * static_cast<double>(b.cpu_ns - a.cpu_ns);
    }
    return std::nullopt;
}

// The pointers lead into the given strings, which must outlive the result and stay unchanged. The
// closing null is what exec needs to find the end.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

std::optional<long long> reported_first_frame_ns(const std::string& output) {
    std::smatch m;
    static const std::regex line(R"(first-frame (\d+)(?:\.(\d+))?)");
    static const std::regex stats(R"("first_frame_unix_ns":(\d+))");
    // The statistics form is tried first; a value of 0 there falls through to the printed line.
    if (std::regex_search(output, m, stats)) {
        const long long ns = std::stoll(m[1].str());
        if (ns > 0) return ns;
    }
    if (std::regex_search(output, m, line)) {
        std::string fraction = m[2].str();
        // Pads or cuts the fraction to nine digits, so that it reads as nanoseconds: "5" becomes
        // 500000000, and a missing fraction becomes 0.
        fraction.resize(9, '0');
        return std::stoll(m[1].str()) * 1'000'000'000LL + std::stoll(fraction);
    }
    return std::nullopt;
}

RunResult run_measured(const RunPlan& plan) {
    RunResult r;
    int out[2];
    // Close-on-exec drops both original ends in the new program; the copies dup2 makes on 1 and 2
    // do not inherit the flag and stay open.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        r.problem = std::strerror(errno);
        return r;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The name keeps its "=", so that an override of PATH does not also drop a variable whose
        // name merely begins with PATH.
        const auto name = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(plan.env.begin(), plan.env.end(), [&](const std::string& s) { return s.rfind(name, 0) == 0; }))
            env.push_back(entry);
    }
    env.insert(env.end(), plan.env.begin(), plan.env.end());
    std::vector<std::string> argv = plan.argv;
    auto c_argv = c_strings(argv);
    auto c_env = c_strings(env);

    // Taken before the fork, so that process creation and loading count towards wall_s and
    // first_frame_ms.
    const long long start = now_ns();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);  // its own group, so that a program that hangs goes with all it started
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        if (!plan.dir.empty() && ::chdir(plan.dir.c_str()) != 0) std::_Exit(126);
        ::execvpe(c_argv[0], c_argv.data(), c_env.data());
        // Reached only when exec fails. _Exit skips the exit handlers and buffered output copied
        // from the parent.
        std::_Exit(127);
    }
    ::close(out[1]);
    if (pid < 0) {
        ::close(out[0]);
        r.problem = std::strerror(errno);
        return r;
    }

    std::vector<Sample> samples;
    long long next_pss_ns = 0;
    rusage usage{};
    int status = 0;
    bool exited = false, timed_out = false;
    char buf[4096];
    while (!exited) {
        pollfd p{out[0], POLLIN, 0};
        // The wait of up to 20 ms sets the sampling pace. Reading as the program runs keeps a full
        // pipe from stalling it.
        if (::poll(&p, 1, 20) > 0) {
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n > 0) r.output.append(buf, static_cast<std::size_t>(n));
        }
        long long cpu = 0;
        // Sampled before wait4, since the process's /proc entry is gone once it has been reaped.
        const std::vector<int> tree = tree_of(pid);
        for (int member : tree) cpu += cpu_ns_of(member);
        samples.push_back({now_ns(), cpu});
        // Every tenth of a second: reading it costs the kernel a walk of
        // the process's mappings.
        if (now_ns() >= next_pss_ns) {
            long long pss = 0;
            for (int member : tree) pss += pss_kib_of(member);
            r.peak_pss_mib = std::max(r.peak_pss_mib, static_cast<double>(pss) / 1024);
            next_pss_ns = now_ns() + 100'000'000;
        }
        if (::wait4(pid, &status, WNOHANG, &usage) == pid) exited = true;
        else if (static_cast<double>(now_ns() - start) / 1e9 > plan.timeout_s) {
            ::kill(-pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            // The blocking wait4 after the kill fills status and usage, so both ways out of the
            // loop leave them set.
            exited = timed_out = true;
        }
    }
    const long long end = now_ns();
    // Collects what was still in the pipe at exit, as the first-frame report may be in it.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) r.output.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    ::kill(-pid, SIGKILL);  // whatever it left running

    r.wall_s = static_cast<double>(end - start) / 1e9;
    // Linux gives ru_maxrss in KiB. It is the peak of the largest single process, whereas
    // peak_pss_mib is summed over the tree.
    r.peak_rss_mib = static_cast<double>(usage.ru_maxrss) / 1024;
    // Death by a signal has no exit code and becomes -1, which then counts as a failure.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (timed_out) r.problem = fmt::format("still running after {} s", plan.timeout_s);
    else if (r.status != 0) r.problem = fmt::format("exit status {}", r.status);
    const auto first = plan.exit_is_first_frame ? std::optional<long long>(end) : reported_first_frame_ns(r.output);
    if (!first && r.problem.empty()) r.problem = "no first frame reported";
    // A failed run still carries its output, wall time and memory peaks, but returns before ok is
    // set.
    if (!r.problem.empty()) return r;
    r.first_frame_ms = static_cast<double>(*first - start) / 1e6;
    if (plan.idle_to_s > plan.idle_from_s) {
        // The idle stretch is counted from the first frame, not from the start of the process.
        const long long from = *first + static_cast<long long>(plan.idle_from_s * 1e9);
        const long long to = *first + static_cast<long long>(plan.idle_to_s * 1e9);
        const auto a = cpu_at(samples, from), b = cpu_at(samples, to);
        if (!a || !b) {
            r.problem = "quit before the idle stretch was over";
            return r;
        }
        // 0.1 s of CPU over a 2 s stretch gives 5. Several busy threads can take it past 100.
        r.idle_cpu_percent = 100 * (*b - *a) / static_cast<double>(to - from);
    }
    r.ok = true;
    return r;
}

VirtualDisplay::VirtualDisplay() {
    const std::string xvfb = find_program("Xvfb");
    if (xvfb.empty()) {
        problem_ = "no Xvfb (install xvfb)";
        return;
    }
    int fds[2];
    // A plain pipe, without close-on-exec, because Xvfb must inherit the write end to report
    // through it.
    if (::pipe(fds) != 0) {
        problem_ = std::strerror(errno);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        const int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        // With -displayfd the server picks a free display number itself and writes it, ending in a
        // newline, to this descriptor.
        const std::string fd = std::to_string(fds[1]);
        ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1440x24", "-nolisten", "tcp",
                static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    // Nothing was read: either 10 s passed without a byte, or the server died and closed the pipe.
    if (number.empty()) {
        problem_ = "Xvfb did not start";
        return;
    }
    display_ = ":" + number;
    ::setenv("DISPLAY", display_.c_str(), 1);
}

VirtualDisplay::~VirtualDisplay() {
    // Holds only when a server was forked. Waiting after the signal reaps it, so that no zombie
    // remains.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string find_program(const std::string& name) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    // Added last, so that a match in PATH wins.
    path += ":/usr/games";
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

// Takes a copy, so sorting leaves the caller's order alone. {4, 1, 3, 2} gives 2.5, and an empty
// list gives 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace cr::bench
