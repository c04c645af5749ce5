/*
 * Turns the JSON of story values, conditions, changes, routes and text variants into structures of
 * plain ints, and evaluates them against a story state. The declarations come first: a value is
 * then known by its index in StoryDecls::values, and the state is a list of ints in that same
 * order, starting from initial(). A flag is held as 0 or 1, a number as itself, a word as its
 * place in its list. Reading reports a problem and mostly carries on, so callers must look at the
 * problem list or the returned bool before they use a result.
 */
#include "content/story_reader.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "basics/format.h"
#include "basics/text.h"
#include "content/json_file.h"

namespace cr::content {

using nlohmann::json;

namespace {

// No number of the story needs more room than this, and none may wrap.
constexpr int kNumberLimit = 1000000;
// A word value lists at most this many words, and the state this many values.
constexpr std::size_t kMaxWords = 64;
constexpr std::size_t kMaxValues = 256;

// A whole number the story can hold (the parser reads 3 as unsigned, -3 as signed).
bool is_small_integer(const json& v) {
    // The unsigned case is settled first, because a huge unsigned number read as a long long could
    // wrap to a small or negative one and pass. So 1000000 passes, and 1000001 and 3.0 do not.
    if (v.is_number_unsigned()) return v.get<unsigned long long>() <= static_cast<unsigned long long>(kNumberLimit);
    return v.is_number_integer() && v.get<long long>() >= -kNumberLimit && v.get<long long>() <= kNumberLimit;
}

// The phrases are worded to follow "is" in the message that literal() builds.
const char* kind_name(StoryValue::Kind kind) {
    switch (kind) {
        case StoryValue::Kind::Flag: return "a flag, true or false";
        case StoryValue::Kind::Number: return "a whole number";
        case StoryValue::Kind::Word: return "one of its words";
    }
    return "";
}

}  // namespace

// Gives the text of a stored int: 1 is "true" for a flag, "1" for a number, and the second word
// for a word value.
std::string StoryValue::shown(int value) const {
    switch (kind) {
        case Kind::Flag: return value != 0 ? "true" : "false";
        case Kind::Number: return std::to_string(value);
        case Kind::Word:
            // An index outside the list gives "?" and never reads past the words.
            return value >= 0 && static_cast<std::size_t>(value) < words.size() ? words[static_cast<std::size_t>(value)]
                                                                                : std::string("?");
    }
    return {};
}

std::string StoryValue::json_text(int value) const {
    // A word goes through the JSON library to get its quotes and escapes; "true" and "7" are valid
    // JSON as they are.
    return kind == Kind::Word ? json(shown(value)).dump() : shown(value);
}

// The index returned is also the value's slot in the state. An unknown name gives -1, which
// callers must check before they use it as an index.
int StoryDecls::find(std::string_view name) const {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i].name == name) return static_cast<int>(i);
    return -1;
}

// Entry i belongs to values[i], the pairing that every test and change relies on.
std::vector<int> StoryDecls::initial() const {
    std::vector<int> out;
    out.reserve(values.size());
    for (const auto& v : values) out.push_back(v.initial);
    return out;
}

std::vector<std::string> StoryDecls::names() const {
    std::vector<std::string> out;
    for (const auto& v : values) out.push_back(v.name);
    return out;
}

bool StoryTest::holds(std::span<const int> state) const {
    // An index with no slot in the state fails the test before negation is looked at, so a "not"
    // on such a value does not hold either.
    if (value < 0 || static_cast<std::size_t>(value) >= state.size()) return false;
    const int v = state[static_cast<std::size_t>(value)];
    // An empty list of accepted values means the test is a range, with both ends included. That is
    // why the reader refuses an empty list in the file.
    const bool in = among.empty() ? v >= min && v <= max : std::find(among.begin(), among.end(), v) != among.end();
    // Comparing with negate flips the answer when it is set: a state of 2 tested against "not 2"
    // has in true and negate true, so it does not hold.
    return in != negate;
}

bool Condition::holds(std::span<const int> state) const {
    // The tests are joined by "and". With no tests the result is true, which is how a way without
    // an "if" is taken.
    return std::all_of(tests.begin(), tests.end(), [&](const StoryTest& t) { return t.holds(state); });
}

