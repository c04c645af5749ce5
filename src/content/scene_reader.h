// The scene loader's own header, private to src/content/: the reader class
// its three files share, and the small types of one reading. Nothing outside
// src/content/ includes it; the loader's face is content.h and scene_keys.h.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/content.h"
#include "content/scene_keys.h"
#include "content/story_reader.h"

namespace cr::content {

using nlohmann::json;

class SceneReader;

// Buttons and animation events name "script.Handler"; each is bound once
// every script of the scene is known.
struct PendingCall {
    int node;
    std::string call;
    std::string where;    // of the call; empty while the event names none
    int state = -1;       // an event of this state of the node's animator,
    int transition = -1;  // or of this transition; a button when neither
    float at = 0;
    std::optional<std::string> scene = std::nullopt;  // a button's { "call", "scene" }: the scene it names,
    std::string scene_where = {};                     // and where; empty when it names none
    int route = -1;                                   // a route the scene is taken otherwise by (SceneDef::routes)
    int changes = -1;                                 // a button's "set" (SceneDef::changes)
};

// The tracks a state may hold, as their keys name them.
enum class TrackKind { Position, Scale, Rotation, Opacity, Sprite, Shown };

// One key of a track as it is read, before it joins its track.
struct KeyRead {
    TrackKind kind = TrackKind::Position;
    std::optional<float> at;
    bool has_value = false;
    platform::Vec2 pair;
    float number = 0;
    const platform::SpriteAsset* sprite = nullptr;
    bool shown = true;
    Ease ease = Ease::Linear;
};

// What a key's reader reads into: the JSON object that holds the key, where
// it stands in the file, and what is being built of it.
struct Into {
    const json& in;
    const std::string& where;
    int node = -1;  // the object read, or the one whose animator is
    AnimState* state = nullptr;
    int state_index = -1;
    AnimTransition* transition = nullptr;
    int transition_index = -1;
    PendingCall* event = nullptr;
    ScriptDef* script = nullptr;
    KeyRead* key = nullptr;
};

// Reads one key: its value (null when the key is not there, for the readers
// that say what is missing) at its JSON path.
using Reader = void (SceneReader::*)(const Into& into, const json* value, const std::string& where);

struct KeyRule {
    SceneKey key;
    Reader read;  // null for the editors' keys
};

// Reads one scene file and binds it against the script contracts. Collects
// every problem of the file, each naming the file, the JSON path and what was
// expected, so an author fixes a scene in one pass.
class SceneReader {
public:
    SceneReader(const std::string& name, const std::string& file, const Catalogue& catalogue,
                std::vector<std::string>& problems)
        : catalogue_(catalogue), problems_(problems),
          story_(catalogue.story ? *catalogue.story : kNoStory, file, problems) {
        def_.name = name;
        def_.file = file;
    }

    // The scene file's keys: the one table they are read and checked by.
    static std::span<const KeyRule> rules();
    static const KeyRule kRules[];

    SceneDef read(const std::string& text);

private:
    // The key table, values, the file and its objects: scene_reader.cpp.

    void problem(const std::string& where, const std::string& what);
    void read_keys(KeyHolder holder, const Into& into);
    void refuse_unknown_keys(KeyHolder holder, const Into& into);

    // Places and sizes on the canvas (720 x 1280) may reach far off it, but
    // never so far that drawing them overflows: a float holds them exactly.
    static constexpr double kMaxCanvasSpan = 20000;

    std::optional<platform::Vec2> as_pair(const json* v, const std::string& where, double low = -kMaxCanvasSpan);
    const std::string* as_string(const json* v, const std::string& where);
    std::optional<platform::Rgba> as_colour(const json* v, const std::string& where);
    std::optional<float> as_seconds(const json* v, const std::string& where, bool above_zero);
    bool plain_name(const std::string& name, const std::string& where);
    const platform::SpriteAsset* sprite_named(const std::string& name, const std::string& where);

    void read_file_objects(const Into& into, const json* v, const std::string& where);
    void read_file_scripts(const Into&, const json* v, const std::string& where);
    void read_file_solution(const Into&, const json* v, const std::string& where);

    NodeDef& node_at(int index) { return def_.nodes[static_cast<std::size_t>(index)]; }
    void read_objects(const json& list, const std::string& where, int parent);
    void read_object(const json& obj, const std::string& where, int parent);
    void read_node_name(const Into& into, const json* v, const std::string& where);
    void read_shown(const Into& into, const json* v, const std::string& where);
    void read_at(const Into& into, const json* v, const std::string& where);
    void read_size(const Into& into, const json* v, const std::string& where);
    void read_node_sprite(const Into& into, const json* v, const std::string& where);
    void read_text(const Into& into, const json* v, const std::string& where);
    void read_font_size(const Into& into, const json* v, const std::string& where);
    void read_color(const Into& into, const json* v, const std::string& where);
    void read_fill(const Into& into, const json* v, const std::string& where);
    void read_turn(const Into& into, const json* v, const std::string& where);
    void read_words(const Into& into, const json* v, const std::string& where);
    void read_on_tap(const Into& into, const json* v, const std::string& where);
    void read_tap_call(const Into& into, const json* v, const std::string& where);
    void read_tap_scene(const Into& into, const json* v, const std::string& where);
    void read_tap_set(const Into& into, const json* v, const std::string& where);
    void read_variants(const Into& into, const json* v, const std::string& where);
    void read_node_if(const Into& into, const json* v, const std::string& where);
    // A route by the story's state, kept in the scene (its number in the
    // name; -1 when it does not fit), and a change, kept likewise (-1).
    platform::SceneName read_route(const json& v, const std::string& where);
    int read_changes(const json& v, const std::string& where);
    void check_tells(const ScriptDef& script, const std::string& where);
    void read_node_animator(const Into& into, const json* v, const std::string& where);
    void read_children(const Into& into, const json* v, const std::string& where);

