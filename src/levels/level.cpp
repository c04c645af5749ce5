#include "levels/level.h"

#include "ads/interstitial.h"
#include "platform/ad_sdk.h"
#include "platform/ad_settings.h"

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

void Level::request_interstitial() {
    if (ads::Interstitial* controller = ads::Interstitial::Instance.get()) {
        controller->LoadInterstitial();
        return;
    }
    // No live controller in this scene: the ad is still asked for, but with
    // nobody to show or retry it.
    ads().load_interstitial(ad_settings().interstitial_ad_unit);
}

void Level::request_rewarded() {
    // The rewarded controller arrives with the next piece of the ad layer;
    // until then a level's request goes straight to the SDK.
    ads().load_rewarded(ad_settings().rewarded_ad_unit);
}

}  // namespace cr::levels
