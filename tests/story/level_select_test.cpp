// The level select's locks, played on the game's own Levels scene with a
// progress kept in memory: a level's button is there only once the player
// has reached it (a tap where it would be does nothing), a placeholder says
// it is locked until then, and a finished story opens them all.
#include <gtest/gtest.h>

#include <string>

#include "front/progress.h"
#include "support/play.h"

namespace cr::test {
namespace {

// Each level of the select: its scene, its button and its placeholder.
struct Level {
    std::string scene, open, locked;
};

std::vector<Level> levels_of_the_select() {
    std::vector<Level> out;
    const content::SceneDef* levels = game_content().scene("Levels");
    for (const content::NodeDef& n : levels->nodes)
        for (const content::TapBinding& b : n.on_tap)
            if (b.scene.name != "Menu") {
                std::string locked = n.name;
                locked.replace(locked.rfind("Button"), 6, "Locked");
                out.push_back({b.scene.name, n.name, locked});
            }
    return out;
}

front::Progress saved(front::MemoryStore& store, const std::string& text) {
    store.text = text;
    front::Progress p(game_content(), store);
    EXPECT_EQ(p.load(), "");
    return p;
}

TEST(LevelSelect, ALevelIsLockedUntilReachedAndATapWhereItsButtonWouldBeDoesNothing) {
    front::MemoryStore store;
    front::Progress p = saved(store, R"({"version":2,"reached":["Lvl_1_ii"],"last_level":"Lvl_1_ii"})");
    Play play(game_content(), p, "Levels");
    EXPECT_TRUE(play.visible("Level1iiButton"));
    EXPECT_FALSE(play.visible("Level1iiLocked"));
    EXPECT_FALSE(play.visible("Level1iiiButton"));
    EXPECT_TRUE(play.visible("Level1iiiLocked"));

    play.tap("Level1iiiButton");
    play.frames(2);
    EXPECT_EQ(play.scene(), "Levels");
    EXPECT_FALSE(play.events("tap", "Level1iiiButton").at(0).hit);

    // Reached in the story, it is open the next time the select comes up.
    play.tap("Level1iiButton");
    ASSERT_EQ(play.scene(), "Lvl_1_ii");
    ASSERT_TRUE(play.game().start("Lvl_1_iii"));
    ASSERT_TRUE(play.game().start("Levels"));
    EXPECT_TRUE(play.visible("Level1iiiButton"));
    EXPECT_FALSE(play.visible("Level1iiiLocked"));
    play.tap("Level1iiiButton");
    EXPECT_EQ(play.scene(), "Lvl_1_iii");
}

// A first run has every level locked; the last chapter finished, and only
// then, opens every one, reached or not.
TEST(LevelSelect, EveryLevelIsLockedOnAFirstRunAndOpenOnceTheStoryIsFinished) {
    const std::vector<Level> levels = levels_of_the_select();
    ASSERT_FALSE(levels.empty());
    struct Case {
        const char* what;
        const char* save;
        bool open;
    };
    const Case cases[] = {
        {"a first run", R"({"version":2})", false},
        {"every chapter but the last finished", R"({"version":2,"finished_chapters":[1,2,3,4,5]})", false},
        {"the last chapter finished", R"({"version":2,"finished_chapters":[6]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        front::MemoryStore store;
        front::Progress p = saved(store, c.save);
        Play play(game_content(), p, "Levels");
        for (const Level& l : levels) {
            EXPECT_EQ(play.visible(l.open), c.open) << l.open;
            EXPECT_EQ(play.visible(l.locked), !c.open) << l.locked;
        }
        EXPECT_TRUE(play.visible("BackButton"));
    }
}

// The loader's word on a level list that does not fit, naming the place.
TEST(LevelSelect, AListThatDoesNotFitIsRefusedWhereItIsWrong) {
    const auto scene = [](const std::string& levels) {
        return R"({ "objects": [ { "name": "OpenButton", "shown": false }, { "name": "lock", "shown": false },
                                 { "name": "shown" } ],
                    "scripts": [ { "id": "locks", "class": "LevelSelect", "fields": { "levels": )" +
               levels + " } } ] }";
    };
    const std::pair<const char*, const char*> cases[] = {
        {R"({ "scene": "Other" })", "/levels: expected a list"},
        {R"([ { "scene": "Gone", "open": "OpenButton" } ])",
         R"(/levels/0/scene: names scene "Gone", which the content does not have)"},
        {R"([ { "scene": "Other", "open": "OpenButton", "lock": "lock" } ])",
         R"(/levels/0/lock: unknown key "lock" (expected one of: scene, open, locked))"},
        {R"([ { "scene": "Other", "locked": "lock" } ])",
         R"(/levels/0: a level needs its "scene" and its "open" button)"},
        {R"([ { "scene": "Other", "open": "shown" } ])", R"(/levels/0/open: names object "shown")"},
    };
    for (const auto& [levels, says] : cases) {
        SCOPED_TRACE(levels);
        const auto problems = problems_of({{"Select", scene(levels)}, {"Other", R"({ "objects": [] })"}});
        ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
        EXPECT_THAT(problems[0], ::testing::HasSubstr(says));
    }
    // The scene a level names is only asked after: its button's jump is what
    // loads it, so the list makes no link for the game to have ready.
    const auto content = fixture(
        {{"Select", scene(R"([ { "scene": "Other", "open": "OpenButton" } ])")}, {"Other", R"({ "objects": [] })"}});
    EXPECT_TRUE(content->scene("Select")->scene_links.empty());
}

}  // namespace
}  // namespace cr::test
