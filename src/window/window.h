// The game's window: an SDL window and renderer, the portrait canvas
// letterboxed into it, and drawing a frame from a list of steps. The only
// place that knows how pixels reach the screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "front/canvas.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace cr::window {

using front::Letterbox;
using front::PixelRect;

// A texture's drawing state as last set on it, so that the window sets each
// only when it changes.
struct TextureState {
    std::uint32_t mod = 0xffffffff;  // colour and alpha modulation, RGBA
    bool blend = true;               // alpha blending (else copied as it is)
    bool smooth = false;             // linear filtering (else nearest)
    bool known = false;              // nothing set yet
};

// One drawing step: a texture, or a filled rectangle where there is none,
// tinted or filled with the colour. A turned step is drawn in `turned`
// (output pixels, not rounded) and `angle` degrees clockwise about its
// centre instead of in `rect`.
struct DrawStep {
    SDL_Texture* texture = nullptr;
    TextureState* state = nullptr;  // the texture's, where it has one
    // Every pixel of the texture is opaque; at full alpha, what it covers
    // need not be drawn and it is copied without blending.
    bool opaque = false;
    // Drawn at another size than its own (or turned): filtered; else each
    // texel is one pixel.
    bool stretched = false;
    PixelRect rect;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    struct Turned {
        float cx = 0, cy = 0, w = 0, h = 0;
        double angle = 0;
        friend bool operator==(const Turned&, const Turned&) = default;
    };
    std::optional<Turned> turned;
    friend bool operator==(const DrawStep&, const DrawStep&) = default;
};

// Where drawing a frame's steps starts: what is under the last step that
// hides the whole canvas is never seen, so drawing starts there; and when
// that step is a fill over the whole output, it is the colour the output is
// cleared to (else black, for the letterbox's bars) and drawing starts after
// it.
struct FrameStart {
    std::size_t from = 0;
    std::uint8_t r = 0, g = 0, b = 0;
};
FrameStart frame_start(const std::vector<DrawStep>& steps, const PixelRect& canvas, const PixelRect& output);

class Window {
public:
    // Null, with the reason, when no window can be opened (no display).
    static std::unique_ptr<Window> open(int width, int height, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    std::uint32_t id() const { return id_; }
    const char* renderer_name() const { return renderer_name_.c_str(); }
    bool vsync() const { return vsync_; }

    // Where the canvas is in the window's pixels as they are now.
    Letterbox letterbox() const;
    // Window coordinates (points, as mouse events give them) and the canvas.
    platform::Vec2 to_canvas(float window_x, float window_y) const;
    platform::Vec2 to_window(platform::Vec2 canvas_point) const;
    // A touch's place (0 to 1 across the window) on the canvas, and back.
    platform::Vec2 touch_to_canvas(float x, float y) const;
    platform::Vec2 to_touch(platform::Vec2 canvas_point) const;

    void resize(int width, int height);

    // Draws a frame into the back buffer; present() shows it. Steps under
    // an opaque one that covers the whole canvas are not drawn, and a fill
    // that covers the window is its clearing colour.
    void draw(const std::vector<DrawStep>& steps);
    // The canvas as drawn, before it is presented. False, with the reason.
    bool save_canvas(const std::filesystem::path& png, std::string* error) const;
    void present();

private:
    Window() = default;
    void draw_turned(const DrawStep& step);
    void texture_state(const DrawStep& step);
    void fill_state(const DrawStep& step);
    // Pixels per window point (more than 1 on high-density screens).
    float pixels_per_point() const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::uint32_t id_ = 0;
    std::string renderer_name_;
    bool vsync_ = false;
    // The renderer's fill colour and blending as last set.
    std::uint32_t fill_colour_ = 0;
    int fill_blend_ = -1;
};

}  // namespace cr::window
