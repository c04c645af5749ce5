// Chapter 1, level ix: the failure after the wrong answer of level iii. No
// buttons: after its delay the character kneels, then the failure picture is
// shown, and the scene named for it follows.
#pragma once

#include "levels/level.h"

namespace cr::levels {

class Lvl_1_ix : public Level {
public:
    Obj player;
    Obj failed;
    Obj kneel;
    SceneName sceneName1;

    static void describe(platform::Contract<Lvl_1_ix>& c);

    void on_scene_start() override;
    void on_frame() override;

    Sequence Failed();

private:
    Animator animPlayer;
};

}  // namespace cr::levels
