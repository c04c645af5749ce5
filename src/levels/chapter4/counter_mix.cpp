/*
 * Lets the player add jars to a bowl in a fixed order. The reveal timer opens the jar panel, and
 * each tap starts Pour, which checks the jar against kOrder and either brings the panel back for
 * the next one or starts Pass or Fail. The pours share added_, pouring_ and judged_, which decide
 * whether a tap counts and which jar is wanted.
 */
#include "levels/chapter4/counter_mix.h"

namespace cr::levels {

void CounterMix::describe(platform::Contract<CounterMix>& c) {
    using platform::kAnimator;
    using platform::kSpriteRenderer;
    using platform::kStartsHidden;
    c.role(Role::Level)
        .field("jarPanel", &CounterMix::jarPanel, kStartsHidden)
        .field("player", &CounterMix::player, kAnimator)
        .field("bowl", &CounterMix::bowl, kSpriteRenderer)
        .field("done", &CounterMix::done, kStartsHidden)
        .field("spoilt", &CounterMix::spoilt, kStartsHidden)
        .field("btnChamomile", &CounterMix::btnChamomile)
        .field("btnLavender", &CounterMix::btnLavender)
        .field("btnSugar", &CounterMix::btnSugar)
        .field("btnPowder", &CounterMix::btnPowder)
        .field("sBowl1", &CounterMix::sBowl1)
        .field("sBowl2", &CounterMix::sBowl2)
        .field("sBowl3", &CounterMix::sBowl3)
        .field("sBowlSpoilt", &CounterMix::sBowlSpoilt)
        .field("sceneName1", &CounterMix::sceneName1)
        .field("sceneName2", &CounterMix::sceneName2)
        .field("panelTime", &CounterMix::panelTime)
        .handler("Chamomile", &CounterMix::Chamomile)
        .handler("Lavender", &CounterMix::Lavender)
        .handler("Sugar", &CounterMix::Sugar)
        .handler("Powder", &CounterMix::Powder);
}

void CounterMix::on_scene_start() {
    timerOn = true;
    animPlayer = player.animator();
    srBowl = bowl.sprite_renderer();
}

void CounterMix::on_frame() { reveal_panel(jarPanel); }

void CounterMix::Chamomile() { start(Pour(Jar::Chamomile)); }
void CounterMix::Lavender() { start(Pour(Jar::Lavender)); }
void CounterMix::Sugar() { start(Pour(Jar::Sugar)); }
void CounterMix::Powder() { start(Pour(Jar::Powder)); }

// The jar goes in the moment it is tapped; the bowl shows what came of it a
// second later, as the mix settles.
Sequence CounterMix::Pour(Jar jar) {
    // A refused tap leaves before its button is hidden, so that jar is not used up.
    if (pouring_ || judged_) co_return;
    pouring_ = true;
    const Button buttons[] = {btnChamomile, btnLavender, btnSugar, btnPowder};
    // The enum value is the index, so the array above must keep the order of Jar: Sugar is 2 and
    // picks btnSugar.
    buttons[static_cast<std::size_t>(jar)].object().hide();
    jarPanel.hide();
    animPlayer.set_bool("pour");
    co_await wait(1);
    pouring_ = false;
    // added_ is also the index of the jar wanted next: 0 wants Sugar, 1 Lavender, 2 Chamomile. It
    // is never 3 here, because the third right jar sets judged_ and later taps are refused.
    if (jar != kOrder[added_]) {
        judged_ = true;
        start(Fail());
        co_return;
    }
    const Sprite stages[] = {sBowl1, sBowl2, sBowl3};
    srBowl.set(stages[added_]);
    // Counted only after the stage is drawn, so the first right jar shows sBowl1.
    if (++added_ == kOrder.size()) {
        judged_ = true;
        start(Pass());
        co_return;
    }
    jarPanel.show();
}

// The made mix is seen before the ad is asked for, so an ad that shows at
// once does not cover the moment it worked.
Sequence CounterMix::Pass() {
    done.show();
    animPlayer.set_bool("cheer");
    co_await wait(1.5f);
    request_interstitial();
    co_await wait(1.5f);
    load_scene(sceneName1);
}

Sequence CounterMix::Fail() {
    srBowl.set(sBowlSpoilt);
    spoilt.show();
    co_await wait(3);
    load_scene(sceneName2);
}

}  // namespace cr::levels
