// Reads one scene file and binds it against the script contracts. Collects
// every problem of the file, each naming the file, the JSON path and what was
// expected, so an author fixes a scene in one pass.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content.h"

namespace cr::engine {

using nlohmann::json;
using platform::FieldType;

namespace {

std::string type_of(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "true or false";
        case json::value_t::string: return fmt::format("the string {}", j.dump());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return fmt::format("the number {}", j.dump());
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "something else";
    }
}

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

std::optional<platform::Rgba> parse_colour(const std::string& s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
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
    int parts[4] = {0, 0, 0, 255};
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
    std::size_t depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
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

constexpr std::size_t kMaxNesting = 64;

class SceneReader {
public:
    SceneReader(const std::string& name, const std::string& file, const Catalogue& catalogue,
                std::vector<std::string>& problems)
        : catalogue_(catalogue), problems_(problems) {
        def_.name = name;
        def_.file = file;
    }

    SceneDef read(const std::string& text) {
        if (nesting_depth(text) > kMaxNesting) {
            problems_.push_back(fmt::format("{}: objects and lists nest deeper than {} levels", def_.file, kMaxNesting));
            return std::move(def_);
        }
        json doc;
        try {
            doc = json::parse(text);
        } catch (const json::parse_error& e) {
            const auto [line, col] = line_col(text, e.byte == 0 ? 0 : e.byte - 1);
            std::string what = e.what();
            if (auto pos = what.find("]: "); pos != std::string::npos) what = what.substr(pos + 3);
            problems_.push_back(fmt::format("{}:{}:{}: malformed JSON: {}", def_.file, line, col, what));
            return std::move(def_);
        } catch (const json::exception& e) {
            // Not a syntax error but a value JSON cannot hold, such as 1e999.
            std::string what = e.what();
            if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
            problems_.push_back(fmt::format("{}: malformed JSON: {}", def_.file, what));
            return std::move(def_);
        }
        if (!doc.is_object()) {
            problem("", fmt::format("expected an object with \"objects\" and \"scripts\", got {}", type_of(doc)));
            return std::move(def_);
        }
        only_keys(doc, "", {"$schema", "$comment", "objects", "scripts"});
        if (auto it = doc.find("objects"); it != doc.end()) {
            if (!it->is_array()) problem("/objects", fmt::format("expected a list of objects, got {}", type_of(*it)));
            else read_objects(*it, "/objects", -1);
        } else {
            problem("", "missing \"objects\", the list of the scene's objects");
        }
        if (auto it = doc.find("scripts"); it != doc.end()) {
            if (!it->is_array()) problem("/scripts", fmt::format("expected a list of scripts, got {}", type_of(*it)));
            else read_scripts(*it);
        }
        bind_taps();
        return std::move(def_);
    }

private:
    void problem(const std::string& where, const std::string& what) {
        problems_.push_back(fmt::format("{}: {}: {}", def_.file, where.empty() ? "/" : where, what));
    }

    void only_keys(const json& obj, const std::string& where, std::initializer_list<std::string_view> keys) {
        for (const auto& [key, value] : obj.items()) {
            if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
            std::vector<std::string> allowed;
            for (auto k : keys)
                if (k[0] != '$') allowed.emplace_back(k);
            problem(where + "/" + key, fmt::format("unknown key \"{}\" (expected one of: {})", key, list_of(allowed)));
        }
    }

    std::optional<platform::Vec2> read_pair(const json& obj, const char* key, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return std::nullopt;
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
            !std::isfinite((*it)[0].get<double>()) || !std::isfinite((*it)[1].get<double>())) {
            problem(where + "/" + key, fmt::format("expected two numbers [x, y], got {}", type_of(*it)));
            return std::nullopt;
        }
        return platform::Vec2{(*it)[0].get<float>(), (*it)[1].get<float>()};
    }

    const std::string* read_string(const json& obj, const char* key, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return nullptr;
        if (!it->is_string()) {
            problem(where + "/" + key, fmt::format("expected a string, got {}", type_of(*it)));
            return nullptr;
        }
        return it->get_ptr<const std::string*>();
    }

    std::optional<platform::Rgba> read_colour(const json& obj, const char* key, const std::string& where) {
        const std::string* s = read_string(obj, key, where);
        if (!s) return std::nullopt;
        auto c = parse_colour(*s);
        if (!c) problem(where + "/" + key, fmt::format("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"{}\"", *s));
        return c;
    }

    void read_objects(const json& list, const std::string& where, int parent) {
        for (std::size_t i = 0; i < list.size(); ++i) read_object(list[i], fmt::format("{}/{}", where, i), parent);
    }

    void read_object(const json& obj, const std::string& where, int parent) {
        if (!obj.is_object()) {
            problem(where, fmt::format("expected an object, got {}", type_of(obj)));
            return;
        }
        only_keys(obj, where,
                  {"$comment", "name", "shown", "at", "size", "sprite", "text", "font_size", "color", "fill", "on_tap",
                   "animator", "children"});
        NodeDef node;
        node.parent = parent;
        if (const std::string* name = read_string(obj, "name", where)) {
            node.name = *name;
            if (!is_plain_name(node.name))
                problem(where + "/name", fmt::format("\"{}\": a name may hold only letters, digits, '_' and '-'", *name));
            else if (auto [it, fresh] = names_.emplace(node.name, where); !fresh)
                problem(where + "/name", fmt::format("\"{}\" is also the name of the object at {}; object names must "
                                                     "be unique in a scene",
                                                     node.name, it->second));
        } else if (!obj.contains("name")) {
            problem(where, "missing \"name\"");
        }
        if (auto it = obj.find("shown"); it != obj.end()) {
            if (it->is_boolean()) node.shown = it->get<bool>();
            else problem(where + "/shown", fmt::format("expected true or false, got {}", type_of(*it)));
        }
        if (auto at = read_pair(obj, "at", where)) node.at = *at;
        if (auto size = read_pair(obj, "size", where)) {
            if (size->x < 0 || size->y < 0) problem(where + "/size", "expected a width and height of 0 or more");
            else node.size = *size;
        }
        if (const std::string* sprite = read_string(obj, "sprite", where)) {
            node.has_sprite = true;
            node.sprite = catalogue_.content->sprite(*sprite);
            if (!node.sprite)
                problem(where + "/sprite", fmt::format("no sprite \"{}\" in the content's sprites", *sprite));
        }
        if (const std::string* text = read_string(obj, "text", where)) node.text = *text;
        if (auto it = obj.find("font_size"); it != obj.end()) {
            if (it->is_number() && it->get<double>() > 0 && it->get<double>() < 1000) node.font_size = it->get<float>();
            else problem(where + "/font_size", fmt::format("expected a size in pixels, got {}", type_of(*it)));
        }
        node.color = read_colour(obj, "color", where);
        node.fill = read_colour(obj, "fill", where);
        if (auto it = obj.find("animator"); it != obj.end()) {
            if (it->is_object()) {
                node.has_animator = true;
                only_keys(*it, where + "/animator", {"$comment"});
            } else {
                problem(where + "/animator", fmt::format("expected an object, got {}", type_of(*it)));
            }
        }
        const int index = static_cast<int>(def_.nodes.size());
        if (auto it = obj.find("on_tap"); it != obj.end()) {
            node.has_button = true;
            if (!it->is_array()) {
                problem(where + "/on_tap", fmt::format("expected a list of \"script.Handler\", got {}", type_of(*it)));
            } else {
                for (std::size_t k = 0; k < it->size(); ++k) {
                    const std::string at = fmt::format("{}/on_tap/{}", where, k);
                    if (!(*it)[k].is_string())
                        problem(at, fmt::format("expected \"script.Handler\", got {}", type_of((*it)[k])));
                    else
                        taps_.push_back({index, (*it)[k].get<std::string>(), at});
                }
            }
        }
        def_.nodes.push_back(std::move(node));
        if (auto it = obj.find("children"); it != obj.end()) {
            if (!it->is_array()) problem(where + "/children", fmt::format("expected a list of objects, got {}", type_of(*it)));
            else read_objects(*it, where + "/children", index);
        }
    }

    const platform::ScriptClass* find_class(const std::string& name) const {
        for (const auto& c : catalogue_.classes)
            if (c.name == name) return &c;
        return nullptr;
    }

    void read_scripts(const json& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = fmt::format("/scripts/{}", i);
            const json& s = list[i];
            if (!s.is_object()) {
                problem(where, fmt::format("expected an object, got {}", type_of(s)));
                continue;
            }
            only_keys(s, where, {"$comment", "class", "id", "on", "fields"});
            ScriptDef script{nullptr, nullptr, {}, -1, {}};
            const std::string* cls = read_string(s, "class", where);
            if (!cls) {
                if (!s.contains("class")) problem(where, "missing \"class\", the script class");
            } else if (!(script.cls = find_class(*cls))) {
                std::vector<std::string> known;
                for (const auto& c : catalogue_.classes) known.emplace_back(c.name);
                problem(where + "/class", fmt::format("no script class \"{}\" (there are: {})", *cls, list_of(known)));
            } else {
                script.contract = &script.cls->contract();
            }
            if (const std::string* id = read_string(s, "id", where)) script.id = *id;
            else if (cls) script.id = *cls;
            if (!script.id.empty()) {
                if (auto [it, fresh] = script_ids_.emplace(script.id, where); !fresh)
                    problem(where, fmt::format("script id \"{}\" is also used at {}; give one an \"id\" of its own",
                                               script.id, it->second));
            }
            if (const std::string* on = read_string(s, "on", where)) {
                script.on = def_.find_node(*on);
                if (script.on < 0)
                    problem(where + "/on", fmt::format("names object \"{}\", which the scene does not have", *on));
            }
            if (script.contract) bind_fields(s, where, script);
            def_.scripts.push_back(std::move(script));
        }
    }

