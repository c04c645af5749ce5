// The menu's marks of the player's progress and the settings scene's
// buttons, played on the game's own Menu and Settings scenes with a progress
// kept in memory: the way on from the last level, each chapter's mark, and
// every setting changed, shown and saved.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "front/progress.h"
#include "support/play.h"

namespace cr::test {
namespace {

using ::testing::HasSubstr;

// The game, with a progress attached from before its first scene: it has
// played `scenes` in order (none: a first run).
struct Saved {
    // Declaration order matters here: the progress is built on the store, and the play comes after
    // both, so it is also torn down before them. Tests read store.text afterwards to see what a
    // tap saved.
    front::MemoryStore store;
    front::Progress progress{game_content(), store};
    Play play{"Levels"};
    explicit Saved(const std::vector<const char*>& scenes, bool platform_reduced_motion = false) {
        // Set before the attach and before any of `scenes` starts, so each scene of the case is
        // played under the platform's wish.
        progress.set_platform_reduced_motion(platform_reduced_motion);
        progress.attach(play.game());
        // EXPECT and not ASSERT, since a fatal gtest assertion returns from its function and
        // cannot stand in a constructor. The scene's name is printed for the start that failed.
        for (const char* s : scenes) EXPECT_TRUE(play.game().start(s)) << s;
    }
    void go(const char* scene) {
        // A failed ASSERT returns from go() alone; the calling test runs on and fails at its own
        // checks.
        ASSERT_TRUE(play.game().start(scene));
        play.frames(1);
    }
};

// ---- ProgressMarks -------------------------------------------------------------

struct Continue {
    const char* what;
    std::vector<const char*> played;
    const char* goes_to;  // "": no way on is offered
};
// Only playing a level moves the way on. In "levels and back to the menu", Lvl_1_iii replaces
// Lvl_1_i, and the Menu and Settings after it leave it as it is. A chapter's title card counts
// too: Chapter4 alone is offered again.
const Continue kContinues[] = {
    {"a first run", {}, ""},
    {"only scenes that are no level", {"Menu", "Settings", "Levels", "Menu"}, ""},
    {"one level", {"Menu", "Lvl_1_i"}, "Lvl_1_i"},
    {"levels and back to the menu", {"Menu", "Lvl_1_i", "Lvl_1_iii", "Menu", "Settings"}, "Lvl_1_iii"},
    {"into the next chapter", {"Lvl_1_v", "Lvl_2_i"}, "Lvl_2_i"},
    {"a chapter's title card", {"Menu", "Chapter4"}, "Chapter4"},
};

TEST(ProgressMarks, OffersTheWayOnOnlyOnceALevelWasPlayedAndItsTapLoadsTheLastOne) {
    for (const Continue& c : kContinues) {
        SCOPED_TRACE(c.what);
        Saved saved(c.played);
        saved.go("Menu");
        const bool offered = *c.goes_to != '\0';
        EXPECT_EQ(saved.play.visible("ContinueButton"), offered);
        EXPECT_TRUE(saved.play.visible("Chapter1Button"));
        // Counted after go(), so the Menu's own start is in it and whatever is added comes from
        // the tap.
        const std::size_t before = saved.play.count("scene");
        // Tapped whether the button is offered or not: a first run must also show that a tap on
        // the hidden button leaves the Menu up and starts no scene.
        const double t = saved.play.tap("ContinueButton");
        if (!offered) {
            EXPECT_EQ(saved.play.scene(), "Menu") << "a hidden button was tapped";
            EXPECT_EQ(saved.play.count("scene"), before);
            continue;
        }
        EXPECT_EQ(saved.play.scene(), c.goes_to);
        // Exactly one more, so a button that loaded its scene twice would fail. Being fatal, it
        // also guarantees that back() below has an event to read.
        ASSERT_EQ(saved.play.count("scene"), before + 1);
        EXPECT_DOUBLE_EQ(saved.play.events("scene").back().t, t) << "in the frame of the tap";
        EXPECT_TRUE(saved.play.game().errors().empty());
    }
}

TEST(ProgressMarks, AProgressReadBackFromItsSaveOffersTheWayOn) {
    front::MemoryStore store;
    // A save of version 1, with no "ways" in it such as the story map's version 2 save has. load()
    // must still take it, and an empty string is its word that nothing was wrong.
    store.text = R"({"version":1,"reached":["Lvl_2_i"],"finished_chapters":[1],"last_level":"Lvl_2_i"})";
    front::Progress progress(game_content(), store);
    ASSERT_EQ(progress.load(), "");
    Play play("Levels");
    // Attached after load() and before the Menu starts, so the Menu comes up with the marks of the
    // save already there to show.
    progress.attach(play.game());
    ASSERT_TRUE(play.game().start("Menu"));
    EXPECT_TRUE(play.visible("ContinueButton"));
    EXPECT_TRUE(play.visible("Chapter1Done"));
    play.tap("ContinueButton");
    EXPECT_EQ(play.scene(), "Lvl_2_i");
}

// Each chapter's mark, by letter: F finished, S started (no mark), N not
// yet played.
struct Marks {
    const char* what;
    std::vector<const char*> played;
    // One letter a chapter, read as chapters[n - 1], so the string must hold six. "FSNNNN" is
    // chapter 1 finished, chapter 2 started and the other four not yet played.
    const char* chapters;  // chapters 1 to 6
};
// Being in a later chapter does not finish the one before: Lvl_2_i straight from the menu gives
// "NSNNNN". Chapter 1 turns F in the case that plays Lvl_1_end, and the Lvl_2_title after it is
// enough to make chapter 2 S.
const Marks kMarks[] = {
    {"a first run", {}, "NNNNNN"},
    {"the menu only", {"Menu", "Settings"}, "NNNNNN"},
    {"a chapter begun", {"Menu", "Lvl_1_i", "Menu"}, "SNNNNN"},
    {"a chapter played through into the next", {"Lvl_1_i", "Lvl_1_v", "Lvl_1_end", "Lvl_2_title", "Menu"}, "FSNNNN"},
    {"the next chapter's first scene from the menu", {"Menu", "Lvl_2_i", "Menu"}, "NSNNNN"},
    {"a chapter with an end of its own", {"Menu", "Lvl_3_i", "Lvl_3_end", "Menu"}, "NNFNNN"},
    {"the last three chapters",
     {"Chapter4", "Lvl_4_end", "Lvl_5_i", "Lvl_5_end", "Chapter6", "Lvl_6_end", "Menu"},
     "NNNFFF"},
    {"the last chapter begun", {"Chapter6", "Lvl_6_ii", "Menu"}, "NNNNNS"},
};

TEST(ProgressMarks, MarksEachChapterFinishedOrNotYetPlayedAndAStartedOneNeither) {
    for (const Marks& m : kMarks) {
        SCOPED_TRACE(m.what);
        Saved saved(m.played);
        saved.go("Menu");
        for (int n = 1; n <= 6; ++n) {
            SCOPED_TRACE(n);
            // Done and New are checked apart, so an S must hide both; a mark that was merely the
            // opposite of the other would fail on "SNNNNN".
            const char mark = m.chapters[n - 1];
            EXPECT_EQ(saved.play.visible("Chapter" + std::to_string(n) + "Done"), mark == 'F');
            EXPECT_EQ(saved.play.visible("Chapter" + std::to_string(n) + "New"), mark == 'N');
            EXPECT_TRUE(saved.play.visible("Chapter" + std::to_string(n) + "Button")) << "every chapter stays open";
        }
    }
}

// ---- SettingsPanel -------------------------------------------------------------

struct Change {
    const char* what;
    std::vector<const char*> taps;  // on the Settings scene, in turn
    bool platform_reduced_motion;
    platform::PlayerSettings settings;  // what holds, and is saved, after them
    // Kept beside `settings` because an unset reduced_motion there leaves the choice to the
    // platform: with its wish on and nothing tapped, the setting stays {} and motion is reduced
    // all the same.
    bool reduced;                       // whether motion is reduced
};
// Volume moves in steps of 0.2 between 0.2 and 1: six taps on quieter go 0.8, 0.6, 0.4, 0.2 and
// then stay. The motion button turns round what is in force, not what is stored, so one tap over
// the platform's wish saves false. Two taps also end at false, not back at unset.
const Change kChanges[] = {
    {"nothing tapped", {}, false, {.sound = true, .volume = 1, .reduced_motion = {}}, false},
    {"sound off", {"SoundButton"}, false, {.sound = false, .volume = 1, .reduced_motion = {}}, false},
    {"sound off and on again",
     {"SoundButton", "SoundButton"},
     false,
     {.sound = true, .volume = 1, .reduced_motion = {}},
     false},
    {"a step quieter", {"QuieterButton"}, false, {.sound = true, .volume = 0.8f, .reduced_motion = {}}, false},
    {"never quieter than the first step",
     {"QuieterButton", "QuieterButton", "QuieterButton", "QuieterButton", "QuieterButton", "QuieterButton"},
     false,
     {.sound = true, .volume = 0.2f, .reduced_motion = {}},
     false},
    {"quieter then louder",
     {"QuieterButton", "QuieterButton", "LouderButton"},
     false,
     {.sound = true, .volume = 0.8f, .reduced_motion = {}},
     false},
    {"never louder than the last step",
     {"LouderButton"},
     false,
     {.sound = true, .volume = 1, .reduced_motion = {}},
     false},
    {"reduced motion", {"MotionButton"}, false, {.sound = true, .volume = 1, .reduced_motion = true}, true},
    {"reduced motion and full again",
     {"MotionButton", "MotionButton"},
     false,
     {.sound = true, .volume = 1, .reduced_motion = false},
     false},
    {"the platform's reduced motion", {}, true, {.sound = true, .volume = 1, .reduced_motion = {}}, true},
    {"full motion over the platform's wish",
     {"MotionButton"},
     true,
     {.sound = true, .volume = 1, .reduced_motion = false},
     false},
    {"seen scenes at their own pace",
     {"SpeedButton"},
     false,
     {.sound = true, .volume = 1, .reduced_motion = {}, .personalised_ads = {}, .speed_seen = false},
     false},
    {"seen scenes at their own pace and fast again",
     {"SpeedButton", "SpeedButton"},
     false,
     {.sound = true, .volume = 1, .reduced_motion = {}, .personalised_ads = {}, .speed_seen = true},
     false},
    {"every setting",
     {"SoundButton", "QuieterButton", "QuieterButton", "MotionButton", "SpeedButton"},
     false,
     {.sound = false, .volume = 0.6f, .reduced_motion = true, .personalised_ads = {}, .speed_seen = false},
     true},
};

TEST(SettingsPanel, EachButtonChangesItsSettingShowsItAndSavesIt) {
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.what);
        Saved saved({}, c.platform_reduced_motion);
        saved.go("Settings");
        for (const char* button : c.taps) {
            const std::size_t before = saved.play.count("scene");
            const double t = saved.play.tap(button);
            // The scene is started again by each tap, even one that changes nothing, such as the
            // sixth on quieter. Fatal, so the next tap is not made on a scene in an unknown state.
            ASSERT_EQ(saved.play.count("scene"), before + 1) << button << " did not show the settings again";
            EXPECT_DOUBLE_EQ(saved.play.events("scene").back().t, t);
            EXPECT_EQ(saved.play.scene(), "Settings");
        }
        EXPECT_EQ(saved.progress.settings(), c.settings);
        EXPECT_EQ(saved.progress.reduced_motion(), c.reduced);
        EXPECT_EQ(saved.play.game().reduced_motion(), c.reduced);

