// Animators with states: transitions on the parameters scripts set, what the
// window draws as a function of the clock, animation events as delayed calls,
// and the loader's word on bad animator data.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <cmath>

#include "support/play.h"
#include "support/probes.h"

namespace cr::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A door that opens (two frames and two events), a looping counter, and a
// walk, with a knob that goes wherever the door goes.
const char* kDoorScene = R"({
  "objects": [
    { "name": "door", "sprite": "plain", "at": [100, 200], "animator": {
        "states": [
          { "name": "closed", "sprite": "shut" },
          { "name": "opening", "frames": ["ajar", "open"], "frame_time": 0.5,
            "events": [ { "at": 0.25, "call": "probe.Ping" } ] },
          { "name": "counted", "frames": ["one", "two", "three"], "frame_time": 0.2, "loop": true },
          { "name": "walk", "move": [100, -40], "move_time": 2 },
          { "name": "still" }
        ],
        "transitions": [
          { "from": "closed", "to": "opening", "param": "open",
            "events": [ { "at": 1.0, "call": "probe.Pong" } ] },
          { "from": "opening", "to": "closed", "param": "close" },
          { "from": "*", "to": "counted", "param": "count", "equals": 2 },
          { "from": "*", "to": "walk", "param": "count", "equals": 3 },
          { "from": "closed", "to": "still", "param": "count", "equals": 1 },
          { "from": "closed", "to": "walk", "param": "count", "equals": 2 },
          { "from": "walk", "to": "still", "param": "close" }
        ] },
      "children": [ { "name": "knob", "at": [10, 0] } ] },
    { "name": "open", "on_tap": ["probe.Open"] },
    { "name": "close", "on_tap": ["probe.Close"] },
    { "name": "count", "on_tap": ["probe.Count"] },
    { "name": "countTrue", "on_tap": ["probe.CountTrue"] },
    { "name": "leave", "on_tap": ["menu.chap1"] }
  ],
  "scripts": [
    { "id": "probe", "class": "AnimProbe", "fields": { "target": "door" } },
    { "id": "menu", "class": "LoadScenes",
      "fields": { "sceneName1": "Other", "sceneName2": "Other", "sceneName3": "Other", "sceneName4": "Other",
                  "sceneName5": "Other", "sceneName6": "Other", "levelsname": "Other" } }
  ] })";

// Positions are sums of floats: equal to a hundredth of a pixel.
::testing::AssertionResult is_at(platform::Vec2 got, double x, double y) {
    // Both axes must be strictly closer than 0.01. The floats are widened first, so the comparison
    // is made in double.
    if (std::abs(static_cast<double>(got.x) - x) < 0.01 && std::abs(static_cast<double>(got.y) - y) < 0.01)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "is at " << got.x << ", " << got.y << ", not " << x << ", " << y;
}

// The sprites the fixture's content offers. One that a scene names but this list lacks is a loader
// problem, so a sprite added to the door scene belongs here too.
const std::vector<std::string> kSprites = {"plain", "shut", "ajar", "open", "one", "two", "three"};

// Plays the door scene afresh for each test. Tests change parameters by tapping objects whose
// handlers belong to the probe script, and then read the door's state, sprite and offset.
class Animator : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is shared by all tests of the program, so pings left by an earlier test must go
        // before this one compares it.
        probe_log().clear();
        // "Other" is an empty scene for the "leave" button to load.
        content_ = fixture({{"Door", kDoorScene}, {"Other", R"({ "objects": [] })"}}, kSprites);
        play_ = std::make_unique<Play>(*content_, "Door");
    }
    Play& play() { return *play_; }
    engine::Node& door() { return play().node("door"); }
    // The sprite is computed for the time given, so a test can ask about a later moment without
    // advancing the game.
    std::string_view sprite_at(double t) { return door().sprite_at(t).name(); }
    std::string_view state() { return door().anim_state(); }
    // Count sets "count" to this value.
    double count(int value) {
        // The value has to be in the script before the tap, because the handler reads it when the
        // tap runs it.
        play().script<AnimProbe>("probe").value = value;
        return play().tap("count");
    }

    // Declared before play_, and so destroyed after it: the play is built on this content and must
    // not outlive it.
    std::unique_ptr<content::Content> content_;
    std::unique_ptr<Play> play_;
};

TEST_F(Animator, StartsInItsFirstStateShowingThatStatesSprite) {
    // No parameter has been set yet: the animator begins in the first state of its list.
    EXPECT_EQ(state(), "closed");
    EXPECT_EQ(sprite_at(play().clock()), "shut");
    EXPECT_EQ(door().sprite().name(), "plain") << "the renderer's own sprite is the script's, untouched";
}

