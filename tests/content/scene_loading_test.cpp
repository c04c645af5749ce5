// Scenes read when the game comes near them: a content folder opens at the
// cost of what the first scene needs, a broken file is said when it is
// needed and never stops the scenes around it, the scenes a scene names are
// bound between frames, and served content holds the game still until a
// scene's file has come.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "content/content.h"
#include "engine/game.h"
#include "support/files.h"
#include "support/play.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Start names Good and Broken with its buttons; Good names Start back.
const char* kStart = R"({
  "objects": [
    { "name": "good", "on_tap": [{ "call": "jump.To", "scene": "Good" }] },
    { "name": "broken", "on_tap": [{ "call": "jump.To", "scene": "Broken" }] } ],
  "scripts": [ { "id": "jump", "class": "GoTo" } ] })";
const char* kGood = R"({
  "objects": [ { "name": "back", "on_tap": [{ "call": "jump.To", "scene": "Start" }] } ],
  "scripts": [ { "id": "jump", "class": "GoTo" } ] })";
const char* kBroken = R"({ "objects": [ { "name": "x", "shown": "yes" } ] })";

// A content folder of its own, written for the test and gone after it.
class SceneFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("crossroads_scene_loading_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
        fs::copy_file(fs::path(CROSSROADS_CONTENT_DIR) / "ads.json", dir_ / "ads.json");
        write("Start", kStart);
        write("Good", kGood);
        write("Broken", kBroken);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write(const std::string& scene, const char* text) {
        std::ofstream(dir_ / "scenes" / (scene + ".json")) << text;
    }
    std::unique_ptr<content::Content> open() {
        return content::Content::open(dir_, classes_with_probes(), content::SceneLoading::WhenNeeded);
    }
    fs::path dir_;
};

TEST_F(SceneFolder, OpenedAtOnceEveryBrokenFileIsSaid) {
    try {
        content::Content::open(dir_, classes_with_probes());
        ADD_FAILURE() << "opened";
    } catch (const content::ContentError& e) {
        EXPECT_THAT(e.problems(), ElementsAre(HasSubstr("/scenes/Broken.json: /objects/0/shown")));
    }
    // The same folder read as needed opens, and says the same when asked.
    auto content = open();
    EXPECT_THROW(content->bind_all(), content::ContentError);
    EXPECT_THAT(content->scene_problems("Broken"), ElementsAre(HasSubstr("/scenes/Broken.json: /objects/0/shown")));
}

TEST_F(SceneFolder, OpenedAsNeededNothingIsReadBeforeItIsAskedFor) {
    auto content = open();
    for (const char* name : {"Start", "Good", "Broken"}) EXPECT_FALSE(content->bound(name)) << name;
    EXPECT_EQ(content->scene_names(), (std::vector<std::string>{"Broken", "Good", "Start"}));
    for (const char* name : {"Start", "Good", "Broken"}) EXPECT_FALSE(content->bound(name)) << name;
    // A file changed after opening is read as it is when first needed.
    write("Good", R"({ "objects": [ { "name": "later" } ] })");
    ASSERT_NE(content->scene("Good"), nullptr);
    EXPECT_EQ(content->scene("Good")->nodes.at(0).name, "later");
    EXPECT_TRUE(content->bound("Good"));
    EXPECT_FALSE(content->bound("Start"));
    EXPECT_TRUE(content->scene_problems("Good").empty());
    EXPECT_FALSE(content->has_scene("Elsewhere"));
    EXPECT_EQ(content->scene("Elsewhere"), nullptr);
}

