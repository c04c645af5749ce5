// Keyframed tracks of animator states: how a value goes from key to key by
// each ease, what a track holds before its first key and after its last,
// what an object looks like once a state is left, what its children and taps
// make of it, and the loader's word on bad tracks.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <cmath>

#include "content/keyframes.h"
#include "front/progress.h"
#include "support/play.h"
#include "support/probes.h"

namespace cr::test {
namespace {

using content::Ease;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The margin is absolute, not relative. It suits the values compared here, which go up to a few
// hundred, where floats lie well under 1e-4 apart. A NaN compares false and so fails the check.
bool near(double got, double want) { return std::abs(got - want) < 1e-4; }

// ---- interpolation ------------------------------------------------------------

struct EaseCase {
    Ease ease;
    // Half a second into the two-second way is an elapsed of 1.5, since the clock starts at 0 and
    // not at the first key.
    double elapsed;  // into a way from 10 at 1 s to 20 at 3 s
    double expected;
};

const EaseCase kEases[] = {
    // Each ease starts and ends at its keys' values, exactly.
    {Ease::Linear, 1, 10},
    {Ease::Linear, 1.5, 12.5},
    {Ease::Linear, 2, 15},
    {Ease::Linear, 3, 20},
    {Ease::In, 1, 10},
    {Ease::In, 1.5, 10.625},
    {Ease::In, 2, 12.5},
    {Ease::In, 3, 20},
    {Ease::Out, 1, 10},
    {Ease::Out, 1.5, 14.375},
    {Ease::Out, 2, 17.5},
    {Ease::Out, 3, 20},
    {Ease::InOut, 1, 10},
    {Ease::InOut, 1.5, 11.25},
    {Ease::InOut, 2, 15},
    {Ease::InOut, 2.5, 18.75},
    {Ease::InOut, 3, 20},
    // Before the first key the first key's value, after the last the last's.
    {Ease::Out, 0, 10},
    {Ease::In, 0.99, 10},
    {Ease::InOut, 3.01, 20},
    {Ease::Linear, 1e6, 20},
};

TEST(Keyframes, ANumericTrackGoesFromKeyToKeyAlongTheFirstKeysEase) {
    for (const EaseCase& c : kEases) {
        // The ease stands on the key that a way starts from. The last key names none because
        // nothing follows it.
        const content::Track<float> track = {{1, 10, c.ease}, {3, 20}};
        // The fallback of -1 lies outside the keys' range of 10 to 20, so a sample that wrongly
        // returned it could not pass for a track value.
        const float got = content::sample(track, c.elapsed, -1.f);
        EXPECT_TRUE(near(got, c.expected))
            << "ease " << static_cast<int>(c.ease) << " at " << c.elapsed << ": " << got << ", not " << c.expected;
    }
}

TEST(Keyframes, EachWayTakesItsOwnKeysEaseAndAPositionEasesBothCoordinates) {
    // Both probes fall halfway along their way and give the same point by different sums. In has
    // gone a quarter from (0, 0) to (100, -40), so (25, -10). Out has gone three quarters back
    // from (100, -40), so (25, -10) again. Were the first key's ease used for the second way too,
    // that would give (75, -30).
    const content::Track<platform::Vec2> track = {{0, {0, 0}, Ease::In}, {2, {100, -40}, Ease::Out}, {4, {0, 0}}};
    const platform::Vec2 first = content::sample(track, 1.0, platform::Vec2{});
    EXPECT_TRUE(near(first.x, 25) && near(first.y, -10)) << first.x << ", " << first.y;
    const platform::Vec2 second = content::sample(track, 3.0, platform::Vec2{});
    EXPECT_TRUE(near(second.x, 25) && near(second.y, -10)) << second.x << ", " << second.y;
    // This key ends one way and starts the next. The comparison is exact, so neither way may leave
    // a rounding error at the shared time.
    EXPECT_EQ(content::sample(track, 2.0, platform::Vec2{}), (platform::Vec2{100, -40})) << "exactly at its key";
    EXPECT_EQ(content::sample(content::Track<platform::Vec2>{}, 2.0, platform::Vec2{7, 7}), (platform::Vec2{7, 7}))
        << "a state without the track gives what the object has of its own";
}

TEST(Keyframes, ASpriteOrShownTrackChangesAtItsKeysOnly) {
    // The first key is false while the fallback passed below is true. The case at 0 s therefore
    // shows that a track with keys holds its first value even before that key's time, and that the
    // fallback serves empty tracks alone.
    const content::Track<bool> track = {{1, false}, {2, true}, {3, false}};
    // A key counts from its own time on: 1.99 still gives the key at 1, and 2 gives the key at 2.
    // Nothing is blended in between.
    const std::pair<double, bool> cases[] = {{0, false},   {1.99, false}, {2, true},
                                             {2.99, true}, {3, false},    {99, false}};
    for (const auto& [at, expected] : cases) EXPECT_EQ(content::step(track, at, true), expected) << "at " << at;
    EXPECT_TRUE(content::step(content::Track<bool>{}, 5.0, true));
}

// ---- in a scene -----------------------------------------------------------------

// A box whose "spin" state has every track, with a knob that is half see-through
// of its own; "still" has none.
const char* kBoxScene = R"({
  "objects": [
    { "name": "box", "sprite": "plain", "at": [100, 200], "size": [200, 50], "on_tap": ["probe.Ping"],
      "animator": {
        "states": [
          { "name": "idle" },
          { "name": "spin", "tracks": {
              "position": [ { "at": 1, "value": [0, 0] }, { "at": 3, "value": [100, -40] } ],
              "scale": [ { "at": 1, "value": 1, "ease": "out" }, { "at": 3, "value": 2 } ],
              "rotation": [ { "at": 1, "value": 0 }, { "at": 3, "value": 90 } ],
              "opacity": [ { "at": 1, "value": 1, "ease": "in" }, { "at": 3, "value": 0.5 } ],
              "sprite": [ { "at": 0.5, "value": "one" }, { "at": 2, "value": "two" } ],
              "shown": [ { "at": 0, "value": true }, { "at": 4, "value": false }, { "at": 5, "value": true } ] } },
          { "name": "still" }
        ],
        "transitions": [
          { "from": "*", "to": "spin", "param": "open" },
          { "from": "*", "to": "still", "param": "close" }
        ] },
      "children": [ { "name": "knob", "at": [50, 0], "size": [20, 20], "on_tap": ["probe.Pong"],
        "animator": { "states": [ { "name": "half", "tracks": { "opacity": [ { "at": 0, "value": 0.5 } ] } } ] } } ] },
    { "name": "open", "on_tap": ["probe.Open"] },
    { "name": "close", "on_tap": ["probe.Close"] }
  ],
  "scripts": [ { "id": "probe", "class": "AnimProbe", "fields": { "target": "box" } } ] })";

