// The story graph, found by playing small games made for it.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <map>
#include <set>

#include <fmt/format.h>

#include "platform/script_class.h"
#include "tools/story_graph.h"
#include "support/play.h"

namespace cr::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// The player's animator of a choice level: a movement for each answer.
const char* kWalksToHerAnswer =
    R"({ "states": [ { "name": "idle" }, { "name": "puncher", "move": [140, 0], "move_time": 1 },
      { "name": "phone", "move": [200, 0], "move_time": 1 } ],
    "transitions": [ { "from": "idle", "to": "puncher", "param": "puncher" },
                     { "from": "idle", "to": "phone", "param": "phone" } ] })";

// A choice level whose two answers lead where it says; it asks for an
// interstitial in both, and holds the controller unless told not to.
std::string level(const char* first, const char* second, bool controller = true,
                  const char* animator = kWalksToHerAnswer) {
    return fmt::format(R"({{ "objects": [ {{ "name": "player", "animator": {} }}, {{ "name": "doorClosed" }},
        {{ "name": "doorOpened", "shown": false }}, {{ "name": "phone" }}, {{ "name": "puncher" }},
        {{ "name": "btnPanel", "shown": false, "children": [
            {{ "name": "PuncherButton", "at": [360, 900], "size": [400, 100], "on_tap": ["level.Puncher"] }},
            {{ "name": "PhoneButton", "at": [360, 1050], "size": [400, 100], "on_tap": ["level.Phone"] }} ] }} ],
      "scripts": [ {{ "id": "level", "class": "Lvl_1_i",
          "fields": {{ "player": "player", "doorClosed": "doorClosed", "doorOpened": "doorOpened", "phone": "phone",
                       "puncher": "puncher", "btnPanel": "btnPanel", "sceneName1": "{}", "sceneName2": "{}",
                       "panelTime": 1 }} }} {} ] }})",
                       animator, first, second, controller ? R"(, { "id": "ads", "class": "Interstitial" })" : "");
}

// A scene whose one button loads `next`.
std::string card(const char* next) {
    return fmt::format(
        R"({{ "objects": [ {{ "name": "a" }}, {{ "name": "go", "at": [360, 640], "size": [300, 120], "on_tap": ["probe.LoadNow"] }} ],
        "scripts": [ {{ "id": "probe", "class": "Probe", "fields": {{ "a": "a", "next": "{}" }} }} ] }})",
        next);
}

const char* kDeadEnd = R"({ "objects": [ { "name": "caption", "text": "The end?" } ] })";

const tools::StoryEdge* edge(const tools::StoryGraph& g, const std::string& from, const std::string& handler) {
    for (const auto& e : g.scenes.at(from).edges)
        if (!e.handlers.empty() && e.handlers.front() == handler) return &e;
    return nullptr;
}

TEST(StoryGraph, FindsEveryAnswerAndWhereItLeadsByPlaying) {
    auto content = fixture({{"Menu", card("Level")}, {"Level", level("Retry", "Menu")}, {"Retry", card("Level")}});
    const auto graph = tools::explore(*content, "Menu");
    const auto* puncher = edge(graph, "Level", "Puncher");
    const auto* phone = edge(graph, "Level", "Phone");
    ASSERT_TRUE(puncher && phone);
    EXPECT_EQ(puncher->to, "Retry");
    EXPECT_EQ(phone->to, "Menu");
    EXPECT_EQ(puncher->interstitials, 1);
    EXPECT_NEAR(phone->seconds, 1 + 13, 0.1);  // the panel's delay, then the answer's 13 s
    EXPECT_TRUE(graph.is_failure("Level", *puncher));
    EXPECT_FALSE(graph.is_failure("Level", *phone));
    const auto result = tools::check_story(graph, *content);
    EXPECT_TRUE(result.errors.empty()) << ::testing::PrintToString(result.errors);
}

// A crossroads of jumps: three buttons of one GoTo, each to its own scene.
const char* kJumps = R"({ "objects": [
    { "name": "LeftButton", "at": [160, 640], "size": [200, 120], "on_tap": [{ "call": "jump.To", "scene": "Left" }] },
    { "name": "RightButton", "at": [560, 640], "size": [200, 120], "on_tap": [{ "call": "jump.To", "scene": "Right" }] },
    { "name": "HiddenButton", "shown": false, "at": [360, 400], "size": [200, 120], "on_tap": [{ "call": "jump.To", "scene": "Lost" }] },
    { "name": "StayButton", "at": [360, 900], "size": [200, 120], "on_tap": [{ "call": "jump.To", "scene": "Menu" }] } ],
  "scripts": [ { "id": "jump", "class": "GoTo" } ] })";

TEST(StoryGraph, FindsEveryJumpOfAGoToAndNoneItsPlayerCannotTap) {
    auto content = fixture({{"Menu", kJumps}, {"Left", card("Menu")}, {"Right", card("Menu")}, {"Lost", card("Menu")}});
    const auto graph = tools::explore(*content, "Menu");
    std::map<std::string, std::vector<std::string>> found;  // where to: the taps
    for (const auto& e : graph.scenes.at("Menu").edges) {
        EXPECT_EQ(e.handlers, std::vector<std::string>{"To"}) << e.to;
        EXPECT_EQ(e.orders, 1) << e.to;
        found[e.to] = e.taps;
    }
    const std::map<std::string, std::vector<std::string>> expected = {
        {"Left", {"LeftButton"}}, {"Right", {"RightButton"}}, {"Menu", {"StayButton"}}};
    EXPECT_EQ(found, expected);
    EXPECT_THAT(tools::check_story(graph, *content).errors, Contains("Lost: no way to it from Menu"));
}

