// Other programs, run by a test as a player or an author runs them: the
// command with its arguments (never through a shell), its output and exit
// status, within a time limit; and a virtual X server for the ones that open
// a window. Needs only the standard library and fmt, so that test programs
// built without the engine can use it too.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace cr::test {

struct RunOptions {
    std::vector<std::string> env;    // NAME=VALUE, in place of this program's own of that name
    std::vector<std::string> unset;  // names taken out of the environment it is given
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
    bool together = false;  // standard error into `out` with standard output, in the order written
};

struct Ran {
    int status = -1;  // the exit status; -1 if it could not start, died of a signal or ran out of time
    bool timed_out = false;
    std::string out;  // standard output (and standard error, if together)
    std::string err;  // standard error
};

// A program started and not yet waited for.
class Child {
public:
    explicit Child(const std::vector<std::string>& argv, RunOptions options = {});
    ~Child();  // a child still running is killed
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    void signal(int sig) const;
    // Reads its output until it exits, killing it once its time is up.
    Ran wait();

private:
    RunOptions options_;
    std::chrono::steady_clock::time_point start_;
    int pid_ = -1;
    int out_ = -1, err_ = -1;
};

// Runs the program to its end.
Ran run(const std::vector<std::string>& argv, RunOptions options = {});

// One virtual X server for the test program, started on first use on a
// display number it picks itself (so that test programs run side by side
// never meet), and stopped when the program ends.
class VirtualDisplay {
public:
    static VirtualDisplay& shared();
    bool up() const { return !display_.empty(); }
    const std::string& display() const { return display_; }  // ":N"
    const std::string& why_not() const { return why_; }

private:
    VirtualDisplay();
    ~VirtualDisplay();
    int pid_ = -1;
    std::string display_;
    std::string why_;
};

}  // namespace cr::test
