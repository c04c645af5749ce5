#include "window/sprites.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <tuple>
#include <string_view>

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include "content/folder.h"
#include "front/sprite_size.h"

namespace cr::window {

namespace {

// A size in whole pixels, at least one, and never past what an int holds.
int round_px(float v) { return static_cast<int>(std::clamp(std::lround(std::min(v, 1e8f)), 1L, 100'000'000L)); }

}  // namespace

std::string with_alpha_as_opacity(std::string svg) {
    auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (const char* paint : {"fill", "stroke", "stop-color"}) {
        const std::string opacity =
            paint == std::string_view("stop-color") ? "stop-opacity" : std::string(paint) + "-opacity";
        const std::string name = paint;
        for (std::size_t at = svg.find(name); at != std::string::npos; at = svg.find(name, at + 1)) {
            // fill="#rrggbbaa" as an attribute, fill:#rrggbbaa in a style.
            std::size_t i = at + name.size();
            const bool attribute = i + 1 < svg.size() && svg[i] == '=' && (svg[i + 1] == '"' || svg[i + 1] == '\'');
            const bool style = i < svg.size() && svg[i] == ':';
            if (!attribute && !style) continue;
            if (at > 0 && (std::isalnum(static_cast<unsigned char>(svg[at - 1])) || svg[at - 1] == '-')) continue;
            i += attribute ? 2 : 1;
            while (style && i < svg.size() && svg[i] == ' ') ++i;
            if (i >= svg.size() || svg[i] != '#') continue;
            std::size_t n = 0;
            while (i + 1 + n < svg.size() && hex(svg[i + 1 + n])) ++n;
            if (n != 4 && n != 8) continue;
            std::string rgb;
            int alpha = 0;
            if (n == 8) {
                rgb = svg.substr(i + 1, 6);
                alpha = digit(svg[i + 7]) * 16 + digit(svg[i + 8]);
            } else {
                for (std::size_t k = 0; k < 3; ++k) rgb += std::string(2, svg[i + 1 + k]);
                alpha = digit(svg[i + 4]) * 17;
            }
            const std::string value = fmt::format("{:.3f}", alpha / 255.0);
            const std::size_t end = i + 1 + n;
            if (attribute) {
                const char quote = svg[at + name.size() + 1];
                svg.replace(i, end - i + 1, fmt::format("#{}{} {}={}{}{}", rgb, quote, opacity, quote, value, quote));
            } else {
                svg.replace(i, end - i, fmt::format("#{};{}:{}", rgb, opacity, value));
            }
        }
    }
    return svg;
}

SDL_Surface* rasterise_svg(const std::string& text, int box_w, int box_h, std::string* error) {
    // The SVG's own width and height count only for its proportions: it is
    // always rasterised to fit a box, and never larger than the bound.
    const auto own = front::image_size(text, true, error);
    if (!own) return nullptr;
    if (box_w <= 0 || box_h <= 0) {
        const platform::Vec2 box = front::natural_box(*own);
        std::tie(box_w, box_h) = front::raster_size(box.x, box.y);
    } else {
        std::tie(box_w, box_h) = front::raster_size(static_cast<float>(box_w), static_cast<float>(box_h));
    }
    // The rasteriser reads #rrggbb only, and would draw an 8-digit colour
    // opaque: its alpha is handed over as an opacity instead.
    const std::string svg = with_alpha_as_opacity(text);
    SDL_RWops* in = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    // Rasterised at the size it is drawn, so that it is sharp at any scale;
    // the rasteriser keeps the proportions inside the box.
    SDL_Surface* surface = in ? IMG_LoadSizedSVG_RW(in, box_w, box_h) : nullptr;
    if (in) SDL_RWclose(in);
    if (!surface && error) *error = IMG_GetError();
    return surface;
}

std::optional<platform::Vec2> read_sprite(const std::filesystem::path& file, std::string& bytes, std::string* error) {
    if (const std::string why = content::read_small_file(file, content::kMaxSpriteFileBytes, bytes); !why.empty()) {
        if (error) *error = why;
        return std::nullopt;
    }
    return front::image_size(bytes, file.extension() == ".svg", error);
}

SDL_Surface* rasterise_bytes(const std::string& bytes, bool svg, int box_w, int box_h, std::string* error) {
    if (svg) return rasterise_svg(bytes, box_w, box_h, error);
    // Its header must say it is no larger than a raster may be.
    if (!front::image_size(bytes, false, error)) return nullptr;
    SDL_Surface* surface = nullptr;
    if (SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()))) {
        surface = IMG_LoadPNG_RW(in);
        SDL_RWclose(in);
    }
    if (!surface && error) *error = IMG_GetError();
    return surface;
}

