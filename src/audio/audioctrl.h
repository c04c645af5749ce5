// The door and cupboard sounds. Scenes call the play operations from their
// buttons and animation events; no code of the game calls them.
#pragma once

#include "platform/contract.h"
#include "platform/handles.h"
#include "platform/script.h"

namespace cr::audio {

class Audioctrl : public platform::Script {
public:
    // The game's one reachable sound-effect script. Weak: once its scene is
    // replaced it reads as empty, and the next scene's first Audioctrl takes
    // its place.
    static platform::Weak<Audioctrl> instance;

    platform::Sound doorOpen;
    platform::Sound doorClose;
    platform::Sound cupboardDoorOpen;
    platform::Sound cupboardDoorClosed;

    static void describe(platform::Contract<Audioctrl>& c);

    void on_scene_start() override;

    void DoorOpenSound();
    void DoorCloseSound();
    void CupboardOpenSound();
    void CupboardCloseSound();

private:
    // Once, at full volume, from where this script's object is now; each
    // call is a playback of its own, over any that still sound.
    void play(platform::Sound clip);
};

}  // namespace cr::audio
