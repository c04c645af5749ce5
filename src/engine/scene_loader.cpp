// Reads one scene file and binds it against the script contracts. Collects
// every problem of the file, each naming the file, the JSON path and what was
// expected, so an author fixes a scene in one pass.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/format.h"
#include <nlohmann/json.hpp>

#include "engine/content.h"

namespace cr::engine {

using nlohmann::json;
using platform::FieldType;

namespace {

// Words for the "got ..." half of a message. Strings and numbers are quoted as they stand in the
// file, while lists and objects are only named, so that a large value does not flood the message.
std::string type_of(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "true or false";
        case json::value_t::string: return engine::format("the string {}", j.dump());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return engine::format("the number {}", j.dump());
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "something else";
    }
}

// An empty list reads "none", so that a message ends in "it has: none" instead of a gap.
std::string list_of(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

// Line and column of a byte offset, for malformed JSON.
std::pair<std::size_t, std::size_t> line_col(const std::string& text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return {line, col};
}

// Says nothing about what is wrong; read_colour reports it. "#ff8000" gives 1, about 0.502, 0 and
// an opacity of 1.
std::optional<platform::Rgba> parse_colour(const std::string& s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    // The size test above keeps i + 1 inside the string, as i is at most 7 in a string of 9. One
    // bad digit makes the whole pair -1.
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
    // The last part is the opacity, which stays at 255 when only six digits are given.
    int parts[4] = {0, 0, 0, 255};
    // A size of 7 gives three rounds and a size of 9 gives four; pair k starts at 1 + 2k, just
    // after the '#'.
    for (std::size_t k = 0; k < (s.size() - 1) / 2; ++k) {
        parts[k] = hex(1 + 2 * k);
        if (parts[k] < 0) return std::nullopt;
    }
    return platform::Rgba{static_cast<float>(parts[0]) / 255.f, static_cast<float>(parts[1]) / 255.f,
                          static_cast<float>(parts[2]) / 255.f, static_cast<float>(parts[3]) / 255.f};
}

// Deepest nesting of lists and objects, strings skipped: refused before
// parsing so that no file can exhaust the stack.
std::size_t nesting_depth(const std::string& text) {
    // Only counts brackets and does not judge the text: a stray closing bracket at depth 0 is
    // passed over, so the unsigned depth cannot wrap, and the parser reports it later. A list in
    // an object in a list gives 3.
    std::size_t depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            // The character after a backslash is skipped whatever it is, so an escaped quote does
            // not end the string and brackets after it are still not counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') in_string = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if ((c == ']' || c == '}') && depth > 0) --depth;
    }
    return deepest;
}

// Also bounds the recursion of read_object. The document and its list take two levels and each
// object below adds its own and its \"children\" list, so objects can stand at most 31 deep: 2 *
// 31 + 1 = 63.
constexpr std::size_t kMaxNesting = 64;

// Reads one file into def_, which read() moves out at the end, so a reader serves for one call.
// The catalogue and the list of problems are held by reference and must outlive it. Objects are
// read first, then the scripts that name them, and last the calls that need both.
class SceneReader {
public:
    SceneReader(const std::string& name, const std::string& file, const Catalogue& catalogue,
                std::vector<std::string>& problems)
        : catalogue_(catalogue), problems_(problems) {
        def_.name = name;
        def_.file = file;
    }

