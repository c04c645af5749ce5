/*
 * Turns the player's progress into one JSON document and back, and updates it as scenes are
 * entered. load() hands the store's text to parse(), which fills the sets, the settings and the
 * story values; entered() and set_settings() change them and end in save(), which writes what
 * text() builds. last_written_ joins the two directions: it holds the text known to be in the
 * store, so an unchanged document is not written again. load() belongs before the first scene is
 * entered, because it adds to what is already held and entered() saves at once.
 */
#include "front/progress.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "basics/format.h"
#include "content/json_file.h"
#include "content/story_reader.h"
#include "basics/text.h"

namespace cr::front {

namespace {

using nlohmann::json;

// A save nests three deep; anything deeper is no save of ours, and is
// refused before parsing so that it cannot exhaust the stack.
constexpr std::size_t kMaxSaveNesting = 8;
// No chapter list holds more than this, and no save names more scenes.
constexpr std::size_t kMaxNamesInASave = 10000;

}  // namespace

std::string Progress::load() {
    std::string text, why;
    const SaveStore::Read read = store_.read(text, why);
    // No save is the normal first start: the defaults stand, nothing is put aside and no line is
    // returned.
    if (read == SaveStore::Read::Missing) return {};
    std::vector<std::string> dropped;
    bool kept = false;
    // For an unreadable save the store has already filled why; for a text that was read, the size
    // test or parse() fills it.
    if (read == SaveStore::Read::Found) {
        if (text.size() > kMaxSaveBytes) why = basics::format("it is larger than {} bytes", kMaxSaveBytes);
        else kept = parse(text, why, dropped);
    }
    // Only a save kept whole counts as already written. Otherwise last_written_ is left alone, so
    // that the next save() replaces a document that was refused or kept in part.
    if (kept && dropped.empty()) {
        last_written_ = text;
        return {};
    }
    // Whatever was wrong, the file is kept as it was for whoever wants it,
    // and the next save is a new one.
    const std::string aside = store_.keep_aside();
    const std::string where = aside.empty() ? std::string("it could not be kept aside and will be written over")
                                            : basics::format("kept as {}", aside);
    if (kept) {
        std::string what;
        for (const auto& d : dropped) what += (what.empty() ? "" : "; ") + d;
        return basics::format("the save holds what this game cannot keep ({}); starting with the rest, {}", what,
                              where);
    }
    return basics::format("the save cannot be read ({}); starting afresh, {}", why, where);
}

// Works in two stages. Up to the version tests a fault returns false with why set and no member
// touched, so a refused save leaves the defaults. After them each part is judged alone: what fits
// is stored, what does not adds a line to dropped, and the result is true even if nothing fitted.
// An absent part is passed over without a line, which is how a version 1 save loads.
bool Progress::parse(const std::string& text, std::string& why, std::vector<std::string>& dropped) {
    if (basics::nesting_depth(text) > kMaxSaveNesting) {
        why = "it nests deeper than a save does";
        return false;
    }
    const json doc = content::parse_json(text);
    if (doc.is_discarded()) {
        why = "it is not JSON, or it stops short";
        return false;
    }
    if (!doc.is_object()) {
        why = "it is not a JSON object";
        return false;
    }
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer()) {
        why = "it has no version";
        return false;
    }
    // Past a long long, read as one it would wrap round to a negative.
    if (version->is_number_unsigned() || version->get<long long>() > kSaveVersion) {
        // The parser holds an integer without a minus sign as unsigned. 3 is refused here as
        // newer, and so is 18446744073709551615, which would be -1 as a long long; 1 and 2 go on.
        if (version->get<unsigned long long>() > static_cast<unsigned long long>(kSaveVersion)) {
            why = basics::format("it is of version {}, newer than this game's {}", version->dump(), kSaveVersion);
            return false;
        }
    }
    // Zero and negative numbers are what is left to refuse, and the value now fits a long long.
    if (version->get<long long>() < 1) {
        why = basics::format("its version {} is no version", version->get<long long>());
        return false;
    }

