// The run's trace: what happened, in order, one event a line of JSON.
// Kept in memory for tests, written out for the `run` command, or both.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace cr::engine {

struct TraceEvent {
    double t = 0;
    std::uint64_t frame = 0;
    std::string scene;
    std::string ev;    // scene, show, hide, anim, sprite, tap, sdk, ad, sound, music, state
    std::string obj;   // show, hide, anim, sprite, tap
    std::string name;  // scene: name; anim: param; sprite: sprite; sdk: call; ad: event; sound, music: clip;
                       // state: the story value
    std::string unit;  // sdk, ad (empty when the call has none); state: the value as JSON writes it
    int value = 0;     // anim: the integer, or 1 for true; state: the value as the story holds it
    bool value_is_bool = false;
    bool hit = false;  // tap
};

std::string to_json_line(const TraceEvent& e);

class Trace {
public:
    // Keeps every event in memory when `keep` is set, and writes each as a
    // line to `out` when it is not null.
    explicit Trace(bool keep = true, std::FILE* out = nullptr) : keep_(keep), out_(out) {}

    void record(TraceEvent e);
    const std::vector<TraceEvent>& events() const { return events_; }
    void clear() { events_.clear(); }

private:
    bool keep_;
    std::FILE* out_;
    std::vector<TraceEvent> events_;
};

}  // namespace cr::engine
