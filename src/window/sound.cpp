#include "window/sound.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

namespace cr::window {

namespace {
// The mixer runs at the rate the game's clips are made at (tools/
// make_sounds.py), and SDL converts what it mixes to the device's own rate
// as one unbroken stream. A clip of another rate is converted as it is
// read, and SDL_mixer 2.6 leaves off the last 23 ms of it then: a gap in
// every turn of a loop, a third of the tap sound.
constexpr int kMixFrequency = 22050;
// The loop's channel; every other one is a clip's.
constexpr int kLoopChannel = 0;
constexpr int kFirstChannels = 16;
// Past this many at once a further play waits for none: it is dropped.
constexpr int kMostChannels = 256;

// Sound libraries probing for a device write their own complaints to stderr
// (ALSA, a line for each place it looked); the game says it once, itself.
class QuietStderr {
public:
    QuietStderr() : saved_(::dup(STDERR_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

}  // namespace

MixerAudio::MixerAudio(const content::Content& content, std::uint64_t quiet_before_closing_ms)
    : content_(content), quiet_before_closing_ms_(quiet_before_closing_ms) {}

MixerAudio::~MixerAudio() {
    if (open_) Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    close();
}

bool MixerAudio::open() {
    if (open_) return true;
    if (no_device_) return false;
    std::string error;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
        } else if (Mix_OpenAudioDevice(kMixFrequency, MIX_DEFAULT_FORMAT, 2, 1024, nullptr, 0) != 0) {
            error = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            open_ = true;
        }
    }
    if (!open_) {
        no_device_ = true;
        fmt::print(stderr, "crossroads play: no audio device ({}); playing without sound\n", error);
        return false;
    }
    int frequency = 0, channels = 0;
    std::uint16_t format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    if (frequency != frequency_ || format != format_ || channels != device_channels_) {
        // Clips read for another format would play wrong: read them again.
        for (auto& [clip, c] : chunks_)
            if (c) Mix_FreeChunk(c);
        chunks_.clear();
        frequency_ = frequency;
        format_ = format;
        device_channels_ = channels;
    }
    channels_ = Mix_AllocateChannels(kFirstChannels);
    // Mix_PlayChannel(-1, ...) never takes the loop's channel.
    Mix_ReserveChannels(kLoopChannel + 1);
    quiet_since_ms_ = 0;
    return true;
}

void MixerAudio::close() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

int MixerAudio::playing() const { return open_ ? Mix_Playing(-1) : 0; }

bool MixerAudio::loop_held() const { return open_ && loop_ && Mix_Paused(kLoopChannel) == 1; }

void MixerAudio::rest() {
    if (!open_) return;
    // A held loop is silence too (the window minimised, say): once the quiet
    // time is up the device closes, and the loop starts again from its
    // beginning when it is let go.
    const int held = loop_ && loop_held_ && Mix_Playing(kLoopChannel) ? 1 : 0;
    if (Mix_Playing(-1) > held) {
        quiet_since_ms_ = 0;
        return;
    }
    const std::uint64_t now = SDL_GetTicks64();
    if (quiet_since_ms_ == 0) quiet_since_ms_ = std::max<std::uint64_t>(now, 1);
    else if (now - quiet_since_ms_ >= quiet_before_closing_ms_) close();
}

Mix_Chunk* MixerAudio::decoded(const platform::SoundClip& clip) {
    auto [it, inserted] = chunks_.try_emplace(&clip, nullptr);
    if (!inserted) return it->second;
    const auto file = content_.sound_file(clip.name);
    it->second = Mix_LoadWAV(file.c_str());
    if (!it->second) fmt::print(stderr, "crossroads play: sound {}: {}\n", clip.name, Mix_GetError());
    return it->second;
}

namespace {

int mixer_volume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)); }

// A clip's channel: one that is not sounding, past the loop's.
int free_channel(int channels) {
    for (int channel = kLoopChannel + 1; channel < channels; ++channel)
        if (!Mix_Playing(channel)) return channel;
    return -1;
}

}  // namespace

void MixerAudio::play(const platform::SoundClip& clip, platform::Vec2, float volume) {
    if (!open()) return;
    Mix_Chunk* c = decoded(clip);
    if (!c) return;
    int channel = free_channel(channels_);
    if (channel < 0 && channels_ < kMostChannels) {
        // Every channel is sounding: a new play must not cut one short.
        channels_ = Mix_AllocateChannels(std::min(kMostChannels, channels_ * 2));
        channel = free_channel(channels_);
    }
    if (channel < 0) return;
    // The volume is the channel's, set before the clip starts on it.
    Mix_Volume(channel, mixer_volume(volume));
    Mix_PlayChannel(channel, c, 0);
    quiet_since_ms_ = 0;
}

void MixerAudio::loop(const platform::SoundClip* clip, float volume) {
    loop_volume_ = volume;
    if (clip == loop_) {
        if (open_ && loop_) Mix_Volume(kLoopChannel, mixer_volume(volume));
        return;
    }
    if (open_) Mix_HaltChannel(kLoopChannel);
    loop_ = clip;
    start_loop();
}

void MixerAudio::start_loop() {
    if (!loop_ || !open()) return;
    Mix_Chunk* c = decoded(*loop_);
    if (!c) return;
    Mix_Volume(kLoopChannel, mixer_volume(loop_volume_));
    Mix_PlayChannel(kLoopChannel, c, -1);
    // A loop started while the game stands still waits with it.
    if (loop_held_) Mix_Pause(kLoopChannel);
    quiet_since_ms_ = 0;
}

void MixerAudio::hold_loop(bool held) {
    loop_held_ = held;
    if (!loop_) return;
    if (held) {
        if (open_) Mix_Pause(kLoopChannel);
        return;
    }
    // The device may have closed while the loop was held, and opened again
    // for a clip since: then the loop starts over.
    if (open_ && Mix_Playing(kLoopChannel)) Mix_Resume(kLoopChannel);
    else start_loop();
}

}  // namespace cr::window
