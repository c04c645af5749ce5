/*
 * Works out sprite dimensions from the bytes of a PNG or SVG, then scales them for layout and for
 * rasterising. image_size picks one of two header readers by its `svg` flag, and both report
 * through the same optional size and optional `why`. natural_box and raster_size are plain
 * arithmetic on sizes, and nothing here keeps state between calls.
 */
#include "front/sprite_size.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "basics/format.h"
#include "front/canvas.h"

namespace cr::front {

namespace {

// The caller must make sure that four bytes exist from `at`. The bytes 0, 0, 1, 0 give 256; the
// unsigned cast keeps bytes of 0x80 and above from being sign-extended into the higher bits.
std::uint32_t big_endian(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

std::optional<platform::Vec2> png_size(std::string_view bytes, std::string* why) {
    // The signature, then the IHDR chunk: length, type, width, height.
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // 24 bytes reach just past the height: 8 of signature, then 4 each for length, type, width and
    // height. The length test must come first, as the reads at 16 and 20 rely on it.
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR") {
        if (why) *why = "is not a PNG image";
        return std::nullopt;
    }
    const std::uint32_t w = big_endian(bytes, 16), h = big_endian(bytes, 20);
    if (w == 0 || h == 0 || w > kMaxRasterSide || h > kMaxRasterSide) {
        if (why)
            *why = basics::format("is {} x {} pixels; a PNG sprite may be at most {} x {}", w, h, kMaxRasterSide,
                                  kMaxRasterSide);
        return std::nullopt;
    }
    return platform::Vec2{static_cast<float>(w), static_cast<float>(h)};
}

// The value of an attribute of the root element's start tag, or nullopt.
// Read pair by pair, so that a name inside another's quoted value (an
// xmlns="...width=...") is never taken for the attribute.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    // False past the end as well, so the loops that skip spaces stop there without a check of
    // their own.
    const auto space = [&tag](std::size_t i) {
        return i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]));
    };
    std::size_t i = 0;
    while (i < tag.size()) {
        while (space(i)) ++i;
        const std::size_t name_start = i;
        while (i < tag.size() && !space(i) && tag[i] != '=' && tag[i] != '/' && tag[i] != '"' && tag[i] != '\'') ++i;
        const std::string_view found = tag.substr(name_start, i - name_start);
        while (space(i)) ++i;
        if (i >= tag.size() || tag[i] != '=') {
            // With an empty name nothing has been consumed, as at a "/" or a lone quote; without
            // this step the loop would stay there forever.
            if (i == name_start) ++i;  // a stray character: past it
            continue;
        }
        ++i;
        while (space(i)) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
        // Only the quote that opened the value closes it, so the other kind may stand inside.
        const std::size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        if (found == name) return tag.substr(i + 1, end - i - 1);
        i = end + 1;
    }
    return std::nullopt;
}

// Numbers of a length or a viewBox: plain decimals, "px" allowed after a
// length; nullopt for anything else (percentages, other units).
std::optional<double> length(std::string_view text) {
    if (text.ends_with("px")) text.remove_suffix(2);
    const std::string s(text);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so "50%" leaves "%" over and is refused,
    // while "12px" has lost its unit by now and gives 12. Zero, negative and infinite lengths are
    // refused too.
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v) || v <= 0) return std::nullopt;
    return v;
}

std::optional<platform::Vec2> svg_size(std::string_view bytes, std::string* why) {
    const std::size_t open = bytes.find("<svg");
    const std::size_t close = open == std::string_view::npos ? open : bytes.find('>', open);
    if (close == std::string_view::npos) {
        if (why) *why = "is not an SVG image (no <svg> element)";
        return std::nullopt;
    }
    const std::string_view tag = bytes.substr(open + 4, close - open - 4);
    const auto w = attribute(tag, "width"), h = attribute(tag, "height");
    // Both must be usable: with one missing, or given as "100%", the viewBox decides instead.
    if (w && h) {
        const auto wv = length(*w), hv = length(*h);
        if (wv && hv) return platform::Vec2{static_cast<float>(*wv), static_cast<float>(*hv)};
    }
    if (const auto box = attribute(tag, "viewBox")) {
        std::string s(*box);
        // Commas become spaces, which strtod skips, so "0,0,24,12" and "0 0 24 12" both give 24 x
        // 12. The first two numbers are the origin and play no part in the size.
        std::replace(s.begin(), s.end(), ',', ' ');
        double v[4] = {};
        const char* p = s.c_str();
        int n = 0;
        for (char* end = nullptr; n < 4; ++n, p = end) {
            v[n] = std::strtod(p, &end);
            // Leaving early keeps n below 4, which fails the test after the loop.
            if (end == p || !std::isfinite(v[n])) break;
        }
        if (n == 4 && v[2] > 0 && v[3] > 0) return platform::Vec2{static_cast<float>(v[2]), static_cast<float>(v[3])};
    }
    if (why) *why = "is an SVG image of no size: give its <svg> a width and height in pixels, or a viewBox";
    return std::nullopt;
}

}  // namespace

std::optional<platform::Vec2> image_size(std::string_view bytes, bool svg, std::string* why) {
    return svg ? svg_size(bytes, why) : png_size(bytes, why);
}

platform::Vec2 natural_box(platform::Vec2 own) {
    // Written as a negation so that NaN, which fails every comparison, also ends up here.
    if (!(own.x > 0 && own.y > 0)) return {};
    // The 1 in the list prevents enlarging. On the 720-wide canvas an image of 1440 x 200 gets a
    // fit of 0.5 and becomes 720 x 100.
    const float fit = std::min({1.f, kCanvasWidth / own.x, kCanvasHeight / own.y});
    return {own.x * fit, own.y * fit};
}

std::pair<int, int> raster_size(float w_px, float h_px) {
    if (!(w_px > 0) || !(h_px > 0)) return {1, 1};
    // One factor serves both sides: 8192 x 1024 is halved to 4096 x 512.
    const float fit = std::min({1.f, kMaxRasterSide / w_px, kMaxRasterSide / h_px});
    const auto side = [](float v) {
        // Clamped after rounding, so a thin side survives: 8192 x 0.5 scales to 4096 x 0.25, whose
        // height rounds to 0 and is raised to 1.
        return static_cast<int>(std::clamp(std::lround(v), 1L, static_cast<long>(kMaxRasterSide)));
    };
    return {side(w_px * fit), side(h_px * fit)};
}

}  // namespace cr::front
