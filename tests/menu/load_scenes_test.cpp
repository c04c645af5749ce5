// The chapter menu, the level select, the title cards of chapters 4 to 6 and
// the credits, played from their scene files by a player who has finished
// the story (so that every level of the select is open): each button loads
// its scene, in the very frame of the tap. The menu's is a LoadScenes; the
// level select's buttons are GoTo jumps, the cards' a Card's way on.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <set>
#include <string>

#include "front/progress.h"
#include "menu/load_scenes.h"
#include "support/play.h"
#include "support/timeline.h"

namespace cr::test {
namespace {

using ::testing::HasSubstr;

struct Button {
    const char* from;  // the scene it is in
    const char* button;
    const char* loads;
};
const Button kButtons[] = {
    //  from        button             loads
    {"Menu", "Chapter1Button", "Lvl_1_title"},
    {"Menu", "Chapter2Button", "Lvl_2_title"},
    {"Menu", "Chapter3Button", "Lvl_3_title"},
    {"Menu", "Chapter4Button", "Chapter4"},
    {"Menu", "Chapter5Button", "Lvl_5_title"},
    {"Menu", "Chapter6Button", "Chapter6"},
    {"Menu", "LevelsButton", "Levels"},
    {"Levels", "Level1iButton", "Lvl_1_i"},
    {"Levels", "Level1iiButton", "Lvl_1_ii"},
    {"Levels", "Level1iiiButton", "Lvl_1_iii"},
    {"Levels", "Level1vButton", "Lvl_1_v"},
    {"Levels", "Level2iButton", "Lvl_2_i"},
    {"Levels", "Level2iiiDavidButton", "Lvl_2_iii_david"},
    {"Levels", "Level2iiiHarryButton", "Lvl_2_iii_harry"},
    {"Levels", "Level2vDavidButton", "Lvl_2_v_david"},
    {"Levels", "Level2vHarryButton", "Lvl_2_v_harry"},
    {"Levels", "Level3iButton", "Lvl_3_i"},
    {"Levels", "Level3iiButton", "Lvl_3_ii"},
    {"Levels", "Level3iiiButton", "Lvl_3_iii"},
    {"Levels", "Level4iButton", "Lvl_4_i"},
    {"Levels", "Level4iiButton", "Lvl_4_ii"},
    {"Levels", "Level4iiiButton", "Lvl_4_iii"},
    {"Levels", "Level5iButton", "Lvl_5_i"},
    {"Levels", "Level6iButton", "Lvl_6_i"},
    {"Levels", "Level6iiButton", "Lvl_6_ii"},
    {"Levels", "Level6iiiButton", "Lvl_6_iii"},
    {"Levels", "BackButton", "Menu"},
    {"Chapter4", "GoOnButton", "Lvl_4_i"},
    {"Lvl_5_title", "GoOnButton", "Lvl_5_i"},
    {"Chapter6", "GoOnButton", "Lvl_6_i"},
    {"Lvl_6_credits", "BackButton", "Menu"},
    {"Lvl_6_credits", "MoreButton", "Lvl_6_credits_tools"},
    {"Lvl_6_credits_tools", "CreditsButton", "Lvl_6_credits"},
    {"Lvl_6_credits_tools", "BackButton", "Menu"},
};

void PrintTo(const Button& b, std::ostream* os) { *os << b.from << "/" << b.button << " -> " << b.loads; }

class MenuButton : public ::testing::TestWithParam<Button> {};

TEST_P(MenuButton, LoadsItsSceneInTheFrameOfTheTap) {
    const Button& b = GetParam();
    front::MemoryStore store;
    store.text = R"({"version":2,"finished_chapters":[1,2,3,4,5,6]})";
    front::Progress finished(game_content(), store);
    ASSERT_EQ(finished.load(), "");
    Play play(game_content(), finished, b.from);
    ASSERT_TRUE(play.visible(b.button));
    const double t0 = play.tap(b.button);
    EXPECT_EQ(play.scene(), b.loads);
    ASSERT_EQ(play.count("scene"), 2u);
    EXPECT_DOUBLE_EQ(play.events("scene").back().t, t0);
    EXPECT_TRUE(play.game().errors().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryButton, MenuButton, ::testing::ValuesIn(kButtons),
                         [](const ::testing::TestParamInfo<Button>& p) {
                             return std::string(p.param.from) + "_" + p.param.button;
                         });

// Every button of the table, and no other: a button the table lacks is a
// level nobody checks the select leads to.
TEST(LevelSelect, IsOneSceneWhoseEveryButtonTheTableKnows) {
    Play play("Levels");
    std::set<std::string> in_table, in_scene;
    for (const Button& b : kButtons)
        if (std::string_view(b.from) == "Levels") in_table.insert(b.button);
    for (const auto& node : play.game().scene()->nodes())
        if (node.is_button()) in_scene.emplace(node.name());
    EXPECT_EQ(in_scene, in_table);
    EXPECT_FALSE(game_content().scene("Levels_2"));
}

// Readable and tappable on a phone: on the canvas, below the banner's strip
// (the top 100 units), at least 88 x 88, captions of 28 or more, and no
// button over another.
TEST(LevelSelect, ItsButtonsAreLargeEnoughAndClearOfTheBannerAndEachOther) {
    Play play("Levels");
    struct Box {
        std::string name;
        float left, top, right, bottom;
    };
    std::vector<Box> boxes;
    for (auto& node : play.game().scene()->nodes()) {
        if (!node.def().text.empty()) {
            EXPECT_GE(node.def().font_size, 28.f) << node.name();
        }
        if (!node.is_button()) continue;
        ASSERT_TRUE(node.def().size) << node.name();
        const platform::Vec2 c = node.position(), s = *node.def().size;
        EXPECT_GE(s.x, 88.f) << node.name();
        EXPECT_GE(s.y, 88.f) << node.name();
        boxes.push_back({std::string(node.name()), c.x - s.x / 2, c.y - s.y / 2, c.x + s.x / 2, c.y + s.y / 2});
    }
    for (const Box& b : boxes) {
        EXPECT_GE(b.top, 100.f) << b.name;
        EXPECT_GE(b.left, 0.f) << b.name;
        EXPECT_LE(b.right, 720.f) << b.name;
        EXPECT_LE(b.bottom, 1280.f) << b.name;
        for (const Box& o : boxes) {
            if (&o == &b) continue;
            EXPECT_TRUE(b.right <= o.left || o.right <= b.left || b.bottom <= o.top || o.bottom <= b.top)
                << b.name << " overlaps " << o.name;
        }
    }
}

TEST(Menu, TheChapterItLoadsStartsItsLevelAsIfLoadedDirectly) {
    // Frames of a quarter second add up exactly, so the level's 3 s count
    // ends in a known frame.
    Play play("Menu", {}, 0.25);
    play.advance_to(1.0);
    play.tap("Chapter1Button");
    ASSERT_EQ(play.scene(), "Lvl_1_title");
    play.advance_to(2.0);
    const double t0 = play.tap("GoOnButton");
    ASSERT_EQ(play.scene(), "Lvl_1_i");
    expect_timeline(play, t0, {shown(3.0, "btnPanel")});  // just before: 2.75 s
}

// A menu of two buttons whose fields name the same scene, and a third.
const char* kTwinMenu = R"({
  "objects": [ { "name": "one", "on_tap": ["menu.chap1"] }, { "name": "two", "on_tap": ["menu.chap2"] },
               { "name": "levels", "on_tap": ["menu.Levels"] } ],
  "scripts": [ { "id": "menu", "class": "LoadScenes",
                 "fields": { "sceneName1": "Same", "sceneName2": "Same", "sceneName3": "Menu", "sceneName4": "Menu",
                             "sceneName5": "Menu", "sceneName6": "Menu", "levelsname": "Other" } } ] })";

std::unique_ptr<content::Content> twin_content() {
    return fixture({{"Menu", kTwinMenu}, {"Same", R"({ "objects": [] })"}, {"Other", R"({ "objects": [] })"}});
}

TEST(LoadScenes, TwoFieldsHoldingOneNameLoadTheSameScene) {
    auto content = twin_content();
    for (const char* button : {"one", "two"}) {
        Play play(*content, "Menu");
        play.tap(button);
        EXPECT_EQ(play.scene(), "Same") << button;
    }
}

TEST(LoadScenes, TheLoaderRefusesANameThatNamesNoScene) {
    const auto found = problems_of({{"Menu", R"({ "objects": [],
      "scripts": [ { "id": "menu", "class": "LoadScenes",
                     "fields": { "sceneName1": "Menu", "sceneName2": "Menu", "sceneName3": "Lvl_3_x", "sceneName4": "Menu",
                                 "sceneName5": "Menu", "sceneName6": "Menu", "levelsname": "Menu" } } ] })"}});
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    EXPECT_THAT(
        found[0],
        HasSubstr(
            R"(Menu.json: /scripts/0/fields/sceneName3: names scene "Lvl_3_x", which the content does not have)"));
}

TEST(LoadScenes, ALoadOfASceneThatDoesNotExistIsAnErrorThatNamesItAndTheMenuStays) {
    auto content = twin_content();
    Play play(*content, "Menu");
    // Only a script can get past the loader's check: the field is the script's own.
    play.script<menu::LoadScenes>("menu").sceneName1 = platform::SceneName{"Nowhere"};
    play.tap("one");
    EXPECT_EQ(play.scene(), "Menu");
    EXPECT_EQ(play.count("scene"), 1u);
    ASSERT_EQ(play.game().errors().size(), 1u);
    EXPECT_THAT(play.game().errors()[0], HasSubstr("\"Nowhere\""));
    play.tap("levels");  // and the menu still works
    EXPECT_EQ(play.scene(), "Other");
}

}  // namespace
}  // namespace cr::test