    // text() would not write an unknown key back, so it is reported and the file put aside. A new
    // top-level key in text() has to be named here too, or the game's own saves would be reported
    // at the next load.
    for (const auto& [key, value] : doc.items())
        if (key != "version" && key != "reached" && key != "finished_chapters" && key != "last_level" &&
            key != "settings" && key != "story" && key != "ways" && key != "endings")
            dropped.push_back(basics::format("an unknown \"{}\"", basics::printable(key)));

    if (const auto r = doc.find("reached"); r != doc.end()) {
        if (!r->is_array() || r->size() > kMaxNamesInASave) {
            dropped.push_back("\"reached\", which is not a list of scenes");
        } else {
            std::size_t unknown = 0;
            for (const json& name : *r) {
                // is_string() has to come first, since get_ref() throws on a value of another
                // type. A name listed twice merges in the set and does not count as unknown.
                if (name.is_string() && content_.has_scene(name.get_ref<const std::string&>()))
                    reached_.insert(name.get<std::string>());
                else ++unknown;
            }
            if (unknown) dropped.push_back(basics::format("{} reached scene(s) the game does not have", unknown));
        }
    }
    if (const auto f = doc.find("finished_chapters"); f != doc.end()) {
        if (!f->is_array() || f->size() > kMaxNamesInASave) {
            dropped.push_back("\"finished_chapters\", which is not a list of chapter numbers");
        } else {
            std::size_t unknown = 0;
            for (const json& n : *f) {
                // An unsigned number past the range of a long long turns negative here and fails
                // the lower bound. The upper bound is what lets the number be narrowed to int
                // unchanged.
                if (n.is_number_integer() && n.get<long long>() >= 1 && n.get<long long>() <= chapters())
                    finished_.insert(static_cast<int>(n.get<long long>()));
                else ++unknown;
            }
            if (unknown) dropped.push_back(basics::format("{} finished chapter(s) the game does not have", unknown));
        }
    }
    if (const auto w = doc.find("ways"); w != doc.end()) {
        if (!w->is_array() || w->size() > kMaxNamesInASave) {
            dropped.push_back("\"ways\", which is not a list of ways");
        } else {
            std::size_t unknown = 0;
            for (const json& way : *w) {
                const auto scene = [&](std::size_t i) {
                    return way[i].is_string() && content_.has_scene(way[i].get_ref<const std::string&>());
                };
                // The order of the tests matters: scene() indexes way with no bounds check, so it
                // may run only once way is known to be an array of two.
                if (way.is_array() && way.size() == 2 && scene(0) && scene(1))
                    ways_.insert({way[0].get<std::string>(), way[1].get<std::string>()});
                else ++unknown;
            }
            if (unknown)
                dropped.push_back(basics::format("{} way(s) taken between scenes the game does not have", unknown));
        }
    }
    if (const auto e = doc.find("endings"); e != doc.end()) {
        if (!e->is_array() || e->size() > kMaxNamesInASave) {
            dropped.push_back("\"endings\", which is not a list of endings");
        } else {
            const std::vector<std::string>& endings = content_.endings();
            std::size_t unknown = 0;
            for (const json& name : *e) {
                // An ending has to be on the content's own list; being a scene of the game is not
                // enough.
                if (name.is_string() &&
                    std::find(endings.begin(), endings.end(), name.get_ref<const std::string&>()) != endings.end())
                    endings_.insert(name.get<std::string>());
                else ++unknown;
            }
            if (unknown) dropped.push_back(basics::format("{} ending(s) found that the game does not have", unknown));
        }
    }
    if (const auto l = doc.find("last_level"); l != doc.end()) {
        // Were the empty name dropped, the save of a player who has entered no chapter yet would
        // be put aside at the next start. A scene outside the chapters is dropped, in keeping with
        // entered(), which records chapter scenes alone.
        if (l->is_string() && l->get_ref<const std::string&>().empty()) {
            // No level played yet: what this game writes until there is one.
        } else if (l->is_string() && content_.has_scene(l->get_ref<const std::string&>()) &&
                   content_.chapter_of(l->get_ref<const std::string&>()) > 0)
            last_level_ = l->get<std::string>();
        else if (l->is_string())
            dropped.push_back(basics::format("the last level \"{}\", which the game does not have",
                                             basics::printable(l->get_ref<const std::string&>())));
        else dropped.push_back("\"last_level\", which is not a scene name");
    }
    if (const auto s = doc.find("settings"); s != doc.end()) {
        if (!s->is_object()) {
            dropped.push_back("\"settings\", which is not an object");
        } else {
            for (const auto& [key, value] : s->items()) {
                // Each branch tests the key and the value together, so a known key with a bad
                // value falls through to the last else and its setting stays as it was: a volume
                // of 1.5 is dropped, not clamped. A setting added to text() needs a branch here as
                // well.
                if (key == "sound" && value.is_boolean()) settings_.sound = value.get<bool>();
                else if (key == "volume" && value.is_number() && value.get<double>() >= 0 && value.get<double>() <= 1)
                    settings_.volume = static_cast<float>(value.get<double>());
                else if (key == "reduced_motion" && value.is_boolean()) settings_.reduced_motion = value.get<bool>();
                else if (key == "ads" && value == "personalised") settings_.personalised_ads = true;
                else if (key == "ads" && value == "non_personalised") settings_.personalised_ads = false;
                else if (key == "speed_seen_scenes" && value.is_boolean()) settings_.speed_seen = value.get<bool>();
                else if (key == "hold_hint_shown" && value.is_boolean()) settings_.hold_hint_shown = value.get<bool>();
                else dropped.push_back(basics::format("the setting \"{}\"", basics::printable(key)));
            }
        }
    }
    if (const auto st = doc.find("story"); st != doc.end()) {
        if (!st->is_object()) {
            dropped.push_back("\"story\", which is not an object");
        } else {
            const content::StoryDecls& decls = content_.story();
            for (const auto& [key, value] : st->items()) {
                // story_ begins with the declared initial values and shares its indices with
                // decls.values, so a value that is absent from the save or refused keeps its
                // initial one.
                const int index = decls.find(key);
                if (index < 0) {
                    dropped.push_back(
                        basics::format("the story value \"{}\", which the game does not have", basics::printable(key)));
                    continue;
                }
                const std::optional<int> held =
                    content::story_value_of(decls.values[static_cast<std::size_t>(index)], value);
                if (held) story_[static_cast<std::size_t>(index)] = *held;
                else
                    dropped.push_back(basics::format("the story value \"{}\", which is not one of its values",
                                                     basics::printable(key)));
            }
        }
    }
    return true;
}

