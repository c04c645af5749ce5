#include "levels/chapter2/lvl_2_v_harry.h"

namespace cr::levels {

// Harry's scene holds smoke and a rat as the shared fields ask, but this
// answer never touches them.
Sequence Lvl_2_v_harry::CakeIenu() {
    btnPanel.hide();
    co_await wait(0.8f);
    animTeacher.set_bool("giant");
    co_await wait(5.5f);
    animPlayer.set_bool("run");
    request_interstitial();
    co_await wait(7);
    fail.show();
    co_await wait(2);
    load_scene(sceneName1);
}

}  // namespace cr::levels
