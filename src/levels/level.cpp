#include "levels/level.h"

#include <algorithm>
#include <cmath>

#include "ads/interstitial.h"
#include "ads/rewarded.h"

namespace cr::levels {

bool Level::count_down() {
    const float t = panelTime - frame_time();
    panelTime = t;
    return t <= 0;
}

void Level::level_state(platform::StateKey& key) const {
    key.add(timerOn);
    if (!timerOn) return;
    // The count left, to the explorer's clock tolerance: frames that add up
    // alike by other ways of tapping come to the same state.
    key.add(static_cast<long long>(std::lround(panelTime * 1e4f)));
    key.due_in(std::max(0.f, panelTime));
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