// A settings scene opened from the menu and from a card: its Back leads to
// each scene that opens it, and to its own binding's scene only where no
// scene opens it (here none ever reaches it that way).
TEST(StoryGraph, AnOpenedScenesBackLeadsToEachSceneThatOpensIt) {
    auto opener = [](const char* extra) {
        return std::string(R"({ "objects": [
            { "name": "SettingsButton", "at": [360, 400], "size": [400, 120], "on_tap": [{ "call": "jump.Open", "scene": "Settings" }] })") +
               extra + R"( ], "scripts": [ { "id": "jump", "class": "GoTo" } ] })";
    };
    auto content = fixture({
        {"Menu",
         opener(
             R"(, { "name": "OnButton", "at": [360, 900], "size": [400, 120], "on_tap": [{ "call": "jump.To", "scene": "Card" }] })")},
        {"Card",
         opener(
             R"(, { "name": "HomeButton", "at": [360, 900], "size": [400, 120], "on_tap": [{ "call": "jump.To", "scene": "Menu" }] })")},
        {"Settings", R"({ "objects": [
            { "name": "BackButton", "at": [360, 900], "size": [400, 120], "on_tap": [{ "call": "jump.Back", "scene": "Elsewhere" }] } ],
          "scripts": [ { "id": "jump", "class": "GoTo" } ] })"},
        {"Elsewhere", card("Menu")},
    });
    const auto graph = tools::explore(*content, "Menu");
    std::set<std::string> back_to;
    for (const auto& e : graph.scenes.at("Settings").edges) back_to.insert(e.to);
    EXPECT_EQ(back_to, (std::set<std::string>{"Menu", "Card"}));
    EXPECT_THAT(tools::check_story(graph, *content).errors, Contains("Elsewhere: no way to it from Menu"));
}

// Jumps that load their scene, one of them called Open, and a Back; and a
// jump of another name that opens its scene, as it declares.
class PlainJumps : public platform::Script {
public:
    static void describe(platform::Contract<PlainJumps>& c) {
        c.stateless().jump("Open", &PlainJumps::Open).jump("Back", &PlainJumps::Back);
    }
    void Open(const platform::SceneName& scene) { load_scene(scene); }
    void Back(const platform::SceneName& otherwise) { go_back(otherwise); }
};
class Door : public platform::Script {
public:
    static void describe(platform::Contract<Door>& c) { c.stateless().opens("Enter", &Door::Enter); }
    void Enter(const platform::SceneName& scene) { open_scene(scene); }
};

// The explorer plays a scene as opened from another when the jump that led
// there declares that it opens, whatever the jump and its class are called:
// here plain jumps take GoTo's name and its Open's.
TEST(StoryGraph, AJumpOpensItsSceneByWhatItDeclaresNotByItsName) {
    const auto classes =
        classes_with({platform::script_class<PlainJumps>("GoTo"), platform::script_class<Door>("Door")});
    struct Case {
        const char* cls;
        const char* handler;
        const char* back_to;
    };
    const Case cases[] = {
        {"GoTo", "Open", "Elsewhere"},  // a plain load: no way back, so Back takes its binding's scene
        {"Door", "Enter", "Menu"},      // an opening: Back returns to the scene that opened it
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cls);
        auto content = fixture_of(
            classes,
            {{"Menu", fmt::format(R"({{ "objects": [ {{ "name": "SettingsButton", "at": [360, 400], "size": [400, 120],
                  "on_tap": [{{ "call": "jump.{}", "scene": "Settings" }}] }} ],
                  "scripts": [ {{ "id": "jump", "class": "{}" }} ] }})",
                                  k.handler, k.cls)},
             {"Settings", R"({ "objects": [ { "name": "BackButton", "at": [360, 900], "size": [400, 120],
                  "on_tap": [{ "call": "back.Back", "scene": "Elsewhere" }] } ],
                  "scripts": [ { "id": "back", "class": "GoTo" } ] })"},
             {"Elsewhere", card("Menu")}});
        const auto graph = tools::explore(*content, "Menu");
        const auto& edges = graph.scenes.at("Settings").edges;
        ASSERT_EQ(edges.size(), 1u);
        EXPECT_EQ(edges.front().to, k.back_to);
    }
}

// A card that goes on by itself after a while, or at once on a tap: its
// timer leaves it quiet, so its button is tried, before the timer's time.
TEST(StoryGraph, TriesTheButtonOfACardThatAlsoGoesOnByItself) {
    const char* timed =
        R"({ "objects": [ { "name": "GoOnButton", "at": [360, 900], "size": [400, 120], "on_tap": ["card.Next"] } ],
        "scripts": [ { "id": "card", "class": "Card", "fields": { "next": "Menu", "after": 30 } } ] })";
    auto content = fixture({{"Menu", card("Card")}, {"Card", timed}});
    const auto graph = tools::explore(*content, "Menu");
    const auto* next = edge(graph, "Card", "Next");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->to, "Menu");
    EXPECT_LT(next->seconds, 1.0);
    EXPECT_TRUE(tools::check_story(graph, *content).errors.empty());
}

