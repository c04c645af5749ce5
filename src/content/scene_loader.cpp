// Reads one scene file and binds it against the script contracts. Collects
// every problem of the file, each naming the file, the JSON path and what was
// expected, so an author fixes a scene in one pass.
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <optional>

#include "basics/format.h"
#include <nlohmann/json.hpp>

#include "content/content.h"
#include "content/json_file.h"
#include "content/scene_keys.h"

namespace cr::content {

using basics::is_plain_name;
using basics::printable;

using nlohmann::json;
using platform::FieldType;

namespace {

// Reads the hex digits two at a time and divides by 255. "#ff8000" gives 255, 128 and 0 with alpha
// left at 255, so about (1, 0.502, 0, 1). A length other than 7 or 9, a missing '#' or a character
// that is not a hex digit gives nullopt; it reports nothing itself, as_colour does that. The
// length is tested first, so s[0] exists when it is looked at.
std::optional<platform::Rgba> parse_colour(const std::string& s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    // The value, 0 to 255, of the two digits at i and i + 1, or -1 when either is not a hex digit.
    // The loop below asks for i = 1, 3, 5 and, in the longer form, 7, so i + 1 stays inside the 7
    // or 9 characters checked above.
    auto hex = [&](std::size_t i) -> int {
        auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        const int hi = digit(s[i]), lo = digit(s[i + 1]);
        return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
    };
    // Alpha starts opaque and is overwritten only when there is a fourth pair: 9 characters make
    // (9 - 1) / 2 = 4 pairs, 7 make 3.
    int parts[4] = {0, 0, 0, 255};
    for (std::size_t k = 0; k < (s.size() - 1) / 2; ++k) {
        parts[k] = hex(1 + 2 * k);
        if (parts[k] < 0) return std::nullopt;
    }
    return platform::Rgba{static_cast<float>(parts[0]) / 255.f, static_cast<float>(parts[1]) / 255.f,
                          static_cast<float>(parts[2]) / 255.f, static_cast<float>(parts[3]) / 255.f};
}

// Declared ahead because Reader, a pointer to one of its methods, and KeyRule, which holds one,
// must exist before the class that declares a table of them.
class SceneReader;

// Buttons and animation events name "script.Handler"; each is bound once
// every script of the scene is known.
struct PendingCall {
    // An index into SceneDef::nodes, not a pointer: the vector grows while objects are read, which
    // may move the nodes.
    int node;
    std::string call;
    // Doubles as the mark that a call was read. read_on_tap and read_events drop an entry whose
    // `where` is still empty, since the reader of its "call" has already reported what was missing
    // or wrong.
    std::string where;    // of the call; empty while the event names none
    int state = -1;       // an event of this state of the node's animator,
    int transition = -1;  // or of this transition; a button when neither
    float at = 0;
    // With scene_where this tells three cases apart: both empty, no "scene" was written; only
    // scene_where set, it was there but not a string, which is already reported; both set, a name
    // for fits_scene to look up.
    std::optional<std::string> scene = std::nullopt;  // a button's { "call", "scene" }: the scene it names,
    std::string scene_where = {};                     // and where; empty when it names none
};

// The tracks a state may hold, as their keys name them.
enum class TrackKind { Position, Scale, Rotation, Opacity, Sprite, Shown };

// One key of a track as it is read, before it joins its track.
struct KeyRead {
    // Set by read_track before the key's own keys are read, since the readers of "value" and
    // "ease" choose by it what they accept.
    TrackKind kind = TrackKind::Position;
    // Empty when "at" is missing or refused. Such a key does not join its track, and the next
    // key's time is compared with the last one that was read.
    std::optional<float> at;
    // True once a value was read and accepted. Which of pair, number, sprite or shown then holds
    // it follows from `kind`; the others keep their defaults.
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
    // This and `where` are references, so an Into serves one read_keys call and must not be kept.
    // What has to outlast the call is copied out of the JSON.
    const json& in;
    const std::string& where;
    // An index for the same reason as in PendingCall: reading an object's children appends nodes
    // and may move the ones already there.
    int node = -1;  // the object read, or the one whose animator is
    // Points at a local of the caller, read_state, which adds the finished state to the animator
    // after its keys are read. `transition`, `event`, `script` and `key` point at locals of their
    // callers in the same way, and each is null while some other kind of holder is read.
    AnimState* state = nullptr;
    // The place the state will take in its animator, known before it is added. It goes into the
    // PendingCalls of the state's events, so that bind_calls can find the state later.
    // transition_index does the same for a transition.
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

// Ties a key to the method that reads it. Adding a key to the format means adding a row to kRules:
// that makes it known to refuse_unknown_keys, has it read by read_keys, and lists it in
// scene_keys().
struct KeyRule {
    SceneKey key;
    Reader read;  // null for the editors' keys
};

// Reads one scene file in two phases. First read_keys walks the JSON by the table, its readers
// calling it again for nested objects, and fills def_ while noting calls in calls_. Then
// bind_calls resolves those calls, which may name scripts that stand after the objects in the
// file. A problem is recorded and reading goes on, with a neutral value or without the bad entry,
// so that one pass reports as much as it can.
class SceneReader {
public:
    // Keeps references to the catalogue and the problem list, so both must outlive the reader.
    // Problems are appended, and the list may already hold those of other files.
    SceneReader(const std::string& name, const std::string& file, const Catalogue& catalogue,
                std::vector<std::string>& problems)
        : catalogue_(catalogue), problems_(problems) {
        def_.name = name;
        def_.file = file;
    }

    // The scene file's keys: the one table they are read and checked by.
    static std::span<const KeyRule> rules();
    // Declared without a length because its rows take the addresses of the methods below. The
    // definition after the class gives the length, and rules() is defined after that, since a span
    // takes its size from the complete array.
    static const KeyRule kRules[];

    // To be called once per reader, as it moves def_ out on each way it returns. The result comes
    // back even when there were problems, so the caller has to look at the problem list to know
    // whether the scene is complete.
    SceneDef read(const std::string& text) {
        // Checked before parsing, so that an oversized file costs no parse. The limit itself is
        // accepted; one byte more is not.
        if (text.size() > kMaxSceneFileBytes) {
            problems_.push_back(basics::format("{}: is {} bytes; a scene file may be at most {}", def_.file,
                                               text.size(), kMaxSceneFileBytes));
            return std::move(def_);
        }
        // The parser writes its own problems to the same list. Without a document there are no
        // keys to check, so the scene goes back with just its name and file.
        const std::optional<json> doc = parse_json_file(text, def_.file, problems_);
        if (!doc) return std::move(def_);
        if (!doc->is_object()) {
            problem("", basics::format("expected an object with \"objects\" and \"scripts\", got {}", type_of(*doc)));
            return std::move(def_);
        }
        // The root's path is empty, so the paths of its keys come out as "/objects" and not
        // "//objects"; problem() shows the empty path as "/".
        read_keys(KeyHolder::File, {.in = *doc, .where = ""});
        // Must follow the whole walk: by now the scripts, their ids, the handlers their Data
        // fields add and the states and transitions that carry events are in def_.
        bind_calls();
        return std::move(def_);
    }

private:
    // Gives the form "file: path: what", as in "menu.json: /objects/0/at: expected two numbers [x,
    // y], got ...". Adding to problems_ is also what makes bind_data see that a reading failed.
    void problem(const std::string& where, const std::string& what) {
        problems_.push_back(basics::format("{}: {}: {}", def_.file, where.empty() ? "/" : where, what));
    }

    // ---- keys by the table ----------------------------------------------------

    // Names each key the object may not hold, then reads every key it may.
    void read_keys(KeyHolder holder, const Into& into) {
        // Two walks in opposite directions: this one goes over the file's keys to find those
        // without a row, the loop below over the table's rows to find their keys in the file. The
        // second lets the table, not the file, set the reading order that several readers depend
        // on.
        refuse_unknown_keys(holder, into);
        for (const KeyRule& rule : rules()) {
            // Editors' keys have no reader and stop here, having been accepted by the check above.
            if (rule.key.in != holder || !rule.read) continue;
            const std::string key(rule.key.key);
            // A key that is not there still reaches its reader, as null. This is how missing
            // required keys are reported and how defaults such as a script's id get filled in.
            const auto it = into.in.find(key);
            (this->*rule.read)(into, it == into.in.end() ? nullptr : &*it, into.where + "/" + key);
        }
    }

