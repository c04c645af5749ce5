// What the window shows in a frame, as drawing steps: the scene's objects in
// node order (later over earlier, children over their parent), then the
// banner, then a full-screen test ad over everything. Equal steps from one
// frame to the next mean nothing on screen changed.
#pragma once

#include <filesystem>
#include <vector>

#include "front/canvas.h"
#include "window/sprites.h"
#include "front/test_ads.h"
#include "window/text.h"
#include "window/window.h"
#include "engine/scene.h"

namespace cr::window {

using front::AdPaint;
using front::CanvasRect;
using front::kCanvasHeight;
using front::kCanvasWidth;
using front::TestAdScreen;

class SceneView {
public:
    SceneView(SDL_Renderer* renderer, const engine::Content& content, std::filesystem::path font)
        : sprites_(renderer, content), text_(renderer, std::move(font)) {}

    // Rasterises every sprite the scene may show, once: when the scene or the
    // window's scale changes, the old textures go and the new ones are made.
    void prepare(const engine::Scene& scene, const Letterbox& box);

    // The frame at a time of the scene's clock (animators move and change
    // frames by it).
    const std::vector<DrawStep>& build(engine::Scene& scene, double clock, const TestAdScreen& ad,
                                       const Letterbox& box);

    std::size_t textures() const { return sprites_.count() + text_.count(); }

private:
    void fill(platform::Vec2 centre, platform::Vec2 size, platform::Rgba color);
    void fill(const CanvasRect& r, platform::Rgba color) { fill(r.centre, r.size, color); }
    void texture(const Texture& t, platform::Vec2 centre);
    void text(std::string_view s, platform::Vec2 centre, float size, platform::Rgba color, float wrap = 0);

    SpriteTextures sprites_;
    TextTextures text_;
    std::vector<DrawStep> steps_;
    std::vector<AdPaint> ad_paint_;  // scratch, kept to avoid allocating
    Letterbox box_;
    const engine::SceneDef* prepared_ = nullptr;
    float prepared_scale_ = 0;
    // Each object's caption, in the scene's order (null: none): a caption
    // never changes, so it is found once per scene and scale, not each frame.
    std::vector<const Texture*> captions_;
};

}  // namespace cr::window
