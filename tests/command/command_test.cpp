// The `crossroads` command as an author runs it: a scene headless with its
// trace, and one-line errors with a non-zero status for bad input.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <nlohmann/json.hpp>

#include "support/process.h"
#include "support/files.h"

namespace {

using cr::test::read_file;

using ::testing::HasSubstr;
using ::testing::Not;

using cr::test::Ran;
using Args = std::vector<std::string>;

// The command with its arguments, its standard output and error together.
Ran run(const Args& args, std::vector<std::string> env = {}) {
    // The program itself leads the list, as argv[0], and the caller's arguments follow in their
    // order.
    Args argv = {CROSSROADS_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    cr::test::RunOptions options;
    options.env = std::move(env);
    // Errors and trace land in one text, so the tests that use this helper look for error messages
    // in `out`, and a count of its lines takes in both streams.
    options.together = true;
    return cr::test::run(argv, options);
}

// A line of arguments split at its spaces, a stretch in double quotes kept whole.
Args words(const std::string& line) {
    // `any` says that a word has begun, which is not the same as `word` holding text: a pair of
    // quotes with nothing between them gives an empty argument, while several spaces in a row give
    // none. So --tap-at "soon 360 1060" becomes two words, the second with its spaces and without
    // its quotes.
    Args out;
    std::string word;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            // The quote is dropped and just switches the mode, so a quoted stretch may also sit in
            // the middle of a word. If no closing quote comes, the rest of the line is one word.
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) out.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    // The last word has no space after it to push it out, so it is added here.
    if (any) out.push_back(word);
    return out;
}

// Because extra spaces add no argument, a caller may end the line with an empty option string, as
// the ad policy test does for its default case.
Ran run(const std::string& line) { return run(words(line)); }

Ran run_without_display(const Args& args) {
    Args argv = {CROSSROADS_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    cr::test::RunOptions options;
    // Without the first two variables there is no X11 or Wayland display to find. SDL_VIDEODRIVER
    // goes as well, since it could name a driver that works without a display, and then the test
    // would depend on the machine it runs on.
    options.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    options.together = true;
    return cr::test::run(argv, options);
}

std::string temp_file(const std::string& name, const std::string& text) {
    // The process id keeps test processes that run at the same time apart. Within one process the
    // same name gives the same path, and a second call overwrites the first file, so names must
    // differ where both files are needed.
    const auto path = std::filesystem::temp_directory_path() / fmt::format("crossroads-test-{}-{}", ::getpid(), name);
    // The stream is a temporary that is closed at the end of this statement, so the whole text is
    // in the file before a command is started on it.
    std::ofstream(path) << text;
    return path.string();
}

TEST(Command, RunsTheFirstLevelWithItsTraceOnStandardOutput) {
    // A taps file holds one tap on a line, a time in seconds and then an object's name; the line
    // that begins with # is passed over as a comment.
    const std::string taps = temp_file("answer.taps", "# punch\n4 PuncherButton\n");
    // With a step of 0.01 s a time and its frame differ by a factor of 100, which is how the
    // expected lines pair them: 4 s is frame 400, 11 s is frame 1100 and 17 s is frame 1700. The
    // run must last beyond 17 s to show the next scene.
    const Ran r = run(fmt::format("run --scene Lvl_1_i --dt 0.01 --seconds 18 --taps {} --trace -", taps));
    // An assertion and not an expectation: if the run failed, the searches below would add nothing
    // but noise.
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr(R"({"t":0,"frame":0,"scene":"Lvl_1_i","ev":"scene","name":"Lvl_1_i"})"));
    EXPECT_THAT(r.out,
                HasSubstr(R"({"t":4,"frame":400,"scene":"Lvl_1_i","ev":"tap","obj":"PuncherButton","hit":true})"));
    EXPECT_THAT(r.out, HasSubstr(R"("ev":"anim","obj":"player","param":"puncher","value":true})"));
    EXPECT_THAT(r.out,
                HasSubstr(R"({"t":11,"frame":1100,"scene":"Lvl_1_i","ev":"sdk","call":"load_interstitial","unit":")"));
    EXPECT_THAT(r.out, HasSubstr(R"({"t":17,"frame":1700,"scene":"Lvl_1_iv","ev":"scene","name":"Lvl_1_iv"})"));
}

// The tap sound in the frame of each tap that hits a button, and the music
// line where chapter 1 begins, at its title card; none again as it goes on
// into its levels.
TEST(Command, RunTracesTheTapSoundAndTheChaptersMusic) {
    const std::string taps = temp_file("chapter.taps", "1 Chapter1Button\n2 GoOnButton\n6.5 PuncherButton\n");
    const Ran r = run(fmt::format("run --scene Menu --dt 0.01 --seconds 20 --taps {} --trace -", taps));
    ASSERT_EQ(r.status, 0) << r.out;
    // The lines are joined by newlines into one text to find, so this checks their order and that
    // nothing comes between them, as well as their content. The tap and its sound still carry the
    // scene Menu, while the change of scene and its music, in the same frame 100, already carry
    // Lvl_1_title.
    EXPECT_THAT(r.out, HasSubstr(R"({"t":1,"frame":100,"scene":"Menu","ev":"tap","obj":"Chapter1Button","hit":true})"
                                 "\n"
                                 R"({"t":1,"frame":100,"scene":"Menu","ev":"sound","clip":"sfx_tap"})"
                                 "\n"
                                 R"({"t":1,"frame":100,"scene":"Lvl_1_title","ev":"scene","name":"Lvl_1_title"})"
                                 "\n"
                                 R"({"t":1,"frame":100,"scene":"Lvl_1_title","ev":"music","clip":"music_ch1"})"));
    EXPECT_THAT(r.out, HasSubstr(R"("ev":"tap","obj":"PuncherButton","hit":true})"
                                 "\n"
                                 R"({"t":6.5,"frame":650,"scene":"Lvl_1_i","ev":"sound","clip":"sfx_tap"})"));
    // The run has to get as far as this level for the count of music lines below to mean anything:
    // it shows that scenes went by after the title card without starting the music again.
    EXPECT_THAT(r.out, HasSubstr(R"("scene":"Lvl_1_iv","ev":"scene")"));
    std::size_t music = 0;
    // Each search begins one character past the last find, so the loop moves on and stops when
    // nothing more is found.
    for (std::size_t at = r.out.find(R"("ev":"music")"); at != std::string::npos;
         at = r.out.find(R"("ev":"music")", at + 1))
        ++music;
    EXPECT_EQ(music, 1u) << r.out;
}

// A content folder of two choice levels that lead to each other.
std::string two_level_content(bool second_has_controller) {
    namespace fs = std::filesystem;
    // A folder of each test's own: tests run side by side.
    const fs::path dir =
        fs::temp_directory_path() / fmt::format("crossroads-test-{}-{}-{}",
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                                                second_has_controller, ::getpid());
    // The flag is part of the folder's name, so a test that asks for both kinds of content gets
    // two folders and neither call changes the other's files.
    fs::create_directories(dir / "scenes");
    // The ad settings are the game's own, so what the check finds comes from the two small scenes.
    // Without the overwrite option the copy would throw when a test asks for the same folder
    // twice.
    fs::copy_file(fs::path(CROSSROADS_CONTENT_DIR) / "ads.json", dir / "ads.json",
                  fs::copy_options::overwrite_existing);
    // The text goes through fmt, so a brace of the JSON is doubled. {0} is the scene that both
    // answers lead to, and {1} is either a second script, with its leading comma, or nothing,
    // which keeps the list valid JSON in both cases.
    auto level = [](const char* next, bool controller) {
        // She walks to her answer, so that the check sees something answer it.
        return fmt::format(R"({{ "objects": [ {{ "name": "player", "animator": {{
                "states": [ {{ "name": "idle" }}, {{ "name": "walk", "move": [100, 0], "move_time": 1 }} ],
                "transitions": [ {{ "from": "*", "to": "walk", "param": "puncher" }},
                                 {{ "from": "*", "to": "walk", "param": "phone" }} ] }} }}, {{ "name": "door" }},
            {{ "name": "btnPanel", "shown": false, "children": [
                {{ "name": "PuncherButton", "at": [360, 900], "size": [400, 100], "on_tap": ["level.Puncher"] }},
                {{ "name": "PhoneButton", "at": [360, 1050], "size": [400, 100], "on_tap": ["level.Phone"] }} ] }} ],
          "scripts": [ {{ "id": "level", "class": "Lvl_1_i", "fields": {{ "player": "player", "doorClosed": "door",
              "doorOpened": "door", "phone": "door", "puncher": "door", "btnPanel": "btnPanel",
              "sceneName1": "{0}", "sceneName2": "{0}", "panelTime": 1 }} }} {1} ] }})",
                           next, controller ? R"(, { "class": "Interstitial" })" : "");
    };
    // The first scene holds the Interstitial script in both variants; the flag decides it for Next
    // alone, so an error about it must name Next.
    std::ofstream(dir / "scenes" / "Start.json") << level("Next", true);
    std::ofstream(dir / "scenes" / "Next.json") << level("Start", second_has_controller);
    return dir.string();
}