    // A key is judged by the holder it stands in: "loop" is known in a state but refused in an
    // object. An unknown key does not stop the reading of its neighbours.
    void refuse_unknown_keys(KeyHolder holder, const Into& into) {
        const auto rules_of = [&](const KeyRule& rule) { return rule.key.in == holder; };
        for (const auto& item : into.in.items()) {
            // The web build's older libc++ has neither ranges::any_of nor
            // lambdas that capture a structured binding.
            const std::string& key = item.key();
            const auto known = [&](const KeyRule& rule) { return rules_of(rule) && rule.key.key == key; };
            if (std::any_of(rules().begin(), rules().end(), known)) continue;
            std::vector<std::string> allowed;
            // The list in the message leaves out the '$' keys, which are accepted but mean nothing
            // to a scene's author.
            for (const KeyRule& rule : rules())
                if (rules_of(rule) && rule.key.key[0] != '$') allowed.emplace_back(rule.key.key);
            problem(into.where + "/" + key,
                    basics::format("unknown key \"{}\" (expected one of: {})", key, list_of(allowed)));
        }
    }

    // ---- values -----------------------------------------------------------------

    // Places and sizes on the canvas (720 x 1280) may reach far off it, but
    // never so far that drawing them overflows: a float holds them exactly.
    static constexpr double kMaxCanvasSpan = 20000;

    // Two numbers, each from -kMaxCanvasSpan (or `low`) to kMaxCanvasSpan.
    std::optional<platform::Vec2> as_pair(const json* v, const std::string& where, double low = -kMaxCanvasSpan) {
        // An absent value gives nullopt without a problem, here and in as_string, as_colour and
        // as_seconds. A reader that requires its key must therefore test for null itself to say
        // that it is missing.
        if (!v) return std::nullopt;
        if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
            problem(where, basics::format("expected two numbers [x, y], got {}", type_of(*v)));
            return std::nullopt;
        }
        const double x = (*v)[0].get<double>(), y = (*v)[1].get<double>();
        // The test is made on the doubles, before they are narrowed to float. Both ends are
        // allowed: with the default `low`, 20000 and -20000 pass and 20000.5 does not.
        const auto in_range = [low](double d) { return std::isfinite(d) && d >= low && d <= kMaxCanvasSpan; };
        if (!in_range(x) || !in_range(y)) {
            problem(where, basics::format("expected two numbers [x, y], each from {} to {}, got {}", low,
                                          kMaxCanvasSpan, v->dump()));
            return std::nullopt;
        }
        return platform::Vec2{static_cast<float>(x), static_cast<float>(y)};
    }

    // Points into the parsed document, which lives until read() returns; callers copy what they
    // keep. Null means either no value or, with a problem recorded, a value of another type, so
    // callers that care test `v` as well.
    const std::string* as_string(const json* v, const std::string& where) {
        if (!v) return nullptr;
        if (!v->is_string()) {
            problem(where, basics::format("expected a string, got {}", type_of(*v)));
            return nullptr;
        }
        return v->get_ptr<const std::string*>();
    }

    // Empty for an absent value and for a refused one. read_color and read_fill assign the result
    // as it is, which leaves the node without a colour in both cases.
    std::optional<platform::Rgba> as_colour(const json* v, const std::string& where) {
        const std::string* s = as_string(v, where);
        if (!s) return std::nullopt;
        auto c = parse_colour(*s);
        if (!c) problem(where, basics::format("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"{}\"", *s));
        return c;
    }

    // Takes 0 or more, or strictly more than 0 with `above_zero`, up to a million. Used for times
    // that cannot run backwards: frame and move times and the "at" of keys and events. Script
    // fields of type Seconds go through bind_seconds instead, which accepts negative numbers.
    std::optional<float> as_seconds(const json* v, const std::string& where, bool above_zero) {
        if (!v) return std::nullopt;
        if (v->is_number()) {
            const double d = v->get<double>();
            if (std::isfinite(d) && d <= 1e6 && (above_zero ? d > 0 : d >= 0)) return static_cast<float>(d);
        }
        problem(where, basics::format("expected a number of seconds {}, got {}",
                                      above_zero ? "above 0" : "of 0 or more", type_of(*v)));
        return std::nullopt;
    }

    // A name of an object or a state must be a plain name.
    bool plain_name(const std::string& name, const std::string& where) {
        if (is_plain_name(name)) return true;
        problem(where, basics::format("\"{}\": a name may hold only letters, digits, '_' and '-'", name));
        return false;
    }

    // Null, with the problem already recorded, when the content has no such sprite; callers store
    // or test the null and say nothing more.
    const platform::SpriteAsset* sprite_named(const std::string& name, const std::string& where) {
        const platform::SpriteAsset* sprite = catalogue_.content->sprite(name);
        if (!sprite) problem(where, basics::format("no sprite \"{}\" in the content's sprites", name));
        return sprite;
    }

    // ---- the file ---------------------------------------------------------------

    void read_file_objects(const Into& into, const json* v, const std::string& where) {
        // A missing list is reported at the object that should hold it, a wrong one at its own
        // path. An empty list passes. The parent -1 marks these objects as roots.
        if (!v) problem(into.where, "missing \"objects\", the list of the scene's objects");
        else if (!v->is_array()) problem(where, basics::format("expected a list of objects, got {}", type_of(*v)));
        else read_objects(*v, where, -1);
    }

    void read_file_scripts(const Into&, const json* v, const std::string& where) {
        if (!v) return;
        if (!v->is_array()) {
            problem(where, basics::format("expected a list of scripts, got {}", type_of(*v)));
            return;
        }
        for (std::size_t i = 0; i < v->size(); ++i) read_script((*v)[i], basics::format("{}/{}", where, i));
    }

    // The puzzle's solution: a list of the names of the scene's buttons, each
    // an object with "on_tap" (a button may be tapped more than once).
    void read_file_solution(const Into&, const json* v, const std::string& where) {
        // The solution is optional, but once written it must name at least one button.
        if (!v) return;
        if (!v->is_array() || v->empty()) {
            problem(where, basics::format("expected a list of the buttons tapped in order, got {}",
                                          v->is_array() ? std::string("an empty list") : type_of(*v)));
            return;
        }
        for (std::size_t i = 0; i < v->size(); ++i) {
            const std::string at = basics::format("{}/{}", where, i);
            const std::string* name = as_string(&(*v)[i], at);
            if (!name) continue;
            // Looks among the nodes read so far, which are the whole scene because "objects" and
            // the children below it are read before "solution".
            const int node = def_.find_node(*name);
            // An entry joins the solution only when its object exists and is a button; the others
            // are reported and left out, so after a problem the list can be shorter than the
            // file's. has_button is set even for an "on_tap" of the wrong type, so that mistake is
            // not reported a second time here.
            if (node < 0) problem(at, basics::format("no object \"{}\" in this scene", *name));
            else if (!node_at(node).has_button)
                problem(at, basics::format("\"{}\" is not a button: it has no \"on_tap\"", *name));
            else def_.solution.push_back(*name);
        }
    }

    // ---- objects ----------------------------------------------------------------

    NodeDef& node_at(int index) { return def_.nodes[static_cast<std::size_t>(index)]; }

    // Reads objects depth first through read_object and read_children. For a list holding A, with
    // a child B, and then C, the nodes come out as A at 0 (parent -1), B at 1 (parent 0) and C at
    // 2 (parent -1).
    void read_objects(const json& list, const std::string& where, int parent) {
        for (std::size_t i = 0; i < list.size(); ++i) read_object(list[i], basics::format("{}/{}", where, i), parent);
    }

