// The architecture guide (docs/architecture.md) is the tree's: every folder
// of src/ has its section there, no section speaks of a folder that is gone,
// and every include of a file of src/ is of a room its own room may include,
// as the section's "May include" line says. (Its picture of the layers is
// held to the CMake targets by tools/architecture.py, a test of its own.)
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The files at the top of src/ are the registry's room.
constexpr const char* kRootRoom = "registry";

struct Guide {
    std::map<std::string, std::set<std::string>> may_include;  // room -> rooms
    std::vector<std::string> problems;
};

std::string trimmed(std::string s) {
    const auto not_space = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), not_space));
    s.erase(std::find_if(s.rbegin(), s.rend(), not_space).base(), s.end());
    return s;
}

// The rooms of the guide: a section a room ("### `src/engine/`", or
// "### `src/registry.cpp`" for the files at the top of src/), each with its
// "May include: a, b." line ("none" for no other room).
Guide read_guide(const std::string& text) {
    Guide guide;
    std::istringstream in(text);
    std::string line, room;
    bool said = true;
    int number = 0, section_line = 0;
    const auto close = [&] {
        if (!said)
            guide.problems.push_back("docs/architecture.md:" + std::to_string(section_line) + ": the section of " +
                                     room + " has no \"May include:\" line");
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.rfind("### `src/", 0) == 0) {
            close();
            const std::string name = line.substr(9, line.find('`', 9) - 9);
            room = name == "registry.cpp" ? kRootRoom : name.substr(0, name.find('/'));
            guide.may_include[room];
            said = false;
            section_line = number;
        } else if (line.rfind("## ", 0) == 0) {
            close();
            said = true;
        } else if (!said && line.rfind("May include:", 0) == 0) {
            std::string list = trimmed(line.substr(12));
            if (!list.empty() && list.back() == '.') list.pop_back();
            std::istringstream items(list);
            std::string item;
            while (std::getline(items, item, ','))
                if (const std::string r = trimmed(item); r != "none") guide.may_include[room].insert(r);
            said = true;
        }
    }
    close();
    return guide;
}

// What a tree of sources does that the guide does not allow, file by file.
std::vector<std::string> check_tree(const fs::path& src, const Guide& guide) {
    std::vector<std::string> problems = guide.problems;
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(src))
        if (entry.is_directory()) folders.insert(entry.path().filename().string());
    for (const std::string& folder : folders)
        if (!guide.may_include.count(folder))
            problems.push_back("src/" + folder + "/: has no section in docs/architecture.md");
    for (const auto& [room, _] : guide.may_include)
        if (room != kRootRoom && !folders.count(room))
            problems.push_back("docs/architecture.md: has a section of src/" + room + "/, which is not there");

    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const fs::path rel = fs::relative(file, src);
        const std::string room = std::distance(rel.begin(), rel.end()) > 1 ? rel.begin()->string() : kRootRoom;
        const auto allowed = guide.may_include.find(room);
        if (allowed == guide.may_include.end()) continue;  // said above
        std::istringstream in(read_file(file));
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (line.rfind("#include \"", 0) != 0) continue;
            const std::string path = line.substr(10, line.find('"', 10) - 10);
            const auto slash = path.find('/');
            // A name without a folder is a file beside the includer, or at
            // the top of src/ (the registry's).
            const std::string to = slash != std::string::npos              ? path.substr(0, slash)
                                   : fs::exists(file.parent_path() / path) ? room
                                                                           : kRootRoom;
            if (to == room || allowed->second.count(to)) continue;
            std::string may;
            for (const std::string& r : allowed->second) may += (may.empty() ? "" : ", ") + r;
            problems.push_back("src/" + rel.generic_string() + ":" + std::to_string(number) + ": includes " + path +
                               ", of " + to + ", but " + room +
                               (may.empty() ? " may include no other room" : " may include only " + may) +
                               " (docs/architecture.md)");
        }
    }
    return problems;
}

TEST(ArchitectureGuide, HasASectionForEveryFolderOfSrcAndEveryIncludeKeepsToIt) {
    const Guide guide = read_guide(read_file(fs::path(CROSSROADS_DOCS_DIR) / "architecture.md"));
    ASSERT_FALSE(guide.may_include.empty()) << "docs/architecture.md has no room sections";
    EXPECT_EQ(check_tree(fs::path(CROSSROADS_SOURCE_DIR) / "src", guide), std::vector<std::string>{});
}

TEST(ArchitectureGuide, TheRoomsBelowTheRuntimeIncludeNothingAboveThem) {
    // The layers' own promise, beside what the guide says of them.
    const Guide guide = read_guide(read_file(fs::path(CROSSROADS_DOCS_DIR) / "architecture.md"));
    for (const char* bottom : {"platform", "basics"})
        EXPECT_EQ(guide.may_include.at(bottom), std::set<std::string>{}) << bottom;
    for (const char* room : {"content", "ad_network"})
        EXPECT_EQ(guide.may_include.at(room), (std::set<std::string>{"basics", "platform"})) << room;
}

// A small tree of sources, made for one test and gone after it.
class ArchitectureTree : public ::testing::Test {
protected:
    void SetUp() override {
        root_ =
            fs::temp_directory_path() /
            ("crossroads_architecture_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << text;
    }
    fs::path root_;
};

TEST_F(ArchitectureTree, AnUpwardIncludeIsNamedWithItsFileLineAndWhatTheRoomMayInclude) {
    write("low/a.h", "#pragma once\n#include \"low/b.h\"\n#include <vector>\n#include \"high/c.h\"\n");
    write("low/b.h", "#pragma once\n");
    write("high/c.h", "#pragma once\n#include \"low/a.h\"\n#include \"registry.h\"\n");
    write("registry.h", "#pragma once\n#include \"high/c.h\"\n");
    const Guide guide = read_guide(
        "## Rooms\n### `src/low/`\nMay include: none.\n### `src/high/`\nMay include: low.\n"
        "### `src/registry.cpp`\nMay include: high, low.\n## Next\n");
    EXPECT_THAT(check_tree(root_, guide),
                ElementsAre("src/high/c.h:3: includes registry.h, of registry, but high may include only low "
                            "(docs/architecture.md)",
                            "src/low/a.h:4: includes high/c.h, of high, but low may include no other room "
                            "(docs/architecture.md)"));
}

TEST_F(ArchitectureTree, AFolderWithoutASectionAndASectionWithoutAFolderAreBothSaid) {
    write("kept/a.h", "#pragma once\n");
    write("new_room/b.h", "#pragma once\n");
    const Guide guide = read_guide("### `src/kept/`\nMay include: none.\n### `src/gone/`\nMay include: kept.\n");
    EXPECT_THAT(check_tree(root_, guide),
                ElementsAre("src/new_room/: has no section in docs/architecture.md",
                            "docs/architecture.md: has a section of src/gone/, which is not there"));
}

TEST(ArchitectureGuide, ASectionWithoutItsMayIncludeLineIsSaid) {
    const Guide guide = read_guide("### `src/a/`\nWhat a holds.\n### `src/b/`\nMay include: a.\n## After\n");
    EXPECT_THAT(guide.problems, ElementsAre(HasSubstr("the section of a has no \"May include:\" line")));
    EXPECT_EQ(guide.may_include.at("b"), (std::set<std::string>{"a"}));
}

}  // namespace
}  // namespace cr::test
