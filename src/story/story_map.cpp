/*
 * Draws the story as pages of marks, lit by what the player has reached, found or taken, and lets
 * the player turn the pages. read_pages and read_mark check the scene's data and keep object
 * numbers, and bind_pages turns them into handles in pages_. on_scene_start lights the marks once
 * and picks the page to open at; after that turn_to is what changes the view, moving page_ and
 * showing or hiding the two buttons to suit.
 */
#include "story/story_map.h"

#include <algorithm>
#include <memory>

#include "platform/progress.h"

namespace cr::story {

namespace {

using platform::Data;
using platform::DataRead;
using platform::DataReader;
using platform::kNothing;
using platform::kStartsHidden;

// One entry of a page's "scenes", "endings" or "ways": its keys, each read
// as a scene's name (spoken of, never loaded) or an object's.
bool read_mark(const Data& d, const std::string& where, bool way, DataReader& reader, StoryMap::Mark& out) {
    const char* expected =
        way ? "an object with \"from\", \"to\" and \"lit\"" : "an object with \"scene\", \"lit\" and \"dim\"";
    if (d.kind != Data::Kind::Object) {
        reader.expected(where, expected, d);
        return false;
    }
    bool fine = true;
    for (const auto& [key, value] : d.members) {
        if (key == "$comment") continue;
        // For a way, "from" is kept in `scene` and "to" in `to`; a scene or an ending fills
        // `scene` alone and may add "dim", which a way refuses.
        const bool scene_key = way ? key == "from" || key == "to" : key == "scene";
        if (!scene_key && key != "lit" && (way || key != "dim")) {
            reader.problem(where + "/" + key, "unknown key \"" + key + "\" (expected one of: " +
                                                  (way ? "from, to, lit" : "scene, lit, dim") + ")");
            fine = false;
            continue;
        }
        if (value.kind != Data::Kind::String) {
            reader.expected(where + "/" + key, scene_key ? "a scene's name" : "an object's name", value);
            fine = false;
            continue;
        }
        if (scene_key) {
            if (!reader.mentions_scene(value.text, where + "/" + key)) fine = false;
            else (key == "to" ? out.to : out.scene) = value.text;
            continue;
        }
        // The lit look is shown once it holds; the dim one is there until then.
        const int node = reader.object(value.text, where + "/" + key, key == "lit" ? kStartsHidden : kNothing);
        if (node < 0) fine = false;
        (key == "lit" ? out.lit : out.dim) = node;
    }
    // Checked after the loop, so the order of the keys does not matter, and only if no key failed,
    // since a refused value leaves its field unset and has been reported already. A missing "dim"
    // passes.
    if (fine && (out.scene.empty() || (way && out.to.empty()) || out.lit < 0)) {
        reader.problem(
            where, std::string("needs ") + (way ? "its \"from\", \"to\" and \"lit\"" : "its \"scene\" and \"lit\""));
        return false;
    }
    return fine;
}

// Goes on past a bad page or mark so that later ones are reported too, but one failure anywhere
// returns an empty result: the map is not built from the pages that happened to be good.
DataRead read_pages(const Data& pages, DataReader& reader) {
    if (pages.kind != Data::Kind::List) {
        reader.expected("/pages", "a list of pages, each a chapter's scenes and ways", pages);
        return {};
    }
    auto out = std::make_shared<std::vector<StoryMap::Page>>();
    bool fine = true;
    for (std::size_t i = 0; i < pages.items.size(); ++i) {
        const Data& p = pages.items[i];
        const std::string where = "/pages/" + std::to_string(i);
        if (p.kind != Data::Kind::Object) {
            reader.expected(where, "an object with \"page\", \"scenes\", \"ways\" and \"endings\"", p);
            fine = false;
            continue;
        }
        StoryMap::Page page;
        for (const auto& [key, value] : p.members) {
            if (key == "$comment") continue;
            const std::string at = where + "/" + key;
            if (key == "page") {
                if (value.kind != Data::Kind::String) {
                    reader.expected(at, "an object's name", value);
                    fine = false;
                } else if ((page.page = reader.object(value.text, at, kStartsHidden)) < 0) {
                    fine = false;
                }
                continue;
            }
            if (key != "scenes" && key != "ways" && key != "endings") {
                reader.problem(at, "unknown key \"" + key + "\" (expected one of: page, scenes, ways, endings)");
                fine = false;
                continue;
            }
            if (value.kind != Data::Kind::List) {
                reader.expected(at, "a list", value);
                fine = false;
                continue;
            }
            // The check above left three keys, so the last branch is "endings".
            auto& marks = key == "scenes" ? page.scenes : key == "ways" ? page.ways : page.endings;
            for (std::size_t j = 0; j < value.items.size(); ++j) {
                StoryMap::Mark m;
                if (read_mark(value.items[j], at + "/" + std::to_string(j), key == "ways", reader, m))
                    marks.push_back(std::move(m));
                else fine = false;
            }
        }
        if (fine && page.page < 0) {
            reader.problem(where, "a page needs its \"page\" object");
            fine = false;
        }
        // A page with mistakes may be added here too; the test of `fine` below then drops the
        // whole list.
        out->push_back(std::move(page));
    }
    if (!fine) return {};
    return {out, {}};
}

}  // namespace

void StoryMap::describe(platform::Contract<StoryMap>& c) {
    c.field("previous", &StoryMap::previous, kStartsHidden)
        .field("next", &StoryMap::next, kStartsHidden)
        .data("pages", true, &read_pages, &StoryMap::bind_pages)
        .handler("Previous", &StoryMap::Previous)
        .handler("Next", &StoryMap::Next)
        .state(&StoryMap::state)
        .words(&StoryMap::words);
}

void StoryMap::bind_pages(const platform::FieldValue& value) {
    const auto pages = std::static_pointer_cast<const std::vector<Page>>(value.data);
    // A number below 0 becomes an empty handle, which is how a mark without "dim" reaches
    // on_scene_start.
    const auto object = [&](int n) { return n >= 0 ? value.object_at(n) : platform::Obj(); };
    const auto lit = [&](const std::vector<Mark>& marks) {
        std::vector<Lit> out;
        for (const Mark& m : marks) out.push_back({m.scene, m.to, object(m.lit), object(m.dim)});
        return out;
    };
    pages_.clear();
    for (const Page& p : *pages) pages_.push_back({object(p.page), lit(p.scenes), lit(p.ways), lit(p.endings)});
}

void StoryMap::on_scene_start() {
    const platform::PlayerProgress& p = progress();
    // A mark that does not hold is left as the scene starts it, with its lit look hidden and its
    // dim one, if it has one, untouched.
    const auto light = [](const Lit& l, bool holds) {
        if (!holds) return;
        l.lit.show();
        if (l.dim) l.dim.hide();
    };
    // The page that lists the last level played. If no page does, it stays 0, the first page; if
    // two do, the later one wins, as the loop runs on.
    int opens = 0;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        for (const Lit& s : pages_[i].scenes) {
            light(s, p.reached(s.scene));
            if (s.scene == p.last_level()) opens = static_cast<int>(i);
        }
        for (const Lit& e : pages_[i].endings) light(e, p.found_ending(e.scene));
        // Here `scene` is the way's "from", so a way lights for that one step between two scenes,
        // not for having reached both.
        for (const Lit& w : pages_[i].ways) light(w, p.took(w.scene, w.to));
    }
    // turn_to indexes pages_ without a check, so an empty list must not get to it.
    if (!pages_.empty()) turn_to(opens);
}

