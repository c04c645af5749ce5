// The player's progress: what it keeps as the game goes, how it saves, and
// every kind of save it cannot read, each of which the game starts past,
// saying so once and keeping the file.
#include "front/progress.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "ad_network/ad_network.h"
#include "engine/game.h"
#include "front/save_file.h"
#include "support/play.h"

namespace cr {
namespace {

using cr::test::read_file;

namespace fs = std::filesystem;
using test::game_content;
using ::testing::HasSubstr;
using ::testing::Not;

// Turns a row's phrase into a name gtest accepts, since parameter names may hold only letters,
// digits and underscores: "a list" becomes "a_list". Names must differ within one suite, so two
// rows whose phrases differ only in punctuation would clash. The cast to unsigned char matters
// because isalnum is undefined for negative values.
std::string test_name(const std::string& what) {
    std::string n = what;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

// The stream is a temporary, so it is flushed and closed by the end of the statement and the file
// can be read at once. Binary mode keeps the bytes as given, which the byte-for-byte comparisons
// below depend on.
void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A fresh folder for each test's save.
class SaveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps runs side by side out of each other's folders, and the test's name
        // does the same for tests within one run.
        dir_ = fs::temp_directory_path() / ("crossroads_progress_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // A parameterised test's name holds a slash, as in "Test/row", so the path can be more
        // than one level deep and its parents have to be made too.
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Only names the path. No file is there until a test or a Progress writes one, which is how a
    // first run is played.
    fs::path save() const { return dir_ / "save.json"; }
    fs::path dir_;
};

// Plays scenes in order, through a game with the progress attached.
void enter(front::Progress& progress, std::initializer_list<const char*> scenes) {
    // The network and the game live only for this call, while the progress goes on after it, so
    // each call is a new game on the same progress. Scenes are entered by start, which records no
    // ways; walk is for those. A failed ASSERT_TRUE leaves this function but not the test that
    // called it.
    ad_network::AdNetwork network(ad_network::AdNetworkConfig{});
    engine::Game game(game_content(), network);
    progress.attach(game);
    for (const char* s : scenes) ASSERT_TRUE(game.start(s)) << s;
}

TEST(Progress, KeepsScenesChaptersAndTheLastLevelAsThePlayerGoes) {
    front::MemoryStore store;
    front::Progress p(game_content(), store);
    // An empty store is a first run, not a fault, so load has nothing to say.
    ASSERT_EQ(p.load(), "");
    EXPECT_FALSE(p.any());
    EXPECT_EQ(p.chapters(), 6);
    // Lvl_1_end finishes chapter 1, and Lvl_2_i leaves chapter 2 merely started. The closing Menu
    // is there to show that leaving for the menu does not overwrite the last level.
    enter(p, {"Menu", "Lvl_1_i", "Lvl_1_v", "Lvl_1_end", "Lvl_2_title", "Lvl_2_i", "Menu"});
    EXPECT_EQ(p.last_level(), "Lvl_2_i");  // the menu is no level
    EXPECT_EQ(p.chapter(1), platform::ChapterState::Finished);
    EXPECT_EQ(p.chapter(2), platform::ChapterState::Started);
    EXPECT_EQ(p.chapter(3), platform::ChapterState::Unplayed);
    // Nothing here asks for a save: entering scenes is enough to have one written to the store.
    ASSERT_TRUE(store.text);
    EXPECT_THAT(*store.text, HasSubstr(R"("last_level":"Lvl_2_i")"));
    EXPECT_THAT(*store.text, HasSubstr(R"("finished_chapters":[1])"));
    EXPECT_THAT(*store.text, HasSubstr(R"("version":2)"));
}

// A chapter's end that is the next chapter's first scene finishes it only
// when reached from the chapter; an end of its own, however it is reached.
struct Finish {
    const char* what;
    std::vector<const char*> scenes;
    // Compared as a list, so the chapters stand in the order finished() yields them.
    std::vector<int> finished;
};
// Two rows enter a chapter's first scene from a menu and must finish nothing: Lvl_2_i after Menu
// does not count as the end of chapter 1. Lvl_3_end after Menu does finish chapter 3, being an end
// of its own. In the last row the same scene finishes 3, and going on through Chapter4 to Lvl_4_i
// leaves 4 unfinished.
const Finish kFinishes[] = {
    {"from within", {"Lvl_1_v", "Lvl_1_end"}, {1}},
    {"straight from the menu", {"Menu", "Lvl_2_i"}, {}},
    {"from the level select", {"Levels", "Lvl_3_i"}, {}},
    {"an end of its own", {"Menu", "Lvl_3_end"}, {3}},
    {"chapters 4 to 6, each to its end card",
     {"Chapter4", "Lvl_4_end", "Lvl_5_title", "Lvl_5_i", "Lvl_5_end", "Chapter6", "Lvl_6_end"},
     {4, 5, 6}},
    {"a chapter's title card is not its end", {"Lvl_3_end", "Chapter4", "Lvl_4_i"}, {3}},
};
class ProgressFinishes : public ::testing::TestWithParam<Finish> {};
TEST_P(ProgressFinishes, AChapterAsItsEndIsReached) {
    front::MemoryStore store;
    front::Progress p(game_content(), store);
    ad_network::AdNetwork network(ad_network::AdNetworkConfig{});
    engine::Game game(game_content(), network);
    p.attach(game);
    // The scenes come as a vector, which cannot be passed as the initializer_list that enter
    // takes, so the game is set up and played here. One game runs through the whole row, because
    // what a scene finishes depends on the scene before it.
    for (const char* s : GetParam().scenes) ASSERT_TRUE(game.start(s));
    EXPECT_EQ(std::vector<int>(p.finished().begin(), p.finished().end()), GetParam().finished);
}
INSTANTIATE_TEST_SUITE_P(Chapters, ProgressFinishes, ::testing::ValuesIn(kFinishes),
                         [](const ::testing::TestParamInfo<Finish>& i) { return test_name(i.param.what); });

// ---- the ways taken and the endings found -----------------------------------

// How a scene is entered: by the story's own way (a plain load the scene
// that is up asks for), or by the front end's start (the pause menu's
// restart and menu), an open, or a way back.
enum class By { Story, Start, Open, Back };
struct Step {
    By by;
    // Left empty for a way back, which names no scene of its own.
    const char* scene;
};

// Plays the steps through one game and checks after each that the scene asked for is up, so a step
// that went nowhere fails here and not later as a missing way. As in enter, a failed ASSERT ends
// only this function.
void walk(engine::Game& game, std::initializer_list<Step> steps) {
    for (const Step& s : steps) {
        switch (s.by) {
            case By::Story:
                // The request alone does not change the scene; the frame after it carries the load
                // out, and without that frame the scene check below would still see the old one.
                game.request_load(s.scene);
                game.frame(0.01);
                break;
            case By::Start: ASSERT_TRUE(game.start(s.scene)) << s.scene; break;
            case By::Open: ASSERT_TRUE(game.open(s.scene)) << s.scene; break;
            case By::Back: ASSERT_TRUE(game.return_back()); break;
        }
        // A way back has no scene name to compare with, so it is checked only by what return_back
        // answers.
        if (s.by != By::Back) {
            ASSERT_EQ(game.scene_name(), s.scene);
        }
    }
}

struct Taken {
    const char* what;
    // An initializer_list does not own its elements, and gtest's copies of a row point at the same
    // arrays. That holds because the rows sit in a table that lives as long as the program; rows
    // built inside a function would leave the copies dangling.
    std::initializer_list<Step> steps;
    std::set<front::Progress::Way> ways;
};
// A way is a pair of scenes, from and to, and it counts only when the story itself loads the next
// scene and neither end is a menu. Starting Lvl_1_ii from Lvl_1_i therefore records nothing. In
// the last row, opening the settings and coming back must neither be recorded nor make the player
// forget where they were: the answer still counts as from Lvl_1_ii to Lvl_1_iii.
const Taken kTaken[] = {
    {"an answer", {{By::Start, "Lvl_1_ii"}, {By::Story, "Lvl_1_iii"}}, {{"Lvl_1_ii", "Lvl_1_iii"}}},
    {"a chapter's end to the next chapter",
     {{By::Start, "Lvl_1_end"}, {By::Story, "Lvl_2_title"}},
     {{"Lvl_1_end", "Lvl_2_title"}}},
    {"the menu into a chapter", {{By::Start, "Menu"}, {By::Story, "Lvl_1_title"}}, {}},
    {"the level select into a level", {{By::Start, "Levels"}, {By::Story, "Lvl_1_v"}}, {}},
    {"the credits back to the menu", {{By::Start, "Lvl_6_credits"}, {By::Story, "Menu"}}, {}},
    {"the pause menu's restart", {{By::Start, "Lvl_1_i"}, {By::Start, "Lvl_1_i"}}, {}},
    {"a start in another level", {{By::Start, "Lvl_1_i"}, {By::Start, "Lvl_1_ii"}}, {}},
    {"the settings opened and left, then an answer",
     {{By::Start, "Lvl_1_ii"}, {By::Open, "Settings"}, {By::Back, ""}, {By::Story, "Lvl_1_iii"}},
     {{"Lvl_1_ii", "Lvl_1_iii"}}},
};
class ProgressTakes : public ::testing::TestWithParam<Taken> {};
TEST_P(ProgressTakes, TheStorysOwnWaysAndNoMenusHop) {
    front::MemoryStore store;
    front::Progress p(game_content(), store);
    ad_network::AdNetwork network(ad_network::AdNetworkConfig{});
    engine::Game game(game_content(), network);
    p.attach(game);
    walk(game, GetParam().steps);
    // The whole set is compared, so an extra way fails the row just as a lost one does.
    EXPECT_EQ(p.ways(), GetParam().ways);
    for (const auto& [from, to] : GetParam().ways) EXPECT_TRUE(p.took(from, to));
}
INSTANTIATE_TEST_SUITE_P(Ways, ProgressTakes, ::testing::ValuesIn(kTaken),
                         [](const ::testing::TestParamInfo<Taken>& i) { return test_name(i.param.what); });

// A story of one chapter and two endings, the one reached by a way and the
// other not at all.
std::unique_ptr<content::Content> two_endings() {
    // The scenes need no content: the tests that use them look only at which scene was entered and
    // from where.
    const char* empty = R"({ "objects": [] })";
    return test::story_fixture("{}", {{"Lvl_1_a", empty}, {"Lvl_1_b", empty}, {"Happy", empty}, {"Sad", empty}},
                               {{"Lvl_1_a", "Lvl_1_b"}}, {"Happy", "Sad"});
}

TEST(Progress, TheWaysAndTheEndingsFoundReadBackFromTheSave) {
    const auto content = two_endings();
    front::MemoryStore store;
    {
        // The first progress and its game are gone before the second is made, so whatever the
        // second knows can only have come through the store's text.
        front::Progress p(*content, store);
        ASSERT_EQ(p.load(), "");
        ad_network::AdNetwork network(ad_network::AdNetworkConfig{});
        engine::Game game(*content, network);
        p.attach(game);
        // Two story loads give two ways, and reaching Happy is also what marks it as found.
        walk(game, {{By::Start, "Lvl_1_a"}, {By::Story, "Lvl_1_b"}, {By::Story, "Happy"}});
        EXPECT_TRUE(p.found_ending("Happy"));
    }
    ASSERT_TRUE(store.text);
    front::Progress p(*content, store);
    EXPECT_EQ(p.load(), "");
    EXPECT_TRUE(p.took("Lvl_1_a", "Lvl_1_b"));
    EXPECT_TRUE(p.took("Lvl_1_b", "Happy"));
    EXPECT_FALSE(p.took("Lvl_1_b", "Lvl_1_a")) << "a way has its direction";
    EXPECT_TRUE(p.found_ending("Happy"));
    EXPECT_FALSE(p.found_ending("Sad"));
    EXPECT_FALSE(p.found_ending("Lvl_1_b")) << "a scene reached is no ending unless the game names it one";
    EXPECT_TRUE(p.reached("Lvl_1_b"));
    EXPECT_FALSE(p.reached("Sad"));
}

// A save from before the ways were kept has none, and says nothing of it;
// one that holds ways or endings this game does not have keeps the rest.
TEST(Progress, ASaveWithoutWaysHasNoneAndOneWithStrangeWaysKeepsTheRest) {
    const auto content = two_endings();
    {
        front::MemoryStore store;
        // An older version is still read without a word; only a version above the game's own is
        // refused, as the table of broken saves shows.
        store.text = R"({"version":1,"reached":["Lvl_1_a"],"last_level":"Lvl_1_a"})";
        front::Progress p(*content, store);
        EXPECT_EQ(p.load(), "");
        EXPECT_TRUE(p.ways().empty());
        EXPECT_TRUE(p.endings().empty());
    }
    front::MemoryStore store;
    // Of four ways one is kept. The three dropped are the one to the unknown scene Gone, the list
    // with a single scene and the bare string. Of three endings, Lvl_1_a is a scene but no ending
    // and 7 is no name, which makes the two reported.
    store.text = R"({"version":2,"ways":[["Lvl_1_a","Lvl_1_b"],["Lvl_1_a","Gone"],["Lvl_1_a"],"Lvl_1_b"],)"
                 R"("endings":["Sad","Lvl_1_a",7]})";
    front::Progress p(*content, store);
    const std::string said = p.load();
    EXPECT_THAT(said, HasSubstr("3 way(s) taken between scenes the game does not have"));
    EXPECT_THAT(said, HasSubstr("2 ending(s) found that the game does not have"));
    EXPECT_EQ(p.ways(), (std::set<front::Progress::Way>{{"Lvl_1_a", "Lvl_1_b"}}));
    EXPECT_EQ(p.endings(), (std::set<std::string>{"Sad"}));
}

TEST_F(SaveFolder, ProgressAndSettingsReadBackAfterARestart) {
    {
        // The block ends the first run, so the second reads from the file and not from anything
        // left in memory.
        front::SaveFile file(save());
        front::Progress p(game_content(), file);
        ASSERT_EQ(p.load(), "");
        enter(p, {"Lvl_1_v", "Lvl_1_end", "Lvl_2_i", "Lvl_2_iii_david"});
        // The volume is compared exactly after the restart, so 0.4f has to come back from the
        // save's text as the very same float.
        p.set_settings({.sound = false, .volume = 0.4f, .reduced_motion = true});
    }
    front::SaveFile file(save());
    front::Progress p(game_content(), file);
    ASSERT_EQ(p.load(), "");
    EXPECT_EQ(p.last_level(), "Lvl_2_iii_david");
    EXPECT_EQ(p.chapter(1), platform::ChapterState::Finished);
    EXPECT_EQ(p.settings(), (platform::PlayerSettings{.sound = false, .volume = 0.4f, .reduced_motion = true}));
    EXPECT_TRUE(p.reduced_motion());
    // A finished write leaves neither its new file nor a file put aside, only the save itself.
    EXPECT_FALSE(fs::exists(file.new_path()));
    EXPECT_FALSE(fs::exists(file.aside_path()));
}

// The consent screen's answer is kept with the settings; a save from before
// there was one reads back as a player not yet asked, and a value that is no
// answer is dropped, never taken for a yes.
TEST(Progress, TheAdConsentChoiceReadsBackAndASaveWithoutOneAsksAgain) {
    // Only the two words count as an answer. A plain true is dropped like any other wrong value,
    // and the player stays unasked.
    const std::pair<const char*, std::optional<bool>> saves[] = {
        {R"({"version":1,"settings":{"sound":true,"volume":1}})", std::nullopt},
        {R"({"version":1,"settings":{"ads":"personalised"}})", true},
        {R"({"version":1,"settings":{"ads":"non_personalised"}})", false},
        {R"({"version":1,"settings":{"ads":true}})", std::nullopt},
        {R"({"version":1,"settings":{"ads":"yes"}})", std::nullopt},
    };
    for (const auto& [text, consent] : saves) {
        SCOPED_TRACE(text);
        front::MemoryStore store;
        store.text = text;
        front::Progress p(game_content(), store);
        const std::string said = p.load();
        EXPECT_EQ(p.settings().personalised_ads, consent);
        // The message must speak of "ads" exactly when the save holds that key with a value that
        // is no answer. Here !consent asks whether the optional is empty, not whether the answer
        // was no: for "non_personalised" it holds false, so !consent is false and no complaint is
        // expected.
        EXPECT_EQ(said.find("\"ads\"") != std::string::npos,
                  std::string(text).find("\"ads\"") != std::string::npos && !consent);
    }
    for (const bool yes : {true, false}) {
        front::MemoryStore store;
        {
            front::Progress p(game_content(), store);
            // Setting the settings writes the save by itself; no scene has to be entered first.
            p.set_settings({.sound = true, .volume = 1, .reduced_motion = {}, .personalised_ads = yes});
        }
        front::Progress p(game_content(), store);
        EXPECT_EQ(p.load(), "");
        EXPECT_EQ(p.settings().personalised_ads, yes);
    }
}

// Before any level the save has no last level; read back, that is no fault.
TEST(Progress, ASaveFromBeforeAnyLevelReadsBackWithNothingToSay) {
    front::MemoryStore store;
    {
        front::Progress p(game_content(), store);
        ASSERT_EQ(p.load(), "");
        // Both scenes are remembered as reached, yet neither is a level, so the save is written
        // with no last level to name.
        enter(p, {"Menu", "Settings"});
        p.set_settings({.sound = false, .volume = 0.6f, .reduced_motion = {}});
    }
    ASSERT_TRUE(store.text);
    front::Progress p(game_content(), store);
    EXPECT_EQ(p.load(), "");
    EXPECT_FALSE(store.aside) << "a whole save was put aside";
    EXPECT_FALSE(p.any());
    EXPECT_EQ(p.settings(), (platform::PlayerSettings{.sound = false, .volume = 0.6f, .reduced_motion = {}}));
    EXPECT_TRUE(p.reached().count("Settings"));
}

// Until the player chooses, the platform's wish for reduced motion holds.
TEST(Progress, ReducedMotionFollowsThePlatformUntilThePlayerChooses) {
    front::MemoryStore store;
    front::Progress p(game_content(), store);
    EXPECT_FALSE(p.reduced_motion());
    p.set_platform_reduced_motion(true);
    EXPECT_TRUE(p.reduced_motion());
    // The platform's wish is used but not saved. Were it written, the next start would read it as
    // the player's own choice.
    EXPECT_THAT(p.text(), Not(HasSubstr("reduced_motion")));
    // The player's explicit false wins over the platform's true, and being a choice it now goes
    // into the save.
    p.set_settings({.sound = true, .volume = 1, .reduced_motion = false});
    EXPECT_FALSE(p.reduced_motion());
    EXPECT_THAT(*store.text, HasSubstr(R"("reduced_motion":false)"));
}

// ---- saves it cannot read ----------------------------------------------------

struct Broken {
    // Each row is one save text with a piece of the message expected for it and the last level
    // that should survive it.
    const char* what;
    std::string text;
    const char* says;        // in the one line
    const char* last_level;  // what it keeps ("" for nothing)
};

// Some rows are refused whole, so even a good Lvl_1_i in them is lost; others drop only the bad
// parts and keep the rest. In "wrong types", 99 and "a" make the two chapters dropped, while 1 is
// a real one. The far too large save is valid JSON followed by 307200 spaces, so only its size can
// be what refuses it. The huge version is 2^64 - 1 and must be quoted in full, not wrapped to a
// negative number.
const Broken kBroken[] = {
    {"not JSON", "this is no save", "cannot be read (it is not JSON", ""},
    {"truncated", R"({"version":1,"reached":["Lvl_1_i"],"last_le)", "cannot be read (it is not JSON, or it stops short",
     ""},
    {"empty", "", "cannot be read (it is not JSON", ""},
    {"a list", R"([1,2,3])", "cannot be read (it is not a JSON object)", ""},
    {"no version", R"({"reached":[],"last_level":"Lvl_1_i"})", "cannot be read (it has no version)", ""},
    {"a newer version", R"({"version":3,"last_level":"Lvl_1_i"})", "it is of version 3, newer than this game's 2", ""},
    {"version zero", R"({"version":0,"last_level":"Lvl_1_i"})", "its version 0 is no version", ""},
    {"a version past a long long", R"({"version":18446744073709551615,"last_level":"Lvl_1_i"})",
     "it is of version 18446744073709551615, newer than this game's 2", ""},
    {"nested deep", "{\"version\":1,\"x\":" + std::string(100, '[') + std::string(100, ']') + "}",
     "nests deeper than a save does", ""},
    {"far too large", R"({"version":1,"last_level":"Lvl_1_i"})" + std::string(300 * 1024, ' '), "cannot be read", ""},
    {"scenes that are gone", R"({"version":1,"reached":["Lvl_1_i","Lvl_9_x"],"last_level":"Lvl_9_x"})",
     "starting with the rest", ""},
    {"a last level gone, the rest kept", R"({"version":1,"reached":["Lvl_9_x"],"last_level":"Lvl_2_i","x":1})",
     "an unknown \"x\"", "Lvl_2_i"},
    {"wrong types", R"({"version":1,"reached":"Lvl_1_i","finished_chapters":[1,99,"a"],"last_level":7})",
     "2 finished chapter(s) the game does not have", ""},
    {"a menu as the last level", R"({"version":1,"last_level":"Menu"})", "the last level \"Menu\"", ""},
    {"a path as the last level", R"({"version":1,"last_level":"../../etc/passwd"})", "which the game does not have",
     ""},
    {"bad settings", R"({"version":1,"last_level":"Lvl_1_i","settings":{"volume":7,"sound":"yes"}})",
     "the setting \"volume\"", "Lvl_1_i"},
    {"ways that are no list", R"({"version":2,"last_level":"Lvl_1_i","ways":{"Lvl_1_i":"Lvl_1_ii"}})",
     "\"ways\", which is not a list of ways", "Lvl_1_i"},
    {"endings that are no list", R"({"version":2,"last_level":"Lvl_1_i","endings":"Lvl_6_end"})",
     "\"endings\", which is not a list of endings", "Lvl_1_i"},
    {"a scene that is no ending", R"({"version":2,"last_level":"Lvl_1_i","endings":["Lvl_1_i"]})",
     "1 ending(s) found that the game does not have", "Lvl_1_i"},
};

// SaveFolder is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base and make the fixture ambiguous.
class BrokenSave : public SaveFolder, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenSave, StartsSaysSoOnceAndKeepsTheFile) {
    const Broken& b = GetParam();
    put(save(), b.text);
    front::SaveFile file(save());
    front::Progress p(game_content(), file);
    // Loading is also what moves the unreadable save aside. This happens for the rows that keep
    // part of it too, since each row expects the file to be kept.
    const std::string said = p.load();
    EXPECT_THAT(said, HasSubstr(b.says));
    EXPECT_EQ(said.find('\n'), std::string::npos) << "one line";
    EXPECT_THAT(said, HasSubstr("kept as " + file.aside_path().string()));
    EXPECT_EQ(p.last_level(), b.last_level);
    // The file is kept as it was, and the game plays and saves on beside it.
    EXPECT_EQ(read_file(file.aside_path()), b.text);
    // The first scene writes a new save at the old path, which must not touch the file put aside.
    enter(p, {"Lvl_1_i"});
    EXPECT_THAT(read_file(save()), HasSubstr(R"("last_level":"Lvl_1_i")"));
    EXPECT_EQ(read_file(file.aside_path()), b.text);
    // Read again, the new save is whole: nothing more to say.
    front::Progress again(game_content(), file);
    // The old file is still there beside the new save, and its presence alone must not be reported
    // again.
    EXPECT_EQ(again.load(), "");
    EXPECT_EQ(again.last_level(), "Lvl_1_i");
}

INSTANTIATE_TEST_SUITE_P(Saves, BrokenSave, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<Broken>& i) { return test_name(i.param.what); });

TEST_F(SaveFolder, AFolderInPlaceOfTheSaveIsUnreadableAndKeptAside) {
    // A folder exists at the path but cannot be read as a file, so it must count as an unreadable
    // save and not as a missing one. It is moved aside as it is, still a folder.
    fs::create_directories(save());
    front::SaveFile file(save());
    front::Progress p(game_content(), file);
    EXPECT_THAT(p.load(), HasSubstr("the save cannot be read"));
    EXPECT_TRUE(fs::is_directory(file.aside_path()));
}

// ---- a stop between writing and renaming ------------------------------------

TEST_F(SaveFolder, AStopBeforeTheRenameLeavesTheLastSaveWhole) {
    front::SaveFile file(save());
    {
        front::Progress p(game_content(), file);
        ASSERT_EQ(p.load(), "");
        enter(p, {"Lvl_1_i"});
    }
    // Kept as the exact bytes, so that the comparison after the stop notices even a partly
    // rewritten save.
    const std::string before = read_file(save());
    ASSERT_THAT(before, HasSubstr(R"("last_level":"Lvl_1_i")"));
    {
        // The writer stops once the new file is whole, before it is renamed.
        bool stopped = false;
        // The hook runs between writing the new file and renaming it over the save; returning
        // false gives up the rename and leaves both files where they are.
        file.before_rename = [&] {
            stopped = true;
            return false;
        };
        front::Progress p(game_content(), file);
        ASSERT_EQ(p.load(), "");
        enter(p, {"Lvl_3_i"});
        // Without this, a hook that was not called would let the rest pass or fail for the wrong
        // reason.
        ASSERT_TRUE(stopped);
        EXPECT_THAT(read_file(file.new_path()), HasSubstr(R"("last_level":"Lvl_3_i")"));
        // The hook holds a reference to a local of this block, so it has to go before the block
        // ends. The write further down also needs its rename to go through.
        file.before_rename = nullptr;
    }
    EXPECT_EQ(read_file(save()), before);
    // The next start reads the last whole save, and a left-over new file
    // never stops the next write.
    front::Progress p(game_content(), file);
    EXPECT_EQ(p.load(), "");
    // Lvl_3_i reached only the new file, so the restart goes back to Lvl_1_i: the unfinished write
    // is not picked up.
    EXPECT_EQ(p.last_level(), "Lvl_1_i");
    enter(p, {"Lvl_2_i"});
    EXPECT_THAT(read_file(save()), HasSubstr(R"("last_level":"Lvl_2_i")"));
    // The next write replaces the left-over new file and renames it into place, so none remains.
    EXPECT_FALSE(fs::exists(file.new_path()));
}

TEST_F(SaveFolder, ASaveThatCannotBeWrittenIsSaidOnceAndTheGamePlaysOn) {
    // The path runs through "such", which is made a plain file below, so the folders for the save
    // cannot be created and every write must fail.
    front::SaveFile file(dir_ / "no" / "such" / "x" / "save.json");
    fs::create_directories(dir_ / "no");
    put(dir_ / "no" / "such", "a file where a folder should be");
    front::Progress p(game_content(), file);
    // Nothing can be read at that path either, but it counts as having no save yet, so loading
    // says nothing.
    ASSERT_EQ(p.load(), "");
    int told = 0;
    // Set before any scene is entered, since entering one is what starts a write.
    p.on_write_problem = [&](const std::string& why) {
        ++told;
        EXPECT_THAT(why, HasSubstr("the save cannot be written"));
    };
    enter(p, {"Lvl_1_i", "Lvl_1_ii", "Lvl_1_iii"});
    // Three scenes are entered, but the player hears of the trouble once.
    EXPECT_EQ(told, 1);
    // What is kept in memory goes on following the game although none of it reaches the disk.
    EXPECT_EQ(p.last_level(), "Lvl_1_iii");
}

// ---- the settings in the game ------------------------------------------------

struct Heard final : engine::AudioOut {
    std::vector<float> volumes;
    // One entry for each clip that gets as far as the audio output, holding the volume it arrives
    // with, so a silenced clip shows up as a missing entry and not as a zero.
    void play(const platform::SoundClip&, platform::Vec2, float volume) override { volumes.push_back(volume); }
    void loop(const platform::SoundClip*, float) override {}
    void hold_loop(bool) override {}
};

TEST(Progress, TheVolumeAndSoundSettingApplyToEveryClip) {
    front::MemoryStore store;
    front::Progress p(game_content(), store);
    ad_network::AdNetwork network(ad_network::AdNetworkConfig{});
    engine::Game game(game_content(), network);
    Heard heard;
    game.set_audio(&heard);
    p.attach(game);
    ASSERT_TRUE(game.start("Lvl_1_i"));
    const platform::Sound clip(game_content().sound("sfx_door_open"));
    // Makes sure the game's content really has this clip, so that a missing one is not mistaken
    // below for a muted one.
    ASSERT_TRUE(clip.clip());
    game.play_sound(clip, {}, 0.5f);
    p.set_settings({.sound = true, .volume = 0.4f, .reduced_motion = {}});
    game.play_sound(clip, {}, 0.5f);
    p.set_settings({.sound = false, .volume = 0.4f, .reduced_motion = {}});
    game.play_sound(clip, {}, 0.5f);
    // Three clips were asked for and the last fell under sound off, which leaves two. This also
    // has to hold before the two entries are looked at.
    ASSERT_EQ(heard.volumes.size(), 2u);
    EXPECT_FLOAT_EQ(heard.volumes[0], 0.5f);
    // The clip's own volume times the player's: 0.5 * 0.4 = 0.2. The first clip played before any
    // setting was made, at a full volume of 1, and so kept its 0.5.
    EXPECT_FLOAT_EQ(heard.volumes[1], 0.2f);
}

}  // namespace
}  // namespace cr
