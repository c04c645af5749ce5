// The screen in words: the buttons a tap presses now and the texts shown,
// told to the page's mirror for a screen reader and the keyboard (a11y.js),
// and a press of the mirror's buttons. Not the drawing of the screen.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "web/web_game.h"

namespace cr::web {

// The page mirrors the buttons a tap presses now as real buttons, and reads
// out the texts shown (a11y.js); told only when either changed.
void WebGame::mirror() {
    if (!mirror_stale_) return;
    mirror_stale_ = false;
    std::vector<front::ShownButton> buttons = core_.shown_buttons();
    std::vector<std::string> texts = core_.shown_texts();
    // A new scene is told even when it shows the same: its panel is new.
    const engine::Scene* scene = game_.scene();
    const content::SceneDef* def = scene ? &scene->def() : nullptr;
    if (buttons == mirrored_ && texts == mirrored_texts_ && def == mirrored_scene_) return;
    mirrored_scene_ = def;
    mirrored_ = std::move(buttons);
    mirrored_texts_ = std::move(texts);
    nlohmann::json m;
    m["scene"] = game_.scene_name();
    m["texts"] = mirrored_texts_;
    nlohmann::json list = nlohmann::json::array();
    for (const front::ShownButton& b : mirrored_)
        list.push_back(
            {{"label", b.label}, {"name", b.name}, {"at", {b.centre.x, b.centre.y}}, {"size", {b.size.x, b.size.y}}});
    m["buttons"] = std::move(list);
    page_mirror(m.dump().c_str());
}

// The mirror's button `index`, pressed: a tap where it is now (it may have
// moved since the page was told), by the tap's own rules. False when it is
// no longer there to press.
bool WebGame::press(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= mirrored_.size()) return false;
    const front::ShownButton& told = mirrored_[static_cast<std::size_t>(index)];
    for (const front::ShownButton& b : core_.shown_buttons()) {
        if (b.name != told.name || b.label != told.label) continue;
        core_.press(b);
        return true;
    }
    return false;
}

}  // namespace cr::web
