// The story graph, found by playing small games made for it.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <fmt/format.h>

#include "app/story_graph.h"
#include "support/play.h"

namespace cr::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// A choice level whose two answers lead where it says; it asks for an
// interstitial in both, and holds the controller unless told not to.
std::string level(const char* first, const char* second, bool controller = true) {
    // Doubled braces come out of fmt as single ones, so the three bare {} are the places filled:
    // first, second and the optional ads script. That script is an argument and not part of the
    // format string, which is why its braces are single; its leading comma continues the scripts
    // list.
    return fmt::format(R"({{ "objects": [ {{ "name": "player", "animator": {{}} }}, {{ "name": "doorClosed" }},
        {{ "name": "doorOpened", "shown": false }}, {{ "name": "phone" }}, {{ "name": "puncher" }},
        {{ "name": "btnPanel", "shown": false, "children": [
            {{ "name": "PuncherButton", "on_tap": ["level.Puncher"] }},
            {{ "name": "PhoneButton", "on_tap": ["level.Phone"] }} ] }} ],
      "scripts": [ {{ "id": "level", "class": "Lvl_1_i",
          "fields": {{ "player": "player", "doorClosed": "doorClosed", "doorOpened": "doorOpened", "phone": "phone",
                       "puncher": "puncher", "btnPanel": "btnPanel", "sceneName1": "{}", "sceneName2": "{}",
                       "panelTime": 1 }} }} {} ] }})",
                       first, second, controller ? R"(, { "id": "ads", "class": "Interstitial" })" : "");
}

// A scene whose one button loads `next`.
std::string card(const char* next) {
    return fmt::format(R"({{ "objects": [ {{ "name": "a" }}, {{ "name": "go", "on_tap": ["probe.LoadNow"] }} ],
        "scripts": [ {{ "id": "probe", "class": "Probe", "fields": {{ "a": "a", "next": "{}" }} }} ] }})", next);
}

// Does not go through fmt, hence the single braces. It has neither a button nor a script, so
// nothing in it can lead to another scene.
const char* kDeadEnd = R"({ "objects": [ { "name": "caption", "text": "The end?" } ] })";

// Matches on the first handler of an edge and gives the first such edge. The pointer goes into g's
// own edges, so the graph has to be a variable that outlives it, not a temporary.
const app::StoryEdge* edge(const app::StoryGraph& g, const std::string& from, const std::string& handler) {
    for (const auto& e : g.scenes.at(from).edges)
        if (!e.handlers.empty() && e.handlers.front() == handler) return &e;
    return nullptr;
}

TEST(StoryGraph, FindsEveryAnswerAndWhereItLeadsByPlaying) {
    // Retry and Menu hold the same card back to Level, so the two failure checks below do not
    // differ by what those scenes contain; what differs is that Menu is the start given to
    // explore.
    auto content = fixture({{"Menu", card("Level")}, {"Level", level("Retry", "Menu")}, {"Retry", card("Level")}});
    const auto graph = app::explore(*content, "Menu");
    const auto* puncher = edge(graph, "Level", "Puncher");
    const auto* phone = edge(graph, "Level", "Phone");
    ASSERT_TRUE(puncher && phone);
    EXPECT_EQ(puncher->to, "Retry");
    EXPECT_EQ(phone->to, "Menu");
    EXPECT_EQ(puncher->interstitials, 1);
    EXPECT_NEAR(phone->seconds, 1 + 13, 0.1);  // the panel's delay, then the answer's 13 s
    EXPECT_TRUE(graph.is_failure("Level", *puncher));
    EXPECT_FALSE(graph.is_failure("Level", *phone));
    const auto result = app::check_story(graph, *content);
    EXPECT_TRUE(result.errors.empty()) << ::testing::PrintToString(result.errors);
}

TEST(StoryGraph, CheckNamesTrapsUnreachableScenesMissingControllersAndLevelsWithNoWayOn) {
    // Level's answers both go to Retry, which goes back to Level. Lost leads to End, but nothing
    // leads to Lost. End is thus reported on two grounds: no way out at all, and no way back to
    // Menu.
    auto content = fixture({{"Menu", card("Level")},
                            {"Level", level("Retry", "Retry", false)},
                            {"Retry", card("Level")},
                            {"Lost", card("End")},
                            {"End", kDeadEnd}});
    const auto result = app::check_story(app::explore(*content, "Menu"), *content);
    const auto& e = result.errors;
    EXPECT_THAT(e, Contains("Level: asks for an interstitial but holds no Interstitial"));
    EXPECT_THAT(e, Contains("Level: every answer leads back to it; no way on"));
    EXPECT_THAT(e, Contains("End: nothing can be tapped and no scene follows"));
    EXPECT_THAT(e, Contains("Lost: no way to it from Menu"));
    EXPECT_THAT(e, Contains("End: no way back to Menu from it: the player is trapped"));
}

TEST(StoryGraph, CheckNeedsItsStartScene) {
    auto content = fixture({{"Level", level("Level", "Level")}});
    const auto result = app::check_story(app::explore(*content, "Menu"), *content);
    // Level leads nowhere but to itself, which the test above expects to be an error, yet one
    // error is wanted here: a missing start is reported alone. ASSERT keeps [0] from reading an
    // empty list.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_THAT(result.errors[0], HasSubstr("no start scene \"Menu\""));
}

TEST(StoryGraph, DrawsScenesByChapterAndMarksFailureAndAdEdges) {
    auto content = fixture({{"Menu", card("Lvl_1_i")}, {"Lvl_1_i", level("Lvl_1_iv", "Menu")}, {"Lvl_1_iv", card("Lvl_1_i")}});
    const std::string dot = app::to_dot(app::explore(*content, "Menu"));
    EXPECT_THAT(dot, HasSubstr("label=\"Chapter 1\""));
    EXPECT_THAT(dot, HasSubstr("\"Lvl_1_i\" [label=\"Lvl_1_i\\nLvl_1_i, Interstitial\"]"));
    EXPECT_THAT(dot, HasSubstr("\"Lvl_1_i\" -> \"Lvl_1_iv\" [label=\"Puncher\\ninterstitial\", color=firebrick"));
    // The closing bracket right after the label shows that this edge carries no colour, unlike the
    // failure edge above. In these literals \\n is a backslash and an n, a line break for dot to
    // read.
    EXPECT_THAT(dot, HasSubstr("\"Lvl_1_i\" -> \"Menu\" [label=\"Phone\\ninterstitial\"];"));
    EXPECT_THAT(dot, HasSubstr("\"Menu\" [label=\"Menu\\nProbe\", penwidth=2]"));
}

}  // namespace
}  // namespace cr::test
