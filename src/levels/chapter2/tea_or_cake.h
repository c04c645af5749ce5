// Tea or cake, the fifth level of chapter 2, shared by its twin levels: the
// fields, the reveal timer, both handlers and the tea answer. Each twin writes
// its own cake answer; the tea answers differ only in when the ad is asked for.
#pragma once

#include "levels/level.h"

namespace cr::levels {

class TeaOrCake : public Level {
public:
    Obj btnPanel;
    Obj teacher;
    Obj player;
    Obj smoke;
    Obj rat;
    Obj kneel;
    Obj fail;
    SceneName sceneName1;
    SceneName sceneName2;

protected:
    Animator animPlayer;
    Animator animTeacher;

public:
    void on_scene_start() override;
    void on_frame() override;

    void Tea();
    void Cake();

protected:
    // Where the tea answer asks for its interstitial.
    enum class TeaAd {
        WithTea,    // as the character takes the tea, 0.8 s after the tap
        WithKneel,  // as the character goes down, 9.8 s after the tap
    };
    explicit TeaOrCake(TeaAd tea_ad) : tea_ad_(tea_ad) {}

    template <class S>
    static void describe_level(platform::Contract<S>& c) {
        using platform::kAnimator;
        c.role(Role::Level)
            .state(&S::level_state)
            .field("btnPanel", &S::btnPanel)
            .field("teacher", &S::teacher, kAnimator)
            .field("player", &S::player, kAnimator)
            .field("smoke", &S::smoke)
            .field("rat", &S::rat)
            .field("kneel", &S::kneel)
            .field("fail", &S::fail)
            .field("sceneName1", &S::sceneName1)
            .field("sceneName2", &S::sceneName2)
            .field("panelTime", &S::panelTime)
            .handler("Tea", &S::Tea)
            .handler("Cake", &S::Cake);
    }

private:
    Sequence TeaIenu();
    virtual Sequence CakeIenu() = 0;

    TeaAd tea_ad_;
};

}  // namespace cr::levels
