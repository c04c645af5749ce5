// The scene file's reader: the key table every key is read and checked by,
// the objects, and the entry points scene_keys() and load_scene_file(). Not the
// animators (animator_reader.cpp), nor the scripts and their binding (script_binder.cpp).
#include <algorithm>
#include <cmath>
#include <optional>

#include "basics/format.h"
#include "content/json_file.h"
#include "content/scene_reader.h"

namespace cr::content {

using basics::is_plain_name;
using basics::printable;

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
    {{K::Object, "variants"}, &R::read_variants},
    {{K::Object, "if"}, &R::read_node_if},
    {{K::Object, "font_size"}, &R::read_font_size},
    {{K::Object, "color"}, &R::read_color},
    {{K::Object, "fill"}, &R::read_fill},
    {{K::Object, "turn"}, &R::read_turn},
    {{K::Object, "words"}, &R::read_words},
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
    {{K::Tap, "set"}, &R::read_tap_set},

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

// Flattens the key table into its keys alone, in row order, the editors' keys included. A key that
// several holders share, such as "at", comes out once for each of them. The list is built on the
// first call and then kept, so the span handed out stays good for later use.
std::span<const SceneKey> scene_keys() {
    static const std::vector<SceneKey> keys = [] {
        std::vector<SceneKey> out;
        for (const KeyRule& rule : SceneReader::rules()) out.push_back(rule.key);
        return out;
    }();
    return keys;
}

// Problems are added after those already in the list, and a definition comes back whether or not
// there were some. A caller learns that the scene is unfit only by seeing the list grow, and must
// not take the returned scene as proof of success.
SceneDef load_scene_file(const std::string& name, const std::string& file, const std::string& text,
                         const Catalogue& catalogue, std::vector<std::string>& problems) {
    // Marks where this file's problems begin, so that entries the caller gathered before are left
    // as they were.
    const std::size_t first = problems.size();
    SceneDef def = SceneReader(name, file, catalogue, problems).read(text);
    // Names and the parser's own words quote the file, which may hold anything.
    for (std::size_t i = first; i < problems.size(); ++i) problems[i] = printable(problems[i]);
    return def;
}

// Checks the size, parses, reads the keys from the root down, then binds the calls. Each way out
// moves def_ away, so one reader serves one read. A text that is too big, does not parse or is not
// an object gives back a scene with just its name and file set.
SceneDef SceneReader::read(const std::string& text) {
    // The size is tested before the parser runs, so an oversized text costs no parsing.
    if (text.size() > kMaxSceneFileBytes) {
        problems_.push_back(basics::format("{}: is {} bytes; a scene file may be at most {}", def_.file, text.size(),
                                           kMaxSceneFileBytes));
        return std::move(def_);
    }
    const std::optional<json> doc = parse_json_file(text, def_.file, problems_);
    if (!doc) return std::move(def_);
    if (!doc->is_object()) {
        problem("", basics::format("expected an object with \"objects\" and \"scripts\", got {}", type_of(*doc)));
        return std::move(def_);
    }
    read_keys(KeyHolder::File, {.in = *doc, .where = ""});
    // The calls wait in calls_ until here because a button may name a script, and scripts are read
    // after the objects. This step runs even when the keys had problems, so that both kinds are
    // reported in one pass.
    bind_calls();
    return std::move(def_);
}

// An empty path means the root and is shown as "/". With the path "/objects/0/at" the line reads
// file, then "/objects/0/at", then what was expected, parted by colons.
void SceneReader::problem(const std::string& where, const std::string& what) {
    problems_.push_back(basics::format("{}: {}: {}", def_.file, where.empty() ? "/" : where, what));
}

// ---- keys by the table ----------------------------------------------------

// Names each key the object may not hold, then reads every key it may.
void SceneReader::read_keys(KeyHolder holder, const Into& into) {
    // An unknown key is reported but does not stop the known ones from being read.
    refuse_unknown_keys(holder, into);
    // The loop goes over the table and not over the JSON object, which is what makes row order the
    // reading order. A reader is called even when its key is absent, with a null value, so each
    // one must cope with null.
    for (const KeyRule& rule : rules()) {
        // A row without a reader makes its key allowed but ignored.
        if (rule.key.in != holder || !rule.read) continue;
        // The path grows by one step here: "/objects/0" and the key "at" give "/objects/0/at".
        // That string lives only for the reader's call, so a reader that wants to keep the path
        // must copy it.
        const std::string key(rule.key.key);
        const auto it = into.in.find(key);
        (this->*rule.read)(into, it == into.in.end() ? nullptr : &*it, into.where + "/" + key);
    }
}

void SceneReader::refuse_unknown_keys(KeyHolder holder, const Into& into) {
    const auto rules_of = [&](const KeyRule& rule) { return rule.key.in == holder; };
    for (const auto& item : into.in.items()) {
        // The web build's older libc++ has neither ranges::any_of nor
        // lambdas that capture a structured binding.
        const std::string& key = item.key();
        // A key is known only within its own holder. "at" is right in an object, an event or a
        // track's key, but is reported in a state.
        const auto known = [&](const KeyRule& rule) { return rules_of(rule) && rule.key.key == key; };
        if (std::any_of(rules().begin(), rules().end(), known)) continue;
        std::vector<std::string> allowed;
        // Keys that begin with '$' are accepted but left out of the suggestions, which name just
        // the keys that mean something to the scene.
        for (const KeyRule& rule : rules())
            if (rules_of(rule) && rule.key.key[0] != '$') allowed.emplace_back(rule.key.key);
        problem(into.where + "/" + key,
                basics::format("unknown key \"{}\" (expected one of: {})", key, list_of(allowed)));
    }
}

// ---- values -----------------------------------------------------------------

namespace {

// Turns the hex digits into channels from 0 to 1, in upper or lower case. "#ff8000" gives 1,
// 128/255 (about 0.502), 0 and an alpha of 1. The length is tested first, so the reads of s below
// stay inside the string.
std::optional<platform::Rgba> parse_colour(const std::string& s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    // Reads the two digits at i as one byte, or gives -1 when either is no hex digit: "8f" is 8 *
    // 16 + 15 = 143.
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
    // Alpha starts at 255, so a colour of six digits, which never fills the fourth place, comes
    // out opaque.
    int parts[4] = {0, 0, 0, 255};
    // Seven characters give three turns and nine give four, with the pairs starting at 1, 3, 5 and
    // 7.
    for (std::size_t k = 0; k < (s.size() - 1) / 2; ++k) {
        parts[k] = hex(1 + 2 * k);
        if (parts[k] < 0) return std::nullopt;
    }
    return platform::Rgba{static_cast<float>(parts[0]) / 255.f, static_cast<float>(parts[1]) / 255.f,
                          static_cast<float>(parts[2]) / 255.f, static_cast<float>(parts[3]) / 255.f};
}

}  // namespace

// Two numbers, each from -kMaxCanvasSpan (or `low`) to kMaxCanvasSpan.
std::optional<platform::Vec2> SceneReader::as_pair(const json* v, const std::string& where, double low) {
    // An absent value is no problem here: the caller gets nothing and keeps its default. The same
    // empty result after a bad value comes with a problem already reported, so callers need not
    // report again.
    if (!v) return std::nullopt;
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
        problem(where, basics::format("expected two numbers [x, y], got {}", type_of(*v)));
        return std::nullopt;
    }
    // The numbers are range-checked as doubles and narrowed to float only afterwards, so nothing
    // outside the limits reaches the cast.
    const double x = (*v)[0].get<double>(), y = (*v)[1].get<double>();
    const auto in_range = [low](double d) { return std::isfinite(d) && d >= low && d <= kMaxCanvasSpan; };
    if (!in_range(x) || !in_range(y)) {
        problem(where, basics::format("expected two numbers [x, y], each from {} to {}, got {}", low, kMaxCanvasSpan,
                                      v->dump()));
        return std::nullopt;
    }
    return platform::Vec2{static_cast<float>(x), static_cast<float>(y)};
}

