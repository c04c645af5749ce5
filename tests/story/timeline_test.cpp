// A level written as data: its steps, its reveal timer, the loader's word on
// its scene file, and the first level of the game written as a Timeline,
// played beside the level written in C++.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/content.h"
#include "story/timeline.h"
#include "tools/screen_check.h"
#include "support/ads.h"
#include "support/files.h"
#include "support/play.h"
#include "support/probes.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Events as text, so two plays can be compared line by line and a difference is readable in the
// failure.
std::vector<std::string> lines_of(const engine::Trace& trace) {
    std::vector<std::string> lines;
    for (const auto& e : trace.events()) lines.push_back(engine::to_json_line(e));
    return lines;
}

// A timeline on a small scene: a hidden panel with the "go" button (which
// starts "Go") and the "again" button (which starts "Again"), a plain object
// "a", a door with an animator, a sprite slot, and both ad controllers.
std::string timeline_scene(std::string_view sequences, std::string_view fields = R"("panelTime": 0, "panel": "panel")",
                           std::string_view more_objects = "") {
    // fmt reads doubled braces as literal ones; the three single pairs take more_objects, fields
    // and sequences in that order. more_objects follows the panel in the list, so it must begin
    // with a comma. Being last, it leaves the indexes of the others alone, and the panel stays
    // /objects/5, which a loader test below spells out.
    return fmt::format(R"({{
      "objects": [ {{ "name": "a" }}, {{ "name": "b", "shown": false }}, {{ "name": "c", "shown": false }},
        {{ "name": "slot", "sprite": "red" }},
        {{ "name": "door", "animator": {{ "states": [ {{ "name": "shut" }}, {{ "name": "open" }} ],
            "transitions": [ {{ "from": "shut", "to": "open", "param": "open" }},
                             {{ "from": "shut", "to": "open", "param": "count", "equals": 2 }} ] }} }},
        {{ "name": "panel", "shown": false, "children": [ {{ "name": "go", "on_tap": ["level.Go"] }},
                                                          {{ "name": "again", "on_tap": ["level.Again"] }} ] }} {} ],
      "scripts": [ {{ "id": "level", "class": "Timeline", "on": "a",
                      "fields": {{ {}, "sequences": {{ {} }} }} }},
                   {{ "class": "Interstitial" }}, {{ "class": "Rewarded" }} ] }})",
                       more_objects, fields, sequences);
}

// The least a scene can be here: one object and no scripts, so nothing in it adds steps of its own
// to the trace after a load.
const char* kNext = R"({ "objects": [ { "name": "here" } ] })";

// Just these two sprites and this one sound exist, which is what makes "green" and "boom" missing
// names in the loader's cases.
std::unique_ptr<content::Content> timeline_content(const std::string& level) {
    return fixture({{"Level", level}, {"Next", kNext}}, {"red", "blue"}, {"knock"});
}

// The same files and names as timeline_content(), but asking for the loader's problems, so a bad
// level can be looked at without a content to play.
std::vector<std::string> timeline_problems(const std::string& level) {
    return problems_of({{"Level", level}, {"Next", kNext}}, {"red", "blue"}, {"knock"});
}

// ---- the steps ----------------------------------------------------------------

struct StepCase {
    const char* step;
    const char* traced;  // the last line the step leaves in the trace, in part
};
// Each step acts on something not yet in the state it asks for: b and c begin hidden, a begins
// shown, the slot is red. A "set" without "to" is the same as one set to true, and "start" is seen
// through the c that "Again" shows.
const StepCase kSteps[] = {
    {R"({ "show": "b" })", R"("ev":"show","obj":"b")"},
    {R"({ "hide": "a" })", R"("ev":"hide","obj":"a")"},
    {R"({ "set": "door", "param": "open" })", R"("ev":"anim","obj":"door","param":"open","value":true)"},
    {R"({ "set": "door", "param": "open", "to": true })", R"("ev":"anim","obj":"door","param":"open","value":true)"},
    {R"({ "set": "door", "param": "count", "to": 2 })", R"("ev":"anim","obj":"door","param":"count","value":2)"},
    {R"({ "sprite": "slot", "to": "blue" })", R"("ev":"sprite","obj":"slot","sprite":"blue")"},
    {R"({ "sound": "knock" })", R"("ev":"sound","clip":"knock")"},
    {R"({ "ad": "interstitial" })", R"("ev":"sdk","call":"load_interstitial")"},
    {R"({ "ad": "rewarded" })", R"("ev":"sdk","call":"load_rewarded")"},
    {R"({ "start": "Again" })", R"("ev":"show","obj":"c")"},
    {R"({ "load": "Next" })", R"("ev":"scene","name":"Next")"},
};

