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

std::string test_name(const std::string& what) {
    std::string n = what;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A fresh folder for each test's save.
class SaveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("crossroads_progress_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path save() const { return dir_ / "save.json"; }
    fs::path dir_;
};

// Plays scenes in order, through a game with the progress attached.
void enter(front::Progress& progress, std::initializer_list<const char*> scenes) {
    ad_network::AdNetwork network(ad_network::AdNetworkConfig{});
    engine::Game game(game_content(), network);
    progress.attach(game);
    for (const char* s : scenes) ASSERT_TRUE(game.start(s)) << s;
}

TEST(Progress, KeepsScenesChaptersAndTheLastLevelAsThePlayerGoes) {
    front::MemoryStore store;
    front::Progress p(game_content(), store);
    ASSERT_EQ(p.load(), "");
    EXPECT_FALSE(p.any());
    EXPECT_EQ(p.chapters(), 6);
    enter(p, {"Menu", "Lvl_1_i", "Lvl_1_v", "Lvl_1_end", "Lvl_2_title", "Lvl_2_i", "Menu"});
    EXPECT_EQ(p.last_level(), "Lvl_2_i");  // the menu is no level
    EXPECT_EQ(p.chapter(1), platform::ChapterState::Finished);
    EXPECT_EQ(p.chapter(2), platform::ChapterState::Started);
    EXPECT_EQ(p.chapter(3), platform::ChapterState::Unplayed);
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
    std::vector<int> finished;
};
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
    for (const char* s : GetParam().scenes) ASSERT_TRUE(game.start(s));
    EXPECT_EQ(std::vector<int>(p.finished().begin(), p.finished().end()), GetParam().finished);
}
INSTANTIATE_TEST_SUITE_P(Chapters, ProgressFinishes, ::testing::ValuesIn(kFinishes),
                         [](const ::testing::TestParamInfo<Finish>& i) { return test_name(i.param.what); });

TEST_F(SaveFolder, ProgressAndSettingsReadBackAfterARestart) {
    {
        front::SaveFile file(save());
        front::Progress p(game_content(), file);
        ASSERT_EQ(p.load(), "");
        enter(p, {"Lvl_1_v", "Lvl_1_end", "Lvl_2_i", "Lvl_2_iii_david"});
        p.set_settings({.sound = false, .volume = 0.4f, .reduced_motion = true});
    }
    front::SaveFile file(save());
    front::Progress p(game_content(), file);
    ASSERT_EQ(p.load(), "");
    EXPECT_EQ(p.last_level(), "Lvl_2_iii_david");
    EXPECT_EQ(p.chapter(1), platform::ChapterState::Finished);
    EXPECT_EQ(p.settings(), (platform::PlayerSettings{.sound = false, .volume = 0.4f, .reduced_motion = true}));
    EXPECT_TRUE(p.reduced_motion());
    EXPECT_FALSE(fs::exists(file.new_path()));
    EXPECT_FALSE(fs::exists(file.aside_path()));
}

// The consent screen's answer is kept with the settings; a save from before
// there was one reads back as a player not yet asked, and a value that is no
// answer is dropped, never taken for a yes.
TEST(Progress, TheAdConsentChoiceReadsBackAndASaveWithoutOneAsksAgain) {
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
        EXPECT_EQ(said.find("\"ads\"") != std::string::npos,
                  std::string(text).find("\"ads\"") != std::string::npos && !consent);
    }
    for (const bool yes : {true, false}) {
        front::MemoryStore store;
        {
            front::Progress p(game_content(), store);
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
    EXPECT_THAT(p.text(), Not(HasSubstr("reduced_motion")));
    p.set_settings({.sound = true, .volume = 1, .reduced_motion = false});
    EXPECT_FALSE(p.reduced_motion());
    EXPECT_THAT(*store.text, HasSubstr(R"("reduced_motion":false)"));
}

// ---- saves it cannot read ----------------------------------------------------

struct Broken {
    const char* what;
    std::string text;
    const char* says;        // in the one line
    const char* last_level;  // what it keeps ("" for nothing)
};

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
};