// The pointer leads into the parsed document, which lives only as long as read() runs, so callers
// copy the string. Null stands for both an absent value and one of the wrong type; only the second
// is reported, and a caller that must tell them apart looks at v.
const std::string* SceneReader::as_string(const json* v, const std::string& where) {
    if (!v) return nullptr;
    if (!v->is_string()) {
        problem(where, basics::format("expected a string, got {}", type_of(*v)));
        return nullptr;
    }
    return v->get_ptr<const std::string*>();
}

std::optional<platform::Rgba> SceneReader::as_colour(const json* v, const std::string& where) {
    const std::string* s = as_string(v, where);
    if (!s) return std::nullopt;
    auto c = parse_colour(*s);
    if (!c) problem(where, basics::format("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"{}\"", *s));
    return c;
}

// Whether 0 is allowed depends on above_zero, while the upper limit of 1e6 seconds holds either
// way. A number outside the range falls through to the same problem as a value that is no number.
std::optional<float> SceneReader::as_seconds(const json* v, const std::string& where, bool above_zero) {
    if (!v) return std::nullopt;
    if (v->is_number()) {
        const double d = v->get<double>();
        if (std::isfinite(d) && d <= 1e6 && (above_zero ? d > 0 : d >= 0)) return static_cast<float>(d);
    }
    problem(where, basics::format("expected a number of seconds {}, got {}", above_zero ? "above 0" : "of 0 or more",
                                  type_of(*v)));
    return std::nullopt;
}

