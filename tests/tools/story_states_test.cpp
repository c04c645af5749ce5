// The story graph over the story's state: small games whose ways, texts and
// endings follow what the player chose scenes before, explored and checked.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <algorithm>

#include <fmt/format.h>

#include "platform/script_class.h"
#include "tools/story_graph.h"
#include "support/play.h"

namespace cr::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// A button on row `row` of the screen, a finger's size, that changes the
// story (`set`, a JSON object, or empty for nothing) and jumps to `to`.
std::string jump(const std::string& name, int row, const std::string& set, const std::string& to) {
    return fmt::format(R"({{ "name": "{}", "at": [360, {}], "size": [400, 100],
        "on_tap": [{{ "call": "jump.To", {}"scene": "{}" }}] }})",
                       name, 300 + 130 * row, set.empty() ? "" : fmt::format(R"("set": {}, )", set), to);
}

std::string jumps(const std::vector<std::string>& buttons) {
    std::string list;
    for (const auto& b : buttons) list += (list.empty() ? "" : ", ") + b;
    return fmt::format(R"({{ "objects": [ {} ], "scripts": [ {{ "id": "jump", "class": "GoTo" }} ] }})", list);
}

// A card the player taps on from, to `next` (a scene name or a route, as
// JSON), with more objects before its button.
std::string card(const std::string& next, const std::string& objects = "") {
    return fmt::format(R"({{ "objects": [ {}{{ "name": "GoOnButton", "at": [360, 1000], "size": [400, 120],
        "on_tap": ["card.Next"] }} ], "scripts": [ {{ "id": "card", "class": "Card", "fields": {{ "next": {} }} }} ] }})",
                       objects.empty() ? "" : objects + ", ", next);
}

// The way taken is the first chapter's choice: it begins at the crossroads.
const char* kPath = R"({ "path": { "values": ["none", "left", "right"], "chapter": 1 } })";

// The way chosen at a crossroads, two scenes before the fork it decides: a
// walk with a caption that tells of it and a sign seen only on the left,
// then the fork's route to one ending or the other.
std::unique_ptr<content::Content> crossroads(const std::vector<std::string>& choices) {
    const std::string middle = card(R"("Fork")", R"({ "name": "line", "at": [360, 600], "size": [600, 100],
        "text": "You walked on.", "variants": [ { "if": { "path": "left" }, "text": "You went left." },
                                              { "if": { "path": "right" }, "text": "You went right." } ] },
        { "name": "sign", "if": { "path": "left" } })");
    return story_fixture(kPath,
                         {{"Menu", jumps({jump("StartButton", 0, "", "Choice")})},
                          {"Choice", jumps(choices)},
                          {"Middle", middle},
                          {"Fork", card(R"([ { "if": { "path": "left" }, "scene": "EndLeft" }, "EndRight" ])")},
                          {"EndLeft", card(R"("Menu")")},
                          {"EndRight", card(R"("Menu")")}},
                         {{"Choice", "Fork"}}, {"EndLeft", "EndRight"});
}

const std::string kLeft = jump("LeftButton", 0, R"({ "path": "left" })", "Middle");
const std::string kRight = jump("RightButton", 1, R"({ "path": "right" })", "Middle");

TEST(StoryStates, AnEndingReachedOnlyByARouteOfAChoiceTwoScenesBackIsReached) {
    auto content = crossroads({kLeft, kRight});
    const auto graph = tools::explore(*content, "Menu");
    const auto result = tools::check_story(graph, *content);
    EXPECT_TRUE(result.errors.empty()) << ::testing::PrintToString(result.errors);
    EXPECT_TRUE(result.warnings.empty()) << ::testing::PrintToString(result.warnings);
    EXPECT_GT(graph.scenes.at("EndLeft").reached, 0u);
    // The fork tells left from the rest, and past it nothing reads the way
    // before the crossroads forgets it: at the fork, right is the default's
    // state, and each ending has one.
    EXPECT_EQ(graph.scenes.at("Fork").entries, (std::vector<tools::StoryState>{{1}, {0}}));
    EXPECT_EQ(graph.scenes.at("EndRight").entries, (std::vector<tools::StoryState>{{0}}));
}

