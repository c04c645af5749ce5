// A content folder packed into the program (the web build's) opens by the
// same rules as the folder on disk, and its problems name the pack's folder.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/content.h"
#include "support/files.h"
#include "support/play.h"
#include "support/process.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Every file of a folder, by its path in the folder, as the web build packs it.
struct Pack {
    std::vector<std::pair<std::string, std::string>> files;  // path, bytes
    // Builds a new list on each call, in the order of files, in the form from_pack takes. The
    // tests can therefore go on adding files and ask for the view when they are done.
    std::vector<content::PackedFile> view() const {
        std::vector<content::PackedFile> out;
        for (const auto& [path, bytes] : files) out.push_back({path, bytes});
        return out;
    }
};

// Folders themselves are left out, and the paths are relative with forward slashes, such as
// "scenes/A.json". A directory iterator promises no order, so the tests may not rely on the order
// of the files in the pack.
Pack pack_folder(const fs::path& dir) {
    Pack pack;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            pack.files.emplace_back(fs::relative(entry.path(), dir).generic_string(), read_file(entry.path()));
    return pack;
}

// The least a scene needs to open, for tests that are about the names of files and not about what
// is in them.
const std::string kEmptyScene = R"({ "objects": [] })";

TEST(ContentPack, TheGamesPackedContentIsTheFolderItself) {
    const fs::path dir = CROSSROADS_CONTENT_DIR;
    const Pack pack = pack_folder(dir);
    const auto packed = content::Content::from_pack("content", pack.view(), classes_with_probes());
    const auto& folder = game_content();

    // An ASSERT, because the loop looks up every name of the folder in the pack and uses the
    // result straight away. The comparison is of the nodes' number and of the links to other
    // scenes, not of each node.
    ASSERT_EQ(packed->scene_names(), folder.scene_names());
    for (const auto& name : folder.scene_names()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(packed->scene(name)->nodes.size(), folder.scene(name)->nodes.size());
        EXPECT_EQ(packed->scene(name)->scene_links, folder.scene(name)->scene_links);
    }
    // Goes by the files on disk and not by the content's own list, so a sprite that loading passed
    // over would be noticed. It takes every entry for a sprite: a README.md put in this folder
    // would fail here, since content does not count it as one.
    for (const auto& entry : fs::directory_iterator(dir / "sprites")) {
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        EXPECT_NE(packed->sprite(name), nullptr);
        // The front end finds the sprite's bytes in the pack by this path.
        EXPECT_EQ(packed->sprite_file(name), "sprites/" + entry.path().filename().string());
    }
    EXPECT_EQ(packed->ad_settings().banner_ad_unit, folder.ad_settings().banner_ad_unit);
    // The folder's answer is fixed by name before the pack is compared with it. Otherwise two
    // contents that both had no start scene would agree and pass, and the same goes for the two
    // screens below.
    EXPECT_EQ(folder.start_scene(), "Menu");
    EXPECT_EQ(packed->start_scene(), folder.start_scene());
    EXPECT_EQ(folder.settings_scene(), "Settings");
    EXPECT_EQ(packed->settings_scene(), folder.settings_scene());
    EXPECT_EQ(folder.consent_scene(), "Consent");
    EXPECT_EQ(packed->consent_scene(), folder.consent_scene());
}

TEST(ContentPack, CountsOnlyTheFilesAFolderWouldHold) {
    // The game's own settings are used because a pack without ads.json is refused, as the next
    // test shows.
    const std::string ads = read_file(fs::path(CROSSROADS_CONTENT_DIR) / "ads.json");
    // "scenesB.json" begins with the same letters as the folder "scenes" but has no slash after
    // them, so a comparison of the beginning alone, without the slash, would count it wrongly.
    const content::PackedFile pack[] = {
        {"ads.json", ads},
        {"scenes/A.json", kEmptyScene},
        {"scenes/notes.txt", "not a scene"},
        {"scenes/old/B.json", kEmptyScene},  // in a folder of its own
        {"scenesB.json", kEmptyScene},       // beside the folder, not in it
        {"sprites/red.svg", "<svg/>"},
        {"sprites/README.md", "# art"},
        {"sounds/knock.wav", "RIFF"},
    };
    const auto content = content::Content::from_pack("web", pack, classes_with_probes());
    // ElementsAre asks for exactly this list, so the text file, the scene in the inner folder and
    // the one beside the folder are all ruled out by this one line.
    EXPECT_THAT(content->scene_names(), ElementsAre("A"));
    EXPECT_NE(content->sprite("red"), nullptr);
    EXPECT_EQ(content->sprite("README"), nullptr);
    // Four letters are enough for the clip to be listed: opening the content goes by the file's
    // place and name here and does not require a playable sound.
    EXPECT_NE(content->sound("knock"), nullptr);
    EXPECT_EQ(content->sound_file("knock"), "sounds/knock.wav");
}