// A name of an object or a state must be a plain name.
bool SceneReader::plain_name(const std::string& name, const std::string& where) {
    if (is_plain_name(name)) return true;
    problem(where, basics::format("\"{}\": a name may hold only letters, digits, '_' and '-'", name));
    return false;
}

// Reports a missing sprite and returns null, so the caller may store the result as it is. The
// catalogue's content must be set, for it is used here without a test; its story, by contrast, may
// be null.
const platform::SpriteAsset* SceneReader::sprite_named(const std::string& name, const std::string& where) {
    const platform::SpriteAsset* sprite = catalogue_.content->sprite(name);
    if (!sprite) problem(where, basics::format("no sprite \"{}\" in the content's sprites", name));
    return sprite;
}

// ---- the file ---------------------------------------------------------------

void SceneReader::read_file_objects(const Into& into, const json* v, const std::string& where) {
    // "objects" is the one key of the file that must be there. The absence is reported at the
    // root, since the key has no place of its own. The -1 marks the objects of this list as having
    // no parent.
    if (!v) problem(into.where, "missing \"objects\", the list of the scene's objects");
    else if (!v->is_array()) problem(where, basics::format("expected a list of objects, got {}", type_of(*v)));
    else read_objects(*v, where, -1);
}

void SceneReader::read_file_scripts(const Into&, const json* v, const std::string& where) {
    // A scene without scripts is allowed, so absence passes in silence.
    if (!v) return;
    if (!v->is_array()) {
        problem(where, basics::format("expected a list of scripts, got {}", type_of(*v)));
        return;
    }
    for (std::size_t i = 0; i < v->size(); ++i) read_script((*v)[i], basics::format("{}/{}", where, i));
}

// The puzzle's solution: a list of the names of the scene's buttons, each
// an object with "on_tap" (a button may be tapped more than once).
void SceneReader::read_file_solution(const Into&, const json* v, const std::string& where) {
    // The solution may be left out, but a list that is there must name at least one button.
    if (!v) return;
    if (!v->is_array() || v->empty()) {
        problem(where, basics::format("expected a list of the buttons tapped in order, got {}",
                                      v->is_array() ? std::string("an empty list") : type_of(*v)));
        return;
    }
    // Each entry is judged by itself: a bad one is reported and left out while the others are
    // still checked. Good names are kept in file order, repeats included.
    for (std::size_t i = 0; i < v->size(); ++i) {
        const std::string at = basics::format("{}/{}", where, i);
        const std::string* name = as_string(&(*v)[i], at);
        if (!name) continue;
        // The lookup needs the nodes to be complete, children too, which is why the table reads
        // the objects first.
        const int node = def_.find_node(*name);
        if (node < 0) problem(at, basics::format("no object \"{}\" in this scene", *name));
        else if (!node_at(node).has_button)
            problem(at, basics::format("\"{}\" is not a button: it has no \"on_tap\"", *name));
        else def_.solution.push_back(*name);
    }
}