class Tracks : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is shared by the tests that use the probe script, so entries from an earlier
        // test would break the exact lists compared below.
        probe_log().clear();
        // The three names are the sprites that the scene refers to. A track key naming a sprite
        // that is not in the content is a loader problem.
        content_ = fixture({{"Box", kBoxScene}}, {"plain", "one", "two"});
        play_ = std::make_unique<Play>(*content_, "Box");
    }
    Play& play() { return *play_; }
    engine::Node& box() { return play().node("box"); }
    // Taps the canvas at a point, in the next frame.
    void tap_at(platform::Vec2 p) {
        play().game().tap_at(p);
        // Running the frame here lets a caller read the log straight after the tap. It also means
        // that a tap is not free in time, so a test must leave room for its taps before the next
        // key.
        play().frames(1);
    }

    // Members are destroyed in reverse order, so with this one declared first the content outlives
    // the play that was built on it.
    std::unique_ptr<content::Content> content_;
    std::unique_ptr<Play> play_;
};

struct PoseCase {
    // Seconds since the state was entered. The test adds the entry time before asking the node,
    // whose queries take times on the game's clock.
    double elapsed;
    // The x and y are the centre on the canvas, not the track's offset: the box's own place of
    // (100, 200) is already added in.
    float x, y, scale, rotation, opacity;
    const char* sprite;
};

