/*
 * Plays a timed run of pictures that ends in a scene load. The same sequence is reached in two
 * ways: through the reveal in the frame hook, or directly through the handler.
 */
#include "levels/chapter1/lvl_1_vii.h"

namespace cr::levels {

void Lvl_1_vii::describe(platform::Contract<Lvl_1_vii>& c) {
    c.role(Role::Level)
        .state(&Lvl_1_vii::level_state)
        .field("player", &Lvl_1_vii::player, platform::kAnimator)
        .field("darkBg", &Lvl_1_vii::darkBg, platform::kStartsHidden)
        .field("imgPanel", &Lvl_1_vii::imgPanel, platform::kStartsHidden)
        .field("failed", &Lvl_1_vii::failed, platform::kStartsHidden)
        .field("sceneName1", &Lvl_1_vii::sceneName1)
        .field("panelTime", &Lvl_1_vii::panelTime)
        .handler("Player", &Lvl_1_vii::Player);
}

void Lvl_1_vii::on_scene_start() {
    timerOn = true;
    animPlayer = player.animator();
}

void Lvl_1_vii::on_frame() {
    reveal_sequence([this] { return PlayerIenum(); });
}

void Lvl_1_vii::Player() { start(PlayerIenum()); }

// Counted from its start, the dark is up from 3 s to 6 s and from 10 s to 13 s, and the picture
// from 4 s to 11 s. The picture thus comes and goes while the dark is up. The failure shows at 17
// s and the scene changes at 19 s.
Sequence Lvl_1_vii::PlayerIenum() {
    co_await wait(3);
    darkBg.show();
    co_await wait(1);
    imgPanel.show();
    co_await wait(2);
    darkBg.hide();
    co_await wait(4);
    darkBg.show();
    request_interstitial();
    co_await wait(1);
    imgPanel.hide();
    co_await wait(2);
    darkBg.hide();
    co_await wait(4);
    failed.show();
    co_await wait(2);
    load_scene(sceneName1);
}

}  // namespace cr::levels
