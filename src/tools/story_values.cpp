#include "tools/story_values.h"

#include <set>

#include <fmt/format.h>

namespace cr::tools {

namespace {

// Every value a condition names, and where the condition is.
void note_reads(const content::Condition& c, const std::string& file, std::set<int>& read,
                std::vector<std::pair<int, std::string>>& places) {
    for (const content::StoryTest& t : c.tests) {
        read.insert(t.value);
        places.emplace_back(t.value, fmt::format("{}: {}", file, c.where));
    }
}

}  // namespace

ValuesCheck check_story_values(const content::Content& content) {
    ValuesCheck out;
    const content::StoryDecls& decls = content.story();
    if (decls.values.empty()) return out;
    std::set<int> set, read;
    std::vector<std::pair<int, std::string>> reads;  // each condition's value, and where it is
    for (const std::string& name : content.scene_names()) {
        const content::SceneDef* def = content.scene(name);
        if (!def) continue;
        for (const content::StoryChanges& changes : def->changes)
            for (const content::StoryChange& c : changes) set.insert(c.value);
        for (const content::ScriptDef& script : def->scripts)
            if (script.contract)
                for (const platform::StoryTell& tell : script.contract->tells)
                    if (const int v = decls.find(tell.value); v >= 0) set.insert(v);
        for (const content::NodeDef& node : def->nodes) {
            note_reads(node.shown_if, def->file, read, reads);
            for (const content::TextVariant& variant : node.variants) note_reads(variant.when, def->file, read, reads);
        }
        for (const content::Route& route : def->routes)
            for (const content::Route::Case& way : route.cases) note_reads(way.when, def->file, read, reads);
    }
    // One error a condition: each is a place to mend.
    std::set<std::string> said;
    for (const auto& [value, where] : reads) {
        if (set.count(value)) continue;
        const content::StoryValue& d = decls.values[static_cast<std::size_t>(value)];
        std::string line = fmt::format("{}: a condition on \"{}\", which nothing in the story sets: it is always {}",
                                       where, d.name, d.shown(d.initial));
        if (said.insert(line).second) out.errors.push_back(std::move(line));
    }
    const std::string game = (content.dir() / "game.json").string();
    for (std::size_t i = 0; i < decls.values.size(); ++i) {
        const int v = static_cast<int>(i);
        if (set.count(v) && !read.count(v))
            out.warnings.push_back(
                fmt::format("{}: /state/{}: set by the story, but no condition reads it", game, decls.values[i].name));
        else if (!set.count(v) && !read.count(v))
            out.warnings.push_back(
                fmt::format("{}: /state/{}: declared, but nothing sets it nor reads it", game, decls.values[i].name));
    }
    return out;
}

}  // namespace cr::tools