    // The object takes its place before its keys are read, so that its
    // children, read last, come after it.
    void read_object(const json& obj, const std::string& where, int parent) {
        if (!obj.is_object()) {
            problem(where, basics::format("expected an object, got {}", type_of(obj)));
            return;
        }
        // The size before the node is added is the index it gets. The readers of its keys and its
        // children's `parent` refer to it by this number.
        const int index = static_cast<int>(def_.nodes.size());
        // The reference from emplace_back is used on this line and not kept, since reading the
        // children below adds to the same vector.
        def_.nodes.emplace_back().parent = parent;
        read_keys(KeyHolder::Object, {.in = obj, .where = where, .node = index});
    }

    void read_node_name(const Into& into, const json* v, const std::string& where) {
        const std::string* name = as_string(v, where);
        if (!name) {
            if (!v) problem(into.where, "missing \"name\"");
            return;
        }
        // Kept even when the checks below refuse it, so that later problems can cite the object by
        // what its author wrote.
        node_at(into.node).name = *name;
        if (!plain_name(*name, where)) return;
        // The first object with a name keeps its entry, and a later one is reported with the path
        // of the first. A name that is not plain has returned above and takes no part in this.
        if (auto [it, fresh] = names_.emplace(*name, into.where); !fresh)
            problem(where, basics::format("\"{}\" is also the name of the object at {}; object names must "
                                          "be unique in a scene",
                                          *name, it->second));
    }

    void read_shown(const Into& into, const json* v, const std::string& where) {
        if (!v) return;
        if (v->is_boolean()) node_at(into.node).shown = v->get<bool>();
        else problem(where, basics::format("expected true or false, got {}", type_of(*v)));
    }

    void read_at(const Into& into, const json* v, const std::string& where) {
        if (auto at = as_pair(v, where)) node_at(into.node).at = *at;
    }

    void read_size(const Into& into, const json* v, const std::string& where) {
        // A negative side gets a message of its own, as both numbers are otherwise well formed.
        // Other mistakes, such as a wrong type, a wrong count or a size past the canvas span, are
        // left to as_pair, called with 0 as its lower bound.
        if (v && v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number() &&
            ((*v)[0].get<double>() < 0 || (*v)[1].get<double>() < 0)) {
            problem(where, "expected a width and height of 0 or more");
            return;
        }
        if (auto size = as_pair(v, where, 0)) node_at(into.node).size = *size;
    }

    void read_node_sprite(const Into& into, const json* v, const std::string& where) {
        const std::string* sprite = as_string(v, where);
        if (!sprite) return;
        NodeDef& node = node_at(into.node);
        // Set before the lookup and kept when it fails. object_fits then sees an object with a
        // sprite, and a script field that needs one does not raise a second problem for the same
        // misspelt name.
        node.has_sprite = true;
        node.sprite = sprite_named(*sprite, where);
    }

    void read_text(const Into& into, const json* v, const std::string& where) {
        if (const std::string* text = as_string(v, where)) node_at(into.node).text = *text;
    }

    void read_font_size(const Into& into, const json* v, const std::string& where) {
        if (!v) return;
        // Both bounds are exclusive: 0 and 1000 are refused. Without a usable value the size stays
        // at its default of 32.
        if (v->is_number() && v->get<double>() > 0 && v->get<double>() < 1000)
            node_at(into.node).font_size = v->get<float>();
        else problem(where, basics::format("expected a size in pixels, got {}", type_of(*v)));
    }

    void read_color(const Into& into, const json* v, const std::string& where) {
        node_at(into.node).color = as_colour(v, where);
    }

    void read_fill(const Into& into, const json* v, const std::string& where) {
        node_at(into.node).fill = as_colour(v, where);
    }

    void read_on_tap(const Into& into, const json* v, const std::string& where) {
        if (!v) return;
        // Set before the type check: an object with any "on_tap" counts as a button, even with an
        // empty or malformed list, so that Button fields and the solution do not report it again.
        node_at(into.node).has_button = true;
        if (!v->is_array()) {
            problem(where, basics::format("expected a list of \"script.Handler\", got {}", type_of(*v)));
            return;
        }
        // Notes the calls in the order of the list. bind_calls keeps this order, so the node's
        // on_tap follows the file, less the entries that were refused.
        for (std::size_t k = 0; k < v->size(); ++k) {
            const json& entry = (*v)[k];
            const std::string at = basics::format("{}/{}", where, k);
            if (entry.is_string()) {
                // The path of the entry itself is the place of the call. State and transition keep
                // their -1, by which bind_calls knows this is a button's.
                calls_.push_back({into.node, entry.get<std::string>(), at});
            } else if (entry.is_object()) {
                // { "call": "script.Handler", "scene": "..." }: a jump, or a
                // plain handler written out.
                PendingCall tap{into.node, {}, {}};
                read_keys(KeyHolder::Tap, {.in = entry, .where = at, .node = into.node, .event = &tap});
                // `where` was filled by read_tap_call only if "call" was a string; otherwise the
                // entry is dropped, as its problem is already recorded.
                if (!tap.where.empty()) calls_.push_back(std::move(tap));
            } else {
                problem(at,
                        basics::format(R"(expected "script.Handler" or {{ "call": "script.Handler", "scene": ... }}, )"
                                       "got {}",
                                       type_of(entry)));
            }
        }
    }

    void read_tap_call(const Into& into, const json* v, const std::string& where) {
        if (const std::string* call = as_string(v, where)) {
            into.event->call = *call;
            into.event->where = where;
        } else if (!v) {
            problem(into.where, "missing \"call\", the \"script.Handler\" the button calls");
        }
    }

    void read_tap_scene(const Into& into, const json* v, const std::string& where) {
        if (!v) return;
        // Set before the type is checked, so that a "scene" that is not a string still counts as
        // named. fits_scene would otherwise report as missing what as_string has just reported as
        // wrong.
        into.event->scene_where = where;
        if (const std::string* scene = as_string(v, where)) into.event->scene = *scene;
    }

    void read_node_animator(const Into& into, const json* v, const std::string& where) {
        if (!v) return;
        if (!v->is_object()) {
            problem(where, basics::format("expected an object, got {}", type_of(*v)));
            return;
        }
        // An empty object is enough to give the node an animator: one without states, which holds
        // parameters only.
        node_at(into.node).has_animator = true;
        read_keys(KeyHolder::Animator, {.in = *v, .where = where, .node = into.node});
    }

    void read_children(const Into& into, const json* v, const std::string& where) {
        if (!v) return;
        // Passes this object's index as the parent. `where` ends in "/children", so the paths
        // below continue as "/objects/2/children/0".
        if (!v->is_array()) problem(where, basics::format("expected a list of objects, got {}", type_of(*v)));
        else read_objects(*v, where, into.node);
    }

    // ---- animators ----------------------------------------------------------

    // The table has states before transitions, wherever they stand in the
    // file: transitions name them.
    void read_states(const Into& into, const json* v, const std::string& where) {
        if (!v) return;
        if (!v->is_array()) {
            problem(where, basics::format("expected a list of states, got {}", type_of(*v)));
            return;
        }
        for (std::size_t i = 0; i < v->size(); ++i) read_state((*v)[i], basics::format("{}/{}", where, i), into.node);
    }

    void read_transitions(const Into& into, const json* v, const std::string& where) {
        if (!v) return;
        if (!v->is_array()) {
            problem(where, basics::format("expected a list of transitions, got {}", type_of(*v)));
            return;
        }
        for (std::size_t i = 0; i < v->size(); ++i)
            read_transition((*v)[i], basics::format("{}/{}", where, i), into.node);
    }

    // Always adds the state, so that the events bound later find their place.
    void read_state(const json& s, const std::string& where, int node) {
        AnimState state;
        // The state's index once it is added at the end of this method. Reading the state's own
        // keys must not add states to this animator, or its events would be bound to the wrong
        // one.
        const int self = static_cast<int>(node_at(node).animator.states.size());
        if (!s.is_object()) problem(where, basics::format("expected a state, got {}", type_of(s)));
        else read_keys(KeyHolder::State, {.in = s, .where = where, .node = node, .state = &state, .state_index = self});
        // Added even when it was not an object or had problems. The index given to its events
        // stays valid, and the states after it keep the positions they have in the file.
        node_at(node).animator.states.push_back(std::move(state));
    }

