// How large a sprite is drawn and rasterised, the same in the window and on
// the web page: read from the file's own header (never by decoding it), an
// image's size counts only for its proportions and is fitted to the canvas,
// and no raster is ever larger than what it is drawn at, nor than a fixed
// bound whatever a scene says.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/handles.h"

namespace cr::front {

// A raster is at most this many pixels on a side (64 MB at most, drawn
// stretched beyond it), and a PNG no larger than this is decoded.
inline constexpr int kMaxRasterSide = 4096;

// An image's own width and height as its file says: a PNG's header, an
// SVG's width and height (or else its viewBox). Nullopt, with why as a
// problem says it ("is not a PNG image"), when the bytes say no size or one
// that cannot be drawn.
std::optional<platform::Vec2> image_size(std::string_view bytes, bool svg, std::string* why);

// The box, in canvas units, of a sprite on an object with no size: its own
// proportions at its own size, but never larger than the canvas.
platform::Vec2 natural_box(platform::Vec2 own);

// The raster for a box drawn at w x h pixels: its size rounded, at least one
// pixel, and never more than kMaxRasterSide on a side (proportions kept).
std::pair<int, int> raster_size(float w_px, float h_px);

}  // namespace cr::front
