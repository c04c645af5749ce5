// An object's animator as a scene file writes it: its states, its transitions,
// their events, and the keyframe tracks with their eases. Not the binding of the
// events' calls, which waits for every script of the scene (script_binder.cpp).
#include <cmath>
#include <limits>
#include <optional>

#include "basics/format.h"
#include "content/json_file.h"
#include "content/scene_reader.h"

namespace cr::content {

namespace {

// Tells the kinds whose values can be eased from those that switch at once. read_key_ease and the
// check of the last key in read_track both depend on it.
bool numeric(TrackKind kind) { return kind != TrackKind::Sprite && kind != TrackKind::Shown; }

// Puts a finished key into the list of its kind, taking the one value field that belongs to that
// kind. key.at is dereferenced unchecked, so the caller must have a time and a value, as
// read_track makes sure.
void add_key(AnimTracks& tracks, const KeyRead& key) {
    const float t = *key.at;
    switch (key.kind) {
        case TrackKind::Position: tracks.position.push_back({t, key.pair, key.ease}); break;
        case TrackKind::Scale: tracks.scale.push_back({t, key.number, key.ease}); break;
        case TrackKind::Rotation: tracks.rotation.push_back({t, key.number, key.ease}); break;
        case TrackKind::Opacity: tracks.opacity.push_back({t, key.number, key.ease}); break;
        // read_key_ease refuses an ease for this kind and the next, so Linear is only a filler.
        case TrackKind::Sprite: tracks.sprite.push_back({t, key.sprite, Ease::Linear}); break;
        case TrackKind::Shown: tracks.shown.push_back({t, key.shown, Ease::Linear}); break;
    }
}

}  // namespace

// ---- animators ----------------------------------------------------------

// The table has states before transitions, wherever they stand in the
// file: transitions name them.
void SceneReader::read_states(const Into& into, const json* v, const std::string& where) {
    // A null v means that the key is absent, here and in the readers below.
    if (!v) return;
    if (!v->is_array()) {
        problem(where, basics::format("expected a list of states, got {}", type_of(*v)));
        return;
    }
    for (std::size_t i = 0; i < v->size(); ++i) read_state((*v)[i], basics::format("{}/{}", where, i), into.node);
}

void SceneReader::read_transitions(const Into& into, const json* v, const std::string& where) {
    if (!v) return;
    if (!v->is_array()) {
        problem(where, basics::format("expected a list of transitions, got {}", type_of(*v)));
        return;
    }
    for (std::size_t i = 0; i < v->size(); ++i) read_transition((*v)[i], basics::format("{}/{}", where, i), into.node);
}

// Always adds the state, so that the events bound later find their place.
void SceneReader::read_state(const json& s, const std::string& where, int node) {
    AnimState state;
    // The state is added after its keys are read, so the current size is the index it will get.
    // Its events carry this index until they are bound.
    const int self = static_cast<int>(node_at(node).animator.states.size());
    if (!s.is_object()) problem(where, basics::format("expected a state, got {}", type_of(s)));
    else read_keys(KeyHolder::State, {.in = s, .where = where, .node = node, .state = &state, .state_index = self});
    // Added last, so that the duplicate check in read_state_name does not find the state itself.
    // The node is looked up again by its number instead of being held by reference across
    // read_keys.
    node_at(node).animator.states.push_back(std::move(state));
}

void SceneReader::read_state_name(const Into& into, const json* v, const std::string& where) {
    const std::string* name = as_string(v, where);
    if (!name) {
        // as_string gives null both for an absent key and for a value it refuses. Only the absent
        // one is called missing, and at the state's own path, since the key has none. The other
        // readers of required keys do the same.
        if (!v) problem(into.where, "missing \"name\" of the state");
        return;
    }
    // Stored before the checks, so transitions can still find a state whose name was reported.
    into.state->name = *name;
    const NodeDef& node = node_at(into.node);
    // Only the states before this one are in the animator yet, so of two named "idle" the second
    // is reported. The comparison is skipped when plain_name refuses the name.
    if (plain_name(*name, where) && node.animator.find_state(*name) >= 0)
        problem(where, basics::format("the animator of \"{}\" has two states named \"{}\"", node.name, *name));
}

void SceneReader::read_state_sprite(const Into& into, const json* v, const std::string& where) {
    if (const std::string* sprite = as_string(v, where)) into.state->sprite = sprite_named(*sprite, where);
}

void SceneReader::read_frames(const Into& into, const json* v, const std::string& where) {
    if (!v) return;
    // Reported, but the frames are still read, so their own problems show up in the same run.
    if (into.in.contains("sprite")) problem(into.where, "a state shows one \"sprite\" or \"frames\", not both");
    if (!v->is_array() || v->empty()) {
        problem(where, basics::format("expected a list of sprite names, got {}", type_of(*v)));
        return;
    }
    for (std::size_t k = 0; k < v->size(); ++k) {
        const json& f = (*v)[k];
        const std::string at = basics::format("{}/{}", where, k);
        const platform::SpriteAsset* sprite =
            f.is_string() ? catalogue_.content->sprite(f.get_ref<const std::string&>()) : nullptr;
        // A frame that fails is left out and the rest go on, so after a problem an index in frames
        // may differ from the one in the file.
        if (sprite) into.state->frames.push_back(sprite);
        else if (f.is_string()) problem(at, basics::format("no sprite {} in the content's sprites", f.dump()));
        else problem(at, basics::format("expected a sprite name, got {}", type_of(f)));
    }
}

void SceneReader::read_frame_time(const Into& into, const json* v, const std::string& where) {
    // Which problem applies depends on the sibling "frames": without it a time is misplaced, with
    // it a time is required. The last branch tests !v so that a time which was given but refused
    // is not also called missing. read_move_time works the same way with "move".
    if (!into.in.contains("frames")) {
        if (v) problem(where, "\"frame_time\" without \"frames\"");
    } else if (auto t = as_seconds(v, where, true)) {
        into.state->frame_s = *t;
    } else if (!v) {
        problem(into.where, "\"frames\" need \"frame_time\", the seconds each frame is shown");
    }
}

void SceneReader::read_loop(const Into& into, const json* v, const std::string& where) {
    if (!v) return;
    if (!into.in.contains("frames")) problem(where, "\"loop\" without \"frames\"");
    else if (v->is_boolean()) into.state->loop = v->get<bool>();
    else problem(where, basics::format("expected true or false, got {}", type_of(*v)));
}

void SceneReader::read_move(const Into& into, const json* v, const std::string& where) {
    if (auto by = as_pair(v, where)) into.state->move = *by;
}

void SceneReader::read_move_time(const Into& into, const json* v, const std::string& where) {
    if (!into.in.contains("move")) {
        if (v) problem(where, "\"move_time\" without \"move\"");
    } else if (auto t = as_seconds(v, where, false)) {
        into.state->move_s = *t;
    } else if (!v) {
        problem(into.where, "\"move\" needs \"move_time\", the seconds the movement takes");
    }
}

// ---- tracks -----------------------------------------------------------------

void SceneReader::read_tracks(const Into& into, const json* v, const std::string& where) {
    if (!v) return;
    if (!v->is_object()) {
        problem(where, basics::format("expected an object of tracks by name, got {}", type_of(*v)));
        return;
    }
    // Has to be checked here, because the read_keys call below makes the tracks object the new
    // into.in, and the track readers no longer see the state's own keys.
    if (v->contains("sprite") && (into.in.contains("sprite") || into.in.contains("frames")))
        problem(where + "/sprite", "a state shows one \"sprite\", \"frames\" or a \"sprite\" track, not two");
    read_keys(KeyHolder::Tracks, {.in = *v, .where = where, .node = into.node, .state = into.state});
}

// This reader and the five after it differ only in the kind they pass on; read_track does the
// work.
void SceneReader::read_position_track(const Into& into, const json* v, const std::string& where) {
    read_track(into, v, where, TrackKind::Position);
}
void SceneReader::read_scale_track(const Into& into, const json* v, const std::string& where) {
    read_track(into, v, where, TrackKind::Scale);
}
void SceneReader::read_rotation_track(const Into& into, const json* v, const std::string& where) {
    read_track(into, v, where, TrackKind::Rotation);
}
void SceneReader::read_opacity_track(const Into& into, const json* v, const std::string& where) {
    read_track(into, v, where, TrackKind::Opacity);
}
void SceneReader::read_sprite_track(const Into& into, const json* v, const std::string& where) {
    read_track(into, v, where, TrackKind::Sprite);
}
void SceneReader::read_shown_track(const Into& into, const json* v, const std::string& where) {
    read_track(into, v, where, TrackKind::Shown);
}

// Keys in increasing time; a numeric one's ease leads to the next key,
// so the last has none.
void SceneReader::read_track(const Into& into, const json* v, const std::string& where, TrackKind kind) {
    if (!v) return;
    if (!v->is_array() || v->empty()) {
        problem(where,
                basics::format("expected a list of keys {{ \"at\": seconds, \"value\": ... }}, got {}", type_of(*v)));
        return;
    }
    std::optional<float> last_at;
    for (std::size_t k = 0; k < v->size(); ++k) {
        const json& e = (*v)[k];
        const std::string at = basics::format("{}/{}", where, k);
        if (!e.is_object()) {
            problem(at, basics::format("expected a key {{ \"at\": seconds, \"value\": ... }}, got {}", type_of(e)));
            continue;
        }
        KeyRead key;
        // Set before read_keys, because read_key_value and read_key_ease decide by it how to read.
        key.kind = kind;
        read_keys(KeyHolder::Key, {.in = e, .where = at, .node = into.node, .state = into.state, .key = &key});
        // Equal times are refused too: keys at 0, 0.5 and 0.5 give a problem at the third.
        if (key.at && last_at && *key.at <= *last_at)
            problem(at + "/at",
                    basics::format("expected a time later than the previous key's {} s, got {}", *last_at, *key.at));
        // Last means last in the list, even if earlier entries failed. Sprite and shown keys are
        // left out because read_key_ease has already refused their ease, and one problem is
        // enough.
        if (k + 1 == v->size() && e.contains("ease") && numeric(kind))
            problem(at + "/ease", "the last key has no next key to ease to");
        // A key out of order still becomes the one to compare with: for times 0, 2, 1 and 1.5 only
        // the 1 is reported. It is also still added, so the track is sure to be in increasing time
        // only when no problem was raised.
        if (key.at) last_at = key.at;
        // A key that lacks its time or its value is dropped, since add_key relies on both.
        if (key.at && key.has_value) add_key(into.state->tracks, key);
    }
}

void SceneReader::read_key_at(const Into& into, const json* v, const std::string& where) {
    if (!v) problem(into.where, "missing \"at\", the key's time in seconds since the state was entered");
    else into.key->at = as_seconds(v, where, false);
}

std::optional<float> SceneReader::as_number(const json* v, const std::string& where, double low, double high,
                                            const char* expected) {
    // v must not be null; read_key_value tests that first. Both bounds are accepted, and the
    // comparison is made in double before the value is narrowed to float.
    if (v->is_number()) {
        const double d = v->get<double>();
        if (std::isfinite(d) && d >= low && d <= high) return static_cast<float>(d);
    }
    problem(where, basics::format("expected {}, got {}", expected, type_of(*v)));
    return std::nullopt;
}

void SceneReader::read_key_value(const Into& into, const json* v, const std::string& where) {
    KeyRead& key = *into.key;
    if (!v) {
        problem(into.where, "missing \"value\", what the track holds from the key's time on");
        return;
    }
    // Filled by the three cases that break out of the switch to share the ending; position, sprite
    // and shown store their own value and return. has_value is set only on success, so read_track
    // drops a key whose value was refused.
    std::optional<float> number;
    switch (key.kind) {
        case TrackKind::Position:
            if (auto p = as_pair(v, where)) {
                key.pair = *p;
                key.has_value = true;
            }
            return;
        case TrackKind::Scale: number = as_number(v, where, 0, 1e4, "a scale of 0 or more"); break;
        // Angles are not wrapped: 720 is kept as 720, not turned into 0.
        case TrackKind::Rotation: number = as_number(v, where, -1e6, 1e6, "an angle in degrees"); break;
        case TrackKind::Opacity: number = as_number(v, where, 0, 1, "an opacity from 0 to 1"); break;
        case TrackKind::Sprite:
            if (const std::string* name = as_string(v, where)) {
                key.sprite = sprite_named(*name, where);
                // Without a sprite for the name the key is dropped, so a sprite track holds no
                // null sprites.
                key.has_value = key.sprite != nullptr;
            }
            return;
        case TrackKind::Shown:
            if (v->is_boolean()) {
                key.shown = v->get<bool>();
                key.has_value = true;
            } else {
                problem(where, basics::format("expected true or false, got {}", type_of(*v)));
            }
            return;
    }
    if (number) {
        key.number = *number;
        key.has_value = true;
    }
}

void SceneReader::read_key_ease(const Into& into, const json* v, const std::string& where) {
    if (!v) return;
    KeyRead& key = *into.key;
    if (!numeric(key.kind)) {
        problem(where, "a sprite or shown key changes at its time; it has no \"ease\"");
        return;
    }
    // The message below spells out the same four words by hand, so a new ease must be added in
    // both. The match is exact: "In" is unknown.
    static constexpr std::pair<const char*, Ease> kEases[] = {
        {"linear", Ease::Linear}, {"in", Ease::In}, {"out", Ease::Out}, {"in-out", Ease::InOut}};
    if (const std::string* name = as_string(v, where)) {
        for (const auto& [ease_name, ease] : kEases)
            if (*name == ease_name) {
                key.ease = ease;
                return;
            }
        problem(where, basics::format("unknown ease \"{}\" (expected one of: linear, in, out, in-out)", *name));
    }
}

// Always adds the transition, as read_state does its state.
void SceneReader::read_transition(const json& t, const std::string& where, int node) {
    AnimTransition tr;
    // Taken before the transition is added, for its events to carry, as in read_state.
    const int self = static_cast<int>(node_at(node).animator.transitions.size());
    if (!t.is_object()) problem(where, basics::format("expected a transition, got {}", type_of(t)));
    else
        read_keys(KeyHolder::Transition,
                  {.in = t, .where = where, .node = node, .transition = &tr, .transition_index = self});
    node_at(node).animator.transitions.push_back(std::move(tr));
}

// A state by name: its index, -1 for "*" where any state will do, and 0
// when there is none of that name.
int SceneReader::state_named(const Into& into, const json* v, const std::string& where, const char* key,
                             bool any_allowed) {
    const std::string* name = as_string(v, where);
    if (!name) {
        if (!v)
            problem(into.where,
                    basics::format("missing \"{}\", {}", key,
                                   any_allowed ? "a state's name or \"*\" for any state" : "a state's name"));
        // 0 is also the index of the first state, so the result alone does not show a failure; the
        // recorded problem does. In an animator without states it is no valid index at all.
        return 0;
    }
    // Tested before the lookup, so in "from" a "*" means any state even if a state had that name.
    // In "to" it is looked up like any other name.
    if (any_allowed && *name == "*") return -1;
    const NodeDef& node = node_at(into.node);
    // The states are read before the transitions, so a transition can name a state that stands
    // later in the file.
    const int found = node.animator.find_state(*name);
    if (found >= 0) return found;
    std::vector<std::string> names;
    for (const auto& st : node.animator.states) names.push_back(st.name);
    problem(where,
            basics::format("no state \"{}\" in the animator of \"{}\" (it has: {})", *name, node.name, list_of(names)));
    return 0;
}

void SceneReader::read_from(const Into& into, const json* v, const std::string& where) {
    into.transition->from = state_named(into, v, where, "from", true);
}

void SceneReader::read_to(const Into& into, const json* v, const std::string& where) {
    into.transition->to = state_named(into, v, where, "to", false);
}

void SceneReader::read_param(const Into& into, const json* v, const std::string& where) {
    if (const std::string* param = as_string(v, where)) {
        into.transition->param = *param;
        if (param->empty()) problem(where, "expected the name of a parameter, got an empty string");
    } else if (!v) {
        problem(into.where, "missing \"param\", the parameter whose setting the transition waits for");
    }
}

void SceneReader::read_equals(const Into& into, const json* v, const std::string& where) {
    // Without the key the transition keeps the condition AnimTransition starts with.
    if (!v) return;
    AnimTransition& tr = *into.transition;
    if (v->is_boolean() && v->get<bool>()) {
        tr.is_bool = true;
    } else if (v->is_boolean()) {
        problem(where,
                "bool parameters are only ever set to true, so a condition on false "
                "never holds");
    } else if (v->is_number_integer() &&
               !(v->is_number_unsigned() &&
                 v->get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max())) &&
               v->get<long long>() >= std::numeric_limits<int>::min() &&
               v->get<long long>() <= std::numeric_limits<int>::max()) {
        // The number is known to fit an int here. An unsigned one is compared as unsigned first,
        // because 18446744073709551615 read as a long long would turn into -1 and pass both
        // bounds. 1.0 is refused, since a number with a decimal point is not held as an integer.
        tr.is_bool = false;
        tr.equals = v->get<int>();
    } else {
        problem(where, basics::format("expected true or an integer, got {}", type_of(*v)));
    }
}

