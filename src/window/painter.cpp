#include "window/painter.h"

#include <cmath>
#include <set>

#include "front/front_end.h"

namespace cr::window {

namespace {

using platform::Vec2;

std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

}  // namespace

void Painter::prepare(const content::SceneDef& def, const front::Letterbox& box) {
    if (prepared_ == &def && prepared_scale_ == box.scale) return;
    const bool new_scene = prepared_ != &def;
    prepared_ = &def;
    prepared_scale_ = box.scale;
    // What this makes or finds is the new scene's; on a new scene the
    // textures it does not share with the last one go below, as the window
    // lets go of a scene's pictures with the scene. A new scale alone keeps
    // the old sizes within the bound, for a window resized back and forth.
    sprites_.next_frame();
    text_.next_frame();
    // The sprites its objects start with and its animators show, each in its
    // object's box; and the sprites its scripts may put into a slot, in the
    // box of every object that has a slot.
    std::set<std::pair<float, float>> slot_boxes;
    bool natural_slot = false;
    for (const content::NodeDef& n : def.nodes) {
        if (n.sprite) sprites_.get(n.sprite, n.size, box.scale);
        // Every look its animator's states may give it.
        for (const content::AnimState& state : n.animator.states) {
            if (state.sprite) sprites_.get(state.sprite, n.size, box.scale);
            for (const platform::SpriteAsset* frame : state.frames) sprites_.get(frame, n.size, box.scale);
            for (const auto& key : state.tracks.sprite) sprites_.get(key.value, n.size, box.scale);
        }
        if (n.has_sprite) {
            if (n.size) slot_boxes.insert({n.size->x, n.size->y});
            else natural_slot = true;
        }
    }
    std::vector<const platform::SpriteAsset*> slotted;
    front::slot_sprites(def, slotted);
    for (const platform::SpriteAsset* sprite : slotted) {
        for (const auto& [w, h] : slot_boxes) sprites_.get(sprite, Vec2{w, h}, box.scale);
        if (natural_slot) sprites_.get(sprite, std::nullopt, box.scale);
    }
    if (new_scene) {
        sprites_.drop_unused();
        text_.drop_unused();
    }
}

void Painter::texture(Texture* t, const front::DrawItem& item, float stretch) {
    if (!t || !t->texture) return;
    const Vec2 at = box_.to_output(item.centre);
    DrawStep step;
    step.texture = t->texture;
    step.state = &t->state;
    step.opaque = t->opaque;
    step.a = channel(item.opacity);
    if (item.rotation == 0 && stretch == 1) {
        // Texel for pixel, on whole pixels (a bitmap fitted to its box is
        // the only one stretched).
        step.stretched = t->fitted;
        const int x = static_cast<int>(std::lround(at.x - static_cast<float>(t->w) / 2));
        const int y = static_cast<int>(std::lround(at.y - static_cast<float>(t->h) / 2));
        step.rect = {x, y, t->w, t->h};
        steps_.push_back(step);
        return;
    }
    step.stretched = true;
    const float w = static_cast<float>(t->w) * stretch, h = static_cast<float>(t->h) * stretch;
    if (item.rotation == 0) {
        step.rect = {static_cast<int>(std::lround(at.x - w / 2)), static_cast<int>(std::lround(at.y - h / 2)),
                     static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
    } else {
        step.turned = DrawStep::Turned{at.x, at.y, w, h, static_cast<double>(item.rotation)};
    }
    steps_.push_back(step);
}

// A sprite is rasterised at the size it is drawn, its animation's scale
// too; a scale still changing may have to wait a frame or two for its own
// raster, drawn from the nearest one meanwhile.
void Painter::sprite(const front::DrawItem& item) {
    const bool own_size = item.size.x <= 0 || item.size.y <= 0;
    const std::optional<Vec2> box = own_size ? std::nullopt : std::optional<Vec2>(item.size);
    const float scale = box_.scale * std::max(item.scale, 0.f);
    if (scale <= 0) return;
    const bool may_make = item.scale == 1 || new_rasters_ < kNewRastersPerFrame;
    const std::size_t made = sprites_.made();
    if (Texture* t = sprites_.get(item.sprite, box, scale, may_make)) {
        if (item.scale != 1 && sprites_.made() > made) ++new_rasters_;
        texture(t, item, 1);
        return;
    }
    float stretch = 1;
    if (Texture* near = sprites_.nearest(item.sprite, box, scale, stretch)) texture(near, item, stretch);
}

const std::vector<DrawStep>& Painter::paint(const front::DrawList& list, const front::Letterbox& box) {
    box_ = box;
    steps_.clear();
    new_rasters_ = 0;
    sprites_.next_frame();
    text_.next_frame();
    for (const front::DrawItem& item : list) {
        switch (item.kind) {
            case front::DrawItem::Kind::Fill: {
                const platform::Rgba c = item.color;
                const Vec2 size{item.size.x * item.scale, item.size.y * item.scale};
                DrawStep step;
                step.rect = box.to_pixels(item.centre, size);
                step.r = channel(c.r);
                step.g = channel(c.g);
                step.b = channel(c.b);
                step.a = channel(c.a * item.opacity);
                if (item.rotation != 0) {
                    const Vec2 at = box.to_output(item.centre);
                    step.turned = DrawStep::Turned{at.x, at.y, size.x * box.scale, size.y * box.scale,
                                                   static_cast<double>(item.rotation)};
                }
                steps_.push_back(step);
                break;
            }
            case front::DrawItem::Kind::Sprite: sprite(item); break;
            case front::DrawItem::Kind::Text: {
                // Broken into its lines by the core: SDL_ttf only stacks them;
                // at the size it is drawn, its animation's scale too.
                if (item.scale > 0)
                    texture(text_.get(item.text, item.font_size * box.scale * item.scale, item.color, 0), item, 1);
                break;
            }
        }
    }
    return steps_;
}

}  // namespace cr::window
