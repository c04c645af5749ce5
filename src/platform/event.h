// Multicast events with subscription tokens: every subscribed handler is
// called, in subscription order; a subscription ends when its token is
// destroyed, so a handler never outlives the object that subscribed it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace cr::platform {

// Every call of a handler subscribed for an object that can tell whether it
// still lives (every script can): how many there were, and how many found
// their object gone. Tokens end a subscription with its object, so `stale`
// stays at zero; the check behind them is what soaks and tests read to prove it.
struct HandlerCalls {
    std::uint64_t checked = 0;
    std::uint64_t stale = 0;
};
inline HandlerCalls& handler_calls() {
    static HandlerCalls calls;
    return calls;
}

namespace detail {
class SlotList {
public:
    virtual void remove(std::uint64_t id) = 0;

protected:
    ~SlotList() = default;
};
}  // namespace detail

class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::SlotList> list, std::uint64_t id) : list_(std::move(list)), id_(id) {}
    Subscription(Subscription&& other) noexcept : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            list_ = std::move(other.list_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (auto list = list_.lock()) list->remove(id_);
        list_.reset();
        id_ = 0;
    }
    bool active() const { return !list_.expired() && id_ != 0; }

private:
    std::weak_ptr<detail::SlotList> list_;
    std::uint64_t id_ = 0;
};

template <class... Args>
class Event {
public:
    Event() : core_(std::make_shared<Core>()) {}

    Subscription subscribe(std::function<void(Args...)> handler) {
        const std::uint64_t id = ++core_->next_id;
        core_->slots.push_back({id, true, std::move(handler)});
        return Subscription(core_, id);
    }
    template <class T>
    Subscription subscribe(T* object, void (T::*handler)(Args...)) {
        if constexpr (requires { object->life(); }) {
            return subscribe([object, handler, life = object->life()](Args... args) {
                HandlerCalls& calls = handler_calls();
                ++calls.checked;
                if (life.expired()) {
                    ++calls.stale;  // never reached while tokens do their work
                    return;
                }
                (object->*handler)(args...);
            });
        } else {
            return subscribe([object, handler](Args... args) { (object->*handler)(args...); });
        }
    }

    // Calls every live handler in subscription order while keep_going()
    // answers true after each call. Handlers subscribed during the call are
    // not called this time.
    template <class KeepGoing>
    void emit_while(KeepGoing&& keep_going, Args... args) {
        const std::shared_ptr<Core> core = core_;  // the event may go with a handler's scene
        ++core->depth;
        const std::size_t count = core->slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!core->slots[i].live) continue;
            core->slots[i].handler(args...);
            if (!keep_going()) break;
        }
        --core->depth;
        core->compact();
    }
    void emit(Args... args) {
        emit_while([] { return true; }, args...);
    }

    std::size_t subscriber_count() const {
        std::size_t n = 0;
        for (const auto& s : core_->slots) n += s.live ? 1 : 0;
        return n;
    }

private:
    struct Slot {
        std::uint64_t id;
        bool live;
        std::function<void(Args...)> handler;
    };
    struct Core final : detail::SlotList {
        // A deque, so that a handler subscribing others while it runs never
        // moves the handler that is running.
        std::deque<Slot> slots;
        std::uint64_t next_id = 0;
        int depth = 0;
        bool dirty = false;

        void remove(std::uint64_t id) override {
            for (auto& s : slots) {
                if (s.id == id && s.live) {
                    s.live = false;  // a handler may be removing itself while it runs
                    dirty = true;
                }
            }
            compact();
        }
        void compact() {
            if (depth > 0 || !dirty) return;
            std::erase_if(slots, [](const Slot& s) { return !s.live; });
            dirty = false;
        }
    };
    std::shared_ptr<Core> core_;
};

}  // namespace cr::platform