// ---- objects ----------------------------------------------------------------

void SceneReader::read_objects(const json& list, const std::string& where, int parent) {
    for (std::size_t i = 0; i < list.size(); ++i) read_object(list[i], basics::format("{}/{}", where, i), parent);
}

// The object takes its place before its keys are read, so that its
// children, read last, come after it.
void SceneReader::read_object(const json& obj, const std::string& where, int parent) {
    // An entry that is no object adds no node, so a node's index can differ from its place in the
    // list: if "/objects/1" is refused, "/objects/2" may become node 1.
    if (!obj.is_object()) {
        problem(where, basics::format("expected an object, got {}", type_of(obj)));
        return;
    }
    // The index, not the reference, is handed on, because reading "children" appends to the same
    // def_.nodes and could leave a reference stale. For A with children B and C, followed by D,
    // the indices are 0, 1, 2 and 3, and B and C have parent 0. A parent's index is thus always
    // lower than its child's.
    const int index = static_cast<int>(def_.nodes.size());
    NodeDef& node = def_.nodes.emplace_back();
    node.parent = parent;
    node.where = where;
    read_keys(KeyHolder::Object, {.in = obj, .where = where, .node = index});
}

void SceneReader::read_node_name(const Into& into, const json* v, const std::string& where) {
    const std::string* name = as_string(v, where);
    if (!name) {
        // as_string has already reported a value of the wrong type, so only true absence is
        // reported here, at the object's own path.
        if (!v) problem(into.where, "missing \"name\"");
        return;
    }
    // The name is stored before it is checked, so a lookup by name can still find an object whose
    // name is refused below.
    node_at(into.node).name = *name;
    if (!plain_name(*name, where)) return;
    // emplace leaves the first holder of a name in place, so each later duplicate is reported with
    // the path of the first object. Names that are not plain never enter the map.
    if (auto [it, fresh] = names_.emplace(*name, into.where); !fresh)
        problem(where, basics::format("\"{}\" is also the name of the object at {}; object names must "
                                      "be unique in a scene",
                                      *name, it->second));
}

void SceneReader::read_shown(const Into& into, const json* v, const std::string& where) {
    // Absence keeps the default that NodeDef starts with, as it does for most keys of an object.
    if (!v) return;
    if (v->is_boolean()) node_at(into.node).shown = v->get<bool>();
    else problem(where, basics::format("expected true or false, got {}", type_of(*v)));
}

void SceneReader::read_at(const Into& into, const json* v, const std::string& where) {
    if (auto at = as_pair(v, where)) node_at(into.node).at = *at;
}

void SceneReader::read_size(const Into& into, const json* v, const std::string& where) {
    // Negative sizes get a plainer message than the range check in as_pair would give. The types
    // are tested before get<double>(), which throws on a value that is no number, and the return
    // keeps the same fault from being reported twice.
    if (v && v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number() &&
        ((*v)[0].get<double>() < 0 || (*v)[1].get<double>() < 0)) {
        problem(where, "expected a width and height of 0 or more");
        return;
    }
    if (auto size = as_pair(v, where, 0)) node_at(into.node).size = *size;
}

void SceneReader::read_node_sprite(const Into& into, const json* v, const std::string& where) {
    const std::string* sprite = as_string(v, where);
    if (!sprite) return;
    NodeDef& node = node_at(into.node);
    // Set before the lookup, so the node records that it names a sprite even when the catalogue
    // has none of that name. In that case the sprite is null and a problem has been reported.
    node.has_sprite = true;
    node.sprite = sprite_named(*sprite, where);
}

