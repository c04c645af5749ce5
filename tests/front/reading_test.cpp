// The screen as words: the buttons a screen reader and the keyboard are
// offered, and the texts they read, follow what a tap would reach.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "front/front_end.h"
#include "front/pause_menu.h"
#include "front/progress.h"
#include "support/play.h"

namespace cr::test {
namespace {

using front::FrontEnd;
using ::testing::ElementsAre;

std::unique_ptr<content::Content> content() {
    return fixture({
        {"Home", R"({ "objects": [
            { "name": "title", "at": [360, 150], "text": "Title" },
            { "name": "RightButton", "at": [520, 600], "size": [300, 100], "text": "Right", "on_tap": ["probe.Ping"] },
            { "name": "LeftButton", "at": [200, 610], "size": [300, 100], "text": "Left", "on_tap": ["probe.Ping"],
              "children": [ { "name": "mark", "at": [0, 30], "text": "finished" },
                            { "name": "hiddenMark", "shown": false, "at": [0, 30], "text": "not yet played" } ] },
            { "name": "subtitle", "at": [360, 300], "text": "Subtitle" },
            { "name": "BackToTheMenuButton", "at": [360, 900], "size": [300, 100], "on_tap": ["probe.Ping"] },
            { "name": "SoundButton", "at": [200, 1000], "size": [300, 100], "on_tap": ["probe.Ping"],
              "children": [ { "name": "caption", "at": [-50, 0], "text": "Sound" }, { "name": "on", "at": [50, 0], "text": "on" } ] },
            { "name": "LouderButton", "at": [520, 1000], "size": [100, 100], "text": "+", "on_tap": ["probe.Ping"] },
            { "name": "CoveredButton", "at": [360, 1100], "size": [300, 100], "text": "Covered", "on_tap": ["probe.Ping"] },
            { "name": "CoverButton", "at": [360, 1100], "size": [320, 120], "text": "Cover", "on_tap": ["probe.Ping"] },
            { "name": "HiddenButton", "shown": false, "at": [360, 1200], "size": [300, 60], "text": "Hidden", "on_tap": ["probe.Ping"] },
            { "name": "a" } ],
          "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "Home" } } ] })"},
        {"Lvl", R"({ "objects": [ { "name": "story", "at": [360, 400], "text": "A door." },
            { "name": "answers", "shown": false, "at": [360, 1150], "size": [660, 200], "fill": "#1b1b2b",
              "children": [ { "name": "OpenButton", "at": [0, -50], "size": [600, 90], "text": "Open it", "on_tap": ["level.Go"] },
                            { "name": "LeaveButton", "at": [0, 50], "size": [600, 90], "text": "Leave", "on_tap": ["level.Go"] } ] } ],
          "scripts": [ { "id": "level", "class": "Timeline", "fields": { "panel": "answers", "panelTime": 0.5,
              "sequences": { "Go": [ { "hide": "answers" }, { "wait": 1 }, { "load": "Home" } ] } } } ] })"},
    });
}

ad_network::AdNetworkConfig closed_by_the_player() {
    ad_network::AdNetworkConfig c;
    c.auto_close = false;
    return c;
}

struct Screen {
    std::unique_ptr<content::Content> own_;
    const content::Content& content_;
    ad_network::AdNetwork network{closed_by_the_player()};
    engine::Game game{content_, network, nullptr};
    FrontEnd core{game, "Home"};
    double now = 0;

