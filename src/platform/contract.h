// A script class's scene contract, declared once beside the class: the fields
// a scene sets (by their exact names and types), the handlers that buttons,
// animation events and delayed calls may name, and what the class is to the
// game (its role). The loader binds scene files against it and refuses what
// does not fit.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/callback.h"
#include "platform/handles.h"
#include "platform/script.h"

namespace cr::platform {

// Data: a value of a form the class reads itself (a Timeline's sequences),
// checked and resolved by the class when the scene file is loaded.
enum class FieldType { Object, Button, Sprite, Sound, Scene, Seconds, Integer, Data };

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
    int scene_route = -1;  // Scene: SceneName::route
    float seconds = 0;
    int integer = 0;
    // Data: what the class's reading made of the value when the file was
    // loaded (shared by every load of the scene), and the scene's objects by
    // the numbers DataReader::object gave.
    std::shared_ptr<const void> data;
    Callback<Obj(int)> object_at;
};

// A scene-file value as it stands, for a Data field: JSON's kinds, nothing
// in it checked or resolved yet.
struct Data {
    enum class Kind { Null, Bool, Integer, Number, String, List, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    long long integer = 0;        // Integer
    double number = 0;            // Integer and Number
    std::string text;             // String
    std::vector<Data> items;      // List
    struct Member;                // a key and its value (below: Data is whole there)
    std::vector<Member> members;  // Object, by key

    const Data* find(std::string_view key) const;
};

// A pair would need Data whole where Data is still being declared, which
// not every standard library allows; a struct of its own need not.
struct Data::Member {
    std::string first;
    Data second;
};

inline const Data* Data::find(std::string_view key) const {
    for (const auto& m : members)
        if (m.first == key) return &m.second;
    return nullptr;
}

// What the loader lends a class reading a Data field: the scene's names,
// resolved and refused as its other fields are, and a place to say what
// does not fit. Each `where` is a JSON path under the script's "fields",
// starting with the field's own name: "/sequences/Puncher/2/hide".
class DataReader {
public:
    // The object's number (FieldValue::object_at turns it into the object),
    // or -1, said why, when the scene has none or it lacks what `needs` asks.
    virtual int object(const std::string& name, const std::string& where, unsigned needs) = 0;
    // Empty, said why, when the content has none of that name.
    virtual Sprite sprite(const std::string& name, const std::string& where) = 0;
    virtual Sound sound(const std::string& name, const std::string& where) = 0;
    // Whether the content has the scene; one it has is a link of this scene.
    virtual bool scene(const std::string& name, const std::string& where) = 0;
    // The same, said why when not, but no link: a scene the script only
    // speaks of and never loads (a map of the story), which the game need
    // not have ready, nor a page fetch ahead.
    virtual bool mentions_scene(const std::string& name, const std::string& where) = 0;
    // A scene name, or a route by the story's state (a list of
    // { "if": ..., "scene": ... } ending in the scene taken otherwise): every
    // scene it names linked; false, said why, when it does not fit.
    virtual bool route(const Data& value, const std::string& where, SceneName& out) = 0;
    // A change to the story's state ({ "followed": "david" }), which the
    // script makes by Script::change_story; empty, said why, when it does not fit.
    virtual StoryChange story_change(const Data& value, const std::string& where) = 0;
    // Another field of the same script as the scene sets it, or null.
    virtual const Data* field(std::string_view name) = 0;
    // "expected <what>, got <the value, as every problem names one>".
    virtual void expected(const std::string& where, std::string_view what, const Data& got) = 0;
    virtual void problem(const std::string& where, const std::string& what) = 0;

protected:
    ~DataReader() = default;
};

// What a script is to the game around it, said by its class so that the
// front end and the story tools read it, never guess it from the class's
// name. A class has one role, or none.
enum class Role : unsigned char {
    None,  // all else: menus, cards, jumps, settings, consent, sound effects
    // It drives a level: a scene the player answers or solves, or one that a
    // level plays out by itself between them. A scene holding one is a
    // level, with a pause button.
    Level,
    // The ad controllers, whose scripts answer every event of their format:
    // a scene that asks for a full-screen ad needs the controller of its
    // format to show it.
    InterstitialAds,
    RewardedAds,
    Banner,  // starts the ad SDK and puts the banner up
};

// A handler is plain (`call`, for buttons, animation events and delayed
// calls) or a jump (`jump`, for buttons only): it takes the scene that each
// button's binding names, so one handler serves every button of a scene.
// A jump that `opens` its scene leaves it a way back to the scene it came
// from.
struct HandlerSpec {
    std::string name;
    Callback<void(Script&)> call;
    Callback<void(Script&, const SceneName&)> jump = {};
    bool opens = false;
    bool takes_scene() const { return static_cast<bool>(jump); }
};

// A Data field's reading: what bind is handed, empty when the value does not
// fit (every problem said), and the handlers the value gives the class in
// this scene, which buttons and animation events may name as its own.
struct DataRead {
    std::shared_ptr<const void> value;
    std::vector<HandlerSpec> handlers;
};

// What a script tells the story explorer of its own state, beyond what is
// on screen and what the engine schedules: everything of it that decides
// what it does next (a code entered so far, a judgement made), and when its
// per-frame step next acts by itself (a count reaching zero). Two moments
// of a scene with equal keys, equal screens and equal work to come are one
// state to the explorer, so a puzzle is explored over its states rather
// than over every order of taps. A class that declares no key keeps every
// order of taps apart, and makes the explorer step its frames one by one.
class StateKey {
public:
    void add(long long value) {
        bytes_ += 'i';
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void add(bool value) { bytes_ += value ? 'T' : 'F'; }
    void add(std::string_view text) {
        add(static_cast<long long>(text.size()));
        bytes_.append(text);
    }
    // Its per-frame step changes nothing by itself before this many seconds
    // have passed (none said: it acts only on what taps and sequences do).
    void due_in(float seconds) { due_ = due_ < 0 ? seconds : std::min(due_, seconds); }

    // The sprite this object shows is summed up by the key: which sprite
    // went where matters to the script only as far as the key says (a code
    // right so far or not), so the explorer leaves it out of the screen.
    void sums_up_sprite_of(Obj object) { summed_up_.emplace_back(object.name()); }

    const std::string& bytes() const { return bytes_; }
    // Below 0 when nothing is due.
    float due() const { return due_; }
    const std::vector<std::string>& summed_up() const { return summed_up_; }

private:
    std::string bytes_;
    float due_ = -1;
    std::vector<std::string> summed_up_;
};

// What a script says of its buttons to a player who hears the screen rather
// than sees it, where the picture says what no text on it does: a "-"
// beside a row of bars is "Volume down, volume 3 of 5". A button that calls
// one of these handlers is offered by these words instead of its text.
class Words {
public:
    void button(std::string_view handler, std::string words) {
        for (auto& b : buttons_)
            if (b.handler == handler) {
                b.words = std::move(words);
                return;
            }
        buttons_.push_back({std::string(handler), std::move(words)});
    }
    // The words for a button bound to `handler`, or null when the script
    // leaves it to the button's own text.
    const std::string* button(std::string_view handler) const {
        for (const auto& b : buttons_)
            if (b.handler == handler) return &b.words;
        return nullptr;
    }

private:
    struct Said {
        std::string handler;
        std::string words;
    };
    std::vector<Said> buttons_;
};

// A story value a class tells the story of by itself (the circuit's result):
// its name in game.json's "state", and the words it may tell. A content
// that declares the value must declare it with every one of these words; a
// content that declares none keeps nothing of it.
struct StoryTell {
    std::string value;
    std::vector<std::string> words;
};

struct FieldSpec {
    std::string name;
    FieldType type;
    bool required;
    unsigned needs;
    Callback<void(Script&, const FieldValue&)> bind;
    Callback<DataRead(const Data&, DataReader&)> read = {};  // Data fields only
};

struct ContractInfo {
    std::vector<FieldSpec> fields;
    std::vector<HandlerSpec> handlers;
    Role role = Role::None;
    bool per_frame = false;
    bool needs_object = false;  // the scene must put it "on" an object
    // The script's own state for the explorer; empty when the class keeps it
    // to itself.
    Callback<void(const Script&, StateKey&)> state;
    // What the script says of its buttons (see Words); empty when their
    // texts say it all.
    Callback<void(const Script&, Words&)> words;
    std::vector<StoryTell> tells;  // see Contract::tells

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
    Contract& optional(const char* name, Sound S::*m) { return add(name, m, false, kNothing); }

