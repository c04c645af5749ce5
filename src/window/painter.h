// The window's painter: turns the core's draw list (canvas units) into the
// window's drawing steps (textures and rectangles in pixels), rasterising
// sprites and captions at the size they are drawn. What to draw is the
// core's; how it becomes pixels is this file's.
#pragma once

#include <filesystem>
#include <vector>

#include "engine/scene_def.h"
#include "front/canvas.h"
#include "front/draw_list.h"
#include "window/sprites.h"
#include "window/text.h"
#include "window/window.h"

namespace cr::window {

class Painter {
public:
    Painter(SDL_Renderer* renderer, const engine::Content& content, std::filesystem::path font)
        : sprites_(renderer, content), text_(renderer, std::move(font)) {}

    // Rasterises every sprite the scene may show, once: when the scene or the
    // window's scale changes, the old textures go and the new ones are made.
    void prepare(const engine::SceneDef& scene, const front::Letterbox& box);

    // The window's steps for a draw list at the letterbox's scale.
    const std::vector<DrawStep>& paint(const front::DrawList& list, const front::Letterbox& box);

    std::size_t textures() const { return sprites_.count() + text_.count(); }

private:
    // A texture centred on `centre`, as the item's animation scales, turns
    // and fades it.
    void texture(const Texture& t, const front::DrawItem& item);

    SpriteTextures sprites_;
    TextTextures text_;
    std::vector<DrawStep> steps_;
    front::Letterbox box_;
    const engine::SceneDef* prepared_ = nullptr;
    float prepared_scale_ = 0;
};

}  // namespace cr::window
