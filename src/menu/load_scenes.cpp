/*
 * Ties the menu's buttons to scene loads: a scene file sets the fields and names the handlers by
 * the strings registered here, and each handler passes its own field to load_scene.
 */
#include "menu/load_scenes.h"

namespace cr::menu {

void LoadScenes::describe(platform::Contract<LoadScenes>& c) {
    // Stateless holds while no tap or frame changes a member; one that did would need state()
    // instead, or the explorer would merge moments that differ. Every field here is required, so a
    // scene must set all seven.
    c.stateless()
        .field("sceneName1", &LoadScenes::sceneName1)
        .field("sceneName2", &LoadScenes::sceneName2)
        .field("sceneName3", &LoadScenes::sceneName3)
        .field("sceneName4", &LoadScenes::sceneName4)
        .field("sceneName5", &LoadScenes::sceneName5)
        .field("sceneName6", &LoadScenes::sceneName6)
        .field("levelsname", &LoadScenes::levelsname)
        .handler("chap1", &LoadScenes::chap1)
        .handler("chap2", &LoadScenes::chap2)
        .handler("chap3", &LoadScenes::chap3)
        .handler("chap4", &LoadScenes::chap4)
        .handler("chap5", &LoadScenes::chap5)
        .handler("chap6", &LoadScenes::chap6)
        .handler("Levels", &LoadScenes::Levels);
}

void LoadScenes::chap1() { load_scene(sceneName1); }
void LoadScenes::chap2() { load_scene(sceneName2); }
void LoadScenes::chap3() { load_scene(sceneName3); }
void LoadScenes::chap4() { load_scene(sceneName4); }
void LoadScenes::chap5() { load_scene(sceneName5); }
void LoadScenes::chap6() { load_scene(sceneName6); }
void LoadScenes::Levels() { load_scene(levelsname); }

}  // namespace cr::menu