// Writes the condition for people to read, as in "visits >= 3, mood = calm|sad, not met".
std::string Condition::text(const StoryDecls& decls) const {
    std::string out;
    for (const StoryTest& t : tests) {
        // A test whose value is not among these declarations has no name to show and is passed
        // over.
        if (t.value < 0 || static_cast<std::size_t>(t.value) >= decls.values.size()) continue;
        const StoryValue& d = decls.values[static_cast<std::size_t>(t.value)];
        std::string one;
        if (t.among.empty()) {
            // The reader puts the number limit where the file gave no bound, so a limit here means
            // an open side: 3 to 1000000 is shown as ">= 3". Equal ends are tested first and shown
            // with "=".
            one = t.min == t.max           ? basics::format("{} = {}", d.name, t.min)
                  : t.max >= kNumberLimit  ? basics::format("{} >= {}", d.name, t.min)
                  : t.min <= -kNumberLimit ? basics::format("{} <= {}", d.name, t.max)
                                           : basics::format("{} in {}..{}", d.name, t.min, t.max);
        } else if (d.kind == StoryValue::Kind::Flag && t.among.size() == 1) {
            // Two ways of saying the same are shown alike: true, and "not false", both give the
            // bare name, while false, and "not true", both give "not" and the name.
            one = (t.among[0] != 0) == !t.negate ? d.name : basics::format("not {}", d.name);
        } else {
            std::string values;
            for (int v : t.among) {
                if (!values.empty()) values += '|';
                values += d.shown(v);
            }
            one = basics::format("{} {} {}", d.name, t.negate ? "!=" : "=", values);
        }
        // A range's text has no sign that could be turned round, so a negated one is put in
        // brackets after "not". Lists have their "!=" already.
        if (t.negate && t.among.empty()) one = basics::format("not ({})", one);
        out += (out.empty() ? "" : ", ") + one;
    }
    return out;
}

// Gives the new value and leaves the state as it was; storing it is up to the caller. The value's
// index must be valid, as it is not checked here.
int StoryChange::applied(std::span<const int> state, const StoryDecls& decls) const {
    const StoryValue& d = decls.values[static_cast<std::size_t>(value)];
    // A plain set needs no clamping, because literal() let through only amounts that fit the
    // value.
    if (!add) return amount;
    // Added as long longs so that the sum cannot overflow before it is clamped. With a state of 8,
    // an amount of 5 and a maximum of 9, the sum 13 comes back as 9.
    const long long moved = static_cast<long long>(state[static_cast<std::size_t>(value)]) + amount;
    return static_cast<int>(std::clamp<long long>(moved, d.min, d.max));
}

const std::string& Route::scene(std::span<const int> state) const {
    // The first way that holds wins, so the order in the file matters where conditions overlap.
    for (const Case& c : cases)
        if (c.when.holds(state)) return c.scene;
    // The last way is also the fallback, and its condition plays no part here. The route must have
    // at least one case, and the returned reference lives only as long as the route.
    return cases.back().scene;
}

json story_json(const StoryDecls& decls, std::span<const int> state) {
    json out = json::object();
    // Stops at the shorter of the two lists, so a state that does not match the declarations is
    // not read past its end.
    for (std::size_t i = 0; i < decls.values.size() && i < state.size(); ++i) {
        const StoryValue& d = decls.values[i];
        // Each kind is written in the form story_value_of accepts: a flag as true or false, a
        // number as a number, a word as a string.
        if (d.kind == StoryValue::Kind::Flag) out[d.name] = state[i] != 0;
        else if (d.kind == StoryValue::Kind::Number) out[d.name] = state[i];
        else out[d.name] = d.shown(state[i]);
    }
    return out;
}

// ---- reading ------------------------------------------------------------------

void StoryReader::problem(const std::string& where, const std::string& what) {
    problems_.push_back(basics::format("{}: {}: {}", file_, where, what));
}

