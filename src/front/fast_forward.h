// Fast-forward: while the story plays itself out (a sequence runs and no
// answer waits for the player), holding a finger or the mouse down on the
// scene, or holding the space bar, plays the game at four times its pace.
//
// The game stays the same game: a fast frame is kFastForward game frames of
// the platform frame's own time, never one longer frame, so every step of a
// sequence lands on the same beat of game time, and the trace of a play is
// the same, frame for frame, at either pace.
#pragma once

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

}  // namespace cr::front
