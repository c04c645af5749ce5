/*
 * Runs a two-button choice: the frame hook drives the panel's reveal, and each handler starts a
 * sequence that animates the player and loads its scene. The animator fetched at the scene start
 * must be there before either sequence uses it.
 */
#include "levels/chapter1/lvl_1_iii.h"

namespace cr::levels {

void Lvl_1_iii::describe(platform::Contract<Lvl_1_iii>& c) {
    c.role(Role::Level)
        .state(&Lvl_1_iii::level_state)
        .field("player", &Lvl_1_iii::player, platform::kAnimator)
        .field("btnPanel", &Lvl_1_iii::btnPanel)
        .field("sceneName1", &Lvl_1_iii::sceneName1)
        .field("sceneName2", &Lvl_1_iii::sceneName2)
        .field("panelTime", &Lvl_1_iii::panelTime)
        .handler("Jump", &Lvl_1_iii::Jump)
        .handler("Throw", &Lvl_1_iii::Throw);
}

void Lvl_1_iii::on_scene_start() {
    timerOn = true;
    animPlayer = player.animator();
}

void Lvl_1_iii::on_frame() { reveal_panel(btnPanel); }

void Lvl_1_iii::Jump() { start(JumpIenum()); }
void Lvl_1_iii::Throw() { start(ThrowIenum()); }

Sequence Lvl_1_iii::JumpIenum() {
    btnPanel.hide();
    animPlayer.set_bool("jump");
    request_interstitial();
    co_await wait(3);
    load_scene(sceneName1);
}

Sequence Lvl_1_iii::ThrowIenum() {
    btnPanel.hide();
    animPlayer.set_bool("throw");
    request_interstitial();
    // 8.5 s against the jump's 3 s; the scene change waits on this time, not on the animation
    // itself.
    co_await wait(8.5f);
    request_rewarded();
    load_scene(sceneName2);
}

}  // namespace cr::levels
