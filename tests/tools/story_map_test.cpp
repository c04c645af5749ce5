// The story map as the graph draws it, on a small story made for it: a
// level with a failure beside it, a choice of two endings, and the chapter's
// end; the pages as boxes and arrows, and the scene they are written into.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "front/progress.h"
#include "tools/story_graph.h"
#include "tools/story_map.h"
#include "support/play.h"

namespace cr::test {
namespace {

using ::testing::HasSubstr;
using tools::MapBox;

// A scene of buttons, each a jump to its scene.
std::string jumps(std::initializer_list<std::pair<const char*, const char*>> buttons) {
    std::string objects;
    float y = 300;
    for (const auto& [button, scene] : buttons) {
        objects += fmt::format(
            R"({}{{ "name": "{}", "at": [360, {}], "size": [400, 100], "text": "{}", "on_tap": [{{ "call": "jump.To", "scene": "{}" }}] }})",
            objects.empty() ? "" : ", ", button, y, button, scene);
        y += 150;
    }
    return fmt::format(R"({{ "objects": [ {} ], "scripts": [ {{ "id": "jump", "class": "GoTo" }} ] }})", objects);
}

const char* kMapScene = R"({ "objects": [
    { "name": "BackButton", "at": [132, 160], "size": [200, 100], "text": "Menu", "on_tap": [{ "call": "jump.Back", "scene": "Menu" }] },
    { "name": "map", "at": [0, 0], "children": [] },
    { "name": "PreviousButton", "shown": false, "at": [82, 275], "size": [120, 96], "text": "<", "on_tap": ["map.Previous"] },
    { "name": "NextButton", "shown": false, "at": [638, 275], "size": [120, 96], "text": ">", "on_tap": ["map.Next"] } ],
  "scripts": [ { "id": "jump", "class": "GoTo" },
               { "id": "map", "class": "StoryMap", "fields": { "previous": "PreviousButton", "next": "NextButton", "pages": [] } } ] })";

// Chapter 1: a, with a failure beside it; then b, which ends happily or
// sadly; then the chapter's end. A secret ending no way here reaches (one
// only a state the explorer did not play would lead to). The menu names a
// as the level select would.
std::map<std::string, std::string> story(const std::string& map_scene) {
    return {
        {"Menu", R"({ "objects": [ { "name": "GateButton", "at": [360, 400], "size": [400, 100], "text": "i. The gate",
                          "on_tap": [{ "call": "jump.To", "scene": "Lvl_1_a" }] },
                        { "name": "MapButton", "at": [360, 600], "size": [400, 100], "text": "Map",
                          "on_tap": [{ "call": "jump.Open", "scene": "StoryMap" }] } ],
                        "scripts": [ { "id": "jump", "class": "GoTo" } ] })"},
        {"Lvl_1_a", jumps({{"OnButton", "Lvl_1_b"}, {"WrongButton", "Lvl_1_a_failed"}})},
        {"Lvl_1_a_failed", jumps({{"RetryButton", "Lvl_1_a"}})},
        {"Lvl_1_b", jumps({{"HappyButton", "Happy"}, {"SadButton", "Sad"}})},
        {"Happy", jumps({{"OnButton", "Lvl_1_end"}})},
        {"Sad", jumps({{"OnButton", "Lvl_1_end"}})},
        {"Secret", jumps({{"OnButton", "Lvl_1_end"}})},
        {"Lvl_1_end", jumps({{"MenuButton", "Menu"}})},
        {"StoryMap", map_scene}};
}

std::unique_ptr<content::Content> story_content(const std::string& map_scene = kMapScene) {
    return story_fixture("{}", story(map_scene), {{"Lvl_1_a", "Lvl_1_end"}}, {"Happy", "Sad", "Secret"});
}

const tools::StoryGraph& graph() {
    static const auto content = story_content();
    static const tools::StoryGraph g = tools::explore(*content, "Menu");
    return g;
}

std::vector<tools::MapPage> pages() {
    const auto content = story_content();
    return tools::lay_out_map(graph(), *content);
}

const MapBox& box(const tools::MapPage& page, const std::string& scene) {
    const auto it =
        std::find_if(page.boxes.begin(), page.boxes.end(), [&](const MapBox& b) { return b.scene == scene; });
    if (it == page.boxes.end()) throw std::runtime_error("no box of " + scene);
    return *it;
}

// How far a point lies outside a box (0 on its edge or inside, less than
// 0 inside by that much).
float outside(const MapBox& b, float x, float y) {
    return std::max(std::abs(x - b.x) - b.w / 2, std::abs(y - b.y) - b.h / 2);
}

