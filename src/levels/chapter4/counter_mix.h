// Chapter 4, the counter-mix: in the chemist's back room Mara undoes the
// tea's recipe. The file lists what went into the tea, in order; what undoes
// it is the same, added the other way round, and never the blue powder
// again. Each jar can be added once; the first wrong jar spoils the bowl.
#pragma once

#include <array>

#include "levels/level.h"

namespace cr::levels {

class CounterMix : public Level {
public:
    Obj jarPanel;  // the jars; shown when the count runs out, hidden while one pours
    Obj player;
    Obj bowl;    // shows the mix as it stands
    Obj done;    // the finished counter-mix, shown on the pass
    Obj spoilt;  // the spoilt bowl, shown on the fail
    Button btnChamomile, btnLavender, btnSugar, btnPowder;
    Sprite sBowl1, sBowl2, sBowl3, sBowlSpoilt;
    SceneName sceneName1;  // the counter-mix is made
    SceneName sceneName2;  // the bowl is spoilt: the failure card

    static void describe(platform::Contract<CounterMix>& c);

    void on_scene_start() override;
    void on_frame() override;

    void Chamomile();
    void Lavender();
    void Sugar();
    void Powder();

    enum class Jar { Chamomile, Lavender, Sugar, Powder };
    // The jars the counter-mix wants, in the order they go in: the tea's
    // recipe (powder, chamomile, lavender, sugar) backwards, less the powder.
    static constexpr std::array<Jar, 3> kOrder = {Jar::Sugar, Jar::Lavender, Jar::Chamomile};

private:
    Sequence Pour(Jar jar);
    Sequence Pass();
    Sequence Fail();

    Animator animPlayer;
    SpriteSlot srBowl;
    std::size_t added_ = 0;  // jars in the bowl, all of them right
    bool pouring_ = false;   // one jar at a time: a tap during a pour is refused
    bool judged_ = false;    // Pass or Fail has started
};

}  // namespace cr::levels