TEST_F(Animator, TakesABoolTransitionWhenItsParameterIsSetAndOnlyFromItsState) {
    play().tap("close");  // no transition leaves "closed" on "close"
    EXPECT_EQ(state(), "closed");
    play().tap("open");
    EXPECT_EQ(state(), "opening");
    play().tap("open");  // nothing leaves "opening" on "open"
    EXPECT_EQ(state(), "opening");
    play().tap("close");
    EXPECT_EQ(state(), "closed");
}

TEST_F(Animator, TakesAnIntegerTransitionOnlyOnItsValueAndFromAnyState) {
    // No transition on "count" has the value 5, so the parameter changes and the state does not.
    count(5);
    EXPECT_EQ(state(), "closed");
    play().tap("countTrue");  // "count" set true is not "count" set to 1
    EXPECT_EQ(state(), "closed");
    // The transition on 1 leaves "closed" only, so it has to be tried before the state changes.
    count(1);
    EXPECT_EQ(state(), "still");
    // From here on the "*" transitions apply, each taken from a different state: still to counted,
    // counted to walk, and walk back to counted.
    count(2);
    EXPECT_EQ(state(), "counted");
    count(3);
    EXPECT_EQ(state(), "walk");
    count(2);
    EXPECT_EQ(state(), "counted");
}

// Both transitions fit "closed" with a count of 2, so the order in the scene's list decides.
// Reordering that list would change the outcome.
TEST_F(Animator, TakesTheFirstTransitionThatFits) {
    count(2);  // "*" to counted is listed before closed to walk
    EXPECT_EQ(state(), "counted");
}

TEST_F(Animator, AnAnyStateTransitionDoesNotRestartTheStateItLeadsTo) {
    const double t0 = count(2);
    play().advance_to(t0 + 0.3);
    // "*" matches "counted" as well, but setting the same value again must leave the running state
    // alone.
    count(2);
    // Frames last 0.2 s, so 0.39 s after the first entry is still frame two and 0.4 s begins frame
    // three. Had the second tap restarted the state, it would be about 0.1 s old and show "one".
    EXPECT_EQ(sprite_at(t0 + 0.39), "two");
    EXPECT_EQ(sprite_at(t0 + 0.4), "three") << "still counted from the first entry";
}

TEST_F(Animator, ShowsFramesInTurnAndHoldsTheLastUnlessItLoops) {
    const double t0 = play().tap("open");
    EXPECT_EQ(sprite_at(t0), "ajar");
    EXPECT_EQ(sprite_at(t0 + 0.49), "ajar");
    // A frame begins exactly at its multiple of frame_time: 0.5 s belongs to the second frame, and
    // without loop that one stays.
    EXPECT_EQ(sprite_at(t0 + 0.5), "open");
    EXPECT_EQ(sprite_at(t0 + 60), "open");

    // Goes from "opening" to "counted" through the "*" transition, so frame times now count from
    // t1.
    const double t1 = count(2);
    EXPECT_EQ(sprite_at(t1 + 0.19), "one");
    EXPECT_EQ(sprite_at(t1 + 0.2), "two");
    EXPECT_EQ(sprite_at(t1 + 0.59), "three");
    // Three frames of 0.2 s make a round of 0.6 s, and at its end the first frame shows again.
    EXPECT_EQ(sprite_at(t1 + 0.6), "one");
}

TEST_F(Animator, AStateWithNoSpriteOfItsOwnShowsTheRenderersSprite) {
    // "still" is reached by way of "walk", as "close" leads there from no other state.
    count(3);
    play().tap("close");
    EXPECT_EQ(state(), "still");
    EXPECT_EQ(sprite_at(play().clock()), "plain");
}

