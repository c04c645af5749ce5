// A content folder packed into the program (the web build's) opens by the
// same rules as the folder on disk, and its problems name the pack's folder.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content.h"
#include "support/play.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file of a folder, by its path in the folder, as the web build packs it.
struct Pack {
    std::vector<std::pair<std::string, std::string>> files;  // path, bytes
    // The list is built anew on each call. Callers keep the Pack in a local variable while they
    // load from it, so they need not care whether an entry refers back to its strings.
    std::vector<engine::PackedFile> view() const {
        std::vector<engine::PackedFile> out;
        for (const auto& [path, bytes] : files) out.push_back({path, bytes});
        return out;
    }
};

Pack pack_folder(const fs::path& dir) {
    Pack pack;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            pack.files.emplace_back(fs::relative(entry.path(), dir).generic_string(), read(entry.path()));
    return pack;
}

// For tests in which only a scene's presence and name matter, not what is in it.
const std::string kEmptyScene = R"({ "objects": [] })";

TEST(ContentPack, TheGamesPackedContentIsTheFolderItself) {
    const fs::path dir = CROSSROADS_CONTENT_DIR;
    const Pack pack = pack_folder(dir);
    const auto packed = engine::Content::from_pack("content", pack.view(), classes_with_probes());
    const auto& folder = game_content();

    ASSERT_EQ(packed->scene_names(), folder.scene_names());
    for (const auto& name : folder.scene_names()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(packed->scene(name)->nodes.size(), folder.scene(name)->nodes.size());
        EXPECT_EQ(packed->scene(name)->scene_links, folder.scene(name)->scene_links);
    }
    for (const auto& entry : fs::directory_iterator(dir / "sprites")) {
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        EXPECT_NE(packed->sprite(name), nullptr);
        // The front end finds the sprite's bytes in the pack by this path.
        EXPECT_EQ(packed->sprite_file(name), "sprites/" + entry.path().filename().string());
    }
    EXPECT_EQ(packed->ad_settings().banner_ad_unit, folder.ad_settings().banner_ad_unit);
}

TEST(ContentPack, CountsOnlyTheFilesAFolderWouldHold) {
    const std::string ads = read(fs::path(CROSSROADS_CONTENT_DIR) / "ads.json");
    const engine::PackedFile pack[] = {
        {"ads.json", ads},
        {"scenes/A.json", kEmptyScene},
        {"scenes/notes.txt", "not a scene"},
        {"scenes/old/B.json", kEmptyScene},  // in a folder of its own
        {"scenesB.json", kEmptyScene},       // beside the folder, not in it
        {"sprites/red.svg", "<svg/>"},
        {"sprites/README.md", "# art"},
        {"sounds/knock.wav", "RIFF"},
    };
    const auto content = engine::Content::from_pack("web", pack, classes_with_probes());
    EXPECT_THAT(content->scene_names(), ElementsAre("A"));
    EXPECT_NE(content->sprite("red"), nullptr);
    EXPECT_EQ(content->sprite("README"), nullptr);
    EXPECT_NE(content->sound("knock"), nullptr);
    EXPECT_EQ(content->sound_file("knock"), "sounds/knock.wav");
}

TEST(ContentPack, ProblemsNameThePacksFolder) {
    // Three faults at once: a number for an object's name, a space in a sprite's name, and no
    // ads.json at all.
    const engine::PackedFile pack[] = {
        {"scenes/A.json", R"({ "objects": [ { "name": 1 } ] })"},
        {"sprites/red one.svg", "<svg/>"},
    };
    try {
        engine::Content::from_pack("web", pack, classes_with_probes());
        FAIL() << "a broken pack opened";
    } catch (const engine::ContentError& e) {
        // All the problems arrive in a single exception. Their order is checked too, and it is not
        // the pack's: the sprite's name comes first, then ads.json, then the scene, though the
        // scene is the first entry.
        EXPECT_THAT(e.problems(), ElementsAre(HasSubstr("web/sprites/red one.svg: a name may hold only"),
                                              HasSubstr("web/ads.json: cannot be read"),
                                              HasSubstr("web/scenes/A.json: /objects/0/name: expected a string")));
    }
}

}  // namespace
}  // namespace cr::test