TEST_F(Tracks, AStateDrawsItsObjectAsItsTracksSayAtTheClock) {
    const double t0 = play().tap("open");
    // The row at 2 s is halfway between keys at 1 and 3. Position is linear, (50, -20) on top of
    // (100, 200); scale eases out, 1 + 0.75 = 1.75; rotation is linear, 45; opacity eases in, 1 -
    // 0.25 * 0.5 = 0.875. The sprite key at 2 has just taken hold. At 0 the sprite is already
    // "one", although its key stands at 0.5.
    const PoseCase cases[] = {
        {0, 100, 200, 1, 0, 1, "one"},  // before every first key
        {1, 100, 200, 1, 0, 1, "one"},     {2, 150, 180, 1.75f, 45, 0.875f, "two"},
        {3, 200, 160, 2, 90, 0.5f, "two"}, {60, 200, 160, 2, 90, 0.5f, "two"},  // after every last key
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(c.elapsed);
        const engine::Pose pose = box().pose_at(t0 + c.elapsed);
        EXPECT_TRUE(near(pose.centre.x, c.x) && near(pose.centre.y, c.y)) << pose.centre.x << ", " << pose.centre.y;
        EXPECT_TRUE(near(pose.scale, c.scale)) << pose.scale;
        EXPECT_TRUE(near(pose.rotation, c.rotation)) << pose.rotation;
        EXPECT_TRUE(near(pose.opacity, c.opacity)) << pose.opacity;
        // The sprite is not part of the pose and is asked for separately, at the same time.
        EXPECT_EQ(box().sprite_at(t0 + c.elapsed).name(), c.sprite);
    }
    // Exact equality, with no margin: past the last key the values must not drift at all.
    EXPECT_EQ(box().pose_at(t0 + 3), box().pose_at(t0 + 30)) << "a finished track keeps still";
}

TEST_F(Tracks, ChildrenMoveTurnScaleAndFadeWithTheirParent) {
    const double t0 = play().tap("open");
    // By 3 s the box's position, scale, rotation and opacity tracks have all reached their last
    // key, so the knob's pose follows from the box's end pose of (200, 160), scale 2, 90 degrees
    // and opacity 0.5. The knob's offset of (50, 0) doubles to (100, 0) and turns to (0, 100), as
    // y grows downwards, which gives (200, 260).
    const engine::Pose knob = play().node("knob").pose_at(t0 + 3);
    // 50 to the right, twice as far and turned a quarter clockwise: below.
    EXPECT_TRUE(near(knob.centre.x, 200) && near(knob.centre.y, 260)) << knob.centre.x << ", " << knob.centre.y;
    EXPECT_TRUE(near(knob.scale, 2));
    EXPECT_TRUE(near(knob.rotation, 90));
    // Opacities multiply down the tree: 0.5 from the knob's own track times 0.5 from the box is
    // 0.25.
    EXPECT_TRUE(near(knob.opacity, 0.25)) << "its own half, of its parent's half";
}

TEST_F(Tracks, AStateLeftBeforeItsTracksEndKeepsWhereItGotAndDropsTheRest) {
    const double t0 = play().tap("open");
    play().advance_to(t0 + 2);
    // Read before the tap, because the tap itself takes time during which the box goes on moving.
    const platform::Vec2 before = box().offset_at(play().clock());
    const double t1 = play().tap("close");
    ASSERT_EQ(box().anim_state(), "still");
    // The box is already in "still" here, so this is the offset kept from the state it left, not a
    // sample of a running track.
    const platform::Vec2 reached = box().offset_at(t1);
    // At 2 s the track stands at (50, -20) and moves by (50, -20) a second, so 60 and -24 are
    // where it would be at 2.2 s. The bounds ask that the box moved on during the tap, but by less
    // than that.
    EXPECT_TRUE(before.x < reached.x && reached.x < 60 && reached.y < before.y && reached.y > -24)
        << "where the position track had got it in that frame: " << reached.x << ", " << reached.y;
    // Ten seconds on, the position track would long have reached its end had it gone on running.
    // Only the position outlives the state: scale, rotation and opacity fall back to the object's
    // own 1, 0 and 1.
    const engine::Pose pose = box().pose_at(t1 + 10);
    EXPECT_EQ(pose.centre, (platform::Vec2{100 + reached.x, 200 + reached.y}));
    EXPECT_EQ(pose.scale, 1);
    EXPECT_EQ(pose.rotation, 0);
    EXPECT_EQ(pose.opacity, 1);
    EXPECT_EQ(box().sprite_at(t1).name(), "plain") << "the renderer's sprite again";

    // Entered again, its position track starts from there.
    const double t2 = play().tap("open");
    // Position keys are offsets from where the object stood on entry, so they add up over repeated
    // entries. Left at (51, -20.4), for instance, the box would end its second run at (151,
    // -60.4).
    const platform::Vec2 again = box().offset_at(t2 + 3);
    EXPECT_TRUE(near(again.x, reached.x + 100) && near(again.y, reached.y - 40));
}

