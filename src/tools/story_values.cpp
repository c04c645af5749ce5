/*
 * Gathers from each scene what it sets and what its conditions read, then compares the two sets
 * over the whole story. A condition on a value outside the set ones becomes an error naming its
 * file and place. A value set but unread, or neither set nor read, becomes a warning.
 */
#include "tools/story_values.h"

#include <set>

#include <fmt/format.h>

#include "tools/story_states.h"

namespace cr::tools {

ValuesCheck check_story_values(const content::Content& content) {
    ValuesCheck out;
    const content::StoryDecls& decls = content.story();
    if (decls.values.empty()) return out;
    std::set<int> set, read;
    // Kept until the scenes are all gathered, since the scene that sets a value may come after the
    // one whose condition reads it.
    std::vector<std::pair<int, std::string>> reads;  // each condition's value, and where it is
    for (const std::string& name : content.scene_names()) {
        const content::SceneDef* def = content.scene(name);
        if (!def) continue;
        const StoryUse use = story_use_of(*def, decls);
        set.insert(use.changed.begin(), use.changed.end());
        for (const content::Condition* c : use.conditions)
            for (const content::StoryTest& t : c->tests) {
                read.insert(t.value);
                reads.emplace_back(t.value, fmt::format("{}: {}", def->file, c->where));
            }
    }
    // One error a condition: each is a place to mend.
    std::set<std::string> said;
    for (const auto& [value, where] : reads) {
        if (set.count(value)) continue;
        const content::StoryValue& d = decls.values[static_cast<std::size_t>(value)];
        std::string line = fmt::format("{}: a condition on \"{}\", which nothing in the story sets: it is always {}",
                                       where, d.name, d.shown(d.initial));
        // A condition that tests one value twice makes the same line twice, and the second is
        // dropped.
        if (said.insert(line).second) out.errors.push_back(std::move(line));
    }
    const std::string game = content.label() + "/game.json";
    for (std::size_t i = 0; i < decls.values.size(); ++i) {
        const int v = static_cast<int>(i);
        // A value read but not set gets no warning here: its conditions are errors already.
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
