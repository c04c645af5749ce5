/*
 * Starts programs with posix_spawnp and collects what they write through pipes. spawn() is shared
 * by Child, which reads a program's output and reaps it, and by VirtualDisplay, which keeps one
 * Xvfb running. In both, a pid_ above 0 means a process still to be reaped, and the destructors
 * act on that. Child::wait() alternates between draining the pipes and asking whether the program
 * has exited, and run() is that in a single call.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

extern char** environ;

namespace cr::test {

namespace {

// An entry without '=' is its own name, since find() then gives npos and substr() takes the whole
// string.
std::string name_of(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// This program's environment with the options' changes.
std::vector<std::string> environment(const RunOptions& o) {
    // The options' entries go in first, and an inherited one follows unless its name is in env or
    // unset. With env {"LANG=C"}, an inherited "LANG=de" is dropped. unset filters inherited
    // entries alone, so a name in both lists is still passed on.
    std::vector<std::string> out = o.env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e, name = name_of(entry);
        const auto named = [&](const std::string& s) { return name_of(s) == name; };
        if (std::none_of(o.env.begin(), o.env.end(), named) &&
            std::find(o.unset.begin(), o.unset.end(), name) == o.unset.end())
            out.push_back(entry);
    }
    return out;
}

// Starts argv[0] (found on PATH) with its standard output and error on the
// given descriptors; -1 if it cannot.
int spawn(const std::vector<std::string>& argv, const RunOptions& o, int out_fd, int err_fd) {
    if (argv.empty()) return -1;
    std::vector<std::string> env = environment(o);
    // These arrays borrow the characters of argv and env, so both must outlive the posix_spawnp
    // call. Each ends in the null pointer that exec expects.
    std::vector<char*> c_argv, c_env;
    for (const auto& a : argv) c_argv.push_back(const_cast<char*>(a.c_str()));
    c_argv.push_back(nullptr);
    for (auto& e : env) c_env.push_back(e.data());
    c_env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves the copies without close-on-exec, so the program keeps these two while the
    // pipe's own descriptors close in it.
    posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawnp(&pid, c_argv[0], &actions, nullptr, c_argv.data(), c_env.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Reads what there is; false once the other end has closed.
bool drain(int fd, std::string& into) {
    char buf[4096];
    for (;;) {
        // Relies on a non-blocking descriptor: EAGAIN means empty for now (true), while 0 means
        // closed (false).
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) into.append(buf, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR) continue;
        else return n < 0 && errno == EAGAIN;
    }
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, RunOptions options)
    : options_(std::move(options)), start_(std::chrono::steady_clock::now()) {
    int out[2], err[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC | O_NONBLOCK) != 0) return;
    if (!options_.together && ::pipe2(err, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return;
    }
    // With `together`, both streams share one pipe, which keeps their order, and err_ stays -1, so
    // wait() reads a single descriptor.
    pid_ = spawn(argv, options_, out[1], options_.together ? out[1] : err[1]);
    ::close(out[1]);
    if (err[1] >= 0) ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
}

Child::~Child() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
}

void Child::signal(int sig) const {
    if (pid_ > 0) ::kill(pid_, sig);
}

Ran Child::wait() {
    Ran r;
    if (pid_ <= 0) {
        r.err = "could not be started";
        return r;
    }
    int status = 0;
    for (;;) {
        // Waits 20 ms at most, so that the exit and the time limit are noticed even when the
        // program writes nothing.
        pollfd p[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        ::poll(p, err_ >= 0 ? 2 : 1, 20);
        drain(out_, r.out);
        if (err_ >= 0) drain(err_, r.err);
        if (::waitpid(pid_, &status, WNOHANG) == pid_) break;
        // The time runs from the constructor, not from the call to wait().
        if (std::chrono::steady_clock::now() - start_ > options_.timeout) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            r.timed_out = true;
            break;
        }
    }
    // The process is reaped and its number may be reused, so signal() and the destructor must not
    // use it again.
    pid_ = -1;
    // What it wrote last; anything it left running may hold the pipes open, so no waiting for their end.
    drain(out_, r.out);
    if (err_ >= 0) drain(err_, r.err);
    r.status = !r.timed_out && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

Ran run(const std::vector<std::string>& argv, RunOptions options) { return Child(argv, std::move(options)).wait(); }

VirtualDisplay& VirtualDisplay::shared() {
    static VirtualDisplay display;
    return display;
}

VirtualDisplay::VirtualDisplay() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        why_ = "no pipe";
        return;
    }
    // Xvfb writes its display number to this descriptor once it takes
    // clients; the child's copy must stay open across its start.
    const int for_xvfb = ::dup(fds[1]);
    ::close(fds[1]);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_ = spawn({"Xvfb", "-displayfd", std::to_string(for_xvfb), "-screen", "0", "1280x1440x24", "-nolisten", "tcp"},
                 {}, null, null);
    ::close(null);
    ::close(for_xvfb);
    if (pid_ < 0) {
        why_ = "Xvfb is not installed (Debian package xvfb)";
        ::close(fds[0]);
        return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The number may come in pieces, so it is complete only at its newline. "99\n" becomes ":99".
    for (int waited = 0; waited < 20000 && number.find('\n') == std::string::npos; waited += 100) {
        if (::poll(&p, 1, 100) > 0) {
            char buf[16];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        why_ = "Xvfb did not start within 20 seconds";
        return;
    }
    display_.assign(1, ':').append(number, 0, number.find('\n'));
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

}  // namespace cr::test
