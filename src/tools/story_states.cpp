// The story's state cut down, scene by scene, to what the conditions ahead
// can tell apart.
#include "tools/story_states.h"

#include <algorithm>
#include <deque>

namespace cr::tools {

namespace {

using content::StoryTest;

// The scene and every scene it may lead to, short of those in `past`
// (entered, they forget the value) and what lies only beyond them.
std::set<std::string> reach_from(const SceneLinks& links, const std::string& scene, const std::set<std::string>& past) {
    std::set<std::string> seen{scene};
    std::deque<std::string> todo{scene};
    while (!todo.empty()) {
        const auto it = links.find(todo.front());
        todo.pop_front();
        if (it == links.end()) continue;
        for (const auto& next : it->second)
            if (!past.count(next) && seen.insert(next).second) todo.push_back(next);
    }
    return seen;
}

// Every test of a scene's conditions, in turn.
template <class F>
void for_each_test(const StoryUse& use, F&& f) {
    for (const content::Condition* c : use.conditions)
        for (const StoryTest& t : c->tests) f(t);
}

}  // namespace

StoryUse story_use_of(const content::SceneDef& def, const content::StoryDecls& decls) {
    StoryUse use;
    for (const content::ScriptDef& script : def.scripts)
        if (script.contract)
            for (const auto& told : script.contract->tells)
                if (const int v = decls.find(told.value); v >= 0) use.changed.insert(v);
    for (const content::Route& route : def.routes)
        for (const auto& c : route.cases) use.conditions.push_back(&c.when);
    for (const content::NodeDef& n : def.nodes) {
        use.conditions.push_back(&n.shown_if);
        for (const content::TextVariant& v : n.variants) use.conditions.push_back(&v.when);
    }
    for (const content::StoryChanges& changes : def.changes)
        for (const content::StoryChange& c : changes) {
            use.changed.insert(c.value);
            if (c.add) use.moved.insert(c.value);
        }
    return use;
}

int StoryStates::Cut::apply(int value, int initial) const {
    switch (kind) {
        case Kind::Unread: return initial;
        case Kind::Exact: return value;
        case Kind::Classes: break;
    }
    const auto run = std::upper_bound(starts.begin(), starts.end(), value);
    if (run == starts.begin()) return value;  // below the value's range: never held
    return stands_for[static_cast<std::size_t>(run - starts.begin() - 1)];
}

StoryStates::StoryStates(const content::Content& content, const SceneLinks& links) : content_(content), links_(links) {
    const auto& decls = content.story().values;
    const auto& chapters = content.chapters();
    std::map<std::string, StoryUse> reads;
    for (const auto& name : content.scene_names())
        if (const content::SceneDef* def = content.scene(name))
            reads.emplace(name, story_use_of(*def, content.story()));
    // A value of chapter c is forgotten on entering the first scene of
    // chapter c or of one before it: what lies past there reads it afresh.
    std::map<int, std::set<std::string>> forgets;  // by a value's chapter, where it is forgotten
    for (const content::StoryValue& d : decls) {
        auto& at = forgets[d.chapter];
        for (std::size_t n = 0; d.chapter > 0 && n < chapters.size() && static_cast<int>(n) < d.chapter; ++n)
            at.insert(chapters[n].first);
    }
    for (const auto& [name, own] : reads) {
        std::vector<bool>& mine = own_[name];
        mine.assign(decls.size(), false);
        for_each_test(own, [&](const StoryTest& t) {
            if (t.value >= 0 && static_cast<std::size_t>(t.value) < decls.size())
                mine[static_cast<std::size_t>(t.value)] = true;
        });
        for (int v : own.changed)
            if (v >= 0 && static_cast<std::size_t>(v) < decls.size()) mine[static_cast<std::size_t>(v)] = true;
        std::map<int, std::set<std::string>> ahead;  // by a value's chapter
        for (const auto& [chapter, at] : forgets) ahead[chapter] = reach_from(links, name, at);
        // Every test of every scene ahead that may still see the value as
        // it is here, by the value it reads.
        std::vector<std::vector<const StoryTest*>> tests(decls.size());
        std::vector<bool> moved(decls.size(), false);
        for (std::size_t i = 0; i < decls.size(); ++i)
            for (const auto& scene : ahead[decls[i].chapter]) {
                const auto it = reads.find(scene);
                if (it == reads.end()) continue;
                for_each_test(it->second, [&](const StoryTest& t) {
                    if (t.value == static_cast<int>(i)) tests[i].push_back(&t);
                });
                moved[i] = moved[i] || it->second.moved.count(static_cast<int>(i)) > 0;
            }
        std::vector<Cut>& cuts = cuts_[name];
        cuts.resize(decls.size());
        StoryState probe(decls.size(), 0);
        for (std::size_t i = 0; i < decls.size(); ++i) {
            const content::StoryValue& d = decls[i];
            Cut& cut = cuts[i];
            if (moved[i]) {
                cut.kind = Cut::Kind::Exact;
                continue;
            }
            if (tests[i].empty()) continue;
            cut.kind = Cut::Kind::Classes;
            // Where a test's answer may change: the runs between are alike
            // to every test, so only their first values need asking.
            std::vector<int> points{d.min};
            const auto mark = [&](long long p) {
                if (p > d.min && p <= d.max) points.push_back(static_cast<int>(p));
            };
            for (const StoryTest* t : tests[i]) {
                if (t->among.empty()) {
                    mark(t->min);
                    mark(static_cast<long long>(t->max) + 1);
                }
                for (int a : t->among) {
                    mark(a);
                    mark(static_cast<long long>(a) + 1);
                }
            }
            std::sort(points.begin(), points.end());
            points.erase(std::unique(points.begin(), points.end()), points.end());
            const auto answers = [&](int value) {
                probe[i] = value;
                std::vector<bool> out;
                for (const StoryTest* t : tests[i]) out.push_back(t->holds(probe));
                return out;
            };
            // Runs the tests answer alike are one class, which its first
            // value stands for, or the default when that is one of them.
            const std::vector<bool> as_initial = answers(d.initial);
            std::map<std::vector<bool>, int> first_of;
            for (int start : points) {
                const std::vector<bool> a = answers(start);
                cut.starts.push_back(start);
                cut.stands_for.push_back(a == as_initial ? d.initial : first_of.emplace(a, start).first->second);
            }
            probe[i] = 0;
        }
    }
}

StoryState StoryStates::project(const std::string& scene, StoryState state) const {
    const auto it = cuts_.find(scene);
    if (it == cuts_.end()) return state;
    const auto& decls = content_.story().values;
    for (std::size_t i = 0; i < state.size() && i < it->second.size(); ++i)
        state[i] = it->second[i].apply(state[i], decls[i].initial);
    return state;
}

StoryState StoryStates::entering(const std::string& scene, StoryState state) const {
    const auto& chapters = content_.chapters();
    const auto& decls = content_.story().values;
    for (std::size_t n = 0; n < chapters.size(); ++n) {
        if (chapters[n].first != scene) continue;
        for (std::size_t i = 0; i < decls.size() && i < state.size(); ++i)
            if (decls[i].chapter >= static_cast<int>(n) + 1) state[i] = decls[i].initial;
    }
    return project(scene, std::move(state));
}

StoryState StoryStates::own(const std::string& scene, StoryState state) const {
    const auto it = own_.find(scene);
    if (it == own_.end()) return state;
    const auto& decls = content_.story().values;
    for (std::size_t i = 0; i < state.size() && i < it->second.size(); ++i)
        if (!it->second[i]) state[i] = decls[i].initial;
    return state;
}

StoryState StoryStates::carry(const std::string& scene, StoryState played, const StoryState& entered) const {
    const auto it = own_.find(scene);
    if (it == own_.end()) return played;
    for (std::size_t i = 0; i < played.size() && i < it->second.size() && i < entered.size(); ++i)
        if (!it->second[i]) played[i] = entered[i];
    return played;
}

bool StoryStates::leads_to(const std::string& from, const std::string& to) const {
    const auto it = links_.find(from);
    return it != links_.end() && it->second.count(to) > 0;
}

}  // namespace cr::tools
