#include "window/scene_view.h"

#include <cmath>
#include <set>

namespace cr::window {

namespace {

using platform::Rgba;
using platform::Vec2;

constexpr Rgba kWhite{1, 1, 1, 1};

std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

}  // namespace

void SceneView::prepare(const engine::Scene& scene, const Letterbox& box) {
    if (prepared_ == &scene.def() && prepared_scale_ == box.scale) return;
    prepared_ = &scene.def();
    prepared_scale_ = box.scale;
    sprites_.clear();
    text_.clear();
    captions_.clear();
    // A caption wraps inside its object's width, with a little margin.
    for (const engine::NodeDef& d : scene.def().nodes) {
        const float wrap = d.size ? d.size->x * 0.92f : 0;
        captions_.push_back(d.text.empty() ? nullptr
                                           : &text_.get(d.text, d.font_size * box.scale, d.color.value_or(kWhite),
                                                        static_cast<int>(std::lround(wrap * box.scale))));
    }
    // The sprites its objects start with and its animators show, each in its
    // object's box; and the sprites its scripts may put into a slot, in the
    // box of every object that has a slot.
    const engine::SceneDef& def = scene.def();
    std::set<std::pair<float, float>> slot_boxes;
    bool natural_slot = false;
    for (const engine::NodeDef& n : def.nodes) {
        if (n.sprite) sprites_.get(n.sprite, n.size, box.scale);
        // Every look its animator's states may give it.
        for (const engine::AnimState& state : n.animator.states) {
            if (state.sprite) sprites_.get(state.sprite, n.size, box.scale);
            for (const platform::SpriteAsset* frame : state.frames) sprites_.get(frame, n.size, box.scale);
        }
        if (n.has_sprite) {
            if (n.size) slot_boxes.insert({n.size->x, n.size->y});
            else natural_slot = true;
        }
    }
    for (const engine::ScriptDef& s : def.scripts)
        for (const engine::BoundField& f : s.fields) {
            if (f.decl->type != platform::FieldType::Sprite || !f.value.sprite) continue;
            for (const auto& [w, h] : slot_boxes) sprites_.get(f.value.sprite.asset(), Vec2{w, h}, box.scale);
            if (natural_slot) sprites_.get(f.value.sprite.asset(), std::nullopt, box.scale);
        }
}

void SceneView::fill(Vec2 centre, Vec2 size, Rgba c) {
    steps_.push_back({nullptr, box_.to_pixels(centre, size), channel(c.r), channel(c.g), channel(c.b), channel(c.a)});
}

void SceneView::texture(const Texture& t, Vec2 centre) {
    if (!t.texture) return;
    const Vec2 at = box_.to_output(centre);
    const int x = static_cast<int>(std::lround(at.x - static_cast<float>(t.w) / 2));
    const int y = static_cast<int>(std::lround(at.y - static_cast<float>(t.h) / 2));
    steps_.push_back({t.texture, {x, y, t.w, t.h}});
}

void SceneView::text(std::string_view s, Vec2 centre, float size, Rgba color, float wrap) {
    const int wrap_px = static_cast<int>(std::lround(wrap * box_.scale));
    texture(text_.get(s, size * box_.scale, color, wrap_px), centre);
}

const std::vector<DrawStep>& SceneView::build(engine::Scene& scene, double clock, const TestAdScreen& ad,
                                              const Letterbox& box) {
    box_ = box;
    steps_.clear();
    prepare(scene, box);
    // Whatever the scene leaves uncovered is the canvas's own dark ground,
    // told apart from the letterbox bars.
    fill({kCanvasWidth / 2, kCanvasHeight / 2}, {kCanvasWidth, kCanvasHeight}, {0.08f, 0.08f, 0.11f, 1});
    const auto nodes = scene.nodes();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        engine::Node& node = nodes[i];
        if (!node.visible()) continue;
        const engine::NodeDef& d = node.def();
        // Where its animators have moved it, showing its animator's frame.
        const Vec2 at = node.position_at(clock);
        if (d.fill && d.size) fill(at, *d.size, *d.fill);
        if (const platform::Sprite sprite = node.sprite_at(clock))
            texture(sprites_.get(sprite.asset(), d.size, box.scale), at);
        if (captions_[i]) texture(*captions_[i], at);
    }
    // The banner and the full-screen test ad over the game, as the web page
    // draws them too.
    ad_paint_.clear();
    ad.paint(ad_paint_);
    for (const AdPaint& p : ad_paint_) {
        if (p.text.empty()) fill(p.rect, p.color);
        else text(p.text, p.rect.centre, p.font_size, p.color, p.wrap);
    }
    return steps_;
}

}  // namespace cr::window