TEST(ContentPack, ProblemsNameThePacksFolder) {
    // Three things are wrong at once: a scene whose object has a number for a name, a sprite with
    // a space in its name, and no ads.json. Opening must gather them all and not stop at the
    // first.
    const content::PackedFile pack[] = {
        {"scenes/A.json", R"({ "objects": [ { "name": 1 } ] })"},
        {"sprites/red one.svg", "<svg/>"},
    };
    try {
        content::Content::from_pack("web", pack, classes_with_probes());
        FAIL() << "a broken pack opened";
    } catch (const content::ContentError& e) {
        // ElementsAre also fixes the order: sprites, then the ad settings, then the scenes. "web"
        // is only the label given to from_pack; no such folder has to exist.
        EXPECT_THAT(e.problems(), ElementsAre(HasSubstr("web/sprites/red one.svg: a name may hold only"),
                                              HasSubstr("web/ads.json: cannot be read"),
                                              HasSubstr("web/scenes/A.json: /objects/0/name: expected a string")));
    }
}

// ---- game.json: the scene the game starts at --------------------------------

struct GameFile {
    const char* what;
    // No value and an empty text are different cases: without the file the content opens with no
    // start scene, while an empty file is malformed at 1:1.
    std::optional<std::string> text;  // none: the content has no game.json
    // Null means that the content must be refused. An empty string means that it opens and has no
    // start scene.
    const char* start;                // the start scene it opens with, or
    // Null where the content opens, so each row sets just one of start and problem.
    const char* problem;              // the one problem, whole or its beginning
};

