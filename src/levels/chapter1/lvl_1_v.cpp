/*
 * Runs a two-button choice whose answers differ in length and in the objects they show. The scene
 * start turns the timer on and fetches the animator, the frame hook offers the panel for reveal,
 * and each handler starts a sequence that steps through timed shows and hides before loading a
 * scene.
 */
#include "levels/chapter1/lvl_1_v.h"

namespace cr::levels {

void Lvl_1_v::describe(platform::Contract<Lvl_1_v>& c) {
    c.role(Role::Level)
        .state(&Lvl_1_v::level_state)
        .field("player", &Lvl_1_v::player, platform::kAnimator)
        .field("btnPanel", &Lvl_1_v::btnPanel)
        .field("door", &Lvl_1_v::door, platform::kStartsHidden)
        .field("cupboardDoor", &Lvl_1_v::cupboardDoor, platform::kStartsHidden)
        .field("teacher", &Lvl_1_v::teacher, platform::kStartsHidden)
        .field("sceneName1", &Lvl_1_v::sceneName1)
        .field("sceneName2", &Lvl_1_v::sceneName2)
        .field("panelTime", &Lvl_1_v::panelTime)
        .handler("Door", &Lvl_1_v::Door)
        .handler("Cupboard", &Lvl_1_v::Cupboard);
}

void Lvl_1_v::on_scene_start() {
    timerOn = true;
    animPlayer = player.animator();
}

void Lvl_1_v::on_frame() { reveal_panel(btnPanel); }

void Lvl_1_v::Door() { start(DoorIenum()); }
void Lvl_1_v::Cupboard() { start(CupboardIenum()); }

// The door shows from 6 s to 10 s and the scene changes at 12 s. This first handler leads to
// sceneName2, and the cupboard to sceneName1.
Sequence Lvl_1_v::DoorIenum() {
    btnPanel.hide();
    animPlayer.set_bool("door");
    co_await wait(6);
    door.show();
    co_await wait(4);
    request_interstitial();
    door.hide();
    co_await wait(2);
    load_scene(sceneName2);
}

// The teacher is never hidden again: the scene change takes them away.
Sequence Lvl_1_v::CupboardIenum() {
    btnPanel.hide();
    animPlayer.set_bool("cupboard");
    co_await wait(3);
    teacher.show();
    cupboardDoor.show();
    co_await wait(3);
    cupboardDoor.hide();
    request_interstitial();
    co_await wait(5);
    // The cupboard door shows twice, from 3 s to 6 s and from 11 s to 14 s; the scene changes at
    // 30 s.
    cupboardDoor.show();
    co_await wait(3);
    cupboardDoor.hide();
    co_await wait(16);
    load_scene(sceneName1);
}

}  // namespace cr::levels
