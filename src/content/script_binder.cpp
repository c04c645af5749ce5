// A scene file's scripts bound against their classes' contracts: the fields
// (and those of a form their class reads itself) and, once every script is known,
// the handlers that buttons and animation events call. Not the objects or animators.
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>

#include "basics/format.h"
#include "content/json_file.h"
#include "content/scene_reader.h"

namespace cr::content {

using platform::FieldType;

// ---- scripts ----------------------------------------------------------------

const platform::ScriptClass* SceneReader::find_class(const std::string& name) const {
    // The loop variable is a reference, so the returned pointer leads into the catalogue itself.
    // Scripts keep that pointer, so the catalogue's class list must stay in place for as long as
    // they are used.
    for (const auto& c : catalogue_.classes)
        if (c.name == name) return &c;
    return nullptr;
}

void SceneReader::read_script(const json& s, const std::string& where) {
    if (!s.is_object()) {
        problem(where, basics::format("expected an object, got {}", type_of(s)));
        return;
    }
    // The script starts with no class, no contract and object index -1, so a key that is absent or
    // refused leaves a state the later steps can test for.
    ScriptDef script{nullptr, nullptr, {}, -1, {}, nullptr, {}, {}};
    // "class" has to be handled before "on" and "fields": read_on and read_fields look at the
    // contract that read_class sets, and do little or nothing without it.
    read_keys(KeyHolder::Script, {.in = s, .where = where, .script = &script});
    // The script is kept even when some of its keys were refused. Its place in the list is the
    // index calls are bound to, and find_handler can then tell a script of unknown class from one
    // that does not exist.
    def_.scripts.push_back(std::move(script));
}

// Sets both the class and its contract, or leaves both null. A non-null contract is what the other
// methods take as the sign of a known class.
void SceneReader::read_class(const Into& into, const json* v, const std::string& where) {
    const std::string* cls = as_string(v, where);
    if (!cls) {
        // Only an absent key is reported here, against the script as a whole, since there is no
        // value whose path could be named.
        if (!v) problem(into.where, "missing \"class\", the script class");
        return;
    }
    ScriptDef& script = *into.script;
    script.cls = find_class(*cls);
    if (script.cls) {
        script.contract = &script.cls->contract();
        check_tells(script, where);
        return;
    }
    // Listing the names the catalogue does have lets a misspelt class be put right from the
    // message alone.
    std::vector<std::string> known;
    for (const auto& c : catalogue_.classes) known.emplace_back(c.name);
    problem(where, basics::format("no script class \"{}\" (there are: {})", *cls, list_of(known)));
}

// What a class tells the story by itself must fit the value as game.json
// declares it: a word value with every word the class may tell.
void SceneReader::check_tells(const ScriptDef& script, const std::string& where) {
    // Without a story there are no declarations to compare with, so the check is skipped.
    if (!catalogue_.story) return;
    for (const platform::StoryTell& tell : script.contract->tells) {
        const int index = catalogue_.story->find(tell.value);
        if (index < 0) continue;  // a story that keeps no such value
        const StoryValue& decl = catalogue_.story->values[static_cast<std::size_t>(index)];
        // The words the class may tell but the declaration lacks. With tells of calm and angry
        // against a declared list of calm and sad, this holds angry. Declared words the class does
        // not tell are no problem.
        std::vector<std::string> missing;
        for (const auto& w : tell.words)
            if (std::find(decl.words.begin(), decl.words.end(), w) == decl.words.end()) missing.push_back(w);
        // A value of the wrong kind is reported as such and takes precedence in the message, where
        // a list of missing words would mislead.
        if (decl.kind != StoryValue::Kind::Word || !missing.empty())
            problem(where, basics::format("{} tells the story value \"{}\" one of {}; game.json declares it {}",
                                          script.cls->name, tell.value, list_of(tell.words),
                                          decl.kind != StoryValue::Kind::Word ? std::string("as no word value")
                                                                              : "without " + list_of(missing)));
    }
}

// The class's name when the script has no "id" of its own.
void SceneReader::read_id(const Into& into, const json* v, const std::string& where) {
    ScriptDef& script = *into.script;
    const auto cls = into.in.find("class");
    // The fallback takes the name from the JSON and not from script.cls, so a script of unknown
    // class still gets an id. Calls to it then find it and do not add a second complaint about a
    // missing script.
    if (const std::string* id = as_string(v, where)) script.id = *id;
    else if (cls != into.in.end() && cls->is_string()) script.id = cls->get<std::string>();
    // With neither an "id" nor a class name there is nothing to register, and two such scripts
    // must not be reported as sharing an id.
    if (script.id.empty()) return;
    // emplace leaves an existing entry alone, so it->second is the place that used the id first
    // and a third user is pointed to that same place.
    if (auto [it, fresh] = script_ids_.emplace(script.id, into.where); !fresh)
        problem(into.where, basics::format("script id \"{}\" is also used at {}; give one an \"id\" of its own",
                                           script.id, it->second));
}

void SceneReader::read_on(const Into& into, const json* v, const std::string& where) {
    ScriptDef& script = *into.script;
    if (const std::string* on = as_string(v, where)) {
        // The scene's objects must already be in def_ at this point, as the name is turned into an
        // index at once. A negative index means there is no such object.
        script.on = def_.find_node(*on);
        if (script.on < 0) problem(where, basics::format("names object \"{}\", which the scene does not have", *on));
    } else if (script.contract && script.contract->needs_object && !v) {
        // Reached only when the key is absent and the contract is known; a script of unknown class
        // cannot be said to need an object.
        problem(into.where, basics::format("{} needs \"on\", the object that carries it", script.cls->name));
    }
}

// Fields are bound only against a known class.
void SceneReader::read_fields(const Into& into, const json* v, const std::string& where) {
    // Works in two passes: first over the JSON, to refuse names the contract lacks, then over the
    // contract, to bind what is there and miss what is required. The bound fields therefore stand
    // in the contract's order, not the file's.
    ScriptDef& script = *into.script;
    if (!script.contract) return;
    // A missing "fields" goes on as an empty object, so that required fields are still reported
    // one by one.
    if (v && !v->is_object()) {
        // Nothing more to say of fields that cannot be read.
        problem(where, basics::format("expected an object of field values, got {}", type_of(*v)));
        return;
    }
    // Static, so that the reference below can be bound to it without a copy and without outliving
    // it.
    static const json kEmpty = json::object();
    const json& fields = v ? *v : kEmpty;
    const std::string cls(script.cls->name);
    for (const auto& [key, value] : fields.items()) {
        if (script.contract->find_field(key)) continue;
        std::vector<std::string> names;
        for (const auto& f : script.contract->fields) names.push_back(f.name);
        problem(where + "/" + key, basics::format("{} has no field \"{}\" (it has: {})", cls, key, list_of(names)));
    }
    for (const auto& decl : script.contract->fields) {
        auto it = fields.find(decl.name);
        if (it == fields.end()) {
            // An optional field that is absent gets no BoundField at all, so whoever uses
            // script.fields must not expect one entry for each declared field.
            if (decl.required)
                problem(where, basics::format("{} needs \"{}\" ({}), which the scene does not set", cls, decl.name,
                                              field_type_name(decl.type)));
            continue;
        }
        // The bound field points at its declaration in the contract and does not copy it; -1
        // stands for no object until bind_object finds one.
        BoundField bound{&decl, -1, {}};
        // A Data field is given the whole "fields" object and its path, because its class may ask
        // for sibling fields and builds its own paths below "fields". Other types get just their
        // value and its full path.
        const bool bound_ok = decl.type == FieldType::Data ? bind_data(*it, fields, where, decl, script, bound)
                                                           : bind_value(*it, where + "/" + decl.name, decl, bound);
        if (bound_ok) script.fields.push_back(std::move(bound));
    }
}

// ---- fields of a form their class reads itself --------------------------------

namespace {

// Copies a JSON value, with everything nested in it, into the platform's own form, so that script
// classes can read it without the JSON library.
platform::Data to_data(const json& j) {
    using Kind = platform::Data::Kind;
    platform::Data d;
    switch (j.type()) {
        case json::value_t::boolean:
            d.kind = Kind::Bool;
            d.boolean = j.get<bool>();
            break;
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            // Beyond a long long, it is a number like any other.
            if (j.is_number_unsigned() &&
                j.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
                // The integer member is left alone here, as the value does not fit it:
                // 9223372036854775808 becomes a Number, while 9223372036854775807 is still an
                // Integer.
                d.kind = Kind::Number;
            } else {
                d.kind = Kind::Integer;
                d.integer = j.get<long long>();
            }
            // Set for both kinds, so a reader that wants a number can use this member for 5 as
            // well as for 5.5.
            d.number = j.get<double>();
            break;
        case json::value_t::number_float:
            d.kind = Kind::Number;
            d.number = j.get<double>();
            break;
        case json::value_t::string:
            d.kind = Kind::String;
            d.text = j.get<std::string>();
            break;
        case json::value_t::array:
            d.kind = Kind::List;
            d.items.reserve(j.size());
            for (const auto& item : j) d.items.push_back(to_data(item));
            break;
        case json::value_t::object:
            d.kind = Kind::Object;
            d.members.reserve(j.size());
            for (const auto& item : j.items()) d.members.push_back({item.key(), to_data(item.value())});
            break;
        // A JSON null ends here and leaves d as it was constructed.
        default: break;
    }
    return d;
}

// Enough of a value for type_of to name it as it names a file's.
json leaf_json(const platform::Data& d) {
    using Kind = platform::Data::Kind;
    switch (d.kind) {
        case Kind::Null: return nullptr;
        case Kind::Bool: return d.boolean;
        case Kind::Integer: return d.integer;
        case Kind::Number: return d.number;
        case Kind::String: return d.text;
        // The contents of a list or object are dropped, since only the type is asked for; to_json
        // is the one that keeps them.
        case Kind::List: return json::array();
        case Kind::Object: return json::object();
    }
    return nullptr;
}

// The value whole again, for the readers that read the file's JSON.
json to_json(const platform::Data& d) {
    using Kind = platform::Data::Kind;
    // Undoes to_data by walking lists and objects itself and leaving the single values to
    // leaf_json.
    switch (d.kind) {
        case Kind::List: {
            json out = json::array();
            for (const auto& item : d.items) out.push_back(to_json(item));
            return out;
        }
        case Kind::Object: {
            json out = json::object();
            for (const auto& m : d.members) out[m.first] = to_json(m.second);
            return out;
        }
        default: return leaf_json(d);
    }
}

}  // namespace

// The loader's side of a Data field's reading: names resolved and refused
// as every other field's are, at paths under the script's "fields".
class SceneReader::FieldReader final : public platform::DataReader {
public:
    // Holds references only, to the caller's path as well, so a reader must not outlive the
    // bind_data call that creates it.
    FieldReader(SceneReader& scene, const json& fields, const std::string& where, ScriptDef& script)
        : scene_(scene), fields_(fields), where_(where), script_(script) {}

