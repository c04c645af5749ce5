// A loaded scene: its objects, its scripts, their running sequence instances
// and delayed calls. All of it is created together and destroyed together.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/scene_def.h"
#include "basics/timer_queue.h"
#include "platform/script.h"
#include "platform/sequence.h"

namespace cr::engine {

class Game;
class Scene;

struct AnimParam {
    std::string name;
    bool is_bool;
    int value;
};

// Where and how an object is drawn: its centre on the canvas, and its size
// factor, turn (degrees, clockwise) and opacity, each with its ancestors'.
struct Pose {
    platform::Vec2 centre;
    float scale = 1;
    float rotation = 0;
    float opacity = 1;
    friend bool operator==(const Pose&, const Pose&) = default;
};

class Node final : public platform::SceneObjectApi {
public:
    void init(Scene& scene, const content::NodeDef& def, Node* parent);

    // platform::SceneObjectApi
    void show() override { set_shown(true); }
    void hide() override { set_shown(false); }
    bool shown() const override { return shown_; }
    bool visible() const override;
    platform::Vec2 position() const override;
    std::string_view name() const override { return def_->name; }
    platform::AnimatorApi* animator() override { return def_->has_animator ? &animator_ : nullptr; }
    platform::SpriteRendererApi* sprite_renderer() override { return def_->has_sprite ? &renderer_ : nullptr; }

    const content::NodeDef& def() const { return *def_; }
    const Node* parent() const { return parent_; }
    // The sprite renderer's sprite, as scripts set and read it.
    platform::Sprite sprite() const { return renderer_.current; }
    const std::vector<AnimParam>& anim_params() const { return animator_.params; }
    // An animation parameter's value, or nullopt when it was never set.
    std::optional<int> anim_param(std::string_view param) const;
    bool is_button() const { return def_->has_button; }
    // Its text for the story's state: the first variant whose condition
    // holds, else its own; and whether the state lets it be seen at all.
    const std::string& text() const { return *text_; }
    bool story_shown() const { return story_shown_; }
    void look_at_story(std::span<const int> state);

    // What to draw, at a time of the scene clock (Game::clock()). Nothing
    // here changes per frame: each is worked out from the time the animator
    // entered its state, so waiting animators cost nothing. The position()
    // scripts see is position_at(now).
    //
    // The animator's current state ("" when it has no states).
    std::string_view anim_state() const;
    // The state's frame or sprite; the renderer's sprite when the state shows
    // neither (or the object has no animator).
    platform::Sprite sprite_at(double clock) const;
    // How far this object's own animator has moved it.
    platform::Vec2 offset_at(double clock) const;
    // Its centre on the canvas: every ancestor's place and movement added,
    // turned and scaled about each ancestor by that ancestor's tracks.
    platform::Vec2 position_at(double clock) const { return pose_at(clock).centre; }
    // Its centre, and its tracks' scale, rotation and opacity, each combined
    // with its ancestors' (scales and opacities multiply, rotations add).
    Pose pose_at(double clock) const;
    // Shown, by scripts and by its animator's "shown" track, and so is every
    // ancestor; visible() is visible_at(now).
    bool visible_at(double clock) const;
    // Counts the animator's entries into states; an event scheduled in one
    // entry is dropped if the animator has moved on by its time.
    std::uint64_t anim_entry() const { return animator_.entry; }
    // The scene clock's time its animator entered the current state.
    double anim_entered_at() const { return animator_.entered_at; }
    // Enters the first state; called once, when the scene is created.
    void start_animator();

private:
    void set_shown(bool shown);
    // This object's own track values, its ancestors' left out.
    Pose own_look_at(double clock) const;
    bool own_shown_at(double clock) const;
    double elapsed_at(double clock) const { return clock - animator_.entered_at; }

    struct Animator final : platform::AnimatorApi {
        Node* node = nullptr;
        std::vector<AnimParam> params;
        int state = -1;               // index into the def's states; -1 with none
        double entered_at = 0;        // scene clock
        platform::Vec2 start_offset;  // where the state's movement begins
        std::uint64_t entry = 0;
        void set_bool(std::string_view param) override { set(param, true, 1); }
        void set_int(std::string_view param, int value) override { set(param, false, value); }
        void set(std::string_view param, bool is_bool, int value);
        void enter(int to, const content::AnimTransition* by);
        const content::AnimState* current() const;
    };
    struct Renderer final : platform::SpriteRendererApi {
        Node* node = nullptr;
        platform::Sprite current;
        platform::Sprite sprite() const override { return current; }
        void set_sprite(platform::Sprite sprite) override;
    };

