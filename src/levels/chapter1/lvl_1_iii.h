// Chapter 1, level iii: jump over the obstacle or throw something at it. The
// throw takes longer and ends with a rewarded ad asked for as well.
#pragma once

#include "levels/level.h"

namespace cr::levels {

class Lvl_1_iii : public Level {
public:
    Obj player;
    Obj btnPanel;
    SceneName sceneName1;
    SceneName sceneName2;

    static void describe(platform::Contract<Lvl_1_iii>& c);

    void on_scene_start() override;
    void on_frame() override;

    void Jump();
    void Throw();
    Sequence JumpIenum();
    Sequence ThrowIenum();

private:
    Animator animPlayer;
};

}  // namespace cr::levels