    // The path given is relative to "fields", and at() completes it for messages. The result is -1
    // both for an unknown object and for one that lacks what is needed, each already reported.
    int object(const std::string& name, const std::string& where, unsigned needs) override {
        const int index = scene_.def_.find_node(name);
        if (index < 0) {
            scene_.problem(at(where), basics::format("names object \"{}\", which the scene does not have", name));
            return -1;
        }
        // The last part of the path names the user in messages: "/steps/2/show" gives "show".
        // Without a slash, rfind returns npos, adding 1 wraps to 0, and the whole path is taken.
        const std::string user = where.substr(where.rfind('/') + 1);
        return scene_.object_fits(index, name, at(where), needs, false, user) ? index : -1;
    }
    platform::Sprite sprite(const std::string& name, const std::string& where) override {
        const platform::Sprite sprite(scene_.catalogue_.content->sprite(name));
        if (!sprite) scene_.problem(at(where), basics::format("no sprite \"{}\" in the content's sprites", name));
        else script_.data_sprites.push_back(sprite.asset());
        return sprite;
    }
    platform::Sound sound(const std::string& name, const std::string& where) override {
        const platform::Sound sound(scene_.catalogue_.content->sound(name));
        if (!sound.clip())
            scene_.problem(at(where), basics::format("no sound clip \"{}\" in the content's sounds", name));
        else script_.data_sounds.push_back(sound);
        return sound;
    }
    bool scene(const std::string& name, const std::string& where) override {
        // bind_scene needs somewhere to write the name, but the class keeps its own copy, so this
        // field is thrown away. What counts is the check and the entry in scene_links.
        BoundField link{nullptr, -1, {}};
        return scene_.bind_scene(name, at(where), link);
    }
    bool mentions_scene(const std::string& name, const std::string& where) override {
        // Checks only that the scene exists and adds no link, unlike scene() above.
        return scene_.has_scene(name, at(where));
    }
    bool route(const platform::Data& value, const std::string& where, platform::SceneName& out) override {
        // read_route works on JSON, so the value is converted back before it is handed over.
        const json v = to_json(value);
        if (v.is_string()) {
            // A plain name carries route -1, which marks it as a single scene and not an index of
            // a route.
            out = {v.get<std::string>(), -1};
            return scene(out.name, where);
        }
        out = scene_.read_route(v, at(where));
        return out.route >= 0;
    }
    platform::StoryChange story_change(const platform::Data& value, const std::string& where) override {
        return platform::StoryChange{scene_.read_changes(to_json(value), at(where))};
    }
    const platform::Data* field(std::string_view name) override {
        const auto it = fields_.find(std::string(name));
        if (it == fields_.end()) return nullptr;
        // A deque does not move its elements when one is added at the end, so pointers handed out
        // earlier stay valid. With a vector, a second call could leave the first pointer dangling.
        return &siblings_.emplace_back(to_data(*it));
    }
    void expected(const std::string& where, std::string_view what, const platform::Data& got) override {
        scene_.problem(at(where), basics::format("expected {}, got {}", what, type_of(leaf_json(got))));
    }
    void problem(const std::string& where, const std::string& what) override { scene_.problem(at(where), what); }

private:
    std::string at(const std::string& where) const { return where_ + where; }

