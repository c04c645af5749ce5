/*
 * Decides when the story may play fast, tracks the presses that ask for it, and draws the two
 * marks that go with it. HoldHint::step runs once a platform frame and sets whether the hint is
 * up; the drawing functions keep no state and append to the list they are given.
 */
#include "front/fast_forward.h"

#include <algorithm>
#include <cmath>

#include "front/text_layout.h"

namespace cr::front {

bool plays_itself(engine::Scene& scene) {
    if (scene.running_sequences() == 0) return false;
    const auto nodes = scene.nodes();
    return std::none_of(nodes.begin(), nodes.end(), [](const engine::Node& n) { return n.is_button() && n.visible(); });
}

void FastForwardHolds::finger_down(long finger) {
    if (std::find(fingers_.begin(), fingers_.end(), finger) == fingers_.end()) fingers_.push_back(finger);
}

void FastForwardHolds::finger_up(long finger) {
    fingers_.erase(std::remove(fingers_.begin(), fingers_.end(), finger), fingers_.end());
}

void FastForwardHolds::clear() {
    mouse_ = key_ = false;
    fingers_.clear();
}

void add_fast_forward_mark(DrawList& out) {
    constexpr platform::Vec2 at{72, 160};
    add_fill(out, at, {96, 72}, {0.05f, 0.06f, 0.09f, 0.55f});
    add_text(out, ">>", at, 44, {1, 1, 1, 1}, text_width(">>", 44));
}

// Returns true just in the frame `told_` turns true, by a hold or by the line coming up, so the
// caller saves it once.
bool HoldHint::step(double dt, bool plays, bool held) {
    const bool knew = told_;
    if (held) {
        told_ = true;
        // Takes a showing line down at once and restarts the unheld count.
        unheld_s_ = left_s_ = 0;
        return !knew;
    }
    // `told_` was set when the line came up, so there is nothing new to report while it counts
    // down. Stopping at exactly 0 is what ends shown().
    if (left_s_ > 0) {
        left_s_ = std::max(0.0, left_s_ - dt);
        return false;
    }
    // The time must be unbroken: two seconds, an answer panel, then two more don't bring the line
    // up. FrontEnd passes `plays` as false while the game's clock is held, so a pause restarts the
    // count too.
    if (!plays) unheld_s_ = 0;
    if (told_ || !plays) return false;
    unheld_s_ += dt;
    // The game's clock counts in 32-bit floats: three seconds of frames of
    // a hundredth may add up to a hair under three.
    if (unheld_s_ + 1e-6 >= kHoldHintAfter_s) {
        told_ = true;
        left_s_ = kHoldHintFor_s;
    }
    return told_ != knew;
}

namespace {

constexpr float kHintFont = 34;
constexpr platform::Vec2 kHintPad{28, 16};
// A caption's box (its fill) reaches a little past its letters.
constexpr float kCaptionMargin = 20;
// Clear of the banner's strip at either edge and of the pause button.
constexpr float kHintPlaces[] = {172, 1112, 640};

// The area two boxes share, each given by centre and size. Boxes 100 wide centred at x 0 and 80
// share min(50, 130) - max(-50, 30) = 20.
float overlap(platform::Vec2 a_centre, platform::Vec2 a_size, platform::Vec2 b_centre, platform::Vec2 b_size) {
    const float w = std::min(a_centre.x + a_size.x / 2, b_centre.x + b_size.x / 2) -
                    std::max(a_centre.x - a_size.x / 2, b_centre.x - b_size.x / 2);
    const float h = std::min(a_centre.y + a_size.y / 2, b_centre.y + b_size.y / 2) -
                    std::max(a_centre.y - a_size.y / 2, b_centre.y - b_size.y / 2);
    // Both sides are tested, as boxes apart in both directions would give two negatives and a
    // positive product.
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

// Call it once the captions are in `out`, since it measures those to choose its place.
void add_hold_hint(DrawList& out, std::span<const KeepClear> keep) {
    const float text_w = text_width(kHoldHintWords, kHintFont);
    const platform::Vec2 box{text_w + 2 * kHintPad.x, kHintFont * kLineSpacing + 2 * kHintPad.y};
    // Below zero means no place has been tried yet, so the first is taken whatever it covers.
    float best_covered = -1;
    platform::Vec2 best{};
    for (const float y : kHintPlaces) {
        const platform::Vec2 at{360, y};
        float covered = 0;
        for (const DrawItem& item : out) {
            if (item.kind != DrawItem::Kind::Text || item.opacity <= 0 || item.text.empty()) continue;
            // One more line than there are breaks: "a\nb" is two lines high.
            const auto lines = 1 + std::count(item.text.begin(), item.text.end(), '\n');
            const float h = static_cast<float>(lines) * item.font_size * kLineSpacing;
            const platform::Vec2 size{item.width * item.scale + 2 * kCaptionMargin,
                                      h * item.scale + 2 * kCaptionMargin};
            covered += overlap(at, box, item.centre, size);
        }
        for (const KeepClear& k : keep) covered += overlap(at, box, k.centre, k.size);
        // Strictly less, so on a tie the earlier place in kHintPlaces wins.
        if (best_covered < 0 || covered < best_covered) {
            best_covered = covered;
            best = at;
        }
        if (covered == 0) break;
    }
    add_fill(out, best, box, {0.05f, 0.06f, 0.09f, 0.85f});
    add_text(out, kHoldHintWords, best, kHintFont, {1, 1, 1, 1}, text_w);
}

}  // namespace cr::front
