// The pause menu: in every level a pause button in the top right corner,
// just below the banner's strip, and behind it a menu drawn over the scene
// (Resume, Settings, Menu) that holds the game's clock and takes every tap.
// Settings opens the scene game.json names for them; without one the menu
// has no such row.
//
// The core draws both itself, over any scene it counts as a level, so the
// scene files stay as they are and the rule lives here alone: a level is a
// scene one of whose scripts has a class that declares itself a level
// (platform::Role::Level). Menus, the level select and story cards have no
// pause button.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/game.h"
#include "front/front_end.h"

namespace cr::front {

// True when the scene is a level: a script of a level class drives it, as
// the class's contract says, whatever the class is called.
bool is_level(const content::SceneDef& scene);

// A button the pause menu shows, in canvas units.
struct PauseButtonPlace {
    std::string_view name;
    platform::Vec2 centre;
    platform::Vec2 size;
};

// The pause button: a top corner's square, clear of the banner's strip
// (the top 100 units) and as large as a fingertip needs: 44 CSS pixels
// and more on a phone 320 pixels wide.
inline constexpr PauseButtonPlace kPauseButton{"PauseButton", {648, 172}, {104, 104}};

// What a button of the pause menu says ("Pause" for the pause button).
std::string_view button_caption(std::string_view name);

class PauseMenu final : public Overlay {
public:
    // `home` is the scene the Menu button loads.
    PauseMenu(engine::Game& game, std::string home) : game_(game), home_(std::move(home)) {}

    // Whether the current scene shows the pause button, and whether the
    // menu is open over it.
    bool in_level() const;
    bool open() const { return open_in_ && open_in_ == current(); }
    void set_open(bool open) { open_in_ = open && in_level() ? current() : nullptr; }

    // What is shown and can be tapped now: the pause button, or the menu's
    // buttons while it is open; nothing outside a level.
    std::vector<PauseButtonPlace> buttons() const;

    // Overlay: open, it takes every tap and the back key (which closes it);
    // closed, only a tap on the pause button, and in a level the back key,
    // which opens it rather than leave the level at once.
    void draw(DrawList& out) const override;
    bool tap(platform::Vec2 canvas_point) override;
    bool back() override;
    bool holds_clock() const override { return open(); }

private:
    const content::SceneDef* current() const;
    void leave_for(const std::string& scene);
    void open_settings();

    engine::Game& game_;
    std::string home_;
    // The scene it was opened over: another scene (loaded by the menu, or
    // otherwise) finds it closed.
    const content::SceneDef* open_in_ = nullptr;
};

}  // namespace cr::front