TEST_F(Tracks, AShownKeyHidesTheObjectAndItsChildrenFromTheScreenAndFromTaps) {
    // The waits are counted from this entry. At 3.5 s the motion has ended at 3 and the box is not
    // hidden until 4, so it holds still while the three taps below use up their frames.
    const double t0 = play().tap("open");
    // At its end the box is 400 x 100 turned upright about (200, 160): a tap
    // 150 below the centre lands on it, one 150 to the right does not.
    play().advance_to(t0 + 3.5);
    // Inside the box as it would lie unturned, 400 wide, but outside the upright one, which spans
    // only 150 to 250 across.
    tap_at({350, 160});
    EXPECT_THAT(probe_log(), ElementsAre());
    // The upright box reaches down to 360. The knob, 40 square at this scale about (200, 260),
    // ends at 280, so this point belongs to the box alone.
    tap_at({200, 310});
    EXPECT_THAT(probe_log(), ElementsAre("ping"));
    // Both box and knob cover this point. Only "pong" is added, so the topmost object takes the
    // tap and its parent does not get it as well.
    tap_at({200, 260});
    EXPECT_THAT(probe_log(), ElementsAre("ping", "pong")) << "the knob, drawn over its parent";

    play().advance_to(t0 + 4);
    // Visibility joins two things, the script's flag and the track's current key. The track hides
    // the box without writing to the flag, so the flag needs no restoring when the next key shows
    // the box again. The knob has no shown track and is hidden through its parent.
    EXPECT_FALSE(box().visible());
    EXPECT_FALSE(play().visible("knob"));
    EXPECT_TRUE(box().shown()) << "the script's own word on it is untouched";
    tap_at({200, 310});
    tap_at({200, 260});
    // The same two points that hit before now add nothing: a hidden object takes no taps, and
    // neither does its child.
    EXPECT_THAT(probe_log(), ElementsAre("ping", "pong"));

    play().advance_to(t0 + 5);
    EXPECT_TRUE(box().visible());
    tap_at({200, 310});
    EXPECT_THAT(probe_log(), ElementsAre("ping", "pong", "ping"));
}

// An arm that stands a quarter turn clockwise, with a knob at its end; its
// "spin" state turns it an eighth further.
const char* kTurnedScene = R"({
  "objects": [
    { "name": "arm", "at": [100, 200], "size": [200, 50], "turn": 90, "on_tap": ["probe.Ping"],
      "animator": {
        "states": [ { "name": "idle" }, { "name": "spin", "tracks": { "rotation": [ { "at": 0, "value": 45 } ] } } ],
        "transitions": [ { "from": "*", "to": "spin", "param": "open" } ] },
      "children": [ { "name": "knob", "at": [50, 0], "size": [20, 20], "on_tap": ["probe.Pong"] } ] },
    { "name": "open", "on_tap": ["probe.Open"] }
  ],
  "scripts": [ { "id": "probe", "class": "AnimProbe", "fields": { "target": "arm" } } ] })";

