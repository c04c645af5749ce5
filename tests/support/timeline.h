// A level sequence's timeline as a table of beats, counted from the tap that
// starts it, and the check that plays it: each beat must not be seen just
// before its time and must be seen at it.
#pragma once

#include <span>

#include "support/play.h"

namespace cr::test {

struct Beat {
    enum Kind { kShown, kHidden, kBool, kInt, kSprite, kInterstitial, kRewarded, kScene };
    double at;  // seconds after the tap
    Kind kind;
    const char* what;   // the object, or the scene loaded
    const char* param;  // kBool, kInt: the parameter; kSprite: the sprite
    int value;          // kInt: the value; kInterstitial, kRewarded: requests by then
};

inline Beat shown(double at, const char* obj) { return {at, Beat::kShown, obj, nullptr, 0}; }
inline Beat hidden(double at, const char* obj) { return {at, Beat::kHidden, obj, nullptr, 0}; }
inline Beat set_bool(double at, const char* obj, const char* param) { return {at, Beat::kBool, obj, param, 1}; }
inline Beat set_int(double at, const char* obj, const char* param, int value) {
    return {at, Beat::kInt, obj, param, value};
}
inline Beat sprite(double at, const char* slot, const char* sprite_name) {
    return {at, Beat::kSprite, slot, sprite_name, 0};
}
inline Beat interstitial(double at, int requests = 1) { return {at, Beat::kInterstitial, "", nullptr, requests}; }
inline Beat rewarded(double at, int requests = 1) { return {at, Beat::kRewarded, "", nullptr, requests}; }
inline Beat loads(double at, const char* scene) { return {at, Beat::kScene, scene, nullptr, 0}; }

// Whether the beat can be seen in the game now; animation parameters count
// only when set at or after `since`, so an earlier stage's setting is no
// proof of this one.
bool has_happened(const Play& play, const Beat& beat, double since);

// Plays the beats from the clock `t0` (the frame of the tap): for every time
// after t0, each beat of that time is not seen 0.01 s before it and is seen
// at it. Beats at 0 are only checked to have happened.
void expect_timeline(Play& play, double t0, std::span<const Beat> beats);

}  // namespace cr::test
