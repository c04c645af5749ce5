// The window's painter: turns the core's draw list (canvas units) into the
// window's drawing steps (textures and rectangles in pixels), rasterising
// sprites and captions at the size in pixels they are drawn, an animation's
// scale included, so that drawing copies texel for pixel and never filters
// (but for a turn). What to draw is the core's; how it becomes pixels is
// this file's.
#pragma once

#include <filesystem>
#include <vector>

#include "content/scene_def.h"
#include "front/canvas.h"
#include "front/draw_list.h"
#include "window/sprites.h"
#include "window/text.h"
#include "window/window.h"

namespace cr::window {

class Painter {
public:
    Painter(SDL_Renderer* renderer, const content::Content& content, std::filesystem::path font)
        : sprites_(renderer, content), text_(renderer, std::move(font)) {}

    // A scale the frame has no raster for yet is rasterised at once, up to
    // this many a frame; past them, an animation that grows or shrinks is
    // drawn from the nearest raster, stretched, until its own size is made.
    static constexpr int kNewRastersPerFrame = 4;

    // Rasterises every sprite the scene may show at its own size, once a
    // scene and a window scale. A new scene keeps only the textures it
    // shares with the last; a new scale keeps the old sizes while the
    // textures' bound allows (a window resized back and forth).
    void prepare(const content::SceneDef& scene, const front::Letterbox& box);

    // The window's steps for a draw list at the letterbox's scale.
    const std::vector<DrawStep>& paint(const front::DrawList& list, const front::Letterbox& box);

    std::size_t textures() const { return sprites_.count() + text_.count(); }
    const SpriteTextures& sprites() const { return sprites_; }
    const TextTextures& text() const { return text_; }

private:
    // A texture centred on `centre`, as the item's animation turns and fades
    // it; `stretch` times its own size (1 when it was made at its size).
    void texture(Texture* t, const front::DrawItem& item, float stretch);
    void sprite(const front::DrawItem& item);

    SpriteTextures sprites_;
    TextTextures text_;
    std::vector<DrawStep> steps_;
    int new_rasters_ = 0;  // made in this frame
    front::Letterbox box_;
    const content::SceneDef* prepared_ = nullptr;
    float prepared_scale_ = 0;
};

}  // namespace cr::window
