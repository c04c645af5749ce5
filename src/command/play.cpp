/*
 * Checks the options of a windowed game one by one, with status 1 for content that does not open
 * and 2 for an unusable option, and only then opens the window.
 */
#include "command/play.h"

#include <fmt/format.h>

namespace cr::command {

int play_window(const PlayOptions& o) {
    auto content = open_content(o.content, content::SceneLoading::WhenNeeded);
    if (!content) return 1;
    if (!use_ad_policy(*content, o.ad_policy, "play")) return 2;
    if (o.window.width < 90 || o.window.height < 160) {
        fmt::print(stderr, "crossroads play: --size must be at least 90x160\n");
        return 2;
    }
    auto config = ad_config(o.ads, "play");
    if (!config) return 2;
    // Where the game starts, and the back key returns to: the menu.
    const std::string home = content->start_scene();
    const auto scene = start_scene(*content, o.scene, "play", "a SCENE");
    if (!scene) return 2;
    if (!content->has_scene(*scene)) {
        fmt::print(stderr, "crossroads play: no scene \"{}\" in {}\n", *scene, content->dir().string());
        return 2;
    }
    TraceFile out;
    if (!out.open(o.trace, "play")) return 2;
    const int status = window::play(*content, *config, out.get(), *scene, home, o.window);
    // A lost trace turns success into 1, but a failure status from the window is kept.
    if (!out.flush("play")) return status == 0 ? 1 : status;
    return status;
}

}  // namespace cr::command
