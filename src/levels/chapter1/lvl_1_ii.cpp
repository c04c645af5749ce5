/*
 * Runs a two-button choice whose answers differ only in animation and next scene. The scene start
 * turns the timer on and fetches the animator, the frame hook offers the panel for reveal, and a
 * handler starts the sequence that ends in a scene load.
 */
#include "levels/chapter1/lvl_1_ii.h"

namespace cr::levels {

void Lvl_1_ii::describe(platform::Contract<Lvl_1_ii>& c) {
    c.role(Role::Level)
        .state(&Lvl_1_ii::level_state)
        .field("player", &Lvl_1_ii::player, platform::kAnimator)
        .field("btnPanel", &Lvl_1_ii::btnPanel)
        .field("sceneName1", &Lvl_1_ii::sceneName1)
        .field("sceneName2", &Lvl_1_ii::sceneName2)
        .field("panelTime", &Lvl_1_ii::panelTime)
        .handler("Left", &Lvl_1_ii::Left)
        .handler("Right", &Lvl_1_ii::Right);
}

void Lvl_1_ii::on_scene_start() {
    timerOn = true;
    animPlayer = player.animator();
}

void Lvl_1_ii::on_frame() { reveal_panel(btnPanel); }

void Lvl_1_ii::Left() { start(LeftIenum()); }
void Lvl_1_ii::Right() { start(RightIenum()); }

// The panel goes first, so no second answer can be tapped during the 5 s before the scene changes.
Sequence Lvl_1_ii::LeftIenum() {
    btnPanel.hide();
    animPlayer.set_bool("left");
    request_interstitial();
    co_await wait(5);
    load_scene(sceneName1);
}

Sequence Lvl_1_ii::RightIenum() {
    btnPanel.hide();
    animPlayer.set_bool("right");
    request_interstitial();
    co_await wait(5);
    load_scene(sceneName2);
}

}  // namespace cr::levels
