// The story map drawn from the story graph: a chapter's scenes in rows by
// the longest way to them from the chapter's start (the ways that lead back
// up left out of it), each row ordered to keep the arrows from crossing,
// then boxes sized to the widest row and arrows cut at the boxes' edges; and
// all of it written into the map's scene as objects and the script's data.
#include "tools/story_map.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "front/front_end.h"
#include "front/text_layout.h"
#include "tools/scene_writer.h"

namespace cr::tools {

namespace {

using nlohmann::ordered_json;
using Kind = MapBox::Kind;

// Rows at most this far apart, boxes at most this wide and tall: a short
// chapter is not stretched over the whole page.
constexpr float kMostPitch = 150;
constexpr float kMostWidth = 280;
constexpr float kMostHeight = 76;
constexpr float kFailureWidth = 56;
constexpr float kGap = 20;        // between two boxes of a row
constexpr float kBesideGap = 44;  // between a level and a failure beside it, room for their two ways
constexpr float kArrowGap = 4;    // between a box's edge and an arrow's end
constexpr float kPairOffset = 6;  // a way and its way back, drawn side by side
constexpr float kFontSizes[] = {24, 22, 20, 18, 16, 14};

bool is_numeral(const std::string& word) { return !word.empty() && word.find_first_not_of("ivx") == std::string::npos; }

// A scene no menu names, named after itself: its name less the chapter's
// prefix and its numbering, "Lvl_2_iv_david" as "David", "Lvl_6_credits" as
// "Credits".
std::string name_as_label(const std::string& scene) {
    std::string rest = scene;
    if (rest.rfind("Lvl_", 0) == 0) {
        const auto cut = rest.find('_', 4);
        rest = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
    }
    std::string out;
    std::size_t start = 0;
    while (start <= rest.size()) {
        const auto end = std::min(rest.find('_', start), rest.size());
        const std::string word = rest.substr(start, end - start);
        if (!word.empty() && !is_numeral(word)) out += (out.empty() ? "" : " ") + word;
        start = end + 1;
    }
    if (out.empty()) out = scene;
    if (out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

// What the menus' buttons call the scenes they lead to: the level select's
// "ii. Left or right", which the map says as the player knows it.
std::map<std::string, std::string> menu_labels(const content::Content& content) {
    std::map<std::string, std::string> out;
    const auto& endings = content.endings();
    for (const std::string& name : content.scene_names()) {
        if (content.chapter_of(name) > 0 || std::count(endings.begin(), endings.end(), name)) continue;
        const content::SceneDef* def = content.scene(name);
        if (!def) continue;
        for (const content::NodeDef& node : def->nodes)
            for (const content::TapBinding& tap : node.on_tap)
                if (!tap.scene.name.empty() && !node.text.empty()) out.emplace(tap.scene.name, node.text);
    }
    return out;
}

// The chapter each ending is drawn in: its own, else that of the first
// scene of a chapter that leads to it, else the last.
int chapter_of_ending(const StoryGraph& graph, const content::Content& content, const std::string& ending) {
    if (const int own = content.chapter_of(ending); own > 0) return own;
    for (const auto& [name, scene] : graph.scenes)
        for (const StoryEdge& e : scene.edges)
            if (e.to == ending && content.chapter_of(name) > 0) return content.chapter_of(name);
    return static_cast<int>(content.chapters().size());
}

// The largest of the font sizes at which the label fits its box.
float font_size_for(const std::string& label, float w, float h) {
    for (const float size : kFontSizes) {
        front::TextBlock block;
        front::layout_text(label, size, w * front::kWrapOfBox, block);
        const float ink = block.height - (front::kLineSpacing - 1) * size;
        if (block.width <= w - 8 && ink <= h - 6) return size;
    }
    return kFontSizes[std::size(kFontSizes) - 1];
}

// One chapter's scenes laid out in rows.
class PageLayout {
public:
    PageLayout(const StoryGraph& graph, const content::Content& content, int chapter)
        : graph_(graph), content_(content), chapter_(chapter) {}

    MapPage lay_out(const MapArea& area, const std::map<std::string, std::string>& labels);

private:
    void gather();
    void find_failures();
    void rank();
    void order_rows();
    void visit(const std::string& scene, std::set<std::string>& on_way, std::set<std::string>& seen);

    const StoryGraph& graph_;
    const content::Content& content_;
    int chapter_;
    std::vector<std::string> scenes_;  // the page's, by name
    std::set<std::string> endings_;
    std::vector<std::pair<std::string, std::string>> ways_;
    std::map<std::string, std::string> beside_;           // a failure -> the level it stands beside
    std::set<std::pair<std::string, std::string>> back_;  // ways that lead back up
    std::vector<std::string> found_;                      // in the order the walk found them
    std::map<std::string, int> rank_;
    std::vector<std::vector<std::string>> rows_;  // the levels and cards, failures left out
};

void PageLayout::gather() {
    for (const auto& [name, scene] : graph_.scenes)
        if (content_.chapter_of(name) == chapter_) scenes_.push_back(name);
    for (const std::string& e : content_.endings())
        if (graph_.scenes.count(e) && chapter_of_ending(graph_, content_, e) == chapter_) {
            endings_.insert(e);
            if (std::find(scenes_.begin(), scenes_.end(), e) == scenes_.end()) scenes_.push_back(e);
        }
    std::sort(scenes_.begin(), scenes_.end());
    const std::set<std::string> here(scenes_.begin(), scenes_.end());
    for (const std::string& from : scenes_)
        for (const StoryEdge& e : graph_.scenes.at(from).edges) {
            const std::pair<std::string, std::string> way{from, e.to};
            if (e.to != from && here.count(e.to) && std::find(ways_.begin(), ways_.end(), way) == ways_.end())
                ways_.push_back(way);
        }
}

// A failure (a scene whose one way out is a retry of the level that led
// there) stands beside that level, not in a row of its own.
void PageLayout::find_failures() {
    for (const std::string& from : scenes_)
        for (const StoryEdge& e : graph_.scenes.at(from).edges)
            if (e.to != from && !endings_.count(e.to) && std::count(scenes_.begin(), scenes_.end(), e.to) &&
                graph_.is_failure(from, e) && !beside_.count(e.to))
                beside_.emplace(e.to, from);
    // A level that is itself a failure's cannot hold one beside it.
    for (auto it = beside_.begin(); it != beside_.end();)
        it = beside_.count(it->second) ? beside_.erase(it) : std::next(it);
}

void PageLayout::visit(const std::string& scene, std::set<std::string>& on_way, std::set<std::string>& seen) {
    seen.insert(scene);
    on_way.insert(scene);
    found_.push_back(scene);
    for (const auto& [from, to] : ways_) {
        if (from != scene || beside_.count(to)) continue;
        if (on_way.count(to)) back_.insert({from, to});
        else if (!seen.count(to)) visit(to, on_way, seen);
    }
    on_way.erase(scene);
}

// Rows by the longest way from the chapter's start, the ways back up left
// out; an ending no way reaches here goes in the endings' row, else last.
void PageLayout::rank() {
    std::vector<std::string> roots;
    for (const std::string& s : scenes_) {
        if (beside_.count(s)) continue;
        const bool led_to = std::any_of(ways_.begin(), ways_.end(),
                                        [&](const auto& w) { return w.second == s && !beside_.count(w.first); });
        if (!led_to && !endings_.count(s)) roots.push_back(s);
    }
    const std::string& first = content_.chapters()[static_cast<std::size_t>(chapter_ - 1)].first;
    if (std::count(scenes_.begin(), scenes_.end(), first) && !beside_.count(first)) roots.push_back(first);
    for (const std::string& s : scenes_)
        if (!beside_.count(s) && !endings_.count(s)) roots.push_back(s);
    std::set<std::string> on_way, seen;
    for (const std::string& r : roots)
        if (!seen.count(r)) visit(r, on_way, seen);
    std::vector<std::string> lone_endings;
    for (const std::string& e : endings_)
        if (!seen.count(e)) lone_endings.push_back(e);
    // Each scene in the row after the lowest of those that lead to it.
    bool moved = true;
    for (const std::string& s : found_) rank_[s] = 0;
    while (moved) {
        moved = false;
        for (const auto& [from, to] : ways_) {
            if (back_.count({from, to}) || beside_.count(to) || beside_.count(from) || !rank_.count(from) ||
                !rank_.count(to))
                continue;
            if (rank_[to] < rank_[from] + 1) {
                rank_[to] = rank_[from] + 1;
                moved = true;
            }
        }
    }
    int endings_row = -1, last = 0;
    for (const auto& [s, r] : rank_) {
        last = std::max(last, r);
        if (endings_.count(s)) endings_row = std::max(endings_row, r);
    }
    for (const std::string& e : lone_endings) {
        rank_[e] = endings_row >= 0 ? endings_row : (rank_.empty() ? 0 : last + 1);
        found_.push_back(e);
    }
}

// Each row in the order that keeps a scene under those that lead to it:
// twice down and once up, by the mean place of its neighbours.
void PageLayout::order_rows() {
    int rows = 0;
    for (const auto& [s, r] : rank_) rows = std::max(rows, r + 1);
    rows_.assign(static_cast<std::size_t>(rows), {});
    for (const std::string& s : found_) rows_[static_cast<std::size_t>(rank_[s])].push_back(s);
    std::map<std::string, double> place;
    const auto settle = [&] {
        for (const auto& row : rows_)
            for (std::size_t i = 0; i < row.size(); ++i)
                place[row[i]] = (static_cast<double>(i) + 0.5) / static_cast<double>(row.size());
    };
    const auto sweep = [&](int r, bool down) {
        auto& row = rows_[static_cast<std::size_t>(r)];
        std::map<std::string, double> key;
        for (const std::string& s : row) {
            double sum = 0;
            int n = 0;
            for (const auto& [from, to] : ways_) {
                const std::string& other = down ? from : to;
                if ((down ? to : from) != s || !rank_.count(other) || beside_.count(other) || back_.count({from, to}))
                    continue;
                if (rank_[other] == r) continue;
                sum += place[other];
                ++n;
            }
            key[s] = n ? sum / n : place[s];
        }
        std::stable_sort(row.begin(), row.end(), [&](const auto& a, const auto& b) { return key[a] < key[b]; });
        settle();
    };
    settle();
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 1)
            for (int r = rows - 2; r >= 0; --r) sweep(r, false);
        else
            for (int r = 1; r < rows; ++r) sweep(r, true);
    }
}

MapPage PageLayout::lay_out(const MapArea& area, const std::map<std::string, std::string>& labels) {
    MapPage page;
    page.chapter = chapter_;
    gather();
    if (scenes_.empty()) return page;
    find_failures();
    rank();
    order_rows();

    // The rows share the height, the boxes the widest row's width.
    const int rows = static_cast<int>(rows_.size());
    const float pitch = std::min(kMostPitch, (area.bottom - area.top) / static_cast<float>(rows));
    const float h = std::min(kMostHeight, pitch * 0.6f);
    const auto beside = [&](const std::string& level) {
        std::vector<std::string> out;
        for (const auto& [failure, of] : beside_)
            if (of == level) out.push_back(failure);
        return out;
    };
    float w = kMostWidth;
    for (const auto& row : rows_) {
        if (row.empty()) continue;
        float sides = 0;
        for (const std::string& s : row) sides += static_cast<float>(beside(s).size()) * (kFailureWidth + kBesideGap);
        const float n = static_cast<float>(row.size());
        w = std::min(w, (area.right - area.left - sides - (n - 1) * kGap) / n);
    }
    const content::ChapterDef& chapter = content_.chapters()[static_cast<std::size_t>(chapter_ - 1)];
    const auto label_of = [&](const std::string& s) -> std::string {
        if (const auto it = labels.find(s); it != labels.end()) return it->second;
        if (!endings_.count(s) && s == chapter.first) return "Start";
        if (!endings_.count(s) && s == chapter.end) return "End";
        return name_as_label(s);
    };
    for (int r = 0; r < rows; ++r) {
        const auto& row = rows_[static_cast<std::size_t>(r)];
        float total = -kGap;
        for (const std::string& s : row)
            total += w + kGap + static_cast<float>(beside(s).size()) * (kFailureWidth + kBesideGap);
        float x = (area.left + area.right) / 2 - total / 2;
        const float y = area.top + pitch * (static_cast<float>(r) + 0.5f);
        const std::size_t row_starts = page.boxes.size();
        for (const std::string& s : row) {
            page.boxes.push_back(
                {s, endings_.count(s) ? Kind::Ending : Kind::Scene, label_of(s), x + w / 2, y, w, h, r});
            x += w + kBesideGap;
            for (const std::string& f : beside(s)) {
                page.boxes.push_back({f, Kind::Failure, "\xc3\x97", x + kFailureWidth / 2, y, kFailureWidth, h, r});
                x += kFailureWidth + kBesideGap;
            }
            x += kGap - kBesideGap;
        }
        // The levels and cards centred, where the room allows, and the
        // failures beside them hanging out to the right: a chapter's way
        // down then runs straight.
        float mean = 0, lo = area.right, hi = area.left;
        int mains = 0;
        for (std::size_t i = row_starts; i < page.boxes.size(); ++i) {
            const MapBox& b = page.boxes[i];
            lo = std::min(lo, b.x - b.w / 2);
            hi = std::max(hi, b.x + b.w / 2);
            if (b.kind != Kind::Failure) {
                mean += b.x;
                ++mains;
            }
        }
        const float least = area.left - lo, most = std::max(least, area.right - hi);
        const float shift = std::clamp((area.left + area.right) / 2 - mean / static_cast<float>(mains), least, most);
        for (std::size_t i = row_starts; i < page.boxes.size(); ++i) page.boxes[i].x += shift;
    }

    // Each way from the edge of its scene's box to the edge of the next's.
    const auto box_of = [&](const std::string& s) -> const MapBox& {
        return *std::find_if(page.boxes.begin(), page.boxes.end(), [&](const MapBox& b) { return b.scene == s; });
    };
    for (const auto& [from, to] : ways_) {
        const MapBox& a = box_of(from);
        const MapBox& b = box_of(to);
        float dx = b.x - a.x, dy = b.y - a.y;
        const float length = std::hypot(dx, dy);
        if (length < 1) continue;
        dx /= length;
        dy /= length;
        const bool pair = std::find(ways_.begin(), ways_.end(), std::make_pair(to, from)) != ways_.end();
        // Side by side with its way back: each to its own right.
        const float ox = pair ? -dy * kPairOffset : 0, oy = pair ? dx * kPairOffset : 0;
        const auto reach = [&](const MapBox& m) {
            const float tx = std::abs(dx) > 1e-6f ? m.w / 2 / std::abs(dx) : 1e9f;
            const float ty = std::abs(dy) > 1e-6f ? m.h / 2 / std::abs(dy) : 1e9f;
            return std::min(tx, ty) + kArrowGap;
        };
        const float ta = reach(a), tb = reach(b);
        if (ta + tb >= length - 8) continue;  // boxes too close for an arrow between them
        page.arrows.push_back(
            {from, to, a.x + ox + dx * ta, a.y + oy + dy * ta, b.x + ox - dx * tb, b.y + oy - dy * tb});
    }
    return page;
}

// ---- the pages as scene data ---------------------------------------------------

// The map's colours: a scene not reached yet, one reached, a failure tried,
// an ending's frame; the ways not taken and taken.
constexpr const char* kDim = "#d3cab8";
constexpr const char* kDimInk = "#5b4632";
constexpr const char* kLit = "#2e4a62";
constexpr const char* kLitFailure = "#a23b2a";
constexpr const char* kLitEnding = "#6b4a12";
constexpr const char* kFrame = "#d9a420";
constexpr const char* kWayDim = "#b3a78f";
constexpr const char* kWayLit = "#2f6b3c";
constexpr float kFrameWidth = 6;

// A number as the scene files write one: whole where it is, else to a tenth.
ordered_json number(double v) {
    const double tenths = std::round(v * 10) / 10;
    if (tenths == std::round(tenths)) return static_cast<long long>(std::llround(tenths));
    return tenths;
}
ordered_json pair(double x, double y) { return ordered_json::array({number(x), number(y)}); }

// An arrow: a line from tail to tip and two strokes back from the tip, all
// turned as one along the way.
ordered_json arrow(const MapArrow& a, const std::string& name, bool lit, platform::Vec2 origin) {
    const float thick = lit ? 5 : 3, barb = lit ? 16 : 13;
    const double dx = a.x1 - a.x0, dy = a.y1 - a.y0;
    const double length = std::hypot(dx, dy);
    const double turn = std::atan2(dy, dx) * 180 / 3.14159265358979323846;
    const char* colour = lit ? kWayLit : kWayDim;
    // Each stroke's centre, half its length back from the tip at 30 degrees.
    const double back = length / 2 - barb / 2 * std::cos(3.14159265358979323846 / 6), side = barb / 4;
    ordered_json g = {{"name", name}};
    if (lit) g["shown"] = false;
    g["at"] = pair((a.x0 + a.x1) / 2 - origin.x, (a.y0 + a.y1) / 2 - origin.y);
    g["turn"] = number(turn);
    g["children"] = ordered_json::array({
        {{"name", name + "-line"}, {"at", pair(0, 0)}, {"size", pair(length, thick)}, {"fill", colour}},
        {{"name", name + "-tip1"},
         {"at", pair(back, side)},
         {"size", pair(barb, thick)},
         {"turn", -30},
         {"fill", colour}},
        {{"name", name + "-tip2"},
         {"at", pair(back, -side)},
         {"size", pair(barb, thick)},
         {"turn", 30},
         {"fill", colour}},
    });
    return g;
}

std::string way_name(const MapArrow& a) { return a.from + "-to-" + a.to; }

// A scene's box: its frame if it is an ending, its "?" until reached, and
// its lit look.
void add_box(const MapBox& b, platform::Vec2 origin, ordered_json& children) {
    const ordered_json at = pair(b.x - origin.x, b.y - origin.y);
    if (b.kind == Kind::Ending)
        children.push_back({{"name", b.scene + "-frame"},
                            {"at", at},
                            {"size", pair(b.w + 2 * kFrameWidth, b.h + 2 * kFrameWidth)},
                            {"fill", kFrame}});
    const bool ending = b.kind == Kind::Ending;
    children.push_back({{"name", b.scene + "-dim"},
                        {"at", at},
                        {"size", pair(b.w, b.h)},
                        {"fill", kDim},
                        {"text", "?"},
                        {"font_size", number(font_size_for("?", b.w, b.h) + 4)},
                        {"color", kDimInk},
                        {"words", ending ? "An ending not yet found" : "Not yet reached"}});
    ordered_json lit = {{"name", b.scene + "-lit"},
                        {"shown", false},
                        {"at", at},
                        {"size", pair(b.w, b.h)},
                        {"fill", b.kind == Kind::Failure ? kLitFailure
                                 : ending                ? kLitEnding
                                                         : kLit},
                        {"text", b.label},
                        {"font_size", number(font_size_for(b.label, b.w, b.h))},
                        {"color", "#ffffff"}};
    if (b.kind == Kind::Failure) lit["words"] = "A wrong answer, tried";
    if (ending) lit["words"] = "Ending found: " + b.label;
    children.push_back(std::move(lit));
}

// The entry of a list whose `key` is `name`, or null.
ordered_json* find_named(ordered_json& doc, const char* list, const char* key, const std::string& name) {
    if (!doc.contains(list) || !doc[list].is_array()) return nullptr;
    for (ordered_json& o : doc[list])
        if (o.is_object() && o.contains(key) && o[key] == name) return &o;
    return nullptr;
}

}  // namespace

std::vector<MapPage> lay_out_map(const StoryGraph& graph, const content::Content& content, const MapArea& area) {
    const auto labels = menu_labels(content);
    std::vector<MapPage> pages;
    for (int n = 1; n <= static_cast<int>(content.chapters().size()); ++n)
        pages.push_back(PageLayout(graph, content, n).lay_out(area, labels));
    return pages;
}

std::string draw_story_map(const std::vector<MapPage>& pages, const std::string& file, const std::string& text,
                           std::string& problem, const MapArea& area) {
    ordered_json doc = ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        problem = fmt::format("{}: is no scene file with \"objects\"", file);
        return {};
    }
    ordered_json* map = find_named(doc, "objects", "name", "map");
    ordered_json* script = find_named(doc, "scripts", "id", "map");
    if (!map) {
        problem = fmt::format("{}: /objects: has no object \"map\" to draw the pages in", file);
        return {};
    }
    if (!script) {
        problem = fmt::format("{}: /scripts: has no script \"map\" (a StoryMap) to list the pages", file);
        return {};
    }
    // The pages are drawn in canvas units, from wherever the map stands.
    platform::Vec2 origin;
    if (map->contains("at") && (*map)["at"].is_array() && (*map)["at"].size() == 2)
        origin = {(*map)["at"][0].get<float>(), (*map)["at"][1].get<float>()};

