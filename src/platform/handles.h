// What a script holds of its scene: plain, non-owning handles to objects,
// buttons, sprites, sprite slots, animators and sound clips. The scene owns
// what they point at and outlives every script that holds them.
#pragma once

#include <string>
#include <string_view>

namespace cr::platform {

struct Vec2 {
    float x = 0;
    float y = 0;
    friend bool operator==(Vec2, Vec2) = default;
};

// Assets are loaded once per content folder; a sprite or clip is the very
// asset object, so two handles are the same sprite exactly when they point at
// the same asset.
struct SpriteAsset {
    std::string name;
};
struct SoundClip {
    std::string name;
};

class Sprite {
public:
    Sprite() = default;
    explicit Sprite(const SpriteAsset* asset) : asset_(asset) {}
    const SpriteAsset* asset() const { return asset_; }
    std::string_view name() const { return asset_ ? std::string_view(asset_->name) : std::string_view(); }
    explicit operator bool() const { return asset_ != nullptr; }
    friend bool operator==(Sprite, Sprite) = default;

private:
    const SpriteAsset* asset_ = nullptr;
};

class Sound {
public:
    Sound() = default;
    explicit Sound(const SoundClip* clip) : clip_(clip) {}
    const SoundClip* clip() const { return clip_; }
    std::string_view name() const { return clip_ ? std::string_view(clip_->name) : std::string_view(); }
    friend bool operator==(Sound, Sound) = default;

private:
    const SoundClip* clip_ = nullptr;
};

// A scene name as the scene sets it. Scene names link scenes; the loader
// checks that each one names a scene of the content. A name may instead be
// a route that the story's state decides at the moment of the load: `name`
// is then the scene it takes otherwise, and `route` its number in the scene.
struct SceneName {
    std::string name;
    int route = -1;
    friend bool operator==(const SceneName&, const SceneName&) = default;
};

// A change to the story's state that a scene's data holds (a Timeline's
// step, a Card's arrival): its number in the scene, or -1 for none.
struct StoryChange {
    int id = -1;
    explicit operator bool() const { return id >= 0; }
    friend bool operator==(StoryChange, StoryChange) = default;
};

// The engine's side of the handles. Scripts never see these directly.
class AnimatorApi {
public:
    virtual void set_bool(std::string_view param) = 0;
    virtual void set_int(std::string_view param, int value) = 0;

protected:
    ~AnimatorApi() = default;
};

class SpriteRendererApi {
public:
    virtual Sprite sprite() const = 0;
    virtual void set_sprite(Sprite sprite) = 0;

protected:
    ~SpriteRendererApi() = default;
};

class SceneObjectApi {
public:
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool shown() const = 0;     // its own state
    virtual bool visible() const = 0;   // shown, and every ancestor shown
    virtual Vec2 position() const = 0;  // on the canvas
    virtual std::string_view name() const = 0;
    virtual AnimatorApi* animator() = 0;               // null when it has none
    virtual SpriteRendererApi* sprite_renderer() = 0;  // null when it has none

protected:
    ~SceneObjectApi() = default;
};

// An animation state machine: named bool and integer inputs.
class Animator {
public:
    Animator() = default;
    explicit Animator(AnimatorApi* api) : api_(api) {}
    void set_bool(std::string_view param) const { api_->set_bool(param); }
    void set_int(std::string_view param, int value) const { api_->set_int(param, value); }
    explicit operator bool() const { return api_ != nullptr; }

private:
    AnimatorApi* api_ = nullptr;
};

// A 2D sprite renderer whose shown sprite the code sets and reads.
class SpriteSlot {
public:
    SpriteSlot() = default;
    explicit SpriteSlot(SpriteRendererApi* api) : api_(api) {}
    Sprite sprite() const { return api_->sprite(); }
    void set(Sprite sprite) const { api_->set_sprite(sprite); }
    bool shows(Sprite sprite) const { return api_->sprite() == sprite; }
    explicit operator bool() const { return api_ != nullptr; }

private:
    SpriteRendererApi* api_ = nullptr;
};

// A scene object. Hiding it takes away everything beneath it.
class Obj {
public:
    Obj() = default;
    explicit Obj(SceneObjectApi* api) : api_(api) {}
    void show() const { api_->show(); }
    void hide() const { api_->hide(); }
    bool shown() const { return api_->shown(); }
    bool visible() const { return api_->visible(); }
    Vec2 position() const { return api_->position(); }
    std::string_view name() const { return api_->name(); }
    Animator animator() const { return Animator(api_->animator()); }
    SpriteSlot sprite_renderer() const { return SpriteSlot(api_->sprite_renderer()); }
    explicit operator bool() const { return api_ != nullptr; }
    friend bool operator==(Obj, Obj) = default;

private:
    SceneObjectApi* api_ = nullptr;
};

// A button is known by the scene object that carries it; hiding that object
// takes the button away.
class Button {
public:
    Button() = default;
    explicit Button(Obj object) : object_(object) {}
    Obj object() const { return object_; }
    explicit operator bool() const { return static_cast<bool>(object_); }

private:
    Obj object_;
};

}  // namespace cr::platform