    // Does not throw for a bad file: it adds to the problems and returns whatever was read,
    // perhaps only the name and file. The caller has to look at the problems before using the
    // result.
    SceneDef read(const std::string& text) {
        // Tested before anything walks the text, so an oversized file costs no more than this
        // comparison.
        if (text.size() > kMaxSceneFileBytes) {
            problems_.push_back(engine::format("{}: is {} bytes; a scene file may be at most {}", def_.file,
                                               text.size(), kMaxSceneFileBytes));
            return std::move(def_);
        }
        if (nesting_depth(text) > kMaxNesting) {
            problems_.push_back(
                engine::format("{}: objects and lists nest deeper than {} levels", def_.file, kMaxNesting));
            return std::move(def_);
        }
        json doc;
        try {
            doc = json::parse(text);
        } catch (const json::parse_error& e) {
            // The parser counts from 1 up to the last character it read, while line_col wants an
            // offset from 0. A count of 0 is kept, since subtracting from it would wrap.
            const auto [line, col] = line_col(text, e.byte == 0 ? 0 : e.byte - 1);
            std::string what = e.what();
            // The parser's own words, without its tag and its own count of the place.
            if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
            if (what.rfind("parse error", 0) == 0)
                if (auto pos = what.find(": "); pos != std::string::npos) what = what.substr(pos + 2);
            problems_.push_back(engine::format("{}:{}:{}: malformed JSON: {}", def_.file, line, col, what));
            return std::move(def_);
        } catch (const json::exception& e) {
            // Not a syntax error but a value JSON cannot hold, such as 1e999.
            std::string what = e.what();
            if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
            problems_.push_back(engine::format("{}: malformed JSON: {}", def_.file, what));
            return std::move(def_);
        }
        // Nothing below can be looked up in a list or a bare value, so reading ends here.
        if (!doc.is_object()) {
            problem("", engine::format("expected an object with \"objects\" and \"scripts\", got {}", type_of(doc)));
            return std::move(def_);
        }
        // An unknown key is reported but does not stop the reading, so the problems further down
        // still show up in the same pass.
        only_keys(doc, "", {"$schema", "$comment", "objects", "scripts"});
        if (auto it = doc.find("objects"); it != doc.end()) {
            if (!it->is_array())
                problem("/objects", engine::format("expected a list of objects, got {}", type_of(*it)));
            else read_objects(*it, "/objects", -1);
        } else {
            // A scene must have its list of objects; \"scripts\" may be left out without a
            // message.
            problem("", "missing \"objects\", the list of the scene's objects");
        }
        // Has to follow the objects, because \"on\" and the object fields are looked up among
        // def_.nodes.
        if (auto it = doc.find("scripts"); it != doc.end()) {
            if (!it->is_array())
                problem("/scripts", engine::format("expected a list of scripts, got {}", type_of(*it)));
            else read_scripts(*it);
        }
        // Runs even when there are no scripts, so that a button calling one is still reported.
        bind_calls();
        return std::move(def_);
    }

private:
    // Records the problem and returns, and the caller decides how to go on. The path has the form
    // of a JSON pointer, such as /objects/0/at; the empty path of the document itself is written
    // as "/".
    void problem(const std::string& where, const std::string& what) {
        problems_.push_back(engine::format("{}: {}: {}", def_.file, where.empty() ? "/" : where, what));
    }

    // obj must be an object. The keys must not be empty, as their first character is looked at.
    void only_keys(const json& obj, const std::string& where, std::initializer_list<std::string_view> keys) {
        for (const auto& [key, value] : obj.items()) {
            if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
            std::vector<std::string> allowed;
            for (auto k : keys)
                if (k[0] != '$') allowed.emplace_back(k);
            problem(where + "/" + key,
                    engine::format("unknown key \"{}\" (expected one of: {})", key, list_of(allowed)));
        }
    }

    // Gives nullopt both when the key is absent and when its value is bad; the bad value is
    // already reported by then, so callers simply keep their default.
    std::optional<platform::Vec2> read_pair(const json& obj, const char* key, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return std::nullopt;
        // The order matters: the elements are touched only once the value is known to be a list of
        // two, and read as numbers only once they are known to be numbers.
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
            !std::isfinite((*it)[0].get<double>()) || !std::isfinite((*it)[1].get<double>())) {
            problem(where + "/" + key, engine::format("expected two numbers [x, y], got {}", type_of(*it)));
            return std::nullopt;
        }
        return platform::Vec2{(*it)[0].get<float>(), (*it)[1].get<float>()};
    }

    // The pointer leads into the parsed document and is good only while that lives. Null means
    // either absent or of the wrong type, and only the second is reported here; callers that
    // require the key test contains() as well, so that one mistake does not give two messages.
    const std::string* read_string(const json& obj, const char* key, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return nullptr;
        if (!it->is_string()) {
            problem(where + "/" + key, engine::format("expected a string, got {}", type_of(*it)));
            return nullptr;
        }
        return it->get_ptr<const std::string*>();
    }

    // Absent and bad colours both come back as nullopt, the bad one with a message.
    std::optional<platform::Rgba> read_colour(const json& obj, const char* key, const std::string& where) {
        const std::string* s = read_string(obj, key, where);
        if (!s) return std::nullopt;
        auto c = parse_colour(*s);
        if (!c)
            problem(where + "/" + key,
                    engine::format("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"{}\"", *s));
        return c;
    }

    // Calls read_object for each entry, which calls back here for its children. The path grows on
    // the way down, as in /objects/0/children/1.
    void read_objects(const json& list, const std::string& where, int parent) {
        for (std::size_t i = 0; i < list.size(); ++i) read_object(list[i], engine::format("{}/{}", where, i), parent);
    }