    // A scene of the fixture above, or of `of` with the player's progress
    // and settings kept in `progress`.
    explicit Screen(const char* scene, const content::Content* of = nullptr, front::Progress* progress = nullptr)
        : own_(of ? nullptr : content()), content_(of ? *of : *own_) {
        if (progress) progress->attach(game);
        std::string error;
        EXPECT_TRUE(core.start(scene, &error)) << error;
        frame();
    }
    void frame() { core.frame(now += 0.01); }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5); ++i) frame();
    }
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (const front::ShownButton& b : core.shown_buttons()) out.push_back(b.label);
        return out;
    }
    void press(std::string_view label) {
        for (const front::ShownButton& b : core.shown_buttons())
            if (b.label == label) {
                core.press(b);
                frame();
                return;
            }
        ADD_FAILURE() << "no button says " << label;
    }
    void press_object(std::string_view name) {
        for (const front::ShownButton& b : core.shown_buttons())
            if (b.name == name) {
                core.press(b);
                frame();
                return;
            }
        ADD_FAILURE() << "no button of " << name << " is offered";
    }
    // The texts read out over `seconds`: each time what is shown changes.
    std::vector<std::vector<std::string>> texts_over(double seconds) {
        std::vector<std::vector<std::string>> out{core.shown_texts()};
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5); ++i) {
            frame();
            if (std::vector<std::string> now_shown = core.shown_texts(); now_shown != out.back())
                out.push_back(std::move(now_shown));
        }
        return out;
    }
};

TEST(Reading, ButtonsReadTopToBottomThenLeftToRightAsATapReachesThem) {
    // Left comes before Right although it is declared later and lies 10 lower. The "+" is only a
    // sign, so LouderButton is read as "Louder", and the hidden "not yet played" is left out of
    // Left's name.
    Screen s("Home");
    // A row reads left to right though its centres differ a little; what
    // is written on a button and on what it holds is its name, and a button
    // that says nothing (or only a sign) is named after its object; a
    // covered or hidden one is not offered.
    EXPECT_THAT(s.labels(), ElementsAre("Left, finished", "Right", "Back To The Menu", "Sound, on", "Louder", "Cover"));
    // Words on buttons are not read a second time as texts.
    EXPECT_THAT(s.core.shown_texts(), ElementsAre("Title", "Subtitle"));
    EXPECT_TRUE(s.core.pause().buttons().empty()) << "the menu is no level";
}

TEST(Reading, ALevelOffersThePauseButtonThenItsAnswersAndThePauseMenuAlone) {
    Screen s("Lvl");
    EXPECT_THAT(s.labels(), ElementsAre("Pause"));
    EXPECT_THAT(s.core.shown_texts(), ElementsAre("A door."));
    // Past the panel's 0.5 seconds, so the answers are now on the screen.
    s.run(0.6);
    EXPECT_THAT(s.labels(), ElementsAre("Pause", "Open it", "Leave"));

    s.press("Pause");
    EXPECT_TRUE(s.core.pause().open());
    // While the menu is open nothing of the level behind it is offered or read, not even the Pause
    // button.
    EXPECT_THAT(s.labels(), ElementsAre("Resume", "Menu"));
    EXPECT_THAT(s.core.shown_texts(), ElementsAre("Paused"));
    s.press("Resume");
    EXPECT_FALSE(s.core.pause().open());

    // Pressed, the answer is the tap's: its sequence hides the panel.
    s.press("Leave");
    EXPECT_THAT(s.labels(), ElementsAre("Pause"));
    // Covers the sequence's wait of one second, with a little over for the load of Home.
    s.run(1.1);
    EXPECT_EQ(s.game.scene_name(), "Home");
}

// Where a text alone says little (a "?" on a map), the scene's words for
// the object are read in its place; an object with words and no text is
// read too, and a button's words are its name.
TEST(Reading, AnObjectsWordsAreReadInPlaceOfItsText) {
    const auto map = fixture({{"Map", R"({ "objects": [
        { "name": "hidden", "at": [200, 300], "size": [100, 60], "text": "?", "words": "An ending not yet found" },
        { "name": "found", "at": [500, 300], "size": [100, 60], "text": "Home" },
        { "name": "way", "at": [360, 400], "size": [200, 4], "words": "A way taken" },
        { "name": "gone", "shown": false, "at": [360, 500], "words": "Not read" },
        { "name": "SealedButton", "at": [360, 800], "size": [300, 100], "text": "x", "words": "A sealed door",
          "on_tap": ["probe.Ping"] },
        { "name": "a" } ],
      "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "Map" } } ] })"}});
    Screen s("Map", map.get());
    EXPECT_THAT(s.core.shown_texts(), ElementsAre("An ending not yet found", "Home", "A way taken"));
    EXPECT_THAT(s.labels(), ElementsAre("A sealed door"));
}

