// The plain jump of a story: each button bound to `To` names the scene it
// loads in its own binding, { "call": "jump.To", "scene": "Lvl_1_v" }, so one
// GoTo serves any number of buttons, each with one target. It keeps nothing.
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
};

}  // namespace cr::story