// The positions and sizes follow from the texts. The malformed one ends after its second line
// break, so the end is met at 3:1. The deep one opens 65 lists where 64 are allowed. The large one
// is 19 characters of good JSON and 65536 spaces, 65555 bytes in all, so it is refused for its
// size although it would parse. A key called "$comment" is accepted at the top and inside a
// chapter, while other unknown keys are refused with the list of the known ones.
const GameFile kGameFiles[] = {
    {"no game.json", std::nullopt, "", nullptr},
    {"a start", R"({ "start": "Menu" })", "Menu", nullptr},
    {"a comment beside it", R"({ "$comment": "where it begins", "start": "Level" })", "Level", nullptr},
    {"malformed JSON", "{\n  \"start\": \"Menu\"\n", nullptr, "web/game.json:3:1: malformed JSON: "},
    {"empty", "", nullptr, "web/game.json:1:1: malformed JSON: "},
    {"a list", R"(["Menu"])", nullptr, R"(web/game.json: /: expected an object with "start", got a list)"},
    {"a bare name", R"("Menu")", nullptr,
     R"(web/game.json: /: expected an object with "start", got the string "Menu")"},
    {"an unknown key", R"({ "start": "Menu", "scene": "Level" })", nullptr,
     R"(web/game.json: /scene: unknown key "scene" (expected one of: start, settings, consent, chapters, tapSound, state, endings))"},
    {"no start", R"({ "$comment": "to do" })", nullptr,
     R"(web/game.json: /: missing "start", the scene the game starts at)"},
    {"a number", R"({ "start": 1 })", nullptr, "web/game.json: /start: expected a scene name, got the number 1"},
    {"null", R"({ "start": null })", nullptr, "web/game.json: /start: expected a scene name, got null"},
    {"a list of names", R"({ "start": ["Menu"] })", nullptr,
     "web/game.json: /start: expected a scene name, got a list"},
    {"no such scene", R"({ "start": "Nowhere" })", nullptr,
     R"(web/game.json: /start: names scene "Nowhere", which the content does not have)"},
    {"another case", R"({ "start": "menu" })", nullptr,
     R"(web/game.json: /start: names scene "menu", which the content does not have)"},
    {"an empty name", R"({ "start": "" })", nullptr,
     R"(web/game.json: /start: names scene "", which the content does not have)"},
    // A name is looked up among the scenes, never followed as a path.
    {"a path to a scene file", R"({ "start": "scenes/Menu.json" })", nullptr,
     R"(web/game.json: /start: names scene "scenes/Menu.json", which the content does not have)"},
    {"a path out", R"({ "start": "../Menu" })", nullptr,
     R"(web/game.json: /start: names scene "../Menu", which the content does not have)"},
    {"a terminal escape", R"({ "start": "Me\u001b[2Jnu" })", nullptr,
     R"(web/game.json: /start: names scene "Me\x1b[2Jnu", which the content does not have)"},
    // The chapters: each a first scene and an end scene of the content.
    {"chapters", R"({ "start": "Menu", "chapters": [ { "first": "Level", "end": "Menu", "$comment": "one" } ] })",
     "Menu", nullptr},
    {"no chapters", R"({ "start": "Menu", "chapters": [] })", "Menu", nullptr},
    {"chapters not a list", R"({ "start": "Menu", "chapters": { "first": "Level" } })", nullptr,
     "web/game.json: /chapters: expected a list of chapters, got an object"},
    {"a chapter by name", R"({ "start": "Menu", "chapters": [ "Level" ] })", nullptr,
     R"(web/game.json: /chapters/0: expected an object with "first" and "end", got the string "Level")"},
    {"a chapter without its end", R"({ "start": "Menu", "chapters": [ { "first": "Level" } ] })", nullptr,
     R"(web/game.json: /chapters/0: missing "end", the scene the chapter is finished at)"},
    {"a chapter's first a number", R"({ "start": "Menu", "chapters": [ { "first": 1, "end": "Level" } ] })", nullptr,
     "web/game.json: /chapters/0/first: expected a scene name, got the number 1"},
    {"a chapter's unknown key",
     R"({ "start": "Menu", "chapters": [ { "first": "Level", "end": "Level", "last": "Menu" } ] })", nullptr,
     R"(web/game.json: /chapters/0/last: unknown key "last" (expected one of: first, end, music))"},
    {"a chapter's end not there",
     R"({ "start": "Menu", "chapters": [ { "first": "Level", "end": "Level" }, { "first": "Level", "end": "Gone" } ] })",
     nullptr, R"(web/game.json: /chapters/1/end: names scene "Gone", which the content does not have)"},
    // The game's own sounds: clips of the content's sounds.
    {"a tap sound and a chapter's music",
     R"({ "start": "Menu", "tapSound": "tick", "chapters": [ { "first": "Level", "end": "Menu", "music": "tune" } ] })",
     "Menu", nullptr},
    {"a tap sound not there", R"({ "start": "Menu", "tapSound": "tock" })", nullptr,
     R"(web/game.json: /tapSound: names sound clip "tock", which the content's sounds do not have)"},
    {"a tap sound by number", R"({ "start": "Menu", "tapSound": 1 })", nullptr,
     "web/game.json: /tapSound: expected a sound clip name, got the number 1"},
    {"a chapter's music not there",
     R"({ "start": "Menu", "chapters": [ { "first": "Level", "end": "Menu", "music": "tick.mp3" } ] })", nullptr,
     R"(web/game.json: /chapters/0/music: names sound clip "tick.mp3", which the content's sounds do not have)"},
    {"a chapter's music a list",
     R"({ "start": "Menu", "chapters": [ { "first": "Level", "end": "Menu", "music": ["tune"] } ] })", nullptr,
     "web/game.json: /chapters/0/music: expected a sound clip name, got a list"},
    {"too deep", std::string(65, '[') + std::string(65, ']'), nullptr,
     "web/game.json: objects and lists nest deeper than 64 levels"},
    {"too large", R"({ "start": "Menu" })" + std::string(64 * 1024, ' '), nullptr,
     "web/game.json: is 65555 bytes; it may be at most 65536"},
};

// Adds nothing of its own; it gives TEST_P a name and the type of the row that GetParam returns.
class GameFileOpens : public ::testing::TestWithParam<GameFile> {};

// Each row runs as a test of its own and takes one of two paths: the content opens and its start
// is compared, or a ContentError is caught and its single problem is compared. Each path first
// checks that the row expected it.
TEST_P(GameFileOpens, WithItsStartSceneOrOneProblemThatNamesFilePlaceAndExpectation) {
    const GameFile& c = GetParam();
    const std::string ads = read_file(fs::path(CROSSROADS_CONTENT_DIR) / "ads.json");
    // Everything the rows name as present: two scenes and the clips "tick" and "tune". The sounds
    // are empty, as only their names are looked up, and without the ".mp3", which is why a row
    // that asks for "tick.mp3" is refused.
    std::vector<content::PackedFile> pack = {{"ads.json", ads},
                                             {"scenes/Menu.json", kEmptyScene},
                                             {"scenes/Level.json", kEmptyScene},
                                             {"sounds/tick.mp3", ""},
                                             {"sounds/tune.mp3", ""}};
    if (c.text) pack.push_back({"game.json", *c.text});
    try {
        const auto content = content::Content::from_pack("web", pack, classes_with_probes());
        // Reached when the content opened. A null start means the row wanted a refusal, and the
        // message then tells which start scene was taken instead.
        ASSERT_NE(c.start, nullptr) << "opened, with start \"" << content->start_scene() << "\"";
        EXPECT_EQ(content->start_scene(), c.start);
    } catch (const content::ContentError& e) {
        // The other way round: the content was refused though the row expected it to open, so the
        // problems are printed. This must come before StartsWith, which needs a text to compare
        // with.
        ASSERT_NE(c.problem, nullptr) << ::testing::PrintToString(e.problems());
        ASSERT_EQ(e.problems().size(), 1u) << ::testing::PrintToString(e.problems());
        // The beginning is enough, because the rows for malformed JSON stop before the parser's
        // own explanation.
        EXPECT_THAT(e.problems()[0], ::testing::StartsWith(c.problem));
        // Making the problem printable once more must change nothing, so no raw control character
        // is left in it. For the row with a terminal escape this means that the byte has already
        // been written out as \x1b.
        EXPECT_EQ(basics::printable(e.problems()[0]), e.problems()[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(GameFiles, GameFileOpens, ::testing::ValuesIn(kGameFiles),
                         [](const ::testing::TestParamInfo<GameFile>& p) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "a chapter's end not there" becomes
                             // "a_chapter_s_end_not_there". The names must also be unique: two
                             // labels that differ only in punctuation would clash.
                             std::string name = p.param.what;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(GameFile, ContentFromTextTakesItsStartByTheSameRule) {
    // An empty start is no start here and opens, unlike "start": "" in a game.json, which is
    // refused as a scene that is not there. The problem is still named by game.json under the
    // source's label, although the start was given in a field and not in a file.
    const std::pair<std::string, const char*> cases[] = {
        {"", nullptr},
        {"Menu", nullptr},
        {"Nowhere", R"(fixture/game.json: /start: names scene "Nowhere", which the content does not have)"},
    };
    for (const auto& [start, problem] : cases) {
        SCOPED_TRACE(start);
        content::ContentSource source;
        source.label = "fixture";
        // The only scene is Menu, so "Nowhere" has nothing to match while everything else in the
        // source is in order.
        source.scenes = {{"Menu", kEmptyScene}};
        source.ads = test_ad_settings();
        source.start = start;
        try {
            EXPECT_EQ(content::Content::from_source(source, classes_with_probes())->start_scene(), start);
            // If the content opens where a problem was expected, no exception comes to compare, so
            // this line is what makes the row fail.
            EXPECT_EQ(problem, nullptr);
        } catch (const content::ContentError& e) {
            ASSERT_NE(problem, nullptr) << e.what();
            EXPECT_THAT(e.problems(), ElementsAre(problem));
        }
    }
}

// ---- game.json: the settings and the consent screen ------------------------

// A pack of empty scenes with this game.json (none: without one) and
// ads.json (the game's own, and these settings over it): the content, or
// null and its problems.
std::unique_ptr<content::Content> open_with(const std::optional<std::string>& game, const nlohmann::json& ad_changes,
                                            std::vector<std::string>& problems) {
    // Starts from the game's own settings, so a test only writes down what it changes and the
    // units and keys are already valid.
    nlohmann::json ads = nlohmann::json::parse(read_file(fs::path(CROSSROADS_CONTENT_DIR) / "ads.json"));
    // Replaces the settings that are there and adds the ones that are not, so an empty object
    // leaves the file's settings as they were.
    ads.update(ad_changes);
    const std::string ads_text = ads.dump();
    // Scenes called Settings and Consent are present on purpose. Rows that do not name them must
    // not get them, which could not be shown if the pack lacked them.
    std::vector<content::PackedFile> pack = {
        {"ads.json", ads_text},           {"scenes/Menu.json", kEmptyScene},     {"scenes/Options.json", kEmptyScene},
        {"scenes/Ask.json", kEmptyScene}, {"scenes/Settings.json", kEmptyScene}, {"scenes/Consent.json", kEmptyScene}};
    if (game) pack.push_back({"game.json", *game});
    // With a list for the problems, a refusal comes back as null with the list filled, whereas the
    // tests above catch a ContentError.
    return content::Content::from_pack("web", pack, classes_with_probes(), content::SceneLoading::AtOpen, &problems);
}

// Each is named as the start is and refused by the same rule, and neither is
// needed: the scene is the one game.json names, never one found by its
// spelling (a scene called Settings that game.json leaves out is none).
TEST(GameFile, NamesTheSettingsAndTheConsentScreenAsItNamesTheStart) {
    // In a row that opens, both scene names must be set, with "" for none, because they are
    // compared with strings; null is only for refused rows, where they are not read.
    struct Case {
        const char* what;
        const char* game;
        const char* settings;  // the scenes it opens with, or
        const char* consent;
        const char* problem;  // its one problem
    };
    // Names are matched exactly: "ask" does not find Ask, and a path does not find the scene it
    // leads to. The two screens may be one scene. Leaving a screen out is accepted and gives an
    // empty name, but naming it "" is refused.
    const Case cases[] = {
        {"neither", R"({ "start": "Menu" })", "", "", nullptr},
        {"both", R"({ "start": "Menu", "settings": "Options", "consent": "Ask" })", "Options", "Ask", nullptr},
        {"one scene for both", R"({ "start": "Menu", "settings": "Options", "consent": "Options" })", "Options",
         "Options", nullptr},
        {"settings not there", R"({ "start": "Menu", "settings": "Option" })", nullptr, nullptr,
         R"(web/game.json: /settings: names scene "Option", which the content does not have)"},
        {"consent not there", R"({ "start": "Menu", "consent": "ask" })", nullptr, nullptr,
         R"(web/game.json: /consent: names scene "ask", which the content does not have)"},
        {"settings by a path", R"({ "start": "Menu", "settings": "scenes/Options.json" })", nullptr, nullptr,
         R"(web/game.json: /settings: names scene "scenes/Options.json", which the content does not have)"},
        {"consent empty", R"({ "start": "Menu", "consent": "" })", nullptr, nullptr,
         R"(web/game.json: /consent: names scene "", which the content does not have)"},
        {"settings a number", R"({ "start": "Menu", "settings": 1 })", nullptr, nullptr,
         "web/game.json: /settings: expected a scene name, got the number 1"},
        {"consent null", R"({ "start": "Menu", "consent": null })", nullptr, nullptr,
         "web/game.json: /consent: expected a scene name, got null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> problems;
        // An empty object, so the ad settings are the game's own and cannot be the reason for a
        // refusal.
        const auto content = open_with(c.game, nlohmann::json::object(), problems);
        if (!c.problem) {
            // An ASSERT, since the next lines use the content. The problems are printed so that an
            // unexpected refusal explains itself.
            ASSERT_NE(content, nullptr) << ::testing::PrintToString(problems);
            EXPECT_EQ(content->settings_scene(), c.settings);
            EXPECT_EQ(content->consent_scene(), c.consent);
        } else {
            EXPECT_EQ(content, nullptr);
            EXPECT_THAT(problems, ElementsAre(c.problem));
        }
    }
}

// The placement network loads nothing before the player has answered the
// consent screen, so a game of it names one, unless it is directed at
// children, who are asked nothing. The test ads ask for no consent.
TEST(GameFile, ThePlacementNetworkNeedsAConsentScreenUnlessTheGameIsForChildren) {
    // No changes, so these rows run with the network that the game's own ads.json gives, which
    // must be one that needs no consent screen.
    const nlohmann::json simulated = nlohmann::json::object();
    // A list of pairs that each begin with a string is read by nlohmann::json as an object, so
    // this makes three settings and not a list of lists.
    const nlohmann::json placement = {
        {"network", "ad_placement"}, {"publisher_id", "ca-pub-1234567890123456"}, {"banner_slot", "1234567890"}};
    // A copy with one setting more. The only difference from the refused case is therefore
    // child_directed, and that alone has to lift the need for a consent screen.
    nlohmann::json for_children = placement;
    for_children["child_directed"] = true;
    // Two literals that the language joins into one text. It is compared whole, and it serves
    // every refused row, also the one without a game.json: the problem names that file as the
    // place where the scene is missing.
    const std::string refused =
        R"(web/game.json: /: missing "consent", the scene that asks the player's consent to personalised ads, )"
        R"(which the "ad_placement" network of ads.json needs in a game not directed at children)";
    struct Case {
        const char* what;
        std::optional<std::string> game;
        // A reference to one of the three objects above, which live until the test ends. A value
        // made inside the table would not outlast the row in the same plain way.
        const nlohmann::json& ads;
        bool opens;
    };
    // The fifth row is refused although the pack has a scene called Consent, because game.json
    // does not name it. The last row has the same game.json and opens only through its ad
    // settings.
    const Case cases[] = {
        {"test ads, no consent screen", R"({ "start": "Menu" })", simulated, true},
        {"test ads, no game.json", std::nullopt, simulated, true},
        {"placement, a consent screen", R"({ "start": "Menu", "consent": "Ask" })", placement, true},
        {"placement, no consent screen", R"({ "start": "Menu", "settings": "Options" })", placement, false},
        {"placement, a scene called Consent it does not name", R"({ "start": "Menu" })", placement, false},
        {"placement, no game.json", std::nullopt, placement, false},
        {"for children, no consent screen", R"({ "start": "Menu" })", for_children, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> problems;
        const auto content = open_with(c.game, c.ads, problems);
        EXPECT_EQ(content != nullptr, c.opens);
        if (c.opens) EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        else EXPECT_THAT(problems, ElementsAre(refused));
    }
}

// On disk, game.json is read as every file of the folder is.
TEST(GameFile, OnDiskOnlyAPlainFileInsideTheFolderIsRead) {
    // The process id keeps test processes that run at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("crossroads_game_file_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, since an old link or
    // folder would make the steps below fail.
    fs::remove_all(root);
    fs::create_directories(root / "outside");
    // The stream is a temporary, so the file is written and closed by the end of the statement.
    // What it says is valid and names a scene that exists, so the place of the file is the only
    // ground for refusing it.
    std::ofstream(root / "outside" / "game.json") << R"({ "start": "Menu" })";
    // Each row puts something other than a plain file where game.json belongs. The link to
    // gone.json points inside the folder but to nothing: it is refused, whereas a folder with no
    // game.json at all opens. An entry that is there but cannot be read is thus not taken for one
    // that is absent.
    const std::pair<const char*, std::function<void(const fs::path&)>> cases[] = {
        {"leads outside the content folder",
         [&](const fs::path& game) { fs::create_symlink(root / "outside" / "game.json", game); }},
        {"cannot be read (it is not a file)", [](const fs::path& game) { fs::create_directory(game); }},
        {"cannot be read (it does not exist)",
         [&](const fs::path& game) { fs::create_symlink(game.parent_path() / "gone.json", game); }},
    };
    int n = 0;
    for (const auto& [problem, make] : cases) {
        SCOPED_TRACE(problem);
        // A folder of its own for each row, numbered from 0, so that the game.json of one row is
        // not in the way of the next.
        const fs::path dir = root / std::to_string(n++);
        fs::create_directories(dir / "scenes");
        // The settings and the scene are good, so the one problem expected can only come from
        // game.json.
        fs::copy_file(fs::path(CROSSROADS_CONTENT_DIR) / "ads.json", dir / "ads.json");
        std::ofstream(dir / "scenes" / "Menu.json") << kEmptyScene;
        make(dir / "game.json");
        try {
            content::Content::open(dir, classes_with_probes());
            // ADD_FAILURE records the failure and goes on, so the other rows still run and the
            // folder is removed at the end.
            ADD_FAILURE() << "opened";
        } catch (const content::ContentError& e) {
            EXPECT_THAT(e.problems(), ElementsAre(HasSubstr(dir.string() + "/game.json: " + problem)));
        }
    }
    fs::remove_all(root);
}

// The web build publishes only what the folder holds: the packer and the
// copy of each sound refuse a link that leads out, in the loader's words,
// and write nothing.
TEST(ContentPack, ThePackerRefusesALinkOutOfTheFolderInTheLoadersWords) {
    const fs::path root = fs::temp_directory_path() / ("crossroads_packer_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "outside");
    // The target is an ordinary small SVG, so it is the link that has to be refused, not the
    // contents.
    std::ofstream(root / "outside" / "secret.svg") << "<svg width='1' height='1'>the operator's secret</svg>";
    // One path for each kind of file the folder holds, as each may be read by its own piece of
    // code.
    const char* cases[] = {"sprites/leak.svg", "scenes/Leak.json", "sounds/leak.wav", "ads.json"};
    int n = 0;
    for (const std::string linked : cases) {
        SCOPED_TRACE(linked);
        const fs::path dir = root / std::to_string(n++);
        // A full copy of the game's content, so that apart from the one link the folder is a good
        // one.
        fs::copy(CROSSROADS_CONTENT_DIR, dir, fs::copy_options::recursive);
        // A link cannot be made where a file already is, so ads.json has to go first. For a path
        // that is not there, remove does nothing.
        fs::remove(dir / linked);
        fs::create_symlink(root / "outside" / "secret.svg", dir / linked);
        // One text for the loader, the packer and the check of a single file. Changing the wording
        // in one of them breaks this test until the others follow.
        const std::string refusal =
            dir.string() + "/" + linked + ": leads outside the content folder " + dir.string() + "; refused";
        try {
            content::Content::open(dir, classes_with_probes());
            ADD_FAILURE() << "the loader opened it";
        } catch (const content::ContentError& e) {
            // Contains, not ElementsAre, because the link may bring other problems along; the test
            // asks only that the refusal is among them.
            EXPECT_THAT(e.problems(), ::testing::Contains(::testing::StartsWith(refusal)));
        }
        const fs::path out = root / "packed.cpp";
        // The packer gets the folder, the source file to write and the directory for the site. The
        // output paths are the same in every round, so anything written by one round would also be
        // seen by the checks of the next.
        const Ran packed =
            run({CROSSROADS_PYTHON, CROSSROADS_PACKER, dir.string(), out.string(), (root / "site").string()});
        EXPECT_EQ(packed.status, 1);
        // The whole of the error output is compared, so the packer prints this one line and
        // nothing more, even if other things could be said about the folder.
        EXPECT_EQ(packed.err, "pack_content.py: " + refusal + "\n");
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(root / "site")) << "a chapter's file was written";
        // With "--inside" the same script checks a single file against the folder, and it must
        // refuse with the same line and the same exit status.
        const Ran copied =
            run({CROSSROADS_PYTHON, CROSSROADS_PACKER, "--inside", dir.string(), (dir / linked).string()});
        EXPECT_EQ(copied.status, 1);
        EXPECT_EQ(copied.err, "pack_content.py: " + refusal + "\n");
    }
    // The same call on the game's real content has to succeed. Without this, a packer that failed
    // on everything, or a wrong path to it, could look like a refusal.
    const Ran good = run({CROSSROADS_PYTHON, CROSSROADS_PACKER, CROSSROADS_CONTENT_DIR, (root / "good.cpp").string(),
                          (root / "site").string()});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_TRUE(fs::exists(root / "good.cpp"));
    fs::remove_all(root);
}

// The files of a site's chapter bundles, by their paths in the folder.
Pack unbundle(const fs::path& site) {
    // A bundle starts with a header of lines "length path", then an empty line, then the files'
    // bytes one after another in the order of the header, with nothing between them.
    Pack pack;
    for (const auto& entry : fs::directory_iterator(site / "content")) {
        const std::string bytes = read_file(entry.path());
        // The first empty line ends the header. Later ones may belong to the files, so the search
        // has to be from the front.
        const std::size_t body = bytes.find("\n\n");
        std::istringstream header(bytes.substr(0, body + 1));
        // For the header "3 a.json" and "5 b.svg" the two line breaks are found at 16, so the
        // bytes start at 18: the first file takes 18 to 20, the second 21 to 25, and at ends at
        // 26.
        std::size_t at = body + 2, length = 0;
        std::string path;
        // Reading a path stops at whitespace, so this works only as long as the paths in a bundle
        // have none.
        while (header >> length >> path) {
            pack.files.emplace_back(path, bytes.substr(at, length));
            at += length;
        }
        // The lengths must add up to the end of the bundle exactly. Bytes left over, or a length
        // that reaches past the end, would mean that the header and the files do not agree.
        EXPECT_EQ(at, bytes.size()) << entry.path();
    }
    return pack;
}

// The page downloads sprites without the whitespace between their tags,
// which draws nothing, and the game it plays is the folder's: every scene
// and sprite opens as from the folder. A sprite with text of its own is
// sent as it is, since whitespace in its text is drawn.
TEST(ContentPack, TheSitesSpritesLeaveOutOnlyWhatDrawsNothing) {
    const fs::path root = fs::temp_directory_path() / ("crossroads_sprites_" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Works on a copy, since one of the sprites is about to be replaced.
    const fs::path dir = root / "content";
    fs::create_directories(root);
    fs::copy(CROSSROADS_CONTENT_DIR, dir, fs::copy_options::recursive);
    // Has whitespace that would be drawn, two spaces between the words and a lone space in a
    // tspan, besides the line breaks between tags. The packer must leave all of it as it is, also
    // the parts that draw nothing.
    const std::string with_text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"60\">\n"
        "  <text x=\"10\" y=\"40\">two  words</text> <tspan> </tspan>\n</svg>\n";
    std::ofstream(dir / "sprites" / "menu_signpost.svg", std::ios::binary) << with_text;
    const Ran packed = run(
        {CROSSROADS_PYTHON, CROSSROADS_PACKER, dir.string(), (root / "pack.cpp").string(), (root / "site").string()});
    // An ASSERT, because everything that follows reads the site the packer wrote.
    ASSERT_EQ(packed.status, 0) << packed.err;

    const Pack site = unbundle(root / "site");
    // Takes over the list of paths from the site and then replaces the bytes by those on disk, so
    // the two packs hold the same files and differ only in what the packer changed.
    Pack folder = site;
    for (auto& [path, bytes] : folder.files) bytes = read_file(dir / path);
    int sprites = 0;
    for (const auto& [path, bytes] : site.files) {
        SCOPED_TRACE(path);
        if (path == "sprites/menu_signpost.svg") {
            EXPECT_EQ(bytes, with_text);
            continue;
        }
        if (!path.ends_with(".svg")) continue;
        // Counts the sprites that were really compared; the one with text has been passed over by
        // now.
        ++sprites;
        const std::string original = read_file(dir / path);
        // Strictly smaller, so each sprite without text must have had something to leave out. One
        // already written without whitespace between its tags would fail here.
        EXPECT_LT(bytes.size(), original.size());
        // The opening tag, and with it the sprite's size, as the author wrote it.
        EXPECT_EQ(bytes.substr(0, bytes.find('>')), original.substr(0, original.find('>')));
        // Both versions are stripped of all whitespace and compared. If they are equal, nothing
        // but whitespace was removed and nothing was added or moved. That alone does not say where
        // it was removed, so the opening tag is compared separately, character by character.
        std::string spaced;
        for (char c : original)
            if (!std::isspace(static_cast<unsigned char>(c))) spaced += c;
        std::string tight;
        for (char c : bytes)
            if (!std::isspace(static_cast<unsigned char>(c))) tight += c;
        EXPECT_EQ(tight, spaced) << "more than whitespace left out";
        // A line break straight after a tag is the most common whitespace between tags, so finding
        // none shows that the packer did its work and did not just drop a few characters
        // somewhere.
        EXPECT_EQ(bytes.find(">\n"), std::string::npos);
    }
    // Without a least number, a site with no sprites in it would pass the loop above unchecked.
    EXPECT_GT(sprites, 20);

    // The copies are completed with what from_pack needs besides the bundled files: the ad
    // settings, game.json and the sounds. The sounds have no bytes because only their names matter
    // for opening. Both packs get the same additions, so a difference between the contents must
    // come from the sprites.
    Pack from_site = site, from_folder = folder;
    for (Pack* p : {&from_site, &from_folder}) {
        p->files.emplace_back("ads.json", read_file(dir / "ads.json"));
        p->files.emplace_back("game.json", read_file(dir / "game.json"));
        for (const auto& sound : fs::directory_iterator(dir / "sounds"))
            p->files.emplace_back("sounds/" + sound.path().filename().string(), "");
    }
    // Opening is itself a check: from_pack throws if a scene or a sprite of either pack is
    // refused, and the test then fails before any comparison.
    const auto a = content::Content::from_pack("web", from_site.view(), classes_with_probes());
    const auto b = content::Content::from_pack("web", from_folder.view(), classes_with_probes());
    EXPECT_EQ(a->scene_names(), b->scene_names());
    EXPECT_EQ(a->sprite_names(), b->sprite_names());
    for (const auto& name : b->scene_names()) EXPECT_EQ(a->scene(name)->nodes.size(), b->scene(name)->nodes.size());
    fs::remove_all(root);
}

}  // namespace
}  // namespace cr::test