TEST(StoryGraph, CheckNamesTrapsUnreachableScenesMissingControllersAndLevelsWithNoWayOn) {
    auto content = fixture({{"Menu", card("Level")},
                            {"Level", level("Retry", "Retry", false)},
                            {"Retry", card("Level")},
                            {"Lost", card("End")},
                            {"End", kDeadEnd}});
    const auto result = tools::check_story(tools::explore(*content, "Menu"), *content);
    const auto& e = result.errors;
    EXPECT_THAT(e, Contains("Level: asks for an interstitial but holds no Interstitial"));
    EXPECT_THAT(e, Contains("Level: no order of answers leads on: each of the 2 orders tried ends in failure (Retry)"));
    EXPECT_THAT(e, Contains("End: nothing can be tapped and no scene follows"));
    EXPECT_THAT(e, Contains("Lost: no way to it from Menu"));
    EXPECT_THAT(e, Contains("End: no way back to Menu from it: the player is trapped"));
}

TEST(StoryGraph, CheckWarnsOfTwoAdControllersOfOneFormatInAScene) {
    std::string twice = level("Menu", "Menu");
    twice.insert(twice.rfind(']'), R"(, { "id": "ads2", "class": "Interstitial" }, { "id": "sdk1", "class": "ADS" },
                                     { "id": "sdk2", "class": "ADS" })");
    auto content = fixture({{"Menu", card("Level")}, {"Level", twice}});
    const auto result = tools::check_story(tools::explore(*content, "Menu"), *content);
    EXPECT_TRUE(result.errors.empty()) << ::testing::PrintToString(result.errors);
    EXPECT_THAT(result.warnings, Contains("Level: holds 2 Interstitial scripts, and each answers every interstitial "
                                          "event, so their loads multiply (one a scene is enough)"));
    EXPECT_THAT(result.warnings, Contains(HasSubstr("Level: holds 2 ADS scripts")));
    // One of each, as the game's own scenes hold them, is no warning.
    auto once = fixture({{"Menu", card("Level")}, {"Level", level("Menu", "Menu")}});
    for (const auto& w : tools::check_story(tools::explore(*once, "Menu"), *once).warnings)
        EXPECT_THAT(w, Not(HasSubstr("scripts, and each")));
}

// Ad controllers by what they declare, not by name: the interstitial
// controller's name on a class that declares no role, and a class of
// another name that declares itself that controller.
class NoController : public platform::Script {
public:
    static void describe(platform::Contract<NoController>&) {}
};
class ShowsInterstitials : public platform::Script {
public:
    static void describe(platform::Contract<ShowsInterstitials>& c) { c.role(platform::Role::InterstitialAds); }
};

TEST(StoryGraph, CheckKnowsAnAdControllerByItsDeclaredRoleNotByItsName) {
    const auto classes = classes_with(
        {platform::script_class<NoController>("Interstitial"), platform::script_class<ShowsInterstitials>("Shows")});
    struct Case {
        const char* cls;
        bool controller;
    };
    for (const Case& k : {Case{"Interstitial", false}, Case{"Shows", true}}) {
        SCOPED_TRACE(k.cls);
        // Two of it in a level that asks for interstitials.
        std::string twice = level("Menu", "Menu", false);
        twice.insert(
            twice.rfind(']'),
            fmt::format(R"(, {{ "id": "ads1", "class": "{}" }}, {{ "id": "ads2", "class": "{}" }})", k.cls, k.cls));
        auto content = fixture_of(classes, {{"Menu", card("Level")}, {"Level", twice}});
        const auto result = tools::check_story(tools::explore(*content, "Menu"), *content);
        const auto missing = Contains("Level: asks for an interstitial but holds no Interstitial");
        const auto two = Contains(HasSubstr(fmt::format("Level: holds 2 {} scripts, and each answers", k.cls)));
        if (k.controller) {
            EXPECT_THAT(result.errors, Not(missing));
            EXPECT_THAT(result.warnings, two);
        } else {
            EXPECT_THAT(result.errors, missing);
            EXPECT_THAT(result.warnings, Not(two));
        }
    }
}