// The level select offers only the levels the player has reached; a locked
// one is read as its number and that it is locked, never as a button.
TEST(Reading, TheLevelSelectOffersTheLevelsReachedAndReadsTheRestAsLocked) {
    front::MemoryStore store;
    store.text = R"({"version":2,"reached":["Lvl_1_ii","Lvl_2_iii_harry"]})";
    front::Progress progress{game_content(), store};
    ASSERT_EQ(progress.load(), "");
    Screen s("Levels", &game_content(), &progress);
    EXPECT_THAT(s.labels(), ElementsAre("Menu", "ii. Left or right", "ii. Harry's mix"));
    const std::vector<std::string> texts = s.core.shown_texts();
    for (const char* locked : {"i. Locked", "iii. Locked", "iv. Locked", "ii. Locked", "4 i. Locked", "6 iii. Locked"})
        EXPECT_THAT(texts, ::testing::Contains(locked));
    EXPECT_THAT(texts, ::testing::Not(::testing::Contains(::testing::HasSubstr("The bucket"))))
        << "a locked level's name is not told";
}

// The story map reads a scene reached by its name and one not reached yet
// as just that, never as a "?"; its page buttons say what they turn to.
TEST(Reading, TheStoryMapReadsItsScenesAsReachedOrNotYetAndItsPagesAsChapters) {
    front::MemoryStore store;
    store.text = R"({"version":2,"reached":["Lvl_1_title","Lvl_1_i"],"ways":[["Lvl_1_title","Lvl_1_i"]]})";
    front::Progress progress{game_content(), store};
    ASSERT_EQ(progress.load(), "");
    Screen s("StoryMap", &game_content(), &progress);
    EXPECT_THAT(s.labels(), ElementsAre("Menu", "Next chapter"));
    const std::vector<std::string> texts = s.core.shown_texts();
    ASSERT_GE(texts.size(), 5u);
    EXPECT_THAT(std::vector<std::string>(texts.begin(), texts.begin() + 4),
                ElementsAre("Story map", "Chapter 1", "Start", "i. The phone call"));
    EXPECT_THAT(texts, ::testing::Contains("Not yet reached"));
    EXPECT_THAT(texts, ::testing::Not(::testing::Contains("?")));
    EXPECT_THAT(texts, ::testing::Not(::testing::Contains("ii. Left or right"))) << "a scene not reached is not named";
}

