// The portrait canvas in a window of any size: scaled to fit, centred, with
// bars along the long sides; and the window's frame times. Arithmetic only,
// so it is tested without a display.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/ad_sdk.h"
#include "platform/handles.h"

namespace cr::front {

inline constexpr float kCanvasWidth = 720;
inline constexpr float kCanvasHeight = 1280;
// Whatever the scene leaves uncovered is the canvas's own dark ground, told
// apart from the letterbox bars; a caption of no colour of its own is white.
inline constexpr platform::Rgba kCanvasGround{0.08f, 0.08f, 0.11f, 1};
inline constexpr platform::Rgba kCaptionInk{1, 1, 1, 1};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct Letterbox {
    float scale = 1;  // output pixels per canvas unit
    float left = 0;   // the canvas's top-left corner, in output pixels
    float top = 0;

    static Letterbox fit(int out_w, int out_h) {
        Letterbox b;
        b.scale = std::max(
            0.f, std::min(static_cast<float>(out_w) / kCanvasWidth, static_cast<float>(out_h) / kCanvasHeight));
        b.left = std::floor((static_cast<float>(out_w) - kCanvasWidth * b.scale) / 2);
        b.top = std::floor((static_cast<float>(out_h) - kCanvasHeight * b.scale) / 2);
        return b;
    }

    // Edges are rounded, not sizes, so that rectangles that meet on the
    // canvas meet on the screen too, without a seam.
    PixelRect to_pixels(platform::Vec2 centre, platform::Vec2 size) const {
        const int x0 = px(left + (centre.x - size.x / 2) * scale), x1 = px(left + (centre.x + size.x / 2) * scale);
        const int y0 = px(top + (centre.y - size.y / 2) * scale), y1 = px(top + (centre.y + size.y / 2) * scale);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    PixelRect canvas() const { return to_pixels({kCanvasWidth / 2, kCanvasHeight / 2}, {kCanvasWidth, kCanvasHeight}); }
    platform::Vec2 to_canvas(float out_x, float out_y) const {
        if (scale <= 0) return {-1, -1};
        return {(out_x - left) / scale, (out_y - top) / scale};
    }
    platform::Vec2 to_output(platform::Vec2 canvas_point) const {
        return {left + canvas_point.x * scale, top + canvas_point.y * scale};
    }
    static bool on_canvas(platform::Vec2 p) {
        return p.x >= 0 && p.y >= 0 && p.x < kCanvasWidth && p.y < kCanvasHeight;
    }

private:
    static int px(float v) { return static_cast<int>(std::lround(v)); }
};

// The longest frame the game is ever told of: after a stall (a debugger, a
// dragged window) the game goes on from where it was instead of leaping.
inline constexpr double kMaxFrame_s = 0.25;

struct FrameTimes {
    double game_dt;  // stands still while the game is paused
    double real_dt;  // the ad network's: it goes on under a full-screen ad
};

inline FrameTimes frame_times(double elapsed_s, bool paused) {
    const double real = std::isfinite(elapsed_s) ? std::clamp(elapsed_s, 0.0, kMaxFrame_s) : 0.0;
    return {paused ? 0.0 : real, real};
}

}  // namespace cr::front