    void read_state_name(const Into& into, const json* v, const std::string& where) {
        const std::string* name = as_string(v, where);
        if (!name) {
            if (!v) problem(into.where, "missing \"name\" of the state");
            return;
        }
        into.state->name = *name;
        // The state being read is still a local of read_state and not yet in the animator, so
        // find_state searches just the earlier states and cannot match this one. Of two states
        // with one name, the second is reported.
        const NodeDef& node = node_at(into.node);
        if (plain_name(*name, where) && node.animator.find_state(*name) >= 0)
            problem(where, basics::format("the animator of \"{}\" has two states named \"{}\"", node.name, *name));
    }

    void read_state_sprite(const Into& into, const json* v, const std::string& where) {
        if (const std::string* sprite = as_string(v, where)) into.state->sprite = sprite_named(*sprite, where);
    }

    void read_frames(const Into& into, const json* v, const std::string& where) {
        if (!v) return;
        // Reported at the state, since neither key is wrong alone. Reading goes on, so bad names
        // in the list are still found.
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
            // A bad name is reported at its own index and skipped, so the later frames are checked
            // too. The frames kept may then be fewer than the file lists.
            if (sprite) into.state->frames.push_back(sprite);
            else if (f.is_string()) problem(at, basics::format("no sprite {} in the content's sprites", f.dump()));
            else problem(at, basics::format("expected a sprite name, got {}", type_of(f)));
        }
    }

    void read_frame_time(const Into& into, const json* v, const std::string& where) {
        // Asks whether "frames" is written, not whether its list was read well, so a mistake
        // inside "frames" does not make "frame_time" look out of place. A null `v` in the second
        // branch gives nullopt quietly and falls through to the "need" message; a bad value has
        // been reported by as_seconds and matches no further branch.
        if (!into.in.contains("frames")) {
            if (v) problem(where, "\"frame_time\" without \"frames\"");
        } else if (auto t = as_seconds(v, where, true)) {
            into.state->frame_s = *t;
        } else if (!v) {
            problem(into.where, "\"frames\" need \"frame_time\", the seconds each frame is shown");
        }
    }

    void read_loop(const Into& into, const json* v, const std::string& where) {
        if (!v) return;
        // A still sprite has nothing to repeat, so "loop" is refused without "frames", whatever
        // its value.
        if (!into.in.contains("frames")) problem(where, "\"loop\" without \"frames\"");
        else if (v->is_boolean()) into.state->loop = v->get<bool>();
        else problem(where, basics::format("expected true or false, got {}", type_of(*v)));
    }

    void read_move(const Into& into, const json* v, const std::string& where) {
        if (auto by = as_pair(v, where)) into.state->move = *by;
    }

    void read_move_time(const Into& into, const json* v, const std::string& where) {
        // The same pairing as "frames" and "frame_time", except that 0 is allowed here while a
        // frame's time must be above 0.
        if (!into.in.contains("move")) {
            if (v) problem(where, "\"move_time\" without \"move\"");
        } else if (auto t = as_seconds(v, where, false)) {
            into.state->move_s = *t;
        } else if (!v) {
            problem(into.where, "\"move\" needs \"move_time\", the seconds the movement takes");
        }
    }

    // ---- tracks -----------------------------------------------------------------

    void read_tracks(const Into& into, const json* v, const std::string& where) {
        if (!v) return;
        if (!v->is_object()) {
            problem(where, basics::format("expected an object of tracks by name, got {}", type_of(*v)));
            return;
        }
        // The third way to give a state its picture. This is checked here because the reader of a
        // track sees only the object of tracks, while into.in is still the state that holds the
        // other two keys.
        if (v->contains("sprite") && (into.in.contains("sprite") || into.in.contains("frames")))
            problem(where + "/sprite", "a state shows one \"sprite\", \"frames\" or a \"sprite\" track, not two");
        read_keys(KeyHolder::Tracks, {.in = *v, .where = where, .node = into.node, .state = into.state});
    }

    void read_position_track(const Into& into, const json* v, const std::string& where) {
        read_track(into, v, where, TrackKind::Position);
    }
    void read_scale_track(const Into& into, const json* v, const std::string& where) {
        read_track(into, v, where, TrackKind::Scale);
    }
    void read_rotation_track(const Into& into, const json* v, const std::string& where) {
        read_track(into, v, where, TrackKind::Rotation);
    }
    void read_opacity_track(const Into& into, const json* v, const std::string& where) {
        read_track(into, v, where, TrackKind::Opacity);
    }
    void read_sprite_track(const Into& into, const json* v, const std::string& where) {
        read_track(into, v, where, TrackKind::Sprite);
    }
    void read_shown_track(const Into& into, const json* v, const std::string& where) {
        read_track(into, v, where, TrackKind::Shown);
    }

    // The kinds whose keys can be blended from one to the next, a position's pair included. A
    // sprite or a visibility switches at its time, so those kinds take no ease.
    static bool numeric(TrackKind kind) { return kind != TrackKind::Sprite && kind != TrackKind::Shown; }

    // Keys in increasing time; a numeric one's ease leads to the next key,
    // so the last has none.
    void read_track(const Into& into, const json* v, const std::string& where, TrackKind kind) {
        if (!v) return;
        if (!v->is_array() || v->empty()) {
            problem(where, basics::format("expected a list of keys {{ \"at\": seconds, \"value\": ... }}, got {}",
                                          type_of(*v)));
            return;
        }
        // The time of the last key whose "at" could be read, kept apart from the track because a
        // key with a bad value does not join it but still counts for the order.
        std::optional<float> last_at;
        for (std::size_t k = 0; k < v->size(); ++k) {
            const json& e = (*v)[k];
            const std::string at = basics::format("{}/{}", where, k);
            if (!e.is_object()) {
                problem(at, basics::format("expected a key {{ \"at\": seconds, \"value\": ... }}, got {}", type_of(e)));
                continue;
            }
            // A fresh one for each entry, so that no value or ease is carried over from the key
            // before.
            KeyRead key;
            key.kind = kind;
            read_keys(KeyHolder::Key, {.in = e, .where = at, .node = into.node, .state = into.state, .key = &key});
            // Times must strictly increase; an equal one is refused too. The comparison is made on
            // floats, after as_seconds has narrowed them, so two times that differ only beyond a
            // float's precision count as equal.
            if (key.at && last_at && *key.at <= *last_at)
                problem(at + "/at", basics::format("expected a time later than the previous key's {} s, got {}",
                                                   *last_at, *key.at));
            // For sprite and shown tracks read_key_ease has already refused the ease, wherever the
            // key stands, so they are left out here to keep it to one problem.
            if (k + 1 == v->size() && e.contains("ease") && numeric(kind))
                problem(at + "/ease", "the last key has no next key to ease to");
            // Taken over even from a key that came too early. With times 0, 2, 1 and 1.5 the third
            // is reported, and the fourth is compared with 1 and passes, so one misplaced key
            // gives one problem.
            if (key.at) last_at = key.at;
            // Both parts are needed: add_key reads the time without testing it and trusts the
            // value that fits the kind to be set.
            if (key.at && key.has_value) add_key(into.state->tracks, key);
        }
    }

    // Needs key.at and an accepted value, which read_track has checked. Keys are appended in file
    // order and not sorted here, so a track's order rests on the check in read_track.
    static void add_key(AnimTracks& tracks, const KeyRead& key) {
        const float t = *key.at;
        switch (key.kind) {
            case TrackKind::Position: tracks.position.push_back({t, key.pair, key.ease}); break;
            case TrackKind::Scale: tracks.scale.push_back({t, key.number, key.ease}); break;
            case TrackKind::Rotation: tracks.rotation.push_back({t, key.number, key.ease}); break;
            case TrackKind::Opacity: tracks.opacity.push_back({t, key.number, key.ease}); break;
            case TrackKind::Sprite: tracks.sprite.push_back({t, key.sprite, Ease::Linear}); break;
            case TrackKind::Shown: tracks.shown.push_back({t, key.shown, Ease::Linear}); break;
        }
    }

