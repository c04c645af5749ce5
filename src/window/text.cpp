/*
 * Finds the caption font on disk and turns strings into textures. A request is first looked up
 * among the kept textures; on a miss an entry is added, the font for that size is opened or
 * reused, the text is rendered to a surface, room is made for its bytes, and the surface is
 * uploaded. Fonts and textures are held apart, so closing fonts leaves rendered captions usable.
 */
#include "window/text.h"

#include <cmath>
#include <cstdlib>
#include <system_error>

#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

namespace cr::window {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFontFile = "DejaVuSans.ttf";

// Returns the first path in the tree with that file name. Errors go to `ec`, so a missing folder
// or a failed step ends the walk with nullopt instead of an exception.
std::optional<fs::path> search(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
        if (it->path().filename() == kFontFile) return it->path();
    return std::nullopt;
}

// Clamped before scaling, so a value out of range cannot wrap around in the byte: 1.5 gives 255,
// and 0.5 gives 127.5, rounded to 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

}  // namespace

std::optional<fs::path> find_font(std::string* looked_in) {
    std::error_code ec;
    // A non-empty setting is final: if it names no regular file, the search stops here and the
    // font folders are not tried.
    if (const char* env = std::getenv("CROSSROADS_FONT"); env && *env) {
        if (fs::is_regular_file(env, ec)) return fs::path(env);
        if (looked_in) *looked_in = fmt::format("CROSSROADS_FONT={} (no such file)", env);
        return std::nullopt;
    }
    const fs::path debian = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (fs::is_regular_file(debian, ec)) return debian;
    std::vector<fs::path> folders = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME"); home && *home) folders.push_back(fs::path(home) / ".local/share/fonts");
    for (const auto& folder : folders)
        if (auto found = search(folder)) return found;
    if (looked_in) {
        *looked_in = debian.string();
        for (const auto& folder : folders) *looked_in += ", " + folder.string();
    }
    return std::nullopt;
}

TextTextures::~TextTextures() {
    clear();
    for (auto& [size, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

TTF_Font* TextTextures::font(int size_px) {
    // A caption growing through many sizes opens a font for each: what is
    // rendered keeps none of them.
    if (fonts_.size() >= kMaxFonts && !fonts_.count(size_px)) {
        for (auto& [size, f] : fonts_)
            if (f) TTF_CloseFont(f);
        fonts_.clear();
    }
    // A size that fails to open stays in the map as null, so it is not tried again until the map
    // is emptied.
    auto [it, inserted] = fonts_.try_emplace(size_px, nullptr);
    if (!inserted) return it->second;
    it->second = TTF_OpenFont(font_.c_str(), size_px);
    if (!it->second && !told_) {
        told_ = true;
        fmt::print(stderr, "crossroads play: font {}: {}\n", font_.string(), TTF_GetError());
    }
    if (it->second) TTF_SetFontWrappedAlign(it->second, TTF_WRAPPED_ALIGN_CENTER);
    return it->second;
}

Texture* TextTextures::get(std::string_view text, float size_px, platform::Rgba color, int wrap_px) {
    if (text.empty()) return nullptr;
    const int px = std::max(1, static_cast<int>(std::lround(size_px)));
    const SDL_Color c{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
    const std::uint32_t rgba = static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
                               static_cast<std::uint32_t>(c.b) << 8 | c.a;
    if (Texture* kept = textures_.find(std::tuple(text, px, rgba, wrap_px))) return kept;

    // Added before rendering, so a failure leaves an entry without a texture, which later calls
    // find instead of rendering again.
    Texture& t = textures_.add(std::tuple(std::string(text), px, rgba, wrap_px));
    TTF_Font* f = font(px);
    if (!f) return &t;
    const std::string line(text);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(f, line.c_str(), c, static_cast<Uint32>(std::max(0, wrap_px)));
    if (!surface) return &t;
    // Adding the entry marked it as this frame's, so making room cannot drop it. A 200 x 50
    // caption counts as 40000 bytes.
    textures_.hold(t, static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4);
    t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    t.w = surface->w;
    t.h = surface->h;
    SDL_FreeSurface(surface);
    return &t;
}

}  // namespace cr::window