TEST(Turn, AnObjectStandsTurnedWithItsChildrenIsTappedWhereDrawnAndItsTrackTurnsItFurther) {
    // This test does not use the fixture class above, so it has to empty the shared log itself.
    probe_log().clear();
    const auto content = fixture({{"Arm", kTurnedScene}});
    Play play(*content, "Arm");
    engine::Node& arm = play.node("arm");
    EXPECT_TRUE(near(arm.pose_at(0).rotation, 90));
    const engine::Pose knob = play.node("knob").pose_at(0);
    // A quarter turn clockwise takes the knob's offset of (50, 0) to (0, 50), below the arm's
    // centre at (100, 200).
    EXPECT_TRUE(near(knob.centre.x, 100) && near(knob.centre.y, 250)) << knob.centre.x << ", " << knob.centre.y;
    EXPECT_TRUE(near(knob.rotation, 90)) << "a child turns with its parent";

    // Upright, the arm is 50 wide and 200 tall about (100, 200).
    play.game().tap_at({190, 200});
    play.frames(1);
    EXPECT_THAT(probe_log(), ElementsAre()) << "where the arm would lie unturned";
    // Within the upright arm, which spans 75 to 125 across and 100 to 300 down, yet outside the
    // lying one, which spans 175 to 225 down. It also keeps clear of the knob, which would take
    // the tap for itself.
    play.game().tap_at({100, 120});
    play.frames(1);
    EXPECT_THAT(probe_log(), ElementsAre("ping"));

    const double t0 = play.tap("open");
    // The rotation track adds to the object's own turn and does not replace it: 90 + 45 = 135. Its
    // single key at 0 holds from the first moment, so no time need pass.
    EXPECT_TRUE(near(arm.pose_at(t0).rotation, 135));
    const engine::Pose further = play.node("knob").pose_at(t0);
    // At 135 degrees the cosine is -sqrt(0.5) and the sine is +sqrt(0.5), so the knob, 50 from the
    // centre, stands at about (64.64, 235.36).
    EXPECT_TRUE(near(further.centre.x, 100 - 50 * std::sqrt(0.5)) && near(further.centre.y, 200 + 50 * std::sqrt(0.5)))
        << further.centre.x << ", " << further.centre.y;
}

// ---- reduced motion -------------------------------------------------------------

// A box whose "go" state both moves it and has every track; "rest" has none.
const char* kGoScene = R"({
  "objects": [
    { "name": "box", "sprite": "plain", "at": [100, 200], "size": [200, 50],
      "animator": {
        "states": [
          { "name": "idle" },
          { "name": "go", "move": [40, 20], "move_time": 2, "tracks": {
              "position": [ { "at": 1, "value": [0, 0] }, { "at": 3, "value": [100, -40] } ],
              "scale": [ { "at": 1, "value": 1, "ease": "out" }, { "at": 3, "value": 2 } ],
              "rotation": [ { "at": 1, "value": 0 }, { "at": 3, "value": 90 } ],
              "opacity": [ { "at": 1, "value": 1, "ease": "in" }, { "at": 3, "value": 0.5 } ],
              "sprite": [ { "at": 0.5, "value": "one" }, { "at": 2, "value": "two" } ],
              "shown": [ { "at": 0, "value": true }, { "at": 4, "value": false }, { "at": 5, "value": true } ] } },
          { "name": "rest" }
        ],
        "transitions": [
          { "from": "*", "to": "go", "param": "open" },
          { "from": "*", "to": "rest", "param": "close" }
        ] } },
    { "name": "open", "on_tap": ["probe.Open"] },
    { "name": "close", "on_tap": ["probe.Close"] }
  ],
  "scripts": [ { "id": "probe", "class": "AnimProbe", "fields": { "target": "box" } } ] })";

// The same scene played twice side by side, one with reduced motion.
struct TwoWays {
    // The order of these members matters: they are initialised from top to bottom, and the
    // progress and both plays are built from the content, the progress from the store as well.
    // They are destroyed the other way round.
    std::unique_ptr<content::Content> content = fixture({{"Go", kGoScene}}, {"plain", "one", "two"});
    front::MemoryStore store;
    front::Progress reduced{*content, store};
    Play full{*content, "Go"}, still{*content, "Go"};
    TwoWays() {
        reduced.set_settings({.sound = true, .volume = 1, .reduced_motion = true});
        // Only the second play gets the settings. The first has no progress attached and serves as
        // the measure of full motion.
        reduced.attach(still.game());
    }
};

