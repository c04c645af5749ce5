/*
 * Decides when a scene may run fast, tracks which presses ask for it, and draws the mark.
 */
#include "front/fast_forward.h"

#include <algorithm>

#include "front/text_layout.h"

namespace cr::front {

bool plays_itself(engine::Scene& scene) {
    // The button test alone would also pass a scene that stands idle without buttons.
    if (scene.running_sequences() == 0) return false;
    const auto nodes = scene.nodes();
    return std::none_of(nodes.begin(), nodes.end(), [](const engine::Node& n) { return n.is_button() && n.visible(); });
}

void FastForwardHolds::finger_down(long finger) {
    // A finger is held once however often its press is reported, so one release frees it.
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
    // The item only views its text, which a literal outlives.
    add_text(out, ">>", at, 44, {1, 1, 1, 1}, text_width(">>", 44));
}

}  // namespace cr::front