    void read_key_at(const Into& into, const json* v, const std::string& where) {
        if (!v) problem(into.where, "missing \"at\", the key's time in seconds since the state was entered");
        else into.key->at = as_seconds(v, where, false);
    }

    std::optional<float> as_number(const json* v, const std::string& where, double low, double high,
                                   const char* expected) {
        // Unlike the other value readers this one needs a value that is there: it reads `v` at
        // once. read_key_value has dealt with null before calling it. Both bounds are inclusive.
        if (v->is_number()) {
            const double d = v->get<double>();
            if (std::isfinite(d) && d >= low && d <= high) return static_cast<float>(d);
        }
        problem(where, basics::format("expected {}, got {}", expected, type_of(*v)));
        return std::nullopt;
    }

    void read_key_value(const Into& into, const json* v, const std::string& where) {
        KeyRead& key = *into.key;
        if (!v) {
            problem(into.where, "missing \"value\", what the track holds from the key's time on");
            return;
        }
        // The three numeric kinds leave the switch with `number` set or empty and share the ending
        // below. Position, sprite and shown fill their own members and return from inside it.
        std::optional<float> number;
        switch (key.kind) {
            case TrackKind::Position:
                if (auto p = as_pair(v, where)) {
                    key.pair = *p;
                    key.has_value = true;
                }
                return;
            case TrackKind::Scale: number = as_number(v, where, 0, 1e4, "a scale of 0 or more"); break;
            case TrackKind::Rotation: number = as_number(v, where, -1e6, 1e6, "an angle in degrees"); break;
            case TrackKind::Opacity: number = as_number(v, where, 0, 1, "an opacity from 0 to 1"); break;
            case TrackKind::Sprite:
                if (const std::string* name = as_string(v, where)) {
                    key.sprite = sprite_named(*name, where);
                    // An unknown sprite is already reported, and without a value the key stays out
                    // of the track, so a sprite track holds no null sprites.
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

    void read_key_ease(const Into& into, const json* v, const std::string& where) {
        if (!v) return;
        KeyRead& key = *into.key;
        // Needs the track's kind, which read_track set before reading the key's keys. The refusal
        // comes before the name is looked at, so a misspelt ease on a sprite key gives this one
        // problem.
        if (!numeric(key.kind)) {
            problem(where, "a sprite or shown key changes at its time; it has no \"ease\"");
            return;
        }
        // The names are written out again in the message below; a new ease has to be added in both
        // places. Without "ease", or with an unknown one, the key stays linear.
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
    void read_transition(const json& t, const std::string& where, int node) {
        AnimTransition tr;
        // As in read_state, the index the transition gets when it is added below, handed to its
        // events for bind_calls.
        const int self = static_cast<int>(node_at(node).animator.transitions.size());
        if (!t.is_object()) problem(where, basics::format("expected a transition, got {}", type_of(t)));
        else
            read_keys(KeyHolder::Transition,
                      {.in = t, .where = where, .node = node, .transition = &tr, .transition_index = self});
        node_at(node).animator.transitions.push_back(std::move(tr));
    }

    // A state by name: its index, -1 for "*" where any state will do, and 0
    // when there is none of that name.
    int state_named(const Into& into, const json* v, const std::string& where, const char* key, bool any_allowed) {
        const std::string* name = as_string(v, where);
        if (!name) {
            if (!v)
                problem(into.where,
                        basics::format("missing \"{}\", {}", key,
                                       any_allowed ? "a state's name or \"*\" for any state" : "a state's name"));
            return 0;
        }
        // "*" counts as any state for "from". For "to" it is looked up like an ordinary name,
        // since a transition has to lead to one definite state.
        if (any_allowed && *name == "*") return -1;
        const NodeDef& node = node_at(into.node);
        // The table reads "states" before "transitions", so the whole list is there to search.
        // With the states idle and run, in that order, "run" gives 1.
        const int found = node.animator.find_state(*name);
        if (found >= 0) return found;
        std::vector<std::string> names;
        for (const auto& st : node.animator.states) names.push_back(st.name);
        problem(where, basics::format("no state \"{}\" in the animator of \"{}\" (it has: {})", *name, node.name,
                                      list_of(names)));
        // 0 merely fills the place after a problem was recorded. It is not a checked index: the
        // animator may have no states at all.
        return 0;
    }

    void read_from(const Into& into, const json* v, const std::string& where) {
        into.transition->from = state_named(into, v, where, "from", true);
    }

    void read_to(const Into& into, const json* v, const std::string& where) {
        into.transition->to = state_named(into, v, where, "to", false);
    }

    void read_param(const Into& into, const json* v, const std::string& where) {
        if (const std::string* param = as_string(v, where)) {
            into.transition->param = *param;
            if (param->empty()) problem(where, "expected the name of a parameter, got an empty string");
        } else if (!v) {
            problem(into.where, "missing \"param\", the parameter whose setting the transition waits for");
        }
    }

    void read_equals(const Into& into, const json* v, const std::string& where) {
        if (!v) return;
        // Without "equals" the defaults stand: a bool parameter, and the transition is taken when
        // it is set to true. Writing true says the same, and false is refused with its reason.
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
            // The test above looks at unsigned values before it reads a long long.
            // 18446744073709551615 would otherwise turn into -1 and pass as an int. A number with
            // a fraction part, even 2.0, is not an integer here and is refused.
            tr.is_bool = false;
            tr.equals = v->get<int>();
        } else {
            problem(where, basics::format("expected true or an integer, got {}", type_of(*v)));
        }
    }

    // The events of a state or a transition.
    void read_events(const Into& into, const json* v, const std::string& where) {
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
                problem(at, basics::format("expected {{ \"at\": seconds, \"call\": \"script.Handler\" }}, got {}",
                                           type_of(e)));
                continue;
            }
            // Of state_index and transition_index one is set and the other is -1, depending on
            // which holder's "events" this is. This is what tells bind_calls where to put the
            // event.
            PendingCall event{into.node, {}, {}, into.state_index, into.transition_index};
            read_keys(KeyHolder::Event, {.in = e, .where = at, .node = into.node, .event = &event});
            if (!event.where.empty()) calls_.push_back(std::move(event));
        }
    }

    void read_event_at(const Into& into, const json* v, const std::string& where) {
        // Without "at", or with a refused one, the time stays 0: the call is made as the state is
        // entered.
        if (auto t = as_seconds(v, where, false)) into.event->at = *t;
    }

    void read_event_call(const Into& into, const json* v, const std::string& where) {
        if (const std::string* call = as_string(v, where)) {
            into.event->call = *call;
            into.event->where = where;
        } else if (!v) {
            problem(into.where, "missing \"call\", the \"script.Handler\" the event calls");
        }
    }

    // ---- scripts ----------------------------------------------------------------

    const platform::ScriptClass* find_class(const std::string& name) const {
        for (const auto& c : catalogue_.classes)
            if (c.name == name) return &c;
        return nullptr;
    }

    void read_script(const json& s, const std::string& where) {
        if (!s.is_object()) {
            problem(where, basics::format("expected an object, got {}", type_of(s)));
            return;
        }
        // Starts with no class, no contract and no object. The script is added below whatever its
        // keys held, so that calls to it by id are still matched; an entry that is not an object
        // is left out, so positions here need not match the file's.
        ScriptDef script{nullptr, nullptr, {}, -1, {}, nullptr, {}, {}};
        read_keys(KeyHolder::Script, {.in = s, .where = where, .script = &script});
        def_.scripts.push_back(std::move(script));
    }

    void read_class(const Into& into, const json* v, const std::string& where) {
        const std::string* cls = as_string(v, where);
        if (!cls) {
            if (!v) problem(into.where, "missing \"class\", the script class");
            return;
        }
        ScriptDef& script = *into.script;
        // Stays null for an unknown class, and so does the contract. read_on, read_fields and
        // find_handler test the contract and stay quiet, which keeps one misspelt class from
        // raising problems about its object, fields and handlers.
        script.cls = find_class(*cls);
        if (script.cls) {
            script.contract = &script.cls->contract();
            return;
        }
        std::vector<std::string> known;
        for (const auto& c : catalogue_.classes) known.emplace_back(c.name);
        problem(where, basics::format("no script class \"{}\" (there are: {})", *cls, list_of(known)));
    }

    // The class's name when the script has no "id" of its own.
    void read_id(const Into& into, const json* v, const std::string& where) {
        ScriptDef& script = *into.script;
        // Taken from the JSON and not from script.cls, so a script of an unknown class still gets
        // an id. Calls to it are then not reported as naming a script the scene does not have.
        const auto cls = into.in.find("class");
        if (const std::string* id = as_string(v, where)) script.id = *id;
        else if (cls != into.in.end() && cls->is_string()) script.id = cls->get<std::string>();
        if (script.id.empty()) return;
        // Two scripts of one class without an "id" collide here, both taking the class's name. The
        // first keeps the entry, and the problem on the second points to it.
        if (auto [it, fresh] = script_ids_.emplace(script.id, into.where); !fresh)
            problem(into.where, basics::format("script id \"{}\" is also used at {}; give one an \"id\" of its own",
                                               script.id, it->second));
    }

    void read_on(const Into& into, const json* v, const std::string& where) {
        // The object is looked up among nodes that are complete by now, as "scripts" is read after
        // "objects". It may be left out unless the contract needs one, and an "on" of the wrong
        // type is not also reported as missing.
        ScriptDef& script = *into.script;
        if (const std::string* on = as_string(v, where)) {
            script.on = def_.find_node(*on);
            if (script.on < 0)
                problem(where, basics::format("names object \"{}\", which the scene does not have", *on));
        } else if (script.contract && script.contract->needs_object && !v) {
            problem(into.where, basics::format("{} needs \"on\", the object that carries it", script.cls->name));
        }
    }

    // Fields are bound only against a known class.
    void read_fields(const Into& into, const json* v, const std::string& where) {
        ScriptDef& script = *into.script;
        if (!script.contract) return;
        if (v && !v->is_object()) {
            // Nothing more to say of fields that cannot be read.
            problem(where, basics::format("expected an object of field values, got {}", type_of(*v)));
            return;
        }
        // Stands in when the script has no "fields", so that the loops below still run and report
        // the required ones. Static, so that the reference taken from it stays valid.
        static const json kEmpty = json::object();
        const json& fields = v ? *v : kEmpty;
        const std::string cls(script.cls->name);
        // The first loop goes over the file's fields to find those the class does not declare, the
        // second over the declared ones to bind them. Bound fields therefore come in the
        // contract's order, not the file's.
        for (const auto& [key, value] : fields.items()) {
            if (script.contract->find_field(key)) continue;
            std::vector<std::string> names;
            for (const auto& f : script.contract->fields) names.push_back(f.name);
            problem(where + "/" + key, basics::format("{} has no field \"{}\" (it has: {})", cls, key, list_of(names)));
        }
        for (const auto& decl : script.contract->fields) {
            auto it = fields.find(decl.name);
            if (it == fields.end()) {
                if (decl.required)
                    problem(where, basics::format("{} needs \"{}\" ({}), which the scene does not set", cls, decl.name,
                                                  field_type_name(decl.type)));
                continue;
            }
            // Keeps a pointer to the declaration, which lives in the contract. For an Object or
            // Button field the index replaces the -1; the others fill `value`.
            BoundField bound{&decl, -1, {}};
            const bool bound_ok = decl.type == FieldType::Data ? bind_data(*it, fields, where, decl, script, bound)
                                                               : bind_value(*it, where + "/" + decl.name, decl, bound);
            // A field that did not bind is left out of the script, with its problem recorded, and
            // the other fields are still tried.
            if (bound_ok) script.fields.push_back(std::move(bound));
        }
    }

    // ---- fields of a form their class reads itself --------------------------------

    // The loader's side of a Data field's reading: names resolved and refused
    // as every other field's are, at paths under the script's "fields".
    class FieldReader final : public platform::DataReader {
    public:
        FieldReader(SceneReader& scene, const json& fields, const std::string& where, ScriptDef& script)
            : scene_(scene), fields_(fields), where_(where), script_(script) {}

        // Gives the node's index, or -1 with a problem recorded when it does not exist or lacks
        // what `needs` asks. The nodes are complete, since scripts are read after the objects.
        int object(const std::string& name, const std::string& where, unsigned needs) override {
            const int index = scene_.def_.find_node(name);
            if (index < 0) {
                scene_.problem(at(where), basics::format("names object \"{}\", which the scene does not have", name));
                return -1;
            }
            // The last part of the path names the user in messages: "/steps/0/object" gives
            // "object". A path without '/' is used whole, because npos + 1 wraps round to 0.
            const std::string user = where.substr(where.rfind('/') + 1);
            return scene_.object_fits(index, name, at(where), needs, false, user) ? index : -1;
        }
        // Besides looking the sprite up, notes it in data_sprites, so a class that reads its
        // sprites through this method has them listed for loading ahead. One named twice is listed
        // twice. An unknown one comes back empty.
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
        // The bound value is thrown away. What counts is the check and the entry bind_scene leaves
        // in the scene's links, while the class keeps the name itself.
        bool scene(const std::string& name, const std::string& where) override {
            BoundField link{nullptr, -1, {}};
            return scene_.bind_scene(name, at(where), link);
        }
        // Lets a Data field look at another field of the same script as the file gives it, not yet
        // checked or bound. Null when the file does not set it; the result is valid while this
        // reader lives.
        const platform::Data* field(std::string_view name) override {
            const auto it = fields_.find(std::string(name));
            if (it == fields_.end()) return nullptr;
            return &siblings_.emplace_back(to_data(*it));
        }
        // Turns the value back into JSON so that type_of words its type just as it does for values
        // taken straight from a file.
        void expected(const std::string& where, std::string_view what, const platform::Data& got) override {
            scene_.problem(at(where), basics::format("expected {}, got {}", what, type_of(leaf_json(got))));
        }
        void problem(const std::string& where, const std::string& what) override { scene_.problem(at(where), what); }

    private:
        // The class gives paths relative to the script's "fields"; this puts the path of "fields"
        // in front, so problems carry full paths like the others.
        std::string at(const std::string& where) const { return where_ + where; }

        SceneReader& scene_;
        const json& fields_;
        const std::string& where_;
        ScriptDef& script_;                    // what its values name is noted here
        // A deque because emplace_back leaves the elements already in it where they are, so
        // pointers given out earlier by field() stay valid. A vector would move them as it grew.
        std::deque<platform::Data> siblings_;  // each handed out once, and kept while the reading runs
    };

    // Copies a JSON value, with what is nested in it, into the library-free form that script
    // classes read. An integer fills both `integer` and `number`, so a class can take 3 where it
    // wants a fractional number.
    static platform::Data to_data(const json& j) {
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
                    j.get<unsigned long long>() >
                        static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
                    // For example 9223372036854775808, one past the largest long long: it goes
                    // over as a double and `integer` is left alone.
                    d.kind = Kind::Number;
                } else {
                    d.kind = Kind::Integer;
                    d.integer = j.get<long long>();
                }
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
            // Null ends up here and leaves `d` as it was constructed.
            default: break;
        }
        return d;
    }