void SceneReader::read_text(const Into& into, const json* v, const std::string& where) {
    if (const std::string* text = as_string(v, where)) node_at(into.node).text = *text;
}

void SceneReader::read_variants(const Into& into, const json* v, const std::string& where) {
    if (!v) return;
    NodeDef& node = node_at(into.node);
    node.variants = story_.variants(*v, where);
    // The JSON is asked, not the node's text, because an empty "text" is a valid fallback and
    // would look the same as a missing one.
    if (!into.in.contains("text"))
        problem(into.where, "missing \"text\", the text shown when no variant's condition holds");
    // The flag is only ever raised: one node with variants, or with a condition that can fail,
    // marks the whole scene, and later nodes cannot clear it.
    def_.reads_story = def_.reads_story || !node.variants.empty();
}

void SceneReader::read_node_if(const Into& into, const json* v, const std::string& where) {
    if (!v) return;
    NodeDef& node = node_at(into.node);
    node.shown_if = story_.condition(*v, where);
    // A condition that always holds does not make the scene depend on the story.
    def_.reads_story = def_.reads_story || !node.shown_if.always();
}

void SceneReader::read_font_size(const Into& into, const json* v, const std::string& where) {
    if (!v) return;
    // Both ends are excluded: 0 and 1000 are refused, 999.5 is taken.
    if (v->is_number() && v->get<double>() > 0 && v->get<double>() < 1000)
        node_at(into.node).font_size = v->get<float>();
    else problem(where, basics::format("expected a size in pixels, got {}", type_of(*v)));
}

void SceneReader::read_color(const Into& into, const json* v, const std::string& where) {
    // The result is stored even when empty, so an absent or refused colour leaves the node with no
    // colour of its own.
    node_at(into.node).color = as_colour(v, where);
}

void SceneReader::read_fill(const Into& into, const json* v, const std::string& where) {
    node_at(into.node).fill = as_colour(v, where);
}

void SceneReader::read_turn(const Into& into, const json* v, const std::string& where) {
    if (!v) return;
    // Both ends are allowed, and the turn is kept as written: -90 is not changed to 270.
    if (v->is_number() && std::isfinite(v->get<double>()) && std::abs(v->get<double>()) <= 360)
        node_at(into.node).turn = v->get<float>();
    else problem(where, basics::format("expected a turn in degrees, clockwise, of -360 to 360, got {}", v->dump()));
}

void SceneReader::read_words(const Into& into, const json* v, const std::string& where) {
    if (const std::string* words = as_string(v, where)) {
        if (words->empty()) problem(where, "expected the words a screen reader says, got an empty text");
        else node_at(into.node).words = *words;
    }
}

void SceneReader::read_on_tap(const Into& into, const json* v, const std::string& where) {
    if (!v) return;
    // Set before the value is checked, so an empty or malformed list still makes the object a
    // button. A solution that names it then draws no second, misleading problem about a missing
    // "on_tap".
    node_at(into.node).has_button = true;
    if (!v->is_array()) {
        problem(where, basics::format("expected a list of \"script.Handler\", got {}", type_of(*v)));
        return;
    }
    for (std::size_t k = 0; k < v->size(); ++k) {
        const json& entry = (*v)[k];
        const std::string at = basics::format("{}/{}", where, k);
        if (entry.is_string()) {
            // A bare string waits for binding with state and transition left at -1, which is what
            // marks the call as a button's.
            calls_.push_back({into.node, entry.get<std::string>(), at});
        } else if (entry.is_object()) {
            // { "call": "script.Handler", "scene": "..." }: a jump, or a
            // plain handler written out.
            PendingCall tap{into.node, {}, {}};
            // The tap readers fill this local entry through into.event; it joins calls_ only if
            // they found a call.
            read_keys(KeyHolder::Tap, {.in = entry, .where = at, .node = into.node, .event = &tap});
            // A filled path, not a filled name, tells that "call" held a string. An entry with
            // only "set" has nothing to bind and goes straight to the node, with -1 in place of a
            // script. When "call" is there but of the wrong type, neither branch is taken, as that
            // has been reported.
            if (!tap.where.empty()) calls_.push_back(std::move(tap));
            else if (tap.changes >= 0 && !entry.contains("call"))
                node_at(into.node).on_tap.push_back({-1, nullptr, {}, tap.changes});
        } else {
            problem(at, basics::format(R"(expected "script.Handler" or {{ "call": "script.Handler", "scene": ... }}, )"
                                       "got {}",
                                       type_of(entry)));
        }
    }
}

