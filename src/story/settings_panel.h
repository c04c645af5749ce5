// The settings scene's buttons: sound on or off, the volume in steps,
// reduced motion (keyframed movements jump to their end), and whether the
// scenes the player saw before play fast by themselves. Each change is the
// player's settings at once, saved with the progress, and the scene shows it
// by which of its objects are shown: every one named here starts hidden and
// is shown when it says what holds.
//
//   "fields": { "soundOn": "SoundOnLabel", "soundOff": "SoundOffLabel",
//               "volume1": "Bar1", ..., "volume5": "Bar5",
//               "motionFull": "MotionFullLabel", "motionReduced": "MotionReducedLabel",
//               "speedOn": "SpeedOnLabel", "speedOff": "SpeedOffLabel",
//               "adsPersonalised": "AdsPersonalisedLabel", "adsNonPersonalised": "AdsNonPersonalisedLabel",
//               "adsUnchosen": "AdsUnchosenLabel", "again": "Settings" }
//
// The privacy row shows the player's answer to the consent screen (or that
// there is none yet); the scene's own button takes the player to that screen.
//
// Handlers: Sound (turns it on or off), Louder and Quieter (a step each,
// from 1 to 5), Motion (reduced or full), Speed (seen scenes fast or at
// their own pace). Each loads `again` (the settings
// scene itself) in the frame of the tap, which then shows the new settings:
// every answer of the scene leads somewhere, as the story check asks.
//
// The volume shows as bars, which a screen reader cannot read: the panel
// words the buttons that change it with the level, "Volume up, volume 3 of
// 5", so that a player who hears the screen hears the volume too; and the
// speed row in full, "Speed up scenes already seen, on", which its short
// caption leaves to the eye.
#pragma once

#include "platform/contract.h"
#include "platform/handles.h"
#include "platform/progress.h"
#include "platform/script.h"

namespace cr::story {

class SettingsPanel : public platform::Script {
public:
    platform::Obj soundOn, soundOff;
    platform::Obj volume1, volume2, volume3, volume4, volume5;
    platform::Obj motionFull, motionReduced;
    platform::Obj speedOn, speedOff;
    platform::Obj adsPersonalised, adsNonPersonalised, adsUnchosen;
    platform::SceneName again;

    static void describe(platform::Contract<SettingsPanel>& c);

    void on_scene_start() override;

    void Sound();
    void Louder();
    void Quieter();
    void Motion();
    void Speed();

    // The volume's step, 1 to 5, nearest the volume.
    static int step_of(float volume);

    void words(platform::Words& w) const;

private:
    void show();
    void change(const platform::PlayerSettings& settings);
    void set_step(int step);
};

}  // namespace cr::story
