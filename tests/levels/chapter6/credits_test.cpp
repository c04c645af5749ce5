// The credits name everything the game ships or is built with. The packages
// come from where the build installs them (every install-deps.sh line of the
// Makefile and the scripts, and the web test's npm packages), so a package
// added to the build without a line in the credits fails here, by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/files.h"

namespace cr::test {
namespace {

const std::filesystem::path kSource = CROSSROADS_SOURCE_DIR;

// What each installed package puts in the game or its build, as the credits
// name it; an empty list says why a package needs no line of its own. The
// libraries SDL's satellites stand on are ours to credit too: SDL_mixer
// decodes MP3 through mpg123, SDL_ttf draws through FreeType and shapes
// through HarfBuzz, SDL_image reads and writes PNG through libpng and zlib.
struct Credit {
    std::vector<std::string> names;
    const char* why_none = nullptr;
};
const std::map<std::string, Credit> kCredits = {
    {"cmake", {{"CMake"}}},
    {"g++", {{"GCC"}}},
    {"make", {{}, "runs the build's commands; nothing of it is built into the game"}},
    {"pkg-config", {{}, "finds the libraries for CMake; nothing of it is built into the game"}},
    {"binutils", {{}, "strips the bench's binary to weigh it; not part of the game"}},
    {"npm", {{}, "fetches the web test's packages, each credited by its own name"}},
    {"libgtest-dev", {{"GoogleTest"}}},
    {"libgmock-dev", {{"GoogleTest"}}},
    {"libbenchmark-dev", {{"Google Benchmark"}}},
    {"nlohmann-json3-dev", {{"nlohmann/json"}}},
    {"libcli11-dev", {{"CLI11"}}},
    {"libfmt-dev", {{"{fmt}"}}},
    {"libsdl2-dev", {{"SDL2"}}},
    {"libsdl2-image-dev", {{"SDL2_image", "libpng", "zlib"}}},
    {"libsdl2-ttf-dev", {{"SDL2_ttf", "FreeType", "HarfBuzz"}}},
    {"libsdl2-mixer-dev", {{"SDL2_mixer", "mpg123"}}},
    {"fonts-dejavu-core", {{"DejaVu Sans"}}},
    {"xvfb", {{"Xvfb"}}},
    {"python3", {{"Python"}}},
    {"lame", {{"LAME"}}},
    {"librsvg2-bin", {{"librsvg"}}},
    {"emscripten", {{"Emscripten"}}},
    {"binaryen", {{"Binaryen"}}},
    {"node-terser", {{"Terser"}}},
    {"graphviz", {{"Graphviz"}}},
    {"clang-format", {{"clang-format"}}},
    {"clang", {{"Clang"}}},
    {"libclang-rt-14-dev", {{"Clang"}}},
    {"chromium", {{"Chromium"}}},
    {"nodejs", {{"Node.js"}}},
};

// Makefile variables the install lines name that are not the game's: the
// programs make bench-peers measures the game against.
const std::set<std::string> kNotTheGames = {"PEERS"};

// Every package the build installs: the words after install-deps.sh, with
// the Makefile's own variables spelled out.
std::set<std::string> installed_packages() {
    std::map<std::string, std::string> vars;
    std::vector<std::string> install_lines;
    auto scan = [&](const std::filesystem::path& file, bool makefile) {
        std::istringstream in(read_file(file));
        std::string line, joined;
        while (std::getline(in, line)) {
            joined += line;
            if (!joined.empty() && joined.back() == '\\') {
                joined.back() = ' ';
                continue;
            }
            if (makefile) {  // NAME := words (or = or ?=)
                const auto name_end = joined.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_");
                const auto eq = joined.find('=');
                if (name_end > 0 && name_end != std::string::npos && eq != std::string::npos &&
                    joined.find_first_not_of(" :?", name_end) == eq)
                    vars[joined.substr(0, name_end)] = joined.substr(eq + 1);
            }
            const auto at = joined.find("install-deps.sh");
            if (at != std::string::npos) install_lines.push_back(joined.substr(at + 15));
            joined.clear();
        }
    };
    scan(kSource / "Makefile", true);
    for (const auto& entry : std::filesystem::directory_iterator(kSource / "scripts"))
        if (entry.path().extension() == ".sh") scan(entry.path(), false);

    std::set<std::string> packages;
    // Each word a package's name, or a $(VARIABLE) of the Makefile's.
    auto add_words = [&](const std::string& text, auto&& self) -> void {
        std::istringstream words(text);
        for (std::string w; words >> w;) {
            w.erase(0, w.find_first_not_of('"'));
            if (w.size() > 3 && w.compare(0, 2, "$(") == 0 && w.back() == ')') {
                const std::string var = w.substr(2, w.size() - 3);
                if (!kNotTheGames.count(var)) self(vars.at(var), self);
            } else if (!w.empty() &&
                       w.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.+-") == std::string::npos) {
                packages.insert(w);
            }
        }
    };
    for (const auto& line : install_lines) {
        // A script's line ends its list at the first shell word after it.
        const std::string list = line.substr(0, line.find_first_of("|&;"));
        add_words(list, add_words);
    }
    return packages;
}

// The credits' lines as "NAME and NAME: LICENCE; NAME: LICENCE": each name
// with its licence.
std::map<std::string, std::string> credited() {
    std::map<std::string, std::string> out;
    for (const char* scene : {"Lvl_6_credits", "Lvl_6_credits_tools"}) {
        const auto doc = nlohmann::json::parse(read_file(kSource / "content/scenes" / (std::string(scene) + ".json")));
        for (const auto& object : doc.at("objects")) {
            if (!object.contains("text") || object.contains("on_tap")) continue;
            std::string text = object.at("text");
            std::istringstream entries(text);
            std::string entry;
            while (std::getline(entries, entry, ';')) {
                const auto colon = entry.rfind(": ");
                if (colon == std::string::npos) continue;
                const std::string licence = entry.substr(colon + 2);
                const std::string before = entry.substr(0, colon);
                const std::string names = before.substr(std::min(before.size(), before.find_first_not_of(' ')));
                std::size_t from = 0;
                for (std::size_t and_at; (and_at = names.find(" and ", from)) != std::string::npos; from = and_at + 5)
                    out[names.substr(from, and_at - from)] = licence;
                out[names.substr(from)] = licence;
            }
        }
    }
    return out;
}

TEST(Credits, NameEveryPackageTheBuildInstallsWithItsLicence) {
    const auto packages = installed_packages();
    // The reading itself: the lists the build is known to install are found.
    for (const char* known : {"lame", "librsvg2-bin", "libsdl2-mixer-dev", "chromium", "emscripten"}) {
        EXPECT_TRUE(packages.count(known)) << known << " is not found among the build's installs";
    }
    EXPECT_FALSE(packages.count("love")) << "the bench's peers are not the game's";

    const auto lines = credited();
    for (const auto& package : packages) {
        const auto credit = kCredits.find(package);
        if (credit == kCredits.end()) {
            ADD_FAILURE() << package << " is installed by the build but the credits do not say what of it the game "
                          << "uses: give it a line in content/scenes/Lvl_6_credits*.json and in this table";
            continue;
        }
        for (const auto& name : credit->second.names) {
            const auto line = lines.find(name);
            if (line == lines.end()) {
                ADD_FAILURE() << package << ": the credits do not name " << name;
            } else {
                EXPECT_FALSE(line->second.empty()) << name << " is named without its licence";
            }
        }
        if (credit->second.names.empty()) {
            EXPECT_NE(credit->second.why_none, nullptr) << package;
        }
    }
}

TEST(Credits, NameEveryPackageOfTheWebTest) {
    const auto manifest = nlohmann::json::parse(read_file(kSource / "tests/web/package.json"));
    const auto lines = credited();
    for (const auto& [package, version] : manifest.at("devDependencies").items()) {
        EXPECT_TRUE(lines.count(package)) << "the credits do not name the web test's " << package;
    }
}

}  // namespace
}  // namespace cr::test
