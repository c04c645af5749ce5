// Chapter 5, the circuit switched on: once the last part is in and the
// workshop is in view again, the circuit the player built is worked out as
// a real one would be, and the scene shows what it does: the LED lights in
// its own colour, glows faintly, stays dark, or burns out, and the story's
// value "circuit" remembers which. It sits beside the
// level's own script and only watches the parts' slots; the level goes on as
// it always does, whatever the circuit did.
#pragma once

#include <array>
#include <optional>

#include "platform/contract.h"
#include "platform/handles.h"
#include "platform/script.h"

namespace cr::levels {

namespace circuit {

enum class Outcome { Lit, Faint, Dark, Burnt };

struct Battery {
    float volts;
    float internal_ohms;
};

// A resistor of no value is the variable one, turned to what the LED needs.
using Resistor = std::optional<float>;

// The parts of the five variants of each, in the panels' order.
constexpr std::array<Battery, 5> kBatteries = {{{1.5f, 0.5f}, {9.f, 2.f}, {3.f, 1.f}, {3.f, 20.f}, {6.f, 1.f}}};
constexpr std::array<float, 5> kLedVolts = {1.8f, 2.1f, 3.0f, 2.0f, 3.0f};  // red, green, blue, yellow, white
constexpr std::array<Resistor, 5> kResistors = {{220.f, 100.f, 1000.f, 10.f, std::nullopt}};

// What an LED in series with the battery and the resistor does. A coil passes
// a steady current as a wire does, so the inductor changes nothing here.
// Above 30 mA an LED burns out; under 2 mA it barely glows.
constexpr Outcome outcome(Battery battery, float led_volts, Resistor resistor) {
    if (battery.volts <= led_volts) return Outcome::Dark;
    if (!resistor) return Outcome::Lit;
    const float amps = (battery.volts - led_volts) / (*resistor + battery.internal_ohms);
    if (amps > 0.030f) return Outcome::Burnt;
    if (amps < 0.002f) return Outcome::Faint;
    return Outcome::Lit;
}

}  // namespace circuit

class CircuitTest : public platform::Script {
public:
    using Obj = platform::Obj;
    using Sprite = platform::Sprite;

    Obj battery, led, resistor;   // the level's part slots
    Obj blackPanel;               // the level's cover while a part goes in
    Obj lit, faint, dark, burnt;  // what the circuit did, each shown on its own
    Obj glow, faintGlow;          // the LED's light, in its colour
    Sprite sBattery1, sBattery2, sBattery3, sBattery4, sBattery5;
    Sprite sLed1, sLed2, sLed3, sLed4, sLed5;
    Sprite sResistor1, sResistor2, sResistor3, sResistor4, sResistor5;
    Sprite sGlow1, sGlow2, sGlow3, sGlow4, sGlow5;  // each LED's light

    static void describe(platform::Contract<CircuitTest>& c);

    void on_scene_start() override;
    void on_frame() override;

private:
    // Which variant, from 0, a slot shows of the five, or -1 for none yet.
    static int variant(platform::SpriteSlot slot, const std::array<Sprite, 5>& sprites);

    platform::SpriteSlot srBattery, srLed, srResistor, srGlow, srFaintGlow;
    bool switched_on_ = false;
};

}  // namespace cr::levels