const StoryValue* StoryReader::value_named(const std::string& name, const std::string& where, int& index) {
    // The index is written even on failure, as -1, so the caller should go by the returned
    // pointer.
    index = decls_.find(name);
    if (index >= 0) return &decls_.values[static_cast<std::size_t>(index)];
    problem(where, basics::format("no story value \"{}\" in game.json's \"state\" (it has: {})",
                                  basics::printable(name), list_of(decls_.names())));
    return nullptr;
}

// Turns a JSON value into the int the state holds, or nothing if the kind or range does not fit.
// It reports nothing itself, so the wording is left to the caller. There is no conversion between
// kinds: 1 is not taken for a flag, nor true for a number.
std::optional<int> story_value_of(const StoryValue& d, const json& v) {
    switch (d.kind) {
        case StoryValue::Kind::Flag:
            if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
            break;
        case StoryValue::Kind::Number:
            // The size check has to come first, since it makes the reads as long long safe from
            // wrapping.
            if (is_small_integer(v) && v.get<long long>() >= d.min && v.get<long long>() <= d.max)
                return static_cast<int>(v.get<long long>());
            break;
        case StoryValue::Kind::Word:
            if (v.is_string()) {
                const auto it = std::find(d.words.begin(), d.words.end(), v.get_ref<const std::string&>());
                // The word's place in the list is its stored form: with calm, sad and angry, "sad"
                // is 1.
                if (it != d.words.end()) return static_cast<int>(it - d.words.begin());
            }
            break;
    }
    return std::nullopt;
}

// What does not fit is said as the value's kind would have it: a number out
// of its range, a word not in its list, or a value of another kind.
bool StoryReader::literal(const StoryValue& d, const json& v, const std::string& where, int& out) {
    // On failure out is left untouched and exactly one problem is reported.
    if (const std::optional<int> held = story_value_of(d, v)) {
        out = *held;
        return true;
    }
    if (d.kind == StoryValue::Kind::Number && is_small_integer(v))
        problem(where, basics::format("\"{}\" is a number from {} to {}, got {}", d.name, d.min, d.max, v.dump()));
    else if (d.kind == StoryValue::Kind::Word && v.is_string())
        problem(where,
                basics::format("\"{}\" is one of {}, got {}", d.name, list_of(d.words), basics::printable(v.dump())));
    else problem(where, basics::format("\"{}\" is {}, got {}", d.name, kind_name(d.kind), type_of(v)));
    return false;
}

// Accepts one value or a list of them. On failure out may already hold the entries that did fit,
// so the caller must drop it when this returns false.
bool StoryReader::literals(const StoryValue& d, const json& v, const std::string& where, std::vector<int>& out) {
    if (!v.is_array()) {
        int one = 0;
        if (!literal(d, v, where, one)) return false;
        out.push_back(one);
        return true;
    }
    // An empty list would leave the test's accepted values empty, and StoryTest::holds would then
    // take the test for a range.
    if (v.empty()) {
        problem(where, basics::format("expected a list of values of \"{}\", got an empty list", d.name));
        return false;
    }
    bool ok = true;
    // All entries are checked even after a bad one, each under its own index, so the file can be
    // put right in one go.
    for (std::size_t i = 0; i < v.size(); ++i) {
        int one = 0;
        if (literal(d, v[i], basics::format("{}/{}", where, i), one)) out.push_back(one);
        else ok = false;
    }
    return ok;
}

