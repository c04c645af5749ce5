/*
 * Plays a two-step ending without input: the frame hook hands its sequence to the reveal, which
 * the timer turned on at the scene start goes with.
 */
#include "levels/chapter1/lvl_1_ix.h"

namespace cr::levels {

void Lvl_1_ix::describe(platform::Contract<Lvl_1_ix>& c) {
    c.role(Role::Level)
        .state(&Lvl_1_ix::level_state)
        .field("player", &Lvl_1_ix::player)
        .field("failed", &Lvl_1_ix::failed, platform::kStartsHidden)
        .field("kneel", &Lvl_1_ix::kneel, platform::kStartsHidden)
        .field("sceneName1", &Lvl_1_ix::sceneName1)
        .field("panelTime", &Lvl_1_ix::panelTime);
}

void Lvl_1_ix::on_scene_start() {
    timerOn = true;
    animPlayer = player.animator();
}

void Lvl_1_ix::on_frame() {
    reveal_sequence([this] { return Failed(); });
}

Sequence Lvl_1_ix::Failed() {
    // The kneeling figure is an object of its own, so the player is hidden as it appears;
    // otherwise both would be seen. The failure follows at 3 s and the scene change at 6 s.
    kneel.show();
    player.hide();
    co_await wait(3);
    failed.show();
    co_await wait(3);
    load_scene(sceneName1);
}

}  // namespace cr::levels