    // Enough of a value for type_of to name it as it names a file's.
    static json leaf_json(const platform::Data& d) {
        using Kind = platform::Data::Kind;
        // Lists and objects come back empty, since their contents play no part in naming the type.
        switch (d.kind) {
            case Kind::Null: return nullptr;
            case Kind::Bool: return d.boolean;
            case Kind::Integer: return d.integer;
            case Kind::Number: return d.number;
            case Kind::String: return d.text;
            case Kind::List: return json::array();
            case Kind::Object: return json::object();
        }
        return nullptr;
    }

    // The class reads the value; it binds only if nothing was wrong with it.
    // The handlers it names are the script's even so, so that a button that
    // names one is not refused as well.
    bool bind_data(const json& v, const json& fields, const std::string& where, const platform::FieldSpec& decl,
                   ScriptDef& script, BoundField& out) {
        // Problems are counted before and after, because the class reports through the reader and
        // may still return a value. A higher count means something in the field was refused.
        const std::size_t before = problems_.size();
        FieldReader reader(*this, fields, where, script);
        platform::DataRead read = decl.read(to_data(v), reader);
        if (!read.handlers.empty()) {
            // The shared list is const, so a longer copy takes its place, with the earlier fields'
            // handlers first. This moves the handlers, so pointers into the list may be taken only
            // after the last field is read; bind_calls, which takes them, runs after that.
            auto handlers = std::make_shared<std::vector<platform::HandlerSpec>>();
            if (script.scene_handlers) *handlers = *script.scene_handlers;
            for (auto& h : read.handlers) handlers->push_back(std::move(h));
            script.scene_handlers = std::move(handlers);
        }
        if (problems_.size() != before || !read.value) return false;
        out.value.data = std::move(read.value);
        return true;
    }

