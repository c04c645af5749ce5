// The scene-file loader refuses a broken scene with every problem named:
// the file, the JSON path and what was expected.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <fmt/format.h>

#include "content/content.h"
#include "content/json_file.h"
#include "support/play.h"

namespace cr::test {
namespace {

using ::testing::HasSubstr;

// A minimal, valid scene: a probe level and a button that calls it.
const char* kGood = R"({
  "objects": [ { "name": "a", "sprite": "red" }, { "name": "go", "on_tap": ["probe.Ping"] } ],
  "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "Scene" } } ] })";

// Every single-file case goes through this helper, and its fixed setup decides what resolves. The
// scene is called "Scene", so a file may name itself as the next scene, and its problems begin
// with "Scene.json". "red" is a sprite the content has and "blue" is not. Changing any of these
// names shifts the expected messages in the table below.
std::vector<std::string> problems(const std::string& text) {
    return problems_of({{"Scene", text}}, {"red"}, {"knock"});
}

// The base line for the refusals: the pieces many of the cases reuse (object "a", button "go", a
// Probe with "a" and "next") raise no problem by themselves. It also shows that "delay" may be
// left out, while the "unset field" case shows that "next" may not.
TEST(SceneLoader, AcceptsAGoodScene) { EXPECT_TRUE(problems(kGood).empty()); }

// One row of the table of refusals. The row yields a test of its own, so a failure is reported
// under the row's name and the other rows still run.
struct BadScene {
    // Does two jobs: it becomes the name of the test once its punctuation is replaced, and for a
    // row without text it tells text_of which text to build. It must therefore be unique in the
    // table, even after that replacement.
    const char* what;
    // Null where the text is built by text_of instead of written out. An empty string is not the
    // same thing: it is the "empty file" case and is passed on as it stands.
    const char* text;
    // Matched as a substring, so a row may give just the path and the words, or stop before a tail
    // that does not matter to it.
    const char* expected;  // a part of the one problem reported
};

// Each text may have one fault and no more, since the test demands exactly one problem. That is
// why a row about "delay" still declares object "a" and sets "next" to "Scene": leaving either out
// would add a second problem and fail the row for the wrong reason. When a new required field or
// key is added to Probe, the rows that use it need it too.
const BadScene kBadScenes[] = {
    {"malformed JSON", "{\n  \"objects\": [ { \"name\": \"a\" ]\n}", "Scene.json:2:"},
    {"not an object", "[1, 2]", "Scene.json: /: expected an object"},
    {"number JSON cannot hold", R"({ "objects": [ { "name": "a", "at": [1e999, 0] } ] })",
     "Scene.json: malformed JSON: number overflow"},
    {"unknown class", R"({ "objects": [], "scripts": [ { "class": "Lvl_9_x" } ] })",
     R"(/scripts/0/class: no script class "Lvl_9_x")"},
    {"unknown field",
     R"({ "objects": [ { "name": "a" } ],
          "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "Scene", "b": 1 } } ] })",
     R"(/scripts/0/fields/b: Probe has no field "b" (it has: a, next, delay))"},
    {"mistyped field",
     R"({ "objects": [ { "name": "a" } ],
          "scripts": [ { "class": "Probe", "fields": { "a": "a", "next": "Scene", "delay": "soon" } } ] })",
     R"(/scripts/0/fields/delay: expected a number of seconds, got the string "soon")"},
    {"unset field",
     R"({ "objects": [ { "name": "a" } ], "scripts": [ { "class": "Probe", "fields": { "a": "a" } } ] })",
     R"(/scripts/0/fields: Probe needs "next" (a scene name), which the scene does not set)"},
    {"missing object",
     R"({ "objects": [], "scripts": [ { "class": "Probe", "fields": { "a": "b", "next": "Scene" } } ] })",
     R"(/scripts/0/fields/a: names object "b", which the scene does not have)"},
    {"missing scene",
     R"({ "objects": [ { "name": "a" } ], "scripts": [ { "class": "Probe", "fields": { "a": "a", "next": "../../etc/passwd" } } ] })",
     R"(/scripts/0/fields/next: names scene "../../etc/passwd", which the content does not have)"},
    {"missing sprite", R"({ "objects": [ { "name": "a", "sprite": "blue" } ] })",
     R"(/objects/0/sprite: no sprite "blue")"},
    {"missing handler",
     R"({ "objects": [ { "name": "a" }, { "name": "go", "on_tap": ["probe.Pong"] } ],
          "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "Scene" } } ] })",
     R"(/objects/1/on_tap/0: button "go" calls "Pong", which Probe does not have (it has: Race, LoadNow, Later, Ping)"},
    {"missing script id", R"({ "objects": [ { "name": "go", "on_tap": ["lvl.Ping"] } ] })",
     R"(button "go" calls "lvl.Ping", but the scene has no script "lvl")"},
    {"duplicate object name", R"({ "objects": [ { "name": "a" }, { "name": "x", "children": [ { "name": "a" } ] } ] })",
     R"(/objects/1/children/0/name: "a" is also the name of the object at /objects/0)"},
    {"unknown key", R"({ "objects": [ { "name": "a", "shwon": false } ] })",
     R"(/objects/0/shwon: unknown key "shwon")"},
    {"a turn past a whole turn", R"({ "objects": [ { "name": "a", "turn": 400 } ] })",
     R"(/objects/0/turn: expected a turn in degrees, clockwise, of -360 to 360, got 400)"},
    {"a turn in words", R"({ "objects": [ { "name": "a", "turn": "right" } ] })",
     R"(/objects/0/turn: expected a turn in degrees, clockwise, of -360 to 360, got "right")"},
    {"words that say nothing", R"({ "objects": [ { "name": "a", "text": "?", "words": "" } ] })",
     R"(/objects/0/words: expected the words a screen reader says, got an empty text)"},
    {"object without an animator where one is needed",
     R"({ "objects": [ { "name": "player" }, { "name": "panel" } ],
          "scripts": [ { "class": "Lvl_1_i", "fields": { "player": "player", "doorClosed": "panel",
            "doorOpened": "panel", "phone": "panel", "puncher": "panel", "btnPanel": "panel",
            "sceneName1": "Scene", "sceneName2": "Scene", "panelTime": 1 } } ] })",
     R"(/scripts/0/fields/player: names object "player", which has no animator)"},
    {"object shown at the start that its script shows when its moment comes",
     R"({ "objects": [ { "name": "player" }, { "name": "failed" } ],
          "scripts": [ { "class": "Lvl_1_vi", "fields": { "player": "player", "failed": "failed",
            "sceneName1": "Scene", "panelTime": 1 } } ] })",
     R"(/scripts/0/fields/failed: names object "failed", which is shown when the scene starts; "failed" is shown by )"
     R"(the script when its moment comes, so it must start hidden ("shown": false))"},
    {"too deep", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
     "nest deeper than 64"},
    // Cut short, empty, or not text at all.
    {"truncated", R"({ "objects": [ { "name": "a", "children": [ { "name": "b", "at": [1, )",
     "Scene.json:1:70: malformed JSON: syntax error while parsing value - unexpected end of input"},
    {"empty file", "", "Scene.json:1:1: malformed JSON"},
    {"a name that is not UTF-8", "{ \"objects\": [ { \"name\": \"a\xff\xfe\" } ] }", "ill-formed UTF-8 byte"},
    {"a name with a terminal escape", R"({ "objects": [ { "name": "a\u001b[2J" } ] })",
     R"(/objects/0/name: "a\x1b[2J": a name may hold only letters)"},
    {"a name in another alphabet", R"({ "objects": [ { "name": "Stra\u00dfe" } ] })",
     "/objects/0/name: \"Stra\xc3\x9f"
     "e\": a name may hold only"},
    {"an empty name", R"({ "objects": [ { "name": "" } ] })", R"(/objects/0/name: "": a name may hold only)"},
    // Wrong types, wherever they stand.
    {"objects not a list", R"({ "objects": { "name": "a" } })", "/objects: expected a list of objects, got an object"},
    {"scripts not a list", R"({ "objects": [], "scripts": "Probe" })",
     R"(/scripts: expected a list of scripts, got the string "Probe")"},
    {"an object that is a number", R"({ "objects": [ 7 ] })", "/objects/0: expected an object, got the number 7"},
    {"shown not a bool", R"({ "objects": [ { "name": "a", "shown": "yes" } ] })",
     R"(/objects/0/shown: expected true or false, got the string "yes")"},
    {"a position of one number", R"({ "objects": [ { "name": "a", "at": [1] } ] })",
     "/objects/0/at: expected two numbers [x, y], got a list"},
    {"children not a list", R"({ "objects": [ { "name": "a", "children": { "name": "b" } } ] })",
     "/objects/0/children: expected a list of objects, got an object"},
    {"on_tap not a list", R"({ "objects": [ { "name": "a", "on_tap": "probe.Ping" } ] })",
     R"(/objects/0/on_tap: expected a list of "script.Handler", got the string "probe.Ping")"},
    {"fields not an object",
     R"({ "objects": [ { "name": "a" } ], "scripts": [ { "class": "Probe", "fields": ["a", "Scene"] } ] })",
     "/scripts/0/fields: expected an object of field values, got a list"},
    {"an object field given a number",
     R"({ "objects": [ { "name": "a" } ], "scripts": [ { "class": "Probe", "fields": { "a": 3, "next": "Scene" } } ] })",
     "/scripts/0/fields/a: expected an object name, got the number 3"},
    {"a scene field given a list",
     R"({ "objects": [ { "name": "a" } ], "scripts": [ { "class": "Probe", "fields": { "a": "a", "next": [3] } } ] })",
     "/scripts/0/fields/next/0: expected {\"if\": ..., \"scene\": ...} or the scene taken otherwise, got the number 3"},
    {"seconds given true",
     R"({ "objects": [ { "name": "a" } ],
          "scripts": [ { "class": "Probe", "fields": { "a": "a", "next": "Scene", "delay": true } } ] })",
     "/scripts/0/fields/delay: expected a number of seconds, got true or false"},
    {"seconds beyond any wait",
     R"({ "objects": [ { "name": "a" } ],
          "scripts": [ { "class": "Probe", "fields": { "a": "a", "next": "Scene", "delay": 1e300 } } ] })",
     "/scripts/0/fields/delay: expected a number of seconds, got 1e+300"},
    {"a class that is not a string", R"({ "objects": [], "scripts": [ { "class": 1 } ] })",
     "/scripts/0/class: expected a string, got the number 1"},
    // References to what is not there.
    {"a script on a missing object",
     R"({ "objects": [ { "name": "a" } ], "scripts": [ { "class": "Probe", "on": "b", "fields": { "a": "a", "next": "Scene" } } ] })",
     R"(/scripts/0/on: names object "b", which the scene does not have)"},
    {"a scene by absolute path",
     R"({ "objects": [ { "name": "a" } ], "scripts": [ { "class": "Probe", "fields": { "a": "a", "next": "/etc/passwd" } } ] })",
     R"(/scripts/0/fields/next: names scene "/etc/passwd", which the content does not have)"},
    {"an empty scene name",
     R"({ "objects": [ { "name": "a" } ], "scripts": [ { "class": "Probe", "fields": { "a": "a", "next": "" } } ] })",
     R"(/scripts/0/fields/next: names scene "", which the content does not have)"},
    {"a call without a script", R"({ "objects": [ { "name": "go", "on_tap": ["Ping"] } ] })",
     R"(button "go" calls "Ping"; expected "script.Handler")"},
    {"an animation event calling a missing handler",
     R"({ "objects": [ { "name": "a", "animator": { "states": [ { "name": "s", "events": [ { "at": 1, "call": "probe.Pong" } ] } ] } } ],
          "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "Scene" } } ] })",
     R"(/objects/0/animator/states/0/events/0/call: the animator of "a" calls "Pong", which Probe does not have)"},
    {"a transition to a missing state",
     R"({ "objects": [ { "name": "a", "animator": { "states": [ { "name": "s" } ],
                                                   "transitions": [ { "from": "s", "to": "t", "param": "p" } ] } } ] })",
     R"(/objects/0/animator/transitions/0/to: no state "t" in the animator of "a")"},
    // The tree: a name is one object, so an object cannot be its own
    // ancestor; the nearest a file comes to a cycle is naming it again.
    {"a child named as its parent", R"({ "objects": [ { "name": "a", "children": [ { "name": "a" } ] } ] })",
     R"(/objects/0/children/0/name: "a" is also the name of the object at /objects/0)"},
    {"a child named as its grandparent",
     R"({ "objects": [ { "name": "a", "children": [ { "name": "b", "children": [ { "name": "a" } ] } ] } ] })",
     R"(/objects/0/children/0/children/0/name: "a" is also the name of the object at /objects/0)"},
    {"two scripts of one id",
     R"({ "objects": [ { "name": "a" } ], "scripts": [ { "id": "x", "class": "Rewarded_2" }, { "id": "x", "class": "Rewarded_2" } ] })",
     R"(/scripts/1: script id "x" is also used at /scripts/0)"},
    // A solution names the scene's buttons, in the order they are tapped.
    {"a solution that is no list", R"({ "objects": [ { "name": "a" } ], "solution": "go" })",
     R"(/solution: expected a list of the buttons tapped in order, got the string "go")"},
    {"an empty solution", R"({ "objects": [ { "name": "a" } ], "solution": [] })",
     R"(/solution: expected a list of the buttons tapped in order, got an empty list)"},
    {"a solution tapping an object the scene lacks",
     R"({ "objects": [ { "name": "a" }, { "name": "go", "on_tap": ["probe.Ping"] } ],
          "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "Scene" } } ],
          "solution": ["go", "stay"] })",
     R"(/solution/1: no object "stay" in this scene)"},
    {"a solution tapping what is no button",
     R"({ "objects": [ { "name": "a" }, { "name": "go", "on_tap": ["probe.Ping"] } ],
          "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "Scene" } } ],
          "solution": ["a"] })",
     R"(/solution/0: "a" is not a button: it has no "on_tap")"},
    // Numbers: each in a range that makes sense for it, so that none turns
    // infinite as a float or wraps round as an integer.
    {"a place no float holds", R"({ "objects": [ { "name": "a", "at": [1e300, 0] } ] })",
     "/objects/0/at: expected two numbers [x, y], each from -20000 to 20000, got [1e+300,0]"},
    {"a size far past the canvas", R"({ "objects": [ { "name": "a", "size": [38400, 38400] } ] })",
     "/objects/0/size: expected two numbers [x, y], each from 0 to 20000, got [38400,38400]"},
    {"a move far past the canvas",
     R"({ "objects": [ { "name": "a", "animator": { "states": [ { "name": "s", "move": [0, -1e9], "move_time": 1 } ] } } ] })",
     "/objects/0/animator/states/0/move: expected two numbers [x, y], each from -20000 to 20000"},
    {"a condition that wraps round as an integer",
     R"({ "objects": [ { "name": "a", "animator": { "states": [ { "name": "s" } ],
          "transitions": [ { "from": "s", "to": "s", "param": "p", "equals": 18446744073709551615 } ] } } ] })",
     "/objects/0/animator/transitions/0/equals: expected true or an integer"},
    // Size.
    {"deep in objects, not lists", nullptr, "nest deeper than 64"},
    {"huge", nullptr, "Scene.json: is 1048577 bytes; a scene file may be at most 1048576"},
};

