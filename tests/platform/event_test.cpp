// Multicast events and their subscription tokens.
#include <gtest/gtest.h>


#include "platform/event.h"

namespace cr::platform {
namespace {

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

}  // namespace
}  // namespace cr::platform
