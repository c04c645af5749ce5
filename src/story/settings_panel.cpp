/*
 * Shows the player's settings as objects switched on or off, and changes them one tap at a time. A
 * handler copies the current settings, alters one field and passes the copy to change(), which
 * stores it and reloads the scene; show() draws the new values when that scene starts. The panel
 * keeps no settings of its own, so handlers, labels and spoken words all read progress().
 */
#include "story/settings_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace cr::story {

namespace {
// Has to match the five bars listed in show(), whose loop runs to this count.
constexpr int kSteps = 5;
}

void SettingsPanel::describe(platform::Contract<SettingsPanel>& c) {
    using platform::kStartsHidden;
    c.field("soundOn", &SettingsPanel::soundOn, kStartsHidden)
        .field("soundOff", &SettingsPanel::soundOff, kStartsHidden)
        .field("volume1", &SettingsPanel::volume1, kStartsHidden)
        .field("volume2", &SettingsPanel::volume2, kStartsHidden)
        .field("volume3", &SettingsPanel::volume3, kStartsHidden)
        .field("volume4", &SettingsPanel::volume4, kStartsHidden)
        .field("volume5", &SettingsPanel::volume5, kStartsHidden)
        .field("motionFull", &SettingsPanel::motionFull, kStartsHidden)
        .field("motionReduced", &SettingsPanel::motionReduced, kStartsHidden)
        .field("speedOn", &SettingsPanel::speedOn, kStartsHidden)
        .field("speedOff", &SettingsPanel::speedOff, kStartsHidden)
        .field("adsPersonalised", &SettingsPanel::adsPersonalised, kStartsHidden)
        .field("adsNonPersonalised", &SettingsPanel::adsNonPersonalised, kStartsHidden)
        .field("adsUnchosen", &SettingsPanel::adsUnchosen, kStartsHidden)
        .field("again", &SettingsPanel::again)
        .handler("Sound", &SettingsPanel::Sound)
        .handler("Louder", &SettingsPanel::Louder)
        .handler("Quieter", &SettingsPanel::Quieter)
        .handler("Motion", &SettingsPanel::Motion)
        .handler("Speed", &SettingsPanel::Speed)
        .words(&SettingsPanel::words);
}

// Rounds to the nearest step, then clamps: 0.5 gives 2.5, which lround takes to 3, and 0 gives 0,
// raised to 1, so one bar stays lit even at no volume.
int SettingsPanel::step_of(float volume) {
    return std::clamp(static_cast<int>(std::lround(volume * kSteps)), 1, kSteps);
}

void SettingsPanel::on_scene_start() { show(); }

void SettingsPanel::words(platform::Words& w) const {
    const std::string level =
        ", volume " + std::to_string(step_of(progress().settings().volume)) + " of " + std::to_string(kSteps);
    w.button("Quieter", "Volume down" + level);
    w.button("Louder", "Volume up" + level);
    w.button("Speed",
             std::string("Speed up scenes already seen, ") + (progress().settings().speed_seen ? "on" : "off"));
}

void SettingsPanel::Sound() {
    platform::PlayerSettings s = progress().settings();
    s.sound = !s.sound;
    change(s);
}

void SettingsPanel::Louder() { set_step(step_of(progress().settings().volume) + 1); }
void SettingsPanel::Quieter() { set_step(step_of(progress().settings().volume) - 1); }

// Clamping lets the callers ask past either end: Louder at 5 asks for 6 and stores 1.0, Quieter at
// 1 asks for 0 and stores 0.2. The cast comes before the division, since 3 / 5 in integers would
// be 0.
void SettingsPanel::set_step(int step) {
    platform::PlayerSettings s = progress().settings();
    s.volume = static_cast<float>(std::clamp(step, 1, kSteps)) / kSteps;
    change(s);
}

void SettingsPanel::Motion() {
    platform::PlayerSettings s = progress().settings();
    // Flips the value show() displays, not the stored field, so a tap gives the opposite of the
    // label in view.
    s.reduced_motion = !progress().reduced_motion();
    change(s);
}

void SettingsPanel::Speed() {
    platform::PlayerSettings s = progress().settings();
    s.speed_seen = !s.speed_seen;
    change(s);
}

void SettingsPanel::change(const platform::PlayerSettings& settings) {
    // Stored before the load, because the reloaded scene reads its labels from progress().
    progress().set_settings(settings);
    load_scene(again);
}

void SettingsPanel::show() {
    const platform::PlayerSettings s = progress().settings();
    const auto shown = [](platform::Obj o, bool on) {
        if (on) o.show();
        else o.hide();
    };
    shown(soundOn, s.sound);
    shown(soundOff, !s.sound);
    const int step = step_of(s.volume);
    const platform::Obj bars[] = {volume1, volume2, volume3, volume4, volume5};
    for (int i = 0; i < kSteps; ++i) shown(bars[i], i < step);
    const bool reduced = progress().reduced_motion();
    shown(motionReduced, reduced);
    shown(motionFull, !reduced);
    shown(speedOn, s.speed_seen);
    shown(speedOff, !s.speed_seen);
    // The answer can also be absent, so it is compared with true and false explicitly; the ! below
    // asks whether there is one at all.
    shown(adsPersonalised, s.personalised_ads == true);
    shown(adsNonPersonalised, s.personalised_ads == false);
    shown(adsUnchosen, !s.personalised_ads);
}

}  // namespace cr::story
