// The keys a scene file may hold, by the kind of JSON object that holds them.
// The loader reads each key by this one table and refuses any other; a test
// holds content/scene.schema.json and docs/scenes.md to it.
#pragma once

#include <span>
#include <string_view>

namespace cr::content {

// The kinds of JSON object in a scene file.
enum class KeyHolder {
    File,        // the file itself
    Object,      // an entry of "objects" or of an object's "children"
    Animator,    // an object's "animator"
    State,       // an entry of an animator's "states"
    Transition,  // an entry of an animator's "transitions"
    Event,       // an entry of a state's or a transition's "events"
    Script,      // an entry of "scripts"
    Tap,         // an entry of an object's "on_tap" written as an object
    Tracks,      // a state's "tracks"
    Key,         // an entry of one of a state's tracks
};

struct SceneKey {
    KeyHolder in;
    std::string_view key;  // a key from '$' on is for editors: allowed, never read
};

// Every key, in the order the loader reads those of one holder, which is also
// the order an "unknown key" problem lists them in.
std::span<const SceneKey> scene_keys();

}  // namespace cr::content