TEST(StoryGraph, CheckTapsAsAFingerDoesAndWarnsOfButtonsNoFingerCanTap) {
    struct Case {
        const char* what;
        const char* puncher;  // where the first answer's button is, and how large
        const char* warning;  // null: none about it
    };
    const Case cases[] = {
        {"a finger's size, on the canvas", R"("at": [360, 900], "size": [400, 100])", nullptr},
        {"no size", R"("at": [360, 900])", "is shown but no finger can tap it: it has no size"},
        {"a size of nothing", R"("at": [360, 900], "size": [0, 0])",
         "is shown but no finger can tap it: it has no size"},
        {"off the canvas", R"("at": [900, 900], "size": [100, 100])",
         "is shown but no finger can tap it: it lies off the canvas"},
        {"under the banner's strip", R"("at": [360, 45], "size": [400, 90])",
         "is shown but no finger can tap it: it lies under the banner's strip"},
        {"under the other answer, drawn later", R"("at": [360, 1050], "size": [300, 90])",
         "is shown but no finger can tap it: \"PhoneButton\" lies over it"},
        {"partly covered: tapped where it shows", R"("at": [360, 1000], "size": [400, 100])", nullptr},
        {"smaller than a fingertip", R"("at": [360, 900], "size": [80, 80])",
         "is 80 x 80 canvas units, smaller than a fingertip (88 x 88)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::string answers = level("Menu", "Menu");
        const std::string fine = R"("at": [360, 900], "size": [400, 100])";
        answers.replace(answers.find(fine), fine.size(), k.puncher);
        auto content = fixture({{"Menu", card("Level")}, {"Level", answers}});
        const auto result = tools::check_story(tools::explore(*content, "Menu"), *content);
        // The other answer is always there to tap: no trap.
        EXPECT_TRUE(result.errors.empty()) << ::testing::PrintToString(result.errors);
        if (k.warning)
            EXPECT_THAT(result.warnings, Contains("Level: button \"PuncherButton\" " + std::string(k.warning)));
        else EXPECT_THAT(result.warnings, Not(Contains(HasSubstr("PuncherButton"))));
    }
}

TEST(StoryGraph, ALevelWhoseAnswersNoFingerCanTapIsATrap) {
    std::string answers = level("Menu", "Menu");
    for (const std::string fine :
         {R"("at": [360, 900], "size": [400, 100])", R"("at": [360, 1050], "size": [400, 100])"})
        answers.replace(answers.find(fine), fine.size(), R"("at": [360, 40], "size": [400, 60])");
    auto content = fixture({{"Menu", card("Level")}, {"Level", answers}});
    const auto result = tools::check_story(tools::explore(*content, "Menu"), *content);
    EXPECT_THAT(result.errors, Contains(HasSubstr("Level: nothing can be tapped")));
}

TEST(StoryGraph, CheckNeedsItsStartScene) {
    auto content = fixture({{"Level", level("Level", "Level")}});
    const auto result = tools::check_story(tools::explore(*content, "Menu"), *content);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_THAT(result.errors[0], HasSubstr("no start scene \"Menu\""));
}

TEST(StoryGraph, DrawsScenesByChapterAndMarksFailureAndAdEdges) {
    auto content =
        fixture({{"Menu", card("Lvl_1_i")}, {"Lvl_1_i", level("Lvl_1_iv", "Menu")}, {"Lvl_1_iv", card("Lvl_1_i")}});
    const std::string dot = tools::to_dot(tools::explore(*content, "Menu"));
    EXPECT_THAT(dot, HasSubstr("label=\"Chapter 1\""));
    EXPECT_THAT(dot, HasSubstr("\"Lvl_1_i\" [label=\"Lvl_1_i\\nLvl_1_i, Interstitial\"]"));
    EXPECT_THAT(dot, HasSubstr("\"Lvl_1_i\" -> \"Lvl_1_iv\" [label=\"Puncher\\ninterstitial\", color=firebrick"));
    EXPECT_THAT(dot, HasSubstr("\"Lvl_1_i\" -> \"Menu\" [label=\"Phone\\ninterstitial\"];"));
    EXPECT_THAT(dot, HasSubstr("\"Menu\" [label=\"Menu\\nProbe\", penwidth=2]"));
}

// What a player would see of her answers, for animators that show nothing.
struct SilentAnimator {
    const char* what;
    const char* animator;
    const char* error;
};
const SilentAnimator kSilentAnimators[] = {
    {"no states", "{}",
     R"(Level: its scripts set "phone", "puncher" on "player", whose animator has no states: nothing on screen answers)"},
    {"a parameter no transition waits for",
     R"({ "states": [ { "name": "idle" }, { "name": "phone", "move": [200, 0], "move_time": 1 } ],
          "transitions": [ { "from": "idle", "to": "phone", "param": "phone" } ] })",
     R"(Level: its scripts set "puncher" on "player", but no transition of its animator waits for it (they wait for: "phone"))"},
    {"an integer transition for a bool parameter",
     R"({ "states": [ { "name": "idle" }, { "name": "walk", "move": [200, 0], "move_time": 1 } ],
          "transitions": [ { "from": "idle", "to": "walk", "param": "puncher", "equals": 1 },
                           { "from": "idle", "to": "walk", "param": "phone" } ] })",
     R"(Level: its scripts set "puncher" on "player", but no transition of its animator waits for it (they wait for: "phone", "puncher" = 1))"},
    {"a transition between two states that look the same",
     R"({ "states": [ { "name": "idle" }, { "name": "stood" } ],
          "transitions": [ { "from": "idle", "to": "stood", "param": "puncher" },
                           { "from": "idle", "to": "stood", "param": "phone" } ] })",
     R"(Level: its scripts set "phone", "puncher" on "player", but each transition that waits for them leads from a state that shows nothing of its own to another: nothing on screen answers)"},
};

TEST(StoryGraph, CheckWantsEveryParameterAScriptSetsToChangeWhatIsOnScreen) {
    for (const auto& c : kSilentAnimators) {
        auto content = fixture({{"Menu", card("Level")}, {"Level", level("Menu", "Menu", true, c.animator)}});
        const auto result = tools::check_story(tools::explore(*content, "Menu"), *content);
        EXPECT_THAT(result.errors, Contains(c.error)) << c.what;
        EXPECT_EQ(result.errors.size(), 1u) << c.what << ::testing::PrintToString(result.errors);
    }
    // A scene nobody reaches is reported as such; what its animations lack is a warning.
    auto content = fixture({{"Menu", card("Menu")}, {"Level", level("Menu", "Menu", true, "{}")}});
    const auto result = tools::check_story(tools::explore(*content, "Menu"), *content);
    EXPECT_THAT(result.errors, Contains("Level: no way to it from Menu"));
    EXPECT_THAT(result.warnings, Contains(HasSubstr("Level: its scripts set \"phone\", \"puncher\"")));
}

