#include "levels/level.h"

#include "ads/interstitial.h"
#include "ads/rewarded.h"

namespace cr::levels {

bool Level::count_down() {
    const float t = panelTime - frame_time();
    panelTime = t;
    return t <= 0;
}

void Level::reveal_panel(Obj panel) {
    if (!timerOn) return;
    if (count_down()) {
        panel.show();
        timerOn = false;
    } else {
        panel.hide();
    }
}

// Through the registered controller; a scene without a live one still gets
// its ad asked for, but nobody shows or retries it.
void Level::request_interstitial() { ads::Interstitial::request(ads(), ad_settings()); }
void Level::request_rewarded() { ads::Rewarded::request(ads(), ad_settings()); }

}  // namespace cr::levels
