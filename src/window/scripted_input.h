// Scripted input for tests and measurements of the window: clicks, touches,
// keys, resizes, minimising and screenshots at times on the window's real clock, parsed
// from `play`'s options and pushed through SDL's own queue, so that they take
// the path a player's input takes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <SDL_keycode.h>

#include "platform/handles.h"

namespace cr::window {

struct ScriptOptions;
class Window;

struct ScriptedTap {
    double time;
    platform::Vec2 at;
    bool touch;  // a finger on a touch screen, else a mouse click
};
struct ScriptedKey {
    double time;
    SDL_Keycode key;
};
struct ScriptedResize {
    double time;
    int width, height;
};
struct ScriptedMinimise {
    double time;
    double away_s;  // restored after this many seconds of the wall clock
};
struct ScriptedShot {
    double time;
    std::string file;
};

struct ScriptedInput {
    std::vector<ScriptedTap> taps;
    std::vector<ScriptedKey> keys;
    std::vector<ScriptedResize> resizes;
    std::vector<ScriptedShot> shots;
    std::vector<ScriptedMinimise> minimises;
};

// False, with the reason printed, when an option is not what it should be.
bool parse_script(const ScriptOptions& options, ScriptedInput& script);

// Pushes what is due by `now` (seconds) into SDL's queue, in order.
class ScriptPlayer {
public:
    explicit ScriptPlayer(ScriptedInput script) : script_(std::move(script)) {}
    void push_due(double now, Window& window);
    // True when a screenshot is due by `now`; take_shots() saves each.
    bool shot_due(double now) const;
    // False when a screenshot could not be saved (each is told on stderr).
    bool take_shots(double now, const Window& window);

private:
    ScriptedInput script_;
    std::size_t next_tap_ = 0, next_key_ = 0, next_resize_ = 0, next_shot_ = 0, next_minimise_ = 0;
    double restore_at_ = -1;  // the wall clock's seconds, while minimised
};

}  // namespace cr::window
