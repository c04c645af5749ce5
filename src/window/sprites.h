// Sprites as the window draws them: each SVG (or PNG) file rasterised once
// for each size in pixels it is drawn at (its box at the window's scale, and
// at an animation's scale), and kept as a texture while it is drawn, within
// a bound on the textures' memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "content/content.h"
#include "platform/handles.h"
#include "window/texture_cache.h"
#include "window/window.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace cr::window {

// Rasterises a sprite file to fit within box_w x box_h pixels, keeping its
// proportions; with a box of 0 x 0, at its own size fitted to the canvas.
// Never larger than front::kMaxRasterSide on a side, whatever the box. Null, with the reason in
// `error`, when it cannot be read. The caller frees the surface.
// Every sprite file is read whole, but no more than the size a sprite may
// be, and never past its header when that says it cannot be drawn.
SDL_Surface* rasterise_sprite(const std::filesystem::path& file, int box_w, int box_h, std::string* error);
SDL_Surface* rasterise_svg(const std::string& svg, int box_w, int box_h, std::string* error);
// The same from a file's bytes, an SVG or else a PNG.
SDL_Surface* rasterise_bytes(const std::string& bytes, bool svg, int box_w, int box_h, std::string* error);
// The SVG with every #rrggbbaa (and #rgba) paint turned into #rrggbb and an
// opacity, which is what the rasteriser reads.
// Reads a sprite file, as much as a sprite may hold, and its own size from
// its header: nullopt, with why in `error`, when it is too large, cannot be
// read or is not an image that can be drawn.
std::optional<platform::Vec2> read_sprite(const std::filesystem::path& file, std::string& bytes, std::string* error);
std::string with_alpha_as_opacity(std::string svg);

// True when every pixel of the surface is fully opaque.
bool surface_opaque(SDL_Surface* surface);

class SpriteTextures {
public:
    SpriteTextures(SDL_Renderer* renderer, const content::Content& content) : renderer_(renderer), content_(content) {}
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // Textures of all sprites together hold at most this many bytes (4 a
    // pixel), past those drawn in the current frame: the least recently drawn
    // go first.
    static constexpr std::size_t kMaxBytes = 128u << 20;

    // The sprite rasterised to fit a box in canvas units (its own size when
    // there is none) at `scale` output pixels a unit. A sprite that cannot be
    // read draws as nothing; the first failure of each is told on stderr.
    // Null when `make` is false and that size has no texture yet.
    Texture* get(const platform::SpriteAsset* sprite, std::optional<platform::Vec2> box, float scale, bool make = true);
    // Of the sprite's textures for that box, the one nearest in size to
    // `scale` (null if it has none), and how many times its size it is
    // drawn at: what an animation draws stretched while its own size is not
    // rasterised yet.
    Texture* nearest(const platform::SpriteAsset* sprite, std::optional<platform::Vec2> box, float scale,
                     float& stretch);
    // A new frame: textures drawn from now on are this frame's.
    void next_frame() { textures_.next_frame(); }
    // Drops every texture not drawn (or made) in the current frame: a new
    // scene keeps only the sprites it shares with the last.
    void drop_unused() { textures_.drop_unused(); }
    // Drops every texture.
    void clear() { textures_.clear(); }
    std::size_t count() const { return textures_.count(); }
    std::size_t bytes() const { return textures_.bytes(); }
    // How many rasters were made, ever.
    std::size_t made() const { return textures_.made(); }

private:
    platform::Vec2 natural_size(const platform::SpriteAsset* sprite);

    SDL_Renderer* renderer_;
    const content::Content& content_;
    TextureCache<std::tuple<const platform::SpriteAsset*, int, int>> textures_{kMaxBytes};
    std::map<const platform::SpriteAsset*, platform::Vec2> natural_;  // kept across scenes: sizes are small
    std::set<const platform::SpriteAsset*> told_;
};

}  // namespace cr::window
