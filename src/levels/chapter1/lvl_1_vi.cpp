/*
 * Plays a short ending without input: the scene start turns the timer on, and the frame hook gives
 * the reveal a sequence that shows the failure, holds it for 3 s and loads the next scene.
 */
#include "levels/chapter1/lvl_1_vi.h"

namespace cr::levels {

void Lvl_1_vi::describe(platform::Contract<Lvl_1_vi>& c) {
    c.role(Role::Level)
        .state(&Lvl_1_vi::level_state)
        .field("player", &Lvl_1_vi::player)
        .field("failed", &Lvl_1_vi::failed, platform::kStartsHidden)
        .field("sceneName1", &Lvl_1_vi::sceneName1)
        .field("panelTime", &Lvl_1_vi::panelTime);
}

void Lvl_1_vi::on_scene_start() {
    timerOn = true;
    animPlayer = player.animator();
}

void Lvl_1_vi::on_frame() {
    reveal_sequence([this] { return LoadScene(); });
}

Sequence Lvl_1_vi::LoadScene() {
    failed.show();
    co_await wait(3);
    load_scene(sceneName1);
}

}  // namespace cr::levels
