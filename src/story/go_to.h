// The plain jump of a story: each button bound to `To` names the scene it
// loads in its own binding, { "call": "jump.To", "scene": "Lvl_1_v" }, so one
// GoTo serves any number of buttons, each with one target. It keeps nothing.
//
// A menu that may be opened from more than one place has a way back:
// `Open` loads its scene remembering this one, { "call": "jump.Open",
// "scene": "Settings" }, and that scene's `Back` returns to whichever scene
// opened it, or, reached any other way, to the scene its binding names,
// { "call": "jump.Back", "scene": "Menu" }.
#pragma once

#include "platform/contract.h"
#include "platform/handles.h"
#include "platform/script.h"

namespace cr::story {

class GoTo : public platform::Script {
public:
    static void describe(platform::Contract<GoTo>& c);

    // Loads the scene the tapped button names, in the frame of the tap.
    void To(const platform::SceneName& scene);
    // Loads the scene, which can come back here by its Back.
    void Open(const platform::SceneName& scene);
    // Back to the scene that opened this one; else to `otherwise`.
    void Back(const platform::SceneName& otherwise);
};

}  // namespace cr::story