// Unlisted, a folder is looked up by name: a sprite or a scene is found
// when a scene names it, a name that is a path is found nowhere, and a
// sprite the folder lacks is a problem of the scene that names it.
TEST_F(SceneFolder, AsNeededEachNameIsLookedUpInItsOwnFolder) {
    fs::create_directories(dir_ / "sprites");
    std::ofstream(dir_ / "sprites" / "red.svg") << "<svg/>";
    write("Painted", R"({ "objects": [ { "name": "a", "sprite": "red" } ] })");
    write("Unpainted", R"({ "objects": [ { "name": "a", "sprite": "blue" } ] })");
    auto content = open();
    ASSERT_NE(content->scene("Painted"), nullptr) << ::testing::PrintToString(content->scene_problems("Painted"));
    EXPECT_EQ(content->scene("Painted")->nodes.at(0).sprite, content->sprite("red"));
    EXPECT_EQ(content->sprite_file("red"), (dir_ / "sprites" / "red.svg").string());
    EXPECT_EQ(content->scene("Unpainted"), nullptr);
    EXPECT_THAT(content->scene_problems("Unpainted"), ElementsAre(HasSubstr("Unpainted.json: /objects/0/sprite")));
    for (const char* name : {"../scenes/Start", "scenes/Start", "", "Start.json"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(content->has_scene(name));
        EXPECT_EQ(content->sprite(name), nullptr);
    }
    // Asked for them all, it lists the folder.
    EXPECT_EQ(content->scene_names(), (std::vector<std::string>{"Broken", "Good", "Painted", "Start", "Unpainted"}));
}

TEST_F(SceneFolder, TheScenesAStartNamesAreBoundBetweenFramesAndABrokenOneStopsNothing) {
    auto content = open();
    ad_network::AdNetwork network;
    engine::Game game(*content, network);
    std::string error;
    ASSERT_TRUE(game.start("Start", &error)) << error;
    EXPECT_FALSE(content->bound("Good"));
    // One scene a call, then none left.
    int bound = 0;
    while (game.prepare_ahead()) ++bound;
    EXPECT_EQ(bound, 2);
    EXPECT_TRUE(content->bound("Good"));
    EXPECT_TRUE(content->bound("Broken"));
    EXPECT_TRUE(game.errors().empty());

    // Tapped toward the broken scene, the game stays and says which file.
    game.tap("broken");
    game.frame(0.1);
    EXPECT_EQ(game.scene_name(), "Start");
    ASSERT_EQ(game.errors().size(), 1u);
    EXPECT_THAT(game.errors()[0], HasSubstr("Start: load of scene \"Broken\", whose file has problems"));
    EXPECT_THAT(game.errors()[0], HasSubstr("/scenes/Broken.json: /objects/0/shown"));
    game.tap("good");
    game.frame(0.1);
    EXPECT_EQ(game.scene_name(), "Good");
}

TEST_F(SceneFolder, AGameCannotStartAtABrokenScene) {
    auto content = open();
    ad_network::AdNetwork network;
    engine::Game game(*content, network);
    std::string error;
    EXPECT_FALSE(game.start("Broken", &error));
    EXPECT_THAT(error, HasSubstr("cannot start at scene \"Broken\": "));
    EXPECT_THAT(error, HasSubstr("/scenes/Broken.json: /objects/0/shown"));
    EXPECT_EQ(game.scene(), nullptr);
}

// Served content: the page gives each scene file's text as it comes.
std::vector<content::PackedFile> served_pack(const std::string& ads) {
    return {{"ads.json", ads}, {"scenes/Start.json", ""}, {"scenes/Good.json", ""}, {"scenes/Broken.json", ""}};
}

TEST(ServedScenes, TheGameStandsStillUntilTheSceneItLoadsHasCome) {
    const std::string ads = read_file(fs::path(CROSSROADS_CONTENT_DIR) / "ads.json");
    const auto pack = served_pack(ads);
    auto content = content::Content::from_pack("site", pack, classes_with_probes(), content::SceneLoading::Served);
    EXPECT_TRUE(content->waiting_for("Start"));
    EXPECT_EQ(content->scene("Start"), nullptr);
    EXPECT_TRUE(content->scene_problems("Start").empty());  // not come is not wrong

    ad_network::AdNetwork network;
    engine::Trace trace(true);
    engine::Game game(*content, network, &trace);
    ASSERT_TRUE(game.start("Start"));
    EXPECT_EQ(game.waiting_for(), "Start");
    game.frame(0.5);
    EXPECT_EQ(game.clock(), 0);
    EXPECT_EQ(game.scene(), nullptr);

    content->supply("Start", kStart);
    EXPECT_FALSE(game.prepare_ahead());  // Good has not come: nothing to bind
    game.frame(0.5);
    EXPECT_EQ(game.scene_name(), "Start");
    EXPECT_EQ(game.clock(), 0.5);

    // A tap toward a scene still on its way: the old scene's code stops, the
    // clock stands still, and a tap meanwhile hits nothing.
    game.tap("good");
    game.frame(0.5);
    EXPECT_EQ(game.waiting_for(), "Good");
    EXPECT_EQ(game.scene_name(), "Start");
    const double held = game.clock();
    game.tap("broken");
    game.frame(0.5);
    EXPECT_EQ(game.clock(), held);
    EXPECT_EQ(trace.events().back().ev, "tap");
    EXPECT_FALSE(trace.events().back().hit);

    content->supply("Good", kGood);
    EXPECT_FALSE(content->bound("Good"));
    // Come while the game waited, it is bound between frames like any
    // scene named ahead.
    EXPECT_TRUE(game.prepare_ahead());
    EXPECT_TRUE(content->bound("Good"));
    game.frame(0.5);
    EXPECT_EQ(game.scene_name(), "Good");
    EXPECT_EQ(game.waiting_for(), "");
    EXPECT_EQ(game.clock(), held + 0.5);
    EXPECT_TRUE(game.errors().empty());
    // Given twice, the first text stands.
    content->supply("Good", kBroken);
    EXPECT_TRUE(content->scene_problems("Good").empty());
}

TEST(ServedScenes, ABrokenFileThatCameIsSaidLikeOneOnDisk) {
    const std::string ads = read_file(fs::path(CROSSROADS_CONTENT_DIR) / "ads.json");
    const auto pack = served_pack(ads);
    auto content = content::Content::from_pack("site", pack, classes_with_probes(), content::SceneLoading::Served);
    content->supply("Good", kBroken);
    EXPECT_FALSE(content->waiting_for("Good"));
    EXPECT_EQ(content->scene("Good"), nullptr);
    EXPECT_THAT(content->scene_problems("Good"), ElementsAre(HasSubstr("site/scenes/Good.json: /objects/0/shown")));
}

}  // namespace
}  // namespace cr::test
