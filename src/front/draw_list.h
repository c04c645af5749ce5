// What a frame puts on the screen, in canvas units (720 x 1280, y downwards),
// as a list of items in drawing order: later items over earlier ones. The
// core builds it; a back end only turns each item into its platform's pixels.
// Equal lists mean that nothing on the screen changed.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/handles.h"

namespace cr::front {

struct DrawItem {
    enum class Kind : std::uint8_t { Fill, Sprite, Text };
    Kind kind = Kind::Fill;
    platform::Vec2 centre;
    // Fill: the rectangle. Sprite: the box it is fitted into, or 0 x 0 for
    // the sprite's own size. Text: unused.
    platform::Vec2 size;
    platform::Rgba color;                           // Fill, Text
    const platform::SpriteAsset* sprite = nullptr;  // Sprite
    // Text: centred line by line at `centre`, broken into its lines at '\n'
    // already (front/text_layout.h: a back end never wraps text itself);
    // `width` is its widest line in the game's font, which a back end that
    // draws in another font keeps every line within. The characters belong
    // to the core, and stay put until the next list is built over them.
    std::string_view text;
    float font_size = 0;
    float width = 0;
    // The object's animation: the item drawn `scale` times its size (a
    // caption's font and width too), turned `rotation` degrees clockwise,
    // both about `centre`, and at `opacity` (0..1) times its colour's alpha.
    float scale = 1;
    float rotation = 0;
    float opacity = 1;

    // True when the item is drawn as it is, untouched by an animation.
    bool plain() const { return scale == 1 && rotation == 0 && opacity == 1; }

    friend bool operator==(const DrawItem&, const DrawItem&) = default;
};

using DrawList = std::vector<DrawItem>;

// Appending to a list, as the core and its overlays do.
inline void add_fill(DrawList& out, platform::Vec2 centre, platform::Vec2 size, platform::Rgba color) {
    out.push_back({DrawItem::Kind::Fill, centre, size, color, nullptr, {}, 0, 0});
}
inline void add_sprite(DrawList& out, const platform::SpriteAsset* sprite, platform::Vec2 centre, platform::Vec2 box) {
    out.push_back({DrawItem::Kind::Sprite, centre, box, {}, sprite, {}, 0, 0});
}
inline void add_text(DrawList& out, std::string_view text, platform::Vec2 centre, float font_size, platform::Rgba color,
                     float width = 0) {
    out.push_back({DrawItem::Kind::Text, centre, {}, color, nullptr, text, font_size, width});
}

}  // namespace cr::front