    void bind_fields(const json& s, const std::string& where, ScriptDef& script) {
        const auto& contract = *script.contract;
        const std::string cls(script.cls->name);
        static const json kEmpty = json::object();
        const json* fields = &kEmpty;
        if (auto it = s.find("fields"); it != s.end()) {
            if (it->is_object()) fields = &*it;
            else problem(where + "/fields", fmt::format("expected an object of field values, got {}", type_of(*it)));
        }
        for (const auto& [key, value] : fields->items()) {
            if (contract.find_field(key)) continue;
            std::vector<std::string> names;
            for (const auto& f : contract.fields) names.push_back(f.name);
            problem(where + "/fields/" + key,
                    fmt::format("{} has no field \"{}\" (it has: {})", cls, key, list_of(names)));
        }
        for (const auto& decl : contract.fields) {
            auto it = fields->find(decl.name);
            if (it == fields->end()) {
                if (decl.required)
                    problem(where + "/fields", fmt::format("{} needs \"{}\" ({}), which the scene does not set", cls,
                                                           decl.name, field_type_name(decl.type)));
                continue;
            }
            BoundField bound{&decl, -1, {}};
            if (bind_value(*it, where + "/fields/" + decl.name, decl, bound)) script.fields.push_back(std::move(bound));
        }
    }