std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// What check says when the crossroads offers less than the fork expects.
TEST(StoryStates, CheckNamesAnEndingAWayAConditionAndAVariantNoStateReaches) {
    struct Case {
        const char* what;
        std::vector<std::string> choices;
        std::vector<std::string> errors;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"only the right",
         {kRight},
         {"fixture/game.json: /endings/0: the ending EndLeft (EndLeft.json) is reached by no way the story takes "
          "from Menu; the ways that name it: Fork.json: /scripts/0/fields/next/0 (if path = left)",
          "Fork.json: /scripts/0/fields/next/0: the way to EndLeft (if path = left) is taken under no state the "
          "story reaches Fork with",
          "Middle.json: /objects/1/if: \"sign\" is seen only if path = left, which no state the story reaches "
          "Middle with has"},
         {"Middle.json: /objects/0/variants/0: \"line\"'s text if path = left shows under no state the story "
          "reaches Middle with"}},
        {"only the left",
         {kLeft},
         {"fixture/game.json: /endings/1: the ending EndRight (EndRight.json) is reached by no way the story takes "
          "from Menu; the ways that name it: Fork.json: /scripts/0/fields/next/1 (otherwise)",
          "Fork.json: /scripts/0/fields/next/1: the way to EndRight (otherwise) is taken under no state the story "
          "reaches Fork with"},
         {"Middle.json: /objects/0/variants/1: \"line\"'s text if path = right shows under no state the story "
          "reaches Middle with"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto content = crossroads(k.choices);
        auto result = tools::check_story(tools::explore(*content, "Menu"), *content);
        std::sort(result.errors.begin(), result.errors.end());
        EXPECT_EQ(result.errors, sorted(k.errors));
        EXPECT_EQ(result.warnings, sorted(k.warnings));
    }
}

TEST(StoryStates, TheGraphLabelsAWayTheStoryDecidesWithItsCondition) {
    auto content = crossroads({kLeft, kRight});
    const auto graph = tools::explore(*content, "Menu");
    const std::string dot = tools::to_dot(graph);
    EXPECT_THAT(dot, HasSubstr(R"("Fork" -> "EndLeft" [label="Next\nif path = left",)"));
    EXPECT_THAT(dot, HasSubstr(R"("Fork" -> "EndRight" [label="Next\notherwise",)"));
    // A way the state does not decide carries no condition.
    EXPECT_THAT(dot, HasSubstr(R"("Middle" -> "Fork" [label="Next",)"));
}

// A button seen only while a condition holds leads on only so.
TEST(StoryStates, AWayByAButtonSeenOnlyUnderAConditionIsLabelledWithIt) {
    const std::string secret = R"({ "name": "SecretButton", "if": { "path": "left" }, "at": [360, 800],
        "size": [400, 100], "on_tap": [{ "call": "jump.To", "scene": "Menu" }] })";
    auto content = story_fixture(kPath,
                                 {{"Menu", jumps({jump("StartButton", 0, "", "Choice")})},
                                  {"Choice", jumps({kLeft, kRight})},
                                  {"Middle", jumps({secret, jump("OnButton", 0, "", "Menu")})}},
                                 {{"Choice", "Middle"}});
    const auto graph = tools::explore(*content, "Menu");
    const auto& ways = graph.scenes.at("Middle").edges;
    const auto by_secret = std::find_if(ways.begin(), ways.end(), [](const tools::StoryEdge& e) {
        return e.taps == std::vector<std::string>{"SecretButton"};
    });
    ASSERT_NE(by_secret, ways.end());
    EXPECT_EQ(by_secret->condition, "if path = left");
    EXPECT_TRUE(tools::check_story(graph, *content).errors.empty());
}

// A door that leads down to the cellar by a name of its own, which its
// scene file does not hold.
class CellarDoor : public platform::Script {
public:
    static void describe(platform::Contract<CellarDoor>& c) { c.stateless().handler("Open", &CellarDoor::Open); }
    void Open() { load_scene(platform::SceneName{"Cellar"}); }
};

