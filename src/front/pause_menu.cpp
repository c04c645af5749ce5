/*
 * Decides what the pause overlay shows and what a tap or the back key does to it. buttons() is the
 * one list of places: with the menu open, draw() paints from it and tap() tests against it, so
 * what is seen and what can be tapped stay the same. The state that changes is open_in_, the scene
 * definition the menu was opened over, which switches these methods between their closed and open
 * branches. Outside a level draw(), tap() and back() do nothing.
 */
#include "front/pause_menu.h"

#include "front/canvas.h"

namespace cr::front {

namespace {

using platform::Rgba;
using platform::Vec2;

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kKey{0.05f, 0.06f, 0.09f, 0.55f};    // the pause button's ground
constexpr Rgba kDim{0.02f, 0.02f, 0.04f, 0.6f};     // the scene under the open menu
constexpr Rgba kPanel{0.11f, 0.12f, 0.17f, 0.96f};  // the menu's card
constexpr Rgba kButton{0.23f, 0.43f, 0.65f, 1};

constexpr float kTitleY = 470;
constexpr float kFirstButtonY = 600;
constexpr float kButtonStep = 140;
constexpr Vec2 kButtonSize{400, 110};
constexpr float kPanelWidth = 520;

struct Entry {
    std::string_view name, caption;
};
constexpr Entry kResume{"ResumeButton", "Resume"};
constexpr Entry kSettings{"SettingsButton", "Settings"};
constexpr Entry kMenu{"MenuButton", "Menu"};

// The edges count as inside: the pause button, 104 square around (648, 172), takes x from 596 to
// 700 and y from 120 to 224.
bool inside(const PauseButtonPlace& b, Vec2 p) {
    return std::abs(p.x - b.centre.x) <= b.size.x / 2 && std::abs(p.y - b.centre.y) <= b.size.y / 2;
}

}  // namespace

std::string_view button_caption(std::string_view name) {
    if (name == kPauseButton.name) return "Pause";
    for (const Entry& e : {kResume, kSettings, kMenu})
        if (e.name == name) return e.caption;
    return {};
}

bool is_level(const content::SceneDef& scene) { return scene.has_role(platform::Role::Level); }

const content::SceneDef* PauseMenu::current() const {
    const engine::Scene* scene = game_.scene();
    return scene ? &scene->def() : nullptr;
}

bool PauseMenu::in_level() const {
    const content::SceneDef* def = current();
    return def && is_level(*def);
}

std::vector<PauseButtonPlace> PauseMenu::buttons() const {
    std::vector<PauseButtonPlace> out;
    if (!in_level()) return out;
    if (!open()) {
        out.push_back(kPauseButton);
        return out;
    }
    const bool settings = !game_.content().settings_scene().empty();
    float y = kFirstButtonY;
    for (const Entry& e : {kResume, kSettings, kMenu}) {
        // The skipped row does not advance y, so Menu moves up into its place: centres at 600 and
        // 740 instead of 600, 740 and 880.
        if (e.name == kSettings.name && !settings) continue;
        out.push_back({e.name, {kCanvasWidth / 2, y}, kButtonSize});
        y += kButtonStep;
    }
    return out;
}

void PauseMenu::draw(DrawList& out) const {
    if (!in_level()) return;
    if (!open()) {
        // Two upright bars on a dark square.
        const PauseButtonPlace& b = kPauseButton;
        add_fill(out, b.centre, b.size, kKey);
        add_fill(out, {b.centre.x - 14, b.centre.y}, {16, 48}, kWhite);
        add_fill(out, {b.centre.x + 14, b.centre.y}, {16, 48}, kWhite);
        return;
    }
    add_fill(out, {kCanvasWidth / 2, kCanvasHeight / 2}, {kCanvasWidth, kCanvasHeight}, kDim);
    const std::vector<PauseButtonPlace> shown = buttons();
    // back() needs at least one row, and the open menu has Resume and Menu in any case. y grows
    // downward: with three rows the card runs from 400 to 880 + 55 + 40 = 975, with two to 835.
    const float top = kTitleY - 70, bottom = shown.back().centre.y + kButtonSize.y / 2 + 40;
    add_fill(out, {kCanvasWidth / 2, (top + bottom) / 2}, {kPanelWidth, bottom - top}, kPanel);
    add_text(out, "Paused", {kCanvasWidth / 2, kTitleY}, 48, kWhite, text_width("Paused", 48));
    for (const PauseButtonPlace& b : shown) {
        add_fill(out, b.centre, b.size, kButton);
        const std::string_view caption = button_caption(b.name);
        add_text(out, caption, b.centre, 36, kWhite, text_width(caption, 36));
    }
}

void PauseMenu::leave_for(const std::string& scene) {
    // open() compares definition addresses, so a mark left set would show the menu open again on a
    // later return to the same definition.
    open_in_ = nullptr;
    game_.start(scene);
}

// Settings' Back returns to the level, which starts again from its start: a
// scene's sequences end with it, so there is no moment in one to resume.
void PauseMenu::open_settings() {
    open_in_ = nullptr;
    game_.open(game_.content().settings_scene());
}

bool PauseMenu::tap(Vec2 p) {
    if (!in_level()) return false;
    if (!open()) {
        if (!inside(kPauseButton, p)) return false;
        set_open(true);
        return true;
    }
    // Rows are 110 high and 140 apart, so a point hits one at most. The list is made before any
    // action runs, so closing the menu or changing the scene in the loop does not alter it.
    for (const PauseButtonPlace& b : buttons()) {
        if (!inside(b, p)) continue;
        if (b.name == kResume.name) set_open(false);
        else if (b.name == kSettings.name) open_settings();
        else if (b.name == kMenu.name) leave_for(home_);
    }
    return true;  // open, nothing of the scene under it can be tapped
}

bool PauseMenu::back() {
    if (!in_level()) return false;
    set_open(!open());
    return true;
}

}  // namespace cr::front