TEST(Timeline, EachStepDoesWhatItSaysInTheFrameOfTheTap) {
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(c.step);
        // "Again" shows c in every case, so the "start" step has something to leave in the trace;
        // the panel's second button needs the sequence to exist as well.
        auto content =
            timeline_content(timeline_scene(fmt::format(R"("Go": [ {} ], "Again": [ {{ "show": "c" }} ])", c.step)));
        Play play(*content, "Level", ad_network(ad_network::LoadOutcome::Fill));
        play.frames(2);  // the panel is up, the SDK's start-up asked for nothing of either format
        // Taken after the two frames, so that what the scene did while coming up cannot pass for
        // the work of the step.
        const std::size_t before = play.trace().events().size();
        const double t = play.tap("go");
        const auto& events = play.trace().events();
        // The tap leaves one event itself. Without this check a step that did nothing would be
        // judged on the tap's own line, or on an older one.
        ASSERT_GT(events.size(), before + 1) << "the tap and what the step did";
        const engine::TraceEvent& last = events.back();
        EXPECT_THAT(engine::to_json_line(last), HasSubstr(c.traced));
        // No frame is run between the tap and this line, and the equal times show the step was not
        // put off to a later one.
        EXPECT_DOUBLE_EQ(last.t, t);
    }
}

// With frames of 0.1 s, the wait of 0.5 is still on 0.4 s after the tap and over one frame later.
// The wait of 0 after it does not fall through: b and c come up in two frames, not in one.
TEST(Timeline, AWaitResumesInTheFirstFrameAtItsTimeAsACppLevelsDoes) {
    auto content = timeline_content(timeline_scene(R"("Go": [ { "wait": 0.5 }, { "show": "b" }, { "wait": 0 },
                                                              { "show": "c" } ], "Again": [])"));
    Play play(*content, "Level", {}, 0.1);
    play.frames(1);
    const double t0 = play.tap("go");
    play.advance_to(t0 + 0.4);
    EXPECT_FALSE(play.shown("b"));
    play.frames(1);
    EXPECT_TRUE(play.shown("b"));
    EXPECT_FALSE(play.shown("c"));  // a wait of 0 is the next frame
    play.frames(1);
    EXPECT_TRUE(play.shown("c"));
    // After its last step the sequence must be gone from the scene, not left waiting.
    EXPECT_EQ(play.game().scene()->running_sequences(), 0u);
}

// A start works like a call up to the first wait: "Again" shows b, reaches its wait and hands back
// to "Go", which then shows c. The trace order hide a, show b, show c is what proves it.
TEST(Timeline, AStartedSequenceRunsItsFirstStepsInsideTheStepThatStartsIt) {
    auto content = timeline_content(timeline_scene(
        R"("Go": [ { "hide": "a" }, { "start": "Again" }, { "show": "c" } ],
           "Again": [ { "show": "b" }, { "wait": 1 }, { "hide": "b" } ])"));
    Play play(*content, "Level");
    play.frames(1);
    const std::size_t before = play.trace().events().size();
    play.tap("go");
    std::vector<std::string> seen;
    for (std::size_t i = before; i < play.trace().events().size(); ++i) {
        const auto& e = play.trace().events()[i];
        seen.push_back(e.ev + " " + e.obj);
    }
    // Compared as a whole list, so an extra event or another order fails as much as a missing one.
    // The hide of b is not in it, since its wait has not run out.
    EXPECT_EQ(seen, (std::vector<std::string>{"tap go", "hide a", "show b", "show c"}));
    // "Go" has ended; the one left is "Again", in its wait of 1 s.
    EXPECT_EQ(play.game().scene()->running_sequences(), 1u);
}

// Two steps must not happen: the show of c right after the load, and the show of b in "Go", which
// gets control back from "Again" only when its scene is already left.
TEST(Timeline, ALoadEndsTheScenesStepsAtOnce) {
    // The load is in a sequence another started: neither runs another step.
    auto content = timeline_content(timeline_scene(
        R"("Go": [ { "start": "Again" }, { "show": "b" } ], "Again": [ { "load": "Next" }, { "show": "c" } ])"));
    Play play(*content, "Level");
    play.frames(1);
    play.tap("go");
    // The scene has changed by the time the tap returns, with no frame in between.
    EXPECT_EQ(play.scene(), "Next");
    EXPECT_EQ(play.count("show", "b"), 0u);
    EXPECT_EQ(play.count("show", "c"), 0u);
    // One start of Next, so the load was not made again by a sequence that went on.
    EXPECT_EQ(play.count("scene", "Next"), 1u);
}

TEST(Timeline, ButtonsAndAnimationEventsStartItsSequencesByName) {
    // The bell calls "level.Again" by the same script id and sequence name the panel's buttons
    // use, which is why both ways are in one test. Its object is added through more_objects, hence
    // the leading comma.
    auto content =
        timeline_content(timeline_scene(R"("Go": [ { "set": "door", "param": "open" } ], "Again": [ { "show": "b" } ])",
                                        R"("panelTime": 0, "panel": "panel")",
                                        R"(, { "name": "bell", "animator": { "states": [ { "name": "ring",
               "events": [ { "at": 1, "call": "level.Again" } ] } ] } })"));
    Play play(*content, "Level", {}, 0.25);
    play.frames(3);
    EXPECT_FALSE(play.shown("b"));
    play.frames(1);  // 1 s: the bell's event
    EXPECT_TRUE(play.shown("b"));
    play.tap("go");
    // Read straight after the tap: setting the parameter takes the door from shut to open without
    // another frame.
    EXPECT_EQ(play.node("door").anim_state(), "open");
}

