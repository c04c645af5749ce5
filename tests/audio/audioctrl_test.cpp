// The door and cupboard sounds: each play operation plays its own clip once,
// at full volume, from where its object is; the registration is weak.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <fmt/format.h>

#include "audio/audioctrl.h"
#include "support/play.h"

namespace cr::test {
namespace {

using audio::Audioctrl;
using ::testing::HasSubstr;

// What reached the speakers.
struct Heard {
    std::string clip;
    // Scene coordinates with the parents' offsets added in, so a child of the shelf is not
    // reported at its own "at".
    platform::Vec2 at;
    float volume;
};
// Stands in for the audio output and keeps one entry per play call, in call order, so tests can
// check the count and order as well as the contents.
class Speakers final : public engine::AudioOut {
public:
    void play(const platform::SoundClip& clip, platform::Vec2 at, float volume) override {
        heard.push_back({clip.name, at, volume});
    }
    // Loops are dropped, so heard holds one-shot sounds only and its size can be compared with the
    // number of taps.
    void loop(const platform::SoundClip*, float) override {}
    void hold_loop(bool) override {}
    std::vector<Heard> heard;
};

// A speaker on a shelf, a probe that walks the shelf, a button per play
// operation, and buttons to other scenes.
std::string sound_scene(const std::string& audioctrls, const std::string& extra_buttons = "") {
    // The pieces are joined as text: extra_buttons lands after the last object and audioctrls
    // after the last script, so each must begin with its own comma or be empty. The speaker is the
    // shelf's child, so it stands at 100 + 200, 50 + 300, and the shelf's move of 40 with
    // move_time 0 carries it along at once.
    return R"({ "objects": [
        { "name": "shelf", "at": [100, 50], "animator": {
            "states": [ { "name": "still" }, { "name": "moved", "move": [40, 0], "move_time": 0 } ],
            "transitions": [ { "from": "still", "to": "moved", "param": "open" } ] },
          "children": [ { "name": "speaker", "at": [200, 300] }, { "name": "other", "at": [-50, 0] } ] },
        { "name": "doorOpen", "on_tap": ["sounds.DoorOpenSound"] },
        { "name": "doorClose", "on_tap": ["sounds.DoorCloseSound"] },
        { "name": "cupboardOpen", "on_tap": ["sounds.CupboardOpenSound"] },
        { "name": "cupboardClose", "on_tap": ["sounds.CupboardCloseSound"] },
        { "name": "move", "on_tap": ["probe.Open"] },
        { "name": "toA", "on_tap": ["menu.chap1"] }, { "name": "toB", "on_tap": ["menu.chap2"] },
        { "name": "toQuiet", "on_tap": ["menu.chap3"] } )" +
           extra_buttons + R"( ],
      "scripts": [ { "id": "probe", "class": "AnimProbe", "fields": { "target": "shelf" } },
        { "id": "menu", "class": "LoadScenes",
          "fields": { "sceneName1": "A", "sceneName2": "B", "sceneName3": "Quiet", "sceneName4": "A",
                      "sceneName5": "A", "sceneName6": "A", "levelsname": "A" } } )" +
           audioctrls + " ] }";
}

std::string audioctrl(const char* id, const char* on, const char* suffix) {
    // Doubled braces come out as single JSON braces. The suffix ends each clip name, so "2" gives
    // creak2, thud2 and so on, which tells a second controller's sounds from the first's.
    return fmt::format(R"(, {{ "id": "{0}", "class": "Audioctrl", "on": "{1}",
        "fields": {{ "doorOpen": "creak{2}", "doorClose": "thud{2}", "cupboardDoorOpen": "squeak{2}",
                    "cupboardDoorClosed": "knock{2}" }} }})",
                       id, on, suffix);
}

// Holds the names audioctrl makes with the suffixes "" and "2"; a new suffix needs its four names
// here too.
const std::vector<std::string> kClips = {"creak", "thud", "squeak", "knock", "creak2", "thud2", "squeak2", "knock2"};

std::unique_ptr<content::Content> sound_content() {
    // A has one controller, B has two with "sounds" listed first, and Quiet has none; the
    // registration tests depend on these differences.
    return fixture({{"A", sound_scene(audioctrl("sounds", "speaker", ""))},
                    {"B", sound_scene(audioctrl("sounds", "speaker", "") + audioctrl("second", "other", "2"),
                                      R"(, { "name": "second", "on_tap": ["second.DoorOpenSound"] })")},
                    {"Quiet", R"({ "objects": [ { "name": "toA", "on_tap": ["menu.chap1"] } ],
                       "scripts": [ { "id": "menu", "class": "LoadScenes",
                         "fields": { "sceneName1": "A", "sceneName2": "A", "sceneName3": "A", "sceneName4": "A",
                                     "sceneName5": "A", "sceneName6": "A", "levelsname": "A" } } ] })"}},
                   {}, kClips);
}

class Sounds : public ::testing::Test {
protected:
    void SetUp() override {
        content_ = sound_content();
        // Play comes first because the speakers are attached to the game it owns.
        play_ = std::make_unique<Play>(*content_, "A");
        play_->game().set_audio(&speakers_);
    }
    Play& play() { return *play_; }

