// The scene-file loader refuses a broken scene with every problem named:
// the file, the JSON path and what was expected.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "support/play.h"

namespace cr::test {
namespace {

using ::testing::HasSubstr;

// A minimal, valid scene: a probe level and a button that calls it.
const char* kGood = R"({
  "objects": [ { "name": "a", "sprite": "red" }, { "name": "go", "on_tap": ["probe.Ping"] } ],
  "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "Scene" } } ] })";

// The text is loaded as the one scene, "Scene", so "Scene" is the one name a scene field may hold
// here, and problems name the file as Scene.json. "red" is the sprite a scene in this file can use
// without a problem.
std::vector<std::string> problems(const std::string& text) {
    return problems_of({{"Scene", text}}, {"red"}, {"knock"});
}

// The counterpart of the table below: its rows use the same Probe fields, so a row's problem comes
// from what the row changes and not from the common parts.
TEST(SceneLoader, AcceptsAGoodScene) { EXPECT_TRUE(problems(kGood).empty()); }

// One row of the table: what also becomes the test's name, so two rows must still differ once
// their punctuation and spaces have turned into underscores.
struct BadScene {
    const char* what;
    const char* text;
    const char* expected;  // a part of the one problem reported
};

const BadScene kBadScenes[] = {
    {"malformed JSON", "{\n  \"objects\": [ { \"name\": \"a\" ]\n}", "Scene.json:2:"},
    {"not an object", "[1, 2]", "Scene.json: /: expected an object"},
    {"number JSON cannot hold", R"({ "objects": [ { "name": "a", "at": [1e999, 0] } ] })",
     "Scene.json: malformed JSON: number overflow"},
    {"unknown class",
     R"({ "objects": [], "scripts": [ { "class": "Lvl_9_x" } ] })",
     R"(/scripts/0/class: no script class "Lvl_9_x")"},
    {"unknown field",
     R"({ "objects": [ { "name": "a" } ],
          "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "Scene", "b": 1 } } ] })",
     R"(/scripts/0/fields/b: Probe has no field "b" (it has: a, next, delay))"},
    {"mistyped field",
     R"({ "objects": [ { "name": "a" } ],
          "scripts": [ { "class": "Probe", "fields": { "a": "a", "next": "Scene", "delay": "soon" } } ] })",
     R"(/scripts/0/fields/delay: expected a number of seconds, got the string "soon")"},
    {"unset field",
     R"({ "objects": [ { "name": "a" } ], "scripts": [ { "class": "Probe", "fields": { "a": "a" } } ] })",
     R"(/scripts/0/fields: Probe needs "next" (a scene name), which the scene does not set)"},
    {"missing object",
     R"({ "objects": [], "scripts": [ { "class": "Probe", "fields": { "a": "b", "next": "Scene" } } ] })",
     R"(/scripts/0/fields/a: names object "b", which the scene does not have)"},
    {"missing scene",
     R"({ "objects": [ { "name": "a" } ], "scripts": [ { "class": "Probe", "fields": { "a": "a", "next": "../../etc/passwd" } } ] })",
     R"(/scripts/0/fields/next: names scene "../../etc/passwd", which the content does not have)"},
    {"missing sprite", R"({ "objects": [ { "name": "a", "sprite": "blue" } ] })",
     R"(/objects/0/sprite: no sprite "blue")"},
    {"missing handler",
     R"({ "objects": [ { "name": "a" }, { "name": "go", "on_tap": ["probe.Pong"] } ],
          "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "Scene" } } ] })",
     R"(/objects/1/on_tap/0: button "go" calls "Pong", which Probe does not have (it has: Race, LoadNow, Later, Ping)"},
    {"missing script id",
     R"({ "objects": [ { "name": "go", "on_tap": ["lvl.Ping"] } ] })",
     R"(button "go" calls "lvl.Ping", but the scene has no script "lvl")"},
    {"duplicate object name", R"({ "objects": [ { "name": "a" }, { "name": "x", "children": [ { "name": "a" } ] } ] })",
     R"(/objects/1/children/0/name: "a" is also the name of the object at /objects/0)"},
    {"unknown key", R"({ "objects": [ { "name": "a", "shwon": false } ] })",
     R"(/objects/0/shwon: unknown key "shwon")"},
    {"object without an animator where one is needed",
     R"({ "objects": [ { "name": "player" }, { "name": "panel" } ],
          "scripts": [ { "class": "Lvl_1_i", "fields": { "player": "player", "doorClosed": "panel",
            "doorOpened": "panel", "phone": "panel", "puncher": "panel", "btnPanel": "panel",
            "sceneName1": "Scene", "sceneName2": "Scene", "panelTime": 1 } } ] })",
     R"(/scripts/0/fields/player: names object "player", which has no animator)"},
    {"object shown at the start that its script shows when its moment comes",
     R"({ "objects": [ { "name": "player" }, { "name": "failed" } ],
          "scripts": [ { "class": "Lvl_1_vi", "fields": { "player": "player", "failed": "failed",
            "sceneName1": "Scene", "panelTime": 1 } } ] })",
     R"(/scripts/0/fields/failed: names object "failed", which is shown when the scene starts; "failed" is shown by )"
     R"(the script when its moment comes, so it must start hidden ("shown": false))"},
    {"too deep", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
     "nest deeper than 64"},
};