// The guide's level, built from nothing in docs/scenes.md, loads and plays
// both its answers to their scenes.
TEST(Timeline, TheGuidesLevelPlaysBothItsAnswers) {
    const std::string guide = read_file(fs::path(CROSSROADS_DOCS_DIR) / "scenes.md");
    // The example is found by its heading, so a heading changed in the guide has to be changed
    // here too; the check on npos makes that a clear failure.
    const auto section = guide.find("## A level without C++: the Timeline");
    ASSERT_NE(section, std::string::npos);
    // The 8 is the length of the opening fence with its line break: three backticks, "json" and
    // the newline. Looking for the closing fence starts after it, and the text between the two is
    // the scene file.
    const auto from = guide.find("```json\n", section), to = guide.find("```\n", from + 8);
    ASSERT_NE(to, std::string::npos);
    const std::string level = guide.substr(from + 8, to - from - 8);
    struct Case {
        const char* button;
        const char* leads_to;
        // Seconds from the tap to the next scene, which follow from the waits in the guide's
        // example; changing a wait there changes the number here.
        double after;
    };
    for (const Case& c : {Case{"DoorButton", "Lvl_1_ii", 4.5}, Case{"LampButton", "Lvl_1_iv", 4.0}}) {
        SCOPED_TRACE(c.button);
        // The loader refuses names the content does not have, so both target scenes and each
        // sprite and sound of the guide's level have to be listed, with small scenes standing at
        // the targets.
        auto content = fixture({{"Level", level}, {"Lvl_1_ii", kNext}, {"Lvl_1_iv", kNext}},
                               {"door_closed", "lamp_off", "lamp_on", "girl_idle"}, {"sfx_door_open"});
        Play play(*content, "Level");
        // By now the level's buttons have to be up, or the tap would do nothing and the scene
        // would never change.
        play.advance_to(2.1);
        const double t0 = play.tap(c.button);
        // Two frames early the level must still be there, and one frame after the time it must
        // have gone. The gap allows for times that do not fall exactly on a frame.
        play.advance_to(t0 + c.after - 2 * play.dt());
        EXPECT_EQ(play.scene(), "Level");
        play.advance_to(t0 + c.after + play.dt());
        EXPECT_EQ(play.scene(), c.leads_to);
    }
}

// The guide's card around that level: its win shows a second in, its
// button goes on, its other jumps back to the menu, and the check finds no
// fault a player would meet.
TEST(Timeline, TheGuidesCardAndJumpLoadAndPlay) {
    const std::string guide = read_file(fs::path(CROSSROADS_DOCS_DIR) / "scenes.md");
    const auto section = guide.find("### Around it: a card and a way back");
    ASSERT_NE(section, std::string::npos);
    const auto from = guide.find("```json\n", section), to = guide.find("```\n", from + 8);
    ASSERT_NE(to, std::string::npos);
    const std::string card = guide.substr(from + 8, to - from - 8);
    // Each button leaves the scene, so each needs a content and a play of its own.
    for (const char* button : {"GoOnButton", "MenuButton"}) {
        SCOPED_TRACE(button);
        auto content = fixture({{"Won", card}, {"Chapter6", kNext}, {"Menu", kNext}}, {"ch5_lamp_on"});
        std::vector<std::string> warnings;
        // Run on the scene as loaded, before anything is played; it adds to the list it is given,
        // so an empty list means it found nothing.
        tools::check_screen(*content->scene("Won"), warnings);
        EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
        Play play(*content, "Won");
        // A hundredth of a second either side of 1 s: shown too early fails here, too late fails
        // at the next check.
        play.advance_to(0.99);
        EXPECT_FALSE(play.shown("won"));
        play.advance_to(1.01);
        EXPECT_TRUE(play.shown("won"));
        play.tap(button);
        play.advance_by(2.1);  // the card's interstitial wait, on the way out
        EXPECT_EQ(play.scene(), std::string(button) == "GoOnButton" ? "Chapter6" : "Menu");
    }
}

