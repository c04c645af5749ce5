// Chapter 2, level i: the book that opens both branches.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "support/play.h"
#include "support/timeline.h"

namespace cr::test {
namespace {

// The level with its two answer buttons outside the book, so that they can
// be tapped before the book is shown.
std::unique_ptr<content::Content> choice_scene(float panel_time) {
    return fixture({{"Choice", fmt::format(R"({{
        "objects": [ {{ "name": "darkBg" }}, {{ "name": "bookPanel", "shown": false }},
                     {{ "name": "DavidButton", "on_tap": ["level.David"] }},
                     {{ "name": "HarryButton", "on_tap": ["level.Harry"] }} ],
        "scripts": [ {{ "id": "level", "class": "Lvl_2_i",
                        "fields": {{ "bookPanel": "bookPanel", "darkBg": "darkBg", "panelTime": {},
                                    "sceneName1": "David", "sceneName2": "Harry" }} }},
                     {{ "id": "ads", "class": "Interstitial" }} ] }})",
                                           panel_time)},
                    {"David", R"({ "objects": [] })"},
                    {"Harry", R"({ "objects": [] })"}});
}

TEST(Lvl2i, BookPanelFadesInTheBookAfterTheDelayAndAsksForOneAd) {
    auto content = choice_scene(3.0f);
    Play play(*content, "Choice");
    // While the count runs the dark background is hidden in every frame,
    // whatever shows it.
    play.advance_to(1.0);
    play.node("darkBg").show();
    play.frames(1);
    EXPECT_FALSE(play.shown("darkBg"));

    play.advance_to(2.99);
    EXPECT_FALSE(play.shown("darkBg"));
    play.advance_to(3.01);  // the count of 0.01 s frames reaches zero here
    const double t0 = play.clock();

    // The book fades in with the one ad asked for, then the dark goes.
    expect_timeline(
        play, t0,
        {hidden(0, "bookPanel"), shown(0, "darkBg"), shown(0.8, "bookPanel"), interstitial(0.8), hidden(2, "darkBg")});

    // However long the player waits, nothing more happens.
    play.advance_to(t0 + 120);
    EXPECT_TRUE(play.shown("bookPanel"));
    EXPECT_FALSE(play.shown("darkBg"));
    EXPECT_EQ(play.sdk("load_interstitial"), 1u);
    EXPECT_EQ(play.count("show", "darkBg"), 2u);  // ours at 1 s, and the book's
}

TEST(Lvl2i, ADelayOfZeroOrLessStartsTheBookInTheFirstFrame) {
    for (float delay : {0.0f, -1.0f}) {
        auto content = choice_scene(delay);
        Play play(*content, "Choice");
        play.frames(1);
        EXPECT_EQ(play.count("hide", "darkBg"), 0u);
        EXPECT_EQ(play.count("show", "darkBg"), 0u);  // shown from the start, and shown it stays
        EXPECT_TRUE(play.shown("darkBg"));
        play.advance_by(0.8);
        EXPECT_TRUE(play.shown("bookPanel"));
    }
}

struct Pick {
    const char* button;
    const char* outcome;       // in the scene of our own
    const char* game_outcome;  // in the game's
};
const Pick kPicks[] = {
    {"DavidButton", "David", "Lvl_2_ii_david"},
    {"HarryButton", "Harry", "Lvl_2_ii_harry"},
};

TEST(Lvl2i, APickLoadsItsBranchInTheHandlerCallEvenBeforeTheBookAndAsksForNoAd) {
    for (const Pick& p : kPicks) {
        for (double at : {1.0, 3.5, 10.0}) {  // counting, fading in, book shown
            SCOPED_TRACE(fmt::format("{} at {}", p.button, at));
            auto content = choice_scene(3.0f);
            Play play(*content, "Choice");
            play.advance_to(at);
            const std::size_t ads = play.sdk("load_interstitial");
            EXPECT_EQ(ads, at < 3.8 ? 0u : 1u);
            const auto frame = play.game().frame_number();
            play.tap(p.button);
            EXPECT_EQ(play.scene(), p.outcome);
            EXPECT_EQ(play.events("scene", p.outcome).at(0).frame, frame + 1);
            play.advance_by(5);
            EXPECT_EQ(play.sdk("load_interstitial"), ads);
        }
    }
}

TEST(Lvl2i, TheGameOpensEachBranchFromTheBook) {
    for (const Pick& p : kPicks) {
        Play play("Lvl_2_i");
        play.advance_to(3.0);
        ASSERT_TRUE(play.visible(p.button));
        play.tap(p.button);
        EXPECT_EQ(play.scene(), p.game_outcome);
    }
}

}  // namespace
}  // namespace cr::test
