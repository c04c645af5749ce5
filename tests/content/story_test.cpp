// The story's state: values declared in game.json, changed by a button's
// binding, a Timeline's step and a Card, read by routes, text variants and
// objects' conditions; kept in the save and traced; and every way of
// writing them wrong refused with the file, the place and the expectation.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "content/story_reader.h"
#include "engine/trace.h"
#include "front/progress.h"
#include "support/play.h"

namespace cr::test {
namespace {

using ::testing::HasSubstr;

// A word value with no "default" starts at the first of its list, so followed starts as nobody and
// circuit as none; kindness, with no "min", runs from 0 to 3. Only followed and hid name a
// chapter, which is why the other two outlive every chapter's start below. The expected JSON
// strings list all four values, so adding one here changes each of them.
const char* kState = R"({
  "followed": { "values": ["nobody", "david", "harry"], "chapter": 1 },
  "hid": { "default": false, "chapter": 2 },
  "kindness": { "default": 0, "max": 3 },
  "circuit": { "values": ["none", "lit", "faint", "dark", "burnt"] } })";

// A crossroads whose ways, words and mouse follow what was chosen; a
// timeline that remembers hiding and leads on by it; a card that sets a value.
const char* kStart = R"({
  "objects": [
    { "name": "david", "on_tap": [{ "call": "jump.To", "set": { "followed": "david" },
        "scene": [{ "if": { "followed": "david" }, "scene": "WithDavid" }, "Alone"] }] },
    { "name": "harry", "on_tap": [{ "set": { "followed": "harry" } }] },
    { "name": "kind", "on_tap": [{ "set": { "kindness": { "add": 2 } } }] },
    { "name": "go", "on_tap": [{ "call": "jump.To", "scene": [
        { "if": { "kindness": { "min": 3 } }, "scene": "WithDavid" },
        { "if": { "followed": ["david", "harry"] }, "scene": "Hide" },
        { "scene": "Alone" }] }] },
    { "name": "line", "text": "Nobody came.", "variants": [
        { "if": { "followed": "david" }, "text": "David came." },
        { "if": { "followed": "harry" }, "text": "Harry came." }] },
    { "name": "mouse", "if": { "followed": { "not": "nobody" }, "hid": false } } ],
  "scripts": [ { "id": "jump", "class": "GoTo" } ] })";

// The steps run in order: hid is set first, so by the time the load step picks its way the
// condition holds and it goes to Card. With the story step after the load, the route would find
// hid false and lead to Alone.
const char* kHide = R"({
  "objects": [],
  "scripts": [ { "id": "level", "class": "Timeline", "fields": { "panelTime": 0.5, "reveal": "Go",
    "sequences": { "Go": [ { "story": { "hid": true } }, { "wait": 1 },
                           { "load": [{ "if": { "hid": true }, "scene": "Card" }, "Alone"] } ] } } } ] })";

// The card's own change has to land before its "next" is chosen: circuit is then lit and the way
// is Alone. Were the route read first, circuit would still be none and the card would lead back to
// Start.
const char* kCard = R"({
  "objects": [],
  "scripts": [ { "id": "card", "class": "Card",
                 "fields": { "next": [{ "if": { "circuit": "lit" }, "scene": "Alone" }, "Start"],
                             "after": 1, "set": { "circuit": "lit" } } } ] })";

// With no objects and no scripts nothing here leads on, so a walk that gets to such a scene stays
// there and can be checked by its name.
const char* kEmpty = R"({ "objects": [] })";

// Chapter 1 is Start's; chapter 2 begins at Later, which no way here reaches.
std::unique_ptr<content::Content> story_content() {
    // Both chapters are needed because kState ties values to chapters 1 and 2; a chapter number
    // beyond those the content has is refused when it loads.
    return story_fixture(kState,
                         {{"Start", kStart},
                          {"Hide", kHide},
                          {"Card", kCard},
                          {"WithDavid", kEmpty},
                          {"Alone", kEmpty},
                          {"Later", kEmpty}},
                         {{"Start", "Hide"}, {"Later", "Later"}});
}