class SceneLoaderRefuses : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneLoaderRefuses, WithOneProblemThatNamesFilePlaceAndExpectation) {
    const auto found = problems(GetParam().text);
    // This has to be an ASSERT: with an empty list, reading found[0] below would be undefined
    // behaviour. On failure it prints the whole list, which shows the extra problems.
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    EXPECT_THAT(found[0], HasSubstr(GetParam().expected));
    // Checked apart from the expected text, because many rows give just the path and the message.
    EXPECT_THAT(found[0], HasSubstr("Scene.json"));
}

// The third argument makes each test's name from its row, so a failure reads as malformed_JSON and
// not as a bare index.
INSTANTIATE_TEST_SUITE_P(BrokenScenes, SceneLoaderRefuses, ::testing::ValuesIn(kBadScenes),
                         [](const ::testing::TestParamInfo<BadScene>& p) {
                             std::string name = p.param.what;
                             // gtest takes only letters, digits and underscores in a test name.
                             // The cast matters because isalnum is undefined for a negative char.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(SceneLoader, CollectsEveryProblemOfAFileNotOnlyTheFirst) {
    // Faults lie in the objects and in the scripts. The handler is still looked up although the
    // script it belongs to has bad fields, so one load reports both kinds.
    const auto found = problems(R"({
      "objects": [ { "name": "a", "sprite": "blue" }, { "name": "go", "on_tap": ["probe.Pong"] } ],
      "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "zz", "delay": "x" } } ] })");
    EXPECT_EQ(found.size(), 5u) << ::testing::PrintToString(found);  // sprite, a, delay, next, Pong
}

TEST(SceneLoader, CollectsTheProblemsOfEveryFile) {
    // The first file parses but has a wrong type, and the second stops inside its opening brace.
    // Neither hides the other, and the indexes below rely on One being reported before Two.
    const auto found = problems_of({{"One", R"({ "objects": [ { "name": 1 } ] })"}, {"Two", "{"}});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_THAT(found[0], HasSubstr("One.json: /objects/0/name: expected a string"));
    EXPECT_THAT(found[1], HasSubstr("Two.json:1:"));
}

TEST(SceneLoader, TheGamesOwnContentLoadsWithoutAProblem) {
    // A load that throws is reported here as a failed expectation; the next line then checks that
    // a known scene is really in the content.
    EXPECT_NO_THROW(game_content());
    EXPECT_NE(game_content().scene("Lvl_1_i"), nullptr);
}

}  // namespace
}  // namespace cr::test