    // A field of a form the class reads itself: `read` checks and resolves
    // the scene's value when the file is loaded, and `bind` is handed what it
    // made of it (FieldValue::data) for every script the scene creates.
    Contract& data(const char* name, bool required, DataRead (*read)(const Data&, DataReader&),
                   void (S::*bind)(const FieldValue&)) {
        info_.fields.push_back({name, FieldType::Data, required, kNothing,
                                [bind](Script& s, const FieldValue& v) { (static_cast<S&>(s).*bind)(v); }, read});
        return *this;
    }

    // The class uses its own object (its position, say), so a scene that
    // puts it on none is refused.
    Contract& on_object() {
        info_.needs_object = true;
        return *this;
    }

    // What the class is to the game (see Role).
    Contract& role(Role role) {
        info_.role = role;
        return *this;
    }

    // The class tells the story's value `value` one of `words` by itself
    // (Script::tell): a result the scene's data cannot see, such as what a
    // circuit the player built did.
    Contract& tells(const char* value, std::vector<std::string> words) {
        info_.tells.push_back({value, std::move(words)});
        return *this;
    }

    // The class's own state as the explorer may know it (see StateKey).
    Contract& state(void (S::*key)(StateKey&) const) {
        info_.state = [key](const Script& s, StateKey& k) { (static_cast<const S&>(s).*key)(k); };
        return *this;
    }

    // The class words its buttons for a player who hears the screen (see Words).
    Contract& words(void (S::*say)(Words&) const) {
        info_.words = [say](const Script& s, Words& w) { (static_cast<const S&>(s).*say)(w); };
        return *this;
    }

    // The class keeps no state of its own that taps or time change: what it
    // does next rests on the screen and the engine's work alone.
    Contract& stateless() {
        info_.state = [](const Script&, StateKey&) {};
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
    // A jump whose handler opens its scene with a way back here
    // (Script::open_scene): the story explorer plays that scene as opened
    // from each scene that opens it.
    Contract& opens(const char* name, void (S::*h)(const SceneName&)) {
        jump(name, h);
        info_.handlers.back().opens = true;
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
        else if constexpr (std::is_same_v<T, SceneName>) return SceneName{v.scene, v.scene_route};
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
