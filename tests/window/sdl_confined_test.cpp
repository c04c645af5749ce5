// SDL stays in the window: no file of src/ outside src/window/ includes an
// SDL header, so the engine, the front end's core, the tools and the command
// build without it, and the web page shares their code. Read from the
// source tree, not from what the compiler happened to find.
#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/files.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;

// Whether a line includes a header of SDL or its satellites: <SDL.h>,
// "SDL_image.h", <SDL2/SDL_mixer.h>, however the include is spaced. (Read
// by hand: GCC's sanitizer build warns inside std::regex.)
bool includes_sdl(std::string_view line) {
    std::size_t i = 0;
    const auto spaces = [&] {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    };
    const auto take = [&](std::string_view word) {
        if (line.substr(i, word.size()) != word) return false;
        i += word.size();
        return true;
    };
    spaces();
    if (!take("#")) return false;
    spaces();
    if (!take("include")) return false;
    spaces();
    if (i >= line.size() || (line[i] != '<' && line[i] != '"')) return false;
    const char close = line[i++] == '<' ? '>' : '"';
    take("SDL2/");
    if (!take("SDL")) return false;
    while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_')) ++i;
    return take(".h") && i < line.size() && line[i] == close;
}

// The SDL headers a text includes, as "line N: the line".
std::vector<std::string> sdl_includes(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
        if (includes_sdl(line)) found.push_back("line " + std::to_string(n) + ": " + line);
    return found;
}

bool is_source(const fs::path& file) {
    const std::string ext = file.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".c" || ext == ".inc";
}

TEST(SdlConfined, AnIncludeOfAnySdlHeaderIsFoundAndNothingElse) {
    struct Case {
        const char* line;
        bool sdl;
    };
    const Case cases[] = {
        {"#include <SDL.h>", true},
        {"#include \"SDL_image.h\"", true},
        {"  #  include <SDL2/SDL_mixer.h>", true},
        {"#include <SDL_keycode.h>  // for the keys", true},
        {"// #include <SDL.h>", false},
        {"#include \"window/sprites.h\"", false},
        {"#include <fmt/format.h>", false},
        {"struct SDL_Surface;", false},
        {"#include <SDLX>", false},
        {"#include <SDL_image.h\"", false},
        {"#include \"my_SDL.h\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(sdl_includes(std::string("#pragma once\n") + c.line + "\n").size(), c.sdl ? 1u : 0u);
    }
    EXPECT_EQ(sdl_includes("#include <vector>\n#include <SDL.h>\n"),
              std::vector<std::string>{"line 2: #include <SDL.h>"});
}

TEST(SdlConfined, NoFileOfSrcOutsideTheWindowIncludesAnSdlHeader) {
    const fs::path src = fs::path(CROSSROADS_SOURCE_DIR) / "src";
    const fs::path window = src / "window";
    std::size_t read = 0, in_window = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file() || !is_source(entry.path())) continue;
        ++read;
        const std::vector<std::string> found = sdl_includes(read_file(entry.path()));
        const fs::path rel = fs::relative(entry.path(), window);
        if (!rel.empty() && *rel.begin() != "..") {
            in_window += found.size();
            continue;
        }
        for (const std::string& f : found)
            ADD_FAILURE() << fs::relative(entry.path(), CROSSROADS_SOURCE_DIR).string() << ": " << f
                          << " (SDL belongs in src/window/; give the window an interface without it)";
    }
    // The scan read the tree, and finds the window's own includes there.
    EXPECT_GT(read, 0u);
    EXPECT_GT(in_window, 0u);
}

}  // namespace
}  // namespace cr::test
