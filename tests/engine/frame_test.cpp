// The frame's order and the scene-load rule, on probe scripts.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "support/play.h"
#include "support/probes.h"

namespace cr::test {
namespace {

using ::testing::ElementsAre;

// Builds a scene as JSON text. The object argument goes in twice, as the first object's name and
// as the probe's "a" field, so the two always match. Arguments are spliced in unescaped: names
// must need no JSON escaping, and delay must be written as a bare number, such as "-1". "go" is a
// child of "panel", so a test can hide the button through its parent.
std::string probe_scene(const char* object, const char* next, const char* delay = "1") {
    return std::string(R"({ "objects": [ { "name": ")") + object + R"(" },
        { "name": "panel", "children": [ { "name": "go", "on_tap": ["probe.LoadNow"] } ] },
        { "name": "race", "on_tap": ["probe.Race"] }, { "name": "later", "on_tap": ["probe.Later"] },
        { "name": "nowhere", "on_tap": ["probe.LoadNowhere"] }, { "name": "many", "on_tap": ["probe.Many"] } ],
      "scripts": [ { "id": "probe", "class": "Probe",
                     "fields": { "a": ")" +
           object + R"(", "next": ")" + next + R"(", "delay": )" + delay + " } } ] }";
}

// One and Two name each other as next, so a tap on "go" leads from either to the other.
class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        // The probes' log is shared by the tests, and several of them compare all of it, so lines
        // left by an earlier test would fail them.
        probe_log().clear();
        content_ = fixture({{"One", probe_scene("one", "Two")}, {"Two", probe_scene("two", "One")}});
    }
    std::unique_ptr<content::Content> content_;
};

TEST_F(Frame, CreatesEveryScriptBeforeAnySceneStartAndStepsFromTheNextFrame) {
    Play play(*content_, "One");
    // Constructing Play has already loaded the scene and run its start, before any frame was asked
    // for.
    EXPECT_THAT(probe_log(), ElementsAre("created one", "scene start one"));
    play.frames(1);
    EXPECT_THAT(probe_log(), ElementsAre("created one", "scene start one", "frame one"));
}

TEST_F(Frame, ALoadFromAHandlerEndsTheFrameAndTheRestOfTheCallStillRuns) {
    Play play(*content_, "One");
    play.frames(1);
    // Cleared so that the list below holds only what the tap's own frame adds; a "frame one" there
    // would mean the old scene was still stepped.
    probe_log().clear();
    play.tap("go");
    // No per-frame step of the old scene ran in the frame of the load, and the
    // new scene's first comes in the next frame.
    EXPECT_THAT(probe_log(), ElementsAre("created two", "scene start two"));
    EXPECT_EQ(play.scene(), "Two");
    const auto hides = play.events("hide", "one");
    ASSERT_EQ(hides.size(), 1u);  // LoadNow hid its object after asking for the load
    play.frames(1);
    EXPECT_EQ(probe_log().back(), "frame two");
}

TEST_F(Frame, NoFurtherSequenceOfTheOldSceneRunsOnceOneHasLoadedAScene) {
    Play play(*content_, "One");
    play.tap("race");
    play.advance_by(1.0);
    // Shows that a load did happen; without one, the missing log line below would prove nothing.
    EXPECT_EQ(play.scene(), "Two");
    EXPECT_THAT(probe_log(), ::testing::Not(::testing::Contains("second instance ran")));
}

TEST_F(Frame, ADelayedCallIsDroppedWithItsScript) {
    Play play(*content_, "One");
    play.tap("later");
    // Leaves halfway through the probe's delay of 1, then plays well past the time the call was
    // due.
    play.advance_by(0.5);
    play.tap("go");
    play.advance_by(5);
    EXPECT_THAT(probe_log(), ::testing::Not(::testing::Contains("ping")));
}

TEST_F(Frame, ADelayedCallRunsInTheFirstFrameItIsDue) {
    Play play(*content_, "One");
    const double t0 = play.tap("later");
    play.advance_to(t0 + 0.99);
    EXPECT_THAT(probe_log(), ::testing::Not(::testing::Contains("ping")));
    play.advance_to(t0 + 1.0);
    EXPECT_THAT(probe_log(), ::testing::Contains("ping"));
}

TEST_F(Frame, SequencesInAWaitEndWithTheirScene) {
    Play play(*content_, "One");
    play.tap("many");
    EXPECT_EQ(play.game().scene()->running_sequences(), 100u);
    play.tap("go");
    // This asks the new scene, which has started none. That the hundred old ones are gone is shown
    // by the log staying without "many" for three more seconds.
    EXPECT_EQ(play.game().scene()->running_sequences(), 0u);
    play.advance_by(3);
    EXPECT_THAT(probe_log(), ::testing::Not(::testing::Contains("many")));
}

TEST_F(Frame, AHundredInstancesOfOneSequenceRunSideBySide) {
    Play play(*content_, "One");
    play.tap("many");
    play.advance_by(1);
    EXPECT_EQ(std::count(probe_log().begin(), probe_log().end(), "many"), 100);
    // Sequences that have finished no longer count as running.
    EXPECT_EQ(play.game().scene()->running_sequences(), 0u);
}

TEST_F(Frame, ALoadOfASceneThatDoesNotExistIsAnErrorThatNamesItAndTheGameStays) {
    Play play(*content_, "One");
    play.tap("nowhere");
    EXPECT_EQ(play.scene(), "One");
    ASSERT_EQ(play.game().errors().size(), 1u);
    EXPECT_THAT(play.game().errors()[0], ::testing::HasSubstr("\"Nowhere\""));
    // A failed load leaves nothing behind that would block the next one.
    play.tap("go");
    EXPECT_EQ(play.scene(), "Two");
}