// ---- the reveal timer, against the C++ levels' own ---------------------------

struct RevealCase {
    float panel_time;
    double dt;
    // A single frame of this length is run directly on the game, whatever dt is, to see how the
    // count takes a jump in time.
    double stall;  // one long frame after the first, or 0
};
// The times are picked around the edges of the count: a panelTime that falls on a frame (1 s at
// 0.25), one that falls between two (0.3), none at all, a negative one, a long count in short
// frames, a stall far longer than the count (5 s against 0.3) and one that ends just short of it
// (0.4 against 0.5).
const RevealCase kReveals[] = {
    {1.0f, 0.25, 0}, {0.3f, 0.25, 5.0}, {0.0f, 0.25, 0}, {-2.0f, 0.1, 0}, {3.0f, 1.0 / 60, 0}, {0.5f, 0.1, 0.4},
};

// Both versions go through this with the same frames, one, then the stall if there is any, then
// the rest, so any difference between the traces comes from the scene's script.
std::vector<std::string> play_frames(const content::Content& content, const RevealCase& c, int frames) {
    Play play(content, "Level", {}, c.dt);
    play.frames(1);
    if (c.stall > 0) play.game().frame(c.stall);
    play.frames(frames);
    return lines_of(play.trace());
}

// The same scene twice, once with the C++ probe and once with a Timeline that has no sequences.
// Equal traces mean the panel comes up in the same frame for each panelTime, the odd ones
// included.
TEST(Timeline, ThePanelVariantRevealsInTheFrameALevelsDoes) {
    for (const RevealCase& c : kReveals) {
        SCOPED_TRACE(fmt::format("panelTime {}, frames of {} s, a stall of {} s", c.panel_time, c.dt, c.stall));
        auto cpp = fixture({{"Level", fmt::format(R"({{ "objects": [ {{ "name": "panel", "shown": false }} ],
            "scripts": [ {{ "id": "level", "class": "PanelProbe", "fields": {{ "panel": "panel", "panelTime": {} }} }} ] }})",
                                                  c.panel_time)}});
        auto data = fixture({{"Level", fmt::format(R"({{ "objects": [ {{ "name": "panel", "shown": false }} ],
            "scripts": [ {{ "id": "level", "class": "Timeline",
                           "fields": {{ "panel": "panel", "panelTime": {}, "sequences": {{}} }} }} ] }})",
                                                   c.panel_time)}});
        const auto expected = play_frames(*cpp, c, 250);
        EXPECT_EQ(play_frames(*data, c, 250), expected);
        // Two plays that never revealed anything would be equal as well; this makes sure the show
        // happened within the frames run.
        EXPECT_THAT(expected.back(), HasSubstr(R"("ev":"show","obj":"panel")"));
    }
}

TEST(Timeline, TheSequenceVariantStartsInTheFrameALevelsDoesAndHidesItsCoverTillThen) {
    for (const RevealCase& c : kReveals) {
        SCOPED_TRACE(fmt::format("panelTime {}, frames of {} s, a stall of {} s", c.panel_time, c.dt, c.stall));
        // Put in as an argument of fmt::format and not as part of its pattern, so its braces are
        // single.
        const char* objects = R"([ { "name": "cover" }, { "name": "a", "shown": false } ])";
        auto cpp =
            fixture({{"Level", fmt::format(R"({{ "objects": {}, "scripts": [ {{ "id": "level", "class": "StartProbe",
            "fields": {{ "cover": "cover", "a": "a", "panelTime": {} }} }} ] }})",
                                           objects, c.panel_time)}});
        // The steps of "Go" mirror what the probe leaves in the trace: a shown, a second's wait, a
        // hidden. Change one side and the other has to follow.
        auto data =
            fixture({{"Level", fmt::format(R"({{ "objects": {}, "scripts": [ {{ "id": "level", "class": "Timeline",
            "fields": {{ "cover": "cover", "reveal": "Go", "panelTime": {},
                         "sequences": {{ "Go": [ {{ "show": "a" }}, {{ "wait": 1 }}, {{ "hide": "a" }} ] }} }} }} ] }})",
                                           objects, c.panel_time)}});
        // 250 frames are enough for the slowest case: 3 s at 60 frames a second is 180, and the
        // wait of 1 s adds 60, which makes 240.
        const auto expected = play_frames(*cpp, c, 250);
        EXPECT_EQ(play_frames(*data, c, 250), expected);
        // The hide is the last step, so the whole sequence was compared and not just its
        // beginning.
        EXPECT_THAT(expected.back(), HasSubstr(R"("ev":"hide","obj":"a")"));
    }
}

// ---- the loader's word on a timeline -------------------------------------------