void StoryMap::Previous() {
    if (page_ > 0) turn_to(page_ - 1);
}

// On the last of three pages page_ is 2, and 3 < 3 fails, so the call does nothing rather than
// wrap round to the first.
void StoryMap::Next() {
    if (page_ + 1 < static_cast<int>(pages_.size())) turn_to(page_ + 1);
}

// `page` must be from 0 to pages_.size() - 1; the callers see to that. The old page is hidden
// before the new one is shown, so turning to the page already up leaves it visible, where the
// other order would hide it.
void StoryMap::turn_to(int page) {
    pages_[static_cast<std::size_t>(page_)].page.hide();
    page_ = page;
    pages_[static_cast<std::size_t>(page_)].page.show();
    // Of three pages, the first shows `next` alone, the second both buttons and the third
    // `previous` alone; a single page shows neither.
    if (page_ > 0) previous.show();
    else previous.hide();
    if (page_ + 1 < static_cast<int>(pages_.size())) next.show();
    else next.hide();
}

// The page number decides what Previous and Next do; the marks are set at the start and do not
// change as pages turn, so they are not added.
void StoryMap::state(platform::StateKey& key) const { key.add(static_cast<long long>(page_)); }

void StoryMap::words(platform::Words& w) const {
    w.button("Previous", "Previous chapter");
    w.button("Next", "Next chapter");
}

}  // namespace cr::story
