/*
 * Has the player build a circuit in four stages: battery, inductor, LED and resistor. One
 * sequence, PartIenu, plays any stage, reading from kStages which panel, slot, sprites and
 * background belong to it and which panel opens next. The timer opens the battery panel, each
 * stage then opens the one after it, and the resistor, having none, ends the level. Scene start
 * must fetch the slots and the animator before the first part is picked.
 */
#include "levels/chapter5/lvl_5_i.h"

namespace cr::levels {

// clang-format off
const std::array<Lvl_5_i::StageParts, 4> Lvl_5_i::kStages{{
//    panel                    slot                  background     opens at step 6
    {&Lvl_5_i::batterypanel,  &Lvl_5_i::srBattery,  &Lvl_5_i::bg1, &Lvl_5_i::inductorPanel,
     {&Lvl_5_i::sBattery1,  &Lvl_5_i::sBattery2,  &Lvl_5_i::sBattery3,  &Lvl_5_i::sBattery4,  &Lvl_5_i::sBattery5}},
    {&Lvl_5_i::inductorPanel, &Lvl_5_i::srInductor, &Lvl_5_i::bg2, &Lvl_5_i::ledPanel,
     {&Lvl_5_i::sInductor1, &Lvl_5_i::sInductor2, &Lvl_5_i::sInductor3, &Lvl_5_i::sInductor4, &Lvl_5_i::sInductor5}},
    {&Lvl_5_i::ledPanel,      &Lvl_5_i::srLed,      &Lvl_5_i::bg3, &Lvl_5_i::resistorPanel,
     {&Lvl_5_i::sLed1,      &Lvl_5_i::sLed2,      &Lvl_5_i::sLed3,      &Lvl_5_i::sLed4,      &Lvl_5_i::sLed5}},
    {&Lvl_5_i::resistorPanel, &Lvl_5_i::srResistor, &Lvl_5_i::bg4, nullptr,
     {&Lvl_5_i::sResistor1, &Lvl_5_i::sResistor2, &Lvl_5_i::sResistor3, &Lvl_5_i::sResistor4, &Lvl_5_i::sResistor5}},
}};
// clang-format on

void Lvl_5_i::describe(platform::Contract<Lvl_5_i>& c) {
    using platform::kSpriteRenderer;
    // Each handler's name carries the stage and number of its template arguments. The numbers run
    // from 1 to 5, like the sprite fields, not from 0.
    c.role(Role::Level)
        .state(&Lvl_5_i::level_state)
        .field("player", &Lvl_5_i::player, platform::kAnimator)
        .field("blackPanel", &Lvl_5_i::blackPanel, platform::kStartsHidden)
        .field("ledPanel", &Lvl_5_i::ledPanel, platform::kStartsHidden)
        .field("inductorPanel", &Lvl_5_i::inductorPanel, platform::kStartsHidden)
        .field("batterypanel", &Lvl_5_i::batterypanel)
        .field("resistorPanel", &Lvl_5_i::resistorPanel, platform::kStartsHidden)
        .field("resistor", &Lvl_5_i::resistor, kSpriteRenderer)
        .field("led", &Lvl_5_i::led, kSpriteRenderer)
        .field("inductor", &Lvl_5_i::inductor, kSpriteRenderer)
        .field("battery", &Lvl_5_i::battery, kSpriteRenderer)
        .field("bg1", &Lvl_5_i::bg1, platform::kStartsHidden)
        .field("bg2", &Lvl_5_i::bg2, platform::kStartsHidden)
        .field("bg3", &Lvl_5_i::bg3, platform::kStartsHidden)
        .field("bg4", &Lvl_5_i::bg4, platform::kStartsHidden)
        .field("darkBg", &Lvl_5_i::darkBg, platform::kStartsHidden)
        .field("sceneName1", &Lvl_5_i::sceneName1)
        .field("sceneName2", &Lvl_5_i::sceneName2)
        .field("sLed1", &Lvl_5_i::sLed1)
        .field("sLed2", &Lvl_5_i::sLed2)
        .field("sLed3", &Lvl_5_i::sLed3)
        .field("sLed4", &Lvl_5_i::sLed4)
        .field("sLed5", &Lvl_5_i::sLed5)
        .field("sResistor1", &Lvl_5_i::sResistor1)
        .field("sResistor2", &Lvl_5_i::sResistor2)
        .field("sResistor3", &Lvl_5_i::sResistor3)
        .field("sResistor4", &Lvl_5_i::sResistor4)
        .field("sResistor5", &Lvl_5_i::sResistor5)
        .field("sInductor1", &Lvl_5_i::sInductor1)
        .field("sInductor2", &Lvl_5_i::sInductor2)
        .field("sInductor3", &Lvl_5_i::sInductor3)
        .field("sInductor4", &Lvl_5_i::sInductor4)
        .field("sInductor5", &Lvl_5_i::sInductor5)
        .field("sBattery1", &Lvl_5_i::sBattery1)
        .field("sBattery2", &Lvl_5_i::sBattery2)
        .field("sBattery3", &Lvl_5_i::sBattery3)
        .field("sBattery4", &Lvl_5_i::sBattery4)
        .field("sBattery5", &Lvl_5_i::sBattery5)
        .field("panelTime", &Lvl_5_i::panelTime)
        .handler("Battery1", &Lvl_5_i::pick<kBattery, 1>)
        .handler("Battery2", &Lvl_5_i::pick<kBattery, 2>)
        .handler("Battery3", &Lvl_5_i::pick<kBattery, 3>)
        .handler("Battery4", &Lvl_5_i::pick<kBattery, 4>)
        .handler("Battery5", &Lvl_5_i::pick<kBattery, 5>)
        .handler("Inductor1", &Lvl_5_i::pick<kInductor, 1>)
        .handler("Inductor2", &Lvl_5_i::pick<kInductor, 2>)
        .handler("Inductor3", &Lvl_5_i::pick<kInductor, 3>)
        .handler("Inductor4", &Lvl_5_i::pick<kInductor, 4>)
        .handler("Inductor5", &Lvl_5_i::pick<kInductor, 5>)
        .handler("Led1", &Lvl_5_i::pick<kLed, 1>)
        .handler("Led2", &Lvl_5_i::pick<kLed, 2>)
        .handler("Led3", &Lvl_5_i::pick<kLed, 3>)
        .handler("Led4", &Lvl_5_i::pick<kLed, 4>)
        .handler("Led5", &Lvl_5_i::pick<kLed, 5>)
        .handler("Resistor1", &Lvl_5_i::pick<kResistor, 1>)
        .handler("Resistor2", &Lvl_5_i::pick<kResistor, 2>)
        .handler("Resistor3", &Lvl_5_i::pick<kResistor, 3>)
        .handler("Resistor4", &Lvl_5_i::pick<kResistor, 4>)
        .handler("Resistor5", &Lvl_5_i::pick<kResistor, 5>);
}

void Lvl_5_i::on_scene_start() {
    timerOn = true;
    animPlayer = player.animator();
    srLed = led.sprite_renderer();
    srResistor = resistor.sprite_renderer();
    srBattery = battery.sprite_renderer();
    srInductor = inductor.sprite_renderer();
    // Needs the animator fetched above, so it cannot move ahead of that line.
    animPlayer.set_bool("player");
}

// Only the battery panel waits for the timer; each later panel is opened by
// the sequence of the stage before it.
void Lvl_5_i::on_frame() { reveal_panel(batterypanel); }

// Counted from its start, the part goes in at 1 s, the cover lifts at 4 s, darkBg comes at 11 s,
// the background at 12 s and the next panel at 18 s. Variant counts from 1 and the array from 0,
// so variant 3 reads variants[2]; a variant outside 1 to 5 would read past the array.
Sequence Lvl_5_i::PartIenu(Stage stage, int variant) {
    // The stage is the row number, so the rows of kStages must keep the order of Stage. The
    // reference stays good across the waits because the table is static.
    const StageParts& parts = kStages[stage];
    (this->*parts.panel).hide();
    // The cover is up before the slot changes, so the part is not seen popping in. CircuitTest
    // relies on this order as well: it does not judge the slots while its cover is shown.
    blackPanel.show();
    co_await wait(1);
    (this->*parts.slot).set(this->*parts.variants[static_cast<std::size_t>(variant - 1)]);
    co_await wait(3);
    // After the resistor stage, this is the moment CircuitTest finds all its parts in and the
    // cover off.
    blackPanel.hide();
    animPlayer.set_int("walk", 1);
    co_await wait(7);
    // Goes up a second before the new background and stays until the stage ends, 7 s in all.
    darkBg.show();
    co_await wait(1);
    (this->*parts.background).show();
    animPlayer.set_int("walk", 2);
    co_await wait(6);
    // The resistor row holds nullptr here, and applying a null member pointer is undefined
    // behaviour, hence the test.
    if (parts.next_panel) (this->*parts.next_panel).show();
    darkBg.hide();
    // darkBg is hidden above this return because every stage needs that, while what follows is for
    // the last stage alone.
    if (parts.next_panel) co_return;

    // The circuit is complete. Without this the player would be left on the
    // finished circuit for ever: the chapter ends, with one interstitial.
    co_await wait(3);
    // Reached 21 s into the resistor stage (18 + 3). The request comes before the load, which
    // leaves this scene in the same step.
    request_interstitial();
    load_scene(sceneName1);
}

}  // namespace cr::levels