    // Adds one node and then its children. An entry that is not an object is left out along with
    // all it holds; any other mistake leaves the node in place, so that references to it by name
    // do not raise further problems.
    void read_object(const json& obj, const std::string& where, int parent) {
        if (!obj.is_object()) {
            problem(where, engine::format("expected an object, got {}", type_of(obj)));
            return;
        }
        only_keys(obj, where,
                  {"$comment", "name", "shown", "at", "size", "sprite", "text", "font_size", "color", "fill", "on_tap",
                   "animator", "children"});
        NodeDef node;
        node.parent = parent;
        // Only a well-formed name is entered in names_. When a name is used twice the first place
        // stays on record, and each later use is reported against it.
        if (const std::string* name = read_string(obj, "name", where)) {
            node.name = *name;
            if (!is_plain_name(node.name))
                problem(where + "/name",
                        engine::format("\"{}\": a name may hold only letters, digits, '_' and '-'", *name));
            else if (auto [it, fresh] = names_.emplace(node.name, where); !fresh)
                problem(where + "/name",
                        engine::format("\"{}\" is also the name of the object at {}; object names must "
                                       "be unique in a scene",
                                       node.name, it->second));
        } else if (!obj.contains("name")) {
            problem(where, "missing \"name\"");
        }
        if (auto it = obj.find("shown"); it != obj.end()) {
            if (it->is_boolean()) node.shown = it->get<bool>();
            else problem(where + "/shown", engine::format("expected true or false, got {}", type_of(*it)));
        }
        if (auto at = read_pair(obj, "at", where)) node.at = *at;
        // Zero is allowed, a negative side is not. A refused size leaves the node without one, the
        // same as if it had not been given.
        if (auto size = read_pair(obj, "size", where)) {
            if (size->x < 0 || size->y < 0) problem(where + "/size", "expected a width and height of 0 or more");
            else node.size = *size;
        }
        if (const std::string* sprite = read_string(obj, "sprite", where)) {
            // Set even when the sprite turns out to be unknown, so that a script field which needs
            // a sprite on this object does not complain a second time.
            node.has_sprite = true;
            node.sprite = catalogue_.content->sprite(*sprite);
            if (!node.sprite)
                problem(where + "/sprite", engine::format("no sprite \"{}\" in the content's sprites", *sprite));
        }
        if (const std::string* text = read_string(obj, "text", where)) node.text = *text;
        if (auto it = obj.find("font_size"); it != obj.end()) {
            // The type is tested before the value is read. Both ends are excluded: 0 and 1000 are
            // refused.
            if (it->is_number() && it->get<double>() > 0 && it->get<double>() < 1000) node.font_size = it->get<float>();
            else problem(where + "/font_size", engine::format("expected a size in pixels, got {}", type_of(*it)));
        }
        node.color = read_colour(obj, "color", where);
        node.fill = read_colour(obj, "fill", where);
        // The place this node will take at the push below. It holds because nothing in between
        // adds a node, and the animator's events and the taps are noted under it.
        const int index = static_cast<int>(def_.nodes.size());
        if (auto it = obj.find("animator"); it != obj.end()) {
            if (it->is_object()) read_animator(*it, where + "/animator", node, index);
            else problem(where + "/animator", engine::format("expected an object, got {}", type_of(*it)));
        }
        if (auto it = obj.find("on_tap"); it != obj.end()) {
            // The presence of \"on_tap\" makes the object a button, even with an empty or
            // malformed list, so Button fields that name it are not reported on top of that.
            node.has_button = true;
            if (!it->is_array()) {
                problem(where + "/on_tap",
                        engine::format("expected a list of \"script.Handler\", got {}", type_of(*it)));
            } else {
                for (std::size_t k = 0; k < it->size(); ++k) {
                    // A tap is only noted here, since the scripts are not read yet; bind_calls
                    // looks the names up.
                    const std::string at = engine::format("{}/on_tap/{}", where, k);
                    if (!(*it)[k].is_string())
                        problem(at, engine::format("expected \"script.Handler\", got {}", type_of((*it)[k])));
                    else calls_.push_back({index, (*it)[k].get<std::string>(), at});
                }
            }
        }
        // Pushed before its children, so a parent has the lower index. For A holding B and C,
        // followed by D, the indices are 0 to 3 and the parents -1, 0, 0, -1. The children get the
        // index and not a reference, because the vector may move its nodes as it grows.
        def_.nodes.push_back(std::move(node));
        if (auto it = obj.find("children"); it != obj.end()) {
            if (!it->is_array())
                problem(where + "/children", engine::format("expected a list of objects, got {}", type_of(*it)));
            else read_objects(*it, where + "/children", index);
        }
    }

    // The result points into the catalogue's classes, and null means there is no such class.
    const platform::ScriptClass* find_class(const std::string& name) const {
        for (const auto& c : catalogue_.classes)
            if (c.name == name) return &c;
        return nullptr;
    }

