// Chapter 1, level v: the teacher is coming. Slip out of the door, or hide in
// the cupboard, where the teacher finds the character and stays.
#pragma once

#include "levels/level.h"

namespace cr::levels {

class Lvl_1_v : public Level {
public:
    Obj player;
    Obj btnPanel;
    Obj door;
    Obj cupboardDoor;
    Obj teacher;
    SceneName sceneName1;
    SceneName sceneName2;

    static void describe(platform::Contract<Lvl_1_v>& c);

    void on_scene_start() override;
    void on_frame() override;

    void Door();
    void Cupboard();
    Sequence DoorIenum();
    Sequence CupboardIenum();

private:
    Animator animPlayer;
};

}  // namespace cr::levels
