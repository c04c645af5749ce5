// The story map's pages, drawn from the story graph into the scene that
// shows them: for each chapter, its scenes as boxes in rows (each way leads
// down a row, a failure stands beside the level it follows) and its ways as
// arrows, each with a lit look for the StoryMap script to show once the
// player has reached or taken it. Not the script (story/story_map.h), and
// not a picture: what it writes is scene data, which the loader reads.
#pragma once

#include <string>
#include <vector>

#include "content/content.h"
#include "tools/story_graph.h"

namespace cr::tools {

// Where the pages go on the canvas: each page a panel, its title at its
// top, its boxes and arrows inside the area below.
struct MapArea {
    float left = 20, top = 340, right = 700, bottom = 1190;
    float title_y = 280;
    float panel_left = 10, panel_top = 220, panel_right = 710, panel_bottom = 1270;
    const char* panel_fill = "#f6efdc";
};

// A scene as the map draws it: its box, and what it says.
struct MapBox {
    enum class Kind { Scene, Failure, Ending };
    std::string scene;
    Kind kind = Kind::Scene;
    std::string label;  // lit, once reached ("?" until then)
    float x = 0, y = 0, w = 0, h = 0;
    int row = 0;
};

// A way as the map draws it: an arrow from the edge of one box to the next.
struct MapArrow {
    std::string from, to;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // its tail and its tip
};

struct MapPage {
    int chapter = 0;
    std::vector<MapBox> boxes;
    std::vector<MapArrow> arrows;
};

// The chapters' pages: every scene of a chapter the graph holds (and each
// ending, in the chapter of the first scene that leads to it, else the
// last), every way between two of them but a scene's way to itself.
std::vector<MapPage> lay_out_map(const StoryGraph& graph, const content::Content& content, const MapArea& area = {});

// The scene file `text` (`file` names it in problems) with the pages drawn
// in: its object "map" (standing at the canvas's corner) given them as its
// children, and its script "map" (a StoryMap) their list as its "pages";
// all else as it was. Empty, with `problem` said, when the file is no scene
// or has no such object or script.
std::string draw_story_map(const std::vector<MapPage>& pages, const std::string& file, const std::string& text,
                           std::string& problem, const MapArea& area = {});

}  // namespace cr::tools
