// Chapter 3, level i: the side door, or on down the corridor under the
// camera. Either way an interstitial is asked for before the answer's scene.
#pragma once

#include "levels/level.h"

namespace cr::levels {

class Lvl_3_i : public Level {
public:
    Obj player;
    Obj btnPanel;
    Obj doorOpened1;
    Obj doorOpened2;
    Obj cam;
    SceneName sceneName1;
    SceneName sceneName2;

    static void describe(platform::Contract<Lvl_3_i>& c);

    void on_scene_start() override;
    void on_frame() override;

    void Door();
    void Next();

private:
    Sequence DoorIenu();
    Sequence NextIenu();

    Animator animPlayer;
    Animator animCam;
};

}  // namespace cr::levels