TEST(ReducedMotion, AStatesMoveAndPositionTrackAreAtTheirEndFromItsFirstFrameAndTheOtherTracksRunAsEver) {
    TwoWays play;
    const double t0 = play.full.tap("open");
    // Both plays must enter the state at the same clock time, since one t0 is used for the two of
    // them from here on.
    ASSERT_EQ(play.still.tap("open"), t0);
    ASSERT_EQ(play.still.node("box").anim_state(), "go");
    // Where full motion gets it once both have ended: 40 + 100 across, 20 - 40 down.
    const platform::Vec2 end{240, 180};
    // The move ends after 2 s and the position track after 3, so 3 s is the first whole second at
    // which both have finished. The next line makes sure that full motion does not start out
    // there, or the check on the reduced play would prove nothing.
    ASSERT_EQ(play.full.node("box").position_at(t0 + 3), end);
    ASSERT_NE(play.full.node("box").position_at(t0), end);
    // The times fall before, on and between the keys, in the hidden stretch from 4 to 5 s and long
    // after the end. The centre must be the end at each of them, while the other values must match
    // full motion exactly.
    for (const double elapsed : {0.0, 0.01, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.5, 60.0}) {
        SCOPED_TRACE(elapsed);
        const engine::Pose moving = play.full.node("box").pose_at(t0 + elapsed);
        const engine::Pose still = play.still.node("box").pose_at(t0 + elapsed);
        EXPECT_EQ(still.centre, end) << still.centre.x << ", " << still.centre.y;
        EXPECT_EQ(still.scale, moving.scale);
        EXPECT_EQ(still.rotation, moving.rotation);
        EXPECT_EQ(still.opacity, moving.opacity);
        EXPECT_EQ(play.still.node("box").sprite_at(t0 + elapsed), play.full.node("box").sprite_at(t0 + elapsed));
        EXPECT_EQ(play.still.node("box").visible_at(t0 + elapsed), play.full.node("box").visible_at(t0 + elapsed));
    }
    // What scripts and taps see in the frame of the entry is that end too.
    EXPECT_EQ(play.still.node("box").position(), end);
    // The next state starts from there.
    const double t1 = play.still.tap("close");
    // "rest" has neither move nor tracks, so the box stays where "go" brought it: the end reached
    // at once is kept as the new starting place, just as with full motion.
    EXPECT_EQ(play.still.node("box").position_at(t1 + 1), end);
}

TEST(ReducedMotion, WithoutItTheSameStateMovesAsEver) {
    TwoWays play;
    // The constructor has already switched reduced motion on and attached the progress, so this
    // also relies on a later change reaching a game that is attached.
    play.reduced.set_settings({.sound = true, .volume = 1, .reduced_motion = false});
    // The time comes from one play and is used for both. That works because both have been given
    // the same steps up to the tap.
    const double t0 = play.still.tap("open");
    play.full.tap("open");
    for (const double elapsed : {0.0, 1.0, 2.0, 3.0})
        EXPECT_EQ(play.still.node("box").pose_at(t0 + elapsed), play.full.node("box").pose_at(t0 + elapsed)) << elapsed;
}

// ---- the loader ---------------------------------------------------------------

struct BadTrack {
    // Becomes the test's name once its other characters are turned into underscores, so it must
    // stay unique among the rows.
    const char* what;
    // Pasted into the scene as it stands, right after "tracks":, so it has to be one complete JSON
    // value, though not necessarily an object.
    const char* tracks;    // the "tracks" of the one state of object "door"
    const char* expected;  // a part of the one problem reported
};

