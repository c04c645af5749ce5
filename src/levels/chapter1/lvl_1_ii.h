// Chapter 1, level ii: two ways down the corridor, left or right. Either way
// an interstitial is asked for as the character sets off.
#pragma once

#include "levels/level.h"

namespace cr::levels {

class Lvl_1_ii : public Level {
public:
    Obj player;
    Obj btnPanel;
    SceneName sceneName1;
    SceneName sceneName2;

    static void describe(platform::Contract<Lvl_1_ii>& c);

    void on_scene_start() override;
    void on_frame() override;

    void Left();
    void Right();
    Sequence LeftIenum();
    Sequence RightIenum();

private:
    Animator animPlayer;
};

}  // namespace cr::levels
