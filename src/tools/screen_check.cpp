#include "tools/screen_check.h"

#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "front/canvas.h"
#include "front/front_end.h"
#include "front/pause_menu.h"
#include "front/text_layout.h"

namespace cr::tools {

namespace {

using platform::Rgba;
using platform::Vec2;

// Half a canvas unit either way is no pixel on any screen.
constexpr float kSlack = 0.5f;
// Text this near the canvas's edge is cut by a phone's rounded corners.
constexpr float kEdge = 8;

double luminance(Rgba c) {
    const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

Rgba over(Rgba top, Rgba below) {
    const auto mix = [&](float t, float b) { return t * top.a + b * (1 - top.a); };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), 1};
}

std::string hex(Rgba c) {
    const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return fmt::format("#{:02x}{:02x}{:02x}", byte(c.r), byte(c.g), byte(c.b));
}

struct Placed {
    Vec2 at;      // on the canvas, as the scene starts
    bool shown;   // it and every object above it
    bool inside;  // below `of`: the object itself or one of its children
};

std::vector<Placed> place(const content::SceneDef& def) {
    std::vector<Placed> out;
    for (const content::NodeDef& n : def.nodes) {
        Placed p{n.at, n.shown, false};
        if (n.parent >= 0) {
            const Placed& up = out[static_cast<std::size_t>(n.parent)];
            p.at = {up.at.x + n.at.x, up.at.y + n.at.y};
            p.shown = p.shown && up.shown;
        }
        out.push_back(p);
    }
    return out;
}

bool is_above(const content::SceneDef& def, std::size_t node, std::size_t maybe_ancestor) {
    for (int i = def.nodes[node].parent; i >= 0; i = def.nodes[static_cast<std::size_t>(i)].parent)
        if (static_cast<std::size_t>(i) == maybe_ancestor) return true;
    return false;
}

// The colour behind a point of a caption: the fills drawn before it there,
// over the canvas's ground. Nullopt where a sprite lies behind (its colours
// are its own) unless a solid fill covers it again.
std::optional<Rgba> behind(const content::SceneDef& def, const std::vector<Placed>& placed, std::size_t text, Vec2 p) {
    std::optional<Rgba> c = front::kCanvasGround;
    for (std::size_t i = 0; i <= text; ++i) {
        const content::NodeDef& n = def.nodes[i];
        // What shows with the caption: the caption's own object and those
        // it stands in, and whatever is on the screen from the start.
        if (!(i == text || is_above(def, text, i) || (placed[i].shown && placed[text].shown))) continue;
        if (!n.size) continue;
        const Vec2 at = placed[i].at, s = *n.size;
        if (std::abs(p.x - at.x) > s.x / 2 || std::abs(p.y - at.y) > s.y / 2) continue;
        if (n.fill) c = n.fill->a >= 1 ? *n.fill : (c ? std::optional<Rgba>(over(*n.fill, *c)) : std::nullopt);
        if (n.sprite && i != text) c = std::nullopt;
    }
    return c;
}

// How much of the canvas a text takes, laid out in the object's box: its
// width, and the height of its lines' ink (the last line needs no leading
// below it).
platform::Vec2 ink_of(const content::NodeDef& n, const std::string& text) {
    front::TextBlock block;
    front::layout_text(text, n.font_size, n.size ? n.size->x * front::kWrapOfBox : 0, block);
    return {block.width, block.height - (front::kLineSpacing - 1) * n.font_size};
}

// Whether one of the object's texts fits its box and the canvas; `say`
// names which text it was.
template <class Say>
void check_fit(const content::NodeDef& n, Vec2 at, const std::string& text, const Say& say) {
    const Vec2 ink = ink_of(n, text);
    if (n.size && (ink.x > n.size->x + kSlack || ink.y > n.size->y + kSlack))
        say(fmt::format("its text, laid out, is {:.0f} x {:.0f} canvas units, and does not fit its box of {:g} x {:g}",
                        ink.x, ink.y, n.size->x, n.size->y));
    const float x0 = at.x - ink.x / 2, x1 = at.x + ink.x / 2;
    const float y0 = at.y - ink.y / 2, y1 = at.y + ink.y / 2;
    if (x0 < kEdge || y0 < kEdge || x1 > front::kCanvasWidth - kEdge || y1 > front::kCanvasHeight - kEdge)
        say(
            fmt::format("its text runs off the canvas or to its edge (it spans x {:.0f} to {:.0f}, y {:.0f} to "
                        "{:.0f}; the canvas is {:g} x {:g}, and a phone's rounded corners take {:g} of each edge)",
                        x0, x1, y0, y1, front::kCanvasWidth, front::kCanvasHeight, kEdge));
}

// Every text the object may show, its own and each variant the story's
// state may put in its place, laid out alike; the ink and what lies behind
// it are the same for all of them.
void check_caption(const content::SceneDef& def, const std::vector<Placed>& placed, std::size_t i,
                   std::vector<std::string>& warnings) {
    const content::NodeDef& n = def.nodes[i];
    const auto say = [&](const std::string& what) {
        warnings.push_back(fmt::format("{}: /objects: \"{}\": {}", def.file, n.name, what));
    };
    const Vec2 at = placed[i].at;
    check_fit(n, at, n.text, say);
    for (const content::TextVariant& v : n.variants)
        check_fit(n, at, v.text, [&](const std::string& what) {
            warnings.push_back(fmt::format("{}: {}: \"{}\", its variant: {}", def.file, v.where, n.name, what));
        });
    const Rgba ink = n.color.value_or(front::kCaptionInk);
    if (const auto ground = behind(def, placed, i, at)) {
        const double ratio = contrast(over(ink, *ground), *ground);
        if (ratio < kLeastContrast)
            say(fmt::format("its text ({}) on {} has a contrast of {:.1f} : 1, under {:g} : 1", hex(ink), hex(*ground),
                            ratio, kLeastContrast));
    }
}

// The pause button the core draws over every level hides what lies under
// it, and takes its taps: no caption or button of a level belongs there.
void check_under_pause_button(const content::SceneDef& def, const std::vector<Placed>& placed,
                              std::vector<std::string>& warnings) {
    const Vec2 c = front::kPauseButton.centre, s = front::kPauseButton.size;
    for (std::size_t i = 0; i < def.nodes.size(); ++i) {
        const content::NodeDef& n = def.nodes[i];
        const bool button = !n.on_tap.empty() && n.size;
        if (n.text.empty() && !button) continue;
        Vec2 half = button ? Vec2{n.size->x / 2, n.size->y / 2} : Vec2{};
        // The widest and tallest of its texts, whichever the story shows.
        const auto cover = [&](const std::string& text) {
            const Vec2 ink = ink_of(n, text);
            half = {std::max(half.x, ink.x / 2), std::max(half.y, ink.y / 2)};
        };
        if (!n.text.empty()) cover(n.text);
        for (const content::TextVariant& v : n.variants) cover(v.text);
        const Vec2 at = placed[i].at;
        if (std::abs(at.x - c.x) < half.x + s.x / 2 && std::abs(at.y - c.y) < half.y + s.y / 2)
            warnings.push_back(
                fmt::format("{}: /objects: \"{}\": its {} lies under the pause button the game draws "
                            "over every level (x {:g} to {:g}, y {:g} to {:g})",
                            def.file, n.name, button ? "button" : "text", c.x - s.x / 2, c.x + s.x / 2, c.y - s.y / 2,
                            c.y + s.y / 2));
    }
}

}  // namespace

double contrast(Rgba a, Rgba b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void check_screen(const content::SceneDef& def, std::vector<std::string>& warnings) {
    const std::vector<Placed> placed = place(def);
    for (std::size_t i = 0; i < def.nodes.size(); ++i)
        if (!def.nodes[i].text.empty()) check_caption(def, placed, i, warnings);
    if (front::is_level(def)) check_under_pause_button(def, placed, warnings);
}

}  // namespace cr::tools
