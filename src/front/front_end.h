// The front end's core: every rule of what a player sees and touches that
// the window and the web page share, written once and knowing no platform.
// A back end feeds it the platform's events (a click, a touch, the back key,
// hidden or shown, the time) and puts its draw list on the screen; it decides
// nothing of its own. Its sound (soundtrack.h) goes to the game's audio; not
// here: pixels, fonts, the platform's mixer, the platform's loop.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game.h"
#include "front/draw_list.h"
#include "front/fast_forward.h"
#include "front/soundtrack.h"
#include "front/test_ads.h"
#include "front/text_layout.h"

namespace cr::front {

// Something drawn above the scene and below the ads (a pause menu, say),
// which may take taps and the back key before the scene does.
class Overlay {
public:
    virtual ~Overlay() = default;
    virtual void draw(DrawList& out) const = 0;
    // True when the overlay took the tap (canvas units) or the back key.
    virtual bool tap(platform::Vec2 canvas_point) = 0;
    virtual bool back() = 0;
    // True while the game's clock must stand still under it.
    virtual bool holds_clock() const = 0;
};

// A caption wraps inside its object's width, with this much of it.
inline constexpr float kWrapOfBox = 0.92f;

// A finger that wanders further than this between touching and lifting was
// not tapping (canvas units).
inline constexpr float kTapSlop = 40;

class PauseMenu;

// A button the player can press now, as a screen reader or a keyboard offers
// it (front/reading.cpp): what it says, the object (or the core's own
// button) it is, and where a tap presses it, in canvas units.
struct ShownButton {
    std::string label;
    std::string name;
    platform::Vec2 centre;
    platform::Vec2 size;
    friend bool operator==(const ShownButton&, const ShownButton&) = default;
};

class FrontEnd {
public:
    // `home` is the scene the back key returns to (the menu).
    FrontEnd(engine::Game& game, std::string home);
    ~FrontEnd();

    // Loads the first scene (`scene`, or home when empty). False, with the
    // reason, when the content has no such scene.
    bool start(std::string_view scene, std::string* error);

    // ---- the platform's events, in canvas units where they have a place.
    // A mouse press: a tap where it lands.
    void click(platform::Vec2 canvas_point);
    // A finger taps where it lifts, if it lifts near where it came down.
    void touch_down(long finger, platform::Vec2 canvas_point);
    void touch_up(long finger, platform::Vec2 canvas_point);
    void touch_cancel(long finger);
    // A mouse button's press (a tap where it lands) and its release: held
    // on the scene, not on a button, it plays the game fast (fast_forward.h),
    // as a finger held down does.
    void mouse_down(platform::Vec2 canvas_point);
    void mouse_up();
    // The fast-forward key (the space bar) pressed or let go.
    void fast_key(bool down);
    // The back key (Escape, a phone's back key, the browser's back button):
    // an ad, an overlay or the pause menu takes it first; then a scene that
    // was opened from another (Settings from a level's pause menu) returns
    // there, and any other scene goes home. False when nothing in the game
    // took it: the platform's own back is the player's then (a page goes
    // back in its history).
    bool back();
    // The window is minimised or the page hidden, or it is back.
    void set_hidden(bool hidden);

    // One frame at the platform's clock (seconds, from any origin, never
    // going back): the game's frame with the pause rules applied.
    void frame(double now_s);

    // This frame's drawing, or null when the screen already shows it (the
    // back end then draws nothing). `redraw` asks for it whatever changed:
    // the platform lost what it showed (a resize, an exposed window).
    // While hidden, nothing is drawn unless asked for.
    const DrawList* draw(bool redraw = false);

    // What a player who cannot see the screen is offered of it: the buttons
    // a tap would press now, and the texts shown that are no button's, each
    // in reading order (top to bottom, then left to right). Both follow the
    // tap's own rules: under a full-screen ad only its close button once it
    // may close, under the pause menu only its buttons, and a scene's button
    // only where a tap at its centre reaches it. press() taps one.
    std::vector<ShownButton> shown_buttons();
    std::vector<std::string> shown_texts();
    void press(const ShownButton& button) { click(button.centre); }

