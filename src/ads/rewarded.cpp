/*
 * Joins the SDK's rewarded events to the load and retry steps inherited from AdController. A scene
 * start subscribes the handlers and then starts the SDK; from there events drive the flow: a
 * loaded ad goes to show_loaded(), a failed load to retry_later(), and a failed display asks for a
 * new load. The remaining events are heard but change nothing.
 */
#include "ads/rewarded.h"

namespace cr::ads {

void Rewarded::describe(platform::Contract<Rewarded>& c) {
    // The strings are the names the handlers are registered under, separate from the C++ names:
    // renaming a method does not change them. kFormat carries "LoadRewardedAd" as well.
    c.role(platform::Role::RewardedAds)
        .state(&Rewarded::controller_state)
        .handler("LoadRewardedAd", &Rewarded::LoadRewardedAd)
        .handler("ShowRewardedAd", &Rewarded::ShowRewardedAd);
}

void Rewarded::on_scene_start() {
    auto& ev = ads().events();
    // Subscribed before start_sdk() below, so that an event raised while the SDK starts already
    // finds its handler.
    subscriptions_ = {
        ev.rewarded_loaded.subscribe(this, &Rewarded::OnRewardedAdLoadedEvent),
        ev.rewarded_load_failed.subscribe(this, &Rewarded::OnRewardedAdLoadFailedEvent),
        ev.rewarded_displayed.subscribe(this, &Rewarded::OnRewardedAdDisplayedEvent),
        ev.rewarded_clicked.subscribe(this, &Rewarded::OnRewardedAdClickedEvent),
        ev.rewarded_revenue_paid.subscribe(this, &Rewarded::OnRewardedAdRevenuePaidEvent),
        ev.rewarded_hidden.subscribe(this, &Rewarded::OnRewardedAdHiddenEvent),
        ev.rewarded_display_failed.subscribe(this, &Rewarded::OnRewardedAdFailedToDisplayEvent),
        ev.rewarded_received_reward.subscribe(this, &Rewarded::OnRewardedAdReceivedRewardEvent),
    };
    // Every scene start starts the SDK again; with the start-up script in the
    // same scene, whichever starts last leaves its key in force.
    start_sdk(ads(), ad_settings().rewarded_sdk_key);
}

void Rewarded::LoadRewardedAd() { load(); }

void Rewarded::ShowRewardedAd() {
    if (ads().is_rewarded_ready(adUnitId)) ads().show_rewarded(adUnitId);
}

void Rewarded::OnRewardedAdLoadedEvent(std::string_view unit, const platform::AdInfo&) { show_loaded(unit); }

void Rewarded::OnRewardedAdLoadFailedEvent(std::string_view, const platform::AdError&) { retry_later(); }

void Rewarded::OnRewardedAdDisplayedEvent(std::string_view, const platform::AdInfo&) {}

void Rewarded::OnRewardedAdFailedToDisplayEvent(std::string_view, const platform::AdError&, const platform::AdInfo&) {
    // Asks again at once, without the growing wait that a failed load gets.
    LoadRewardedAd();
}

void Rewarded::OnRewardedAdClickedEvent(std::string_view, const platform::AdInfo&) {}
void Rewarded::OnRewardedAdHiddenEvent(std::string_view, const platform::AdInfo&) {}
// Nothing is granted for watching.
void Rewarded::OnRewardedAdReceivedRewardEvent(std::string_view, const platform::Reward&, const platform::AdInfo&) {}
void Rewarded::OnRewardedAdRevenuePaidEvent(std::string_view, const platform::AdInfo&) {}

}  // namespace cr::ads
