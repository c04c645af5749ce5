// Checking the story graph: where the player can go, under which states of
// the story, and whether each scene holds what its scripts and its ads ask for.
#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <tuple>

#include <fmt/format.h>

#include "tools/common.h"
#include "tools/screen_check.h"
#include "tools/story_graph.h"

namespace cr::tools {

namespace {

using detail::join;

// A level the player answers must let some order of answers lead on: a
// puzzle whose every order ends in its failure scene cannot be solved. A
// scene of one answer (a card that retries its level) is its level's to judge.
void check_way_on(const StoryGraph& graph, const StoryScene& scene, GraphCheck& out) {
    if (!scene.answered || scene.orders() < 2) return;
    std::set<std::string> ends;
    for (const auto& e : scene.edges) {
        if (!graph.is_failure(scene.name, e)) return;
        ends.insert(e.to);
    }
    std::vector<std::string> where(ends.begin(), ends.end());
    if (scene.trapped_orders > 0) where.emplace_back("a trap");
    const std::string tried = scene.orders() == 1 ? std::string("the one order tried")
                                                  : fmt::format("each of the {} orders tried", scene.orders());
    const std::string line =
        fmt::format("{}: no order of answers leads on: {} ends in failure ({})", scene.name, tried, join(where, ", "));
    // Not every order tried: one that passes may be among the rest.
    (scene.explored_fully ? out.errors : out.warnings).push_back(line);
}

// A scene's own solution must be played to its end and lead on, not to
// the scene's failure.
void check_solution(const StoryGraph& graph, const StoryScene& scene, GraphCheck& out) {
    if (scene.solution.empty()) return;
    if (!scene.solution_problem.empty()) {
        out.errors.push_back(scene.solution_problem);
        return;
    }
    for (const auto& e : scene.edges)
        if (e.to == scene.solution_to && e.taps == scene.solution && graph.is_failure(scene.name, e))
            out.errors.push_back(fmt::format("{}: its solution ({}) leads to {}, its failure, not on", scene.name,
                                             join(scene.solution, ", "), e.to));
}

bool holds_role(const content::Content& content, const std::string& scene, platform::Role role) {
    const content::SceneDef* def = content.scene(scene);
    return def && def->has_role(role);
}

// An ad asked for in the step that loads the next scene is answered there.
void check_late_requests(const StoryGraph& graph, const content::Content& content, const StoryScene& scene,
                         GraphCheck& out) {
    std::set<std::pair<std::string, std::string>> said;  // (next scene, controller)
    for (const auto& e : scene.edges) {
        if (!graph.scenes.count(e.to)) continue;
        // The message names the game's class of that role, for the author to add.
        for (auto [late, role, cls, what] :
             {std::tuple{e.interstitial_as_it_leaves, platform::Role::InterstitialAds, "Interstitial",
                         "an interstitial"},
              std::tuple{e.rewarded_as_it_leaves, platform::Role::RewardedAds, "Rewarded", "a rewarded ad"}}) {
            if (!late || holds_role(content, e.to, role) || !said.emplace(e.to, cls).second) continue;
            out.errors.push_back(
                fmt::format("{}: asks for {} as it loads {}, so the ad arrives there, but {} holds "
                            "no {} to show it",
                            scene.name, what, e.to, e.to, cls));
        }
    }
}

std::string describe_setting(const AnimSetting& s) {
    return s.is_bool ? fmt::format("\"{}\"", s.param) : fmt::format("\"{}\" = {}", s.param, s.value);
}

// A state shows nothing of its own when it has no sprite or frames, does
// not move, has no tracks and calls nothing: the object looks as it did.
bool blank(const content::AnimState& state) {
    return !state.sprite && state.frames.empty() && state.move.x == 0 && state.move.y == 0 && state.events.empty() &&
           state.tracks.empty();
}

// A transition from one blank state to another changes nothing a player
// sees or hears. From any state, it is given the benefit of the doubt.
bool changes_the_look(const content::AnimatorDef& anim, const content::AnimTransition& t) {
    if (!t.events.empty() || t.from < 0) return true;
    const auto& to = anim.states[static_cast<std::size_t>(t.to)];
    const auto& from = anim.states[static_cast<std::size_t>(t.from)];
    return !blank(to) || !blank(from);
}

// Every ad controller answers every event of its format, however many a
// scene holds: two interstitial controllers each show the ad one load
// brought, and each loads again after it, so the loads multiply; two ADS
// start the SDK twice and make the banner twice. One of each is enough.
void check_ad_controllers(const content::SceneDef& def, std::vector<std::string>& out) {
    struct Controller {
        platform::Role role;
        const char* what;
    };
    static constexpr Controller kControllers[] = {
        {platform::Role::InterstitialAds, "answers every interstitial event, so their loads multiply"},
        {platform::Role::RewardedAds, "answers every rewarded event, so their loads multiply"},
        {platform::Role::Banner, "starts the ad SDK and makes the banner again"},
    };
    for (const auto& c : kControllers) {
        std::vector<std::string> classes;  // of the scripts in that role, each once
        long n = 0;
        for (const auto& s : def.scripts) {
            if (!s.contract || s.contract->role != c.role) continue;
            ++n;
            if (std::find(classes.begin(), classes.end(), s.cls->name) == classes.end())
                classes.emplace_back(s.cls->name);
        }
        if (n > 1)
            out.push_back(fmt::format("{}: holds {} {} scripts, and each {} (one a scene is enough)", def.name, n,
                                      join(classes, " and "), c.what));
    }
}

// What the animator's transitions wait for, each once and in order, for a
// message: "nothing" when it has none.
std::string waited_for(const content::AnimatorDef& anim) {
    std::vector<std::string> waits;
    for (const auto& t : anim.transitions)
        waits.push_back(t.is_bool ? fmt::format("\"{}\"", t.param) : fmt::format("\"{}\" = {}", t.param, t.equals));
    std::sort(waits.begin(), waits.end());
    waits.erase(std::unique(waits.begin(), waits.end()), waits.end());
    return waits.empty() ? std::string("nothing") : join(waits, ", ");
}

// The settings the scene's scripts made on one object, against its animator:
// a setting no transition waits for is unanswered, and one whose every
// transition changes nothing on screen is unseen.
void check_animator(const std::string& scene, const std::string& obj, const content::AnimatorDef& anim,
                    const std::vector<const AnimSetting*>& settings, std::vector<std::string>& out) {
    std::vector<std::string> unanswered, unseen;
    for (const AnimSetting* s : settings) {
        bool waits = false, seen = false;
        for (const auto& t : anim.transitions) {
            if (t.param != s->param || !(t.is_bool ? s->is_bool : !s->is_bool && t.equals == s->value)) continue;
            waits = true;
            seen |= changes_the_look(anim, t);
        }
        if (!waits) unanswered.push_back(describe_setting(*s));
        else if (!seen) unseen.push_back(describe_setting(*s));
    }
    if (!unseen.empty())
        out.push_back(
            fmt::format("{}: its scripts set {} on \"{}\", but each transition that waits for {} leads "
                        "from a state that shows nothing of its own to another: nothing on screen "
                        "answers",
                        scene, join(unseen, ", "), obj, unseen.size() == 1 ? "it" : "them"));
    if (unanswered.empty()) return;
    if (anim.states.empty()) {
        out.push_back(
            fmt::format("{}: its scripts set {} on \"{}\", whose animator has no states: nothing on "
                        "screen answers",
                        scene, join(unanswered, ", "), obj));
        return;
    }
    out.push_back(
        fmt::format("{}: its scripts set {} on \"{}\", but no transition of its animator waits for "
                    "{} (they wait for: {})",
                    scene, join(unanswered, ", "), obj, unanswered.size() == 1 ? "it" : "them", waited_for(anim)));
}

// Every parameter a script sets must move the animator somewhere: a
// transition that waits for it. An animator with no states only holds its
// parameters, so nothing on screen answers the player.
void check_animators(const content::SceneDef& def, const StoryScene& scene, std::vector<std::string>& out) {
    std::map<std::string, std::vector<const AnimSetting*>> by_object;
    for (const auto& s : scene.params) by_object[s.obj].push_back(&s);
    for (const auto& [obj, settings] : by_object) {
        const int index = def.find_node(obj);
        if (index < 0) continue;
        check_animator(scene.name, obj, def.nodes[static_cast<std::size_t>(index)].animator, settings, out);
    }
}

using Links = std::map<std::string, std::set<std::string>>;

// Every scene the links lead to from `start`, and `start`.
std::set<std::string> reach(const Links& links, const std::string& start) {
    std::set<std::string> seen{start};
    std::deque<std::string> todo{start};
    while (!todo.empty()) {
        auto it = links.find(todo.front());
        todo.pop_front();
        if (it == links.end()) continue;
        for (const auto& next : it->second)
            if (seen.insert(next).second) todo.push_back(next);
    }
    return seen;
}

// How a route's way reads in a message: its condition, or "otherwise".
std::string way_text(const content::Route& route, std::size_t c, const content::StoryDecls& decls) {
    return c + 1 == route.cases.size() ? std::string("otherwise") : "if " + route.cases[c].when.text(decls);
}

// What the story's state decides in a scene the player reaches: each way of
// a route that decides where a load leads must be taken under some state
// that reaches it (a route none of whose ways was taken decides no load
// that was played, and is not judged); each object's condition must hold,
// and each text variant show (a warning, as an unused scene is), under some
// state the scene holds.
void check_story_state(const content::SceneDef& def, const StoryScene& scene, const content::StoryDecls& decls,
                       std::vector<std::string>& errors, std::vector<std::string>& warnings,
                       const std::string& unsure) {
    for (std::size_t r = 0; r < def.routes.size(); ++r) {
        const content::Route& route = def.routes[r];
        std::vector<std::size_t> untaken;
        for (std::size_t c = 0; c < route.cases.size(); ++c)
            if (!scene.ways_taken.count({r, c})) untaken.push_back(c);
        if (route.cases.size() < 2 || untaken.size() == route.cases.size()) continue;
        for (const std::size_t c : untaken)
            errors.push_back(fmt::format(
                "{}: {}: the way to {} ({}) is taken under no state the story reaches {} "
                "with{}",
                def.file, route.cases[c].where, route.cases[c].scene, way_text(route, c, decls), scene.name, unsure));
    }
    const auto ever = [&](const auto& holds) { return std::any_of(scene.held.begin(), scene.held.end(), holds); };
    for (const content::NodeDef& n : def.nodes) {
        if (!n.shown_if.always() && !ever([&](const StoryState& s) { return n.shown_if.holds(s); }))
            errors.push_back(
                fmt::format("{}: {}/if: \"{}\" is seen only if {}, which no state the story reaches {} "
                            "with has{}",
                            def.file, n.where, n.name, n.shown_if.text(decls), scene.name, unsure));
        for (std::size_t i = 0; i < n.variants.size(); ++i) {
            // A variant shows when it is the first whose condition holds.
            const auto shows = [&](const StoryState& s) {
                std::size_t first = 0;
                while (first < n.variants.size() && !n.variants[first].when.holds(s)) ++first;
                return first == i;
            };
            if (!ever(shows))
                warnings.push_back(fmt::format(
                    "{}: {}: \"{}\"'s text if {} shows under no state the story "
                    "reaches {} with{}",
                    def.file, n.variants[i].where, n.name, n.variants[i].when.text(decls), scene.name, unsure));
        }
    }
}

// Every ending game.json names must be reached from the start; one that is
// not is said with the ways that name it, none of which the story takes.
void check_endings(const StoryGraph& graph, const content::Content& content, const std::set<std::string>& reachable,
                   std::vector<std::string>& out, const std::string& unsure) {
    const auto& endings = content.endings();
    for (std::size_t i = 0; i < endings.size(); ++i) {
        const std::string& ending = endings[i];
        if (reachable.count(ending)) continue;
        std::vector<std::string> ways;
        for (const auto& [name, scene] : graph.scenes) {
            const content::SceneDef* def = content.scene(name);
            if (!def || scene.reached == 0) continue;
            for (const content::Route& route : def->routes)
                for (std::size_t c = 0; c < route.cases.size(); ++c)
                    if (route.cases[c].scene == ending)
                        ways.push_back(fmt::format("{}: {} ({})", def->file, route.cases[c].where,
                                                   way_text(route, c, content.story())));
        }
        const content::SceneDef* def = content.scene(ending);
        out.push_back(
            fmt::format("{}/game.json: /endings/{}: the ending {} ({}) is reached by no way the story "
                        "takes from {}{}{}",
                        content.label(), i, ending, def ? def->file : ending, graph.start,
                        ways.empty() ? std::string() : "; the ways that name it: " + join(ways, ", "), unsure));
    }
}

}  // namespace

// What a finger meets: a button shown that no point of the screen reaches
// (the explorer taps points, as a finger does, and found it so), and one
// smaller than a fingertip, 88 x 88 canvas units (48 dp on a phone 390
// points wide).
void check_buttons(const content::SceneDef& def, const StoryScene& scene, std::vector<std::string>& warnings) {
    constexpr float kFingertip = 88;
    for (const auto& [button, why] : scene.untappable)
        warnings.push_back(
            fmt::format("{}: button \"{}\" is shown but no finger can tap it: {}", def.name, button, why));
    for (const content::NodeDef& n : def.nodes) {
        if (n.on_tap.empty() || !n.size || scene.untappable.count(n.name)) continue;
        if (n.size->x < kFingertip || n.size->y < kFingertip)
            warnings.push_back(
                fmt::format("{}: button \"{}\" is {:g} x {:g} canvas units, smaller than a fingertip "
                            "({:g} x {:g})",
                            def.name, n.name, n.size->x, n.size->y, kFingertip, kFingertip));
    }
}

GraphCheck check_story(const StoryGraph& graph, const content::Content& content) {
    GraphCheck out;
    if (!content.scene(graph.start)) {
        out.errors.push_back(fmt::format("no start scene \"{}\" for the story to begin at", graph.start));
        return out;
    }
    // Forward from the start, over the ways taken under the states found
    // from it; and backward to it, over every way.
    Links forward, backward;
    for (const auto& [name, scene] : graph.scenes)
        for (const auto& e : scene.edges) {
            if (scene.reached_by(e)) forward[name].insert(e.to);
            backward[e.to].insert(name);
        }
    const auto reachable = reach(forward, graph.start);
    const auto returning = reach(backward, graph.start);
    // A scene explored only in part may hold the ways that were not found:
    // what lies past it, and the ways back through it, are not known to be
    // missing, so they are warned of, never called errors.
    std::vector<std::string> cut_short;
    for (const auto& [name, scene] : graph.scenes)
        if (!scene.explored_fully && reachable.count(name)) cut_short.push_back(name);
    const std::string unsure = cut_short.empty() ? std::string()
                                                 : fmt::format(" (but {} {} not explored fully)", join(cut_short, ", "),
                                                               cut_short.size() == 1 ? "was" : "were");
    const auto& endings = content.endings();
    check_endings(graph, content, reachable, cut_short.empty() ? out.errors : out.warnings, unsure);
    for (const auto& [name, scene] : graph.scenes) {
        for (const auto& p : scene.problems) out.errors.push_back(p);
        const bool ending = std::find(endings.begin(), endings.end(), name) != endings.end();
        if (reachable.count(name) && scene.reached > 0)
            check_story_state(*content.scene(name), scene, content.story(),
                              cut_short.empty() ? out.errors : out.warnings, out.warnings, unsure);
        if (!reachable.count(name) && !ending)  // an ending has its own line
            (cut_short.empty() ? out.errors : out.warnings)
                .push_back(fmt::format("{}: no way to it from {}{}", name, graph.start, unsure));
        if (!returning.count(name)) {
            // Some scene explored in part lies ahead of it: the way back may run through it.
            const auto ahead = reach(forward, name);
            const bool maybe = std::any_of(cut_short.begin(), cut_short.end(),
                                           [&](const std::string& c) { return ahead.count(c) > 0; });
            (maybe ? out.warnings : out.errors)
                .push_back(fmt::format("{}: no way back to {} from it: the player is trapped{}", name, graph.start,
                                       maybe ? unsure : ""));
        }
        if (!scene.explored_fully)
            out.warnings.push_back(
                fmt::format("{}: its exploration was cut short: {}; a way on, or a trap, may lie among its "
                            "states left unexplored",
                            name, scene.cut_short));
        check_solution(graph, scene, out);
        check_way_on(graph, scene, out);
        check_late_requests(graph, content, scene, out);
        check_ad_controllers(*content.scene(name), out.warnings);
        check_buttons(*content.scene(name), scene, out.warnings);
        check_screen(*content.scene(name), out.warnings);
        // A player never meets an unreachable scene's animations; that scene
        // has its error already.
        check_animators(*content.scene(name), scene, reachable.count(name) ? out.errors : out.warnings);
    }
    return out;
}

}  // namespace cr::tools