// The cases too large to write out.
std::string text_of(const BadScene& c) {
    // A written text wins, so what follows is reached just by the rows whose text is null.
    if (c.text) return c.text;
    // Compared as a string_view because == on two char pointers would compare addresses. The
    // padding is 1048576 - 16 = 1048560 spaces and the object after it is 17 characters, which
    // makes 1048577 bytes, one past the limit. Spaces before a value are legal JSON, so size is
    // the sole fault. Any other row with a null text falls through to the deep case below, so
    // renaming "huge" here or in the table alone would build the wrong text.
    if (std::string_view(c.what) == "huge") return std::string(1024 * 1024 - 16, ' ') + R"({ "objects": [] })";
    // The outer object and its list are the first two levels of nesting.
    std::string deep = R"({ "objects": [ )";
    // Each round opens an object and a list, so 40 rounds add 80 levels to the outer two: 82 in
    // all, over the limit of 64. Counting objects alone would give 41 and pass, so the row holds
    // only if lists and objects both count. The doubled brace is fmt's escape for a single one,
    // and the running number keeps the names apart, so that no duplicate name is reported as well.
    for (int i = 0; i < 40; ++i) deep += fmt::format(R"({{ "name": "n{}", "children": [ )", i);
    // Closes the list and the object of each round, so that the text is well-formed and depth is
    // all that is wrong with it.
    for (int i = 0; i < 40; ++i) deep += "] } ";
    return deep + "] }";
}

