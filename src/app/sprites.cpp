/*
 * Turns sprite files into SDL textures at the pixel size they are drawn, and keeps each one for
 * later requests. A box in canvas units times the scale becomes a whole-pixel key; on a miss the
 * file is rasterised to a surface, uploaded and the surface freed. Failures are kept as well, as
 * entries without a texture, so a file that cannot be read is not tried again at the same size
 * until clear().
 */
#include "app/sprites.h"

#include <cmath>

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

namespace cr::app {

namespace {

// At least 1: a side of 0.3 px would round to 0, and a zero side makes rasterise_sprite take the
// SVG's own size instead of the box.
int round_px(float v) { return std::max(1, static_cast<int>(std::lround(v))); }

}  // namespace

SDL_Surface* rasterise_sprite(const std::filesystem::path& file, int box_w, int box_h, std::string* error) {
    SDL_Surface* surface = nullptr;
    if (file.extension() == ".svg") {
        SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
        // Rasterised at the size it is drawn, so that it is sharp at any scale;
        // the rasteriser keeps the proportions inside the box.
        if (in) surface = box_w > 0 && box_h > 0 ? IMG_LoadSizedSVG_RW(in, box_w, box_h) : IMG_LoadSVG_RW(in);
        // The SVG loaders leave the stream open, so it is closed here whether or not they
        // succeeded.
        if (in) SDL_RWclose(in);
    } else {
        surface = IMG_Load(file.c_str());
    }
    if (!surface && error) *error = fmt::format("{}: {}", file.string(), IMG_GetError());
    return surface;
}

// Has to run while the renderer still exists, since SDL_DestroyRenderer frees its textures itself.
SpriteTextures::~SpriteTextures() { clear(); }

void SpriteTextures::clear() {
    for (auto& [key, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    textures_.clear();
}

platform::Vec2 SpriteTextures::natural_size(const platform::SpriteAsset* sprite) {
    if (auto it = natural_.find(sprite); it != natural_.end()) return it->second;
    platform::Vec2 size;
    if (SDL_Surface* s = rasterise_sprite(content_.sprite_file(sprite->name), 0, 0, nullptr)) {
        size = {static_cast<float>(s->w), static_cast<float>(s->h)};
        SDL_FreeSurface(s);
    }
    natural_[sprite] = size;
    return size;
}

const Texture& SpriteTextures::get(const platform::SpriteAsset* sprite, std::optional<platform::Vec2> box, float scale) {
    const platform::Vec2 units = box ? *box : natural_size(sprite);
    const int box_w = round_px(units.x * scale), box_h = round_px(units.y * scale);
    auto [it, inserted] = textures_.try_emplace({sprite, box_w, box_h});
    if (!inserted) return it->second;

    Texture& t = it->second;
    std::string error;
    const auto file = content_.sprite_file(sprite->name);
    SDL_Surface* surface = rasterise_sprite(file, box_w, box_h, &error);
    if (!surface) {
        // Told once per sprite, not per size: a second size tries the file again but prints
        // nothing.
        if (told_.insert(sprite).second) fmt::print(stderr, "crossroads play: sprite {}: {}\n", sprite->name, error);
        return t;
    }
    t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (file.extension() == ".svg") {
        t.w = surface->w;
        t.h = surface->h;
    } else {
        // A bitmap is stretched by the renderer to fit its box, proportions kept.
        const float fit = std::min(static_cast<float>(box_w) / static_cast<float>(surface->w),
                                   static_cast<float>(box_h) / static_cast<float>(surface->h));
        // A 200x100 bitmap in a 100x100 box has fit = min(0.5, 1) = 0.5 and is drawn at 100x50;
        // the texture itself keeps all its pixels.
        t.w = round_px(static_cast<float>(surface->w) * fit);
        t.h = round_px(static_cast<float>(surface->h) * fit);
    }
    SDL_FreeSurface(surface);
    if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    return t;
}

}  // namespace cr::app