TEST(StoryMapDrawing, AChaptersScenesStandInRowsDownItsWaysWithAFailureBesideItsLevel) {
    const auto all = pages();
    ASSERT_EQ(all.size(), 1u);
    const tools::MapPage& page = all[0];
    std::vector<std::string> scenes;
    for (const MapBox& b : page.boxes) scenes.push_back(b.scene);
    std::sort(scenes.begin(), scenes.end());
    EXPECT_EQ(scenes,
              (std::vector<std::string>{"Happy", "Lvl_1_a", "Lvl_1_a_failed", "Lvl_1_b", "Lvl_1_end", "Sad", "Secret"}))
        << "the menus are no part of a chapter, and the endings stand in the chapter that leads to them, or the last";

    const MapBox &a = box(page, "Lvl_1_a"), &failed = box(page, "Lvl_1_a_failed"), &b = box(page, "Lvl_1_b");
    EXPECT_EQ(failed.kind, MapBox::Kind::Failure);
    EXPECT_EQ(failed.row, a.row);
    EXPECT_GT(failed.x, a.x) << "beside it, to its right";
    EXPECT_LT(a.row, b.row);
    EXPECT_EQ(box(page, "Happy").row, box(page, "Sad").row);
    EXPECT_EQ(box(page, "Secret").row, box(page, "Happy").row) << "an ending no way reaches stands with the others";
    EXPECT_EQ(box(page, "Secret").kind, MapBox::Kind::Ending);
    EXPECT_EQ(box(page, "Happy").kind, MapBox::Kind::Ending);
    EXPECT_LT(b.row, box(page, "Happy").row);
    EXPECT_LT(box(page, "Happy").row, box(page, "Lvl_1_end").row);

    // Named as the menus name them, else for what they are.
    EXPECT_EQ(a.label, "i. The gate");
    EXPECT_EQ(box(page, "Lvl_1_end").label, "End");
    EXPECT_EQ(b.label, "B");
    EXPECT_EQ(box(page, "Happy").label, "Happy");

    // On the page and clear of one another.
    const tools::MapArea area;
    for (const MapBox& m : page.boxes) {
        EXPECT_GE(m.x - m.w / 2, area.left) << m.scene;
        EXPECT_LE(m.x + m.w / 2, area.right) << m.scene;
        EXPECT_GE(m.y - m.h / 2, area.top) << m.scene;
        EXPECT_LE(m.y + m.h / 2, area.bottom) << m.scene;
        for (const MapBox& n : page.boxes) {
            if (&m == &n) continue;
            EXPECT_TRUE(std::abs(m.x - n.x) >= (m.w + n.w) / 2 || std::abs(m.y - n.y) >= (m.h + n.h) / 2)
                << m.scene << " and " << n.scene << " overlap";
        }
    }
}

TEST(StoryMapDrawing, EachWayIsAnArrowFromTheEdgeOfItsScenesBoxToTheNextsAndAWayBackLiesBesideIt) {
    const auto all = pages();
    const tools::MapPage& page = all[0];
    std::set<std::pair<std::string, std::string>> drawn;
    for (const tools::MapArrow& a : page.arrows) {
        SCOPED_TRACE(a.from + " -> " + a.to);
        drawn.insert({a.from, a.to});
        const float tail = outside(box(page, a.from), a.x0, a.y0), tip = outside(box(page, a.to), a.x1, a.y1);
        EXPECT_TRUE(tail >= 0 && tail < 8) << tail;
        EXPECT_TRUE(tip >= 0 && tip < 8) << tip;
    }
    EXPECT_EQ(drawn, (std::set<std::pair<std::string, std::string>>{{"Lvl_1_a", "Lvl_1_b"},
                                                                    {"Lvl_1_a", "Lvl_1_a_failed"},
                                                                    {"Lvl_1_a_failed", "Lvl_1_a"},
                                                                    {"Lvl_1_b", "Happy"},
                                                                    {"Lvl_1_b", "Sad"},
                                                                    {"Happy", "Lvl_1_end"},
                                                                    {"Sad", "Lvl_1_end"},
                                                                    {"Secret", "Lvl_1_end"}}));
    // The level's way to its failure and the way back do not lie on one line.
    const auto find = [&](const char* from, const char* to) {
        return *std::find_if(page.arrows.begin(), page.arrows.end(),
                             [&](const tools::MapArrow& a) { return a.from == from && a.to == to; });
    };
    const tools::MapArrow there = find("Lvl_1_a", "Lvl_1_a_failed"), back = find("Lvl_1_a_failed", "Lvl_1_a");
    EXPECT_GT(std::abs(there.y0 - back.y1), 4);
}