struct BadTimeline {
    // It also becomes the test's name, with everything but letters and digits turned into
    // underscores, so two cases must not come out alike.
    const char* what;
    // Null when the fault is in "sequences" itself, which is then written out in `fields`.
    const char* sequences;
    const char* expected;                                        // a part of the one problem reported
    const char* fields = R"("panelTime": 0, "panel": "panel")";  // all of them, "sequences" too when that is null
};

// Each case has one fault and must not trip a second check: the missing reveal, for one, drops the
// panel, as having both is a problem of its own. 1e300 is refused because a float ends near
// 3.4e38. In the last case Go starts Loop and Loop starts Go with no wait between; Again leads
// into that loop but is not on it, so only Go is reported.
const BadTimeline kBadTimelines[] = {
    {"an unknown step", R"("Go": [ { "shwo": "a" } ])",
     R"(Level.json: /scripts/0/fields/sequences/Go/0/shwo: unknown key "shwo" (expected one of: show, hide, set, )"
     R"(param, to, sprite, sound, wait, start, ad, load, story))"},
    {"an empty step", R"("Go": [ {} ])", "/sequences/Go/0: a step needs one of: show, hide, set, sprite, sound"},
    {"a step that is a string", R"("Go": [ "wait 2" ])",
     R"(/sequences/Go/0: expected a step such as { "wait": 2 } (one of: show, hide, set, sprite, sound, wait, start, )"
     R"(ad, load, story), got the string "wait 2")"},
    {"a step of two things", R"("Go": [ { "show": "a", "hide": "a" } ])",
     R"(/sequences/Go/0: a step does one thing; this one has both "hide" and "show": make them two steps)"},
    {"a key of another step", R"("Go": [ { "show": "a", "param": "open" } ])",
     R"(/sequences/Go/0/param: "param" goes with a "set" step, not with a "show" one)"},
    {"sequences that are a list", nullptr,
     "/scripts/0/fields/sequences: expected an object of sequences by name, each a list of steps, got a list",
     R"("panelTime": 0, "panel": "panel", "sequences": [])"},
    {"a sequence that is no list", R"("Go": { "show": "a" })",
     "/sequences/Go: expected a list of steps, got an object"},
    {"a sequence name that is no plain name", R"("Go": [], "Go now": [])",
     R"(/sequences/Go now: "Go now": a sequence's name may hold only letters, digits)"},
    // Names that are not in the scene.
    {"a missing object", R"("Go": [ { "hide": "zz" } ])",
     R"(/sequences/Go/0/hide: names object "zz", which the scene does not have)"},
    {"an object name that is a number", R"("Go": [ { "show": 3 } ])",
     "/sequences/Go/0/show: expected an object name, got the number 3"},
    {"a parameter of an object with no animator", R"("Go": [ { "set": "a", "param": "open" } ])",
     R"(/sequences/Go/0/set: names object "a", which has no animator; "set" needs one)"},
    {"a sprite on an object with none", R"("Go": [ { "sprite": "a", "to": "blue" } ])",
     R"(/sequences/Go/0/sprite: names object "a", which has no sprite; "sprite" needs one)"},
    {"a missing sprite", R"("Go": [ { "sprite": "slot", "to": "green" } ])",
     R"(/sequences/Go/0/to: no sprite "green" in the content's sprites)"},
    {"a missing sound", R"("Go": [ { "sound": "boom" } ])",
     R"(/sequences/Go/0/sound: no sound clip "boom" in the content's sounds)"},
    {"a missing scene", R"("Go": [ { "load": "Lvl_9_x" } ])",
     R"(/sequences/Go/0/load: names scene "Lvl_9_x", which the content does not have)"},
    {"a missing sequence", R"("Go": [ { "start": "Close" } ])",
     R"(/sequences/Go/0/start: no sequence "Close" in this timeline (it has: Again, Go))"},
    {"a reveal of a missing sequence", R"("Go": [])", R"(/scripts/0/fields/reveal: no sequence "Intro" in this )",
     R"("panelTime": 0, "reveal": "Intro")"},
    // Wrong values.
    {"a negative wait", R"("Go": [ { "wait": -1 } ])",
     "/sequences/Go/0/wait: expected a number of seconds of 0 or more, got the number -1"},
    {"a wait no float holds", R"("Go": [ { "wait": 1e300 } ])",
     "/sequences/Go/0/wait: expected a number of seconds of 0 or more, got the number 1e+300"},
    {"a wait as a string", R"("Go": [ { "wait": "7" } ])",
     R"(/sequences/Go/0/wait: expected a number of seconds of 0 or more, got the string "7")"},
    {"a set without its parameter", R"("Go": [ { "set": "door" } ])",
     R"(/sequences/Go/0: a "set" step needs "param", the animation parameter it sets)"},
    {"a bool set to false", R"("Go": [ { "set": "door", "param": "open", "to": false } ])",
     "/sequences/Go/0/to: bool parameters are only ever set to true"},
    {"a parameter set to a string", R"("Go": [ { "set": "door", "param": "count", "to": "two" } ])",
     R"(/sequences/Go/0/to: expected true or an integer, got the string "two")"},
    {"a sprite step without its sprite", R"("Go": [ { "sprite": "slot" } ])",
     R"(/sequences/Go/0: a "sprite" step needs "to", the sprite its object is to show)"},
    {"an ad of no full-screen format", R"("Go": [ { "ad": "banner" } ])",
     R"(/sequences/Go/0/ad: expected "interstitial" or "rewarded", got the string "banner")"},
    // What the count does.
    {"both a panel and a reveal", R"("Go": [])", R"(/scripts/0/fields/reveal: a timeline shows its "panel" or )",
     R"("panelTime": 0, "panel": "panel", "reveal": "Go")"},
    {"neither a panel nor a reveal", R"("Go": [])", R"(/scripts/0/fields/sequences: a timeline needs "panel")",
     R"("panelTime": 0)"},
    {"a cover without a reveal", R"("Go": [])", R"(/scripts/0/fields/cover: "cover" is hidden while the count )",
     R"("panelTime": 0, "panel": "panel", "cover": "a")"},
    // Starts that would never return.
    {"a sequence that starts itself before a wait", R"("Go": [ { "show": "a" }, { "start": "Go" } ])",
     "/sequences/Go: starts itself before any wait (Go -> Go), so it would never return"},
    {"two sequences that start each other", R"("Again": [ { "start": "Go" }, { "wait": 1 } ],
                                               "Go": [ { "start": "Loop" } ], "Loop": [ { "start": "Go" } ])",
     "/sequences/Go: starts itself before any wait (Go -> Loop -> Go), so it would never return"},
};