void SceneReader::read_tap_call(const Into& into, const json* v, const std::string& where) {
    if (const std::string* call = as_string(v, where)) {
        into.event->call = *call;
        // Set only along with a good call, because read_on_tap takes a non-empty path as the sign
        // that there is one.
        into.event->where = where;
    } else if (!v && !into.in.contains("set")) {
        problem(into.where, "missing \"call\", the \"script.Handler\" the button calls (or \"set\", what it changes)");
    }
}

// A scene name, or a route by the story's state, linked at once.
void SceneReader::read_tap_scene(const Into& into, const json* v, const std::string& where) {
    if (!v) return;
    // The path is noted before the value is checked, so it may be set while the scene itself stays
    // empty.
    into.event->scene_where = where;
    if (!v->is_array()) {
        if (const std::string* scene = as_string(v, where)) into.event->scene = *scene;
        return;
    }
    const platform::SceneName route = read_route(*v, where);
    // A refused route has already reported why; the entry then keeps no scene and a route of -1.
    if (route.route < 0) return;
    into.event->scene = route.name;
    into.event->route = route.route;
}

void SceneReader::read_tap_set(const Into& into, const json* v, const std::string& where) {
    // Without "set", or with one that is refused, changes ends up as -1, which read_on_tap reads
    // as nothing to change.
    if (v) into.event->changes = read_changes(*v, where);
}

platform::SceneName SceneReader::read_route(const json& v, const std::string& where) {
    Route route;
    // Comparing the count afterwards catches problems added on the way, such as by link_scene,
    // whatever story_.route itself returns. The route is stored only if none were added, so
    // def_.routes holds no half-read ones.
    const std::size_t before = problems_.size();
    const bool ok = story_.route(
        v, where, route, [this](const std::string& scene, const std::string& at) { return link_scene(scene, at); });
    if (!ok || problems_.size() != before || route.cases.empty()) return {};
    def_.routes.push_back(std::move(route));
    // The route has been moved from, so its last case is read back from the list. The name is that
    // case's scene and the number is the route's index: the third route stored gets 2.
    return {def_.routes.back().cases.back().scene, static_cast<int>(def_.routes.size()) - 1};
}

int SceneReader::read_changes(const json& v, const std::string& where) {
    const std::size_t before = problems_.size();
    StoryChanges changes = story_.changes(v, where);
    // An empty set of changes is dropped without a problem of its own, and -1 tells the caller
    // that nothing was stored.
    if (problems_.size() != before || changes.empty()) return -1;
    def_.changes.push_back(std::move(changes));
    return static_cast<int>(def_.changes.size()) - 1;
}

void SceneReader::read_node_animator(const Into& into, const json* v, const std::string& where) {
    if (!v) return;
    if (!v->is_object()) {
        problem(where, basics::format("expected an object, got {}", type_of(*v)));
        return;
    }
    // Unlike has_button, this is set only once the value is known to be an object, so a malformed
    // animator leaves the node without one.
    node_at(into.node).has_animator = true;
    read_keys(KeyHolder::Animator, {.in = *v, .where = where, .node = into.node});
}

// Closes the recursion: read_object reads the keys, "children" comes last among them, and its list
// goes back through read_objects with this node as the parent.
void SceneReader::read_children(const Into& into, const json* v, const std::string& where) {
    if (!v) return;
    if (!v->is_array()) problem(where, basics::format("expected a list of objects, got {}", type_of(*v)));
    else read_objects(*v, where, into.node);
}

}  // namespace cr::content