TEST(Command, ChecksScenesAndTheStoryGraph) {
    const Ran good = run("check " + two_level_content(true) + " --start Start");
    EXPECT_EQ(good.status, 0) << good.out;
    // Two scenes with two answers each, Puncher and Phone, make the 4 ways, although both answers
    // of a scene lead to the same place.
    EXPECT_THAT(good.out, HasSubstr("2 scenes, every one bound to its scripts; story graph from Start: 4 ways"));
    const Ran bad = run("check " + two_level_content(false) + " --start Start");
    EXPECT_EQ(bad.status, 1) << bad.out;
    // The scenes are the same as in the good folder but for the script left out of Next, so the
    // changed result can be put down to that.
    EXPECT_THAT(bad.out, HasSubstr("error: Next: asks for an interstitial but holds no Interstitial"));
}

TEST(Command, CheckStrictTakesAWarningAsAnError) {
    // A button smaller than a fingertip is a warning, and an error under --strict.
    const std::string dir = two_level_content(true);
    const std::string next = dir + "/scenes/Next.json";
    std::string text = read_file(next);
    const std::string fine = R"("at": [360, 900], "size": [400, 100])";
    // Just PuncherButton is changed, from 100 high to 60; PhoneButton sits at another height and
    // does not match. If the fixture's text is ever reworded, find gives npos and replace throws,
    // so the test cannot go on with an unchanged scene.
    text.replace(text.find(fine), fine.size(), R"("at": [360, 900], "size": [400, 60])");
    std::ofstream(next) << text;
    // One folder is checked twice and the wording after "warning:" and "error:" is the same, so
    // --strict is what changes the status from 0 to 1.
    const Ran lenient = run("check " + dir + " --start Start");
    EXPECT_EQ(lenient.status, 0) << lenient.out;
    EXPECT_THAT(lenient.out, HasSubstr("warning: Next: button \"PuncherButton\" is 400 x 60 canvas units"));
    const Ran strict = run("check " + dir + " --start Start --strict");
    EXPECT_EQ(strict.status, 1) << strict.out;
    EXPECT_THAT(strict.out, HasSubstr("error: Next: button \"PuncherButton\" is 400 x 60 canvas units"));
}

