// Chapter 3, level ii: two computers on the desk, and only one holds what
// she came for. Both answers set "cpu"; the first also shows its screen.
#pragma once

#include "levels/level.h"

namespace cr::levels {

class Lvl_3_ii : public Level {
public:
    Obj player;
    Obj btnPanel;
    Obj wrongComputer;
    SceneName sceneName1;
    SceneName sceneName2;

    static void describe(platform::Contract<Lvl_3_ii>& c);

    void on_scene_start() override;
    void on_frame() override;

    void Cpu1();
    void Cpu2();

private:
    Sequence Cpu1Ienu();
    Sequence Cpu2Ienu();

    Animator animPlayer;
};

}  // namespace cr::levels