// Returns the tests that could be read. A test with a problem is left out, which makes the
// condition looser than the file says, so a caller that needs to know must compare the number of
// problems before and after.
Condition StoryReader::condition(const json& v, const std::string& where) {
    Condition out;
    out.where = where;
    // An empty object is refused because a condition without tests would hold at all times.
    if (!v.is_object() || v.empty()) {
        problem(where, basics::format("expected an object of story values and what they must be, got {}",
                                      v.is_object() ? std::string("an empty object") : type_of(v)));
        return out;
    }
    for (const auto& item : v.items()) {
        const std::string at = where + "/" + item.key();
        if (item.key() == "$comment") continue;
        StoryTest test;
        const StoryValue* d = value_named(item.key(), at, test.value);
        if (!d) continue;
        const json& want = item.value();
        if (want.is_object()) {
            const auto no = want.find("not");
            // "not" has to stand alone. Beside any other key, the object goes on to the checks
            // below and is refused there.
            if (no != want.end() && want.size() == 1) {
                test.negate = true;
                if (literals(*d, *no, at + "/not", test.among)) out.tests.push_back(std::move(test));
                continue;
            }
            const auto lo = want.find("min"), hi = want.find("max");
            // Counts which of the two bounds are present; comparing the count with the object's
            // size shows any stray key. {"min": 2, "max": 5} gives 2 of 2, while {"min": 2,
            // "most": 5} gives 1 of 2 and is refused.
            const std::size_t known = (lo != want.end()) + (hi != want.end());
            if (d->kind == StoryValue::Kind::Number && known > 0 && known == want.size()) {
                // The limits stand for a side the file leaves open, and Condition::text knows them
                // by this value. {"min": 3} thus becomes 3 to 1000000.
                test.min = -kNumberLimit;
                test.max = kNumberLimit;
                bool ok = true;
                // literal() comes before "&& ok" so that the second bound is still checked after
                // the first has failed. It also holds each bound to the value's own declared
                // range.
                if (lo != want.end()) ok = literal(*d, *lo, at + "/min", test.min) && ok;
                if (hi != want.end()) ok = literal(*d, *hi, at + "/max", test.max) && ok;
                if (ok) out.tests.push_back(std::move(test));
                continue;
            }
            problem(at, basics::format("expected a value of \"{}\", a list of them, {{\"not\": ...}}{}, got {}",
                                       d->name, d->kind == StoryValue::Kind::Number ? " or {\"min\", \"max\"}" : "",
                                       basics::printable(want.dump())));
            continue;
        }
        if (literals(*d, want, at, test.among)) out.tests.push_back(std::move(test));
    }
    return out;
}

// Gives one change for each entry that could be read; the others are reported and left out, so the
// result can be shorter than the object.
StoryChanges StoryReader::changes(const json& v, const std::string& where) {
    StoryChanges out;
    if (!v.is_object() || v.empty()) {
        problem(where, basics::format("expected an object of story values and what each becomes, got {}",
                                      v.is_object() ? std::string("an empty object") : type_of(v)));
        return out;
    }
    for (const auto& item : v.items()) {
        if (item.key() == "$comment") continue;
        const std::string at = where + "/" + item.key();
        StoryChange change;
        const StoryValue* d = value_named(item.key(), at, change.value);
        if (!d) continue;
        const json& to = item.value();
        if (to.is_object()) {
            const auto add = to.find("add");
            // The amount to add is held only to the general number limit and not to the value's
            // range, because StoryChange::applied clamps the sum. It may be negative: {"add": -2}
            // takes two away.
            if (d->kind == StoryValue::Kind::Number && add != to.end() && to.size() == 1 && is_small_integer(*add)) {
                change.add = true;
                change.amount = add->get<int>();
                out.push_back(change);
            } else {
                problem(at, basics::format("expected a value of \"{}\"{}, got {}", d->name,
                                           d->kind == StoryValue::Kind::Number ? " or {\"add\": a whole number}" : "",
                                           basics::printable(to.dump())));
            }
            continue;
        }
        // A plain value is stored in its int form, so setting a word value to its second word
        // gives an amount of 1.
        if (literal(*d, to, at, change.amount)) out.push_back(change);
    }
    return out;
}