// Needs no members: GetParam gives the row, and the name only heads the tests made from the table.
class SceneLoaderRefuses : public ::testing::TestWithParam<BadScene> {};

// Runs once for each row of kBadScenes.
TEST_P(SceneLoaderRefuses, WithOneProblemThatNamesFilePlaceAndExpectation) {
    const auto found = problems(text_of(GetParam()));
    // An assertion that ends the test, because the lines below index found[0]. It fails on two
    // problems as well as on none: one mistake in a file must not set off a trail of further
    // messages. The whole list is printed to show which extra one came.
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    EXPECT_THAT(found[0], HasSubstr(GetParam().expected));
    // Checked apart from the expected text, since many rows begin theirs at the JSON path and
    // would not notice a missing file name.
    EXPECT_THAT(found[0], ::testing::StartsWith("Scene.json"));
    // Whatever the file held, the problem is printable text.
    EXPECT_EQ(basics::printable(found[0]), found[0]);
}

// The last argument names each test after its row instead of its index, so a row can be moved or
// inserted without renaming the others.
INSTANTIATE_TEST_SUITE_P(BrokenScenes, SceneLoaderRefuses, ::testing::ValuesIn(kBadScenes),
                         [](const ::testing::TestParamInfo<BadScene>& p) {
                             std::string name = p.param.what;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and refuses two that are equal. "deep in objects, not lists"
                             // becomes "deep_in_objects__not_lists". The cast matters because
                             // isalnum is undefined for a negative char, which a byte above 127 is
                             // where char is signed.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The counterpart of the one-fault rows: five separate faults in one file must give five problems.
// They sit in different parts of the scene, so a bad sprite must not keep the scripts from being
// read, and a Probe with bad fields must still be known well enough to check the button's call
// against its handlers.
TEST(SceneLoader, CollectsEveryProblemOfAFileNotOnlyTheFirst) {
    const auto found = problems(R"({
      "objects": [ { "name": "a", "sprite": "blue" }, { "name": "go", "on_tap": ["probe.Pong"] } ],
      "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "zz", "delay": "x" } } ] })");
    // An exact count, so a message reported twice fails here just as a lost one does.
    EXPECT_EQ(found.size(), 5u) << ::testing::PrintToString(found);  // sprite, a, delay, next, Pong
}

// A file that does not even parse must not hide the problems of another. "One" is valid JSON with
// a name of the wrong type, while "Two" is cut off after its first brace, so the two fail at
// different stages of reading.
TEST(SceneLoader, CollectsTheProblemsOfEveryFile) {
    const auto found = problems_of({{"One", R"({ "objects": [ { "name": 1 } ] })"}, {"Two", "{"}});
    // Stops here on a wrong count, as both entries are indexed below. The order expected is One
    // before Two, which is both the order given and the alphabetical one, so this test does not
    // tell the two apart.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_THAT(found[0], HasSubstr("One.json: /objects/0/name: expected a string"));
    // A syntax error is placed by line and column, not by JSON path, as there is no parsed value
    // to point into. The column is left open.
    EXPECT_THAT(found[1], HasSubstr("Two.json:1:"));
}

// Here the name of the scene itself is at fault, not a reference to it from a field. The list
// covers parent and absolute paths, both kinds of slash and the empty name.
TEST(SceneLoader, ASceneNamedWithPathCharactersIsRefusedByName) {
    for (const char* name : {"../x", "/etc/passwd", "", "a/b", "a\\b", ".."}) {
        // The bodies are valid and the second scene has a good name, so the single problem can
        // come only from the first name, and the good scene beside it must draw none.
        const auto found = problems_of({{name, R"({ "objects": [] })"}, {"Good", R"({ "objects": [] })"}});
        ASSERT_EQ(found.size(), 1u) << name;
        // The name is expected in the message exactly as given. For "a\\b", which is three
        // characters, that means one backslash in the message and not two.
        EXPECT_THAT(found[0], HasSubstr(fmt::format("scene \"{}\": a name may hold only", name)));
    }
}

// Pins down basics::printable directly, which the refusal tests above use to check that a message
// is printable.
TEST(SceneLoader, BytesThatAreNotTextAreShownAsEscapes) {
    // Input first, expected output second. The two literals around "Stra" and "e" are split on
    // purpose: a hex escape takes every hex digit that follows, so "\x9fe" would be read as one
    // number too large for a char. In the output each refused byte becomes its own two-digit
    // lowercase escape, even where several form one bad sequence: the three bytes of the surrogate
    // give three escapes. What follows a control character stays, as "[2J" does.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"Stra\xc3\x9f"
         "e",
         "Stra\xc3\x9f"
         "e"},                                     // UTF-8 stays
        {"a\x1b[2J\x07", "a\\x1b[2J\\x07"},        // control characters do not
        {"a\xff\xfe", "a\\xff\\xfe"},              // nor bytes that are no UTF-8
        {"\xc3", "\\xc3"},                         // a sequence cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                // an overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},       // a surrogate
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},  // four bytes, and fine
    };
    // The label is the expected form and not the input, which may hold control characters or
    // broken UTF-8.
    for (const auto& [text, shown] : cases) EXPECT_EQ(basics::printable(text), shown) << shown;
}