// gtest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it a failed case would be printed as raw bytes.
void PrintTo(const BadTimeline& c, std::ostream* os) { *os << c.what; }

// The counterpart of the refused self-start: the wait in front lets the start return to its caller
// each time round, so a sequence may repeat itself for ever.
TEST(TimelineLoader, AcceptsAGoodTimelineAndStartsNoSequenceWithoutAWaitBeforeItsStart) {
    EXPECT_TRUE(
        timeline_problems(timeline_scene(R"("Go": [ { "wait": 1 }, { "start": "Go" } ], "Again": [])")).empty());
}

class TimelineLoaderRefuses : public ::testing::TestWithParam<BadTimeline> {};

TEST_P(TimelineLoaderRefuses, WithOneProblemThatNamesFilePlaceAndExpectation) {
    const BadTimeline& c = GetParam();
    std::string text;
    // Such a case gets a scene of its own with only the panel, as timeline_scene() would write a
    // second "sequences" key after the one in its fields.
    if (!c.sequences) {
        text = fmt::format(R"({{ "objects": [ {{ "name": "panel" }} ],
            "scripts": [ {{ "id": "level", "class": "Timeline", "fields": {{ {} }} }} ] }})",
                           c.fields);
    } else {
        // Every case keeps "Again", which the scene's second button starts.
        std::string sequences = c.sequences;
        // Without it the scene's second button would call a missing sequence and add a problem to
        // each case. It is left out where the case defines "Again" itself; the leading comma means
        // a case has to have at least one sequence.
        if (sequences.find("\"Again\"") == std::string::npos) sequences += R"(, "Again": [])";
        text = timeline_scene(sequences, c.fields);
    }
    const auto found = timeline_problems(text);
    // One fault, one report: a step that is wrong must not set off further problems about the same
    // place. Fatal, since found[0] is read next.
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    EXPECT_THAT(found[0], HasSubstr(c.expected));
    // The place must lie inside the script's fields even where the fault is a name, such as a
    // sprite, that the content lacks.
    EXPECT_THAT(found[0], ::testing::StartsWith("Level.json: /scripts/0/fields/"));
}

