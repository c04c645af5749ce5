// The game's own sound, over what its scripts play: a tap sound on every tap
// that hits a button, and each chapter's loop while a scene of that chapter
// is up (content/game.json names both). The loop goes on across the scenes
// of one chapter, changes with the chapter, and stops in a scene of none
// (the menu, the level select, the settings). The player's settings mute
// and scale it as they do every clip, and it stands still while the game's
// clock does. The trace tells of every tap sound (`sound`) and every change
// of loop (`music`), whatever the settings, as it does of the scripts' clips.
#pragma once

#include <string_view>

#include "engine/game.h"

namespace cr::front {

class Soundtrack final : private engine::Game::Listener {
public:
    // Follows the game from its next scene on (until destroyed).
    explicit Soundtrack(engine::Game& game);
    ~Soundtrack();
    Soundtrack(const Soundtrack&) = delete;
    Soundtrack& operator=(const Soundtrack&) = delete;

    // A tap hit a button drawn over the scene (the pause menu's).
    void tapped();
    // Once a frame: tells the game's audio what to loop, at the player's
    // volume, and whether it stands still (`held`: the game's clock does).
    void update(bool held);

    // The loop of the current scene's chapter, null for none.
    const platform::SoundClip* music() const { return music_; }

private:
    void hit_button() override { tapped(); }
    void entered(std::string_view scene) override;

    engine::Game& game_;
    const platform::SoundClip* music_ = nullptr;
    // What the audio was last told.
    const platform::SoundClip* looping_ = nullptr;
    float volume_ = 0;
    bool held_ = false;
};

}  // namespace cr::front