TEST(Command, DrawsTheStoryGraphAsDot) {
    const Ran r = run("graph " + two_level_content(true) + " --start Start");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr(R"("Start" -> "Next" [label="Puncher)"));
}

// One case of bad input and a piece of the message it must give. A case is written either as a
// line, which words() splits, or as a ready list, for arguments that are easier to give exactly,
// such as an empty one, one with an escape character, or none at all. `says` is a bare pointer, so
// it must point at text that outlives the case, as a string literal does.
struct BadRun {
    BadRun(Args a, const char* s) : args(std::move(a)), says(s) {}
    BadRun(const std::string& line, const char* s) : args(words(line)), says(s) {}
    Args args;
    const char* says;
};

// A folder of its own for each test, as tests run side by side.
std::filesystem::path test_dir(const std::string& name) {
    namespace fs = std::filesystem;
    // The running test's name is part of the path, so this may be called only while a test runs:
    // outside one, current_test_info() gives null.
    const fs::path dir = fs::temp_directory_path() /
                         fmt::format("crossroads-test-{}-{}-{}",
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name(), name, ::getpid());
    // Whatever is left from before goes first, so the folder starts out empty. It also means that
    // a second call with the same name in one test wipes what the first one made.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A copy of the game's content with `change` made to it.
std::string content_with(const std::string& name, const std::function<void(const std::filesystem::path&)>& change) {
    namespace fs = std::filesystem;
    // The copy sits one level down, in "content", and `change` runs after the copy is complete, so
    // it can remove or replace the game's own files as well as add new ones.
    const fs::path dir = test_dir(name) / "content";
    fs::copy(CROSSROADS_CONTENT_DIR, dir, fs::copy_options::recursive);
    change(dir);
    return dir.string();
}

// One choice of policy: `options` is put at the end of the common command line, and `displayed` is
// the trace line expected from it, with its time and scene.
struct PolicyRun {
    const char* label;
    std::string options;
    const char* displayed;  // where the answer's interstitial takes the screen
};

// The answer asks for an interstitial 7 s on, which loads half a second
// later; the next scene comes at 17 s. `run` plays the levels' own rhythm
// unless told otherwise; the content's policy is what a player gets.
TEST(Command, RunPlaysTheLevelsAdRhythmUnlessAnotherPolicyIsChosen) {
    const std::string taps = temp_file("policy.taps", "4 PuncherButton\n");
    const std::string levels_rhythm = content_with("levels_rhythm", [](const std::filesystem::path& dir) {
        // The file is read and parsed in full before the stream below opens it for writing, which
        // empties it. Changing three settings in the parsed object leaves the others as the game
        // has them.
        auto ads = nlohmann::json::parse(read_file(dir / "ads.json"));
        ads["seconds_between_fullscreen_ads"] = 0;
        ads["fullscreen_ads_shown"] = "at_once";
        ads["unasked_rewarded_ads"] = "as_interstitials";
        std::ofstream(dir / "ads.json") << ads.dump();
    });
    // The tap at 4 s asks at 11 s, the ad is loaded at 11.5 s, and it is displayed one step of
    // 0.01 s later, in frame 1151, while the level is still on.
    constexpr const char* kAsAsked =
        R"({"t":11.51,"frame":1151,"scene":"Lvl_1_i","ev":"ad","event":"interstitial_displayed")";
    // The same ad held back until the scene changes: the line already carries the next scene's
    // name, at 17 s.
    constexpr const char* kBetweenScenes =
        R"({"t":17,"frame":1700,"scene":"Lvl_1_iv","ev":"ad","event":"interstitial_displayed")";
    // The content's policy is tried with two contents, the game's own and the edited one, and
    // gives a different result for each. The last case names kind over the edited content, which
    // shows that a policy named on the command line wins over the settings in the folder.
    const PolicyRun cases[] = {
        {"the default", "", kAsAsked},
        {"exact", "--ad-policy exact", kAsAsked},
        {"the content's, kind", "--ad-policy content", kBetweenScenes},
        {"kind", "--ad-policy kind", kBetweenScenes},
        {"the content's, as asked", "--ad-policy content --content " + levels_rhythm, kAsAsked},
        {"kind over a content that shows all", "--ad-policy kind --content " + levels_rhythm, kBetweenScenes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Ran r =
            run(fmt::format("run --scene Lvl_1_i --dt 0.01 --seconds 18 --taps {} --trace - {}", taps, c.options));
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_THAT(r.out, HasSubstr(c.displayed));
        // The text was found above, so the first and the last find being at the same place means
        // that it is there exactly once.
        EXPECT_EQ(r.out.find("interstitial_displayed"), r.out.rfind("interstitial_displayed")) << "shown once";
    }
    const Ran bad = run("run --scene Lvl_1_i --ad-policy sometimes");
    // A command line that makes no sense gives status 2 here, where a check that finds errors in
    // the content gives 1 in the tests above.
    EXPECT_EQ(bad.status, 2);
    EXPECT_THAT(bad.out, HasSubstr("crossroads run: --ad-policy \"sometimes\" is not content, exact or kind"));
}

// A run reads the scene files it reaches; one it never reaches, however
// broken, is check's to say, and a load of it is said as it happens.
TEST(Command, RunReadsTheScenesItReachesAndCheckReadsThemAll) {
    const std::string dir = content_with("broken_elsewhere", [](const std::filesystem::path& content) {
        // The file is valid JSON with a number where a name belongs, so the fault lies in the
        // scene's data, and the message can point to it by its path, /objects/0/name.
        std::ofstream(content / "scenes" / "Broken.json") << R"({ "objects": [ { "name": 3 } ] })";
    });
    const Ran played = run("run --scene Lvl_1_i --seconds 20 --content " + dir);
    EXPECT_EQ(played.status, 0) << played.out;
    // There is no --trace here, so a run that goes well prints nothing at all; even a warning
    // about the broken scene would show up.
    EXPECT_EQ(played.out, "");
    const Ran checked = run("check " + dir);
    EXPECT_NE(checked.status, 0);
    EXPECT_THAT(checked.out, HasSubstr("/scenes/Broken.json: /objects/0/name"));
    // The same broken scene as the start is reached at once, and the run must then give the same
    // file and path as the check does.
    const Ran started = run("run --scene Broken --seconds 1 --content " + dir);
    EXPECT_NE(started.status, 0);
    EXPECT_THAT(started.out, HasSubstr("cannot start at scene \"Broken\": "));
    EXPECT_THAT(started.out, HasSubstr("/scenes/Broken.json: /objects/0/name"));
}

TEST(Command, RefusesBadInputWithAOneLineErrorAndANonZeroStatus) {
    namespace fs = std::filesystem;
    const std::string bad_taps = temp_file("bad.taps", "later PuncherButton\n");
    const std::string ghost_taps = temp_file("ghost.taps", "1 NoSuchButton\n");
    const std::string plain_file = temp_file("plain.txt", "not a folder\n");
    // The file outside is a scene with nothing wrong in it, so the links to it below must be
    // refused for where they lead and not for what they hold.
    const fs::path outside = test_dir("outside");
    std::ofstream(outside / "Secret.json") << R"({ "objects": [] })";
    const std::string empty = test_dir("empty").string();  // but for its ad settings
    // The ad settings are needed because a folder without them is refused for that, as a case
    // below shows; with them in place it is the lack of scenes that is told.
    fs::copy_file(fs::path(CROSSROADS_CONTENT_DIR) / "ads.json", fs::path(empty) / "ads.json");
    // The whole table is built before the first command runs, so the folders all exist side by
    // side. That is why each content_with here has a name of its own, "a_folder" and
    // "a_folder_run" for instance: a name used twice would wipe the earlier folder before its case
    // is run.
    const BadRun cases[] = {
        // the scene to start at
        {"run --scene Nowhere", "cannot start at scene \"Nowhere\", which"},
        {"run --scene ../x", "\"../x\", which is not a scene name"},
        {"run --scene /etc/passwd", "\"/etc/passwd\", which is not a scene name"},
        {Args{"run", "--scene", ""}, "cannot start at an empty scene name"},
        {Args{"run", "--scene", "Lvl_1_i\x1b[2J"}, "\"Lvl_1_i\\x1b[2J\", which is not a scene name"},
        {"run", "--scene is required"},
        {"run --scene", "--scene"},
        // options
        {"run --scene Lvl_1_i --bogus", "--bogus"},
        {"run --scene Lvl_1_i --dt 0", "--dt must be more than 0"},
        {"run --scene Lvl_1_i --dt -1", "--dt must be more than 0"},
        {"run --scene Lvl_1_i --dt 11", "--dt must be more than 0 and at most 10"},
        {"run --scene Lvl_1_i --dt nan", "--dt must be more than 0"},
        {"run --scene Lvl_1_i --dt soon", "--dt"},
        {"run --scene Lvl_1_i --seconds -1", "--seconds must be a number from 0 to"},
        {"run --scene Lvl_1_i --seconds nan", "--seconds must be a number from 0 to"},
        {"run --scene Lvl_1_i --seconds inf", "--seconds must be a number from 0 to"},
        {"run --scene Lvl_1_i --seconds 1e300", "--seconds must be a number from 0 to"},
        {"run --scene Lvl_1_i --seconds 60 --dt 1e-9", "would be more than 100000000 frames"},
        {"run --scene Lvl_1_i --frames -1", "--frames must be a whole number"},
        {"run --scene Lvl_1_i --frames 1.5", "--frames"},
        {"run --scene Lvl_1_i --seconds 1 --frames 2", "excludes"},
        {"run --scene Lvl_1_i --ads maybe", "--ads: \"maybe\" is not fill"},
        {"run --scene Lvl_1_i --ads script:ok,,fail",
         "--ads script: \"\" is not ok, fail, displayfail, capped or blocked"},
        {"run --scene Lvl_1_i --ads random:", "--ads random: \"\" is not a seed"},
        {"run --scene Lvl_1_i --ads random:-3", "--ads random: \"-3\" is not a seed"},
        {"run --scene Lvl_1_i --taps /nonexistent.taps", "/nonexistent.taps: cannot be read (it does not exist)"},
        {"run --scene Lvl_1_i --taps /tmp", "/tmp: cannot be read (it is not a file)"},
        {"run --scene Lvl_1_i --taps /dev/zero", "/dev/zero: cannot be read (it is not a file)"},
        {"run --scene Lvl_1_i --trace /nonexistent/dir/trace.jsonl", "cannot be written"},
        {"play Nowhere", "no scene \"Nowhere\""},
        {"play Lvl_1_i --ads maybe", "--ads: \"maybe\" is not fill"},
        {"play Lvl_1_i --tap-at \"soon 360 1060\"", "--tap-at \"soon 360 1060\": expected \"TIME X Y\""},
        {"play Lvl_1_i --touch-at \"1 2\"", "--touch-at \"1 2\": expected \"TIME X Y\""},
        {"play Lvl_1_i --resize-at \"1 big\"", "--resize-at \"1 big\": expected \"TIME WIDTHxHEIGHT\""},
        {"play Lvl_1_i --press-at \"1 NoSuchKey\"", "--press-at \"1 NoSuchKey\": expected \"TIME KEY\""},
        {"play Lvl_1_i --screenshot 3", "--screenshot \"3\": expected \"TIME FILE\""},
        {"play Lvl_1_i --size 450by800", "--size \"450by800\": expected WIDTHxHEIGHT"},
        {"play Lvl_1_i --size 9x16", "--size must be at least 90x160"},
        {"fly", "subcommand"},
        {Args{}, "subcommand"},
        // the content folder
        {"run --scene Lvl_1_i --content /nonexistent", "/nonexistent: no such content folder"},
        {"run --scene Lvl_1_i --content " + plain_file, "not a folder"},
        {"check " + empty, "/scenes: no scene files"},
        // run reads a scene file when it needs it; what check says of the
        // folder, run says of the scene it cannot start at
        {"run --scene Lvl_1_i --content " + empty, "cannot start at scene \"Lvl_1_i\", which /"},
        {"check /nonexistent", "no such content folder"},
        {"check " + plain_file, "not a folder"},
        {"graph /nonexistent", "no such content folder"},
        {"check " + content_with("a_folder",
                                 [](const fs::path& dir) { fs::create_directory(dir / "scenes" / "Folder.json"); }),
         "/scenes/Folder.json: not a file"},
        {"check " + content_with("linked_out",
                                 [&](const fs::path& dir) {
                                     fs::create_symlink(outside / "Secret.json", dir / "scenes" / "Secret.json");
                                 }),
         "/scenes/Secret.json: leads outside the content folder"},
        {"run --scene Folder --content " +
             content_with("a_folder_run",
                          [](const fs::path& dir) { fs::create_directory(dir / "scenes" / "Folder.json"); }),
         "cannot start at scene \"Folder\": "},
        {"run --scene Secret --content " + content_with("linked_out_run",
                                                        [&](const fs::path& dir) {
                                                            fs::create_symlink(outside / "Secret.json",
                                                                               dir / "scenes" / "Secret.json");
                                                        }),
         "/scenes/Secret.json: leads outside the content folder"},
        {"check " + content_with("ads_linked_out",
                                 [&](const fs::path& dir) {
                                     // The real file has to go first, as a link cannot be made
                                     // where a file already stands.
                                     fs::remove(dir / "ads.json");
                                     fs::create_symlink(outside / "Secret.json", dir / "ads.json");
                                 }),
         "/ads.json: leads outside the content folder"},
        {"check " + content_with("no_ads", [](const fs::path& dir) { fs::remove(dir / "ads.json"); }),
         "/ads.json: cannot be read (it does not exist)"},
        {"check " + content_with("huge",
                                 [](const fs::path& dir) {
                                     // Spaces before "{}" are valid JSON, so the size is the one
                                     // thing to refuse: 2 x 1024 x 1024 is 2097152 spaces, and the
                                     // two braces make 2097154 bytes.
                                     std::ofstream(dir / "scenes" / "Huge.json")
                                         << std::string(2 * 1024 * 1024, ' ') << "{}";
                                 }),
         "/scenes/Huge.json: is 2097154 bytes; it may be at most 1048576"},
        // sprites: held to a size, and drawn or refused by name, whether a scene shows them or not
        {"check " + content_with("huge_sprite",
                                 [](const fs::path& dir) {
                                     // The opening tag is 26 bytes and the closing one 6, which
                                     // with 2097152 spaces makes the 2097184 bytes in the message.
                                     std::ofstream(dir / "sprites" / "huge.svg")
                                         << "<svg width=\"9\" height=\"9\">" << std::string(2 * 1024 * 1024, ' ')
                                         << "</svg>";
                                 }),
         "/sprites/huge.svg: is 2097184 bytes; it may be at most 1048576"},
        {"check " + content_with("sprite_not_svg",
                                 [](const fs::path& dir) { std::ofstream(dir / "sprites" / "notes.svg") << "notes"; }),
         "/sprites/notes.svg: is not an SVG image"},
        {"check " + content_with("sprite_of_no_size",
                                 [](const fs::path& dir) {
                                     // The root has no width, no height and no viewBox, so there
                                     // is nothing to take a size from.
                                     std::ofstream(dir / "sprites" / "nosize.svg") << "<svg><rect/></svg>";
                                 }),
         "/sprites/nosize.svg: is an SVG image of no size"},
        {"check " + content_with("sprite_not_png",
                                 [](const fs::path& dir) { std::ofstream(dir / "sprites" / "photo.png") << "GIF89a"; }),
         "/sprites/photo.png: is not a PNG image"},
        {"check " + content_with("png_bomb",
                                 [](const fs::path& dir) {
                                     // A header that claims 100000 x 100000 pixels, 40 GB decoded.
                                     std::ofstream(dir / "sprites" / "bomb.png", std::ios::binary) << std::string(
                                         "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0"
                                         "\x08\x06\0\0\0",
                                         29);
                                 }),
         "/sprites/bomb.png: is 100000 x 100000 pixels; a PNG sprite may be at most 4096 x 4096"},
        {"run --scene Lvl_1_i --seconds 1 --trace /dev/full", "--trace /dev/full: cannot be written"},
        {"graph -o /dev/full", "/dev/full: cannot be written"},
    };
    for (const auto& c : cases) {
        const Ran r = run(c.args);
        // The arguments joined by spaces label each failure, since the loop goes on after one and
        // would not otherwise say which case it was.
        const std::string args = fmt::format("{}", fmt::join(c.args, " "));
        EXPECT_NE(r.status, 0) << args;
        EXPECT_THAT(r.out, HasSubstr(c.says)) << args;
        EXPECT_LE(std::count(r.out.begin(), r.out.end(), '\n'), 2) << args << "\n" << r.out;
    }
    // A PNG whose header is good but whose data is not (the image library
    // tells of it in a line of its own, too).
    const Ran broken = run("check " + content_with("broken_png", [](const fs::path& dir) {
                               // The length 29 is given because the text holds zero bytes, and a
                               // string made from the bare literal would end at the first of them.
                               // It is 8 bytes of signature, 8 of chunk length and type, 8 of
                               // width and height and 5 of the other header fields. The size is 16
                               // x 16, well under the limit, so the refusal has to come from
                               // decoding.
                               std::ofstream(dir / "sprites" / "broken.png", std::ios::binary) << std::string(
                                   "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 29);
                           }));
    EXPECT_NE(broken.status, 0);
    EXPECT_THAT(broken.out, HasSubstr("/sprites/broken.png: Error reading the PNG file"));
    const Ran taps = run("run --scene Lvl_1_i --taps " + bad_taps);
    EXPECT_NE(taps.status, 0);
    // The message gives the file and the line number, counted from 1, as "later" is no time.
    EXPECT_THAT(taps.out, HasSubstr("bad.taps:1: expected a time"));
    // This file is well formed; what is wrong is that the scene has no object of that name, so it
    // takes the scene as well as the file to find it.
    const Ran ghost = run("run --scene Lvl_1_i --taps " + ghost_taps);
    EXPECT_NE(ghost.status, 0);
    EXPECT_THAT(ghost.out, HasSubstr("\"NoSuchButton\" is the name of no object"));
}

// A list of problems shows its first hundred and how many more, and fails
// the command as the whole list would.
TEST(Command, AListOfProblemsShowsItsFirstHundredThenHowManyMore) {
    std::string junk, ghosts;
    // Two kinds of problem are tried: lines that cannot be read as taps, and proper taps on
    // objects that do not exist.
    for (int i = 0; i < 5000; ++i) junk += fmt::format("junk line {}\n", i);
    for (int i = 0; i < 300; ++i) ghosts += fmt::format("{} Ghost{}\n", i, i);
    const struct {
        std::string file;
        const char* hundredth;
        const char* next;
        const char* last;
    } cases[] = {
        {temp_file("junk.taps", junk), ":100: ", ":101: ", "... and 4900 more problems"},
        {temp_file("ghosts.taps", ghosts), "\"Ghost99\"", "\"Ghost100\"", "... and 200 more problems"},
    };
    for (const auto& c : cases) {
        const Ran r = run("run --scene Lvl_1_i --taps " + c.file);
        EXPECT_NE(r.status, 0) << c.file;
        // A hundred problems and the line that says how many more there are.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 101) << c.file;
        EXPECT_THAT(r.out, HasSubstr(c.hundredth)) << c.file;
        EXPECT_THAT(r.out, Not(HasSubstr(c.next))) << c.file;
        EXPECT_THAT(r.out, ::testing::EndsWith(std::string(c.last) + "\n")) << c.file;
    }
}

// Output a command cannot write (a full disk) fails it with one line on
// standard error, whatever it writes to.
TEST(Command, OutputThatCannotBeWrittenFailsTheCommandInOneLine) {
    // On Linux a write to /dev/full fails as on a full disk. /proc/version is a file and not a
    // folder, so no save can be made below it, not even by root.
    const char* cases[][2] = {
        {"run --scene Menu --seconds 1 --trace - > /dev/full", "crossroads run: standard output cannot be written"},
        {"check > /dev/full", "crossroads check: standard output cannot be written"},
        {"graph > /dev/full", "crossroads graph: standard output cannot be written"},
        {"run --scene Menu --seconds 1 --save /proc/version/save.json", "save.json: the save cannot be written"},
    };
    for (const auto& [line, says] : cases) {
        cr::test::RunOptions options;
        // The lines name no content folder, so it is given through the environment.
        options.env = {std::string("CROSSROADS_CONTENT=") + CROSSROADS_CONTENT_DIR};
        // A shell is needed here for the redirections. The argument after the script becomes its
        // $0, so the program's path is passed as a value and a space in it does no harm.
        const Ran r = cr::test::run({"/bin/sh", "-c", std::string("\"$0\" ") + line, CROSSROADS_BIN}, options);
        EXPECT_NE(r.status, 0) << line;
        // The two streams are not joined in this test, as standard output may be sent to
        // /dev/full; the message has to come on standard error.
        EXPECT_THAT(r.err, HasSubstr(says)) << line;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << line << "\n" << r.err;
    }
}

TEST(Command, PlayWithoutADisplaySaysHowToPlayHeadless) {
    // No scene is named, and the one line must both tell what is missing and name the command that
    // works without a display.
    const Ran r = run_without_display({"play"});
    EXPECT_NE(r.status, 0);
    EXPECT_THAT(r.out, HasSubstr("no display"));
    EXPECT_THAT(r.out, HasSubstr("crossroads run --scene"));
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

TEST(Command, AnUnreadableSceneFileIsNamed) {
    // File permissions do not stop root from reading, so the check would succeed there and the
    // test would fail for no fault of the command.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    namespace fs = std::filesystem;
    const std::string dir = content_with(
        "unreadable", [](const fs::path& d) { fs::permissions(d / "scenes" / "Menu.json", fs::perms::none); });
    const Ran r = run("check " + dir);
    EXPECT_NE(r.status, 0);
    EXPECT_THAT(r.out, HasSubstr("/scenes/Menu.json: cannot be read"));
    // The permissions are given back so that no file its owner cannot read stays behind in the
    // temporary folder.
    fs::permissions(fs::path(dir) / "scenes" / "Menu.json", fs::perms::owner_all);
}

// Keys with a different character at every place, so that any stretch of
// one in the output is found.
std::string distinct_key(std::size_t first, std::size_t length = 86) {
    // There are 64 characters, and the step of 7 shares no factor with 64, so 64 places go by
    // before one comes again. From 1 the key begins at places 1, 8 and 15, which gives "BIP". A
    // longer key goes round again, but any five in a row still differ.
    const std::string set = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string key;
    for (std::size_t i = 0; key.size() < length; ++i) key += set[(first + i * 7) % set.size()];
    return key;
}

// No five characters in a row of the key: a mask shows at most the last four.
void expect_no_stretch_of(const std::string& key, const std::string& out, const std::string& label) {
    // The bound is written as i + 5 and not as size() - 5, which would wrap round to a huge number
    // for a key shorter than five. The assertion leaves this helper at the first stretch found,
    // and the caller goes on with its next check.
    for (std::size_t i = 0; i + 5 <= key.size(); ++i)
        ASSERT_EQ(out.find(key.substr(i, 5)), std::string::npos) << label << ": " << key.substr(i, 5) << "\n" << out;
}

TEST(Command, NeverPrintsAKeyInFullWhetherItIsGoodOrBad) {
    namespace fs = std::filesystem;
    const std::string good_startup = distinct_key(1), good_rewarded = distinct_key(2);
    // Good keys, through a run that starts the SDK with both, its trace on standard output.
    const std::string good = content_with("good_keys", [&](const fs::path& dir) {
        // This replaces the game's settings with units and two keys of the full 86 characters, so
        // the keys are accepted and the run goes on to use them.
        std::ofstream(dir / "ads.json") << fmt::format(
            R"({{ "banner_ad_unit": "0a1b2c3d4e5f6071", "interstitial_ad_unit": "1b2c3d4e5f607182",
                 "rewarded_ad_unit": "2c3d4e5f60718293", "startup_sdk_key": "{}", "rewarded_sdk_key": "{}" }})",
            good_startup, good_rewarded);
    });
    const Ran ran = run("run --scene Lvl_1_iv --seconds 30 --trace - --content " + good);
    ASSERT_EQ(ran.status, 0) << ran.out;
    // The SDK was really given a key in this run, so the searches below look through a trace in
    // which one could have been shown.
    EXPECT_THAT(ran.out, HasSubstr(R"("call":"set_sdk_key")"));
    expect_no_stretch_of(good_startup, ran.out, "run");
    expect_no_stretch_of(good_rewarded, ran.out, "run");

    // Bad keys, in the file and in the environment, and a key pasted where a unit goes.
    const std::string short_key = distinct_key(3, 85), bad_char = distinct_key(4, 40) + "!" + distinct_key(5, 45),
                      misplaced = distinct_key(6);
    // Each bad key has one fault. The first is 85 characters long, one too few; the second has the
    // right length, 40 + 1 + 45 = 86, but holds a "!"; the third is well formed and stands in the
    // wrong place.
    const std::string bad = content_with("bad_keys", [&](const fs::path& dir) {
        // The misplaced key is used twice, as the banner's unit and as the name of a setting,
        // because a message may quote a name as well as a value.
        std::ofstream(dir / "ads.json") << fmt::format(
            R"({{ "banner_ad_unit": "{}", "interstitial_ad_unit": "1b2c3d4e5f607182",
                 "rewarded_ad_unit": "2c3d4e5f60718293", "startup_sdk_key": "{}", "rewarded_sdk_key": "x",
                 "{}": 1 }})",
            misplaced, bad_char, misplaced);
    });
    const std::vector<std::string> env = {"CROSSROADS_REWARDED_SDK_KEY=" + short_key};
    // The short key is given in the third run alone, through the environment; the other two runs
    // take their bad keys from the file. Both check and run are tried, as either may be the one to
    // report the settings.
    for (const auto& [args, with] :
         {std::pair{"check " + bad, std::vector<std::string>()},
          std::pair{"run --scene Menu --content " + bad, std::vector<std::string>()}, std::pair{"check " + bad, env}}) {
        const Ran r = run(words(args), with);
        EXPECT_NE(r.status, 0) << r.out;
        // The complaint must be there, naming the setting and the length expected, or a command
        // that failed for some other reason would pass the search for keys.
        EXPECT_THAT(r.out, HasSubstr("/startup_sdk_key: expected an SDK key of 86")) << r.out;
        for (const std::string* key : {&short_key, &bad_char, &misplaced}) expect_no_stretch_of(*key, r.out, args);
    }
}

}  // namespace