// Reads either a single scene name or a list of ways tried in order. Scene names go to link, which
// decides whether a scene is acceptable. When this returns false, out may still hold some cases
// and must not be used as a route.
bool StoryReader::route(const json& v, const std::string& where, Route& out,
                        const std::function<bool(const std::string&, const std::string&)>& link) {
    if (v.is_string()) {
        const bool ok = link(v.get<std::string>(), where);
        // A single name becomes one case with an empty condition, so that Route::scene needs no
        // special form for it.
        out.cases.push_back({{}, v.get<std::string>(), where});
        return ok;
    }
    if (!v.is_array() || v.empty()) {
        problem(where, basics::format("expected a scene name, or a list of {{\"if\": ..., \"scene\": ...}} ending "
                                      "in the scene taken otherwise, got {}",
                                      v.is_array() ? std::string("an empty list") : type_of(v)));
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& c = v[i];
        const std::string at = basics::format("{}/{}", where, i);
        // The last way follows other rules: it may be a bare string, it needs no "if", and it must
        // not have a condition.
        const bool last = i + 1 == v.size();
        Route::Case one;
        one.where = at;
        const json* scene = nullptr;
        if (c.is_string() && last) {
            scene = &c;
        } else if (c.is_object()) {
            for (const auto& item : c.items())
                if (item.key() != "if" && item.key() != "scene" && item.key() != "$comment") {
                    problem(at + "/" + item.key(), basics::format("unknown key \"{}\" (expected one of: if, scene)",
                                                                  basics::printable(item.key())));
                    ok = false;
                }
            const auto when = c.find("if");
            if (when != c.end()) {
                // condition() returns no sign of failure, so the growth of the problem list is
                // what tells that this "if" was bad.
                const std::size_t before = problems_.size();
                one.when = condition(*when, at + "/if");
                ok = ok && problems_.size() == before;
            } else if (!last) {
                problem(at, "missing \"if\": only the last way is taken without a condition");
                ok = false;
            }
            const auto s = c.find("scene");
            if (s == c.end()) {
                problem(at, "missing \"scene\", the scene this way leads to");
                ok = false;
                // Without a scene the way cannot be used, so it is left out, but the loop goes on
                // to check the ways after it.
                continue;
            }
            scene = &*s;
        } else {
            problem(at, basics::format("expected {{\"if\": ..., \"scene\": ...}}{}, got {}",
                                       last ? " or the scene taken otherwise" : "", type_of(c)));
            ok = false;
            continue;
        }
        // Comparing addresses tells whether the way was the bare string itself or an object with a
        // "scene" key, which decides the path to report.
        const std::string scene_at = scene == &c ? at : at + "/scene";
        if (!scene->is_string()) {
            problem(scene_at, basics::format("expected a scene name, got {}", type_of(*scene)));
            ok = false;
            continue;
        }
        one.scene = scene->get<std::string>();
        // link() stands before "&& ok" so that it is called for this scene even when an earlier
        // way has failed.
        ok = link(one.scene, scene_at) && ok;
        // Route::scene takes the last way without testing it, so a condition here would be
        // ignored; it is refused instead.
        if (last && !one.when.always()) {
            problem(at + "/if", "the last way is the one taken otherwise: it takes no \"if\"");
            ok = false;
        }
        out.cases.push_back(std::move(one));
    }
    return ok;
}

// Reads a list of texts with their conditions, in file order. Entries that lack a part are
// reported and left out, and the problem list is the only sign of that.
std::vector<TextVariant> StoryReader::variants(const json& v, const std::string& where) {
    std::vector<TextVariant> out;
    if (!v.is_array() || v.empty()) {
        problem(where, basics::format("expected a list of {{\"if\": ..., \"text\": ...}}, got {}",
                                      v.is_array() ? std::string("an empty list") : type_of(v)));
        return out;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& c = v[i];
        const std::string at = basics::format("{}/{}", where, i);
        if (!c.is_object()) {
            problem(at, basics::format("expected {{\"if\": ..., \"text\": ...}}, got {}", type_of(c)));
            continue;
        }
        for (const auto& item : c.items())
            if (item.key() != "if" && item.key() != "text" && item.key() != "$comment")
                problem(at + "/" + item.key(), basics::format("unknown key \"{}\" (expected one of: if, text)",
                                                              basics::printable(item.key())));
        const auto when = c.find("if");
        const auto text = c.find("text");
        // The checks on "if" and "text" all run before the entry is given up, so one that lacks
        // both gets both messages.
        if (when == c.end()) problem(at, "missing \"if\", when this text shows in place of the object's own");
        if (text == c.end()) problem(at, "missing \"text\"");
        else if (!text->is_string()) problem(at + "/text", basics::format("expected a string, got {}", type_of(*text)));
        if (when == c.end() || text == c.end() || !text->is_string()) continue;
        TextVariant one;
        one.where = at;
        one.when = condition(*when, at + "/if");
        one.text = text->get<std::string>();
        out.push_back(std::move(one));
    }
    return out;
}

