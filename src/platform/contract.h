// A script class's scene contract, declared once beside the class: the fields
// a scene sets (by their exact names and types), the handlers that buttons,
// animation events and delayed calls may name. The loader binds scene files
// against it and refuses what does not fit.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/handles.h"
#include "platform/script.h"

namespace cr::platform {

enum class FieldType { Object, Button, Sprite, Sound, Scene, Seconds, Integer };

// What an object named by a field must carry, or how it must stand when the
// scene starts: kStartsHidden for an object a sequence shows when its moment
// comes, which would be on screen too early if the scene began with it shown.
enum Needs : unsigned { kNothing = 0, kAnimator = 1u << 0, kSpriteRenderer = 1u << 1, kStartsHidden = 1u << 2 };

// A value as the loader resolved it; only the member of the field's type is set.
struct FieldValue {
    Obj object;
    Sprite sprite;
    Sound sound;
    std::string scene;
    float seconds = 0;
    int integer = 0;
};

struct FieldSpec {
    std::string name;
    FieldType type;
    bool required;
    unsigned needs;
    std::function<void(Script&, const FieldValue&)> bind;
};

// A handler is plain (`call`, for buttons, animation events and delayed
// calls) or a jump (`jump`, for buttons only): it takes the scene that each
// button's binding names, so one handler serves every button of a scene.
struct HandlerSpec {
    std::string name;
    std::function<void(Script&)> call;
    std::function<void(Script&, const SceneName&)> jump;
    bool takes_scene() const { return static_cast<bool>(jump); }
};

struct ContractInfo {
    std::vector<FieldSpec> fields;
    std::vector<HandlerSpec> handlers;
    bool per_frame = false;
    bool needs_object = false;  // the scene must put it "on" an object

    const FieldSpec* find_field(std::string_view name) const {
        for (const auto& f : fields)
            if (f.name == name) return &f;
        return nullptr;
    }
    const HandlerSpec* find_handler(std::string_view name) const {
        for (const auto& h : handlers)
            if (h.name == name) return &h;
        return nullptr;
    }
};

std::string_view field_type_name(FieldType type);

template <class S>
class Contract {
public:
    explicit Contract(ContractInfo& info) : info_(info) {}

    // Fields the scene must set.
    Contract& field(const char* name, Obj S::*m, unsigned needs = kNothing) { return add(name, m, true, needs); }
    Contract& field(const char* name, Button S::*m) { return add(name, m, true, kNothing); }
    Contract& field(const char* name, Sprite S::*m) { return add(name, m, true, kNothing); }
    Contract& field(const char* name, Sound S::*m) { return add(name, m, true, kNothing); }
    Contract& field(const char* name, SceneName S::*m) { return add(name, m, true, kNothing); }
    Contract& field(const char* name, float S::*m) { return add(name, m, true, kNothing); }
    // Fields the scene may set; the script's own value stands otherwise.
    Contract& optional(const char* name, int S::*m) { return add(name, m, false, kNothing); }
    Contract& optional(const char* name, float S::*m) { return add(name, m, false, kNothing); }
    Contract& optional(const char* name, Obj S::*m, unsigned needs = kNothing) { return add(name, m, false, needs); }

    // The class uses its own object (its position, say), so a scene that
    // puts it on none is refused.
    Contract& on_object() {
        info_.needs_object = true;
        return *this;
    }

    Contract& handler(const char* name, void (S::*h)()) {
        info_.handlers.push_back({name, [h](Script& s) { (static_cast<S&>(s).*h)(); }, {}});
        return *this;
    }
    // A handler that takes a scene: each button bound to it names its own,
    // { "call": "id.Handler", "scene": "..." }, checked like a scene field.
    Contract& jump(const char* name, void (S::*h)(const SceneName&)) {
        info_.handlers.push_back(
            {name, {}, [h](Script& s, const SceneName& scene) { (static_cast<S&>(s).*h)(scene); }});
        return *this;
    }

private:
    template <class T>
    Contract& add(const char* name, T S::*m, bool required, unsigned needs) {
        info_.fields.push_back({name, type_of<T>(), required, needs,
                                [m](Script& s, const FieldValue& v) { static_cast<S&>(s).*m = convert<T>(v); }});
        return *this;
    }
    template <class T>
    static constexpr FieldType type_of() {
        if constexpr (std::is_same_v<T, Obj>) return FieldType::Object;
        else if constexpr (std::is_same_v<T, Button>) return FieldType::Button;
        else if constexpr (std::is_same_v<T, Sprite>) return FieldType::Sprite;
        else if constexpr (std::is_same_v<T, Sound>) return FieldType::Sound;
        else if constexpr (std::is_same_v<T, SceneName>) return FieldType::Scene;
        else if constexpr (std::is_same_v<T, float>) return FieldType::Seconds;
        else return FieldType::Integer;
    }
    template <class T>
    static T convert(const FieldValue& v) {
        if constexpr (std::is_same_v<T, Obj>) return v.object;
        else if constexpr (std::is_same_v<T, Button>) return Button(v.object);
        else if constexpr (std::is_same_v<T, Sprite>) return v.sprite;
        else if constexpr (std::is_same_v<T, Sound>) return v.sound;
        else if constexpr (std::is_same_v<T, SceneName>) return SceneName{v.scene};
        else if constexpr (std::is_same_v<T, float>) return v.seconds;
        else return v.integer;
    }
    ContractInfo& info_;
};

// The contract of S, built once from S::describe.
template <class S>
const ContractInfo& contract_of() {
    static const ContractInfo info = [] {
        ContractInfo i;
        Contract<S> c(i);
        S::describe(c);
        // A class has a per-frame step exactly when it (or a base of its own)
        // overrides the script base's.
        i.per_frame = !std::is_same_v<decltype(&S::on_frame), void (Script::*)()>;
        return i;
    }();
    return info;
}

}  // namespace cr::platform
