// A scene as its file describes it, checked and bound against the script
// contracts: what the engine instantiates each time the scene is loaded.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "content/keyframes.h"
#include "content/story.h"
#include "platform/ad_sdk.h"
#include "platform/contract.h"
#include "platform/handles.h"
#include "platform/script_class.h"

namespace cr::content {

// Every problem found in the content, each a line that names the file, the
// place in it and what was expected.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(std::vector<std::string> problems);
    const std::vector<std::string>& problems() const { return problems_; }

private:
    std::vector<std::string> problems_;
};

// What a tap on a button does: changes the story's values, then calls a
// handler of one of the scene's scripts (either may be all it does).
struct TapBinding {
    int script;  // index into SceneDef::scripts; -1 with no call
    const platform::HandlerSpec* handler;
    platform::SceneName scene = {};  // what a jump handler is given; empty for a plain one
    int changes = -1;                // into SceneDef::changes, made before the call; -1 for none
};

// A call an animation makes: one handler of one of the scene's scripts, run
// as a delayed call of the scene `at` seconds after its state was entered.
struct AnimEvent {
    float at = 0;
    int script = -1;  // index into SceneDef::scripts
    const platform::HandlerSpec* handler = nullptr;
};

// One state of an animator: what the object looks like while in it (one
// sprite, or frames in turn), how far it moves, its keyframed tracks, and
// the calls it makes.
struct AnimState {
    std::string name;
    const platform::SpriteAsset* sprite = nullptr;
    std::vector<const platform::SpriteAsset*> frames;
    float frame_s = 0;    // each frame's time on screen
    bool loop = false;    // else the last frame stays
    platform::Vec2 move;  // moved by this much...
    float move_s = 0;     // ...evenly over this many seconds
    AnimTracks tracks;
    std::vector<AnimEvent> events;
};

// Taken when a script sets `param` so that the condition holds: to true (a
// bool parameter) or to `equals` (an integer one).
struct AnimTransition {
    int from = -1;  // a state, or -1 for any state
    int to = 0;
    std::string param;
    bool is_bool = true;
    int equals = 0;
    std::vector<AnimEvent> events;  // counted from the state it enters
};

// An animator with no states only holds its parameters.
struct AnimatorDef {
    std::vector<AnimState> states;  // it starts in the first
    std::vector<AnimTransition> transitions;
    int find_state(std::string_view state_name) const;
};

struct NodeDef {
    std::string name;
    std::string where;  // its place in the scene file ("/objects/2/children/0")
    int parent = -1;    // nodes are in depth-first order: a parent comes before its children
    bool shown = true;
    platform::Vec2 at;  // relative to the parent
    std::optional<platform::Vec2> size;
    bool has_sprite = false;
    const platform::SpriteAsset* sprite = nullptr;
    std::string text;
    std::vector<TextVariant> variants;  // texts in its place while their conditions hold
    Condition shown_if;                 // while it does not hold, the object is not to be seen
    float font_size = 32;
    std::optional<platform::Rgba> color;  // of the text
    std::optional<platform::Rgba> fill;   // a filled rectangle of `size`
    float turn = 0;                       // degrees clockwise, its children with it, before any animation's
    std::string words;                    // what a screen reader says of it in place of its text; empty: its text
    bool has_animator = false;
    AnimatorDef animator;
    bool has_button = false;
    std::vector<TapBinding> on_tap;
};

struct BoundField {
    const platform::FieldSpec* decl;
    int object = -1;             // Object and Button fields: a node index
    platform::FieldValue value;  // the other types
};

struct ScriptDef {
    const platform::ScriptClass* cls;
    const platform::ContractInfo* contract;
    std::string id;
    int on = -1;  // the node that carries it, or -1
    std::vector<BoundField> fields;
    // Handlers its Data fields give it in this scene (a Timeline's
    // sequences), beside its class's own; shared, so that bindings to them
    // hold in every copy of the scene.
    std::shared_ptr<const std::vector<platform::HandlerSpec>> scene_handlers;
    // The sprites and clips its Data fields name (a Timeline's steps), which
    // a front end has ready before the scene needs them.
    std::vector<const platform::SpriteAsset*> data_sprites;
    std::vector<platform::Sound> data_sounds;

    // One of its class's handlers, or of this scene's; null when neither has it.
    const platform::HandlerSpec* find_handler(std::string_view name) const {
        if (const platform::HandlerSpec* h = contract ? contract->find_handler(name) : nullptr) return h;
        if (scene_handlers)
            for (const auto& h : *scene_handlers)
                if (h.name == name) return &h;
        return nullptr;
    }
};

struct SceneDef {
    std::string name;
    std::string file;  // as errors name it
    std::vector<NodeDef> nodes;
    std::vector<ScriptDef> scripts;
    std::vector<std::string> scene_links;  // every scene name its fields and buttons hold
    // The ways by the story's state its scene names may take (SceneName::route
    // numbers them), and the changes to the state its taps and steps make.
    std::vector<Route> routes;
    std::vector<StoryChanges> changes;
    // Whether any of its objects reads the story's state (a condition or a
    // text variant), so that a change to the state must look at them again.
    bool reads_story = false;
    // The taps that solve the scene's puzzle, by the buttons' object names,
    // in order; `check` plays them first and proves they lead on. Empty:
    // the scene gives none.
    std::vector<std::string> solution;

    int find_node(std::string_view node_name) const;
    // Whether a script of the scene has a class that declares the role (a
    // level, an ad controller): what the front end and the tools ask of a
    // scene, never its classes' names.
    bool has_role(platform::Role role) const {
        for (const ScriptDef& s : scripts)
            if (s.contract && s.contract->role == role) return true;
        return false;
    }
};

}  // namespace cr::content