// Every file the game reads goes through one parse, which throws nothing:
// the web build catches nothing, and reads a broken file as this one does.
// A syntax error says how far the parser got; a value JSON cannot hold is
// no syntax error; text after the value is refused.
TEST(JsonText, IsParsedWithoutAThrowAndAnErrorSaysWhatAndWhere) {
    // One text and what parse_json must say of it. The fields after "parses" count only for a text
    // that is refused.
    struct Case {
        const char* text;
        bool parses;
        // Tells a text that breaks the grammar from one that is well formed but holds a value out
        // of range. Only the first kind has a position to check.
        bool syntax;
        // Counted from 1, up to and including the byte that could not be accepted. In the row with
        // a stray x after the object, the object takes 10 bytes and a space follows, so the x is
        // byte 12.
        std::size_t byte;
        const char* words;
    };
    // The end of input counts as a byte of its own: the empty text fails at 1, and "[1, 2", five
    // bytes long, at 6. In "[1e999]" the grammar is fine and the number is too large for a double,
    // so it is no syntax error and its 0 is a filler that is not compared.
    const Case cases[] = {
        {R"({ "a": [1, 2.5, "x"] })", true, false, 0, ""},
        {"", false, true, 1, "unexpected end of input"},
        {"[1, 2", false, true, 6, "unexpected end of input"},  // the end read as one more
        {R"({ "a": 1 } x)", false, true, 12, "expected end of input"},
        {"[1e999]", false, false, 0, "number overflow parsing '1e999'"},
        {"\"a\xff\"", false, true, 3, "ill-formed UTF-8 byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew in each round, so that nothing one text left in it can pass for the result of
        // the next.
        content::JsonError error;
        nlohmann::json value;
        // The assignment sits inside the macro so that the value can be examined afterwards. A
        // throw ends the test, as there would be no result to look at.
        ASSERT_NO_THROW(value = content::parse_json(c.text, &error));
        // A refusal comes back as nlohmann's discarded value, which differs from null: null is a
        // legitimate result of parsing the text "null".
        EXPECT_EQ(!value.is_discarded(), c.parses);
        // An accepted text has no error to describe, so the checks below would mean nothing for
        // it.
        if (c.parses) continue;
        EXPECT_EQ(error.syntax, c.syntax);
        // Leaves the number overflow out, whose position is not part of what is promised here.
        if (c.syntax) {
            EXPECT_EQ(error.byte, c.byte);
        }
        // A substring, so the wording around it may change without touching the table.
        EXPECT_THAT(error.what, HasSubstr(c.words));
        // Asked for no words, it still refuses.
        EXPECT_TRUE(content::parse_json(c.text).is_discarded());
    }
}

// The other side of the refusals: a check made too strict would turn away the scenes the game
// really has, and this is where it would show.
TEST(SceneLoader, TheGamesOwnContentLoadsWithoutAProblem) {
    EXPECT_NO_THROW(game_content());
    // Content without any scenes could also load without a throw, so one known scene is looked up
    // by name.
    EXPECT_NE(game_content().scene("Lvl_1_i"), nullptr);
}

}  // namespace
}  // namespace cr::test