    // Each page is a panel, what it holds placed from its centre.
    const platform::Vec2 centre{(area.panel_left + area.panel_right) / 2, (area.panel_top + area.panel_bottom) / 2};
    const ordered_json page_at = pair(centre.x - origin.x, centre.y - origin.y);
    origin = centre;

    ordered_json children = ordered_json::array(), list = ordered_json::array();
    for (const MapPage& page : pages) {
        const std::string name = fmt::format("Chapter{}Map", page.chapter);
        ordered_json drawn = ordered_json::array();
        drawn.push_back({{"name", fmt::format("Chapter{}Title", page.chapter)},
                         {"at", pair((area.left + area.right) / 2 - origin.x, area.title_y - origin.y)},
                         {"text", fmt::format("Chapter {}", page.chapter)},
                         {"font_size", 40},
                         {"color", "#3b2a1a"}});
        // The ways under the boxes, and the lit ones over the rest.
        for (const MapArrow& a : page.arrows) drawn.push_back(arrow(a, way_name(a), false, origin));
        for (const MapArrow& a : page.arrows) drawn.push_back(arrow(a, way_name(a) + "-lit", true, origin));
        for (const MapBox& b : page.boxes) add_box(b, origin, drawn);
        children.push_back({{"name", name},
                            {"shown", false},
                            {"at", page_at},
                            {"size", pair(area.panel_right - area.panel_left, area.panel_bottom - area.panel_top)},
                            {"fill", area.panel_fill},
                            {"children", std::move(drawn)}});

        ordered_json scenes = ordered_json::array(), endings = ordered_json::array(), ways = ordered_json::array();
        for (const MapBox& b : page.boxes)
            (b.kind == Kind::Ending ? endings : scenes)
                .push_back({{"scene", b.scene}, {"lit", b.scene + "-lit"}, {"dim", b.scene + "-dim"}});
        for (const MapArrow& a : page.arrows)
            ways.push_back({{"from", a.from}, {"to", a.to}, {"lit", way_name(a) + "-lit"}});
        list.push_back({{"page", name},
                        {"scenes", std::move(scenes)},
                        {"ways", std::move(ways)},
                        {"endings", std::move(endings)}});
    }
    (*map)["children"] = std::move(children);
    if (!(*script).contains("fields") || !(*script)["fields"].is_object()) (*script)["fields"] = ordered_json::object();
    (*script)["fields"]["pages"] = std::move(list);
    return write_scene(doc);
}

}  // namespace cr::tools
