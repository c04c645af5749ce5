// Chapter 1, level i: punch the card or take the call. Either way the door
// opens, an interstitial is asked for, and the answer's scene follows.
#pragma once

#include "levels/level.h"

namespace cr::levels {

class Lvl_1_i : public Level {
public:
    Obj player;
    Obj doorClosed;
    Obj doorOpened;
    Obj phone;
    Obj puncher;
    Obj btnPanel;
    SceneName sceneName1;
    SceneName sceneName2;

    static void describe(platform::Contract<Lvl_1_i>& c);

    void on_scene_start() override;
    void on_frame() override;

    void Puncher();
    void Phone();
    Sequence PuncherIenum();
    Sequence PhoneIenum();
    Sequence CloseDoorIenu();

private:
    Animator animPlayer;
};

}  // namespace cr::levels