TEST_F(Animator, MovesEvenlyOverItsTimeAndMovementsAddUp) {
    // Enters "walk", which moves by (100, -40) over 2 s. Halfway, at 1 s, the offset is (50, -20).
    const double t0 = count(3);
    EXPECT_TRUE(is_at(door().offset_at(t0), 0, 0));
    EXPECT_TRUE(is_at(door().offset_at(t0 + 1), 50, -20));
    // At 1.99 s the offset is about (99.5, -39.8), still outside the tolerance, so the move may
    // not finish early.
    EXPECT_FALSE(is_at(door().offset_at(t0 + 1.99), 100, -40));
    EXPECT_TRUE(is_at(door().offset_at(t0 + 2), 100, -40));
    // After its time the move holds its end point instead of carrying on.
    EXPECT_TRUE(is_at(door().offset_at(t0 + 60), 100, -40));

    // What scripts and taps see is where it is drawn, children with it.
    play().advance_to(t0 + 1);
    // The door is placed at (100, 200) and has moved by (50, -20), which gives (150, 180). The
    // knob sits 10 to the right of it and moves along. Unlike offset_at, position takes no time,
    // so the clock is advanced first.
    EXPECT_TRUE(is_at(door().position(), 150, 180));
    EXPECT_TRUE(is_at(play().node("knob").position(), 160, 180));

    // A state without a movement keeps the object where it got to; the next
    // movement starts from there.
    play().tap("close");  // one frame later: 1.01 s of the 2 s walk
    const double t1 = play().clock();
    EXPECT_EQ(state(), "still");
    // 1.01 s of 2 s is 0.505 of the way: 50.5 across and -20.2 down the list's second axis.
    const platform::Vec2 reached = door().offset_at(t1);
    EXPECT_TRUE(is_at(reached, 50.5, -20.2));
    // Leaving "walk" freezes the offset: a minute later the door has neither finished the move nor
    // gone back.
    EXPECT_TRUE(is_at(door().offset_at(t1 + 60), reached.x, reached.y));
    const double t2 = count(3);
    // The second walk adds its whole movement to the offset already reached, ending near (150.5,
    // -60.2).
    EXPECT_TRUE(is_at(door().offset_at(t2 + 2), reached.x + 100, reached.y - 40));
}

TEST_F(Animator, FiresTheEventsOfAStateAndOfATransitionAtTheirTimes) {
    // One tap starts both clocks: "ping" belongs to the state "opening" at 0.25 s, and "pong" to
    // the transition into it at 1.0 s.
    const double t0 = play().tap("open");
    play().advance_to(t0 + 0.24);
    EXPECT_THAT(probe_log(), ElementsAre());
    play().advance_to(t0 + 0.25);
    EXPECT_THAT(probe_log(), ElementsAre("ping"));
    play().advance_to(t0 + 0.99);
    EXPECT_THAT(probe_log(), ElementsAre("ping"));
    play().advance_to(t0 + 1.0);
    EXPECT_THAT(probe_log(), ElementsAre("ping", "pong"));
    // Staying in the state does not fire its events a second time.
    play().advance_by(5);
    EXPECT_THAT(probe_log(), ElementsAre("ping", "pong"));
}

TEST_F(Animator, FiresTheEventsAgainOnEachEntry) {
    const double t0 = play().tap("open");
    play().advance_to(t0 + 1.0);
    // The only way to enter "opening" is from "closed", so the door has to close before it can
    // open again. Both events have fired by now, so closing drops none.
    play().tap("close");
    const double t1 = play().tap("open");
    play().advance_to(t1 + 1.0);
    EXPECT_THAT(probe_log(), ElementsAre("ping", "pong", "ping", "pong"));
}

TEST_F(Animator, DropsTheEventsOfAStateLeftBeforeTheirTime) {
    const double t0 = play().tap("open");
    play().advance_to(t0 + 0.1);
    // At about 0.1 s neither event is due. Leaving the state cancels the state's own "ping" and
    // also the "pong" of the transition that led into it.
    play().tap("close");
    play().advance_by(5);
    EXPECT_THAT(probe_log(), Not(Contains("ping")));
    EXPECT_THAT(probe_log(), Not(Contains("pong")));
    // The calls are taken out of the queue, rather than kept there and ignored when their time
    // comes.
    EXPECT_EQ(play().game().scene()->pending_calls(), 0u);
}

TEST_F(Animator, DropsItsEventsWithItsScene) {
    const double t0 = play().tap("open");
    play().advance_to(t0 + 0.1);
    // Runs the menu script's chap1, which loads "Other" while both events are still waiting.
    play().tap("leave");
    ASSERT_EQ(play().scene(), "Other");
    EXPECT_EQ(play().game().scene()->pending_calls(), 0u);
    // Runs well past 0.25 s and 1.0 s, so a call that outlived its scene would show up in the log.
    play().advance_by(5);
    EXPECT_THAT(probe_log(), ElementsAre());
}

TEST_F(Animator, TracesOnlyTheParameterNotItsOwnChanges) {
    // Events recorded while the scene started are left out by counting from here.
    const std::size_t before = play().trace().events().size();
    const double t0 = play().tap("open");
    // Two seconds take in the state change and both animation events, so any of them that were
    // traced would be in the list.
    play().advance_to(t0 + 2);
    const auto& all = play().trace().events();
    std::vector<std::string> kinds;
    for (std::size_t i = before; i < all.size(); ++i) kinds.push_back(all[i].ev);
    // The tap and the parameter it set are the whole record.
    EXPECT_THAT(kinds, ElementsAre("tap", "anim"));
}

