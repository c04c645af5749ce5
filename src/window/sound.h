// The window's sound: clips played through SDL_mixer, each play a playback of
// its own that overlaps the others. The audio device is open only while
// there is something to hear: it opens for a play and closes once the game
// has been quiet for a while, since an open device keeps a thread and the
// sound hardware awake even for silence. Without an audio device the game
// plays on silently.
#pragma once

#include <cstdint>
#include <map>

#include "engine/content.h"
#include "engine/game.h"

struct Mix_Chunk;

namespace cr::window {

class MixerAudio final : public engine::AudioOut {
public:
    // How long the game stays quiet before the device closes.
    static constexpr std::uint64_t kQuietBeforeClosing_ms = 3000;

    // Opens nothing yet: the first play does, and says once on stderr when
    // there is no device.
    explicit MixerAudio(const engine::Content& content, std::uint64_t quiet_before_closing_ms = kQuietBeforeClosing_ms);
    ~MixerAudio();
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // The audio device is open now.
    bool is_open() const { return open_; }
    // Playbacks still sounding.
    int playing() const;
    // Called once a frame: closes the device once nothing has sounded for
    // the quiet time.
    void rest();

    // engine::AudioOut
    void play(const platform::SoundClip& clip, platform::Vec2 at, float volume) override;

private:
    bool open();
    void close();
    Mix_Chunk* chunk(const platform::SoundClip& clip);

    const engine::Content& content_;
    const std::uint64_t quiet_before_closing_ms_;
    bool open_ = false;
    bool no_device_ = false;  // an open failed: the game plays silently from then on
    int channels_ = 0;
    std::uint64_t quiet_since_ms_ = 0;  // 0 while something sounds
    // The device's format: clips are converted to it when read.
    int frequency_ = 0, device_channels_ = 0;
    std::uint16_t format_ = 0;
    // Each clip is read once per content; a clip that cannot be read stays null.
    std::map<const platform::SoundClip*, Mix_Chunk*> chunks_;
};

}  // namespace cr::window