namespace {

// --save: read at start, written as the run goes, and the run plays the
// same trace with it as without it.
TEST(Command, RunWithSaveKeepsProgressAcrossRunsAndPlaysTheSame) {
    const std::string save = temp_file("run.save.json", "");
    // The helper is used for its path: the empty file it makes is removed, so the first run starts
    // with no save at all.
    std::filesystem::remove(save);
    const std::string taps = temp_file("run.save.taps", "0.5 Chapter2Button\n");
    const Ran first = run(fmt::format("run --scene Menu --seconds 2 --taps {} --save {} --trace -", taps, save));
    ASSERT_EQ(first.status, 0) << first.out;
    const std::string saved = read_file(save);
    // The tap on Chapter2Button at 0.5 s leads to the chapter's title, and that is the scene the
    // save must name when the run ends at 2 s.
    EXPECT_THAT(saved, HasSubstr(R"("last_level":"Lvl_2_title")"));
    EXPECT_THAT(saved, HasSubstr(R"("version":2)"));
    EXPECT_FALSE(std::filesystem::exists(save + ".new"));
    // Without --save the same run writes nothing and traces the same.
    const Ran unsaved = run(fmt::format("run --scene Menu --seconds 2 --taps {} --trace -", taps));
    // The whole output is compared, so a single extra line about the save would fail this.
    EXPECT_EQ(unsaved.out, first.out);

    // The next run reads it: the menu's Continue is there and leads back.
    const std::string cont = temp_file("run.save.continue", "0.5 ContinueButton\n");
    // This run follows the first and reads the file it left, so the order of the two matters. The
    // taps differ, as it is Continue that shows what was read.
    const Ran second = run(fmt::format("run --scene Menu --seconds 2 --taps {} --save {} --trace -", cont, save));
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_THAT(second.out, HasSubstr(R"("ev":"scene","name":"Lvl_2_title")"));
    EXPECT_THAT(second.out, HasSubstr(R"("obj":"ContinueButton","hit":true)"));
    // Without the save, Continue is hidden: the tap hits nothing.
    const Ran none = run(fmt::format("run --scene Menu --seconds 2 --taps {} --trace -", cont));
    // The taps and the scene are those of the second run, and just --save is missing, so the
    // difference between true and false comes from the save.
    EXPECT_THAT(none.out, HasSubstr(R"("obj":"ContinueButton","hit":false)"));
    EXPECT_THAT(none.out, Not(HasSubstr(R"("name":"Lvl_2_i")")));
    std::filesystem::remove(save);
}

TEST(Command, RunWithAnUnreadableSaveSaysSoOnceKeepsItAndPlaysOn) {
    // The text breaks off inside a name, as a file that was cut short would, so it is not valid
    // JSON.
    const std::string save = temp_file("run.broken.json", "{\"version\":1,\"reach");
    // A copy left by an earlier run is removed, so the one read below must come from this run.
    std::filesystem::remove(save + ".unreadable");
    const Ran r = run(fmt::format("run --scene Lvl_1_i --seconds 1 --save {}", save));
    // A save that cannot be read is reported but is no reason to fail, in contrast to a save that
    // cannot be written.
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr(fmt::format("crossroads run: {}: the save cannot be read", save)));
    // The first newline is the last character, so the output is a single whole line.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
    // The broken text is kept unchanged under the new name, while the save's own path holds a
    // fresh save with the level just played, so a player's old file is not lost when the new one
    // is written.
    EXPECT_EQ(read_file(save + ".unreadable"), "{\"version\":1,\"reach");
    EXPECT_THAT(read_file(save), HasSubstr(R"("last_level":"Lvl_1_i")"));
    std::filesystem::remove(save);
    std::filesystem::remove(save + ".unreadable");
}

}  // namespace
