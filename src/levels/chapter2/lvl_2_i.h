// Chapter 2, level i: the book that splits the chapter. After a dark fade the
// book panel offers David or Harry; the pick loads that branch's first scene.
#pragma once

#include "levels/level.h"

namespace cr::levels {

class Lvl_2_i : public Level {
public:
    Obj bookPanel;
    Obj darkBg;
    SceneName sceneName1;
    SceneName sceneName2;

    static void describe(platform::Contract<Lvl_2_i>& c);

    void on_scene_start() override;
    void on_frame() override;

    void David();
    void Harry();

private:
    Sequence BookPanel();
};

}  // namespace cr::levels