// Joins the declarations, which give names and words, with the game's current values, as one
// compact JSON text. Its keys come in alphabetical order, so a single string comparison covers the
// whole state, values that should not have changed included.
std::string state_of(const engine::Game& game) {
    return content::story_json(game.content().story(), game.story()).dump();
}

// One walk from Start: the taps are made in order, then the scene it comes to rest in and the
// whole state are compared.
struct Way {
    const char* name;
    std::vector<const char*> taps;
    const char* ends_in;
    const char* state;
};
// The go button takes the first way whose condition holds. Two taps on kind give 0 + 2 = 2, then 4
// held at the top of the range, 3, so "min": 3 holds. Harry's walk has kindness 0 and falls to the
// second way, Hide; with nothing chosen both conditions fail and the last way, Alone, is taken.
const Way kWays[] = {
    // The binding's change comes before its call, so the route sees it.
    {"following David", {"david"}, "WithDavid", R"({"circuit":"none","followed":"david","hid":false,"kindness":0})"},
    // Harry followed: the route hides, the timeline remembers it and leads
    // to the card, whose change sends it on.
    {"following Harry", {"harry", "go"}, "Alone", R"({"circuit":"lit","followed":"harry","hid":true,"kindness":0})"},
    // A number moves by its add and stays in its range.
    {"kind twice",
     {"kind", "kind", "go"},
     "WithDavid",
     R"({"circuit":"none","followed":"nobody","hid":false,"kindness":3})"},
    {"nobody", {"go"}, "Alone", R"({"circuit":"none","followed":"nobody","hid":false,"kindness":0})"},
};

TEST(StoryState, TapsStepsAndCardsChangeItAndRoutesFollowIt) {
    auto content = story_content();
    for (const Way& w : kWays) {
        SCOPED_TRACE(w.name);
        // A new Play for each way starts the state from its defaults again; only the loaded
        // content is shared between them.
        Play play(*content, "Start");
        for (const char* t : w.taps) play.tap(t);
        // Long enough for the longest walk, Harry's, which has to pass the wait of 1 in Hide and
        // the card's "after" of 1 before it reaches Alone.
        play.advance_by(4);
        EXPECT_EQ(play.scene(), w.ends_in);
        EXPECT_EQ(state_of(play.game()), w.state);
        // The message is built only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(play.game().errors().empty()) << play.game().errors().front();
    }
}

TEST(StoryState, ACaptionsVariantAndAnObjectsConditionFollowItWhileTheSceneIsUp) {
    auto content = story_content();
    Play play(*content, "Start");
    play.frames(2);
    EXPECT_EQ(play.node("line").text(), "Nobody came.");
    // The mouse needs both parts of its condition. Here hid is already false, so followed still
    // being nobody is what hides it, and the tap on harry alone brings it into view.
    EXPECT_FALSE(play.visible("mouse"));
    play.tap("harry");
    EXPECT_EQ(play.node("line").text(), "Harry came.");
    EXPECT_TRUE(play.visible("mouse"));
    // Its own shown state is untouched: the condition only keeps it from view.
    EXPECT_TRUE(play.shown("mouse"));
}

TEST(StoryState, EveryChangeIsTracedOnceWithItsValueAsJson) {
    auto content = story_content();
    Play play(*content, "Start");
    play.tap("harry");
    play.tap("harry");  // no change, no line
    play.tap("kind");
    std::vector<std::string> lines;
    for (const auto& e : play.events("state")) lines.push_back(engine::to_json_line(e));
    // Three taps, two lines: the second tap on harry sets the value it already has. This is an
    // ASSERT because the lines are indexed next.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], HasSubstr(R"("ev":"state","name":"followed","value":"harry"})"));
    // A word is written in quotes and a number without them; the closing brace in the pattern also
    // pins the value as the last thing on the line.
    EXPECT_THAT(lines[1], HasSubstr(R"("ev":"state","name":"kindness","value":2})"));
}

