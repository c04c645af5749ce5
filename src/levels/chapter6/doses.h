// Chapter 6, the doses: the counter-mix goes into Harry's and David's cups,
// one drop for every cup of the teacher's tea each of them drank (the file's
// list of pupils says how many). Each tap is one drop; a cup holds at most
// `maxDrops`, and its button goes once it is full. Serving judges both cups:
// both exact and the boys come back to themselves, anything else fails.
#pragma once

#include <array>

#include "levels/level.h"

namespace cr::levels {

class Doses : public Level {
public:
    Obj dropPanel;  // the drop and serve buttons; shown when the count runs out
    Obj player;
    Obj harryCup;  // each shows its drops so far
    Obj davidCup;
    Obj cured;  // the boys themselves again, shown on the pass
    Obj wrong;  // the boys still odd, shown on the fail
    Button btnHarry, btnDavid;
    // The cups' sprites, by drops in them: 0 up to maxDrops.
    Sprite sDrops0, sDrops1, sDrops2, sDrops3, sDrops4;
    int harryCups = 0;  // cups of tea each drank: the drops each needs
    int davidCups = 0;
    int maxDrops = 4;
    SceneName sceneName1;  // both doses right
    SceneName sceneName2;  // a dose wrong: the failure card

    static void describe(platform::Contract<Doses>& c);

    void on_scene_start() override;
    void on_frame() override;

    void DropHarry();
    void DropDavid();
    void Serve();

private:
    void drop(int& drops, Button button, SpriteSlot cup);
    Sequence Pass();
    Sequence Fail();

    Animator animPlayer;
    SpriteSlot srHarry, srDavid;
    int harryDrops_ = 0;
    int davidDrops_ = 0;
    bool served_ = false;
};

}  // namespace cr::levels