    // ---- field values -----------------------------------------------------------

    bool bind_value(const json& v, const std::string& where, const platform::FieldSpec& decl, BoundField& out) {
        // Settles the JSON type before the switch, whose get_ref calls throw on a value that is
        // not a string. Seconds takes whole and fractional numbers; Integer refuses 3.0, which
        // JSON parses as a floating value; the remaining types are given by name.
        const bool fits = decl.type == FieldType::Seconds   ? v.is_number()
                          : decl.type == FieldType::Integer ? v.is_number_integer()
                                                            : v.is_string();
        if (!fits) return expected(v, where, decl);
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
            // read_fields sends Data fields to bind_data, so this case is here to keep the switch
            // complete.
            case FieldType::Data: break;  // read by its class, in bind_data
        }
        return false;
    }

    bool expected(const json& v, const std::string& where, const platform::FieldSpec& decl) {
        problem(where, basics::format("expected {}, got {}", field_type_name(decl.type), type_of(v)));
        return false;
    }

    bool bind_object(const std::string& name, const std::string& where, const platform::FieldSpec& decl,
                     BoundField& out) {
        out.object = def_.find_node(name);
        if (out.object < 0) {
            problem(where, basics::format("names object \"{}\", which the scene does not have", name));
            return false;
        }
        // A Button field asks for a button on top of whatever its declaration needs.
        return object_fits(out.object, name, where, decl.needs, decl.type == FieldType::Button, decl.name);
    }

    // Whether the object carries what `user` (a field, a step) needs of it.
    bool object_fits(int index, const std::string& name, const std::string& where, unsigned needs, bool button,
                     const std::string& user) {
        const NodeDef& node = node_at(index);
        bool ok = true;
        // Records one reason and lets the checks go on, so an object that lacks both an animator
        // and a sprite is reported for each.
        const auto refuse = [&](const std::string& why) {
            problem(where, basics::format("names object \"{}\", which {}", name, why));
            ok = false;
        };
        if (button && !node.has_button) refuse("has no button (\"on_tap\")");
        if ((needs & platform::kAnimator) && !node.has_animator)
            refuse(basics::format("has no animator; \"{}\" needs one", user));
        if ((needs & platform::kSpriteRenderer) && !node.has_sprite)
            refuse(basics::format("has no sprite; \"{}\" needs one", user));
        // Looks at the object's own "shown" only; a hidden parent does not count.
        if ((needs & platform::kStartsHidden) && node.shown)
            refuse(
                basics::format("is shown when the scene starts; \"{}\" is shown by the script when its moment "
                               "comes, so it must start hidden (\"shown\": false)",
                               user));
        return ok;
    }

    bool bind_scene(const std::string& name, const std::string& where, BoundField& out) {
        if (!link_scene(name, where)) return false;
        out.value.scene = name;
        return true;
    }

    // A scene a field or a button names: looked up among the content's
    // scenes, never used as a path.
    bool link_scene(const std::string& name, const std::string& where) {
        // When the catalogue gives a set of scene names, that set alone decides; otherwise the
        // content is asked.
        if (catalogue_.scene_names ? !catalogue_.scene_names->count(name) : !catalogue_.content->has_scene(name)) {
            problem(where, basics::format("names scene \"{}\", which the content does not have", name));
            return false;
        }
        // Noted once per mention, so the list can hold a name more than once. A refused name is
        // not added.
        def_.scene_links.push_back(name);
        return true;
    }

    bool bind_seconds(const json& v, const std::string& where, BoundField& out) {
        // Accepts negative numbers, unlike as_seconds: -2.5 passes, and the limit of a million
        // holds in both directions.
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 1e6) {
            problem(where, basics::format("expected a number of seconds, got {}", v.dump()));
            return false;
        }
        out.value.seconds = static_cast<float>(d);
        return true;
    }

    bool bind_integer(const json& v, const std::string& where, const platform::FieldSpec& decl, BoundField& out) {
        // Read as a long long, a number past one would wrap round to another.
        if (v.is_number_unsigned() &&
            v.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
            return expected(v, where, decl);
        // What gets here is negative or at most INT_MAX, so a long long holds it as written.
        // 3000000000 was refused above; -3000000000 is refused on the next line.
        const auto n = v.get<long long>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return expected(v, where, decl);
        out.value.integer = static_cast<int>(n);
        return true;
    }

    // ---- calls by name ---------------------------------------------------------

    // Binds each button's and animation event's "script.Handler", once every
    // script of the scene is known.
    void bind_calls() {
        // In the order the calls were noted, which keeps each button's taps and each state's
        // events in file order. A call that does not bind is reported and skipped, and the rest go
        // on.
        for (const auto& pending : calls_) {
            // A reference can be held here, since no nodes are added once the walk is over.
            NodeDef& node = node_at(pending.node);
            const bool tap = pending.state < 0 && pending.transition < 0;
            const std::string who =
                tap ? basics::format("button \"{}\"", node.name) : basics::format("the animator of \"{}\"", node.name);
            // Has to start at -1: find_handler leaves it alone when no script has the id, and
            // tells that case by the sign.
            int script = -1;
            const platform::HandlerSpec* h = find_handler(pending, who, script);
            // Checked in this order because fits_scene needs the handler. Its last step also
            // records the scene link, so a link is noted only for a call whose handler was found
            // and takes a scene.
            if (!h || !fits_scene(pending, *h, who, tap)) continue;
            if (tap) {
                // An empty scene name goes to a plain handler; for one that takes a scene,
                // fits_scene has made sure a name is there.
                node.on_tap.push_back({script, h, platform::SceneName{pending.scene.value_or("")}});
                continue;
            }
            // The indexes were noted before the state or transition was added. They are in range
            // because read_state and read_transition add their entry even when it was malformed.
            auto& events = pending.state >= 0
                               ? node.animator.states[static_cast<std::size_t>(pending.state)].events
                               : node.animator.transitions[static_cast<std::size_t>(pending.transition)].events;
            events.push_back({pending.at, script, h});
        }
    }

    // A jump handler needs the scene its button names, and a plain one takes
    // none; an animation event can give none.
    bool fits_scene(const PendingCall& pending, const platform::HandlerSpec& h, const std::string& who, bool tap) {
        // Asks whether "scene" was written at all, not whether it was a string.
        const bool named = !pending.scene_where.empty();
        if (!h.takes_scene()) {
            if (named)
                problem(pending.scene_where,
                        basics::format("{} calls \"{}\", which takes no scene; leave out \"scene\"", who, h.name));
            // A plain handler fits when no scene was named; otherwise the call has just been
            // reported and is dropped.
            return !named;
        }
        if (!tap) {
            problem(pending.where,
                    basics::format("{} calls \"{}\", which takes a scene; only a button can name one", who, h.name));
            return false;
        }
        if (!named) {
            problem(pending.where,
                    basics::format(R"({} calls "{}", which takes a scene: expected {{ "call": "{}", "scene": ... }})",
                                   who, h.name, pending.call));
            return false;
        }
        return pending.scene && link_scene(*pending.scene, pending.scene_where);  // else not a string, said so
    }

    // The handler a call names and, in `script`, the script it is of; null,
    // said why, when there is none.
    const platform::HandlerSpec* find_handler(const PendingCall& pending, const std::string& who, int& script) {
        // Splits at the first dot: "door.Open" gives the id "door" and the handler "Open". With no
        // dot, or nothing on one side of it, as in ".Open" or "door.", the call is refused.
        const auto dot = pending.call.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == pending.call.size()) {
            problem(pending.where, basics::format("{} calls \"{}\"; expected \"script.Handler\"", who, pending.call));
            return nullptr;
        }
        const std::string id = pending.call.substr(0, dot), handler = pending.call.substr(dot + 1);
        // Goes through the whole list without stopping, so of two scripts with one id the later is
        // taken; read_id has already reported such a pair.
        for (std::size_t i = 0; i < def_.scripts.size(); ++i)
            if (def_.scripts[i].id == id) script = static_cast<int>(i);
        if (script < 0) {
            std::vector<std::string> ids;
            for (const auto& s : def_.scripts) ids.push_back(s.id);
            problem(pending.where, basics::format("{} calls \"{}\", but the scene has no script \"{}\" (it has: {})",
                                                  who, pending.call, id, list_of(ids)));
            return nullptr;
        }
        const ScriptDef& s = def_.scripts[static_cast<std::size_t>(script)];
        if (!s.contract) return nullptr;  // its class is already reported
        // Covers the class's own handlers and those its Data fields gave it in this scene. The
        // pointer goes into the contract or into the script's shared list and is stored in the
        // binding, so whatever holds the handler has to outlive that.
        const platform::HandlerSpec* h = s.find_handler(handler);
        if (!h) {
            std::vector<std::string> names;
            for (const auto& hs : s.contract->handlers) names.push_back(hs.name);
            if (s.scene_handlers)
                for (const auto& hs : *s.scene_handlers) names.push_back(hs.name);
            problem(pending.where, basics::format("{} calls \"{}\", which {} does not have (it has: {})", who, handler,
                                                  s.cls->name, list_of(names)));
        }
        return h;
    }

    // Not owned, as with problems_ below. The scene keeps pointers to the sprites, classes and
    // contracts found through it, so these have to outlive the SceneDef and not just the reader.
    const Catalogue& catalogue_;
    std::vector<std::string>& problems_;
    SceneDef def_;
    // Serves to find duplicates and name the first place. Lookups by name go through
    // def_.find_node instead.
    std::map<std::string, std::string> names_;       // object name -> where
    std::map<std::string, std::string> script_ids_;  // script id -> where
    // Filled while objects are read and worked off by bind_calls. It holds indexes and copied
    // strings, so it depends neither on where the nodes lie in memory nor on the document.
    std::vector<PendingCall> calls_;
};

