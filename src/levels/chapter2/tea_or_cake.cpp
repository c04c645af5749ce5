/*
 * Runs what both twins share: the panel reveal, the handlers and the tea answer. Cake starts
 * whichever CakeIenu the twin overrides.
 */
#include "levels/chapter2/tea_or_cake.h"

namespace cr::levels {

void TeaOrCake::on_scene_start() {
    timerOn = true;
    animPlayer = player.animator();
    animTeacher = teacher.animator();
}

void TeaOrCake::on_frame() { reveal_panel(btnPanel); }

void TeaOrCake::Tea() { start(TeaIenu()); }
void TeaOrCake::Cake() { start(CakeIenu()); }

Sequence TeaOrCake::TeaIenu() {
    btnPanel.hide();
    co_await wait(0.8f);
    // This test and the one before the kneel exclude each other, so a tea answer asks for one
    // interstitial at most.
    if (tea_ad_ == TeaAd::WithTea) request_interstitial();
    animPlayer.set_bool("tea");
    co_await wait(1);
    animTeacher.set_bool("tea1");
    co_await wait(8);
    if (tea_ad_ == TeaAd::WithKneel) request_interstitial();
    player.hide();
    kneel.show();
    co_await wait(2);
    fail.show();
    co_await wait(2);
    load_scene(sceneName2);
}

}  // namespace cr::levels
