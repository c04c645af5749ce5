/*
 * Runs a two-way choice. The reveal timer brings up btnPanel, and each button starts a timed
 * sequence that hides the panel, sets the player's animation going, shows that answer's door
 * object for a while and loads its scene. Both sequences use the animators fetched at scene start,
 * so that must have run before a tap.
 */
#include "levels/chapter3/lvl_3_i.h"

namespace cr::levels {

void Lvl_3_i::describe(platform::Contract<Lvl_3_i>& c) {
    c.role(Role::Level)
        .state(&Lvl_3_i::level_state)
        .field("player", &Lvl_3_i::player, platform::kAnimator)
        .field("btnPanel", &Lvl_3_i::btnPanel)
        .field("doorOpened1", &Lvl_3_i::doorOpened1, platform::kStartsHidden)
        .field("doorOpened2", &Lvl_3_i::doorOpened2, platform::kStartsHidden)
        .field("cam", &Lvl_3_i::cam, platform::kAnimator)
        .field("sceneName1", &Lvl_3_i::sceneName1)
        .field("sceneName2", &Lvl_3_i::sceneName2)
        .field("panelTime", &Lvl_3_i::panelTime)
        .handler("Door", &Lvl_3_i::Door)
        .handler("Next", &Lvl_3_i::Next);
}

void Lvl_3_i::on_scene_start() {
    timerOn = true;
    animPlayer = player.animator();
    animCam = cam.animator();
}

void Lvl_3_i::on_frame() { reveal_panel(btnPanel); }

void Lvl_3_i::Door() { start(DoorIenu()); }
void Lvl_3_i::Next() { start(NextIenu()); }

Sequence Lvl_3_i::DoorIenu() {
    btnPanel.hide();
    co_await wait(1);
    animPlayer.set_bool("door");
    co_await wait(8);
    doorOpened1.show();
    co_await wait(5.5f);
    // Asked for 14.5 s after the tap (1 + 8 + 5.5), which leaves 1.5 s before the scene goes.
    request_interstitial();
    doorOpened1.hide();
    co_await wait(1.5f);
    load_scene(sceneName1);
}

Sequence Lvl_3_i::NextIenu() {
    btnPanel.hide();
    co_await wait(1);
    animPlayer.set_bool("next");
    co_await wait(5);
    animCam.set_bool("cam");
    co_await wait(5);
    request_interstitial();
    // The door shows from 11 s to 15.5 s after the tap, and the scene is left at 17 s.
    doorOpened2.show();
    co_await wait(4.5f);
    doorOpened2.hide();
    co_await wait(1.5f);
    load_scene(sceneName2);
}

}  // namespace cr::levels