// The second computer asks for its interstitial in the step that loads the
// next scene: only a controller there can show it.
std::string computers(const char* next) {
    return fmt::format(R"({{ "objects": [ {{ "name": "player", "animator": {{
            "states": [ {{ "name": "idle" }}, {{ "name": "sits", "move": [100, 0], "move_time": 1 }} ],
            "transitions": [ {{ "from": "idle", "to": "sits", "param": "cpu", "equals": 1 }},
                             {{ "from": "idle", "to": "sits", "param": "cpu", "equals": 2 }} ] }} }},
        {{ "name": "wrongComputer", "shown": false }},
        {{ "name": "btnPanel", "shown": false, "children": [
            {{ "name": "Cpu1Button", "at": [200, 1000], "size": [200, 120], "on_tap": ["level.Cpu1"] }},
            {{ "name": "Cpu2Button", "at": [520, 1000], "size": [200, 120], "on_tap": ["level.Cpu2"] }} ] }} ],
      "scripts": [ {{ "id": "level", "class": "Lvl_3_ii",
          "fields": {{ "player": "player", "btnPanel": "btnPanel", "wrongComputer": "wrongComputer",
                       "sceneName1": "Computers", "sceneName2": "{}", "panelTime": 1 }} }},
        {{ "class": "Interstitial" }} ] }})",
                       next);
}

TEST(StoryGraph, CheckWantsTheControllerInTheSceneThatAnAdAskedForAsItLeavesArrivesIn) {
    const std::string with_controller =
        R"({ "objects": [ { "name": "go", "at": [360, 640], "size": [300, 120], "on_tap": ["probe.LoadNow"] }, { "name": "a" } ],
             "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "Menu" } },
                          { "class": "Interstitial" } ] })";
    for (const bool holds : {false, true}) {
        auto content = fixture({{"Menu", card("Computers")},
                                {"Computers", computers("Desk")},
                                {"Desk", holds ? with_controller : card("Menu")}});
        const auto graph = tools::explore(*content, "Menu");
        const auto* cpu2 = edge(graph, "Computers", "Cpu2");
        const auto* cpu1 = edge(graph, "Computers", "Cpu1");
        ASSERT_TRUE(cpu1 && cpu2);
        EXPECT_TRUE(cpu2->interstitial_as_it_leaves);
        EXPECT_FALSE(cpu1->interstitial_as_it_leaves);  // six seconds before it leaves
        const auto result = tools::check_story(graph, *content);
        const char* error =
            "Computers: asks for an interstitial as it loads Desk, so the ad arrives there, but Desk "
            "holds no Interstitial to show it";
        if (holds) EXPECT_TRUE(result.errors.empty()) << ::testing::PrintToString(result.errors);
        else EXPECT_THAT(result.errors, ::testing::ElementsAre(error));
    }
}

// A colour's button in a row of them, each a finger's width, after those in
// `so_far`.
std::string button_at_place(const std::string& so_far, const char* colour, int place) {
    return fmt::format(R"({}{{ "name": "{}Button", "at": [{}, 800], "size": [100, 100], "on_tap": ["level.{}"] }})",
                       so_far.empty() ? "" : ", ", colour, 70 + 115 * place, colour);
}

// The mixing puzzle, its colours as sprites of their own names; pass and
// fail lead to cards. Without a red button, the field of red names the
// purple one, and red cannot be poured.
std::string mixing(bool red_button) {
    std::string buttons;
    int place = 0;
    for (const char* c : {"Green", "Yellow", "Red", "Blue", "Purple"})
        if (red_button || std::string_view(c) != "Red") buttons += button_at_place(buttons, c, place++);
    return fmt::format(R"({{ "objects": [
        {{ "name": "player", "animator": {{ "states": [ {{ "name": "idle" }}, {{ "name": "off", "move": [300, 0], "move_time": 3 }} ],
                                            "transitions": [ {{ "from": "idle", "to": "off", "param": "walk" }} ] }} }},
        {{ "name": "blackPanel", "shown": false }}, {{ "name": "bomb", "shown": false }},
        {{ "name": "chemBlack1", "sprite": "empty" }}, {{ "name": "chemBlack2", "sprite": "empty" }},
        {{ "name": "chemBlack3", "sprite": "empty" }},
        {{ "name": "chemPanel", "shown": false, "children": [ {} ] }} ],
      "scripts": [ {{ "id": "level", "class": "Lvl_2_iii_david",
          "fields": {{ "blackPanel": "blackPanel", "chemPanel": "chemPanel", "chemBlack1": "chemBlack1",
              "chemBlack2": "chemBlack2", "chemBlack3": "chemBlack3", "bomb": "bomb", "player": "player",
              "sceneName1": "Passed", "sceneName2": "Failed",
              "btnBlue": "BlueButton", "btnRed": "{}", "btnPurple": "PurpleButton", "btnGreen": "GreenButton",
              "btnYellow": "YellowButton", "sBlue": "blue", "sRed": "red", "sYellow": "yellow", "sGreen": "green",
              "sPurple": "purple", "panelTime": 0 }} }},
        {{ "class": "Interstitial" }} ] }})",
                       buttons, red_button ? "RedButton" : "PurpleButton");
}