    bool bind_value(const json& v, const std::string& where, const platform::FieldSpec& decl, BoundField& out) {
        auto expected = [&] {
            problem(where, fmt::format("expected {}, got {}", field_type_name(decl.type), type_of(v)));
            return false;
        };
        switch (decl.type) {
            case FieldType::Object:
            case FieldType::Button: {
                if (!v.is_string()) return expected();
                const std::string& name = v.get_ref<const std::string&>();
                out.object = def_.find_node(name);
                if (out.object < 0) {
                    problem(where, fmt::format("names object \"{}\", which the scene does not have", name));
                    return false;
                }
                const NodeDef& node = def_.nodes[static_cast<std::size_t>(out.object)];
                bool ok = true;
                if (decl.type == FieldType::Button && !node.has_button) {
                    problem(where, fmt::format("names object \"{}\", which has no button (\"on_tap\")", name));
                    ok = false;
                }
                if ((decl.needs & platform::kAnimator) && !node.has_animator) {
                    problem(where, fmt::format("names object \"{}\", which has no animator; \"{}\" needs one", name,
                                               decl.name));
                    ok = false;
                }
                if ((decl.needs & platform::kSpriteRenderer) && !node.has_sprite) {
                    problem(where, fmt::format("names object \"{}\", which has no sprite; \"{}\" needs one", name,
                                               decl.name));
                    ok = false;
                }
                return ok;
            }
            case FieldType::Sprite: {
                if (!v.is_string()) return expected();
                out.value.sprite = platform::Sprite(catalogue_.content->sprite(v.get_ref<const std::string&>()));
                if (!out.value.sprite) {
                    problem(where, fmt::format("no sprite {} in the content's sprites", v.dump()));
                    return false;
                }
                return true;
            }
            case FieldType::Sound: {
                if (!v.is_string()) return expected();
                out.value.sound = platform::Sound(catalogue_.content->sound(v.get_ref<const std::string&>()));
                if (!out.value.sound.clip()) {
                    problem(where, fmt::format("no sound clip {} in the content's sounds", v.dump()));
                    return false;
                }
                return true;
            }
            case FieldType::Scene: {
                if (!v.is_string()) return expected();
                const std::string& name = v.get_ref<const std::string&>();
                // Looked up among the content's scenes, never used as a path.
                if (!catalogue_.scene_names->count(name)) {
                    problem(where, fmt::format("names scene \"{}\", which the content does not have", name));
                    return false;
                }
                out.value.scene = name;
                def_.scene_links.push_back(name);
                return true;
            }
            case FieldType::Seconds: {
                if (!v.is_number()) return expected();
                const double d = v.get<double>();
                if (!std::isfinite(d) || std::fabs(d) > 1e6) {
                    problem(where, fmt::format("expected a number of seconds, got {}", v.dump()));
                    return false;
                }
                out.value.seconds = static_cast<float>(d);
                return true;
            }
            case FieldType::Integer: {
                if (!v.is_number_integer()) return expected();
                const auto n = v.get<long long>();
                if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return expected();
                out.value.integer = static_cast<int>(n);
                return true;
            }
        }
        return false;
    }

