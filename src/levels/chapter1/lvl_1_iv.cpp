/*
 * Plays an ending without input: the scene start turns the timer on, and the frame hook passes the
 * reveal a way to make the sequence that shows the failure and loads the next scene.
 */
#include "levels/chapter1/lvl_1_iv.h"

namespace cr::levels {

void Lvl_1_iv::describe(platform::Contract<Lvl_1_iv>& c) {
    c.role(Role::Level)
        .state(&Lvl_1_iv::level_state)
        .field("player", &Lvl_1_iv::player)
        .field("failed", &Lvl_1_iv::failed, platform::kStartsHidden)
        .field("sceneName1", &Lvl_1_iv::sceneName1)
        .field("panelTime", &Lvl_1_iv::panelTime);
}

void Lvl_1_iv::on_scene_start() {
    timerOn = true;
    animPlayer = player.animator();
}

void Lvl_1_iv::on_frame() {
    // The lambda only makes the sequence when called, so passing it on every frame starts nothing
    // by itself.
    reveal_sequence([this] { return Failed(); });
}

Sequence Lvl_1_iv::Failed() {
    request_rewarded();
    failed.show();
    co_await wait(3);
    load_scene(sceneName1);
}

}  // namespace cr::levels