class BrokenSave : public SaveFolder, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenSave, StartsSaysSoOnceAndKeepsTheFile) {
    const Broken& b = GetParam();
    put(save(), b.text);
    front::SaveFile file(save());
    front::Progress p(game_content(), file);
    const std::string said = p.load();
    EXPECT_THAT(said, HasSubstr(b.says));
    EXPECT_EQ(said.find('\n'), std::string::npos) << "one line";
    EXPECT_THAT(said, HasSubstr("kept as " + file.aside_path().string()));
    EXPECT_EQ(p.last_level(), b.last_level);
    // The file is kept as it was, and the game plays and saves on beside it.
    EXPECT_EQ(read_file(file.aside_path()), b.text);
    enter(p, {"Lvl_1_i"});
    EXPECT_THAT(read_file(save()), HasSubstr(R"("last_level":"Lvl_1_i")"));
    EXPECT_EQ(read_file(file.aside_path()), b.text);
    // Read again, the new save is whole: nothing more to say.
    front::Progress again(game_content(), file);
    EXPECT_EQ(again.load(), "");
    EXPECT_EQ(again.last_level(), "Lvl_1_i");
}

INSTANTIATE_TEST_SUITE_P(Saves, BrokenSave, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<Broken>& i) { return test_name(i.param.what); });

TEST_F(SaveFolder, AFolderInPlaceOfTheSaveIsUnreadableAndKeptAside) {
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
    const std::string before = read_file(save());
    ASSERT_THAT(before, HasSubstr(R"("last_level":"Lvl_1_i")"));
    {
        // The writer stops once the new file is whole, before it is renamed.
        bool stopped = false;
        file.before_rename = [&] {
            stopped = true;
            return false;
        };
        front::Progress p(game_content(), file);
        ASSERT_EQ(p.load(), "");
        enter(p, {"Lvl_3_i"});
        ASSERT_TRUE(stopped);
        EXPECT_THAT(read_file(file.new_path()), HasSubstr(R"("last_level":"Lvl_3_i")"));
        file.before_rename = nullptr;
    }
    EXPECT_EQ(read_file(save()), before);
    // The next start reads the last whole save, and a left-over new file
    // never stops the next write.
    front::Progress p(game_content(), file);
    EXPECT_EQ(p.load(), "");
    EXPECT_EQ(p.last_level(), "Lvl_1_i");
    enter(p, {"Lvl_2_i"});
    EXPECT_THAT(read_file(save()), HasSubstr(R"("last_level":"Lvl_2_i")"));
    EXPECT_FALSE(fs::exists(file.new_path()));
}

TEST_F(SaveFolder, ASaveThatCannotBeWrittenIsSaidOnceAndTheGamePlaysOn) {
    front::SaveFile file(dir_ / "no" / "such" / "x" / "save.json");
    fs::create_directories(dir_ / "no");
    put(dir_ / "no" / "such", "a file where a folder should be");
    front::Progress p(game_content(), file);
    ASSERT_EQ(p.load(), "");
    int told = 0;
    p.on_write_problem = [&](const std::string& why) {
        ++told;
        EXPECT_THAT(why, HasSubstr("the save cannot be written"));
    };
    enter(p, {"Lvl_1_i", "Lvl_1_ii", "Lvl_1_iii"});
    EXPECT_EQ(told, 1);
    EXPECT_EQ(p.last_level(), "Lvl_1_iii");
}

// ---- the settings in the game ------------------------------------------------

struct Heard final : engine::AudioOut {
    std::vector<float> volumes;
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
    ASSERT_TRUE(clip.clip());
    game.play_sound(clip, {}, 0.5f);
    p.set_settings({.sound = true, .volume = 0.4f, .reduced_motion = {}});
    game.play_sound(clip, {}, 0.5f);
    p.set_settings({.sound = false, .volume = 0.4f, .reduced_motion = {}});
    game.play_sound(clip, {}, 0.5f);
    ASSERT_EQ(heard.volumes.size(), 2u);
    EXPECT_FLOAT_EQ(heard.volumes[0], 0.5f);
    EXPECT_FLOAT_EQ(heard.volumes[1], 0.2f);
}

}  // namespace
}  // namespace cr