// Each row may hold one mistake only, as the test asks for exactly one problem. The sprites that
// exist are "shut" and "ajar", so "ajr" is the single fault of its row. When two keys clash over
// their times, the later one is reported, hence the index 1.
const BadTrack kBadTracks[] = {
    {"unknown track", R"({ "postion": [ { "at": 0, "value": [0, 0] } ] })",
     R"(/objects/0/animator/states/0/tracks/postion: unknown key "postion" (expected one of: position, scale, rotation, opacity, sprite, shown))"},
    {"tracks not an object", R"([ { "at": 0, "value": 1 } ])",
     R"(/states/0/tracks: expected an object of tracks by name, got a list)"},
    {"track not a list", R"({ "opacity": 0.5 })",
     R"(/tracks/opacity: expected a list of keys { "at": seconds, "value": ... }, got the number 0.5)"},
    {"track with no keys", R"({ "opacity": [] })", R"(/tracks/opacity: expected a list of keys)"},
    {"key not an object", R"({ "opacity": [ 0.5 ] })",
     R"(/tracks/opacity/0: expected a key { "at": seconds, "value": ... }, got the number 0.5)"},
    {"key without a time", R"({ "opacity": [ { "value": 0.5 } ] })", R"(/tracks/opacity/0: missing "at")"},
    {"key without a value", R"({ "opacity": [ { "at": 0 } ] })", R"(/tracks/opacity/0: missing "value")"},
    {"unknown key in a key", R"({ "opacity": [ { "at": 0, "value": 1, "vaule": 1 } ] })",
     R"(/tracks/opacity/0/vaule: unknown key "vaule" (expected one of: at, value, ease))"},
    {"negative time", R"({ "scale": [ { "at": -1, "value": 1 } ] })",
     R"(/tracks/scale/0/at: expected a number of seconds of 0 or more, got the number -1)"},
    {"time as a string", R"({ "scale": [ { "at": "1", "value": 1 } ] })",
     R"(/tracks/scale/0/at: expected a number of seconds of 0 or more, got the string "1")"},
    {"time past the limit", R"({ "scale": [ { "at": 1e7, "value": 1 } ] })",
     R"(/tracks/scale/0/at: expected a number of seconds)"},
    {"times going back", R"({ "rotation": [ { "at": 2, "value": 0 }, { "at": 1.5, "value": 90 } ] })",
     R"(/tracks/rotation/1/at: expected a time later than the previous key's 2 s, got 1.5)"},
    {"two keys at one time", R"({ "rotation": [ { "at": 1, "value": 0 }, { "at": 1, "value": 90 } ] })",
     R"(/tracks/rotation/1/at: expected a time later than the previous key's 1 s, got 1)"},
    {"opacity above 1", R"({ "opacity": [ { "at": 0, "value": 1.5 } ] })",
     R"(/tracks/opacity/0/value: expected an opacity from 0 to 1, got the number 1.5)"},
    {"opacity below 0", R"({ "opacity": [ { "at": 0, "value": -0.1 } ] })",
     R"(/tracks/opacity/0/value: expected an opacity from 0 to 1, got the number -0.1)"},
    {"negative scale", R"({ "scale": [ { "at": 0, "value": -2 } ] })",
     R"(/tracks/scale/0/value: expected a scale of 0 or more, got the number -2)"},
    {"rotation as a string", R"({ "rotation": [ { "at": 0, "value": "90" } ] })",
     R"(/tracks/rotation/0/value: expected an angle in degrees, got the string "90")"},
    {"position as one number", R"({ "position": [ { "at": 0, "value": 3 } ] })",
     R"(/tracks/position/0/value: expected two numbers [x, y], got the number 3)"},
    {"shown as a number", R"({ "shown": [ { "at": 0, "value": 0 } ] })",
     R"(/tracks/shown/0/value: expected true or false, got the number 0)"},
    {"missing sprite", R"({ "sprite": [ { "at": 0, "value": "shut" }, { "at": 1, "value": "ajr" } ] })",
     R"(/tracks/sprite/1/value: no sprite "ajr" in the content's sprites)"},
    {"unknown ease", R"({ "scale": [ { "at": 0, "value": 1, "ease": "ease-in" }, { "at": 1, "value": 2 } ] })",
     R"(/tracks/scale/0/ease: unknown ease "ease-in" (expected one of: linear, in, out, in-out))"},
    {"ease on the last key", R"({ "scale": [ { "at": 0, "value": 1 }, { "at": 1, "value": 2, "ease": "in" } ] })",
     R"(/tracks/scale/1/ease: the last key has no next key to ease to)"},
    {"ease on a sprite key",
     R"({ "sprite": [ { "at": 0, "value": "shut", "ease": "in" }, { "at": 1, "value": "ajar" } ] })",
     R"(/tracks/sprite/0/ease: a sprite or shown key changes at its time; it has no "ease")"},
};