    // A script with a missing or unknown class is still added, with a null contract. Calls to its
    // id are then found by bind_calls and passed over instead of being reported as naming no
    // script.
    void read_scripts(const json& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = engine::format("/scripts/{}", i);
            const json& s = list[i];
            if (!s.is_object()) {
                problem(where, engine::format("expected an object, got {}", type_of(s)));
                continue;
            }
            only_keys(s, where, {"$comment", "class", "id", "on", "fields"});
            ScriptDef script{nullptr, nullptr, {}, -1, {}};
            const std::string* cls = read_string(s, "class", where);
            if (!cls) {
                if (!s.contains("class")) problem(where, "missing \"class\", the script class");
            } else if (!(script.cls = find_class(*cls))) {
                // The message lists the classes there are, so a misspelt one can be put right
                // without looking elsewhere.
                std::vector<std::string> known;
                for (const auto& c : catalogue_.classes) known.emplace_back(c.name);
                problem(where + "/class",
                        engine::format("no script class \"{}\" (there are: {})", *cls, list_of(known)));
            } else {
                // Stays null when the class was not found, which the steps below take as the sign
                // to skip their checks.
                script.contract = &script.cls->contract();
            }
            // Without an \"id\" the class name serves, so two scripts of one class clash unless at
            // least one of them gets an id of its own.
            if (const std::string* id = read_string(s, "id", where)) script.id = *id;
            else if (cls) script.id = *cls;
            if (!script.id.empty()) {
                if (auto [it, fresh] = script_ids_.emplace(script.id, where); !fresh)
                    problem(where, engine::format("script id \"{}\" is also used at {}; give one an \"id\" of its own",
                                                  script.id, it->second));
            }
            if (const std::string* on = read_string(s, "on", where)) {
                // All objects of the scene are read by now, so the script may name one at any
                // depth.
                script.on = def_.find_node(*on);
                if (script.on < 0)
                    problem(where + "/on", engine::format("names object \"{}\", which the scene does not have", *on));
            } else if (script.contract && script.contract->needs_object && !s.contains("on")) {
                // Given only when \"on\" is absent; a value of the wrong type was reported as it
                // was read.
                problem(where, engine::format("{} needs \"on\", the object that carries it", script.cls->name));
            }
            if (script.contract) bind_fields(s, where, script);
            def_.scripts.push_back(std::move(script));
        }
    }

    // Goes over the fields twice: first those in the file, to find names the contract does not
    // know, then those of the contract, to find what is missing and bind the rest. The bound
    // fields therefore stand in the contract's order, not the file's.
    void bind_fields(const json& s, const std::string& where, ScriptDef& script) {
        const auto& contract = *script.contract;
        const std::string cls(script.cls->name);
        // Stands in for absent \"fields\", so that required fields are still reported as missing.
        // It is static because only a pointer to it is kept.
        static const json kEmpty = json::object();
        const json* fields = &kEmpty;
        if (auto it = s.find("fields"); it != s.end()) {
            if (!it->is_object()) {
                // Nothing more to say of fields that cannot be read.
                problem(where + "/fields", engine::format("expected an object of field values, got {}", type_of(*it)));
                return;
            }
            fields = &*it;
        }
        for (const auto& [key, value] : fields->items()) {
            if (contract.find_field(key)) continue;
            std::vector<std::string> names;
            for (const auto& f : contract.fields) names.push_back(f.name);
            problem(where + "/fields/" + key,
                    engine::format("{} has no field \"{}\" (it has: {})", cls, key, list_of(names)));
        }
        for (const auto& decl : contract.fields) {
            auto it = fields->find(decl.name);
            if (it == fields->end()) {
                // An optional field that is absent gets no BoundField at all, so
                // Scene::create_scripts does not bind it.
                if (decl.required)
                    problem(where + "/fields", engine::format("{} needs \"{}\" ({}), which the scene does not set", cls,
                                                              decl.name, field_type_name(decl.type)));
                continue;
            }
            // Keeps a pointer to the contract's declaration, so the contract must outlive the
            // SceneDef.
            BoundField bound{&decl, -1, {}};
            if (bind_value(*it, where + "/fields/" + decl.name, decl, bound)) script.fields.push_back(std::move(bound));
        }
    }

    // Returns true only when the value fits; otherwise the caller throws `out` away, so it may be
    // left half filled.
    bool bind_value(const json& v, const std::string& where, const platform::FieldSpec& decl, BoundField& out) {
        // Returns false so that a case can report and leave in one statement.
        auto expected = [&] {
            problem(where, engine::format("expected {}, got {}", field_type_name(decl.type), type_of(v)));
            return false;
        };
        switch (decl.type) {
            case FieldType::Object:
            case FieldType::Button: {
                if (!v.is_string()) return expected();
                const std::string& name = v.get_ref<const std::string&>();
                // An index rather than a pointer, because the live objects are made anew each time
                // the scene is loaded.
                out.object = def_.find_node(name);
                if (out.object < 0) {
                    problem(where, engine::format("names object \"{}\", which the scene does not have", name));
                    return false;
                }
                const NodeDef& node = def_.nodes[static_cast<std::size_t>(out.object)];
                // The checks below do not stop at the first failure: an object that lacks both an
                // animator and a sprite gets two messages in one pass.
                bool ok = true;
                if (decl.type == FieldType::Button && !node.has_button) {
                    problem(where, engine::format("names object \"{}\", which has no button (\"on_tap\")", name));
                    ok = false;
                }
                // needs is a set of flags, and each is tested on its own, so one field may ask for
                // several things.
                if ((decl.needs & platform::kAnimator) && !node.has_animator) {
                    problem(where, engine::format("names object \"{}\", which has no animator; \"{}\" needs one", name,
                                                  decl.name));
                    ok = false;
                }
                if ((decl.needs & platform::kSpriteRenderer) && !node.has_sprite) {
                    problem(where, engine::format("names object \"{}\", which has no sprite; \"{}\" needs one", name,
                                                  decl.name));
                    ok = false;
                }
                // Looks at the object's own \"shown\" only; a hidden parent does not satisfy it.
                if ((decl.needs & platform::kStartsHidden) && node.shown) {
                    problem(where,
                            engine::format("names object \"{}\", which is shown when the scene starts; \"{}\" is "
                                           "shown by the script when its moment comes, so it must start hidden "
                                           "(\"shown\": false)",
                                           name, decl.name));
                    ok = false;
                }
                return ok;
            }
            case FieldType::Sprite: {
                if (!v.is_string()) return expected();
                // An unknown name gives an empty sprite, which the next test catches.
                out.value.sprite = platform::Sprite(catalogue_.content->sprite(v.get_ref<const std::string&>()));
                if (!out.value.sprite) {
                    problem(where, engine::format("no sprite {} in the content's sprites", v.dump()));
                    return false;
                }
                return true;
            }
            case FieldType::Sound: {
                if (!v.is_string()) return expected();
                out.value.sound = platform::Sound(catalogue_.content->sound(v.get_ref<const std::string&>()));
                if (!out.value.sound.clip()) {
                    problem(where, engine::format("no sound clip {} in the content's sounds", v.dump()));
                    return false;
                }
                return true;
            }
            case FieldType::Scene: {
                if (!v.is_string()) return expected();
                const std::string& name = v.get_ref<const std::string&>();
                // Looked up among the content's scenes, never used as a path.
                if (!catalogue_.scene_names->count(name)) {
                    problem(where, engine::format("names scene \"{}\", which the content does not have", name));
                    return false;
                }
                // The link is recorded along with the value, once for each field, so a scene named
                // by two fields is listed twice.
                out.value.scene = name;
                def_.scene_links.push_back(name);
                return true;
            }
            case FieldType::Seconds: {
                if (!v.is_number()) return expected();
                // Read as a double and tested before it is narrowed to a float. Negative numbers
                // pass here, unlike in read_seconds.
                const double d = v.get<double>();
                if (!std::isfinite(d) || std::fabs(d) > 1e6) {
                    problem(where, engine::format("expected a number of seconds, got {}", v.dump()));
                    return false;
                }
                out.value.seconds = static_cast<float>(d);
                return true;
            }
            case FieldType::Integer: {
                // Goes by how the number is written: 3 is an integer, 3.0 is not and is refused.
                if (!v.is_number_integer()) return expected();
                const auto n = v.get<long long>();
                if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return expected();
                out.value.integer = static_cast<int>(n);
                return true;
            }
        }
        return false;
    }

    // ---- animators ----------------------------------------------------------

    // States first, wherever they stand in the file: transitions name them.
    void read_animator(const json& a, const std::string& where, NodeDef& node, int index) {
        // Set before anything is checked, so that a broken animator does not also set off the
        // fields that need one.
        node.has_animator = true;
        only_keys(a, where, {"$comment", "states", "transitions"});
        if (auto it = a.find("states"); it != a.end()) {
            if (!it->is_array())
                problem(where + "/states", engine::format("expected a list of states, got {}", type_of(*it)));
            else
                for (std::size_t i = 0; i < it->size(); ++i)
                    read_state((*it)[i], engine::format("{}/states/{}", where, i), node, index);
        }
        // state_named looks up names among node.animator.states, so a transition may lead to a
        // state written after it only because the states are complete here.
        if (auto it = a.find("transitions"); it != a.end()) {
            if (!it->is_array())
                problem(where + "/transitions", engine::format("expected a list of transitions, got {}", type_of(*it)));
            else
                for (std::size_t i = 0; i < it->size(); ++i)
                    read_transition((*it)[i], engine::format("{}/transitions/{}", where, i), node, index);
        }
    }

    // Always adds the state, so that the events bound later find their place.
    void read_state(const json& s, const std::string& where, NodeDef& node, int index) {
        AnimatorDef& anim = node.animator;
        // The index this state gets at the push below. Its events are noted under that number
        // before the state itself is in the list.
        const int self = static_cast<int>(anim.states.size());
        AnimState state;
        if (!s.is_object()) {
            problem(where, engine::format("expected a state, got {}", type_of(s)));
            anim.states.push_back(std::move(state));
            return;
        }
        only_keys(s, where,
                  {"$comment", "name", "sprite", "frames", "frame_time", "loop", "move", "move_time", "events"});
        if (const std::string* name = read_string(s, "name", where)) {
            // find_state does not see this state yet, as it is pushed at the end; a hit means an
            // earlier one has the same name.
            state.name = *name;
            if (!is_plain_name(*name))
                problem(where + "/name",
                        engine::format("\"{}\": a name may hold only letters, digits, '_' and '-'", *name));
            else if (anim.find_state(*name) >= 0)
                problem(where + "/name",
                        engine::format("the animator of \"{}\" has two states named \"{}\"", node.name, *name));
        } else if (!s.contains("name")) {
            problem(where, "missing \"name\" of the state");
        }
        if (const std::string* sprite = read_string(s, "sprite", where)) {
            state.sprite = catalogue_.content->sprite(*sprite);
            if (!state.sprite)
                problem(where + "/sprite", engine::format("no sprite \"{}\" in the content's sprites", *sprite));
        }
        if (auto it = s.find("frames"); it != s.end()) {
            // Reported without giving up, so that mistakes inside the frames come out as well.
            if (s.contains("sprite")) problem(where, "a state shows one \"sprite\" or \"frames\", not both");
            if (!it->is_array() || it->empty()) {
                problem(where + "/frames", engine::format("expected a list of sprite names, got {}", type_of(*it)));
            } else {
                // A frame that cannot be found is left out of the list and reported with its own
                // position, such as /frames/2.
                for (std::size_t k = 0; k < it->size(); ++k) {
                    const json& f = (*it)[k];
                    const platform::SpriteAsset* sprite =
                        f.is_string() ? catalogue_.content->sprite(f.get_ref<const std::string&>()) : nullptr;
                    if (sprite) state.frames.push_back(sprite);
                    else if (f.is_string())
                        problem(engine::format("{}/frames/{}", where, k),
                                engine::format("no sprite {} in the content's sprites", f.dump()));
                    else
                        problem(engine::format("{}/frames/{}", where, k),
                                engine::format("expected a sprite name, got {}", type_of(f)));
                }
            }
            // Must be above 0, since Node::sprite_at divides the elapsed time by it.
            if (auto t = read_seconds(s, "frame_time", where, true)) state.frame_s = *t;
            else if (!s.contains("frame_time"))
                problem(where, "\"frames\" need \"frame_time\", the seconds each frame is shown");
            if (auto loop = s.find("loop"); loop != s.end()) {
                if (loop->is_boolean()) state.loop = loop->get<bool>();
                else problem(where + "/loop", engine::format("expected true or false, got {}", type_of(*loop)));
            }
        } else {
            // These two mean nothing without frames, and a message is better than having them
            // silently do nothing.
            for (const char* key : {"frame_time", "loop"})
                if (s.contains(key)) problem(where + "/" + key, engine::format("\"{}\" without \"frames\"", key));
        }
        if (s.contains("move")) {
            if (auto by = read_pair(s, "move", where)) state.move = *by;
            // 0 is allowed here: Node::offset_at then puts the object at the end of the move at
            // once.
            if (auto t = read_seconds(s, "move_time", where, false)) state.move_s = *t;
            else if (!s.contains("move_time"))
                problem(where, "\"move\" needs \"move_time\", the seconds the movement takes");
        } else if (s.contains("move_time")) {
            problem(where + "/move_time", "\"move_time\" without \"move\"");
        }
        // The -1 says that these events belong to a state and not to a transition.
        read_events(s, where, index, self, -1);
        anim.states.push_back(std::move(state));
    }

    // Always adds the transition, as read_state does its state.
    void read_transition(const json& t, const std::string& where, NodeDef& node, int index) {
        AnimatorDef& anim = node.animator;
        // As in read_state, the index at which the transition will stand, which its events need.
        const int self = static_cast<int>(anim.transitions.size());
        AnimTransition tr;
        if (!t.is_object()) {
            problem(where, engine::format("expected a transition, got {}", type_of(t)));
            anim.transitions.push_back(std::move(tr));
            return;
        }
        only_keys(t, where, {"$comment", "from", "to", "param", "equals", "events"});
        // Returns the state's index, or -1 for "*" where that is allowed. After a mistake it
        // returns 0, which only fills the place, since the problem is on record by then.
        auto state_named = [&](const char* key, bool any_allowed) -> int {
            const std::string* name = read_string(t, key, where);
            if (!name) {
                if (!t.contains(key))
                    problem(where,
                            engine::format("missing \"{}\", {}", key,
                                           any_allowed ? "a state's name or \"*\" for any state" : "a state's name"));
                return 0;
            }
            if (any_allowed && *name == "*") return -1;
            const int found = anim.find_state(*name);
            if (found < 0) {
                std::vector<std::string> names;
                // Names are gathered in the order of the states, for the hint at the end of the
                // message.
                for (const auto& st : anim.states) names.push_back(st.name);
                problem(where + "/" + key, engine::format("no state \"{}\" in the animator of \"{}\" (it has: {})",
                                                          *name, node.name, list_of(names)));
                return 0;
            }
            return found;
        };
        tr.from = state_named("from", true);
        tr.to = state_named("to", false);
        if (const std::string* param = read_string(t, "param", where)) {
            tr.param = *param;
            if (param->empty()) problem(where + "/param", "expected the name of a parameter, got an empty string");
        } else if (!t.contains("param")) {
            problem(where, "missing \"param\", the parameter whose setting the transition waits for");
        }
        if (auto it = t.find("equals"); it != t.end()) {
            // true asks for a bool setting, which is the one thing Animator::set compares in that
            // case. A number such as 3 fits only an integer setting of exactly 3.
            if (it->is_boolean() && it->get<bool>()) {
                tr.is_bool = true;
            } else if (it->is_boolean()) {
                problem(where + "/equals",
                        "bool parameters are only ever set to true, so a condition on false "
                        "never holds");
            } else if (it->is_number_integer() && it->get<long long>() >= std::numeric_limits<int>::min() &&
                       it->get<long long>() <= std::numeric_limits<int>::max()) {
                tr.is_bool = false;
                tr.equals = it->get<int>();
            } else {
                problem(where + "/equals", engine::format("expected true or an integer, got {}", type_of(*it)));
            }
        }
        // The same call as for a state, with the two indices the other way round.
        read_events(t, where, index, -1, self);
        anim.transitions.push_back(std::move(tr));
    }

    // Notes each event under its node and either a state or a transition; the one that does not
    // apply is -1. Nothing is bound here, because the scripts come after the objects.
    void read_events(const json& owner, const std::string& where, int node, int state, int transition) {
        auto it = owner.find("events");
        if (it == owner.end()) return;
        if (!it->is_array()) {
            problem(where + "/events",
                    engine::format("expected a list of {{ \"at\": seconds, \"call\": \"script.Handler\" }}, "
                                   "got {}",
                                   type_of(*it)));
            return;
        }
        for (std::size_t k = 0; k < it->size(); ++k) {
            const json& e = (*it)[k];
            const std::string at = engine::format("{}/events/{}", where, k);
            if (!e.is_object()) {
                problem(at, engine::format("expected {{ \"at\": seconds, \"call\": \"script.Handler\" }}, got {}",
                                           type_of(e)));
                continue;
            }
            only_keys(e, at, {"$comment", "at", "call"});
            // An event without a time is due at the moment of entry. A bad time is reported and
            // also becomes 0, so that the \"call\" is still checked.
            const float when = read_seconds(e, "at", at, false).value_or(0.f);
            if (const std::string* call = read_string(e, "call", at))
                calls_.push_back({node, *call, at + "/call", state, transition, when});
            else if (!e.contains("call")) problem(at, "missing \"call\", the \"script.Handler\" the event calls");
        }
    }

    // Absent gives nullopt without a message, a bad value gives nullopt with one. A time of 0
    // passes for \"move_time\" but not for \"frame_time\", and 1000000 is the most accepted.
    std::optional<float> read_seconds(const json& obj, const char* key, const std::string& where, bool above_zero) {
        auto it = obj.find(key);
        if (it == obj.end()) return std::nullopt;
        if (it->is_number()) {
            const double d = it->get<double>();
            if (std::isfinite(d) && d <= 1e6 && (above_zero ? d > 0 : d >= 0)) return static_cast<float>(d);
        }
        problem(where + "/" + key, engine::format("expected a number of seconds {}, got {}",
                                                  above_zero ? "above 0" : "of 0 or more", type_of(*it)));
        return std::nullopt;
    }

    // ---- calls by name ---------------------------------------------------------

    // Buttons and animation events name "script.Handler"; both are bound here,
    // once every script of the scene is known.
    void bind_calls() {
        // Goes in the order the calls were noted, so a button's handlers end up in the order
        // written, and Scene::deliver_tap runs them that way.
        for (const auto& pending : calls_) {
            // Holding a reference is fine now, as no more nodes are added.
            NodeDef& node = def_.nodes[static_cast<std::size_t>(pending.node)];
            const bool tap = pending.state < 0 && pending.transition < 0;
            const std::string who =
                tap ? engine::format("button \"{}\"", node.name) : engine::format("the animator of \"{}\"", node.name);
            // Split at the first dot: "door.Open" gives "door" and "Open", and "a.b.C" gives "a"
            // and "b.C". A missing dot, or nothing on one side of it, is refused.
            const auto dot = pending.call.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == pending.call.size()) {
                problem(pending.where,
                        engine::format("{} calls \"{}\"; expected \"script.Handler\"", who, pending.call));
                continue;
            }
            const std::string id = pending.call.substr(0, dot), handler = pending.call.substr(dot + 1);
            int script = -1;
            // Should two scripts share an id, the later one is taken; read_scripts has already
            // reported the clash.
            for (std::size_t i = 0; i < def_.scripts.size(); ++i)
                if (def_.scripts[i].id == id) script = static_cast<int>(i);
            if (script < 0) {
                std::vector<std::string> ids;
                for (const auto& s : def_.scripts) ids.push_back(s.id);
                problem(pending.where,
                        engine::format("{} calls \"{}\", but the scene has no script \"{}\" (it has: {})", who,
                                       pending.call, id, list_of(ids)));
                continue;
            }
            const ScriptDef& s = def_.scripts[static_cast<std::size_t>(script)];
            if (!s.contract) continue;  // its class is already reported
            // Points into the contract's handlers, and this pointer goes into the SceneDef, so the
            // contract must live as long.
            const platform::HandlerSpec* h = s.contract->find_handler(handler);
            if (!h) {
                std::vector<std::string> names;
                for (const auto& hs : s.contract->handlers) names.push_back(hs.name);
                problem(pending.where, engine::format("{} calls \"{}\", which {} does not have (it has: {})", who,
                                                      handler, s.cls->name, list_of(names)));
                continue;
            }
            // The button keeps the script's index, which Scene::deliver_tap uses to find the live
            // script.
            if (tap) {
                node.on_tap.push_back({script, h});
                continue;
            }
            // The index is within the list because read_state and read_transition add an entry
            // even for one they could not read.
            auto& events = pending.state >= 0
                               ? node.animator.states[static_cast<std::size_t>(pending.state)].events
                               : node.animator.transitions[static_cast<std::size_t>(pending.transition)].events;
            events.push_back({pending.at, script, h});
        }
    }

    // A "script.Handler" that waits until all scripts are known. It names its node, state or
    // transition by index, since the lists were still growing when it was noted. With the defaults
    // left alone it is a button's tap.
    struct PendingCall {
        int node;
        std::string call;
        std::string where;
        int state = -1;       // an event of this state of the node's animator,
        int transition = -1;  // or of this transition; a button when neither
        float at = 0;
    };

    const Catalogue& catalogue_;
    std::vector<std::string>& problems_;
    SceneDef def_;
    // Both maps keep the place of the first use, so that a duplicate can be reported with the path
    // of the one it clashes with.
    std::map<std::string, std::string> names_;       // object name -> where
    std::map<std::string, std::string> script_ids_;  // script id -> where
    std::vector<PendingCall> calls_;
};

}  // namespace

// Reads one file and adds its problems to the list, which may already hold those of other files.
// The definition is returned even when there are problems, so the caller must compare the list
// before and after, or check it at the end.
SceneDef load_scene_file(const std::string& name, const std::string& file, const std::string& text,
                         const Catalogue& catalogue, std::vector<std::string>& problems) {
    // Marks where this file's problems begin, so that earlier entries are not put through
    // printable again.
    const std::size_t first = problems.size();
    SceneDef def = SceneReader(name, file, catalogue, problems).read(text);
    // Names and the parser's own words quote the file, which may hold anything.
    for (std::size_t i = first; i < problems.size(); ++i) problems[i] = printable(problems[i]);
    return def;
}

}  // namespace cr::engine
