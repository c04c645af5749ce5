#include "story/go_to.h"

namespace cr::story {

void GoTo::describe(platform::Contract<GoTo>& c) { c.stateless().jump("To", &GoTo::To); }

void GoTo::To(const platform::SceneName& scene) { load_scene(scene); }

}  // namespace cr::story
