#include "front/soundtrack.h"

#include <algorithm>

#include "front/canvas.h"

namespace cr::front {

Soundtrack::Soundtrack(engine::Game& game) : game_(game) { game_.set_listener(this); }

// The audio may be gone already (a back end's member declared after its
// core): what still sounds is its owner's to stop.
Soundtrack::~Soundtrack() { game_.set_listener(nullptr); }

void Soundtrack::tapped() {
    // Through the game, as a script's clip goes: traced, muted and scaled by
    // the player's settings alike.
    if (const platform::SoundClip* clip = game_.content().tap_sound())
        game_.play_sound(platform::Sound(clip), {kCanvasWidth / 2, kCanvasHeight / 2}, 1.0f);
}

void Soundtrack::entered(std::string_view scene) {
    const content::Content& content = game_.content();
    const platform::SoundClip* music = content.chapter_music(content.chapter_of(scene));
    if (music == music_) return;  // the same chapter, or another without music
    music_ = music;
    game_.trace_music(music_);
}

void Soundtrack::update(bool held) {
    engine::AudioOut* audio = game_.audio();
    if (!audio) return;
    const platform::PlayerSettings settings = game_.progress().settings();
    const float volume = settings.sound ? std::clamp(settings.volume, 0.f, 1.f) : 0.f;
    // Muted, the loop stops rather than play on unheard; the sound turned on
    // again, it starts from its beginning.
    const platform::SoundClip* loop = volume > 0 ? music_ : nullptr;
    if (loop != looping_ || (loop && volume != volume_)) {
        audio->loop(loop, volume);
        looping_ = loop;
        volume_ = volume;
    }
    if (held != held_) {
        audio->hold_loop(held);
        held_ = held;
    }
}

}  // namespace cr::front
