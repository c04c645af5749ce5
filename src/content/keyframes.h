// Keyframed tracks of an animator state: values at times since the state was
// entered. A numeric value goes from one key to the next along the first
// key's ease; a sprite or a shown flag changes at its key. Before the first
// key a track holds the first key's value, after the last the last's.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "basics/timer_queue.h"
#include "platform/handles.h"

namespace cr::content {

// How a numeric value goes from its key to the next.
enum class Ease : std::uint8_t { Linear, In, Out, InOut };

// The part of the way done at `t` (0..1) of the way's time.
inline double eased(Ease ease, double t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::In: return t * t;
        case Ease::Out: return 1 - (1 - t) * (1 - t);
        case Ease::InOut: return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

template <class V>
struct TrackKey {
    float at = 0;  // seconds since the state was entered; increasing along a track
    V value{};
    Ease ease = Ease::Linear;  // to the next key; numeric tracks only
};

template <class V>
using Track = std::vector<TrackKey<V>>;

inline float mix(float a, float b, double k) {
    return static_cast<float>(static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * k);
}
inline platform::Vec2 mix(platform::Vec2 a, platform::Vec2 b, double k) { return {mix(a.x, b.x, k), mix(a.y, b.y, k)}; }

// The key in force `elapsed` seconds into the state: the last one whose time
// has come (the first before any has). A key is in force from its very time.
template <class V>
std::size_t key_at(const Track<V>& track, double elapsed) {
    std::size_t k = 0;
    while (k + 1 < track.size() && elapsed + basics::kClockTolerance >= static_cast<double>(track[k + 1].at)) ++k;
    return k;
}

// A numeric track's value; `fallback` when it has no keys.
template <class V>
V sample(const Track<V>& track, double elapsed, V fallback) {
    if (track.empty()) return fallback;
    const std::size_t k = key_at(track, elapsed);
    const TrackKey<V>& from = track[k];
    if (k + 1 == track.size() || elapsed <= static_cast<double>(from.at)) return from.value;
    const TrackKey<V>& to = track[k + 1];
    const double t =
        (elapsed - static_cast<double>(from.at)) / (static_cast<double>(to.at) - static_cast<double>(from.at));
    return mix(from.value, to.value, eased(from.ease, std::clamp(t, 0.0, 1.0)));
}

// A sprite's or a shown flag's track: the value of the key in force.
template <class V>
V step(const Track<V>& track, double elapsed, V fallback) {
    return track.empty() ? fallback : track[key_at(track, elapsed)].value;
}

// Everything a state's tracks may animate. Position is an offset from where
// the object stands as the state is entered, as a "move" is; the others
// belong to the state and are the object's own (scale 1, no rotation, fully
// opaque, its state's or renderer's sprite, shown) in a state without them.
struct AnimTracks {
    Track<platform::Vec2> position;
    Track<float> scale;
    Track<float> rotation;  // degrees, clockwise on the screen
    Track<float> opacity;   // 0..1
    Track<const platform::SpriteAsset*> sprite;
    Track<bool> shown;

    bool empty() const {
        return position.empty() && scale.empty() && rotation.empty() && opacity.empty() && sprite.empty() &&
               shown.empty();
    }
};

}  // namespace cr::content
