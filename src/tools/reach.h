// What a finger meets on a scene as it is now: where a button can be tapped
// (on the canvas, below the banner, under nothing), and when a state's look
// next changes in a way a finger would notice. The explorer's eyes; not its
// walk over the story, which is explore.cpp's.
#pragma once

#include <optional>
#include <string>

#include "content/scene_def.h"
#include "engine/scene.h"

namespace cr::tools {

// Where a finger can tap a button on the screen as it is now: a point of it
// on the canvas and below the banner's strip (a banner stays up across
// scenes once shown), where no later button lies over it and nothing is
// drawn over it. Null, with why, when there is no such point.
std::optional<platform::Vec2> finger_point(engine::Scene& scene, engine::Node& button, std::string& why);

// How long a state's look goes on changing after it is entered: its
// movement and its tracks' keys (a looping run of frames changes only the
// picture, never where a button is or whether it is shown).
double settles_after(const content::AnimState& s);

// The next time after `elapsed` that a state's look changes in a way a
// finger meets: a track's key, or the end of its movement.
double next_look_change(const content::AnimState& s, double elapsed);

}  // namespace cr::tools
