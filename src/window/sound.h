// The window's sound: clips played through SDL_mixer, each play a playback of
// its own that overlaps the others, and the one loop (a chapter's music) on
// a channel of its own. Clips are MP3 (or WAV, or OGG), read whole once;
// Debian's SDL_mixer decodes MP3 through mpg123, which leaves out the
// encoder's delay and padding its gapless header tells of, so a loop joins
// without a gap. The audio device is open only while
// there is something to hear: it opens for a play and closes once the game
// has been quiet for a while, since an open device keeps a thread and the
// sound hardware awake even for silence. Without an audio device the game
// plays on silently.
#pragma once

#include <cstdint>
#include <map>

#include "content/content.h"
#include "engine/game.h"

struct Mix_Chunk;

namespace cr::window {

class MixerAudio final : public engine::AudioOut {
public:
    // How long the game stays quiet before the device closes.
    static constexpr std::uint64_t kQuietBeforeClosing_ms = 3000;

    // Opens nothing yet: the first play does, and says once on stderr when
    // there is no device.
    explicit MixerAudio(const content::Content& content,
                        std::uint64_t quiet_before_closing_ms = kQuietBeforeClosing_ms);
    ~MixerAudio();
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // The audio device is open now.
    bool is_open() const { return open_; }
    // Playbacks still sounding (the loop among them, held or not).
    int playing() const;
    // The loop playing, or null; whether it stands still.
    const platform::SoundClip* looping() const { return loop_; }
    bool loop_held() const;
    // The clip as the device plays it (read on first use), null when it
    // cannot be read.
    Mix_Chunk* decoded(const platform::SoundClip& clip);
    // Called once a frame: closes the device once nothing has sounded for
    // the quiet time (a held loop sounds nothing).
    void rest();

    // engine::AudioOut
    void play(const platform::SoundClip& clip, platform::Vec2 at, float volume) override;
    void loop(const platform::SoundClip* clip, float volume) override;
    void hold_loop(bool held) override;

private:
    bool open();
    void close();
    void start_loop();

    const content::Content& content_;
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
    const platform::SoundClip* loop_ = nullptr;
    float loop_volume_ = 0;
    bool loop_held_ = false;
};

}  // namespace cr::window
