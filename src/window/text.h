// Captions as the window draws them: DejaVu Sans through SDL_ttf, each text
// rendered once at the size it is drawn and kept as a texture until its
// text, size or colour is no longer drawn and the textures' bound needs the
// room.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "window/sprites.h"
#include "window/texture_cache.h"
#include "platform/ad_sdk.h"

struct _TTF_Font;

namespace cr::window {

// The game's font: $CROSSROADS_FONT, else DejaVuSans.ttf where Debian's
// fonts-dejavu-core puts it, else wherever it is found under the font
// folders. Nullopt, with the places looked in, when there is none.
std::optional<std::filesystem::path> find_font(std::string* looked_in);

class TextTextures {
public:
    TextTextures(SDL_Renderer* renderer, std::filesystem::path font) : renderer_(renderer), font_(std::move(font)) {}
    ~TextTextures();
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;

    // Caption textures together hold at most this many bytes, past those
    // drawn in the current frame; and at most this many sizes of the font
    // are open at once.
    static constexpr std::size_t kMaxBytes = 32u << 20;
    static constexpr std::size_t kMaxFonts = 32;

    // The text at a size in output pixels, centred line by line and wrapped
    // at wrap_px (0: only at line breaks). Empty text, or a font that cannot
    // be opened, gives no texture (null, or a texture of none).
    Texture* get(std::string_view text, float size_px, platform::Rgba color, int wrap_px);
    // A new frame: textures drawn from now on are this frame's.
    void next_frame() { textures_.next_frame(); }
    // Drops every texture not drawn in the current frame.
    void drop_unused() { textures_.drop_unused(); }
    void clear() { textures_.clear(); }
    std::size_t count() const { return textures_.count(); }
    std::size_t bytes() const { return textures_.bytes(); }
    // How many texts were rendered, ever.
    std::size_t made() const { return textures_.made(); }

private:
    _TTF_Font* font(int size_px);

    SDL_Renderer* renderer_;
    std::filesystem::path font_;
    std::map<int, _TTF_Font*> fonts_;
    // By text, size, colour (RGBA, a byte each) and wrap: found again each
    // frame without building a key.
    TextureCache<std::tuple<std::string, int, std::uint32_t, int>, std::less<>> textures_{kMaxBytes};
    bool told_ = false;
};

}  // namespace cr::window
