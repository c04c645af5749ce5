/*
 * Runs a two-button choice. The scene start turns the timer on and fetches the animator, and each
 * frame hands the button panel to the reveal. A tapped handler then starts its own sequence, which
 * hides the panel, plays the answer's animation, works the door and loads that answer's scene.
 */
#include "levels/chapter1/lvl_1_i.h"

namespace cr::levels {

void Lvl_1_i::describe(platform::Contract<Lvl_1_i>& c) {
    c.role(Role::Level)
        .state(&Lvl_1_i::level_state)
        .field("player", &Lvl_1_i::player, platform::kAnimator)
        .field("doorClosed", &Lvl_1_i::doorClosed)
        .field("doorOpened", &Lvl_1_i::doorOpened)
        .field("phone", &Lvl_1_i::phone)
        .field("puncher", &Lvl_1_i::puncher)
        .field("btnPanel", &Lvl_1_i::btnPanel)
        .field("sceneName1", &Lvl_1_i::sceneName1)
        .field("sceneName2", &Lvl_1_i::sceneName2)
        .field("panelTime", &Lvl_1_i::panelTime)
        .handler("Puncher", &Lvl_1_i::Puncher)
        .handler("Phone", &Lvl_1_i::Phone);
}

void Lvl_1_i::on_scene_start() {
    timerOn = true;
    animPlayer = player.animator();
}

void Lvl_1_i::on_frame() { reveal_panel(btnPanel); }

void Lvl_1_i::Puncher() { start(PuncherIenum()); }
void Lvl_1_i::Phone() { start(PhoneIenum()); }

Sequence Lvl_1_i::PuncherIenum() {
    btnPanel.hide();
    animPlayer.set_bool("puncher");
    puncher.hide();
    co_await wait(7);
    // Started, not awaited: the door runs beside this sequence. It shuts again 5 s later, at 12 s,
    // and the scene changes at 13 s.
    start(CloseDoorIenu());
    request_interstitial();
    co_await wait(6);
    load_scene(sceneName1);
}

Sequence Lvl_1_i::PhoneIenum() {
    btnPanel.hide();
    animPlayer.set_bool("phone");
    phone.hide();
    co_await wait(7);
    start(CloseDoorIenu());
    request_interstitial();
    co_await wait(6);
    load_scene(sceneName2);
}

// Shared by both answers. The two door objects are swapped as a pair, so one of them shows at a
// time.
Sequence Lvl_1_i::CloseDoorIenu() {
    doorClosed.hide();
    doorOpened.show();
    co_await wait(5);
    doorClosed.show();
    doorOpened.hide();
}

}  // namespace cr::levels
