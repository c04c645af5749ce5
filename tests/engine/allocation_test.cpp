// The steady state allocates nothing: a level counting down, a level waiting
// for an answer, a level in the middle of a wait, and a frame with nothing
// due. Every heap allocation of this program is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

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
    ad_network::AdNetwork ads;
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
    ad_network::AdNetwork ads;
    engine::Game game(game_content(), ads);
    ASSERT_TRUE(game.start("Lvl_1_ii"));
    game.frame(1.0 / 60);
    EXPECT_EQ(allocations_over(game, 600), 0);
}

// Lvl_1_i written as a Timeline (tests/story): the same three states.
TEST(Allocations, NoneInTheSteadyStateOfATimeline) {
    std::ifstream in(std::filesystem::path(CROSSROADS_STORY_FIXTURES) / "Lvl_1_i.timeline.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const char* next = R"({ "objects": [] })";
    const auto content =
        fixture({{"Lvl_1_i", text.str()}, {"Lvl_1_iv", next}, {"Lvl_1_ii", next}},
                {"office_bg", "door_closed", "door_opened", "puncher", "phone", "girl_idle", "ch1_mara_card",
                 "ch1_mara_startled", "ch1_mara_sad", "ch1_mara_phone", "ch1_mara_phone2", "ch1_mara_walk"},
                {"sfx_door_open", "sfx_door_close", "sfx_cupboard_open", "sfx_cupboard_close"});
    // The interstitial its answer asks for takes longer to load than the
    // frames counted here: what the network delivers is no frame of the level's.
    ad_network::AdNetworkConfig slow_loads;
    slow_loads.load_latency_s = 60;
    ad_network::AdNetwork ads(slow_loads);
    engine::Game game(*content, ads);
    ASSERT_TRUE(game.start("Lvl_1_i"));
    while (game.clock() < 1.0) game.frame(1.0 / 60);
    EXPECT_EQ(allocations_over(game, 60), 0) << "counting down";
    while (game.clock() < 3.5) game.frame(1.0 / 60);
    EXPECT_EQ(allocations_over(game, 120), 0) << "waiting for an answer";
    game.tap("PuncherButton");
    game.frame(1.0 / 60);
    const double answered = game.clock();
    game.frame(1.0 / 60);
    ASSERT_EQ(game.scene()->running_sequences(), 1u);
    EXPECT_EQ(allocations_over(game, 120), 0) << "in a wait of its answer";
    while (game.clock() < answered + 7.5) game.frame(1.0 / 60);
    ASSERT_EQ(game.scene()->running_sequences(), 2u);
    EXPECT_EQ(allocations_over(game, 120), 0) << "in the waits of its answer and of the door";
}

}  // namespace
}  // namespace cr::test