TEST(StoryGraph, CheckFindsAMixingPuzzleWhoseTargetsNoOrderOfPoursReaches) {
    const std::vector<std::string> sprites = {"empty", "green", "yellow", "red", "blue", "purple"};
    auto play = [&](bool red_button) {
        auto content = fixture(
            {{"Menu", card("Mix")}, {"Mix", mixing(red_button)}, {"Failed", card("Mix")}, {"Passed", card("Menu")}},
            sprites);
        const auto graph = tools::explore(*content, "Menu");
        return std::pair{graph, tools::check_story(graph, *content)};
    };
    const auto [graph, good] = play(true);
    EXPECT_TRUE(good.errors.empty()) << ::testing::PrintToString(good.errors);
    const auto& ways = graph.scenes.at("Mix").edges;
    const auto passed = std::find_if(ways.begin(), ways.end(), [](const auto& e) { return e.to == "Passed"; });
    ASSERT_NE(passed, ways.end());
    EXPECT_THAT(passed->handlers, ::testing::ElementsAre("Red", "Yellow"));  // the one order that passes
    // Drawn, the nineteen wrong orders are one arrow to the failure scene.
    const std::string dot = tools::to_dot(graph);
    const std::string arrow = R"("Mix" -> "Failed" [label=")";
    EXPECT_EQ(dot.find(arrow), dot.rfind(arrow));
    EXPECT_THAT(dot, HasSubstr("or 3 more first answers (19 orders)\\ninterstitial\", color=firebrick"));

    const auto [broken_graph, broken] = play(false);
    EXPECT_THAT(broken.errors, Contains("Mix: no order of answers leads on: each of the 12 orders tried ends in "
                                        "failure (Failed)"));
    EXPECT_THAT(broken.errors, Contains("Passed: no way to it from Menu"));
}

// The code lock: its colour buttons in a row, and `extra` more buttons
// below them that call Unlock again (each starts the code's showing over
// and leaves the lock as it was). Without cyan, the field of cyan names the
// pink button, so no button enters cyan and the code cannot be made.
std::string lock(bool cyan, int extra = 0, const char* solution = nullptr) {
    std::string buttons;
    int place = 0;
    for (const char* c : {"Blue", "Orange", "Green", "Red", "Yellow", "Pink", "Cyan"})
        if (cyan || std::string_view(c) != "Cyan") buttons += button_at_place(buttons, c, place++ % 6);
    // The seventh colour and the extra buttons go on a second row.
    if (cyan) buttons.replace(buttons.rfind("800"), 3, "920");
    for (int i = 0; i < extra; ++i)
        buttons += fmt::format(
            R"(, {{ "name": "AgainButton{}", "at": [{}, 920], "size": [100, 100], "on_tap": ["level.Unlock"] }})", i,
            300 + 115 * i);
    std::string places;
    for (int i = 1; i <= 7; ++i) places += fmt::format(R"(, {{ "name": "empty{}", "sprite": "place" }})", i);
    return fmt::format(R"({{ "objects": [
        {{ "name": "btnPanel", "shown": false, "children": [ {} ] }},
        {{ "name": "twoPanel", "shown": false, "children": [
            {{ "name": "SearchButton", "at": [200, 1150], "size": [240, 110], "on_tap": ["level.Search"] }},
            {{ "name": "UnlockButton", "at": [520, 1150], "size": [240, 110], "on_tap": ["level.Unlock"] }} ] }},
        {{ "name": "youreWrong", "shown": false }}, {{ "name": "colorPanel", "shown": false }},
        {{ "name": "tick", "shown": false }}, {{ "name": "cross", "shown": false }},
        {{ "name": "rememberThis", "shown": false }} {} ],
      "scripts": [ {{ "id": "level", "class": "Lvl_3_iii",
          "fields": {{ "btnPanel": "btnPanel", "twoPanel": "twoPanel", "youreWrong": "youreWrong",
              "empty1": "empty1", "empty2": "empty2", "empty3": "empty3", "empty4": "empty4", "empty5": "empty5",
              "empty6": "empty6", "empty7": "empty7", "colorPanel": "colorPanel", "tick": "tick", "cross": "cross",
              "rememberThis": "rememberThis", "sceneName1": "Opened", "sceneName2": "Failed",
              "btnBlue": "BlueButton", "btnPink": "PinkButton", "btnRed": "RedButton", "btnCyan": "{}",
              "btnOrange": "OrangeButton", "btnGreen": "GreenButton", "btnYellow": "YellowButton",
              "sprRed": "red", "sprBlue": "blue", "sprPink": "pink", "sprOrange": "orange", "sprGreen": "green",
              "sprcyan": "cyan", "sprYellow": "yellow", "panelTime": 0 }} }},
        {{ "class": "Rewarded" }} ] {} }})",
                       buttons, places, cyan ? "CyanButton" : "PinkButton",
                       solution ? fmt::format(R"(, "solution": [{}])", solution) : std::string());
}

// The lock asks for a rewarded ad as it leaves: both ways out show it.
std::unique_ptr<content::Content> lock_story(const std::string& lock_scene) {
    const auto showing = [](const char* next) {
        std::string c = card(next);
        c.insert(c.rfind(']'), R"(, { "class": "Rewarded" })");
        return c;
    };
    return fixture(
        {{"Menu", card("Lock")}, {"Lock", lock_scene}, {"Failed", showing("Lock")}, {"Opened", showing("Menu")}},
        {"place", "red", "blue", "pink", "orange", "green", "cyan", "yellow"});
}

