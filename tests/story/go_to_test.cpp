// The plain jump: every button bound to `jump.To` loads the scene its own
// binding names, in the frame of the tap, and the loader checks each binding
// as it checks a scene field; `jump.Open` and `jump.Back` give a menu opened
// from more than one place its way back.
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

std::unique_ptr<content::Content> crossroads() {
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
     R"(Menu.json: /objects/1/on_tap/0/after: unknown key "after" (expected one of: call, scene, set))"},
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

// Menus opened from more than one place: Settings, opened from the home or a
// level (and reloading itself as its rows change), opens a consent screen in
// turn; each Back returns to whichever scene opened its scene, or to the
// scene its binding names when none did.
std::unique_ptr<content::Content> menus() {
    auto scene = [](std::string_view buttons) {
        return std::string(R"({ "objects": [ )") + std::string(buttons) +
               R"( ], "scripts": [ { "id": "jump", "class": "GoTo" } ] })";
    };
    return fixture({
        {"Home", scene(R"({ "name": "settings", "on_tap": [{ "call": "jump.Open", "scene": "Settings" }] },
                          { "name": "level", "on_tap": [{ "call": "jump.To", "scene": "Level" }] })")},
        {"Level", scene(R"({ "name": "settings", "on_tap": [{ "call": "jump.Open", "scene": "Settings" }] },
                           { "name": "back", "on_tap": [{ "call": "jump.Back", "scene": "Home" }] })")},
        {"Settings", scene(R"({ "name": "again", "on_tap": [{ "call": "jump.To", "scene": "Settings" }] },
                              { "name": "privacy", "on_tap": [{ "call": "jump.Open", "scene": "Consent" }] },
                              { "name": "elsewhere", "on_tap": [{ "call": "jump.To", "scene": "Level" }] },
                              { "name": "back", "on_tap": [{ "call": "jump.Back", "scene": "Home" }] })")},
        {"Consent", scene(R"({ "name": "answer", "on_tap": [{ "call": "jump.Back", "scene": "Home" }] })")},
    });
}

struct Way {
    const char* what;
    const char* from;
    std::vector<std::pair<const char*, const char*>> taps;  // button, the scene it leads to
};
const Way kWays[] = {
    {"opened from a level, back to the level", "Level", {{"settings", "Settings"}, {"back", "Level"}}},
    {"opened from the home, back home", "Home", {{"settings", "Settings"}, {"back", "Home"}}},
    {"reloading itself keeps its way back",
     "Level",
     {{"settings", "Settings"}, {"again", "Settings"}, {"again", "Settings"}, {"back", "Level"}}},
    {"two deep, each back a step",
     "Level",
     {{"settings", "Settings"}, {"privacy", "Consent"}, {"answer", "Settings"}, {"back", "Level"}}},
    {"reached by a plain load, back to its binding's scene", "Settings", {{"back", "Home"}}},
    {"left by a plain load, the ways back are forgotten",
     "Home",
     {{"settings", "Settings"}, {"elsewhere", "Level"}, {"back", "Home"}}},
    {"a way back is taken once",
     "Home",
     {{"level", "Level"}, {"settings", "Settings"}, {"back", "Level"}, {"back", "Home"}}},
};

TEST(GoTo, BackReturnsToTheSceneThatOpenedItsScene) {
    auto content = menus();
    for (const Way& w : kWays) {
        SCOPED_TRACE(w.what);
        Play play(*content, w.from);
        for (const auto& [button, leads_to] : w.taps) {
            play.tap(button);
            ASSERT_EQ(play.scene(), leads_to) << "by " << button;
        }
        EXPECT_TRUE(play.game().errors().empty());
    }
}

// However deep the openings go, the ways back are bounded: the oldest are
// forgotten, and the Backs past the last one kept go to their binding's scene.
TEST(GoTo, TheWaysBackAreBoundedOldestFirst) {
    // Two scenes that open each other, deeper than the bound.
    auto ring = fixture({
        {"Ping", R"({ "objects": [ { "name": "open", "on_tap": [{ "call": "jump.Open", "scene": "Pong" }] },
                                   { "name": "back", "on_tap": [{ "call": "jump.Back", "scene": "Home" }] } ],
                      "scripts": [ { "id": "jump", "class": "GoTo" } ] })"},
        {"Pong", R"({ "objects": [ { "name": "open", "on_tap": [{ "call": "jump.Open", "scene": "Ping" }] },
                                   { "name": "back", "on_tap": [{ "call": "jump.Back", "scene": "Home" }] } ],
                      "scripts": [ { "id": "jump", "class": "GoTo" } ] })"},
        {"Home", R"({ "objects": [] })"},
    });
    Play deep(*ring, "Ping");
    for (std::size_t i = 0; i < engine::Game::kWaysBack + 3; ++i) deep.tap("open");
    for (std::size_t i = 0; i < engine::Game::kWaysBack; ++i) {
        const std::string here = deep.scene();
        deep.tap("back");
        ASSERT_EQ(deep.scene(), here == "Ping" ? "Pong" : "Ping") << "back " << i + 1;
    }
    deep.tap("back");
    EXPECT_EQ(deep.scene(), "Home");
    EXPECT_TRUE(deep.game().errors().empty());
}

}  // namespace
}  // namespace cr::test