TEST(StoryState, AChapterBegunAgainForgetsItsOwnChoicesAndKeepsEarlierOnes) {
    // Followed is chapter 1's choice, hid chapter 2's; kindness no chapter's.
    auto content = story_content();
    Play play(*content, "Start");
    // The numbers follow the values' alphabetical order. A word is its place in its list counted
    // from 0, so harry is 2; a flag is 0 or 1.
    play.game().restore_story(std::vector<int>{0, 2, 1, 3});  // circuit none, harry, hid, kindness 3
    // Starting chapter 2 puts hid back to false but leaves followed, which belongs to the chapter
    // before it.
    play.game().start("Later");
    play.frames(1);
    EXPECT_EQ(state_of(play.game()), R"({"circuit":"none","followed":"harry","hid":false,"kindness":3})");
    // The start above has already cleared hid, so the same state is put back to give the second
    // half an equal beginning.
    play.game().restore_story(std::vector<int>{0, 2, 1, 3});
    // Going back to chapter 1 clears followed and also hid, since a later chapter's choice has not
    // been made yet. Kindness stays 3 because it belongs to no chapter.
    play.game().start("Start");
    play.frames(1);
    EXPECT_EQ(state_of(play.game()), R"({"circuit":"none","followed":"nobody","hid":false,"kindness":3})");
}

TEST(StoryState, IsSavedWithTheProgressAndReadBackAtTheNextStart) {
    auto content = story_content();
    // Declared outside the block so that it outlives the first Progress and Play; what the second
    // Progress reads can only have come through the store's text.
    front::MemoryStore store;
    {
        front::Progress progress(*content, store);
        ASSERT_EQ(progress.load(), "");
        Play play(*content, "Start");
        // Attached before the taps, so that the changes they make are there to be saved.
        progress.attach(play.game());
        play.tap("harry");
        play.tap("kind");
        // Kindness is 2, below the 3 of the first way, so this leads to Hide. Only one frame
        // follows, and the save is expected to have hid still false.
        play.tap("go");
        play.frames(1);
    }
    // Checked with ASSERT because the text is dereferenced on the next line.
    ASSERT_TRUE(store.text);
    EXPECT_THAT(*store.text, HasSubstr(R"("story":{"circuit":"none","followed":"harry","hid":false,"kindness":2})"));
    front::Progress again(*content, store);
    EXPECT_EQ(again.load(), "");
    // Alone is an empty scene, so nothing in it can alter the state that attach hands to the game.
    Play play(*content, "Alone");
    again.attach(play.game());
    EXPECT_EQ(state_of(play.game()), R"({"circuit":"none","followed":"harry","hid":false,"kindness":2})");
}

TEST(StoryState, AnOlderSaveReadsAsTheDefaultsAndAValueItCannotKeepIsSaid) {
    auto content = story_content();
    struct Saved {
        const char* text;
        const char* said;
        const char* state;
    };
    // A value that cannot be kept falls back to its default without spoiling its neighbours: david
    // survives beside the bad hid. A saved kindness of 7 becomes 0, not 3; holding to the range is
    // for an add in play, not for a save.
    const Saved kSaves[] = {
        {R"({"version":1,"reached":["Start"],"last_level":""})", "",
         R"({"circuit":"none","followed":"nobody","hid":false,"kindness":0})"},
        {R"({"version":2,"story":{"followed":"david","hid":"yes","moon":true}})",
         "the story value \"hid\", which is not one of its values; the story value \"moon\", which the game does "
         "not have",
         R"({"circuit":"none","followed":"david","hid":false,"kindness":0})"},
        {R"({"version":2,"story":{"kindness":7}})", "the story value \"kindness\", which is not one of its values",
         R"({"circuit":"none","followed":"nobody","hid":false,"kindness":0})"},
    };
    for (const Saved& s : kSaves) {
        SCOPED_TRACE(s.text);
        front::MemoryStore store;
        store.text = s.text;
        front::Progress progress(*content, store);
        EXPECT_THAT(progress.load(), HasSubstr(s.said));
        Play play(*content, "Alone");
        progress.attach(play.game());
        EXPECT_EQ(state_of(play.game()), s.state);
    }
}

