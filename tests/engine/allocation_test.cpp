// The steady state allocates nothing: a level counting down, a level waiting
// for an answer, a level in the middle of a wait, and a frame with nothing
// due. Every heap allocation of this program is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "support/play.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace cr::test {
namespace {

long allocations_over(engine::Game& game, int frames) {
    const long before = g_allocations.load();
    for (int i = 0; i < frames; ++i) game.frame(1.0 / 60);
    return g_allocations.load() - before;
}

TEST(Allocations, NoneInTheSteadyStateOfTheFirstLevel) {
    engine::AdNetwork ads;
    engine::Game game(game_content(), ads);  // no trace, as on a phone
    ASSERT_TRUE(game.start("Lvl_1_i"));
    // The first scene of a chapter starts the ad SDK, and its banner is made
    // once, when the SDK reports back: that settles within the first second.
    while (game.clock() < 1.0) game.frame(1.0 / 60);
    EXPECT_EQ(allocations_over(game, 60), 0) << "counting down";
    while (game.clock() < 3.5) game.frame(1.0 / 60);
    EXPECT_EQ(allocations_over(game, 120), 0) << "waiting for an answer";
    game.tap("PuncherButton");
    game.frame(1.0 / 60);
    game.frame(1.0 / 60);
    EXPECT_EQ(allocations_over(game, 120), 0) << "in a wait of its answer";
}

TEST(Allocations, NoneInAFrameWithNothingDue) {
    engine::AdNetwork ads;
    engine::Game game(game_content(), ads);
    ASSERT_TRUE(game.start("Lvl_1_ii"));
    game.frame(1.0 / 60);
    EXPECT_EQ(allocations_over(game, 600), 0);
}

}  // namespace
}  // namespace cr::test