    // The game's problems since the last call (a load of a missing scene).
    std::span<const std::string> new_errors();

    // Overlays above the scene, the last pushed on top.
    void push_overlay(Overlay& overlay) { overlays_.push_back(&overlay); }
    void pop_overlay() {
        if (!overlays_.empty()) overlays_.pop_back();
    }

    // Which clocks run: the game's stands still while hidden, under a
    // full-screen ad and under an overlay that holds it; the ad network's
    // stands still only while hidden (an ad counts down while it is shown).
    bool hidden() const { return hidden_; }
    bool game_clock_held() const;
    // Whether the last frame played fast: held, or a scene seen before.
    bool fast_forwarding() const { return fast_; }
    // Whether the line that tells of the hold is up (fast_forward.h).
    bool hold_hint_shown() const { return hint_.shown() && !game_clock_held(); }
    // The pause button and menu of every level (pause_menu.h).
    PauseMenu& pause() { return *pause_; }
    const PauseMenu& pause() const { return *pause_; }
    bool started() const { return frames_ > 0; }
    std::uint64_t draws() const { return draws_; }

    engine::Game& game() { return game_; }
    const engine::Game& game() const { return game_; }
    const TestAdScreen& ads() const { return ads_; }
    const Soundtrack& soundtrack() const { return soundtrack_; }
    const std::string& home() const { return home_; }

private:
    struct Caption {
        std::string lines;                // broken at '\n'
        float width = 0;                  // of the widest
        const std::string* of = nullptr;  // the text laid out (a node's own, or a variant of it)
    };
    void tap(platform::Vec2 canvas_point);
    void draw_scene(DrawList& out);
    void lay_out(std::string_view text, float font_size, float wrap, Caption& out);
    // Whether a press there holds fast-forward down: on the scene, on none
    // of its buttons and on nothing over it.
    bool holds_fast(platform::Vec2 canvas_point);
    bool plays_fast();
    void step_hint(double game_dt);
    bool on_pause_button(platform::Vec2 canvas_point) const;

    engine::Game& game_;
    TestAdScreen ads_;
    Soundtrack soundtrack_;  // before the first scene starts
    std::string home_;
    std::vector<Overlay*> overlays_;
    std::unique_ptr<PauseMenu> pause_;  // under every other overlay
    FastForwardHolds holds_;
    bool fast_ = false;
    HoldHint hint_;
    std::map<long, platform::Vec2> touches_;  // where each finger came down
    bool hidden_ = false;
    bool skip_elapsed_ = true;  // the next frame's elapsed time is no frame's
    double last_s_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t draws_ = 0;
    std::size_t errors_told_ = 0;
    // Two lists and two ad paints: what the screen shows stays alive (its
    // texts point into its paint) while the next frame is built in the other.
    DrawList lists_[2];
    std::vector<AdPaint> paint_[2];
    int shown_ = 1;  // the index of what the screen shows
    bool anything_shown_ = false;
    // The current scene's captions by object, laid out once.
    const content::SceneDef* laid_out_ = nullptr;
    std::vector<Caption> captions_;
    TextBlock block_;  // scratch
};

// Every sprite a scene may show: its objects' own, their animation states'
// (sprites, frames and sprite tracks), and those its scripts may put into a
// sprite slot (with repeats).
void scene_sprites(const content::SceneDef& scene, std::vector<const platform::SpriteAsset*>& out);
// Those its scripts may put into a sprite slot: their sprite fields', and
// those their steps name.
void slot_sprites(const content::SceneDef& scene, std::vector<const platform::SpriteAsset*>& out);
// Every sound clip its scripts may play (with repeats).
void scene_sounds(const content::SceneDef& scene, std::vector<platform::Sound>& out);

}  // namespace cr::front
