// Fast-forward: while the story plays itself out (a sequence runs and no
// answer waits for the player), holding a finger or the mouse down on the
// scene, or holding the space bar, plays the game at four times its pace.
//
// The game stays the same game: a fast frame is kFastForward game frames of
// the platform frame's own time, never one longer frame, so every step of a
// sequence lands on the same beat of game time, and the trace of a play is
// the same, frame for frame, at either pace. A scene the player saw on an
// earlier visit plays so unheld, while the player's setting says it may.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/scene.h"
#include "front/draw_list.h"

namespace cr::front {

inline constexpr int kFastForward = 4;

// True while the scene may play fast: a sequence of it is running and none
// of its buttons is shown (the answers' panel is not up).
bool plays_itself(engine::Scene& scene);

// Which presses hold fast-forward down: the mouse, fingers, the space bar.
class FastForwardHolds {
public:
    void mouse(bool down) { mouse_ = down; }
    void key(bool down) { key_ = down; }
    void finger_down(long finger);
    void finger_up(long finger);
    // Everything let go (the game went to the background).
    void clear();
    bool held() const { return mouse_ || key_ || !fingers_.empty(); }

private:
    bool mouse_ = false, key_ = false;
    std::vector<long> fingers_;
};

// The ">>" mark in the top left corner below the banner's strip, drawn
// while the game plays fast.
void add_fast_forward_mark(DrawList& out);

// Told once to a player: the first time the story plays itself at its own
// pace, unheld, for kHoldHintAfter_s of game time in a row, a line over the
// scene says that holding plays it fast. It stays kHoldHintFor_s of game
// time, long enough to read, whatever comes up meanwhile (the panel, the
// next scene), unseen and waiting while the game's clock stands still; it
// goes at once when the player holds the story down. A player who held it
// down before the line came is never told: they found it.
inline constexpr double kHoldHintAfter_s = 3;
inline constexpr double kHoldHintFor_s = 4;
inline constexpr std::string_view kHoldHintWords = "Hold to speed up";

class HoldHint {
public:
    // One platform frame, after the game's: `dt` of game time went by, the
    // story playing itself at its own pace all of it (`plays`), or played
    // fast by the player's hold (`held`). True in the frame the player
    // comes to know of it (shown the line, or holding): the save keeps that.
    bool step(double dt, bool plays, bool held);
    // The save says the player knows already.
    void knows() { told_ = true; }
    bool told() const { return told_; }
    bool shown() const { return left_s_ > 0; }

private:
    double unheld_s_ = 0;  // the story played itself in a row, unheld
    double left_s_ = 0;    // of the line's showing
    bool told_ = false;
};

// A box on the canvas the line keeps clear of (a button a tap presses).
struct KeepClear {
    platform::Vec2 centre, size;
};

// The line in a box, where it covers none of the captions already in `out`
// (the scene's) and none of `keep`: below the banner's strip at the top,
// else above the one at the bottom, else in the middle; where all are
// taken, the one it covers least of.
void add_hold_hint(DrawList& out, std::span<const KeepClear> keep = {});

}  // namespace cr::front
