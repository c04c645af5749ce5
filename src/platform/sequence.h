// Timed sequences: a level's list of steps and waits, written as a coroutine
// that reads top to bottom. A sequence operation returns a new, unstarted
// instance; nothing runs until a script starts it, and then its first step
// runs at once, inside the call that starts it.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "platform/coro.h"

namespace cr::platform {

class SequenceHost;

class [[nodiscard]] Sequence {
public:
    struct promise_type {
        SequenceHost* host = nullptr;  // set when the instance is started
        std::uint64_t order = 0;       // start order, for resuming due waits
        std::size_t slot = 0;          // the host's bookkeeping
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    // Hands the unstarted coroutine to whoever will run and own it.
    Handle release() noexcept { return std::exchange(handle_, {}); }

private:
    explicit Sequence(Handle handle) : handle_(handle) {}
    void reset() noexcept {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// The engine's side: resumes a suspended instance once its wait has run out.
class SequenceHost {
public:
    virtual void resume_after(Sequence::Handle instance, float seconds) = 0;

protected:
    ~SequenceHost() = default;
};

// `co_await wait(7)`: resume in the first frame whose clock is at least the
// clock now plus seven seconds.
struct Wait {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle instance) const { instance.promise().host->resume_after(instance, seconds); }
    void await_resume() const noexcept {}
};

}  // namespace cr::platform