    // Declared before play_, so it is destroyed after the Play that was built on it.
    std::unique_ptr<content::Content> content_;
    std::unique_ptr<Play> play_;
    Speakers speakers_;
};

struct Operation {
    const char* button;
    const char* clip;
};
// The buttons are those of sound_scene and the clips those of scene A, which have no suffix.
const Operation kOperations[] = {
    //  button           clip
    {"doorOpen", "creak"},
    {"doorClose", "thud"},
    {"cupboardOpen", "squeak"},
    {"cupboardClose", "knock"},
};

TEST_F(Sounds, EachOperationPlaysItsClipOnceAtFullVolumeFromItsObject) {
    for (const auto& op : kOperations) {
        // Cleared for each operation, so a size of one counts this tap alone.
        speakers_.heard.clear();
        const double t = play().tap(op.button);
        ASSERT_EQ(speakers_.heard.size(), 1u) << op.button;
        EXPECT_EQ(speakers_.heard[0].clip, op.clip);
        EXPECT_EQ(speakers_.heard[0].volume, 1.0f);
        EXPECT_EQ(speakers_.heard[0].at, (platform::Vec2{300, 350}));
        // The trace is not cleared between operations, but each has a different clip, so one line
        // per clip still means one play.
        const auto lines = play().events("sound", op.clip);
        ASSERT_EQ(lines.size(), 1u) << op.button;
        EXPECT_DOUBLE_EQ(lines[0].t, t);
    }
}

TEST_F(Sounds, PlaysFromWhereItsObjectIsNowNotWhereTheSceneFirstPutIt) {
    play().tap("move");
    play().tap("doorOpen");
    ASSERT_EQ(speakers_.heard.size(), 1u);
    // The shelf's 40 is added to the speaker's x: 300 becomes 340, while y stays 350.
    EXPECT_EQ(speakers_.heard[0].at, (platform::Vec2{340, 350}));
}

TEST_F(Sounds, TwoQuickCallsPlayTwiceOverlapping) {
    // These taps go straight to the game, with no frame run between them, so a controller that
    // merged or cut off repeated sounds would show fewer than three.
    play().game().tap("doorOpen");
    play().game().tap("doorOpen");
    play().frames(1);        // both in one frame
    play().tap("doorOpen");  // and one in the next
    EXPECT_EQ(play().count("sound", "creak"), 3u);
    EXPECT_EQ(speakers_.heard.size(), 3u);
}

TEST_F(Sounds, TheFirstOfTwoInASceneIsRegisteredAndEachPlaysItsOwnClips) {
    play().tap("toB");
    ASSERT_EQ(play().scene(), "B");
    // Both controllers are alive here, so this fails if the later one takes over the registration.
    EXPECT_EQ(Audioctrl::instance.get(), &play().script<Audioctrl>("sounds"));
    play().tap("doorOpen");
    play().tap("second");
    ASSERT_EQ(speakers_.heard.size(), 2u);
    EXPECT_EQ(speakers_.heard[0].clip, "creak");
    EXPECT_EQ(speakers_.heard[1].clip, "creak2");
    // The "other" object is at -50, 0 under the shelf at 100, 50, which makes 50, 50.
    EXPECT_EQ(speakers_.heard[1].at, (platform::Vec2{50, 50})) << "from its own object";
}

TEST_F(Sounds, AfterASceneChangeTheRegistrationIsTheNewScenesNeverAReplacedOnes) {
    // This pointer is used only until the scene changes; afterwards the script is looked up again
    // by its id.
    Audioctrl* first = &play().script<Audioctrl>("sounds");
    EXPECT_EQ(Audioctrl::instance.get(), first);
    play().tap("toB");
    Audioctrl* second = &play().script<Audioctrl>("sounds");
    EXPECT_EQ(Audioctrl::instance.get(), second);

    // A scene without one leaves nothing registered, not the script of the
    // scene before.
    play().tap("toQuiet");
    ASSERT_EQ(play().scene(), "Quiet");
    EXPECT_EQ(Audioctrl::instance.get(), nullptr);
    // Coming back from the empty state shows that a scene loaded later can still register its
    // controller.
    play().tap("toA");
    EXPECT_EQ(Audioctrl::instance.get(), &play().script<Audioctrl>("sounds"));
}

TEST(Audioctrl, TheLoaderRefusesOneThatSitsOnNoObject) {
    // The four fields are filled and their clip is listed, so the absent "on" is the only problem
    // to report.
    const auto found = problems_of({{"Scene", R"({ "objects": [],
      "scripts": [ { "id": "sounds", "class": "Audioctrl",
        "fields": { "doorOpen": "creak", "doorClose": "creak", "cupboardDoorOpen": "creak", "cupboardDoorClosed": "creak" } } ] })"}},
                                   {}, {"creak"});
    // An assertion that stops the test, since found[0] is read next.
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    EXPECT_THAT(found[0], HasSubstr(R"(Scene.json: /scripts/0: Audioctrl needs "on", the object that carries it)"));
}

}  // namespace
}  // namespace cr::test
