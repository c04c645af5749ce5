// The window's sound: clips played through SDL_mixer, each play a playback of
// its own that overlaps the others. Without an audio device the game plays
// on silently.
#pragma once

#include <map>

#include "engine/content.h"
#include "engine/game.h"

struct Mix_Chunk;

namespace cr::app {

class MixerAudio final : public engine::AudioOut {
public:
    // Opens the audio device; says once on stderr when there is none.
    explicit MixerAudio(const engine::Content& content);
    ~MixerAudio();
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool has_device() const { return open_; }
    // Playbacks still sounding.
    int playing() const;

    // engine::AudioOut
    void play(const platform::SoundClip& clip, platform::Vec2 at, float volume) override;

private:
    Mix_Chunk* chunk(const platform::SoundClip& clip);

    const engine::Content& content_;
    bool open_ = false;
    int channels_ = 0;
    // Each clip is read once per content; a clip that cannot be read stays null.
    std::map<const platform::SoundClip*, Mix_Chunk*> chunks_;
};

}  // namespace cr::app
