// The `crossroads` command as an author runs it: a scene headless with its
// trace, and one-line errors with a non-zero status for bad input.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <fmt/format.h>

namespace {

using ::testing::HasSubstr;

// Runs the built command through a shell and judges it from outside, by its exit status and its
// printed text. A test hands a command line to run, which returns both together, then looks for
// fragments of the expected text. Input that must be a file comes from helpers that write under
// the system's temporary directory and return a path to paste into the command line. The tests go
// from a headless run with its trace, through the scene check and the story graph, to the errors
// for bad input.
struct Result {
    int status;
    std::string out;  // standard output and standard error together
};

// The arguments reach the shell as written, so a value with spaces needs its own quotes, as in
// --tap-at "soon 360 1060". env is pasted straight in front of the binary and must end in a space
// unless it is empty. The status is -1 when the pipe cannot be opened.
Result run(const std::string& args, const char* env = "") {
    const std::string command = fmt::format("{}{} {} 2>&1", env, CROSSROADS_BIN, args);
    std::FILE* pipe = ::popen(command.c_str(), "r");
    Result r{-1, {}};
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    // pclose waits for the child and returns a wait status, not an exit code, hence the macros; a
    // command ended by a signal gives -1. Closing before the loop has read to the end could cut
    // the command off mid-write.
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

Result run_without_display(const std::string& args) {
    return run(args, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
}

std::string temp_file(const std::string& name, const std::string& text) {
    // The process id keeps test processes that run side by side off each other's files. The name
    // goes last, so a message that quotes the path can be matched by its ending, such as
    // "bad.taps:1:".
    const auto path = std::filesystem::temp_directory_path() / fmt::format("crossroads-test-{}-{}", ::getpid(), name);
    // The stream is a temporary, closed at the end of this statement, so the text is written out
    // before a command opens the file.
    std::ofstream(path) << text;
    return path.string();
}

TEST(Command, RunsTheFirstLevelWithItsTraceOnStandardOutput) {
    const std::string taps = temp_file("answer.taps", "# punch\n4 PuncherButton\n");
    // At 0.01 s a frame, the tap at 4 s is frame 400, the ad request 7 s later is frame 1100, and
    // the next scene, 13 s after the tap, is frame 1700. The 18 s run just past that.
    const Result r = run(fmt::format("run --scene Lvl_1_i --dt 0.01 --seconds 18 --taps {} --trace -", taps));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr(R"({"t":0,"frame":0,"scene":"Lvl_1_i","ev":"scene","name":"Lvl_1_i"})"));
    EXPECT_THAT(r.out, HasSubstr(R"({"t":4,"frame":400,"scene":"Lvl_1_i","ev":"tap","obj":"PuncherButton","hit":true})"));
    EXPECT_THAT(r.out, HasSubstr(R"("ev":"anim","obj":"player","param":"puncher","value":true})"));
    EXPECT_THAT(r.out, HasSubstr(R"({"t":11,"frame":1100,"scene":"Lvl_1_i","ev":"sdk","call":"load_interstitial","unit":")"));
    EXPECT_THAT(r.out, HasSubstr(R"({"t":17,"frame":1700,"scene":"Lvl_1_iv","ev":"scene","name":"Lvl_1_iv"})"));
}

// A content folder of two choice levels that lead to each other.
std::string two_level_content(bool second_has_controller) {
    namespace fs = std::filesystem;
    // A folder of each test's own: tests run side by side.
    const fs::path dir = fs::temp_directory_path() /
                         fmt::format("crossroads-test-{}-{}-{}", ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                                     second_has_controller, ::getpid());
    fs::create_directories(dir / "scenes");
    fs::copy_file(fs::path(CROSSROADS_CONTENT_DIR) / "ads.json", dir / "ads.json", fs::copy_options::overwrite_existing);
    // Doubled braces are literal ones to fmt. {0} is the next scene, put in both sceneName fields
    // so that either answer leads there. {1} is the optional controller, which brings its own
    // leading comma so that the JSON stays valid without it.
    auto level = [](const char* next, bool controller) {
        // She walks to her answer, so that the check sees something answer it.
        return fmt::format(R"({{ "objects": [ {{ "name": "player", "animator": {{
                "states": [ {{ "name": "idle" }}, {{ "name": "walk", "move": [100, 0], "move_time": 1 }} ],
                "transitions": [ {{ "from": "*", "to": "walk", "param": "puncher" }},
                                 {{ "from": "*", "to": "walk", "param": "phone" }} ] }} }}, {{ "name": "door" }},
            {{ "name": "btnPanel", "shown": false, "children": [
                {{ "name": "PuncherButton", "on_tap": ["level.Puncher"] }},
                {{ "name": "PhoneButton", "on_tap": ["level.Phone"] }} ] }} ],
          "scripts": [ {{ "id": "level", "class": "Lvl_1_i", "fields": {{ "player": "player", "doorClosed": "door",
              "doorOpened": "door", "phone": "door", "puncher": "door", "btnPanel": "btnPanel",
              "sceneName1": "{0}", "sceneName2": "{0}", "panelTime": 1 }} }} {1} ] }})",
                           next, controller ? R"(, { "class": "Interstitial" })" : "");
    };
    std::ofstream(dir / "scenes" / "Start.json") << level("Next", true);
    std::ofstream(dir / "scenes" / "Next.json") << level("Start", second_has_controller);
    return dir.string();
}