// Equal progress has to give equal text, because save() compares it with the last one written. The
// sets iterate in sorted order, so the order in which scenes were reached leaves no trace. A
// volume of 0.7f, about 0.69999999 as a double, is written as 0.7 and reads back as 0.7f.
std::string Progress::text() const {
    json doc = json::object();
    doc["version"] = kSaveVersion;
    doc["reached"] = json::array();
    for (const auto& name : reached_) doc["reached"].push_back(name);
    doc["finished_chapters"] = json::array();
    for (int n : finished_) doc["finished_chapters"].push_back(n);
    doc["ways"] = json::array();
    for (const auto& [from, to] : ways_) doc["ways"].push_back(json::array({from, to}));
    doc["endings"] = json::array();
    for (const auto& name : endings_) doc["endings"].push_back(name);
    doc["last_level"] = last_level_;
    json settings = json::object();
    settings["sound"] = settings_.sound;
    // In whole hundredths, so that a volume saves and reads back the same.
    settings["volume"] = std::round(static_cast<double>(settings_.volume) * 100) / 100;
    // Left out until the player has chosen, so that after a reload reduced_motion() still follows
    // the platform.
    if (settings_.reduced_motion) settings["reduced_motion"] = *settings_.reduced_motion;
    // The player's answer to the consent screen; none until they have given one.
    if (settings_.personalised_ads) settings["ads"] = *settings_.personalised_ads ? "personalised" : "non_personalised";
    // A save from before this setting reads as on, as a new player's is.
    settings["speed_seen_scenes"] = settings_.speed_seen;
    if (settings_.hold_hint_shown) settings["hold_hint_shown"] = true;
    doc["settings"] = std::move(settings);
    doc["story"] = content::story_json(content_.story(), story_);
    return doc.dump();
}

