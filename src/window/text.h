// Captions as the window draws them: DejaVu Sans through SDL_ttf, each text
// rendered once at the size it is drawn and kept as a texture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "window/sprites.h"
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

    // The text at a size in output pixels, centred line by line and wrapped
    // at wrap_px (0: only at line breaks). Empty text, or a font that cannot
    // be opened, gives no texture.
    const Texture& get(std::string_view text, float size_px, platform::Rgba color, int wrap_px);
    void clear();
    std::size_t count() const { return textures_.size(); }

private:
    _TTF_Font* font(int size_px);

    SDL_Renderer* renderer_;
    std::filesystem::path font_;
    std::map<int, _TTF_Font*> fonts_;
    // By text, size, colour (RGBA, a byte each) and wrap: found again each
    // frame without building a key.
    std::map<std::tuple<std::string, int, std::uint32_t, int>, Texture, std::less<>> textures_;
    bool told_ = false;
};

}  // namespace cr::window
