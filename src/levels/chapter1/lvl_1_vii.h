// Chapter 1, level vii: found in the cupboard. No question here: after its
// delay the scene darkens, shows what happened, and ends on the failure picture.
#pragma once

#include "levels/level.h"

namespace cr::levels {

class Lvl_1_vii : public Level {
public:
    Obj player;
    Obj darkBg;
    Obj imgPanel;
    Obj failed;
    SceneName sceneName1;

    static void describe(platform::Contract<Lvl_1_vii>& c);

    void on_scene_start() override;
    void on_frame() override;

    // Starts the sequence at once, beside the one the timer will start.
    void Player();
    Sequence PlayerIenum();

private:
    Animator animPlayer;  // fetched like every level's; nothing here animates it
};

}  // namespace cr::levels
