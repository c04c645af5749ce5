// A level written as data: the scene file gives its reveal timer and its
// sequences, each a list of steps (show, hide, set an animation parameter,
// set a sprite, play a sound, wait, start another sequence, ask for an ad,
// load a scene, change the story's state). Buttons start a sequence by its name ("level.Puncher"), and
// every sequence runs on the same runner, under the same frame rules, as a
// level written in C++.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "levels/level.h"

namespace cr::story {

// What a scene's "sequences" came to when its file was read: every name
// checked, every object, sprite, sound and scene resolved.
struct Step {
    enum class Kind : unsigned char {
        Show,
        Hide,
        SetBool,
        SetInt,
        SetSprite,
        PlaySound,
        Wait,
        Start,
        Interstitial,
        Rewarded,
        Load,
        Story,
    };
    Kind kind = Kind::Wait;
    int object = -1;               // into Program::objects
    int number = 0;                // SetInt: the value; Start: the sequence
    float seconds = 0;             // Wait
    std::string param;             // SetBool, SetInt
    platform::Sprite sprite;       // SetSprite
    platform::Sound sound;         // PlaySound
    platform::SceneName scene;     // Load
    platform::StoryChange change;  // Story
};

struct Program {
    std::vector<std::string> names;  // of the sequences, by number
    std::vector<std::vector<Step>> sequences;
    std::vector<int> objects;  // the scene's objects the steps name, by the loader's numbers
    int find(std::string_view name) const;
};

class Timeline : public levels::Level {
public:
    platform::Obj panel;  // shown when the count runs out, or
    platform::Obj cover;  // hidden while it counts towards the reveal sequence

    static void describe(platform::Contract<Timeline>& c);

    void on_scene_start() override;
    void on_frame() override;

    // Starts the sequence of that number; its first step runs at once.
    void run(std::size_t sequence);

    // The keys a step may hold, in the order a problem lists them.
    static std::span<const std::string_view> step_keys();

private:
    void timeline_state(platform::StateKey& key) const;
    void bind_sequences(const platform::FieldValue& value);
    void bind_reveal(const platform::FieldValue& value);
    platform::Sequence play(std::size_t sequence);

    std::shared_ptr<const Program> program_;
    std::vector<platform::Obj> objects_;  // Program::objects, in this scene
    std::shared_ptr<const std::string> reveal_name_;
    int reveal_ = -1;       // the sequence the count starts, or -1 for the panel
    bool leaving_ = false;  // a load step ran: no step of this scene runs after it
};

}  // namespace cr::story
