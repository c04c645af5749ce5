/*
 * Watches three part slots and, once each shows a known sprite and blackPanel is off, works out a
 * single time what the circuit does. The sprites are turned into variant numbers, which index both
 * the glow sprites here and the part values in the header, so the sprite lists must keep the order
 * of those tables. The outcome picks the object to show and the word told under "circuit".
 */
#include "levels/chapter5/circuit_test.h"

namespace cr::levels {

void CircuitTest::describe(platform::Contract<CircuitTest>& c) {
    using platform::kSpriteRenderer;
    using platform::kStartsHidden;
    // The words listed for "circuit" at the end of this chain are the ones on_frame tells, so a
    // new outcome needs its word in both places.
    c.field("battery", &CircuitTest::battery, kSpriteRenderer)
        .field("led", &CircuitTest::led, kSpriteRenderer)
        .field("resistor", &CircuitTest::resistor, kSpriteRenderer)
        .field("blackPanel", &CircuitTest::blackPanel)
        .field("lit", &CircuitTest::lit, kStartsHidden)
        .field("faint", &CircuitTest::faint, kStartsHidden)
        .field("dark", &CircuitTest::dark, kStartsHidden)
        .field("burnt", &CircuitTest::burnt, kStartsHidden)
        .field("glow", &CircuitTest::glow, kSpriteRenderer)
        .field("faintGlow", &CircuitTest::faintGlow, kSpriteRenderer)
        .field("sBattery1", &CircuitTest::sBattery1)
        .field("sBattery2", &CircuitTest::sBattery2)
        .field("sBattery3", &CircuitTest::sBattery3)
        .field("sBattery4", &CircuitTest::sBattery4)
        .field("sBattery5", &CircuitTest::sBattery5)
        .field("sLed1", &CircuitTest::sLed1)
        .field("sLed2", &CircuitTest::sLed2)
        .field("sLed3", &CircuitTest::sLed3)
        .field("sLed4", &CircuitTest::sLed4)
        .field("sLed5", &CircuitTest::sLed5)
        .field("sResistor1", &CircuitTest::sResistor1)
        .field("sResistor2", &CircuitTest::sResistor2)
        .field("sResistor3", &CircuitTest::sResistor3)
        .field("sResistor4", &CircuitTest::sResistor4)
        .field("sResistor5", &CircuitTest::sResistor5)
        .field("sGlow1", &CircuitTest::sGlow1)
        .field("sGlow2", &CircuitTest::sGlow2)
        .field("sGlow3", &CircuitTest::sGlow3)
        .field("sGlow4", &CircuitTest::sGlow4)
        .field("sGlow5", &CircuitTest::sGlow5)
        .tells("circuit", {"lit", "faint", "dark", "burnt"});
}

void CircuitTest::on_scene_start() {
    srBattery = battery.sprite_renderer();
    srLed = led.sprite_renderer();
    srResistor = resistor.sprite_renderer();
    srGlow = glow.sprite_renderer();
    srFaintGlow = faintGlow.sprite_renderer();
}

// The first match wins, so two fields holding the same sprite would both give the lower number.
int CircuitTest::variant(platform::SpriteSlot slot, const std::array<Sprite, 5>& sprites) {
    for (std::size_t i = 0; i < sprites.size(); ++i)
        if (slot.shows(sprites[i])) return static_cast<int>(i);
    return -1;
}

// The resistor goes in last; once it is in and the cover is off, the
// circuit is closed and does what its parts make it do, once.
void CircuitTest::on_frame() {
    // A part's sprite is set while the cover is still up; without the cover test the result would
    // come on behind it.
    if (switched_on_ || blackPanel.shown()) return;
    const int b = variant(srBattery, {sBattery1, sBattery2, sBattery3, sBattery4, sBattery5});
    const int l = variant(srLed, {sLed1, sLed2, sLed3, sLed4, sLed5});
    const int r = variant(srResistor, {sResistor1, sResistor2, sResistor3, sResistor4, sResistor5});
    // This also keeps -1 away from the lookups below, where the cast to size_t would make it a
    // huge index.
    if (b < 0 || l < 0 || r < 0) return;
    switched_on_ = true;

    const auto at = [](auto& parts, int i) { return parts[static_cast<std::size_t>(i)]; };
    const std::array<Sprite, 5> glows = {sGlow1, sGlow2, sGlow3, sGlow4, sGlow5};
    // Variant l = 2 takes sGlow3. Both glows are coloured before the outcome is known.
    srGlow.set(at(glows, l));
    srFaintGlow.set(at(glows, l));
    // The story remembers what the lamp did, for the chapter's end to tell.
    switch (circuit::outcome(at(circuit::kBatteries, b), at(circuit::kLedVolts, l), at(circuit::kResistors, r))) {
        // 9 V with 2 ohms inside, a 3.0 V LED and 220 ohms give 6 / 222, about 27 mA.
        case circuit::Outcome::Lit:
            lit.show();
            tell("circuit", "lit");
            break;
        // 3 V with 1 ohm inside, the 1.8 V LED and 1000 ohms give 1.2 / 1001, about 1.2 mA.
        case circuit::Outcome::Faint:
            faint.show();
            tell("circuit", "faint");
            break;
        // Equal volts count as dark too: a 3 V battery does not light a 3.0 V LED, even with the
        // variable resistor.
        case circuit::Outcome::Dark:
            dark.show();
            tell("circuit", "dark");
            break;
        // 9 V with the 1.8 V LED and 220 ohms gives 7.2 / 222, about 32 mA, just over the limit.
        case circuit::Outcome::Burnt:
            burnt.show();
            tell("circuit", "burnt");
            break;
    }
}

}  // namespace cr::levels