// The events of a state or a transition.
void SceneReader::read_events(const Into& into, const json* v, const std::string& where) {
    if (!v) return;
    if (!v->is_array()) {
        problem(where, basics::format("expected a list of {{ \"at\": seconds, \"call\": \"script.Handler\" }}, "
                                      "got {}",
                                      type_of(*v)));
        return;
    }
    for (std::size_t k = 0; k < v->size(); ++k) {
        const json& e = (*v)[k];
        const std::string at = basics::format("{}/{}", where, k);
        if (!e.is_object()) {
            problem(at,
                    basics::format("expected {{ \"at\": seconds, \"call\": \"script.Handler\" }}, got {}", type_of(e)));
            continue;
        }
        // The owner is added to the animator after its events are read, so the event carries its
        // index and not a pointer. Which of the two indexes was filled in depends on whether
        // read_state or read_transition led here.
        PendingCall event{into.node, {}, {}, into.state_index, into.transition_index};
        read_keys(KeyHolder::Event, {.in = e, .where = at, .node = into.node, .event = &event});
        // where is filled only together with call, by read_event_call, so an empty one means there
        // is nothing to bind and the event is dropped. The others wait in calls_ for the scripts.
        if (!event.where.empty()) calls_.push_back(std::move(event));
    }
}

void SceneReader::read_event_at(const Into& into, const json* v, const std::string& where) {
    // "at" is not required: an absent or refused time leaves the default of PendingCall, and the
    // event is kept if its call was read.
    if (auto t = as_seconds(v, where, false)) into.event->at = *t;
}

void SceneReader::read_event_call(const Into& into, const json* v, const std::string& where) {
    if (const std::string* call = as_string(v, where)) {
        into.event->call = *call;
        into.event->where = where;
    } else if (!v) {
        problem(into.where, "missing \"call\", the \"script.Handler\" the event calls");
    }
}

}  // namespace cr::content
