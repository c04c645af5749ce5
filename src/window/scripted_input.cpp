/*
 * Turns textual options into five lists of timed actions, sorted by time, and plays them back
 * against a clock the caller passes in. The player keeps one index into each list, and it only
 * moves forward, so an entry acts once, on the first call whose time has reached it. Taps, keys
 * and minimising become events in SDL's queue, while resizes and screenshots call the window
 * directly. Lists must be sorted before playback, because each loop stops at the first entry that
 * is not yet due.
 */
#include "window/scripted_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include <SDL.h>
#include <fmt/format.h>

#include "window/play.h"
#include "window/window.h"

namespace cr::window {

namespace {

// The whole word must be a finite number: "1.5" passes, while "1.5s" leaves ptr short of the end,
// and "inf" or an empty word fails too. out may already be overwritten when this returns false.
bool parse_number(const std::string& word, double& out) {
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

// Stops at the first bad option, so on false the script may be partly filled and unsorted. Entries
// are appended; nothing already in the script is cleared.
bool parse_script(const ScriptOptions& o, ScriptedInput& script) {
    // Bound by position, so these names must follow the order of the fields in ScriptedInput.
    auto& [taps, keys, resizes, shots, minimises] = script;
    auto parse_taps = [&taps](const std::vector<std::string>& options_given, const char* option, bool touch) {
        for (const auto& given : options_given) {
            std::istringstream words(given);
            std::string t, x, y, extra;
            // A missing word stays empty and fails as a number; a fourth word lands in extra and
            // is refused.
            words >> t >> x >> y >> extra;
            ScriptedTap tap{0, {}, touch};
            double px = 0, py = 0;
            if (!parse_number(t, tap.time) || tap.time < 0 || !parse_number(x, px) || !parse_number(y, py) ||
                !extra.empty()) {
                fmt::print(stderr, "crossroads play: {} \"{}\": expected \"TIME X Y\" (seconds, canvas point)\n",
                           option, given);
                return false;
            }
            tap.at = {static_cast<float>(px), static_cast<float>(py)};
            taps.push_back(tap);
        }
        return true;
    };
    if (!parse_taps(o.taps_at, "--tap-at", false) || !parse_taps(o.touches_at, "--touch-at", true)) return false;
    for (const auto& given : o.presses_at) {
        std::istringstream words(given);
        std::string t, name;
        words >> t;
        // The rest of the line is the key's name, since SDL has names with a space in them, such
        // as "Left Shift".
        std::getline(words >> std::ws, name);
        ScriptedKey key{};
        if (!parse_number(t, key.time) || key.time < 0 ||
            (key.key = SDL_GetKeyFromName(name.c_str())) == SDLK_UNKNOWN) {
            fmt::print(stderr,
                       "crossroads play: --press-at \"{}\": expected \"TIME KEY\" (a key name such as Escape)\n",
                       given);
            return false;
        }
        keys.push_back(key);
    }
    for (const auto& given : o.resizes_at) {
        std::istringstream words(given);
        std::string t, size, extra;
        words >> t >> size >> extra;
        ScriptedResize r{};
        char x = 0;
        std::istringstream dims(size);
        // For "800x600" the reads give 800, 'x' and 600, and reading the last digit reaches the
        // end. With "800x600px" the stream stops before "px", so eof() is false and the size is
        // refused.
        if (!parse_number(t, r.time) || r.time < 0 || !(dims >> r.width >> x >> r.height) || x != 'x' || !dims.eof() ||
            r.width < 1 || r.height < 1 || !extra.empty()) {
            fmt::print(stderr, "crossroads play: --resize-at \"{}\": expected \"TIME WIDTHxHEIGHT\"\n", given);
            return false;
        }
        resizes.push_back(r);
    }
    for (const auto& given : o.screenshots) {
        std::istringstream words(given);
        std::string t, file, extra;
        words >> t >> file >> extra;
        ScriptedShot shot{};
        if (!parse_number(t, shot.time) || shot.time < 0 || file.empty() || !extra.empty()) {
            fmt::print(stderr, "crossroads play: --screenshot \"{}\": expected \"TIME FILE\"\n", given);
            return false;
        }
        shot.file = file;
        shots.push_back(std::move(shot));
    }
    for (const auto& given : o.minimises_at) {
        std::istringstream words(given);
        std::string t, seconds, extra;
        words >> t >> seconds >> extra;
        double at = 0, away = 0;
        if (!parse_number(t, at) || at < 0 || !parse_number(seconds, away) || away < 0 || !extra.empty()) {
            fmt::print(stderr, "crossroads play: --minimise-at \"{}\": expected \"TIME SECONDS\"\n", given);
            return false;
        }
        minimises.push_back({at, away});
    }
    // Stable, so entries with equal times keep the order they were given in; clicks come before
    // touches, having been parsed first.
    std::stable_sort(minimises.begin(), minimises.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(taps.begin(), taps.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(resizes.begin(), resizes.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return true;
}

// Each kind is handled in turn, so when one call catches up on several kinds, a due tap is pushed
// before a due key whatever their times.
void ScriptPlayer::push_due(double now, Window& window) {
    const auto& taps = script_.taps;
    for (; next_tap_ < taps.size() && taps[next_tap_].time <= now; ++next_tap_) {
        if (taps[next_tap_].touch) {
            // SDL's finger events carry positions as fractions of the window, not pixels, so
            // touches need a conversion of their own.
            const platform::Vec2 at = window.to_touch(taps[next_tap_].at);
            SDL_Event e{};
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = 1;
            e.tfinger.x = at.x;
            e.tfinger.y = at.y;
            e.tfinger.pressure = 1;
            e.tfinger.windowID = window.id();
            e.type = SDL_FINGERDOWN;
            // SDL copies the event into its queue, so the same struct can be changed and pushed
            // again as the release.
            SDL_PushEvent(&e);
            e.type = SDL_FINGERUP;
            SDL_PushEvent(&e);
            continue;
        }
        const platform::Vec2 at = window.to_window(taps[next_tap_].at);
        SDL_Event e{};
        e.button.windowID = window.id();
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(std::lround(at.x));
        e.button.y = static_cast<int>(std::lround(at.y));
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.state = SDL_PRESSED;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    const auto& keys = script_.keys;
    for (; next_key_ < keys.size() && keys[next_key_].time <= now; ++next_key_) {
        SDL_Event e{};
        e.key.windowID = window.id();
        e.key.keysym.sym = keys[next_key_].key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(keys[next_key_].key);
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    // As the window system tells of the player minimising the window and
    // bringing it back (a desktop without a window manager has no such
    // button). The time away is the wall clock's: the script's own clock
    // stands still with the game while the window is minimised.
    const double wall =
        static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    // Only the event is sent; the window itself is not minimised or restored here.
    auto tell = [&window](std::uint8_t event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window.id();
        e.window.event = event;
        SDL_PushEvent(&e);
    };
    // Checked before the minimises, so that one whose time came during the last absence can start
    // in this same call. A negative restore_at_ means not minimised.
    if (restore_at_ >= 0 && wall >= restore_at_) {
        tell(SDL_WINDOWEVENT_RESTORED);
        restore_at_ = -1;
    }
    const auto& minimises = script_.minimises;
    // Setting restore_at_ ends the loop, so at most one minimise starts per call and absences
    // never overlap. With 3 seconds away, started at wall time 100, the restore is told on the
    // first call at 103 or later.
    for (; restore_at_ < 0 && next_minimise_ < minimises.size() && minimises[next_minimise_].time <= now;
         ++next_minimise_) {
        tell(SDL_WINDOWEVENT_MINIMIZED);
        restore_at_ = wall + minimises[next_minimise_].away_s;
    }
    // As a player drags the window's edge: the window system answers with
    // the size events that the window then follows.
    const auto& resizes = script_.resizes;
    for (; next_resize_ < resizes.size() && resizes[next_resize_].time <= now; ++next_resize_)
        window.resize(resizes[next_resize_].width, resizes[next_resize_].height);
}

bool ScriptPlayer::shot_due(double now) const {
    return next_shot_ < script_.shots.size() && script_.shots[next_shot_].time <= now;
}

// A shot that fails is reported and passed over, not tried again, and the later ones due are still
// attempted.
bool ScriptPlayer::take_shots(double now, const Window& window) {
    bool saved = true;
    for (; shot_due(now); ++next_shot_) {
        std::string error;
        if (!window.save_canvas(script_.shots[next_shot_].file, &error)) {
            fmt::print(stderr, "crossroads play: --screenshot {}: {}\n", script_.shots[next_shot_].file, error);
            saved = false;
        }
    }
    return saved;
}

}  // namespace cr::window