TEST(Command, ChecksScenesAndTheStoryGraph) {
    const Result good = run("check " + two_level_content(true) + " --start Start");
    EXPECT_EQ(good.status, 0) << good.out;
    // Two scenes with two answers each make 4 ways. Answers are counted, not destinations, as both
    // answers of a scene lead to the same place.
    EXPECT_THAT(good.out, HasSubstr("2 scenes, every one bound to its scripts; story graph from Start: 4 ways"));
    const Result bad = run("check " + two_level_content(false) + " --start Start");
    EXPECT_EQ(bad.status, 1) << bad.out;
    EXPECT_THAT(bad.out, HasSubstr("error: Next: asks for an interstitial but holds no Interstitial"));
}

TEST(Command, DrawsTheStoryGraphAsDot) {
    const Result r = run("graph " + two_level_content(true) + " --start Start");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr(R"("Start" -> "Next" [label="Puncher)"));
}

struct BadRun {
    const char* args;
    const char* says;
};

TEST(Command, RefusesBadInputWithAOneLineErrorAndANonZeroStatus) {
    const std::string bad_taps = temp_file("bad.taps", "later PuncherButton\n");
    const std::string ghost_taps = temp_file("ghost.taps", "1 NoSuchButton\n");
    const BadRun cases[] = {
        {"run --scene Nowhere", "no scene \"Nowhere\""},
        {"run --scene Lvl_1_i --dt 0", "--dt must be more than 0"},
        {"run --scene Lvl_1_i --dt soon", "--dt"},
        {"run --scene Lvl_1_i --ads maybe", "--ads: \"maybe\" is not fill"},
        {"run --scene Lvl_1_i --seconds 1 --frames 2", "excludes"},
        {"run --scene Lvl_1_i --taps /nonexistent.taps", "/nonexistent.taps: cannot be read"},
        {"run --scene Lvl_1_i --content /nonexistent", "/nonexistent: no such content folder"},
        {"run --scene Lvl_1_i --trace /nonexistent/dir/trace.jsonl", "cannot be written"},
        {"check /nonexistent", "no such content folder"},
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
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_NE(r.status, 0) << c.args;
        EXPECT_THAT(r.out, HasSubstr(c.says)) << c.args;
        // Two lines of output at most, so a long usage text printed with the error would fail.
        EXPECT_LE(std::count(r.out.begin(), r.out.end(), '\n'), 2) << c.args << "\n" << r.out;
    }
    const Result taps = run("run --scene Lvl_1_i --taps " + bad_taps);
    EXPECT_NE(taps.status, 0);
    EXPECT_THAT(taps.out, HasSubstr("bad.taps:1: expected a time"));
    const Result ghost = run("run --scene Lvl_1_i --taps " + ghost_taps);
    EXPECT_NE(ghost.status, 0);
    EXPECT_THAT(ghost.out, HasSubstr("\"NoSuchButton\" is the name of no object"));
}

TEST(Command, PlayWithoutADisplaySaysHowToPlayHeadless) {
    const Result r = run_without_display("play");
    EXPECT_NE(r.status, 0);
    EXPECT_THAT(r.out, HasSubstr("no display"));
    EXPECT_THAT(r.out, HasSubstr("crossroads run --scene"));
    // Exactly one line: the reason and the headless command to use instead must share it.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

}  // namespace
