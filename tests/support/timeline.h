// "What happens at which second": a sequence's timeline as a table of beats,
// counted from the moment that starts it (a tap, a timer firing, the scene's
// start), and the check that plays it.
//
// Each beat must not be seen one frame before its time and must be seen at
// it. Once seen, it must go on being seen at every later check of the table
// until a later beat of the same thing (object, parameter, slot, count)
// takes over or a scene is loaded: a door shown at 7 s is still shown just
// before it is hidden at 12 s.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>

#include "support/play.h"

namespace cr::test {

struct Beat {
    enum Kind { kShown, kHidden, kBool, kInt, kParam, kSprite, kSdk, kSound, kScene, kWhen };
    double at;  // seconds after the start
    Kind kind;
    std::string what;   // the object, SDK call, clip or scene; kWhen: what the predicate sees, in words
    std::string param;  // kBool, kInt, kParam: the parameter; kSprite: the sprite
    int value = 0;      // kInt, kParam: the value; kSdk, kSound: how many by then, counted from the game's start
    std::function<bool(const Play&)> holds = {};  // kWhen
};

// The object is shown, or hidden.
inline Beat shown(double at, std::string obj) { return {at, Beat::kShown, std::move(obj), {}}; }
inline Beat hidden(double at, std::string obj) { return {at, Beat::kHidden, std::move(obj), {}}; }
// An animation parameter set (to true, or to a number) at or after the start.
inline Beat set_bool(double at, std::string obj, std::string param) {
    return {at, Beat::kBool, std::move(obj), std::move(param), 1};
}
inline Beat set_int(double at, std::string obj, std::string param, int value) {
    return {at, Beat::kInt, std::move(obj), std::move(param), value};
}
// A parameter that has no value before its time and holds `value` from it.
inline Beat param(double at, std::string obj, std::string name, int value = 1) {
    return {at, Beat::kParam, std::move(obj), std::move(name), value};
}
// The object shows the sprite.
inline Beat sprite(double at, std::string slot, std::string sprite_name) {
    return {at, Beat::kSprite, std::move(slot), std::move(sprite_name)};
}
// The SDK has been asked `call` n times: n - 1 just before the beat's time, n at it.
inline Beat sdk_call(double at, std::string call, int n = 1) { return {at, Beat::kSdk, std::move(call), {}, n}; }
inline Beat interstitial(double at, int requests = 1) { return sdk_call(at, "load_interstitial", requests); }
inline Beat rewarded(double at, int requests = 1) { return sdk_call(at, "load_rewarded", requests); }
// The clip has been played n times: n - 1 just before the beat's time, n at it.
inline Beat sound(double at, std::string clip, int n = 1) { return {at, Beat::kSound, std::move(clip), {}, n}; }
// The scene is the one loaded.
inline Beat loads(double at, std::string scene) { return {at, Beat::kScene, std::move(scene), {}}; }
// Anything else: false just before its time, true at it (checked at its own
// time only).
inline Beat when(double at, std::string what, std::function<bool(const Play&)> holds) {
    return {at, Beat::kWhen, std::move(what), {}, 0, std::move(holds)};
}

// Whether the beat can be seen in the game now; animation parameters count
// only when set at or after `since`, so an earlier stage's setting is no
// proof of this one.
bool has_happened(const Play& play, const Beat& beat, double since);

// What the table says of the ads it does not list.
enum class Ads {
    kAtTheirBeats,  // requests are counted at their own beats only
    kNoOthers,      // at every check, the requests made are the table's by then, and none of a format it lacks
};

// Plays the beats from the clock `t0`: for every time after t0, each beat of
// that time is not seen one frame before it and is seen at it, and the
// beats seen earlier still hold. Beats at 0 are only checked to have happened.
void expect_timeline(Play& play, double t0, std::span<const Beat> beats, Ads ads = Ads::kAtTheirBeats);
void expect_timeline(Play& play, double t0, std::initializer_list<Beat> beats, Ads ads = Ads::kAtTheirBeats);

// Counted from a tap on `button`: the beats at 0 are not seen in the frame
// before it and are seen in its frame. Returns the clock of the tap's frame.
double expect_timeline_from_tap(Play& play, std::string_view button, std::span<const Beat> beats,
                                Ads ads = Ads::kAtTheirBeats);

}  // namespace cr::test
