/*
 * Answers two questions about a scene: at which point a button can be tapped, and when an
 * animation state's look changes or comes to rest. finger_point clips the button's box to the
 * usable canvas, then tries five points, asking the scene which button each one hits and
 * drawn_over_at whether something else is painted there. The two timing functions read only the
 * state's definition, in seconds since it was entered, and keep nothing between calls.
 */
#include "tools/reach.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "basics/timer_queue.h"
#include "front/canvas.h"
#include "front/test_ads.h"

namespace cr::tools {

namespace {

// An object drawn over a point of a button, hiding it there from the eye
// (taps pass through what is not a button): shown, later in the scene's
// order, not one of the button's own, and with a fill or a sized sprite.
const engine::Node* drawn_over_at(engine::Scene& scene, const engine::Node& button, platform::Vec2 p) {
    const auto nodes = scene.nodes();
    const auto& defs = scene.def().nodes;
    // The subtraction gives an index only if the button is an element of this scene's own node
    // array; the same index is then compared with parent indices in the definition.
    const std::size_t b = static_cast<std::size_t>(&button - nodes.data());
    for (std::size_t i = b + 1; i < nodes.size(); ++i) {
        const engine::Node& n = nodes[i];
        const content::NodeDef& d = n.def();
        if (!n.visible() || !d.size || !(d.fill || d.sprite)) continue;
        bool own = false;
        // Climbs the parents until the button or a root (-1) is met, so a label nested several
        // levels inside the button does not count as covering it.
        for (int up = d.parent; up >= 0 && !own; up = defs[static_cast<std::size_t>(up)].parent)
            own = static_cast<std::size_t>(up) == b;
        if (own) continue;
        const platform::Vec2 c = n.position();
        if (std::abs(p.x - c.x) <= d.size->x / 2 && std::abs(p.y - c.y) <= d.size->y / 2) return &n;
    }
    return nullptr;
}

}  // namespace

std::optional<platform::Vec2> finger_point(engine::Scene& scene, engine::Node& button, std::string& why) {
    const auto& size = button.def().size;
    if (!size || size->x <= 0 || size->y <= 0) {
        why = "it has no size";
        return std::nullopt;
    }
    const platform::Vec2 c = button.position();
    const float top = front::TestAdScreen::banner_strip(platform::BannerPosition::TopCenter).size.y;
    // Points are taken from the clipped box, not the whole one: a button 100 wide centred at x =
    // 20 spans -30 to 70, is cut to 0 to 70, and is first tried at x = 35.
    const float x0 = std::max(c.x - size->x / 2, 0.f), x1 = std::min(c.x + size->x / 2, front::kCanvasWidth);
    const float y0 = std::max(c.y - size->y / 2, top), y1 = std::min(c.y + size->y / 2, front::kCanvasHeight);
    if (x0 >= x1 || y0 >= y1) {
        why = c.y - size->y / 2 < top && c.y + size->y / 2 > 0 && x0 < x1 ? "it lies under the banner's strip"
                                                                          : "it lies off the canvas";
        return std::nullopt;
    }
    // Its middle, then towards each corner: a button partly covered can
    // still be tapped where it shows.
    const float fx[] = {0.5f, 0.2f, 0.8f, 0.2f, 0.8f}, fy[] = {0.5f, 0.2f, 0.2f, 0.8f, 0.8f};
    const engine::Node* over = nullptr;
    const engine::Node* drawn_over = nullptr;
    for (std::size_t i = 0; i < std::size(fx); ++i) {
        const platform::Vec2 p{x0 + (x1 - x0) * fx[i], y0 + (y1 - y0) * fy[i]};
        const engine::Node* hit = scene.button_at(p);
        if (hit != &button) {
            // A null hit leaves this unset, so a later point can still name the button that lies
            // over.
            if (!over) over = hit;
            continue;
        }
        const engine::Node* cover = drawn_over_at(scene, button, p);
        if (!cover) return p;
        if (!drawn_over) drawn_over = cover;
    }
    why = over && over != &button ? fmt::format("\"{}\" lies over it", over->name())
          : drawn_over            ? fmt::format("it is drawn under \"{}\"", drawn_over->name())
                                  : "it cannot be reached";
    return std::nullopt;
}

double settles_after(const content::AnimState& s) {
    double t = s.move_s;
    const auto last = [&t](const auto& track) {
        // Reading only the last key relies on each track's keys being in time order.
        if (!track.empty()) t = std::max(t, static_cast<double>(track.back().at));
    };
    last(s.tracks.position);
    last(s.tracks.scale);
    last(s.tracks.rotation);
    last(s.tracks.opacity);
    last(s.tracks.sprite);
    last(s.tracks.shown);
    if (!s.loop && !s.frames.empty())
        t = std::max(t, static_cast<double>(s.frame_s) * static_cast<double>(s.frames.size()));
    return t;
}

double next_look_change(const content::AnimState& s, double elapsed) {
    double next = std::numeric_limits<double>::infinity();
    // The tolerance keeps a key just reached from being returned again as the next change.
    const double after = elapsed + basics::kClockTolerance;
    const auto keys = [&](const auto& track) {
        for (const auto& k : track)
            if (static_cast<double>(k.at) > after) {
                next = std::min(next, static_cast<double>(k.at));
                break;
            }
    };
    keys(s.tracks.position);
    keys(s.tracks.scale);
    keys(s.tracks.rotation);
    keys(s.tracks.shown);
    if (s.move_s > after && (s.move.x != 0 || s.move.y != 0)) next = std::min(next, static_cast<double>(s.move_s));
    // Infinity when no key or movement end remains.
    return next;
}

}  // namespace cr::tools