const char* kTheCode =
    R"("UnlockButton", "BlueButton", "OrangeButton", "GreenButton", "RedButton", "YellowButton", "PinkButton", "CyanButton")";

TEST(StoryGraph, CheckFindsACodeLockWhoseCodeItsButtonsCannotEnter) {
    auto content = lock_story(lock(false));
    tools::ExploreLimits coarse;
    coarse.dt = 0.25;  // every wait of the lock is a whole number of seconds
    const auto graph = tools::explore(*content, "Menu", coarse);
    const auto result = tools::check_story(graph, *content);
    // Six colours entered, and then nothing left to tap: one line for all 720 orders.
    EXPECT_THAT(result.errors, Contains(HasSubstr("Lock: after tapping UnlockButton, BlueButton, OrangeButton, "
                                                  "GreenButton, RedButton, YellowButton, PinkButton, "
                                                  "nothing can be tapped and no scene follows (720 orders of answers "
                                                  "end so)")));
    EXPECT_THAT(result.errors, Contains("Lock: no order of answers leads on: each of the 721 orders tried ends in "
                                        "failure (Failed, a trap)"));
    EXPECT_THAT(result.errors, Contains("Opened: no way to it from Menu"));
}

const tools::StoryEdge* edge_to(const tools::StoryGraph& g, const std::string& from, const std::string& to) {
    for (const auto& e : g.scenes.at(from).edges)
        if (e.to == to) return &e;
    return nullptr;
}

// Every order of the seven colours is a state of its own on screen, but the
// lock declares that which wrong colour went where changes nothing to come:
// the 5,041 orders are explored as a few hundred states, and buttons that
// start the code's showing over (a loop back to where the lock was) add
// states neither to explore nor to count.
TEST(StoryGraph, ExploresACodeLockOverItsStatesWhateverButtonsLoopBack) {
    for (const int extra : {0, 2}) {
        SCOPED_TRACE(fmt::format("{} extra buttons calling Unlock", extra));
        auto content = lock_story(lock(true, extra));
        const auto graph = tools::explore(*content, "Menu");
        const auto& scene = graph.scenes.at("Lock");
        EXPECT_TRUE(scene.explored_fully) << scene.cut_short;
        const auto* opened = edge_to(graph, "Lock", "Opened");
        const auto* failed = edge_to(graph, "Lock", "Failed");
        ASSERT_TRUE(opened && failed);
        EXPECT_EQ(opened->taps, (std::vector<std::string>{"UnlockButton", "BlueButton", "OrangeButton", "GreenButton",
                                                          "RedButton", "YellowButton", "PinkButton", "CyanButton"}));
        EXPECT_EQ(opened->orders, 1);
        EXPECT_EQ(scene.orders(), 5040 + 1);  // every order of the seven colours, and the search
        EXPECT_EQ(scene.trapped_orders, 0);
        // 2^7 sets of colours entered, each right so far or not: far fewer
        // plays than orders, and no more with the extra buttons than the
        // taps that lead from each state.
        EXPECT_LT(scene.states, 300);
        EXPECT_LT(scene.plays, 300 * (8 + extra));
        const auto result = tools::check_story(graph, *content);
        EXPECT_TRUE(result.errors.empty()) << ::testing::PrintToString(result.errors);
        EXPECT_TRUE(result.warnings.empty()) << ::testing::PrintToString(result.warnings);
    }
}

// A scene with nothing to tap and nothing to come is a trap at once, and a
// long wait costs a frame, not its length in frames: each is one play of a
// few frames, however long the wait (stepped at the explorer's 0.05 s, the
// card's would be 4,000 frames, and a trap waited for 240 s 4,800).
TEST(StoryGraph, ATrapOrALongWaitCostsOnePlay) {
    const char* slow =
        R"({ "objects": [ { "name": "caption", "text": "Later." } ],
        "scripts": [ { "id": "card", "class": "Card", "fields": { "next": "Menu", "after": 200 } } ] })";
    auto content = fixture({{"Menu", card("Slow")}, {"Slow", slow}, {"End", kDeadEnd}});
    const auto graph = tools::explore(*content, "Menu");
    const auto& end = graph.scenes.at("End");
    EXPECT_EQ(end.trapped_orders, 1);
    EXPECT_EQ(end.plays, 1);
    EXPECT_LE(end.frames, 2);
    const auto* later = edge_to(graph, "Slow", "Menu");
    ASSERT_TRUE(later);
    EXPECT_NEAR(later->seconds, 200, 0.01);
    EXPECT_EQ(graph.scenes.at("Slow").plays, 1);
    EXPECT_LE(graph.scenes.at("Slow").frames, 5);
}

// An exploration cut short is a warning that names the scene and why; what
// lies past it is not known to be missing, so it is no error. A solution
// given in the scene file is played first, so the way on is known however
// little else was explored.
TEST(StoryGraph, AnExplorationCutShortIsAWarningAndNoFalseErrorDownstream) {
    tools::ExploreLimits few;
    few.max_plays = 5;  // far short of the code
    for (const bool solved : {false, true}) {
        SCOPED_TRACE(solved ? "with its solution" : "without a solution");
        auto content = lock_story(lock(true, 2, solved ? kTheCode : nullptr));
        const auto graph = tools::explore(*content, "Menu", few);
        EXPECT_FALSE(graph.scenes.at("Lock").explored_fully);
        const auto result = tools::check_story(graph, *content);
        EXPECT_TRUE(result.errors.empty()) << ::testing::PrintToString(result.errors);
        EXPECT_THAT(result.warnings, Contains(HasSubstr("Lock: its exploration was cut short: it was played 5 "
                                                        "times")));
        if (solved) {
            EXPECT_TRUE(edge_to(graph, "Lock", "Opened"));
            EXPECT_THAT(result.warnings, Not(Contains(HasSubstr("Opened:"))));
        } else {
            EXPECT_THAT(result.warnings, Contains("Opened: no way to it from Menu (but Lock was not explored fully)"));
        }
    }
}