// The first state is entered by the scene load and not by a transition, yet its events run all the
// same. With the clock at 0 on load, the event at 0.5 s is due at clock 0.5.
TEST(AnimatorStart, FiresTheFirstStatesEventsCountedFromTheSceneLoad) {
    probe_log().clear();
    auto content = fixture({{"One", R"({ "objects": [ { "name": "a", "animator": { "states": [
        { "name": "idle", "events": [ { "at": 0.5, "call": "probe.Ping" } ] } ] } } ],
      "scripts": [ { "id": "probe", "class": "AnimProbe", "fields": { "target": "a" } } ] })"}});
    Play play(*content, "One");
    play.advance_to(0.49);
    EXPECT_THAT(probe_log(), ElementsAre());
    play.advance_to(0.5);
    EXPECT_THAT(probe_log(), ElementsAre("ping"));
}

TEST(AnimatorStart, AnAnimatorWithoutStatesOnlyHoldsItsParameters) {
    auto content = fixture({{"One", R"({ "objects": [ { "name": "a", "sprite": "plain", "animator": {} },
        { "name": "open", "on_tap": ["probe.Open"] } ],
      "scripts": [ { "id": "probe", "class": "AnimProbe", "fields": { "target": "a" } } ] })"}},
                           {"plain"});
    // An empty animator object loads without complaint and still takes parameters.
    Play play(*content, "One");
    const double t0 = play.tap("open");
    // A parameter set to true reads back as 1.
    EXPECT_EQ(play.param("a", "open"), 1);
    // Without states there is no current one, so the name is empty, the node's own sprite is drawn
    // and the offset stays zero.
    EXPECT_EQ(play.node("a").anim_state(), "");
    EXPECT_EQ(play.node("a").sprite_at(t0).name(), "plain");
    EXPECT_TRUE(is_at(play.node("a").offset_at(t0 + 10), 0, 0));
}

// ---- the loader ---------------------------------------------------------------

struct BadAnimator {
    // Also becomes the test's name, so two entries must still differ once their punctuation is
    // replaced by underscores.
    const char* what;
    const char* animator;  // the "animator" of object "door"
    const char* expected;  // a part of the one problem reported
};