TEST_F(Frame, ALoadOfANameWithPathCharactersOrOfNoNameIsAnErrorAndTheGameStays) {
    // Each case has its own reason to fail. "Two/../Two" would lead to an existing scene if it
    // were resolved as a path, so it must be refused by its form. "two" is well formed but differs
    // in case from "Two", so it fails only at the lookup.
    const std::pair<const char*, const char*> cases[] = {
        {"../Two", "load of \"../Two\", which is not a scene name"},
        {"/etc/passwd", "load of \"/etc/passwd\", which is not a scene name"},
        {"Two/../Two", "load of \"Two/../Two\", which is not a scene name"},
        {"", "load of an empty scene name; staying here"},
        {"two", "load of scene \"two\", which the content does not have"},
    };
    for (const auto& [name, says] : cases) {
        // A new game for each case, so that the count of one error below is that case's alone.
        Play play(*content_, "One");
        play.frames(1);
        play.game().request_load(name);  // as a script's load_scene does
        play.frames(1);
        EXPECT_EQ(play.scene(), "One") << name;
        ASSERT_EQ(play.game().errors().size(), 1u) << name;
        EXPECT_THAT(play.game().errors()[0], ::testing::HasSubstr(says));
        // The message opens with the scene that was playing when the load was asked for.
        EXPECT_THAT(play.game().errors()[0], ::testing::StartsWith("One: "));
        play.tap("go");  // and the game goes on
        EXPECT_EQ(play.scene(), "Two") << name;
    }
}

TEST_F(Frame, ScenesThatLoadEachOtherAtSceneStartAreStopped) {
    // With a delay of -1 the probes load at scene start, so One leads to Two and back without a
    // frame between. The constructor below returns only because the chain is cut, which leaves one
    // error.
    auto content = fixture({{"One", probe_scene("one", "Two", "-1")}, {"Two", probe_scene("two", "One", "-1")}});
    Play play(*content, "One");
    EXPECT_EQ(play.game().errors().size(), 1u);
    play.frames(2);  // and the game goes on
}

TEST_F(Frame, ATapHitsOnlyAButtonWhoseObjectAndAncestorsAreShown) {
    Play play(*content_, "One");
    // Hides the parent only; "go" itself is untouched, so the miss comes from its ancestor.
    play.node("panel").hide();
    play.tap("go");
    EXPECT_EQ(play.scene(), "One");
    // A tap that misses is still recorded as an event, with hit false.
    EXPECT_FALSE(play.events("tap", "go").at(0).hit);
    play.tap("one");  // not a button
    EXPECT_FALSE(play.events("tap", "one").at(0).hit);
    play.node("panel").show();
    play.tap("go");
    EXPECT_EQ(play.scene(), "Two");
}

TEST(FrameHitTest, ATapAtAPointHitsTheTopmostShownButton) {
    probe_log().clear();
    // Positions are centres: "under" spans x 50 to 150 and "over" 70 to 170. So x = 60 meets the
    // first alone, 110 meets both, and 500 neither. The scene names itself as next, so a hit on
    // "over" loads it afresh.
    auto content = fixture({{"One", R"({ "objects": [ { "name": "a" },
        { "name": "under", "at": [100, 100], "size": [100, 100], "on_tap": ["probe.Ping"] },
        { "name": "over", "at": [120, 100], "size": [100, 100], "on_tap": ["probe.LoadNow"] } ],
      "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "One" } } ] })"}});
    Play play(*content, "One");
    play.game().tap_at({60, 100});  // only under it
    play.frames(1);
    EXPECT_THAT(probe_log(), ::testing::Contains("ping"));
    play.game().tap_at({110, 100});  // both: the later one is on top
    play.frames(1);
    // The opening load and the reload: "over" took the tap, as "under" would only have pinged.
    EXPECT_EQ(play.count("scene"), 2u);
    play.node("over").hide();
    play.game().tap_at({110, 100});
    play.frames(1);
    EXPECT_EQ(play.events("tap").back().obj, "under");
    play.game().tap_at({500, 500});
    play.frames(1);
    EXPECT_FALSE(play.events("tap").back().hit);
}

TEST(FrameTaps, TapsByNameAfterOneThatLoadsASceneInTheSameFrameHitNothing) {
    // The headless runner's taps file, like a finger, taps the screen it sees.
    probe_log().clear();
    // Only Two has a "ping" button, so a hit on it could come only from looking the name up after
    // the load.
    auto content = fixture({{"One", R"({ "objects": [ { "name": "a" }, { "name": "go", "on_tap": ["probe.LoadNow"] } ],
      "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "Two" } } ] })"},
                            {"Two", R"({ "objects": [ { "name": "a" }, { "name": "ping", "on_tap": ["probe.Ping"] } ],
      "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "One" } } ] })"}});
    Play play(*content, "One");
    // Both taps are queued before a frame is played, unlike Play's own tap, which plays the frame
    // too.
    play.game().tap("go");
    play.game().tap("ping");
    // The second frame would reveal a tap held over into the new scene.
    play.frames(2);
    EXPECT_EQ(play.scene(), "Two");
    EXPECT_THAT(probe_log(), ::testing::Not(::testing::Contains("ping")));
    const auto taps = play.events("tap");
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[1].obj, "ping");
    // The missed tap is recorded under the scene that was showing when the frame began, though Two
    // has replaced it.
    EXPECT_EQ(taps[1].scene, "One");
    EXPECT_FALSE(taps[1].hit);
}

}  // namespace
}  // namespace cr::test
