/*
 * Passes the scene name from a button's binding straight to the engine's scene calls, holding
 * nothing between one tap and the next.
 */
#include "story/go_to.h"

namespace cr::story {

void GoTo::describe(platform::Contract<GoTo>& c) {
    c.stateless().jump("To", &GoTo::To).opens("Open", &GoTo::Open).jump("Back", &GoTo::Back);
}

void GoTo::To(const platform::SceneName& scene) { load_scene(scene); }
void GoTo::Open(const platform::SceneName& scene) { open_scene(scene); }
void GoTo::Back(const platform::SceneName& otherwise) { go_back(otherwise); }

}  // namespace cr::story
