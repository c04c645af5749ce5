// Chapter 5, level i: the circuit assembly. Four stages, battery, inductor,
// LED and resistor, each a panel of five variants; every pick leads on alike,
// and once the resistor is in the circuit is complete and the chapter ends.
#pragma once

#include <array>

#include "levels/level.h"

namespace cr::levels {

class Lvl_5_i : public Level {
public:
    Obj player;
    Obj blackPanel;
    Obj ledPanel;
    Obj inductorPanel;
    Obj batterypanel;
    Obj resistorPanel;
    Obj resistor;
    Obj led;
    Obj inductor;
    Obj battery;
    Obj bg1, bg2, bg3, bg4;
    Obj darkBg;
    SceneName sceneName1;  // where the finished circuit leads
    SceneName sceneName2;  // carried by the scene; no step reads it
    Sprite sLed1, sLed2, sLed3, sLed4, sLed5;
    Sprite sResistor1, sResistor2, sResistor3, sResistor4, sResistor5;
    Sprite sInductor1, sInductor2, sInductor3, sInductor4, sInductor5;
    Sprite sBattery1, sBattery2, sBattery3, sBattery4, sBattery5;
    // Never set by the scene or a step: it stays 0.
    int no = 0;

    static void describe(platform::Contract<Lvl_5_i>& c);

    void on_scene_start() override;
    void on_frame() override;

private:
    enum Stage { kBattery, kInductor, kLed, kResistor };

    // What one stage's part sequence acts on; the four differ only in these.
    struct StageParts {
        Obj Lvl_5_i::*panel;
        SpriteSlot Lvl_5_i::*slot;
        Obj Lvl_5_i::*background;
        Obj Lvl_5_i::*next_panel;  // null for the last stage
        std::array<Sprite Lvl_5_i::*, 5> variants;
    };
    static const std::array<StageParts, 4> kStages;

    // The handlers Battery1 ... Resistor5: each starts its part sequence
    // (Battery1Ienu ... Resistor5Ienu), which is PartIenu over its stage and
    // variant.
    template <Stage stage, int variant>
    void pick() {
        start(PartIenu(stage, variant));
    }
    Sequence PartIenu(Stage stage, int variant);

    Animator animPlayer;
    SpriteSlot srLed;
    SpriteSlot srInductor;
    SpriteSlot srBattery;
    SpriteSlot srResistor;
};

}  // namespace cr::levels
