// The story map on the game's own content, drawn from its graph: a player's
// progress lit on it, the page it opens at, and its pages turned.
#include <gtest/gtest.h>

#include <string>

#include "front/progress.h"
#include "support/play.h"

namespace cr::test {
namespace {

// A player who took chapter 1's phone call and the left door, and is in
// chapter 2's first level.
const char* kSave = R"({"version":2,
  "reached":["Lvl_1_title","Lvl_1_i","Lvl_1_ii","Lvl_1_iii","Lvl_2_title","Lvl_2_i"],
  "ways":[["Lvl_1_title","Lvl_1_i"],["Lvl_1_i","Lvl_1_ii"],["Lvl_1_ii","Lvl_1_iii"],["Lvl_2_title","Lvl_2_i"]],
  "last_level":"Lvl_2_i"})";

struct Map {
    front::MemoryStore store;
    front::Progress progress{game_content(), store};
    std::unique_ptr<Play> play;
    explicit Map(const char* save) {
        store.text = save;
        EXPECT_EQ(progress.load(), "");
        play = std::make_unique<Play>(game_content(), progress, "StoryMap");
    }
    // Its own look, whichever page is turned to.
    bool lit(const std::string& name) const { return play->shown(name + "-lit"); }
    bool dim(const std::string& name) const { return play->shown(name + "-dim"); }
};

TEST(StoryMap, LightsWhatThePlayerReachedAndTookInTheGamesOwnChapters) {
    Map map(kSave);
    for (const char* s : {"Lvl_1_title", "Lvl_1_i", "Lvl_1_ii", "Lvl_1_iii", "Lvl_2_i"}) {
        EXPECT_TRUE(map.lit(s)) << s;
        EXPECT_FALSE(map.dim(s)) << s;
    }
    for (const char* s : {"Lvl_1_iv", "Lvl_1_v", "Lvl_1_end", "Lvl_2_ii_david", "Lvl_3_i"}) {
        EXPECT_FALSE(map.lit(s)) << s;
        EXPECT_TRUE(map.dim(s)) << s;
    }
    for (const char* w : {"Lvl_1_title-to-Lvl_1_i", "Lvl_1_i-to-Lvl_1_ii", "Lvl_1_ii-to-Lvl_1_iii"})
        EXPECT_TRUE(map.lit(w)) << w;
    // Reached, but not by this way: the phone call was taken, not the card.
    for (const char* w : {"Lvl_1_i-to-Lvl_1_iv", "Lvl_1_iii-to-Lvl_1_v", "Lvl_2_i-to-Lvl_2_ii_david"})
        EXPECT_FALSE(map.lit(w)) << w;
}

TEST(StoryMap, OpensAtTheLastLevelsChapterAndTurnsAPageAtATimeToEitherEnd) {
    Map map(kSave);
    Play& play = *map.play;
    const auto page_shown = [&] {
        int shown = 0;
        for (int n = 1; n <= 6; ++n)
            if (play.visible("Chapter" + std::to_string(n) + "Map")) shown = shown ? -1 : n;
        return shown;  // -1: more than one
    };
    EXPECT_EQ(page_shown(), 2);
    EXPECT_TRUE(play.visible("PreviousButton"));
    play.tap("PreviousButton");
    EXPECT_EQ(page_shown(), 1);
    EXPECT_FALSE(play.visible("PreviousButton")) << "nothing before the first chapter";
    play.tap("PreviousButton");
    EXPECT_EQ(page_shown(), 1);
    for (int n = 2; n <= 6; ++n) {
        play.tap("NextButton");
        EXPECT_EQ(page_shown(), n);
    }
    EXPECT_FALSE(play.visible("NextButton"));
    EXPECT_EQ(play.scene(), "StoryMap") << "turning a page loads nothing";

    // A first run opens at the first chapter, with nothing lit.
    Map first(R"({"version":2})");
    EXPECT_TRUE(first.play->visible("Chapter1Map"));
    EXPECT_FALSE(first.play->visible("PreviousButton"));
    EXPECT_TRUE(first.dim("Lvl_1_title"));
}

TEST(StoryMap, ItsBackReturnsToTheMenuThatOpenedIt) {
    Play play("Menu");
    play.tap("StoryMapButton");
    ASSERT_EQ(play.scene(), "StoryMap");
    play.tap("BackButton");
    EXPECT_EQ(play.scene(), "Menu");
}

}  // namespace
}  // namespace cr::test