    SceneReader& scene_;
    const json& fields_;
    const std::string& where_;
    ScriptDef& script_;                    // what its values name is noted here
    std::deque<platform::Data> siblings_;  // each handed out once, and kept while the reading runs
};

// The class reads the value; it binds only if nothing was wrong with it.
// The handlers it names are the script's even so, so that a button that
// names one is not refused as well.
bool SceneReader::bind_data(const json& v, const json& fields, const std::string& where,
                            const platform::FieldSpec& decl, ScriptDef& script, BoundField& out) {
    // The count before the read is compared with the count after it, which catches a problem from
    // any of the reader's methods without each having to pass a failure on.
    const std::size_t before = problems_.size();
    FieldReader reader(*this, fields, where, script);
    platform::DataRead read = decl.read(to_data(v), reader);
    if (!read.handlers.empty()) {
        auto handlers = std::make_shared<std::vector<platform::HandlerSpec>>();
        // Handlers from an earlier Data field are copied first, so that a script with two such
        // fields keeps the handlers of both.
        if (script.scene_handlers) *handlers = *script.scene_handlers;
        for (auto& h : read.handlers) handlers->push_back(std::move(h));
        script.scene_handlers = std::move(handlers);
    }
    // A read that gives no value fails too, even if it reported nothing.
    if (problems_.size() != before || !read.value) return false;
    out.value.data = std::move(read.value);
    return true;
}

// ---- field values -----------------------------------------------------------

bool SceneReader::bind_value(const json& v, const std::string& where, const platform::FieldSpec& decl,
                             BoundField& out) {
    // The JSON type is checked before anything is taken out of the value, so the typed reads below
    // cannot throw. A whole number does for Seconds, but 3.0 does not for Integer, as the JSON
    // library holds it as a float.
    const bool fits = decl.type == FieldType::Seconds   ? v.is_number()
                      : decl.type == FieldType::Integer ? v.is_number_integer()
                      : decl.type == FieldType::Scene   ? v.is_string() || v.is_array()
                                                        : v.is_string();
    if (!fits) return expected(v, where, decl);
    // An array is a choice of scenes by story state. It is read as a route and bound by its index,
    // and a negative index means the route was refused.
    if (decl.type == FieldType::Scene && v.is_array()) {
        const platform::SceneName route = read_route(v, where);
        out.value.scene = route.name;
        out.value.scene_route = route.route;
        return route.route >= 0;
    }
    switch (decl.type) {
        case FieldType::Object:
        case FieldType::Button: return bind_object(v.get_ref<const std::string&>(), where, decl, out);
        case FieldType::Sprite: {
            out.value.sprite = platform::Sprite(catalogue_.content->sprite(v.get_ref<const std::string&>()));
            if (!out.value.sprite) {
                problem(where, basics::format("no sprite {} in the content's sprites", v.dump()));
                return false;
            }
            return true;
        }
        case FieldType::Sound: {
            out.value.sound = platform::Sound(catalogue_.content->sound(v.get_ref<const std::string&>()));
            if (!out.value.sound.clip()) {
                problem(where, basics::format("no sound clip {} in the content's sounds", v.dump()));
                return false;
            }
            return true;
        }
        case FieldType::Scene: return bind_scene(v.get_ref<const std::string&>(), where, out);
        case FieldType::Seconds: return bind_seconds(v, where, out);
        case FieldType::Integer: return bind_integer(v, where, decl, out);
        case FieldType::Data: break;  // read by its class, in bind_data
    }
    return false;
}

// Always returns false, so that a caller can report and fail in one return statement.
bool SceneReader::expected(const json& v, const std::string& where, const platform::FieldSpec& decl) {
    problem(where, basics::format("expected {}, got {}", field_type_name(decl.type), type_of(v)));
    return false;
}

bool SceneReader::bind_object(const std::string& name, const std::string& where, const platform::FieldSpec& decl,
                              BoundField& out) {
    out.object = def_.find_node(name);
    if (out.object < 0) {
        problem(where, basics::format("names object \"{}\", which the scene does not have", name));
        return false;
    }
    // A Button field is an object field with one more demand, so both types share this path and
    // differ only in the flag.
    return object_fits(out.object, name, where, decl.needs, decl.type == FieldType::Button, decl.name);
}

// Whether the object carries what `user` (a field, a step) needs of it.
bool SceneReader::object_fits(int index, const std::string& name, const std::string& where, unsigned needs, bool button,
                              const std::string& user) {
    // The index must be a valid one; both callers turn a negative index away first.
    const NodeDef& node = node_at(index);
    bool ok = true;
    // Refusing does not return early, so an object that lacks both an animator and a sprite gets
    // both messages in one load.
    const auto refuse = [&](const std::string& why) {
        problem(where, basics::format("names object \"{}\", which {}", name, why));
        ok = false;
    };
    if (button && !node.has_button) refuse("has no button (\"on_tap\")");
    // needs is a set of bits, each tested by itself, so one field may ask for several things at
    // once.
    if ((needs & platform::kAnimator) && !node.has_animator)
        refuse(basics::format("has no animator; \"{}\" needs one", user));
    if ((needs & platform::kSpriteRenderer) && !node.has_sprite)
        refuse(basics::format("has no sprite; \"{}\" needs one", user));
    if ((needs & platform::kStartsHidden) && node.shown)
        refuse(
            basics::format("is shown when the scene starts; \"{}\" is shown by the script when its moment "
                           "comes, so it must start hidden (\"shown\": false)",
                           user));
    return ok;
}

bool SceneReader::bind_scene(const std::string& name, const std::string& where, BoundField& out) {
    if (!link_scene(name, where)) return false;
    out.value.scene = name;
    return true;
}

// A scene a field or a button names: looked up among the content's
// scenes, never used as a path.
bool SceneReader::has_scene(const std::string& name, const std::string& where) {
    // When a list of scene names is supplied, it alone decides; the content is asked only when
    // there is none.
    if (catalogue_.scene_names ? !catalogue_.scene_names->count(name) : !catalogue_.content->has_scene(name)) {
        problem(where, basics::format("names scene \"{}\", which the content does not have", name));
        return false;
    }
    return true;
}

bool SceneReader::link_scene(const std::string& name, const std::string& where) {
    if (!has_scene(name, where)) return false;
    // Recorded once for each use, so a scene named by two fields stands here twice.
    def_.scene_links.push_back(name);
    return true;
}

bool SceneReader::bind_seconds(const json& v, const std::string& where, BoundField& out) {
    const double d = v.get<double>();
    // The limit applies to the size and not the sign, so -2.5 passes while 1000001 is refused. The
    // check is made on the double, before the value is narrowed to float.
    if (!std::isfinite(d) || std::fabs(d) > 1e6) {
        problem(where, basics::format("expected a number of seconds, got {}", v.dump()));
        return false;
    }
    out.value.seconds = static_cast<float>(d);
    return true;
}

bool SceneReader::bind_integer(const json& v, const std::string& where, const platform::FieldSpec& decl,
                               BoundField& out) {
    // Read as a long long, a number past one would wrap round to another.
    if (v.is_number_unsigned() &&
        v.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
        return expected(v, where, decl);
    const auto n = v.get<long long>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return expected(v, where, decl);
    out.value.integer = static_cast<int>(n);
    return true;
}

// ---- calls by name ---------------------------------------------------------

// Binds each button's and animation event's "script.Handler", once every
// script of the scene is known.
void SceneReader::bind_calls() {
    // A call that cannot be bound is reported and skipped, and the loop goes on, so one load shows
    // the bad calls of the whole scene.
    for (const auto& pending : calls_) {
        NodeDef& node = node_at(pending.node);
        // An event belongs to a state or a transition of an animator and has that index set; with
        // both negative, the call is a button's.
        const bool tap = pending.state < 0 && pending.transition < 0;
        const std::string who =
            tap ? basics::format("button \"{}\"", node.name) : basics::format("the animator of \"{}\"", node.name);
        // find_handler relies on this starting at -1 to notice that no script matched.
        int script = -1;
        const platform::HandlerSpec* h = find_handler(pending, who, script);
        if (!h || !fits_scene(pending, *h, who, tap)) continue;
        if (tap) {
            // The binding keeps the script's index and a pointer to the handler's spec, so scripts
            // must not be reordered or removed after this. Calls of one button stay in the order
            // they were read.
            node.on_tap.push_back(
                {script, h, platform::SceneName{pending.scene.value_or(""), pending.route}, pending.changes});
            continue;
        }
        auto& events = pending.state >= 0
                           ? node.animator.states[static_cast<std::size_t>(pending.state)].events
                           : node.animator.transitions[static_cast<std::size_t>(pending.transition)].events;
        events.push_back({pending.at, script, h});
    }
}

// A jump handler needs the scene its button names, and a plain one takes
// none; an animation event can give none.
bool SceneReader::fits_scene(const PendingCall& pending, const platform::HandlerSpec& h, const std::string& who,
                             bool tap) {
    // Judged by the path and not by the name, so a "scene" that was given but was not a string
    // still counts as given and is not reported as absent.
    const bool named = !pending.scene_where.empty();
    if (!h.takes_scene()) {
        if (named)
            problem(pending.scene_where,
                    basics::format("{} calls \"{}\", which takes no scene; leave out \"scene\"", who, h.name));
        return !named;
    }
    if (!tap) {
        problem(pending.where,
                basics::format("{} calls \"{}\", which takes a scene; only a button can name one", who, h.name));
        return false;
    }
    if (!named) {
        // The doubled braces are the formatter's way to print single ones.
        problem(pending.where,
                basics::format(R"({} calls "{}", which takes a scene: expected {{ "call": "{}", "scene": ... }})", who,
                               h.name, pending.call));
        return false;
    }
    if (pending.route >= 0) return true;                                      // every way of it linked as it was read
    // The link is made only now, once the handler is known to take a scene, so a refused call adds
    // nothing to scene_links.
    return pending.scene && link_scene(*pending.scene, pending.scene_where);  // else not a string, said so
}

// The handler a call names and, in `script`, the script it is of; null,
// said why, when there is none.
const platform::HandlerSpec* SceneReader::find_handler(const PendingCall& pending, const std::string& who,
                                                       int& script) {
    // The first dot divides the call: "door.Open" gives script "door" and handler "Open". A dot at
    // either end, as in ".Open" or "door.", leaves one half empty and is refused.
    const auto dot = pending.call.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == pending.call.size()) {
        problem(pending.where, basics::format("{} calls \"{}\"; expected \"script.Handler\"", who, pending.call));
        return nullptr;
    }
    const std::string id = pending.call.substr(0, dot), handler = pending.call.substr(dot + 1);
    // The loop does not stop at a match, so of two scripts with the same id the later one is
    // taken; read_id has reported the clash by then.
    for (std::size_t i = 0; i < def_.scripts.size(); ++i)
        if (def_.scripts[i].id == id) script = static_cast<int>(i);
    if (script < 0) {
        std::vector<std::string> ids;
        for (const auto& s : def_.scripts) ids.push_back(s.id);
        problem(pending.where, basics::format("{} calls \"{}\", but the scene has no script \"{}\" (it has: {})", who,
                                              pending.call, id, list_of(ids)));
        return nullptr;
    }
    const ScriptDef& s = def_.scripts[static_cast<std::size_t>(script)];
    if (!s.contract) return nullptr;  // its class is already reported
    const platform::HandlerSpec* h = s.find_handler(handler);
    if (!h) {
        std::vector<std::string> names;
        for (const auto& hs : s.contract->handlers) names.push_back(hs.name);
        // Handlers named by the script's own Data fields are listed beside those of its contract,
        // since a call may name either.
        if (s.scene_handlers)
            for (const auto& hs : *s.scene_handlers) names.push_back(hs.name);
        problem(pending.where, basics::format("{} calls \"{}\", which {} does not have (it has: {})", who, handler,
                                              s.cls->name, list_of(names)));
    }
    return h;
}

}  // namespace cr::content