// One row a key: the JSON object that holds it, the key, and its reader.
// The keys of one holder are read in the order of their rows, whatever their
// order in the file, and an "unknown key" problem lists them in that order.
using K = KeyHolder;
using R = SceneReader;
// clang-format off
const KeyRule SceneReader::kRules[] = {
    {{K::File, "$schema"}, nullptr},
    {{K::File, "$comment"}, nullptr},
    {{K::File, "objects"}, &R::read_file_objects},
    {{K::File, "scripts"}, &R::read_file_scripts},
    {{K::File, "solution"}, &R::read_file_solution},  // after the objects, whose buttons it names

    {{K::Object, "$comment"}, nullptr},
    {{K::Object, "name"}, &R::read_node_name},
    {{K::Object, "shown"}, &R::read_shown},
    {{K::Object, "at"}, &R::read_at},
    {{K::Object, "size"}, &R::read_size},
    {{K::Object, "sprite"}, &R::read_node_sprite},
    {{K::Object, "text"}, &R::read_text},
    {{K::Object, "font_size"}, &R::read_font_size},
    {{K::Object, "color"}, &R::read_color},
    {{K::Object, "fill"}, &R::read_fill},
    {{K::Object, "on_tap"}, &R::read_on_tap},
    {{K::Object, "animator"}, &R::read_node_animator},
    {{K::Object, "children"}, &R::read_children},  // last: they come after their parent

    {{K::Animator, "$comment"}, nullptr},
    {{K::Animator, "states"}, &R::read_states},
    {{K::Animator, "transitions"}, &R::read_transitions},  // after the states they name

    {{K::State, "$comment"}, nullptr},
    {{K::State, "name"}, &R::read_state_name},
    {{K::State, "sprite"}, &R::read_state_sprite},
    {{K::State, "frames"}, &R::read_frames},
    {{K::State, "frame_time"}, &R::read_frame_time},
    {{K::State, "loop"}, &R::read_loop},
    {{K::State, "move"}, &R::read_move},
    {{K::State, "move_time"}, &R::read_move_time},
    {{K::State, "tracks"}, &R::read_tracks},
    {{K::State, "events"}, &R::read_events},

    {{K::Transition, "$comment"}, nullptr},
    {{K::Transition, "from"}, &R::read_from},
    {{K::Transition, "to"}, &R::read_to},
    {{K::Transition, "param"}, &R::read_param},
    {{K::Transition, "equals"}, &R::read_equals},
    {{K::Transition, "events"}, &R::read_events},

    {{K::Event, "$comment"}, nullptr},
    {{K::Event, "at"}, &R::read_event_at},
    {{K::Event, "call"}, &R::read_event_call},

    {{K::Script, "$comment"}, nullptr},
    {{K::Script, "class"}, &R::read_class},
    {{K::Script, "id"}, &R::read_id},  // after the class, whose name it defaults to
    {{K::Script, "on"}, &R::read_on},
    {{K::Script, "fields"}, &R::read_fields},

    {{K::Tap, "$comment"}, nullptr},
    {{K::Tap, "call"}, &R::read_tap_call},
    {{K::Tap, "scene"}, &R::read_tap_scene},

    {{K::Tracks, "$comment"}, nullptr},
    {{K::Tracks, "position"}, &R::read_position_track},
    {{K::Tracks, "scale"}, &R::read_scale_track},
    {{K::Tracks, "rotation"}, &R::read_rotation_track},
    {{K::Tracks, "opacity"}, &R::read_opacity_track},
    {{K::Tracks, "sprite"}, &R::read_sprite_track},
    {{K::Tracks, "shown"}, &R::read_shown_track},

    {{K::Key, "$comment"}, nullptr},
    {{K::Key, "at"}, &R::read_key_at},
    {{K::Key, "value"}, &R::read_key_value},
    {{K::Key, "ease"}, &R::read_key_ease},  // after the value, whose track it must fit
};
// clang-format on

std::span<const KeyRule> SceneReader::rules() { return kRules; }

}  // namespace

std::span<const SceneKey> scene_keys() {
    // Built once, on first use, and kept for the life of the program, so the span handed out stays
    // valid. It is copied from the loader's own table in row order and so cannot differ from what
    // is read and refused.
    static const std::vector<SceneKey> keys = [] {
        std::vector<SceneKey> out;
        for (const KeyRule& rule : SceneReader::rules()) out.push_back(rule.key);
        return out;
    }();
    return keys;
}

SceneDef load_scene_file(const std::string& name, const std::string& file, const std::string& text,
                         const Catalogue& catalogue, std::vector<std::string>& problems) {
    // Marks where this file's problems begin, so that the messages already in the list are not put
    // through printable again.
    const std::size_t first = problems.size();
    // The reader is a temporary: it is gone after this line, and the scene it built has been moved
    // out. A SceneDef comes back in any case, so a caller learns of failure by seeing that
    // `problems` grew.
    SceneDef def = SceneReader(name, file, catalogue, problems).read(text);
    // Names and the parser's own words quote the file, which may hold anything.
    for (std::size_t i = first; i < problems.size(); ++i) problems[i] = printable(problems[i]);
    return def;
}

}  // namespace cr::content