struct Wrong {
    const char* name;
    std::string scene;
    const char* problem;
};

// The keys are pasted after the name, so they must be one or more complete JSON members with no
// comma at the end. The jump script is there so that bindings calling jump.To find it and the
// row's own mistake stays the only problem.
std::string one_object(const char* keys) {
    return std::string(R"({ "objects": [ { "name": "a", )") + keys +
           R"( } ], "scripts": [ { "id": "jump", "class": "GoTo" } ] })";
}
// The steps are a whole JSON array, put in as the sequence Go; a mistake in step n is therefore
// reported under /scripts/0/fields/sequences/Go/n.
std::string timeline(const char* steps) {
    return std::string(R"({ "objects": [], "scripts": [ { "id": "level", "class": "Timeline", "fields": {
             "panelTime": 1, "reveal": "Go", "sequences": { "Go": )") +
           steps + " } } } ] }";
}

// Each problem is a part of the expected message, from the file name through the JSON path to the
// explanation; some rows stop before the end. A path counts from 0 and goes down to the exact key,
// so a row whose JSON is rearranged needs its path changed too.
const Wrong kWrong[] = {
    {"an unknown value", one_object(R"("if": { "folowed": "david" })"),
     R"(Scene.json: /objects/0/if/folowed: no story value "folowed" in game.json's "state" (it has: circuit, followed, )"
     R"(hid, kindness))"},
    {"a flag given a word", one_object(R"("if": { "hid": "yes" })"),
     R"(Scene.json: /objects/0/if/hid: "hid" is a flag, true or false, got the string "yes")"},
    {"a word not in its list",
     one_object(R"("text": "x", "variants": [{ "if": { "followed": "mara" }, "text": "y" }])"),
     R"(Scene.json: /objects/0/variants/0/if/followed: "followed" is one of nobody, david, harry, got "mara")"},
    {"a number past its range", one_object(R"("on_tap": [{ "set": { "kindness": 7 } }])"),
     R"(Scene.json: /objects/0/on_tap/0/set/kindness: "kindness" is a number from 0 to 3, got 7)"},
    {"an add to a word", one_object(R"("on_tap": [{ "set": { "followed": { "add": 1 } } }])"),
     R"(Scene.json: /objects/0/on_tap/0/set/followed: expected a value of "followed", got {"add":1})"},
    {"a range on a flag", one_object(R"("if": { "hid": { "min": 1 } })"),
     R"(Scene.json: /objects/0/if/hid: expected a value of "hid", a list of them, {"not": ...}, got {"min":1})"},
    {"variants without a text of its own", one_object(R"("variants": [{ "if": { "hid": true }, "text": "y" }])"),
     R"(Scene.json: /objects/0: missing "text", the text shown when no variant's condition holds)"},
    {"an empty condition", one_object(R"("if": {})"),
     R"(Scene.json: /objects/0/if: expected an object of story values and what they must be, got an empty object)"},
    {"a route with no way otherwise",
     one_object(R"("on_tap": [{ "call": "jump.To", "scene": [{ "if": { "hid": true }, "scene": "Other" }] }])"),
     R"(Scene.json: /objects/0/on_tap/0/scene/0/if: the last way is the one taken otherwise: it takes no "if")"},
    {"a route's scene the content lacks",
     one_object(
         R"("on_tap": [{ "call": "jump.To", "scene": [{ "if": { "hid": true }, "scene": "Nowhere" }, "Other"] }])"),
     R"(Scene.json: /objects/0/on_tap/0/scene/0/scene: names scene "Nowhere", which the content does not have)"},
    {"a step's unknown value", timeline(R"([ { "story": { "mood": 1 } } ])"),
     R"(Scene.json: /scripts/0/fields/sequences/Go/0/story/mood: no story value "mood")"},
    {"a load step's route", timeline(R"([ { "load": [{ "if": { "hid": 1 }, "scene": "Other" }, "Other"] } ])"),
     R"(Scene.json: /scripts/0/fields/sequences/Go/0/load/0/if/hid: "hid" is a flag, true or false, got the number 1)"},
    {"a card's change", R"({ "objects": [], "scripts": [ { "class": "Card", "fields": { "next": "Other",
                              "set": { "circuit": "blue" } } } ] })",
     R"(Scene.json: /scripts/0/fields/set/circuit: "circuit" is one of none, lit, faint, dark, burnt, got "blue")"},
};

