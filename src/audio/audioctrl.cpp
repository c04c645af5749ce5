/*
 * Names the clips and handlers to the platform in describe, and sends each handler through play,
 * which takes the position of the script's object at the moment of the call.
 */
#include "audio/audioctrl.h"

namespace cr::audio {

platform::Weak<Audioctrl> Audioctrl::instance;

void Audioctrl::describe(platform::Contract<Audioctrl>& c) {
    // Each string repeats its member's name; renaming a member does not change the string, and the
    // compiler will not notice that they differ.
    c.field("doorOpen", &Audioctrl::doorOpen)
        .field("doorClose", &Audioctrl::doorClose)
        .field("cupboardDoorOpen", &Audioctrl::cupboardDoorOpen)
        .field("cupboardDoorClosed", &Audioctrl::cupboardDoorClosed)
        .on_object()
        .stateless()
        .handler("DoorOpenSound", &Audioctrl::DoorOpenSound)
        .handler("DoorCloseSound", &Audioctrl::DoorCloseSound)
        .handler("CupboardOpenSound", &Audioctrl::CupboardOpenSound)
        .handler("CupboardCloseSound", &Audioctrl::CupboardCloseSound);
}

// A second Audioctrl of the same scene leaves the first registered.
void Audioctrl::on_scene_start() {
    // Nothing here resets instance: the test relies on the weak handle reading as empty once its
    // script is gone.
    if (!instance) instance = platform::Weak<Audioctrl>(this);
}

void Audioctrl::DoorOpenSound() { play(doorOpen); }
void Audioctrl::DoorCloseSound() { play(doorClose); }
void Audioctrl::CupboardOpenSound() { play(cupboardDoorOpen); }
void Audioctrl::CupboardCloseSound() { play(cupboardDoorClosed); }

void Audioctrl::play(platform::Sound clip) { play_sound(clip, own_object().position(), 1.0f); }

}  // namespace cr::audio