// Each entry runs as its own test, so one failure does not hide the others.
INSTANTIATE_TEST_SUITE_P(BrokenTimelines, TimelineLoaderRefuses, ::testing::ValuesIn(kBadTimelines),
                         [](const ::testing::TestParamInfo<BadTimeline>& p) {
                             std::string name = p.param.what;
                             // gtest takes only letters, digits and underscores here: "an unknown
                             // step" becomes "an_unknown_step". The cast is needed because isalnum
                             // is undefined for a negative char.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The path counts from 0: a, b, c, slot and door are 0 to 4 and the panel is 5, with "again" as
// its second child. An object put before the panel in timeline_scene() would move it.
TEST(TimelineLoader, RefusesAButtonThatStartsASequenceItLacksAsForAnyScript) {
    const auto found = timeline_problems(timeline_scene(R"("Go": [])"));  // no "Again"
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    EXPECT_THAT(found[0], HasSubstr(R"(Level.json: /objects/5/children/1/on_tap/0: button "again" calls "Again", )"
                                    R"(which Timeline does not have (it has: Go))"));
}

// The loader goes on past each fault and past the script itself: the object "x" stands outside it,
// and its "green" is counted with the rest. A number for the cover counts twice, for its type and
// for the reveal it lacks.
TEST(TimelineLoader, CollectsEveryProblemOfItsStepsWithTheScenesOthers) {
    const auto found = timeline_problems(timeline_scene(
        R"("Go": [ { "hide": "zz" }, { "wait": -1 }, { "load": "Nowhere" }, { "start": "Gone" } ], "Again": [])",
        R"("panelTime": 0, "panel": "panel", "cover": 7)", R"(, { "name": "x", "sprite": "green" })"));
    // zz, -1, Nowhere, Gone, the cover's type, a cover without a reveal, the sprite.
    EXPECT_EQ(found.size(), 7u) << ::testing::PrintToString(found);
}

// In the order of the sequences' names.
TEST(TimelineLoader, ItsLoadsAreLinksOfTheScene) {
    // "Again" comes before "Go" by name though it is written after it, so Level is listed ahead of
    // Next. A scene may be a link of itself.
    auto content =
        timeline_content(timeline_scene(R"("Go": [ { "load": "Next" } ], "Again": [ { "load": "Level" } ])"));
    EXPECT_EQ(content->scene("Level")->scene_links, (std::vector<std::string>{"Level", "Next"}));
}

// ---- the first level, written as a Timeline -------------------------------------

// Every sprite a scene file names, for content held in memory.
void sprites_of(const nlohmann::json& j, std::set<std::string>& out) {
    // Goes through every object and list at any depth, since a sprite may be named on a nested
    // child or in an animator's state as well as on a top object. The set keeps one of each name.
    if (j.is_object()) {
        for (const auto& item : j.items()) {
            if (item.key() == "sprite" && item.value().is_string()) out.insert(item.value().get<std::string>());
            if (item.key() == "sprite" && item.value().is_array())  // a state's sprite track
                for (const auto& key : item.value())
                    if (key.contains("value") && key["value"].is_string()) out.insert(key["value"].get<std::string>());
            // Done for every key, "sprite" included; a plain string ends the walk, being neither
            // an object nor a list.
            sprites_of(item.value(), out);
        }
    } else if (j.is_array()) {
        for (const auto& item : j) sprites_of(item, out);
    }
}

// Lvl_1_i and the two scenes it leads to, its level in C++ or as a Timeline.
std::unique_ptr<content::Content> first_level(bool as_timeline) {
    // The text comes from the game's own scene file or from the test's fixture, and everything
    // after this line is the same for both, so the level's script is what differs.
    const std::string text = as_timeline ? read_file(fs::path(CROSSROADS_STORY_FIXTURES) / "Lvl_1_i.timeline.json")
                                         : read_file(fs::path(CROSSROADS_CONTENT_DIR) / "scenes" / "Lvl_1_i.json");
    // The sprites are taken from the text about to be loaded, so the loader finds each of them;
    // the sounds are listed by hand below, and a new one in the level has to be added there.
    std::set<std::string> sprites;
    sprites_of(nlohmann::json::parse(text), sprites);
    return fixture({{"Lvl_1_i", text}, {"Lvl_1_iv", kNext}, {"Lvl_1_ii", kNext}},
                   std::vector<std::string>(sprites.begin(), sprites.end()),
                   {"sfx_door_open", "sfx_door_close", "sfx_cupboard_open", "sfx_cupboard_close"});
}

// What a player does: at each time, show an object (as a second button bound
// to the same handler would bring it back) or tap a button.
struct Act {
    // Seconds on the play's clock. The acts of a playthrough must be in rising order, as the clock
    // only runs forward between them.
    double at;
    // Null in an act that only shows an object.
    const char* tap;
    const char* show = nullptr;
};
struct Playthrough {
    const char* what;
    std::vector<Act> acts;
    const char* leads_to;
};
// The odd cases hold the rule that the first answer counts: in "punch, then call" the panel is
// brought back at 8.0 and the phone tapped at 8.01, yet the level still goes to Lvl_1_iv. A tap at
// 1.0, before the panel is up, must not count, so the one at 3.05 decides.
const Playthrough kPlaythroughs[] = {
    {"punch the card", {{3.5, "PuncherButton"}}, "Lvl_1_iv"},
    {"take the call", {{3.5, "PhoneButton"}}, "Lvl_1_ii"},
    {"tap before the panel, then take the call", {{1.0, "PhoneButton"}, {3.05, "PhoneButton"}}, "Lvl_1_ii"},
    {"punch twice", {{3.5, "PuncherButton"}, {4.5, nullptr, "btnPanel"}, {4.51, "PuncherButton"}}, "Lvl_1_iv"},
    {"punch, then call", {{3.5, "PuncherButton"}, {8.0, nullptr, "btnPanel"}, {8.01, "PhoneButton"}}, "Lvl_1_iv"},
};

// The content is declared before the play that uses it and so outlives it. The trace is turned
// into strings before both are gone, which makes the result free to be kept and compared.
std::vector<std::string> play_through(bool as_timeline, const Playthrough& p, ad_network::LoadOutcome ads) {
    const auto content = first_level(as_timeline);
    Play play(*content, "Lvl_1_i", ad_network(ads));
    for (const Act& act : p.acts) {
        // Stops a frame short of the act's time and then acts between two frames, the same way for
        // both versions.
        play.advance_to(act.at - play.dt());
        if (act.show) play.node(act.show).show();
        if (act.tap) play.tap(act.tap);
    }
    // Long after the last act, so that waits, sounds and ads still to come are in the trace as
    // well.
    play.advance_to(30);
    // Checked here so that it holds for each version by itself, not merely that the two agree.
    EXPECT_EQ(play.scene(), p.leads_to);
    return lines_of(play.trace());
}

// Five playthroughs with three outcomes of the ad network make fifteen pairs of plays. The
// outcomes matter because an ad that is missing or fails to show may send the level down another
// path, and the Timeline has to take the same one.
TEST(TimelineLvl1i, TracesLineForLineAsTheLevelWrittenInCpp) {
    for (const Playthrough& p : kPlaythroughs)
        for (const auto ads :
             {ad_network::LoadOutcome::Fill, ad_network::LoadOutcome::NoFill, ad_network::LoadOutcome::DisplayFail}) {
            // The outcome is printed as a number because fmt has no formatter for the enum.
            SCOPED_TRACE(fmt::format("{}, ad network mode {}", p.what, static_cast<int>(ads)));
            const auto cpp = play_through(false, p, ads);
            const auto data = play_through(true, p, ads);
            // Fatal, since the loop below indexes both by the length of one.
            ASSERT_EQ(data.size(), cpp.size());
            for (std::size_t i = 0; i < cpp.size(); ++i) EXPECT_EQ(data[i], cpp[i]) << "line " << i;
            // What the level does is in it: its door, its sounds, its ad and its answer's scene.
            const auto has = [&](const char* part) {
                // Looked for in the C++ trace alone, the other having just been compared with it.
                // This keeps the test from passing on two plays that are equal but did little.
                return std::any_of(cpp.begin(), cpp.end(),
                                   [&](const std::string& l) { return l.find(part) != l.npos; });
            };
            EXPECT_TRUE(has(R"("ev":"show","obj":"doorOpened")"));
            EXPECT_TRUE(has(R"("ev":"sound","clip":"sfx_door_close")"));
            EXPECT_TRUE(has(R"("ev":"sdk","call":"load_interstitial")"));
            EXPECT_TRUE(has(fmt::format(R"("ev":"scene","name":"{}")", p.leads_to).c_str()));
        }
}

// Keeps the fixture from drifting: an object changed in the game's scene has to be changed in the
// fixture too, or the comparison above would be between two different rooms.
TEST(TimelineLvl1i, ItsFixtureHoldsTheObjectsAndTheOtherScriptsOfTheGamesOwnScene) {
    auto objects = [](const nlohmann::json& scene) {
        // A copy, so dropping the comments leaves the parsed scene as it was. Comments are taken
        // off the top objects and their animators; any other difference, a comment deeper down
        // included, fails the test.
        nlohmann::json o = scene.at("objects");
        for (auto& obj : o) obj.erase("$comment");
        for (auto& obj : o)
            if (obj.contains("animator")) obj["animator"].erase("$comment");
        return o;
    };
    const auto cpp = nlohmann::json::parse(read_file(fs::path(CROSSROADS_CONTENT_DIR) / "scenes" / "Lvl_1_i.json"));
    const auto data = nlohmann::json::parse(read_file(fs::path(CROSSROADS_STORY_FIXTURES) / "Lvl_1_i.timeline.json"));
    EXPECT_EQ(objects(data), objects(cpp));
    std::vector<std::string> cpp_classes, data_classes;
    for (const auto& s : cpp.at("scripts")) cpp_classes.push_back(s.at("class"));
    for (const auto& s : data.at("scripts")) data_classes.push_back(s.at("class"));
    // The level's own script is expected first in the list, and its class is the one that may
    // differ. The rest must be the same classes in the same order; their fields are not compared.
    cpp_classes.front() = "Timeline";
    EXPECT_EQ(data_classes, cpp_classes);
}

}  // namespace
}  // namespace cr::test