TEST(StoryState, WrittenWrongItIsRefusedWithTheFileThePlaceAndTheExpectation) {
    for (const Wrong& w : kWrong) {
        SCOPED_TRACE(w.name);
        try {
            // Other gives the routes a scene that exists, and serves as both chapters so that the
            // chapter numbers in kState hold. Otherwise these would add problems of their own and
            // break the count of one below.
            story_fixture(kState, {{"Scene", w.scene}, {"Other", kEmpty}}, {{"Other", "Other"}, {"Other", "Other"}});
            // Reached only if nothing was thrown. It records the failure and lets the loop go on
            // to the next row.
            ADD_FAILURE() << "loaded";
        } catch (const content::ContentError& e) {
            ASSERT_EQ(e.problems().size(), 1u) << e.problems()[0];
            EXPECT_THAT(e.problems()[0], HasSubstr(w.problem));
        }
    }
}

TEST(StoryState, ItsDeclarationsAreRefusedWhenTheyCannotHold) {
    // The first row gives no range, and its message shows the one assumed: 0 to 9.
    const std::pair<const char*, const char*> kDecls[] = {
        {R"({ "kindness": { "default": 12 } })", "/state/kindness: its default 12 is outside 0 to 9"},
        {R"({ "followed": { "values": ["a", "b"], "default": "c" } })",
         "/state/followed/default: expected one of its values (a, b), got the string \"c\""},
        {R"({ "followed": { "values": ["a", "a"] } })", "/state/followed/values/1: \"a\" is listed twice"},
        {R"({ "hid": { "default": false, "chapter": 1 } })",
         "/state/hid/chapter: expected a chapter's number, 1 to 0, got the number 1"},
        {R"({ "hid": { "defualt": false } })", "/state/hid/defualt: unknown key \"defualt\""},
        {R"({ "hid": "no" })", "/state/hid: expected true or false, a whole number, or {\"values\": [words]}"},
        {R"({ "hid": { "default": true, "max": 3 } })", "/state/hid: \"min\" and \"max\" are a number's"},
    };
    for (const auto& [decl, problem] : kDecls) {
        SCOPED_TRACE(decl);
        try {
            // No chapters are passed, so even chapter 1 is out of range, which is where the odd "1
            // to 0" in the expected message comes from.
            story_fixture(decl, {{"Other", kEmpty}});
            ADD_FAILURE() << "loaded";
        } catch (const content::ContentError& e) {
            ASSERT_FALSE(e.problems().empty());
            EXPECT_THAT(e.problems()[0], HasSubstr(std::string("fixture/game.json: ") + problem));
        }
    }
}

TEST(StoryState, AClassThatTellsAValueNeedsItDeclaredWithEveryWord) {
    const std::string circuit = R"({ "objects": [], "scripts": [ { "class": "CircuitTest" } ] })";
    try {
        // CircuitTest can tell four words and this declaration has two of them, so the message
        // must name exactly the two left out, faint and burnt, in the class's order.
        story_fixture(R"({ "circuit": { "values": ["lit", "dark"] } })", {{"Scene", circuit}});
        ADD_FAILURE() << "loaded";
    } catch (const content::ContentError& e) {
        EXPECT_THAT(e.problems()[0],
                    HasSubstr("Scene.json: /scripts/0/class: CircuitTest tells the story value \"circuit\" one of "
                              "lit, faint, dark, burnt; game.json declares it without faint, burnt"));
    }
}

}  // namespace
}  // namespace cr::test