    // Animators, their states, transitions and events, and the keyframe
    // tracks: animator_reader.cpp.

    void read_states(const Into& into, const json* v, const std::string& where);
    void read_transitions(const Into& into, const json* v, const std::string& where);
    void read_state(const json& s, const std::string& where, int node);
    void read_state_name(const Into& into, const json* v, const std::string& where);
    void read_state_sprite(const Into& into, const json* v, const std::string& where);
    void read_frames(const Into& into, const json* v, const std::string& where);
    void read_frame_time(const Into& into, const json* v, const std::string& where);
    void read_loop(const Into& into, const json* v, const std::string& where);
    void read_move(const Into& into, const json* v, const std::string& where);
    void read_move_time(const Into& into, const json* v, const std::string& where);

    void read_tracks(const Into& into, const json* v, const std::string& where);
    void read_position_track(const Into& into, const json* v, const std::string& where);
    void read_scale_track(const Into& into, const json* v, const std::string& where);
    void read_rotation_track(const Into& into, const json* v, const std::string& where);
    void read_opacity_track(const Into& into, const json* v, const std::string& where);
    void read_sprite_track(const Into& into, const json* v, const std::string& where);
    void read_shown_track(const Into& into, const json* v, const std::string& where);
    void read_track(const Into& into, const json* v, const std::string& where, TrackKind kind);
    void read_key_at(const Into& into, const json* v, const std::string& where);
    std::optional<float> as_number(const json* v, const std::string& where, double low, double high,
                                   const char* expected);
    void read_key_value(const Into& into, const json* v, const std::string& where);
    void read_key_ease(const Into& into, const json* v, const std::string& where);

    void read_transition(const json& t, const std::string& where, int node);
    int state_named(const Into& into, const json* v, const std::string& where, const char* key, bool any_allowed);
    void read_from(const Into& into, const json* v, const std::string& where);
    void read_to(const Into& into, const json* v, const std::string& where);
    void read_param(const Into& into, const json* v, const std::string& where);
    void read_equals(const Into& into, const json* v, const std::string& where);
    void read_events(const Into& into, const json* v, const std::string& where);
    void read_event_at(const Into& into, const json* v, const std::string& where);
    void read_event_call(const Into& into, const json* v, const std::string& where);

    // Scripts, their fields bound against each class's contract, and the
    // calls by name bound once every script is known: script_binder.cpp.

    const platform::ScriptClass* find_class(const std::string& name) const;
    void read_script(const json& s, const std::string& where);
    void read_class(const Into& into, const json* v, const std::string& where);
    void read_id(const Into& into, const json* v, const std::string& where);
    void read_on(const Into& into, const json* v, const std::string& where);
    void read_fields(const Into& into, const json* v, const std::string& where);

    class FieldReader;
    bool bind_data(const json& v, const json& fields, const std::string& where, const platform::FieldSpec& decl,
                   ScriptDef& script, BoundField& out);
    bool bind_value(const json& v, const std::string& where, const platform::FieldSpec& decl, BoundField& out);
    bool expected(const json& v, const std::string& where, const platform::FieldSpec& decl);
    bool bind_object(const std::string& name, const std::string& where, const platform::FieldSpec& decl,
                     BoundField& out);
    bool object_fits(int index, const std::string& name, const std::string& where, unsigned needs, bool button,
                     const std::string& user);
    bool bind_scene(const std::string& name, const std::string& where, BoundField& out);
    bool has_scene(const std::string& name, const std::string& where);   // said why when not
    bool link_scene(const std::string& name, const std::string& where);  // has_scene, and a link of this scene
    bool bind_seconds(const json& v, const std::string& where, BoundField& out);
    bool bind_integer(const json& v, const std::string& where, const platform::FieldSpec& decl, BoundField& out);

    void bind_calls();
    bool fits_scene(const PendingCall& pending, const platform::HandlerSpec& h, const std::string& who, bool tap);
    const platform::HandlerSpec* find_handler(const PendingCall& pending, const std::string& who, int& script);

    const Catalogue& catalogue_;
    std::vector<std::string>& problems_;
    SceneDef def_;
    std::map<std::string, std::string> names_;       // object name -> where
    std::map<std::string, std::string> script_ids_;  // script id -> where
    std::vector<PendingCall> calls_;
    static inline const StoryDecls kNoStory{};
    StoryReader story_;
};

}  // namespace cr::content