// The state was cut down at the door to what the scenes it names read; the
// cellar, found behind it by playing, reads the way taken, so the state is
// cut again with the cellar counted: its caption for the left is met.
TEST(StoryStates, AWayToASceneItsFileDoesNotNameCutsTheStateAgain) {
    const auto classes = classes_with({platform::script_class<CellarDoor>("CellarDoor")});
    const char* door = R"({ "objects": [ { "name": "DownButton", "at": [360, 600], "size": [400, 100],
        "on_tap": ["door.Open"] } ], "scripts": [ { "id": "door", "class": "CellarDoor" } ] })";
    const std::string cellar = card(R"("Menu")", R"({ "name": "line", "at": [360, 600], "size": [600, 100],
        "text": "A cellar.", "variants": [ { "if": { "path": "left" }, "text": "The cellar on the left." } ] })");
    auto content = story_fixture(kPath,
                                 {{"Menu", jumps({jump("StartButton", 0, "", "Choice")})},
                                  {"Choice", jumps({kLeft, kRight})},
                                  {"Middle", door},
                                  {"Cellar", cellar}},
                                 {{"Choice", "Cellar"}}, {}, classes);
    const auto graph = tools::explore(*content, "Menu");
    EXPECT_EQ(graph.scenes.at("Cellar").entries.size(), 2u);
    const auto result = tools::check_story(graph, *content);
    EXPECT_TRUE(result.errors.empty()) << ::testing::PrintToString(result.errors);
    EXPECT_TRUE(result.warnings.empty()) << ::testing::PrintToString(result.warnings);
}

// Four choices of four words, each its own scene, read only at the end by
// one caption that asks whether each was the second word; and a fifth value
// the first scene's buttons set that nothing reads. The end must be played
// under the 2 x 2 x 2 x 2 states its caption tells apart, not the 4^4
// states of the words (nor more for the fifth value).
TEST(StoryStates, StatesAreCutToWhatTheConditionsAheadTellApart) {
    const char* state = R"({
        "a": { "values": ["w0", "w1", "w2", "w3"], "chapter": 1 }, "b": { "values": ["w0", "w1", "w2", "w3"], "chapter": 1 },
        "c": { "values": ["w0", "w1", "w2", "w3"], "chapter": 1 }, "d": { "values": ["w0", "w1", "w2", "w3"], "chapter": 1 },
        "unread": { "default": 0, "max": 9 } })";
    std::map<std::string, std::string> scenes;
    const char* values = "abcd";
    for (int s = 0; s < 4; ++s) {
        std::vector<std::string> buttons;
        const std::string next = s == 3 ? "End" : fmt::format("S{}", s + 2);
        for (int w = 0; w < 4; ++w) {
            const std::string set = s == 0 ? fmt::format(R"({{ "{}": "w{}", "unread": {} }})", values[s], w, w + 1)
                                           : fmt::format(R"({{ "{}": "w{}" }})", values[s], w);
            buttons.push_back(jump(fmt::format("W{}Button", w), w, set, next));
        }
        scenes[fmt::format("S{}", s + 1)] = jumps(buttons);
    }
    scenes["Menu"] = jumps({jump("StartButton", 0, "", "S1")});
    // Back to the menu, which begins the chapter again: its choices are forgotten.
    scenes["End"] = jumps({R"({ "name": "line", "at": [360, 200], "size": [600, 100], "text": "Some other way.",
        "variants": [ { "if": { "a": "w1", "b": "w1", "c": "w1", "d": "w1" }, "text": "Every second word." } ] })",
                           jump("MenuButton", 2, "", "Menu")});
    auto content = story_fixture(state, scenes, {{"Menu", "End"}});
    const auto graph = tools::explore(*content, "Menu");
    const std::pair<const char*, std::size_t> kEntries[] = {{"Menu", 1}, {"S1", 1}, {"S2", 2},
                                                            {"S3", 4},   {"S4", 8}, {"End", 16}};
    for (const auto& [scene, entries] : kEntries) EXPECT_EQ(graph.scenes.at(scene).entries.size(), entries) << scene;
    // A choosing scene reads nothing and changes only its own value: it is
    // played once, whatever the earlier choices it carries on.
    for (const char* scene : {"S2", "S3", "S4"})
        EXPECT_EQ(graph.scenes.at(scene).plays, graph.scenes.at("S1").plays) << scene;
    const auto result = tools::check_story(graph, *content);
    EXPECT_TRUE(result.errors.empty()) << ::testing::PrintToString(result.errors);
    EXPECT_THAT(result.warnings, Not(Contains(HasSubstr("shows under no state"))));
}

}  // namespace
}  // namespace cr::test
