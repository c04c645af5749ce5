// The script base: what every scene script is and may call. A script is
// created with its scene, bound to the values the scene sets, and destroyed
// with its scene; it reaches the engine only through these calls.
#pragma once

#include <memory>
#include <string_view>

#include "platform/handles.h"
#include "platform/sequence.h"

namespace cr::platform {

class AdSdk;
struct AdSettings;
class PlayerProgress;
class Script;

// Implemented by the engine, one per loaded scene.
class ScriptHost {
public:
    virtual float frame_time() const = 0;
    // Takes effect when the current callback returns; the first load asked
    // for in a callback wins.
    virtual void load_scene(const SceneName& scene) = 0;
    // Loads as load_scene does, and remembers this scene as the way back:
    // the scene opened (or one it loads in its own place, such as itself
    // again, or one it opens in turn and comes back from) can return here.
    virtual void open_scene(const SceneName& scene) = 0;
    // Back to the scene that opened this one, as load_scene does; with no
    // way back (the scene was reached by a plain load), loads `otherwise`.
    virtual void go_back(const SceneName& otherwise) = 0;
    virtual void start_sequence(Script& owner, Sequence sequence) = 0;
    // Calls one of the target's handlers by name after a delay; dropped if the
    // target is destroyed first.
    virtual void call_later(Script& target, std::string_view handler, float delay_s) = 0;
    virtual AdSdk& ad_sdk() = 0;
    virtual const AdSettings& ad_settings() const = 0;
    virtual void play_sound(Sound clip, Vec2 at, float volume) = 0;
    // The player's progress and settings (nothing kept where no one keeps them).
    virtual PlayerProgress& progress() = 0;
    // Makes a change to the story's state that the scene's data holds.
    virtual void change_story(StoryChange change) = 0;
    // Sets a story value the script's class tells (Contract::tells) to one of
    // its words; nothing when the content keeps no such value.
    virtual void tell_story(std::string_view value, std::string_view word) = 0;

protected:
    ~ScriptHost() = default;
};

class Script {
public:
    Script() = default;
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
    virtual ~Script() = default;

    // After every script of the scene has been created and bound, in creation
    // order; ad controllers register here.
    virtual void on_created() {}
    // Once, after every script of the scene has been created.
    virtual void on_scene_start() {}
    // Once every frame, from the frame after the scene start.
    virtual void on_frame() {}

    // The engine's call, once, before the scene's values are bound.
    void attach(ScriptHost& host, Obj own_object) {
        host_ = &host;
        own_object_ = own_object;
    }
    std::weak_ptr<const void> life() const { return life_; }

protected:
    float frame_time() const { return host_->frame_time(); }
    void load_scene(const SceneName& scene) { host_->load_scene(scene); }
    void open_scene(const SceneName& scene) { host_->open_scene(scene); }
    void go_back(const SceneName& otherwise) { host_->go_back(otherwise); }
    void change_story(StoryChange change) { host_->change_story(change); }
    void tell(std::string_view value, std::string_view word) { host_->tell_story(value, word); }
    void start(Sequence sequence) { host_->start_sequence(*this, std::move(sequence)); }
    void call_later(std::string_view handler, float delay_s) { host_->call_later(*this, handler, delay_s); }
    AdSdk& ads() const { return host_->ad_sdk(); }
    const AdSettings& ad_settings() const { return host_->ad_settings(); }
    void play_sound(Sound clip, Vec2 at, float volume) { host_->play_sound(clip, at, volume); }
    PlayerProgress& progress() const { return host_->progress(); }
    // The scene object that carries this script; empty when the scene puts it
    // on none, which a class that reads it forbids with Contract::on_object().
    Obj own_object() const { return own_object_; }
    static Wait wait(float seconds) { return Wait{seconds}; }

private:
    ScriptHost* host_ = nullptr;
    Obj own_object_;
    std::shared_ptr<const bool> life_ = std::make_shared<const bool>(true);
};

// A reference that outlives its scene safely: it reads as empty once the
// script it names has been destroyed.
template <class T>
class Weak {
public:
    Weak() = default;
    explicit Weak(T* script) : script_(script) {
        if (script) life_ = script->life();
    }
    T* get() const { return life_.expired() ? nullptr : script_; }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* script_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace cr::platform
