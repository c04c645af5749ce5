// Where the game's sound goes: the interface a front end gives the game to
// play clips and a chapter's loop through. Not a mixer: the window's is
// SDL_mixer, the page's the browser's, and the headless runner has none.
#pragma once

#include "platform/handles.h"

namespace cr::engine {

// Where sound clips go to be heard; the headless runner has none.
class AudioOut {
public:
    // Once, over whatever else sounds.
    virtual void play(const platform::SoundClip& clip, platform::Vec2 at, float volume) = 0;
    // The one clip that loops (a chapter's music) round and round at the
    // volume: the clip already looping only takes the new volume, another
    // takes its place from its start, and null stops it.
    virtual void loop(const platform::SoundClip* clip, float volume) = 0;
    // Held, the loop stands still where it is (the game's clock does);
    // let go, it plays on from there.
    virtual void hold_loop(bool held) = 0;

protected:
    ~AudioOut() = default;
};

}  // namespace cr::engine