        // What the scene shows.
        EXPECT_EQ(saved.play.visible("SoundOnLabel"), c.settings.sound);
        EXPECT_EQ(saved.play.visible("SoundOffLabel"), !c.settings.sound);
        // The half rounds to the nearest bar, as a float product may fall just short of a whole
        // number and the cast cuts off: 0.8 gives 4.5 and so 4 bars, 0.2 gives 1.5 and so 1.
        const int bars = static_cast<int>(c.settings.volume * 5 + 0.5f);
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(saved.play.visible("Bar" + std::to_string(n)), n <= bars) << "bar " << n;
        EXPECT_EQ(saved.play.visible("MotionReducedLabel"), c.reduced);
        EXPECT_EQ(saved.play.visible("MotionFullLabel"), !c.reduced);
        EXPECT_EQ(saved.play.visible("SpeedOnLabel"), c.settings.speed_seen);
        EXPECT_EQ(saved.play.visible("SpeedOffLabel"), !c.settings.speed_seen);

        // What was saved, read back as the next run reads it.
        if (c.taps.empty()) continue;
        // The text is optional and is dereferenced below, so a run that saved nothing has to stop
        // here.
        ASSERT_TRUE(saved.store.text);
        front::MemoryStore next_store;
        next_store.text = saved.store.text;
        front::Progress next(game_content(), next_store);
        ASSERT_EQ(next.load(), "");
        EXPECT_EQ(next.settings(), c.settings);
        // The round trip alone would pass if writing and reading shared a mistake; this holds the
        // saved text itself to its key and value.
        EXPECT_THAT(*saved.store.text, HasSubstr(c.settings.sound ? R"("sound":true)" : R"("sound":false)"));
    }
}

}  // namespace
}  // namespace cr::test