class TrackLoaderRefuses : public ::testing::TestWithParam<BadTrack> {};

TEST_P(TrackLoaderRefuses, WithOneProblemThatNamesFilePlaceAndExpectation) {
    // The rest of the scene is valid, with one object in one state, so the path of a problem
    // starts with /objects/0/animator/states/0/tracks whichever row is tested.
    const std::string scene = std::string(R"({ "objects": [ { "name": "door", "animator": { "states": [
        { "name": "open", "tracks": )") +
                              GetParam().tracks +
                              R"( } ] } } ], "scripts": [ { "id": "probe", "class": "AnimProbe",
        "fields": { "target": "door" } } ] })";
    const auto found = problems_of({{"Scene", scene}}, {"shut", "ajar"});
    // An assertion that stops the test, because the checks below read the first element and an
    // empty list has none.
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    EXPECT_THAT(found[0], HasSubstr(GetParam().expected));
    // The scene is passed in as "Scene", and the problem names it by its file.
    EXPECT_THAT(found[0], HasSubstr("Scene.json"));
}

INSTANTIATE_TEST_SUITE_P(BrokenTracks, TrackLoaderRefuses, ::testing::ValuesIn(kBadTracks),
                         [](const ::testing::TestParamInfo<BadTrack>& p) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter's name, so "opacity above 1" becomes "opacity_above_1".
                             // The cast below keeps std::isalnum defined where char is signed and
                             // a character is negative.
                             std::string name = p.param.what;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(TrackLoader, RefusesASpriteTrackBesideTheStatesOwnSpriteOrFrames) {
    // Each text is pasted in as members of the state, beside its track. The sprites named all
    // exist, so the clash is the only problem to find, and both forms must give the same message.
    for (const char* own : {R"("sprite": "shut")", R"("frames": ["shut"], "frame_time": 0.1)"}) {
        const std::string scene = std::string(R"({ "objects": [ { "name": "door", "animator": { "states": [
            { "name": "open", )") +
                                  own + R"(, "tracks": { "sprite": [ { "at": 0, "value": "ajar" } ] } } ] } } ] })";
        const auto found = problems_of({{"Scene", scene}}, {"shut", "ajar"});
        ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
        EXPECT_THAT(
            found[0],
            HasSubstr(R"(/states/0/tracks/sprite: a state shows one "sprite", "frames" or a "sprite" track, not two)"));
    }
}

TEST(TrackLoader, AcceptsEveryTrackWithEveryEase) {
    // The values sit on the edges of what is allowed: times of 0, a scale of 0, opacities of 0 and
    // 1, and a rotation of more than a full turn backwards. A "$comment" is accepted among the
    // tracks and inside a key, where other unknown names are refused. The last key has no ease,
    // and neither have the sprite and shown keys.
    const auto found = problems_of({{"Scene", R"({ "objects": [ { "name": "door", "animator": { "states": [
        { "name": "open", "tracks": {
            "$comment": "every kind",
            "position": [ { "at": 0, "value": [0, 0], "ease": "linear" }, { "at": 1, "value": [5, 5], "ease": "in" },
                          { "at": 2, "value": [0, 0], "ease": "out" }, { "at": 3, "value": [1, 1], "ease": "in-out" },
                          { "$comment": "last", "at": 4, "value": [0, 0] } ],
            "scale": [ { "at": 0, "value": 0 } ], "rotation": [ { "at": 0, "value": -720 } ],
            "opacity": [ { "at": 0, "value": 0 }, { "at": 0.5, "value": 1 } ],
            "sprite": [ { "at": 0, "value": "shut" } ], "shown": [ { "at": 0, "value": false } ] } } ] } } ] })"}},
                                   {"shut"});
    // With no arguments the matcher asks for an empty list, and on failure it prints the problems
    // that were found.
    EXPECT_THAT(found, ElementsAre());
}

}  // namespace
}  // namespace cr::test
