/*
 * Fades in a panel with two choices, then leaves the scene waiting. The frame hook gives the
 * reveal the opening sequence, which loads nothing itself; only the two handlers move on, at once
 * and without a sequence.
 */
#include "levels/chapter2/lvl_2_i.h"

namespace cr::levels {

void Lvl_2_i::describe(platform::Contract<Lvl_2_i>& c) {
    c.role(Role::Level)
        .state(&Lvl_2_i::level_state)
        .field("bookPanel", &Lvl_2_i::bookPanel)
        .field("darkBg", &Lvl_2_i::darkBg)
        .field("sceneName1", &Lvl_2_i::sceneName1)
        .field("sceneName2", &Lvl_2_i::sceneName2)
        .field("panelTime", &Lvl_2_i::panelTime)
        .handler("David", &Lvl_2_i::David)
        .handler("Harry", &Lvl_2_i::Harry);
}

void Lvl_2_i::on_scene_start() { timerOn = true; }

void Lvl_2_i::on_frame() {
    reveal_sequence([this] { return BookPanel(); }, darkBg);
}

// The branch lives only in which scene is loaded: nothing is remembered.
void Lvl_2_i::David() { load_scene(sceneName1); }
void Lvl_2_i::Harry() { load_scene(sceneName2); }

// The panel is shown at 0.8 s while the dark is still up, and uncovered when the dark goes at 2 s.
Sequence Lvl_2_i::BookPanel() {
    darkBg.show();
    co_await wait(0.8f);
    request_interstitial();
    bookPanel.show();
    co_await wait(1.2f);
    darkBg.hide();
}

}  // namespace cr::levels