TEST(StoryGraph, CheckPlaysASolutionFirstAndProvesItLeadsOn) {
    struct Case {
        const char* what;
        const char* solution;
        const char* error;  // null: none
    };
    const Case cases[] = {
        {"the code", kTheCode, nullptr},
        {"the search, which fails", R"("SearchButton")",
         "Lock: its solution (SearchButton) leads to Failed, its failure, not on"},
        {"a colour before the lock is opened", R"("BlueButton", "UnlockButton")",
         "Lock: its solution cannot be played: at the scene's start, \"BlueButton\" cannot be tapped"},
        {"a colour tapped twice", R"("UnlockButton", "BlueButton", "BlueButton")",
         "Lock: its solution cannot be played: after UnlockButton, BlueButton, \"BlueButton\" cannot be tapped"},
        {"too few colours", R"("UnlockButton", "BlueButton")",
         "Lock: its solution does not solve it: after UnlockButton, BlueButton, the scene waits for more taps"},
        {"taps after the scene has gone", R"("SearchButton", "UnlockButton")",
         "Lock: its solution leaves for Failed after SearchButton, before tapping UnlockButton"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto content = lock_story(lock(true, 0, k.solution));
        const auto result = tools::check_story(tools::explore(*content, "Menu"), *content);
        if (k.error) EXPECT_THAT(result.errors, ::testing::ElementsAre(k.error));
        else EXPECT_TRUE(result.errors.empty()) << ::testing::PrintToString(result.errors);
    }
}

// The choice level above written as a Timeline: its answers' sequences load
// and ask for ads as the C++ level's handlers do; Puncher asks for a
// rewarded ad as it leaves.
std::string timeline_level(const char* first, const char* second) {
    return fmt::format(R"({{ "objects": [ {{ "name": "player", "animator": {} }},
        {{ "name": "btnPanel", "shown": false, "children": [
            {{ "name": "PuncherButton", "at": [360, 900], "size": [400, 100], "on_tap": ["level.Puncher"] }},
            {{ "name": "PhoneButton", "at": [360, 1050], "size": [400, 100], "on_tap": ["level.Phone"] }} ] }} ],
      "scripts": [ {{ "id": "level", "class": "Timeline", "fields": {{ "panel": "btnPanel", "panelTime": 1,
          "sequences": {{
            "Puncher": [ {{ "hide": "btnPanel" }}, {{ "set": "player", "param": "puncher" }}, {{ "wait": 2 }},
                         {{ "ad": "rewarded" }}, {{ "load": "{}" }} ],
            "Phone": [ {{ "hide": "btnPanel" }}, {{ "set": "player", "param": "phone" }}, {{ "ad": "interstitial" }},
                       {{ "wait": 13 }}, {{ "load": "{}" }} ] }} }} }},
        {{ "class": "Interstitial" }}, {{ "class": "Rewarded" }} ] }})",
                       kWalksToHerAnswer, first, second);
}

TEST(StoryGraph, SeesATimelinesLoadsAndAdsAsALevelsWrittenInCpp) {
    auto content =
        fixture({{"Menu", card("Level")}, {"Level", timeline_level("Retry", "Menu")}, {"Retry", card("Level")}});
    const auto graph = tools::explore(*content, "Menu");
    EXPECT_EQ(graph.scenes.at("Level").classes, "Timeline, Interstitial, Rewarded");
    const auto* puncher = edge(graph, "Level", "Puncher");
    const auto* phone = edge(graph, "Level", "Phone");
    ASSERT_TRUE(puncher && phone);
    EXPECT_EQ(puncher->to, "Retry");
    EXPECT_EQ(phone->to, "Menu");
    EXPECT_EQ(puncher->rewarded, 1);
    EXPECT_TRUE(puncher->rewarded_as_it_leaves);
    EXPECT_EQ(phone->interstitials, 1);
    EXPECT_FALSE(phone->interstitial_as_it_leaves);
    EXPECT_NEAR(phone->seconds, 1 + 13, 0.1);
    EXPECT_TRUE(graph.is_failure("Level", *puncher));
    const auto result = tools::check_story(graph, *content);
    // Retry holds no Rewarded to show the ad asked for as Level leaves: said
    // as it is said of a C++ level.
    EXPECT_THAT(result.errors, ::testing::ElementsAre(HasSubstr("Level: asks for a rewarded ad as it loads Retry")));
    const std::string dot = tools::to_dot(graph);
    EXPECT_THAT(dot, HasSubstr("\"Level\" -> \"Retry\" [label=\"Puncher\\nrewarded\", color=firebrick"));
    EXPECT_THAT(dot, HasSubstr("\"Level\" -> \"Menu\" [label=\"Phone\\ninterstitial\""));
}

}  // namespace
}  // namespace cr::test