// Builds the declarations that the other reading methods look names up in. It reports through the
// list it is given, and a value with a bad declaration is as a rule left out while the rest are
// still read.
StoryDecls StoryReader::declarations(const json& v, const std::string& file, int chapters,
                                     std::vector<std::string>& problems) {
    StoryDecls out;
    const auto problem = [&](const std::string& where, const std::string& what) {
        problems.push_back(basics::format("{}: {}: {}", file, where, what));
    };
    if (!v.is_object()) {
        problem("/state", basics::format("expected an object of story values by name, got {}", type_of(v)));
        return out;
    }
    if (v.size() > kMaxValues) {
        problem("/state", basics::format("declares {} values; the story keeps at most {}", v.size(), kMaxValues));
        return out;
    }
    // The JSON library keeps an object's keys sorted, so slots follow the names in order and not
    // the file: "zeal" written before "anger" still comes after it. Adding a value can therefore
    // shift the slots of others.
    for (const auto& item : v.items()) {
        const std::string& name = item.key();
        if (name == "$comment") continue;
        const std::string at = "/state/" + name;
        if (!basics::is_plain_name(name)) {
            problem(at, basics::format("\"{}\": a name may hold only letters, digits, '_' and '-'",
                                       basics::printable(name)));
            continue;
        }
        StoryValue d;
        d.name = name;
        const json& decl = item.value();
        // In the short form, such as "met": false, the declaration is itself the starting value.
        // The long form turns this pointer to its "default" below.
        const json* initial = &decl;
        if (decl.is_object()) {
            for (const auto& key : decl.items())
                if (key.key() != "default" && key.key() != "values" && key.key() != "min" && key.key() != "max" &&
                    key.key() != "chapter" && key.key() != "$comment")
                    problem(at + "/" + key.key(),
                            basics::format("unknown key \"{}\" (expected one of: default, values, min, max, chapter)",
                                           basics::printable(key.key())));
            if (const auto c = decl.find("chapter"); c != decl.end()) {
                // A bad chapter is reported, but the value is still declared, so that uses of its
                // name do not bring further messages.
                if (is_small_integer(*c) && c->get<long long>() >= 1 && c->get<long long>() <= chapters)
                    d.chapter = c->get<int>();
                else
                    problem(at + "/chapter",
                            basics::format("expected a chapter's number, 1 to {}, got {}", chapters, type_of(*c)));
            }
            const auto words = decl.find("values");
            const auto def = decl.find("default");
            if (words != decl.end()) {
                d.kind = StoryValue::Kind::Word;
                if (!words->is_array() || words->empty() || words->size() > kMaxWords) {
                    problem(at + "/values",
                            basics::format("expected a list of 1 to {} words, got {}", kMaxWords,
                                           words->is_array() ? std::string("a list of ") + std::to_string(words->size())
                                                             : type_of(*words)));
                    continue;
                }
                bool ok = true;
                for (std::size_t i = 0; i < words->size(); ++i) {
                    const json& w = (*words)[i];
                    const std::string wat = basics::format("{}/values/{}", at, i);
                    // The type is tested first, because taking a string reference from another
                    // type would throw.
                    if (!w.is_string() || !basics::is_plain_name(w.get_ref<const std::string&>())) {
                        problem(wat, basics::format("expected a word of letters, digits, '_' and '-', got {}",
                                                    basics::printable(type_of(w))));
                        ok = false;
                    } else if (std::find(d.words.begin(), d.words.end(), w.get<std::string>()) != d.words.end()) {
                        problem(wat, basics::format("\"{}\" is listed twice", w.get<std::string>()));
                        ok = false;
                    } else {
                        d.words.push_back(w.get<std::string>());
                    }
                }
                if (!ok) continue;
                // For a word the range is that of its indexes: three words give 0 to 2.
                d.min = 0;
                d.max = static_cast<int>(d.words.size()) - 1;
                if (def == decl.end()) {
                    out.values.push_back(std::move(d));  // the first word
                    continue;
                }
                initial = &*def;
            } else if (def != decl.end()) {
                initial = &*def;
            } else {
                // Without "values" there is nothing else to tell the kind by: a flag and a number
                // are told apart by their default.
                problem(at, "missing \"default\", the value before the story sets it (or \"values\", its words)");
                continue;
            }
            const auto lo = decl.find("min"), hi = decl.find("max");
            // Bounds make sense for a number only, and the default is what shows that the value is
            // one, so a word list or a default of true is refused here.
            if ((lo != decl.end() || hi != decl.end()) &&
                (d.kind == StoryValue::Kind::Word || !is_small_integer(*initial))) {
                problem(at, "\"min\" and \"max\" are a number's: its default is a whole number");
                continue;
            }
            if (d.kind != StoryValue::Kind::Word && is_small_integer(*initial)) {
                d.kind = StoryValue::Kind::Number;
                // A number runs from 0 to 9 unless the file says otherwise, and each bound can be
                // changed alone: {"default": 3, "max": 20} gives 0 to 20.
                d.min = 0;
                d.max = 9;
                bool ok = true;
                // Both bounds go through the same steps; the pointer in each tuple says which end
                // of the range to set. An absent bound keeps its standard value.
                for (const auto& [key, bound, into] : {std::tuple{"min", lo, &d.min}, std::tuple{"max", hi, &d.max}}) {
                    if (bound == decl.end()) continue;
                    if (is_small_integer(*bound)) *into = bound->get<int>();
                    else {
                        problem(at + "/" + key, basics::format("expected a whole number, got {}", type_of(*bound)));
                        ok = false;
                    }
                }
                if (!ok) continue;
                // An upside-down range could hold no value, and clamping to it in
                // StoryChange::applied would be undefined.
                if (d.min > d.max) {
                    problem(at, basics::format("\"min\" {} is above \"max\" {}", d.min, d.max));
                    continue;
                }
            }
        }
        if (d.kind == StoryValue::Kind::Word) {
            // A default that is not a string gives the end iterator, so it is refused with the
            // same message as a word that is not in the list.
            const auto it = initial->is_string()
                                ? std::find(d.words.begin(), d.words.end(), initial->get_ref<const std::string&>())
                                : d.words.end();
            if (it == d.words.end()) {
                problem(at + "/default", basics::format("expected one of its values ({}), got {}", list_of(d.words),
                                                        basics::printable(type_of(*initial))));
                continue;
            }
            d.initial = static_cast<int>(it - d.words.begin());
        } else if (initial->is_boolean()) {
            d.kind = StoryValue::Kind::Flag;
            d.initial = initial->get<bool>() ? 1 : 0;
        } else if (is_small_integer(*initial)) {
            d.kind = StoryValue::Kind::Number;
            // A number in the short form has had no range set yet, so it gets the usual upper end
            // of 9 here. The long form is excluded because its range is already settled: one
            // declared with "min" 0 and "max" 1 must keep its 1.
            if (d.max == 1 && d.min == 0 && !decl.is_object()) d.max = 9;
            const long long n = initial->get<long long>();
            // The starting value must itself lie in the range, so the state is within bounds from
            // the start. A short form of 12 is refused, as it has no way to give a higher maximum.
            if (n < d.min || n > d.max) {
                problem(at, basics::format("its default {} is outside {} to {}", n, d.min, d.max));
                continue;
            }
            d.initial = static_cast<int>(n);
        } else {
            // What comes here is neither a flag nor a fitting whole number, such as 2.5, a list,
            // or a string default without "values" to choose from.
            problem(at, basics::format("expected true or false, a whole number, or {{\"values\": [words]}}, got {}",
                                       basics::printable(type_of(*initial))));
            continue;
        }
        // Reached only with the kind, range and starting value settled. The place it takes in the
        // list is its index from here on.
        out.values.push_back(std::move(d));
    }
    return out;
}

}  // namespace cr::content