SDL_Surface* rasterise_sprite(const std::filesystem::path& file, int box_w, int box_h, std::string* error) {
    SDL_Surface* surface = nullptr;
    std::string bytes;
    if (read_sprite(file, bytes, error))
        surface = rasterise_bytes(bytes, file.extension() == ".svg", box_w, box_h, error);
    if (!surface && error) *error = fmt::format("{}: {}", file.string(), *error);
    return surface;
}

bool surface_opaque(SDL_Surface* surface) {
    if (!surface) return false;
    const SDL_PixelFormat* f = surface->format;
    if (!SDL_ISPIXELFORMAT_ALPHA(f->format) && !f->palette) return true;
    // Read in place, as a raster of four bytes a pixel is (a raster may be
    // 64 MB: no copy of it is made); any other layout through a copy.
    if (f->BytesPerPixel == 4 && f->Amask != 0) {
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        bool opaque = true;
        for (int y = 0; opaque && y < surface->h; ++y) {
            const auto* row =
                reinterpret_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
            for (int x = 0; x < surface->w; ++x) {
                Uint32 pixel = 0;
                std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
                if ((pixel & f->Amask) != f->Amask) {
                    opaque = false;
                    break;
                }
            }
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        return opaque;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    const bool opaque = surface_opaque(rgba);
    SDL_FreeSurface(rgba);
    return opaque;
}

void destroy_texture(SDL_Texture* texture) { SDL_DestroyTexture(texture); }

platform::Vec2 SpriteTextures::natural_size(const platform::SpriteAsset* sprite) {
    if (auto it = natural_.find(sprite); it != natural_.end()) return it->second;
    // Read from the file's header, never by rasterising it at its own size.
    std::string bytes;
    const auto own = read_sprite(content_.sprite_file(sprite->name), bytes, nullptr);
    const platform::Vec2 size = own ? front::natural_box(*own) : platform::Vec2{};
    natural_[sprite] = size;
    return size;
}

Texture* SpriteTextures::nearest(const platform::SpriteAsset* sprite, std::optional<platform::Vec2> box, float scale,
                                 float& stretch) {
    const platform::Vec2 units = box ? *box : natural_size(sprite);
    const float want = units.x * scale;
    Texture* best = nullptr;
    float best_gap = 0;
    auto& all = textures_.entries();
    for (auto it = all.lower_bound({sprite, 0, 0}); it != all.end() && std::get<0>(it->first) == sprite; ++it) {
        const auto [s, w, h] = it->first;
        // Only rasters of the same box's proportions.
        if (std::abs(static_cast<float>(w) * units.y - static_cast<float>(h) * units.x) > std::max(units.x, units.y))
            continue;
        const float gap = std::abs(static_cast<float>(w) - want);
        if (it->second.texture && (!best || gap < best_gap)) {
            best = &it->second;
            best_gap = gap;
            stretch = want / static_cast<float>(w);
        }
    }
    if (best) textures_.drawn(*best);
    return best;
}

Texture* SpriteTextures::get(const platform::SpriteAsset* sprite, std::optional<platform::Vec2> box, float scale,
                             bool make) {
    const platform::Vec2 units = box ? *box : natural_size(sprite);
    // Drawn at the box's size on the screen; the raster is bounded, and the
    // renderer stretches it beyond that.
    const int box_w = round_px(units.x * scale), box_h = round_px(units.y * scale);
    if (Texture* kept = textures_.find(std::tuple(sprite, box_w, box_h))) return kept;
    if (!make) return nullptr;

    std::string error;
    const auto file = content_.sprite_file(sprite->name);
    SDL_Surface* surface = rasterise_sprite(file, box_w, box_h, &error);
    Texture& t = textures_.add({sprite, box_w, box_h});
    if (!surface) {
        if (told_.insert(sprite).second) fmt::print(stderr, "crossroads play: sprite {}: {}\n", sprite->name, error);
        return &t;
    }
    textures_.hold(t, static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4);
    t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    t.opaque = surface_opaque(surface);
    if (file.extension() == ".svg" && box_w <= front::kMaxRasterSide && box_h <= front::kMaxRasterSide) {
        t.w = surface->w;
        t.h = surface->h;
    } else {
        // A bitmap (or a bounded raster) is stretched by the renderer to fit
        // its box, proportions kept.
        const float fit = std::min(static_cast<float>(box_w) / static_cast<float>(surface->w),
                                   static_cast<float>(box_h) / static_cast<float>(surface->h));
        t.w = round_px(static_cast<float>(surface->w) * fit);
        t.h = round_px(static_cast<float>(surface->h) * fit);
        t.fitted = t.w != surface->w || t.h != surface->h;
    }
    SDL_FreeSurface(surface);
    if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    return &t;
}

}  // namespace cr::window