// The settings show the volume as bars: the buttons that change it say it.
TEST(Reading, TheSettingsVolumeButtonsSayTheLevelTheyChange) {
    struct Case {
        const char* what;
        std::vector<const char*> presses;
        // The step out of 5 that both volume buttons are to say after the presses.
        int level;
    };
    // Six steps down from 5 pass 4, 3 and 2 to reach 1, and the last two change nothing. Down
    // twice and up once goes 4, 3, 4.
    const Case cases[] = {
        {"as a first run starts", {}, 5},
        {"a step down", {"QuieterButton"}, 4},
        {"no louder than the top", {"LouderButton"}, 5},
        {"no quieter than the first step",
         {"QuieterButton", "QuieterButton", "QuieterButton", "QuieterButton", "QuieterButton", "QuieterButton"},
         1},
        {"down twice and up again", {"QuieterButton", "QuieterButton", "LouderButton"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the volume starts at 5 each time. The store comes before the
        // progress and the progress before the screen, as each is used by the next.
        front::MemoryStore store;
        front::Progress progress{game_content(), store};
        Screen s("Settings", &game_content(), &progress);
        for (const char* button : c.presses) s.press_object(button);
        const std::string level = ", volume " + std::to_string(c.level) + " of 5";
        // The whole list is compared, which also shows that the volume buttons leave sound, motion
        // and privacy as they were.
        EXPECT_THAT(s.labels(), ElementsAre("Sound, on", "Volume down" + level, "Volume up" + level, "Motion, full",
                                            "Privacy, not chosen", "Back"));
    }
}

TEST(Reading, UnderAFullScreenAdOnlyItsCloseButtonOnceItMayClose) {
    Screen s("Home");
    s.network.load_interstitial("i");
    // A loaded ad is not ready at once, so time passes before it is shown.
    s.run(0.5);
    s.network.show_interstitial("i");
    s.frame();
    ASSERT_TRUE(s.core.ads().shown());
    // Before it may close, the ad offers nothing at all, and the scene's buttons under it are not
    // offered either.
    EXPECT_THAT(s.labels(), ElementsAre());
    EXPECT_THAT(s.core.shown_texts(), ::testing::Contains(::testing::HasSubstr("TEST AD")));
    while (!s.core.ads().closable() && s.now < 30) s.frame();
    // The wait above gives up at 30 seconds on the test's clock, so an ad that never becomes
    // closable fails here and does not hang the test.
    EXPECT_THAT(s.labels(), ElementsAre("Close the ad"));
    s.press("Close the ad");
    EXPECT_FALSE(s.core.ads().shown());
    EXPECT_THAT(s.labels(), ElementsAre("Left, finished", "Right", "Back To The Menu", "Sound, on", "Louder", "Cover"));
}

// A test ad counts down every second, on the screen: read out, it says how
// long it holds the screen once as it comes up, and again when it may close.
TEST(Reading, AFullScreenAdsCountdownIsReadOnceNotEverySecond) {
    struct Case {
        const char* what;
        bool rewarded;
        const char* counting;
        const char* done;
    };
    const Case cases[] = {
        {"an interstitial", false, "You can close this ad in 3 seconds", "You can close this ad now"},
        {"a rewarded ad", true, "Reward in 5 seconds", "Reward earned: close the ad to collect it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s("Home");
        // A banner is put up first, so there is something under the ad that could wrongly be read
        // out.
        s.network.create_banner("b", platform::BannerPosition::BottomCenter);
        s.network.show_banner("b");
        s.frame();
        ASSERT_TRUE(s.network.banners().at("b").shown);
        if (c.rewarded) s.network.load_rewarded("r");
        else s.network.load_interstitial("i");
        s.run(0.5);
        if (c.rewarded) s.network.show_rewarded("r");
        else s.network.show_interstitial("i");
        s.frame();
        ASSERT_TRUE(s.core.ads().shown());
        // With a second or less left the number might never change, and the check for a single
        // change would prove nothing.
        ASSERT_GT(s.core.ads().seconds_left(), 1) << "the countdown is to be seen ticking";
        // Eight seconds outlast both countdowns, the 3 of the interstitial and the 5 of the
        // reward.
        const auto read = s.texts_over(8);
        // One entry as the ad comes up and one when it may close. A text that followed the seconds
        // would add an entry at each tick.
        ASSERT_EQ(read.size(), 2u) << "the ad's texts changed more than once";
        EXPECT_THAT(read[0], ::testing::Contains(c.counting));
        EXPECT_THAT(read[1], ::testing::Contains(c.done));
        EXPECT_THAT(read[1], ::testing::Not(::testing::Contains(c.counting)));
        EXPECT_THAT(read[0], ::testing::Each(::testing::Not(::testing::HasSubstr("banner"))))
            << "the banner under the ad was read";
        EXPECT_TRUE(s.core.ads().closable());
    }
}

}  // namespace
}  // namespace cr::test
