// Chapter 1, level iv: the failure after punching the card. No buttons: after
// its delay the failure picture is shown, a rewarded ad is asked for, and
// the scene named for it follows.
#pragma once

#include "levels/level.h"

namespace cr::levels {

class Lvl_1_iv : public Level {
public:
    Obj player;
    Obj failed;
    SceneName sceneName1;

    static void describe(platform::Contract<Lvl_1_iv>& c);

    void on_scene_start() override;
    void on_frame() override;

    Sequence Failed();

private:
    Animator animPlayer;
};

}  // namespace cr::levels
