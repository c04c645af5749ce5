/*
 * Counts drops into two cups and judges both counts once. The scene's start arms the inherited
 * countdown, and the per-frame step keeps the drop panel hidden until it runs out. Taps then raise
 * one cup's count through a shared helper, and serving freezes both counts and starts one of two
 * sequences, each ending in a scene load.
 */
#include "levels/chapter6/doses.h"

#include <algorithm>

namespace cr::levels {

void Doses::describe(platform::Contract<Doses>& c) {
    using platform::kAnimator;
    using platform::kSpriteRenderer;
    using platform::kStartsHidden;
    c.role(Role::Level)
        .field("dropPanel", &Doses::dropPanel, kStartsHidden)
        .field("player", &Doses::player, kAnimator)
        .field("harryCup", &Doses::harryCup, kSpriteRenderer)
        .field("davidCup", &Doses::davidCup, kSpriteRenderer)
        .field("cured", &Doses::cured, kStartsHidden)
        .field("wrong", &Doses::wrong, kStartsHidden)
        .field("btnHarry", &Doses::btnHarry)
        .field("btnDavid", &Doses::btnDavid)
        .field("sDrops0", &Doses::sDrops0)
        .field("sDrops1", &Doses::sDrops1)
        .field("sDrops2", &Doses::sDrops2)
        .field("sDrops3", &Doses::sDrops3)
        .field("sDrops4", &Doses::sDrops4)
        .field("sceneName1", &Doses::sceneName1)
        .field("sceneName2", &Doses::sceneName2)
        .field("panelTime", &Doses::panelTime)
        .optional("harryCups", &Doses::harryCups)
        .optional("davidCups", &Doses::davidCups)
        .optional("maxDrops", &Doses::maxDrops)
        .handler("DropHarry", &Doses::DropHarry)
        .handler("DropDavid", &Doses::DropDavid)
        .handler("Serve", &Doses::Serve);
}

void Doses::on_scene_start() {
    timerOn = true;
    // The cups show at most four drops; a scene asking for more gets four.
    maxDrops = std::clamp(maxDrops, 1, 4);
    animPlayer = player.animator();
    srHarry = harryCup.sprite_renderer();
    srDavid = davidCup.sprite_renderer();
    srHarry.set(sDrops0);
    srDavid.set(sDrops0);
}

void Doses::on_frame() { reveal_panel(dropPanel); }

void Doses::DropHarry() { drop(harryDrops_, btnHarry, srHarry); }
void Doses::DropDavid() { drop(davidDrops_, btnDavid, srDavid); }

// The count comes by reference, so one body serves both cups.
void Doses::drop(int& drops, Button button, SpriteSlot cup) {
    if (served_ || drops >= maxDrops) return;
    ++drops;
    const Sprite shown[] = {sDrops0, sDrops1, sDrops2, sDrops3, sDrops4};
    // The count is raised first, so it is the sprite's index: the second drop shows sDrops2.
    cup.set(shown[drops]);
    animPlayer.set_bool("drop");
    if (drops == maxDrops) button.object().hide();
}

void Doses::Serve() {
    // A second call must not start another ending; drop() reads the same flag.
    if (served_) return;
    served_ = true;
    dropPanel.hide();
    animPlayer.set_bool("serve");
    // With 3 and 2 wanted, 3 and 2 passes while 2 and 3 fails, though the totals agree.
    start(harryDrops_ == harryCups && davidDrops_ == davidCups ? Pass() : Fail());
}

// The boys are seen cured before the ad is asked for.
Sequence Doses::Pass() {
    co_await wait(2);
    cured.show();
    co_await wait(2);
    request_interstitial();
    co_await wait(2);
    load_scene(sceneName1);
}

Sequence Doses::Fail() {
    co_await wait(2);
    wrong.show();
    co_await wait(3);
    load_scene(sceneName2);
}

}  // namespace cr::levels
