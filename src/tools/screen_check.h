// What a player sees of a scene as it starts, checked without a screen:
// captions laid out as every front end lays them out (front/text_layout.h),
// against their boxes, the canvas and the colour behind them.
#pragma once

#include <string>
#include <vector>

#include "content/scene_def.h"

namespace cr::tools {

// WCAG's least contrast for text a player must read.
inline constexpr double kLeastContrast = 4.5;

// The contrast of two colours, from 1 (the same) to 21 (black on white).
double contrast(platform::Rgba a, platform::Rgba b);

// Appends a warning, naming the scene's file, the object and the measure,
// for each caption that does not fit its box, runs off the canvas, or
// stands on a fill of too little contrast; a caption's text variants are
// laid out as its own text is, and named by their place in the file.
void check_screen(const content::SceneDef& scene, std::vector<std::string>& warnings);

}  // namespace cr::tools
