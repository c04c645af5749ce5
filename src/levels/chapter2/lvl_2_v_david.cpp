/*
 * Supplies the cake answer that the shared Cake handler starts: the teacher gives way to smoke and
 * rat after 8.8 s, and the scene changes at 14.8 s.
 */
#include "levels/chapter2/lvl_2_v_david.h"

namespace cr::levels {

Sequence Lvl_2_v_david::CakeIenu() {
    btnPanel.hide();
    co_await wait(0.8f);
    animPlayer.set_bool("cake");
    co_await wait(1);
    animTeacher.set_bool("cake1");
    co_await wait(7);
    request_interstitial();
    smoke.show();
    teacher.hide();
    rat.show();
    co_await wait(6);
    load_scene(sceneName1);
}

}  // namespace cr::levels