const BadAnimator kBadAnimators[] = {
    {"unknown state in to",
     R"({ "states": [ { "name": "closed" }, { "name": "open" } ],
          "transitions": [ { "from": "closed", "to": "opne", "param": "open" } ] })",
     R"(/objects/0/animator/transitions/0/to: no state "opne" in the animator of "door" (it has: closed, open))"},
    {"unknown state in from",
     R"({ "states": [ { "name": "closed" } ], "transitions": [ { "from": "shut", "to": "closed", "param": "p" } ] })",
     R"(/transitions/0/from: no state "shut" in the animator of "door" (it has: closed))"},
    {"transitions without states", R"({ "transitions": [ { "from": "*", "to": "open", "param": "p" } ] })",
     R"(no state "open" in the animator of "door" (it has: none))"},
    {"missing from", R"({ "states": [ { "name": "closed" } ], "transitions": [ { "to": "closed", "param": "p" } ] })",
     R"(/transitions/0: missing "from", a state's name or "*" for any state)"},
    {"missing param", R"({ "states": [ { "name": "closed" } ], "transitions": [ { "from": "*", "to": "closed" } ] })",
     R"(/transitions/0: missing "param")"},
    {"condition on false",
     R"({ "states": [ { "name": "closed" } ], "transitions": [ { "from": "*", "to": "closed", "param": "p", "equals": false } ] })",
     R"(/transitions/0/equals: bool parameters are only ever set to true)"},
    {"condition on a fraction",
     R"({ "states": [ { "name": "closed" } ], "transitions": [ { "from": "*", "to": "closed", "param": "p", "equals": 1.5 } ] })",
     R"(/transitions/0/equals: expected true or an integer, got the number 1.5)"},
    {"condition on a string",
     R"({ "states": [ { "name": "closed" } ], "transitions": [ { "from": "*", "to": "closed", "param": "p", "equals": "2" } ] })",
     R"(/transitions/0/equals: expected true or an integer, got the string "2")"},
    {"event naming a missing handler",
     R"({ "states": [ { "name": "closed", "events": [ { "at": 1, "call": "probe.Pnig" } ] } ] })",
     R"(/objects/0/animator/states/0/events/0/call: the animator of "door" calls "Pnig", which AnimProbe does not have (it has: Open, Close, Count, CountTrue, Ping, Pong))"},
    {"transition event naming a missing handler",
     R"({ "states": [ { "name": "closed" } ],
          "transitions": [ { "from": "*", "to": "closed", "param": "p", "events": [ { "call": "probe.Knock" } ] } ] })",
     R"(/transitions/0/events/0/call: the animator of "door" calls "Knock", which AnimProbe does not have)"},
    {"event naming a missing script",
     R"({ "states": [ { "name": "closed", "events": [ { "call": "sounds.DoorOpenSound" } ] } ] })",
     R"(the animator of "door" calls "sounds.DoorOpenSound", but the scene has no script "sounds" (it has: probe))"},
    {"event call without a dot", R"({ "states": [ { "name": "closed", "events": [ { "call": "Ping" } ] } ] })",
     R"(the animator of "door" calls "Ping"; expected "script.Handler")"},
    {"event without a call", R"({ "states": [ { "name": "closed", "events": [ { "at": 1 } ] } ] })",
     R"(/states/0/events/0: missing "call")"},
    {"event at a negative time",
     R"({ "states": [ { "name": "closed", "events": [ { "at": -1, "call": "probe.Ping" } ] } ] })",
     R"(/states/0/events/0/at: expected a number of seconds of 0 or more, got the number -1)"},
    {"unknown frame sprite", R"({ "states": [ { "name": "open", "frames": ["shut", "ajr"], "frame_time": 0.1 } ] })",
     R"(/states/0/frames/1: no sprite "ajr")"},
    {"sprite and frames",
     R"({ "states": [ { "name": "open", "sprite": "shut", "frames": ["ajar"], "frame_time": 0.1 } ] })",
     R"(/states/0: a state shows one "sprite" or "frames", not both)"},
    {"frames without a frame time", R"({ "states": [ { "name": "open", "frames": ["ajar"] } ] })",
     R"(/states/0: "frames" need "frame_time")"},
    {"frame time of zero", R"({ "states": [ { "name": "open", "frames": ["ajar"], "frame_time": 0 } ] })",
     R"(/states/0/frame_time: expected a number of seconds above 0, got the number 0)"},
    {"move without a time", R"({ "states": [ { "name": "walk", "move": [10, 0] } ] })",
     R"(/states/0: "move" needs "move_time")"},
    {"two states of one name", R"({ "states": [ { "name": "walk" }, { "name": "walk" } ] })",
     R"(/states/1/name: the animator of "door" has two states named "walk")"},
    {"state without a name", R"({ "states": [ { "sprite": "shut" } ] })", R"(/states/0: missing "name" of the state)"},
    {"unknown key in a state", R"({ "states": [ { "name": "walk", "sprtie": "shut" } ] })",
     R"(/states/0/sprtie: unknown key "sprtie")"},
    {"states not a list", R"({ "states": { "walk": {} } })",
     R"(/animator/states: expected a list of states, got an object)"},
};

// Adds nothing to the base class; it gives the parameterised test its suite name and parameter
// type.
class AnimatorLoaderRefuses : public ::testing::TestWithParam<BadAnimator> {};

TEST_P(AnimatorLoaderRefuses, WithOneProblemThatNamesFilePlaceAndExpectation) {
    // The fragment becomes the animator of object 0, "door", which is why expected paths may begin
    // with /objects/0/animator. The scene's one script is "probe", the name listed when a call
    // names some other script.
    const std::string scene =
        std::string(R"({ "objects": [ { "name": "door", "animator": )") + GetParam().animator +
        R"( } ], "scripts": [ { "id": "probe", "class": "AnimProbe", "fields": { "target": "door" } } ] })";
    // Only "shut" and "ajar" exist here. An entry using any other sprite gets a problem for that
    // as well, which is what the misspelt "ajr" relies on.
    const auto found = problems_of({{"Scene", scene}}, {"shut", "ajar"});
    // Stops before found[0] is read if the list is empty, and prints the whole list when the count
    // is wrong.
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    EXPECT_THAT(found[0], HasSubstr(GetParam().expected));
    // The file name comes from the scene's name, "Scene".
    EXPECT_THAT(found[0], HasSubstr("Scene.json"));
}

INSTANTIATE_TEST_SUITE_P(BrokenAnimators, AnimatorLoaderRefuses, ::testing::ValuesIn(kBadAnimators),
                         [](const ::testing::TestParamInfo<BadAnimator>& p) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "missing from" becomes "missing_from".
                             std::string name = p.param.what;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace cr::test
