// The plain jump: every button bound to `jump.To` loads the scene its own
// binding names, in the frame of the tap, and the loader checks each binding
// as it checks a scene field.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "support/play.h"

namespace cr::test {
namespace {

using ::testing::HasSubstr;

// Three buttons, three targets; a fourth button that calls a plain handler
// written out as an object; a fifth that jumps back to the scene itself.
const char* kCrossroads = R"({
  "objects": [
    { "name": "left", "on_tap": [{ "call": "jump.To", "scene": "Left" }] },
    { "name": "right", "on_tap": [{ "$comment": "the long way", "call": "jump.To", "scene": "Right" }] },
    { "name": "back", "on_tap": [{ "call": "jump.To", "scene": "Menu" }] },
    { "name": "again", "on_tap": [{ "call": "jump.To", "scene": "Crossroads" }] },
    { "name": "a" },
    { "name": "probe", "on_tap": [{ "call": "probe.LoadNow" }] } ],
  "scripts": [ { "id": "jump", "class": "GoTo" },
               { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "Right" } } ] })";

std::unique_ptr<engine::Content> crossroads() {
    const char* empty = R"({ "objects": [] })";
    return fixture({{"Crossroads", kCrossroads}, {"Left", empty}, {"Right", empty}, {"Menu", empty}});
}

struct Jump {
    const char* button;
    const char* loads;
};
const Jump kJumps[] = {
    {"left", "Left"}, {"right", "Right"}, {"back", "Menu"}, {"again", "Crossroads"}, {"probe", "Right"}};

TEST(GoTo, EachButtonLoadsItsOwnSceneInTheFrameOfTheTap) {
    auto content = crossroads();
    for (const Jump& j : kJumps) {
        SCOPED_TRACE(j.button);
        Play play(*content, "Crossroads");
        play.advance_to(0.5);
        const double t = play.tap(j.button);
        EXPECT_EQ(play.scene(), j.loads);
        ASSERT_EQ(play.count("scene"), 2u);
        EXPECT_DOUBLE_EQ(play.events("scene").back().t, t);
        EXPECT_TRUE(play.game().errors().empty());
    }
}

TEST(GoTo, ItsScenesAreTheScenesLinks) {
    auto content = crossroads();
    const auto& links = content->scene("Crossroads")->scene_links;
    for (const char* scene : {"Left", "Right", "Menu", "Crossroads"})
        EXPECT_NE(std::find(links.begin(), links.end(), scene), links.end()) << scene;
}

// A scene with one button, and one animation event, bound as given.
std::string scene_with(std::string_view on_tap, std::string_view events = "[]") {
    return std::string(R"({ "objects": [ { "name": "a" }, { "name": "go", "on_tap": )") + std::string(on_tap) +
           R"(, "animator": { "states": [ { "name": "idle", "events": )" + std::string(events) +
           R"( } ] } } ],
        "scripts": [ { "id": "jump", "class": "GoTo" },
                     { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "Next" } } ] })";
}

struct Refusal {
    const char* what;
    std::string scene;
    const char* problem;
};
const Refusal kRefusals[] = {
    {"a jump named as a plain handler", scene_with(R"(["jump.To"])"),
     R"(Menu.json: /objects/1/on_tap/0: button "go" calls "To", which takes a scene: expected { "call": "jump.To", "scene": ... })"},
    {"a jump without its scene", scene_with(R"([{ "call": "jump.To" }])"),
     R"(Menu.json: /objects/1/on_tap/0/call: button "go" calls "To", which takes a scene: expected { "call": "jump.To", "scene": ... })"},
    {"a scene the content does not have", scene_with(R"([{ "call": "jump.To", "scene": "Lvl_9_i" }])"),
     R"(Menu.json: /objects/1/on_tap/0/scene: names scene "Lvl_9_i", which the content does not have)"},
    {"a path for a scene", scene_with(R"([{ "call": "jump.To", "scene": "../Next" }])"),
     R"(Menu.json: /objects/1/on_tap/0/scene: names scene "../Next", which the content does not have)"},
    {"a scene that is not a name", scene_with(R"([{ "call": "jump.To", "scene": 3 }])"),
     R"(Menu.json: /objects/1/on_tap/0/scene: expected a string, got )"},
    {"a scene for a handler that takes none", scene_with(R"([{ "call": "probe.Ping", "scene": "Next" }])"),
     R"(Menu.json: /objects/1/on_tap/0/scene: button "go" calls "Ping", which takes no scene; leave out "scene")"},
    {"a binding without its call", scene_with(R"([{ "scene": "Next" }])"),
     R"(Menu.json: /objects/1/on_tap/0: missing "call", the "script.Handler" the button calls)"},
    {"a key a binding does not hold", scene_with(R"([{ "call": "jump.To", "scene": "Next", "after": 1 }])"),
     R"(Menu.json: /objects/1/on_tap/0/after: unknown key "after" (expected one of: call, scene))"},
    {"a binding that is neither", scene_with(R"([true])"),
     R"(Menu.json: /objects/1/on_tap/0: expected "script.Handler" or { "call": "script.Handler", "scene": ... }, got )"},
    {"a jump from an animation event", scene_with(R"(["probe.Ping"])", R"([{ "at": 1, "call": "jump.To" }])"),
     R"(Menu.json: /objects/1/animator/states/0/events/0/call: the animator of "go" calls "To", which takes a scene; only a button can name one)"},
};

TEST(GoTo, TheLoaderRefusesABindingThatDoesNotFitItsHandler) {
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(r.what);
        const auto found = problems_of({{"Menu", r.scene}, {"Next", R"({ "objects": [] })"}});
        ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
        EXPECT_THAT(found[0], HasSubstr(r.problem));
    }
}

TEST(GoTo, TheSameBindingsFittingTheirHandlersLoad) {
    EXPECT_TRUE(problems_of({{"Menu", scene_with(R"([{ "call": "jump.To", "scene": "Next" }, "probe.Ping"])")},
                             {"Next", R"({ "objects": [] })"}})
                    .empty());
}

}  // namespace
}  // namespace cr::test