bool Progress::in_story(const std::string& scene) const {
    const auto& endings = content_.endings();
    // Endings are looked up apart from the chapters, as an ending may lie outside all of them.
    return content_.chapter_of(scene) > 0 || std::find(endings.begin(), endings.end(), scene) != endings.end();
}

void Progress::entered(std::string_view scene, std::string_view from) {
    const std::string name(scene);
    // insert() reports false for a name already in the set, so this is true from the second entry
    // on, counting entries from a loaded save.
    entered_again_ = !reached_.insert(name).second;
    // A way of the story is one between two of its scenes: the menus' jumps
    // into a chapter, and the credits' way back to the menu, are no part of it.
    if (!from.empty() && in_story(name) && in_story(std::string(from))) ways_.insert({std::string(from), name});
    const auto& endings = content_.endings();
    if (std::find(endings.begin(), endings.end(), name) != endings.end()) endings_.insert(name);
    const int chapter = content_.chapter_of(name);
    // Menus, and endings outside the chapters, leave the last level as it was.
    if (chapter > 0) last_level_ = name;
    // Reaching a chapter's end finishes it: from within the chapter when the
    // end is the next chapter's first scene, else however the player came.
    for (int n = 1; n <= chapters(); ++n) {
        // Chapter numbers start at 1, the vector at 0. Say chapter 1 ends at the first scene of
        // chapter 2: coming from a scene of chapter 1 finishes it, while a jump there from a scene
        // of no chapter does not.
        const content::ChapterDef& c = content_.chapters()[static_cast<std::size_t>(n - 1)];
        if (c.end != name) continue;
        if (content_.chapter_of(c.end) == n || content_.chapter_of(previous_) == n) finished_.insert(n);
    }
    // Moved on only after the loop, which still needs the scene before this one. It is not part of
    // the saved document, so it is empty again in a new run.
    previous_ = name;
    save();
}

// Finished is tested first, so replaying a finished chapter does not turn it back to Started.
// Otherwise one reached scene of the chapter is enough for Started.
platform::ChapterState Progress::chapter(int number) const {
    if (finished_.count(number)) return platform::ChapterState::Finished;
    for (const auto& name : reached_)
        if (content_.chapter_of(name) == number) return platform::ChapterState::Started;
    return platform::ChapterState::Unplayed;
}

void Progress::set_settings(const platform::PlayerSettings& settings) {
    settings_ = settings;
    // Keeps the volume within the range parse() accepts, so that 1.5 is saved as 1 and not dropped
    // at the next load.
    settings_.volume = std::clamp(settings_.volume, 0.f, 1.f);
    save();
}

// Called on each scene entry and settings change. story_changed() does not call it, so new story
// values reach the store with the next of those. After a failed write last_written_ stays as it
// was, and the next call tries again.
void Progress::save() {
    std::string out = text();
    if (out == last_written_) return;  // the same again costs nothing
    std::string why;
    if (store_.write(out, why)) last_written_ = std::move(out);
    else if (!write_failed_) {
        // Never reset, and set whether or not a handler is there, so on_write_problem has to be
        // assigned before the first save to be told of a failure. The handler is tested because
        // calling an empty std::function throws.
        write_failed_ = true;
        if (on_write_problem)
            on_write_problem(basics::format("the save cannot be written ({}); playing on without saving", why));
    }
}

}  // namespace cr::front