std::string drawn_map() {
    std::string problem;
    const std::string drawn = tools::draw_story_map(pages(), "StoryMap.json", kMapScene, problem);
    EXPECT_EQ(problem, "");
    return drawn;
}

TEST(StoryMapDrawing, TheDrawnSceneLoadsAndDrawingItAgainChangesNothing) {
    const std::string drawn = drawn_map();
    const auto content = story_content(drawn);  // throws with every problem if it does not load
    ASSERT_TRUE(content->scene("StoryMap"));
    std::string problem;
    EXPECT_EQ(tools::draw_story_map(pages(), "StoryMap.json", drawn, problem), drawn);
    // What was written by hand stays as it was.
    const auto doc = nlohmann::ordered_json::parse(drawn);
    EXPECT_EQ(doc["objects"][0]["name"], "BackButton");
    EXPECT_EQ(doc["scripts"][1]["fields"]["previous"], "PreviousButton");
    EXPECT_TRUE(content->scene("StoryMap")->scene_links == std::vector<std::string>{"Menu"})
        << "the map speaks of every scene and loads none";
}

TEST(StoryMapDrawing, AFileWithNoPlaceForThePagesIsRefusedSayingWhatItLacks) {
    const std::pair<std::string, const char*> cases[] = {
        {"[1, 2]", "StoryMap.json: is no scene file"},
        {R"({ "objects": [], "scripts": [ { "id": "map", "class": "StoryMap" } ] })",
         R"(StoryMap.json: /objects: has no object "map")"},
        {R"({ "objects": [ { "name": "map" } ], "scripts": [] })", R"(StoryMap.json: /scripts: has no script "map")"},
    };
    for (const auto& [text, says] : cases) {
        std::string problem;
        EXPECT_EQ(tools::draw_story_map(pages(), "StoryMap.json", text, problem), "");
        EXPECT_THAT(problem, HasSubstr(says));
    }
}

// ---- what the StoryMap script lights ---------------------------------------------

// The map, for a player who went from a to its failure and back, then on to
// b and the happy ending: what they reached and took is lit, the rest dim.
TEST(StoryMapDrawing, LightsTheScenesReachedTheWaysTakenAndTheEndingsFoundAndNoOther) {
    const auto content = story_content(drawn_map());
    front::MemoryStore store;
    front::Progress progress(*content, store);
    {
        ad_network::AdNetwork network(ad_network::AdNetworkConfig{});
        engine::Game game(*content, network);
        progress.attach(game);
        ASSERT_TRUE(game.start("Menu"));
        for (const char* s : {"Lvl_1_a", "Lvl_1_a_failed", "Lvl_1_a", "Lvl_1_b", "Happy"}) {
            game.request_load(s);
            game.frame(0.01);
            ASSERT_EQ(game.scene_name(), s);
        }
    }
    Play play(*content, progress, "StoryMap");
    const auto lit = [&](const std::string& scene) { return play.visible(scene + "-lit"); };
    const auto dim = [&](const std::string& scene) { return play.visible(scene + "-dim"); };
    EXPECT_TRUE(play.visible("Chapter1Map"));
    for (const char* s : {"Lvl_1_a", "Lvl_1_a_failed", "Lvl_1_b", "Happy"}) {
        EXPECT_TRUE(lit(s)) << s;
        EXPECT_FALSE(dim(s)) << s;
    }
    for (const char* s : {"Sad", "Secret", "Lvl_1_end"}) {
        EXPECT_FALSE(lit(s)) << s;
        EXPECT_TRUE(dim(s)) << s;
    }
    for (const char* w :
         {"Lvl_1_a-to-Lvl_1_a_failed", "Lvl_1_a_failed-to-Lvl_1_a", "Lvl_1_a-to-Lvl_1_b", "Lvl_1_b-to-Happy"})
        EXPECT_TRUE(lit(w)) << w;
    for (const char* w : {"Lvl_1_b-to-Sad", "Happy-to-Lvl_1_end", "Sad-to-Lvl_1_end"}) {
        EXPECT_FALSE(lit(w)) << w;
        EXPECT_TRUE(play.visible(w)) << w << ": a way not taken is drawn dim";
    }
    EXPECT_FALSE(play.visible("PreviousButton"));
    EXPECT_FALSE(play.visible("NextButton")) << "one chapter, one page";
}

}  // namespace
}  // namespace cr::test
