// Multicast events and their subscription tokens.
#include <gtest/gtest.h>

#include "platform/event.h"

namespace cr::platform {
namespace {

// Exercises the life of a subscription: handlers are attached to an event, the event is emitted,
// and counters or a call log tell which of them ran. The returned token keeps a handler attached,
// so tests hold tokens in locals or a vector, and resetting one detaches its handler. Several
// tests change the subscriptions from inside a running handler.
TEST(Event, CallsEveryHandlerInSubscriptionOrderUntilItsTokenIsGone) {
    Event<int> ev;
    std::vector<std::string> calls;
    auto first = ev.subscribe([&](int n) { calls.push_back("first " + std::to_string(n)); });
    Subscription second = ev.subscribe([&](int n) { calls.push_back("second " + std::to_string(n)); });
    ev.emit(1);
    second.reset();
    ev.emit(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "first 2"}));
    EXPECT_EQ(ev.subscriber_count(), 1u);
}

TEST(Event, AHandlerMayEndItsOwnAndOthersSubscriptionsWhileItRuns) {
    Event<> ev;
    int a = 0, b = 0;
    // Declared ahead of the handlers, which capture them by reference and reset them during the
    // emit.
    Subscription sa, sb;
    sa = ev.subscribe([&] {
        ++a;
        sa.reset();
        sb.reset();
    });
    sb = ev.subscribe([&] { ++b; });
    ev.emit();
    ev.emit();
    EXPECT_EQ(a, 1);
    // sb was reset before its turn came, so its handler misses even the emit already under way.
    EXPECT_EQ(b, 0);
    EXPECT_EQ(ev.subscriber_count(), 0u);
}

TEST(Event, StopsWhenAskedAndSkipsHandlersSubscribedDuringTheCall) {
    Event<> ev;
    int calls = 0;
    std::vector<Subscription> subs;
    subs.push_back(ev.subscribe([&] {
        ++calls;
        subs.push_back(ev.subscribe([&] { calls += 100; }));
    }));
    subs.push_back(ev.subscribe([&] { ++calls; }));
    // The condition is asked after a handler has run: the first still counts 1, while the second
    // would make it 2.
    ev.emit_while([] { return false; });
    EXPECT_EQ(calls, 1);
}

TEST(Event, ATokenOutlivingItsEventIsHarmless) {
    Subscription token;
    {
        Event<> ev;
        token = ev.subscribe([] {});
        EXPECT_TRUE(token.active());
    }
    EXPECT_FALSE(token.active());
    token.reset();
}

TEST(Event, AHandlerMaySubscribeManyMoreToItsOwnEventAndStillUseWhatItHolds) {
    // Small enough to be held inside the handler's own storage: moving the
    // handlers as the list grows would pull it from under the running call.
    Event<> ev;
    std::vector<Subscription> subs;
    int later = 0;
    subs.push_back(ev.subscribe([&ev, &subs] {
        for (int i = 0; i < 64; ++i) subs.push_back(ev.subscribe([] {}));
        // Reads both captures again after 64 subscriptions have grown the list.
        subs.push_back(ev.subscribe([] {}));
    }));
    subs.push_back(ev.subscribe([&later] { ++later; }));
    ev.emit();
    EXPECT_EQ(later, 1);
    // The two outer handlers, 64 from the loop and one after it: 2 + 64 + 1 = 67.
    EXPECT_EQ(ev.subscriber_count(), 67u);
}

struct Listener {
    std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);
    std::weak_ptr<const void> life() const { return alive; }
    int heard = 0;
    void hear(int n) { heard += n; }
};

TEST(Event, AHandlerWhoseObjectIsGoneIsNotCalledAndIsCounted) {
    Event<int> ev;
    Listener listener;
    // A token kept beyond its object's life: the mistake the check is for.
    Subscription kept = ev.subscribe(&listener, &Listener::hear);
    // The tally is not this event's own, so the test compares differences from a copy taken here.
    const HandlerCalls before = handler_calls();
    ev.emit(2);
    EXPECT_EQ(listener.heard, 2);
    // Drops the only owner, so life() expires while the listener itself can still be read.
    listener.alive.reset();
    ev.emit(3);
    EXPECT_EQ(listener.heard, 2);
    EXPECT_EQ(handler_calls().checked - before.checked, 2u);
    EXPECT_EQ(handler_calls().stale - before.stale, 1u);
}

}  // namespace
}  // namespace cr::platform
