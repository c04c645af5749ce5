// Chapter 1, level vi: the failure after the wrong answer of level ii. No
// buttons: after its delay the failure picture is shown and the scene named
// for it follows.
#pragma once

#include "levels/level.h"

namespace cr::levels {

class Lvl_1_vi : public Level {
public:
    Obj player;
    Obj failed;
    SceneName sceneName1;

    static void describe(platform::Contract<Lvl_1_vi>& c);

    void on_scene_start() override;
    void on_frame() override;

    Sequence LoadScene();

private:
    Animator animPlayer;
};

}  // namespace cr::levels
