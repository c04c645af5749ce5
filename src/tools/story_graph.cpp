// The story graph's own rules: how many orders a scene was tried over, and
// which ways out are failures.
#include "tools/story_graph.h"

namespace cr::tools {

long long StoryScene::orders() const {
    long long n = trapped_orders;
    for (const auto& e : edges) n += e.orders;
    return n;
}

bool StoryScene::reached_by(const StoryEdge& edge) const {
    for (const auto& t : edge.taken)
        if (t.entry < reached) return true;
    return false;
}

bool StoryGraph::is_failure(const std::string& from, const StoryEdge& edge) const {
    if (from == start) return false;   // the menu's scenes are where the player chose to go
    if (edge.to == from) return true;  // the level starts over
    // A failure scene has one way out, and it is a retry of the level that led there.
    auto it = scenes.find(edge.to);
    return edge.to != start && it != scenes.end() && it->second.edges.size() == 1 &&
           it->second.edges.front().to == from;
}

}  // namespace cr::tools
