#include "levels/chapter3/lvl_3_ii.h"

namespace cr::levels {

void Lvl_3_ii::describe(platform::Contract<Lvl_3_ii>& c) {
    c.role(Role::Level)
        .state(&Lvl_3_ii::level_state)
        .field("player", &Lvl_3_ii::player, platform::kAnimator)
        .field("btnPanel", &Lvl_3_ii::btnPanel)
        .field("wrongComputer", &Lvl_3_ii::wrongComputer, platform::kStartsHidden)
        .field("sceneName1", &Lvl_3_ii::sceneName1)
        .field("sceneName2", &Lvl_3_ii::sceneName2)
        .field("panelTime", &Lvl_3_ii::panelTime)
        .handler("Cpu1", &Lvl_3_ii::Cpu1)
        .handler("Cpu2", &Lvl_3_ii::Cpu2);
}

void Lvl_3_ii::on_scene_start() {
    timerOn = true;
    animPlayer = player.animator();
}

void Lvl_3_ii::on_frame() { reveal_panel(btnPanel); }

void Lvl_3_ii::Cpu1() { start(Cpu1Ienu()); }
void Lvl_3_ii::Cpu2() { start(Cpu2Ienu()); }

Sequence Lvl_3_ii::Cpu1Ienu() {
    btnPanel.hide();
    co_await wait(1);
    animPlayer.set_int("cpu", 1);
    co_await wait(4);
    wrongComputer.show();
    request_interstitial();
    co_await wait(6);
    load_scene(sceneName1);
}

// The ad is asked for in the very step that leaves the scene, so the request
// comes first and the load replaces the scene right after it.
Sequence Lvl_3_ii::Cpu2Ienu() {
    btnPanel.hide();
    co_await wait(1);
    animPlayer.set_int("cpu", 2);
    co_await wait(8);
    request_interstitial();
    load_scene(sceneName2);
}

}  // namespace cr::levels