    Scene* scene_ = nullptr;
    const content::NodeDef* def_ = nullptr;
    Node* parent_ = nullptr;
    bool shown_ = true;
    bool story_shown_ = true;
    const std::string* text_ = nullptr;
    Animator animator_;
    Renderer renderer_;
};

class Scene final : public platform::ScriptHost, public platform::SequenceHost {
public:
    Scene(Game& game, const content::SceneDef& def);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Creates and binds every script, then lets each know (on_created).
    void create_scripts();
    // Every script's scene-start step, in creation order, until one loads a scene.
    void start_scripts();

    // The frame's steps, each stopping as soon as a scene load is pending.
    void deliver_tap(Node& node);
    void run_frame_steps();
    void resume_due_sequences(double now);
    void run_due_calls(double now);

    const std::string& name() const { return def_.name; }
    const content::SceneDef& def() const { return def_; }
    Node* find(std::string_view name);
    std::span<Node> nodes() { return {nodes_.get(), def_.nodes.size()}; }
    // The topmost shown button whose area holds the point.
    Node* button_at(platform::Vec2 point);
    platform::Script* script(std::string_view id);
    std::size_t running_sequences() const { return live_.size(); }
    std::size_t pending_calls() const { return calls_.size(); }
    // For tools that look ahead (the story explorer): the scene clock's time
    // of the next sequence resumption or delayed call (infinity with none),
    // and every delayed call waiting, with the handler it calls and whether
    // its animator has moved on so that it will be dropped.
    double next_due() const { return std::min(waits_.next_due(), calls_.next_due()); }
    struct WaitingCall {
        double due;
        std::size_t script;
        std::string_view handler;
        bool dropped;
    };
    std::vector<WaitingCall> waiting_calls() const;
    std::span<const std::unique_ptr<platform::Script>> scripts() const { return scripts_; }
    Game& game() { return game_; }

    // The story's state changed: the objects that read it look again.
    void story_changed();
    // The scene a name leads to now (a route's, by the story's state).
    const std::string& resolve(const platform::SceneName& scene) const;

    // platform::ScriptHost
    float frame_time() const override;
    void load_scene(const platform::SceneName& scene) override;
    void open_scene(const platform::SceneName& scene) override;
    void go_back(const platform::SceneName& otherwise) override;
    void change_story(platform::StoryChange change) override;
    void tell_story(std::string_view value, std::string_view word) override;
    void start_sequence(platform::Script& owner, platform::Sequence sequence) override;
    void call_later(platform::Script& target, std::string_view handler, float delay_s) override;
    platform::AdSdk& ad_sdk() override;
    const platform::AdSettings& ad_settings() const override;
    void play_sound(platform::Sound clip, platform::Vec2 at, float volume) override;
    platform::PlayerProgress& progress() override;

    // platform::SequenceHost
    void resume_after(platform::Sequence::Handle instance, float seconds) override;

    // An animation event of `node`'s entry into a state, as a delayed call.
    void schedule_anim_event(const Node& node, const content::AnimEvent& event);

private:
    struct DelayedCall {
        std::size_t script;
        const platform::HandlerSpec* handler;
        const Node* animated = nullptr;  // an animation event's object, and
        std::uint64_t entry = 0;         // the entry into a state it belongs to
    };

    void resume(platform::Sequence::Handle instance);
    void finish(platform::Sequence::Handle instance);
    bool load_pending() const;

    Game& game_;
    const content::SceneDef& def_;
    std::unique_ptr<Node[]> nodes_;
    std::vector<std::unique_ptr<platform::Script>> scripts_;
    std::vector<platform::Script*> per_frame_;
    std::vector<platform::Sequence::Handle> live_;                            // every running instance, owned
    basics::TimerQueue<platform::Sequence::Handle> waits_;                    // instances in a wait
    std::vector<basics::TimerQueue<platform::Sequence::Handle>::Entry> due_;  // scratch, kept to avoid allocating
    std::uint64_t started_ = 0;
    basics::TimerQueue<DelayedCall> calls_;
};

}  // namespace cr::engine
