/*
 * Turns the data of a scene's "sequences" into a checked Program and plays it back as coroutines.
 * describe ties each data key to a reading function and a bind method: ProgramReader reports what
 * is wrong and resolves names, then the bind methods keep the result and look up this scene's
 * objects. A step refers to its object and to the sequence it starts by number, so the order of
 * names, sequences and objects must stay as it was read. Handlers enter through run, the reveal
 * count through on_frame, and both end in play. Once a load step has run, the shared leaving_ flag
 * stops every sequence at its next step.
 */
#include "story/timeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cr::story {

using platform::Data;
using platform::DataRead;
using platform::DataReader;
using Kind = Step::Kind;

// Compares the names one by one and gives the position of the first match. Callers rely on -1 for
// an unknown name: a "start" step is then refused, and reveal_ stays on the panel.
int Program::find(std::string_view name) const {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

namespace {

// The keys of a step: the one that says what it does, and the keys that go
// with it. In this order a problem lists them.
struct StepForm {
    std::string_view key;
    // Companion keys; a slot not used is an empty view, which matches no key a step may hold.
    std::string_view with[2];
};
// A new kind of step needs its key here, in kStepKeys and in read_form. Missing from kStepKeys it
// is refused as unknown; missing from read_form it is read as a "load".
constexpr StepForm kForms[] = {
    {"show", {}},       {"hide", {}},  {"set", {"param", "to"}},
    {"sprite", {"to"}}, {"sound", {}}, {"wait", {}},
    {"start", {}},      {"ad", {}},    {"load", {}},
    {"story", {}},
};
constexpr std::string_view kStepKeys[] = {"$comment", "show", "hide",  "set", "param", "to",   "sprite",
                                          "sound",    "wait", "start", "ad",  "load",  "story"};

// Longer than any wait a scene means, and within what a float holds exactly enough.
constexpr double kMaxWait_s = 1e6;

std::string quoted(std::string_view s) {
    std::string out(1, '"');
    out.append(s);
    out += '"';
    return out;
}

// An empty list reads as "none", so a message about a timeline without sequences still ends
// sensibly: "(it has: none)".
std::string listed(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

std::string kinds() {
    std::vector<std::string> names;
    for (const auto& f : kForms) names.emplace_back(f.key);
    return listed(names);
}

// Keys that begin with '$' are accepted in a step but are not offered in the message.
std::string key_list() {
    std::vector<std::string> names;
    for (const auto& k : kStepKeys)
        if (k[0] != '$') names.emplace_back(k);
    return listed(names);
}

// A sequence's name is called as "script.Name": letters, digits, '_' and '-'.
bool plain(const std::string& name) {
    // The empty check is needed because all_of is true of an empty string.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Reads a scene's "sequences" into a Program, saying everything that is wrong.
class ProgramReader {
public:
    ProgramReader(DataReader& reader, const Data& sequences) : reader_(reader), sequences_(sequences) {}

    // Gives back a Program even when problems were reported, empty if "sequences" is no object, so
    // read_sequences can use it without a null check.
    std::shared_ptr<Program> read() {
        auto program = std::make_shared<Program>();
        program_ = program.get();
        if (sequences_.kind != Data::Kind::Object) {
            reader_.expected("/sequences", "an object of sequences by name, each a list of steps", sequences_);
            return program;
        }
        // All names go in before any step is read, so a "start" may name a sequence that stands
        // further down. A refused name is kept too, or the numbers would no longer match the
        // positions in sequences_.members.
        for (const auto& [name, steps] : sequences_.members) {
            if (!plain(name))
                reader_.problem("/sequences/" + name,
                                quoted(name) + ": a sequence's name may hold only letters, digits, '_' and '-'");
            program->names.push_back(name);
        }
        // Sized once before the loop, so the reference each read_sequence call fills stays valid.
        program->sequences.resize(program->names.size());
        for (std::size_t i = 0; i < sequences_.members.size(); ++i)
            read_sequence(sequences_.members[i].second, "/sequences/" + program->names[i], program->sequences[i]);
        // Must come last: it follows the starts of every sequence, so all of them have to be read.
        refuse_endless_starts();
        return program;
    }

private:
    void read_sequence(const Data& steps, const std::string& where, std::vector<Step>& out) {
        if (steps.kind != Data::Kind::List) {
            reader_.expected(where, "a list of steps", steps);
            return;
        }
        // A step that fails is left out and reading goes on, so one pass tells of every faulty
        // step. The path uses k, the step's place in the file, which may differ from its place in
        // out.
        for (std::size_t k = 0; k < steps.items.size(); ++k) {
            Step step;
            if (read_step(steps.items[k], where + "/" + std::to_string(k), step)) out.push_back(std::move(step));
        }
    }

    // Reads a step in two passes over its keys: the first finds the one form and any unknown key,
    // the second checks that the other keys go with that form. The second pass needs the form
    // settled, since "to" may stand before "set".
    bool read_step(const Data& s, const std::string& where, Step& step) {
        if (s.kind != Data::Kind::Object) {
            reader_.expected(where, "a step such as { \"wait\": 2 } (one of: " + kinds() + ")", s);
            return false;
        }
        // Remembers a problem without stopping, so the remaining keys are still checked.
        bool ok = true;
        const StepForm* form = nullptr;
        for (const auto& [key, value] : s.members) {
            const auto known = std::find(std::begin(kStepKeys), std::end(kStepKeys), key);
            if (known == std::end(kStepKeys)) {
                reader_.problem(where + "/" + key,
                                "unknown key " + quoted(key) + " (expected one of: " + key_list() + ")");
                ok = false;
                continue;
            }
            for (const auto& f : kForms) {
                if (f.key != key) continue;
                // The first form key met stays the form. { "show": "a", "wait": 2 } is reported as
                // having both "show" and "wait", and then read on as a "show".
                if (form) {
                    reader_.problem(where, "a step does one thing; this one has both " + quoted(form->key) + " and " +
                                               quoted(key) + ": make them two steps");
                    ok = false;
                } else {
                    form = &f;
                }
            }
        }
        if (!form) {
            // Said only if nothing was wrong before: a step with just a misspelt key has already
            // been reported as having an unknown key, and needs no second message.
            if (ok) reader_.problem(where, "a step needs one of: " + kinds());
            return false;
        }
        for (const auto& member : s.members) {
            // The web build's older compiler lets no lambda capture a structured binding.
            const std::string& key = member.first;
            const bool own = key[0] == '$' || key == form->key || key == form->with[0] || key == form->with[1];
            if (own) continue;
            // An unknown key, or the key of a second form, is no form's companion, so it is not
            // found here and not reported twice.
            const auto belongs = std::find_if(std::begin(kForms), std::end(kForms),
                                              [&](const StepForm& f) { return f.with[0] == key || f.with[1] == key; });
            if (belongs != std::end(kForms) && belongs->key != key) {
                reader_.problem(where + "/" + key, quoted(key) + " goes with a " + quoted(belongs->key) +
                                                       " step, not with a " + quoted(form->key) + " one");
                ok = false;
            }
        }
        const std::string at = where + "/" + std::string(form->key);
        // The form was set from a key among these same members, so find has a value to give.
        const Data& value = *s.find(form->key);
        // read_form stands before ok on purpose: the other way round, an earlier problem would
        // skip it and its own problems would go unsaid.
        return read_form(*form, s, value, where, at, step) && ok;
    }

    // Gives a pointer into the data itself, valid only as long as that data, or null once the
    // problem has been reported.
    const std::string* text(const Data& v, const std::string& where, std::string_view what) {
        if (v.kind == Data::Kind::String) return &v.text;
        reader_.expected(where, what, v);
        return nullptr;
    }

    // Gives each object one slot in Program::objects however many steps name it. Show A, hide A,
    // show B leaves the list [A, B] and the steps with object 0, 0 and 1.
    bool object(const Data& v, const std::string& where, unsigned needs, Step& step) {
        const std::string* name = text(v, where, "an object name");
        if (!name) return false;
        const int node = reader_.object(*name, where, needs);
        if (node < 0) return false;
        auto& objects = program_->objects;
        const auto it = std::find(objects.begin(), objects.end(), node);
        // Taken before the push_back, which may invalidate the iterator. For a new object it is
        // the end, so the difference is the old size, exactly the slot the object is about to get.
        step.object = static_cast<int>(it - objects.begin());
        if (it == objects.end()) objects.push_back(node);
        return true;
    }

    // Fills the step for its form, resolving names through the reader. False means that the step
    // must not be kept, even if it is partly filled.
    bool read_form(const StepForm& form, const Data& s, const Data& value, const std::string& where,
                   const std::string& at, Step& step) {
        const std::string_view key = form.key;
        if (key == "show" || key == "hide") {
            step.kind = key == "show" ? Kind::Show : Kind::Hide;
            return object(value, at, platform::kNothing, step);
        }
        if (key == "set") return read_set(s, value, where, at, step);
        if (key == "sprite") {
            step.kind = Kind::SetSprite;
            // The result is held back so that a bad object name and a bad "to" are both reported
            // in one reading.
            bool ok = object(value, at, platform::kSpriteRenderer, step);
            const Data* to = s.find("to");
            if (!to) {
                reader_.problem(where, "a \"sprite\" step needs \"to\", the sprite its object is to show");
                return false;
            }
            const std::string* name = text(*to, where + "/to", "a sprite name");
            if (!name) return false;
            step.sprite = reader_.sprite(*name, where + "/to");
            return ok && static_cast<bool>(step.sprite);
        }
        if (key == "sound") {
            step.kind = Kind::PlaySound;
            const std::string* name = text(value, at, "a sound clip name");
            if (!name) return false;
            step.sound = reader_.sound(*name, at);
            return step.sound.clip() != nullptr;
        }
        if (key == "wait") {
            step.kind = Kind::Wait;
            const bool number = value.kind == Data::Kind::Integer || value.kind == Data::Kind::Number;
            // Both ends are allowed: 0 and 1e6 pass. The isfinite test is needed for NaN, which is
            // neither below 0 nor above the limit and would slip through the comparisons.
            if (!number || !std::isfinite(value.number) || value.number < 0 || value.number > kMaxWait_s) {
                reader_.expected(at, "a number of seconds of 0 or more", value);
                return false;
            }
            step.seconds = static_cast<float>(value.number);
            return true;
        }
        if (key == "start") {
            step.kind = Kind::Start;
            const std::string* name = text(value, at, "the name of one of the timeline's sequences");
            if (!name) return false;
            step.number = program_->find(*name);
            // No step may keep a negative number, since refuse_endless_starts and play both use it
            // as an index.
            if (step.number < 0) {
                reader_.problem(
                    at, "no sequence " + quoted(*name) + " in this timeline (it has: " + listed(program_->names) + ")");
                return false;
            }
            return true;
        }
        if (key == "ad") {
            const std::string* format = text(value, at, "\"interstitial\" or \"rewarded\"");
            if (!format) return false;
            if (*format != "interstitial" && *format != "rewarded") {
                reader_.expected(at, "\"interstitial\" or \"rewarded\"", value);
                return false;
            }
            step.kind = *format == "interstitial" ? Kind::Interstitial : Kind::Rewarded;
            return true;
        }
        if (key == "story") {
            step.kind = Kind::Story;
            step.change = reader_.story_change(value, at);
            return static_cast<bool>(step.change);
        }
        // "load": a scene, or a route by the story's state
        step.kind = Kind::Load;
        // A string or a list goes on to the reader's route; any other kind is refused here.
        if (value.kind != Data::Kind::String && value.kind != Data::Kind::List) {
            reader_.expected(at, "a scene name", value);
            return false;
        }
        return reader_.route(value, at, step.scene);
    }

    // { "set": "player", "param": "puncher" } sets a bool to true;
    // with "to": 2, an integer.
    bool read_set(const Data& s, const Data& value, const std::string& where, const std::string& at, Step& step) {
        // As with "sprite", a bad object does not stop the checks of "param" and "to".
        bool ok = object(value, at, platform::kAnimator, step);
        const Data* param = s.find("param");
        if (!param) {
            reader_.problem(where, "a \"set\" step needs \"param\", the animation parameter it sets");
            return false;
        }
        const std::string* name = text(*param, where + "/param", "the name of a parameter");
        if (!name) return false;
        if (name->empty()) {
            reader_.problem(where + "/param", "expected the name of a parameter, got an empty string");
            return false;
        }
        step.param = *name;
        // A bool unless "to" turns out to be an integer, which changes the kind below.
        step.kind = Kind::SetBool;
        const Data* to = s.find("to");
        // Leaving "to" out and giving true mean the same.
        if (!to || (to->kind == Data::Kind::Bool && to->boolean)) return ok;
        if (to->kind == Data::Kind::Bool) {
            reader_.problem(where + "/to",
                            "bool parameters are only ever set to true, so setting one to false is never seen");
            return false;
        }
        // Checked before the cast to int, which would otherwise change a value that does not fit:
        // 2147483647 is taken, 2147483648 refused.
        if (to->kind != Data::Kind::Integer || to->integer < std::numeric_limits<int>::min() ||
            to->integer > std::numeric_limits<int>::max()) {
            reader_.expected(where + "/to", "true or an integer", *to);
            return false;
        }
        step.kind = Kind::SetInt;
        step.number = static_cast<int>(to->integer);
        return ok;
    }

    // A start before a sequence's first wait runs inside the step that
    // starts it; a ring of such starts would never return.
    void refuse_endless_starts() {
        // Builds a graph of the starts each sequence makes before its first wait or load, then
        // searches from each sequence for a way back to itself.
        const auto& seqs = program_->sequences;
        const std::size_t n = seqs.size();
        std::vector<std::vector<std::size_t>> at_once(n);
        for (std::size_t i = 0; i < n; ++i)
            for (const Step& step : seqs[i]) {
                // Steps after a wait run later, and steps after a load do not run at all, so
                // neither can close a ring. The length of the wait does not matter here.
                if (step.kind == Kind::Wait || step.kind == Kind::Load) break;
                if (step.kind == Kind::Start) at_once[i].push_back(static_cast<std::size_t>(step.number));
            }
        std::vector<bool> told(n, false);  // one problem a ring, at the first of its sequences
        for (std::size_t i = 0; i < n; ++i) {
            if (told[i]) continue;
            // Breadth first from i, keeping the way back, until i is met again.
            std::vector<int> from(n, -1);
            std::vector<std::size_t> queue{i};
            bool ring = false;
            // The ring test is needed because the break below leaves only the inner loop.
            for (std::size_t q = 0; q < queue.size() && !ring; ++q)
                for (std::size_t next : at_once[queue[q]]) {
                    if (next == i) {
                        from[i] = static_cast<int>(queue[q]);
                        ring = true;
                        break;
                    }
                    // Already queued from elsewhere. Skipping it ends the search even where there
                    // is a ring that does not pass through i.
                    if (from[next] >= 0) continue;
                    from[next] = static_cast<int>(queue[q]);
                    queue.push_back(next);
                }
            // A sequence that merely leads into a ring never meets itself again, so it is passed
            // over; the ring is reported at one of its own members.
            if (!ring) continue;
            std::vector<std::string> way{program_->names[i]};
            // Follows the way back and puts each name in front. If a starts b, b starts c and c
            // starts a, from[a] is c and from[c] is b, so way grows from [a] to [c, a] to [b, c,
            // a], and the insert below makes it "a -> b -> c -> a". A sequence that starts itself
            // skips the loop and gives "a -> a".
            for (std::size_t k = static_cast<std::size_t>(from[i]); k != i; k = static_cast<std::size_t>(from[k]))
                way.insert(way.begin(), program_->names[k]);
            way.insert(way.begin(), program_->names[i]);
            for (const auto& w : way) told[static_cast<std::size_t>(program_->find(w))] = true;
            std::string ring_text;
            for (const auto& w : way) ring_text += (ring_text.empty() ? "" : " -> ") + w;
            reader_.problem("/sequences/" + program_->names[i],
                            "starts itself before any wait (" + ring_text + "), so it would never return");
        }
    }

    DataReader& reader_;
    const Data& sequences_;
    Program* program_ = nullptr;
};

DataRead read_sequences(const Data& sequences, DataReader& reader) {
    DataRead out;
    std::shared_ptr<Program> program = ProgramReader(reader, sequences).read();
    // Each sequence becomes a handler under its own name. The lambda holds the number, not the
    // name, so a call needs no search. Its cast requires that the script given is a Timeline.
    for (std::size_t i = 0; i < program->names.size(); ++i)
        out.handlers.push_back({program->names[i], [i](platform::Script& s) { static_cast<Timeline&>(s).run(i); }});

    // What the count does when it runs out: one of the two, said once.
    const bool has_panel = reader.field("panel") != nullptr, has_reveal = reader.field("reveal") != nullptr;
    if (has_panel && has_reveal)
        reader.problem("/reveal",
                       "a timeline shows its \"panel\" or starts its \"reveal\" sequence when panelTime "
                       "runs out, not both");
    if (!has_panel && !has_reveal)
        reader.problem("/sequences",
                       "a timeline needs \"panel\", the object shown when panelTime runs out, or "
                       "\"reveal\", the sequence started then");
    if (reader.field("cover") && !has_reveal)
        reader.problem("/cover", "\"cover\" is hidden while the count runs towards \"reveal\", which is not set");
    // The Program is handed over even when problems were reported above.
    out.value = std::move(program);
    return out;
}

// Checks the name against the raw "sequences" data and keeps only the name; its number is found in
// on_scene_start. On a problem the value stays empty.
DataRead read_reveal(const Data& reveal, DataReader& reader) {
    DataRead out;
    if (reveal.kind != Data::Kind::String) {
        reader.expected("/reveal", "the name of one of the timeline's sequences", reveal);
        return out;
    }
    const Data* sequences = reader.field("sequences");
    if (!sequences || sequences->kind != Data::Kind::Object) return out;  // said of "sequences" itself
    if (!sequences->find(reveal.text)) {
        std::vector<std::string> names;
        for (const auto& m : sequences->members) names.push_back(m.first);
        reader.problem("/reveal",
                       "no sequence " + quoted(reveal.text) + " in this timeline (it has: " + listed(names) + ")");
        return out;
    }
    out.value = std::make_shared<const std::string>(reveal.text);
    return out;
}

}  // namespace

void Timeline::describe(platform::Contract<Timeline>& c) {
    c.role(platform::Role::Level)
        .state(&Timeline::timeline_state)
        .data("sequences", true, &read_sequences, &Timeline::bind_sequences)
        .field("panelTime", &Timeline::panelTime)
        .optional("panel", &Timeline::panel)
        .data("reveal", false, &read_reveal, &Timeline::bind_reveal)
        .optional("cover", &Timeline::cover);
}

// A view of a constant table, so it stays valid for the whole run. It includes "$comment", unlike
// the list in a problem message.
std::span<const std::string_view> Timeline::step_keys() { return kStepKeys; }

// Fills objects_ in the order of Program::objects, so that a step's object number indexes both.
void Timeline::bind_sequences(const platform::FieldValue& value) {
    // The cast must name the type read_sequences stored, as the value does not carry it. The
    // Program is held as const, and play only reads from it.
    program_ = std::static_pointer_cast<const Program>(value.data);
    // Cleared first, so binding again replaces the objects instead of adding to them and shifting
    // their numbers.
    objects_.clear();
    objects_.reserve(program_->objects.size());
    for (int node : program_->objects) objects_.push_back(value.object_at(node));
}

void Timeline::bind_reveal(const platform::FieldValue& value) {
    reveal_name_ = std::static_pointer_cast<const std::string>(value.data);
}

// The reveal timer, the sequence it starts and whether a load step has run;
// the steps themselves run in the engine's sequences.
void Timeline::timeline_state(platform::StateKey& key) const {
    level_state(key);
    key.add(static_cast<long long>(reveal_));
    key.add(leaving_);
}

void Timeline::on_scene_start() {
    timerOn = true;
    // Looked up here and not in bind_reveal, so it does not matter which of the two was bound
    // first. Without a reveal name, reveal_ stays -1 and on_frame takes the panel branch.
    if (reveal_name_ && program_) reveal_ = program_->find(*reveal_name_);
}

void Timeline::on_frame() {
    // Hands over a function that makes the sequence, not the sequence itself, so a new one is made
    // only if reveal_sequence calls it.
    if (reveal_ >= 0) reveal_sequence([this] { return play(static_cast<std::size_t>(reveal_)); }, cover);
    else reveal_panel(panel);
}

// After a load step, a button that calls a handler starts nothing more.
void Timeline::run(std::size_t sequence) {
    if (!leaving_) start(play(sequence));
}

// The loop refers to a step inside program_ across each wait, so the Program must not be replaced
// while a sequence runs. The number is passed by value and so is kept in the coroutine itself.
platform::Sequence Timeline::play(std::size_t sequence) {
    for (const Step& step : program_->sequences[sequence]) {
        // Asked before every step because another sequence may have loaded a scene during a wait:
        // if A waits 2 seconds and B loads meanwhile, A stops here when it resumes.
        if (leaving_) co_return;
        // Steps that name no object carry -1 and get an empty Obj, which their cases below do not
        // use.
        const platform::Obj object =
            step.object >= 0 ? objects_[static_cast<std::size_t>(step.object)] : platform::Obj();
        switch (step.kind) {
            case Kind::Show: object.show(); break;
            case Kind::Hide: object.hide(); break;
            // Takes no value, which is why read_set refuses "to": false.
            case Kind::SetBool: object.animator().set_bool(step.param); break;
            case Kind::SetInt: object.animator().set_int(step.param, step.number); break;
            case Kind::SetSprite: object.sprite_renderer().set(step.sprite); break;
            case Kind::PlaySound:
                // A timeline without an object of its own plays its sounds at the default
                // position.
                play_sound(step.sound, own_object() ? own_object().position() : platform::Vec2{}, 1.0f);
                break;
            case Kind::Wait: co_await wait(step.seconds); break;
            // Does not wait for the started sequence to end: this one goes on with its next step.
            // If the started one has already run a load, the check at the top of the loop ends
            // this one.
            case Kind::Start: start(play(static_cast<std::size_t>(step.number))); break;
            case Kind::Interstitial: request_interstitial(); break;
            case Kind::Rewarded: request_rewarded(); break;
            case Kind::Story: change_story(step.change); break;
            case Kind::Load:
                load_scene(step.scene);
                // Stops the other sequences, while the co_return ends this one, so steps written
                // after a load have no effect.
                leaving_ = true;
                co_return;
        }
    }
}

}  // namespace cr::story