    void bind_taps() {
        for (const auto& tap : taps_) {
            const auto dot = tap.call.find('.');
            const std::string& button = def_.nodes[static_cast<std::size_t>(tap.node)].name;
            if (dot == std::string::npos || dot == 0 || dot + 1 == tap.call.size()) {
                problem(tap.where, fmt::format("button \"{}\" calls \"{}\"; expected \"script.Handler\"", button, tap.call));
                continue;
            }
            const std::string id = tap.call.substr(0, dot), handler = tap.call.substr(dot + 1);
            int script = -1;
            for (std::size_t i = 0; i < def_.scripts.size(); ++i)
                if (def_.scripts[i].id == id) script = static_cast<int>(i);
            if (script < 0) {
                std::vector<std::string> ids;
                for (const auto& s : def_.scripts) ids.push_back(s.id);
                problem(tap.where, fmt::format("button \"{}\" calls \"{}\", but the scene has no script \"{}\" (it has: "
                                               "{})",
                                               button, tap.call, id, list_of(ids)));
                continue;
            }
            const ScriptDef& s = def_.scripts[static_cast<std::size_t>(script)];
            if (!s.contract) continue;  // its class is already reported
            const platform::HandlerSpec* h = s.contract->find_handler(handler);
            if (!h) {
                std::vector<std::string> names;
                for (const auto& hs : s.contract->handlers) names.push_back(hs.name);
                problem(tap.where, fmt::format("button \"{}\" calls \"{}\", which {} does not have (it has: {})", button,
                                               handler, s.cls->name, list_of(names)));
                continue;
            }
            def_.nodes[static_cast<std::size_t>(tap.node)].on_tap.push_back({script, h});
        }
    }

    struct PendingTap {
        int node;
        std::string call;
        std::string where;
    };

    const Catalogue& catalogue_;
    std::vector<std::string>& problems_;
    SceneDef def_;
    std::map<std::string, std::string> names_;       // object name -> where
    std::map<std::string, std::string> script_ids_;  // script id -> where
    std::vector<PendingTap> taps_;
};

}  // namespace

SceneDef load_scene_file(const std::string& name, const std::string& file, const std::string& text,
                         const Catalogue& catalogue, std::vector<std::string>& problems) {
    return SceneReader(name, file, catalogue, problems).read(text);
}

}  // namespace cr::engine
