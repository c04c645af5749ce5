#include "app/sound.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

namespace cr::app {

namespace {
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

MixerAudio::MixerAudio(const engine::Content& content) : content_(content) {
    std::string error;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
        } else if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            error = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            open_ = true;
        }
    }
    if (!open_) {
        fmt::print(stderr, "crossroads play: no audio device ({}); playing without sound\n", error);
        return;
    }
    channels_ = Mix_AllocateChannels(kFirstChannels);
}

MixerAudio::~MixerAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudio::playing() const { return open_ ? Mix_Playing(-1) : 0; }

Mix_Chunk* MixerAudio::chunk(const platform::SoundClip& clip) {
    auto [it, inserted] = chunks_.try_emplace(&clip, nullptr);
    if (!inserted) return it->second;
    const auto file = content_.sound_file(clip.name);
    it->second = Mix_LoadWAV(file.c_str());
    if (!it->second) fmt::print(stderr, "crossroads play: sound {}: {}\n", clip.name, Mix_GetError());
    return it->second;
}

void MixerAudio::play(const platform::SoundClip& clip, platform::Vec2, float volume) {
    if (!open_) return;
    Mix_Chunk* c = chunk(clip);
    if (!c) return;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0 && channels_ < kMostChannels) {
        // Every channel is sounding: a new play must not cut one short.
        channels_ = Mix_AllocateChannels(std::min(kMostChannels, channels_ * 2));
        channel = Mix_GroupAvailable(-1);
    }
    if (channel < 0) return;
    // The volume is the channel's, set before the clip starts on it.
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
    Mix_PlayChannel(channel, c, 0);
}

}  // namespace cr::app
