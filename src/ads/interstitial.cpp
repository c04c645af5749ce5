/*
 * Drives interstitials from the SDK's events: a loaded ad is shown at once, a failed load waits
 * for its retry, and a failed display loads again. A hidden ad loads nothing, so the next one
 * waits for a level's request.
 */
#include "ads/interstitial.h"

namespace cr::ads {

void Interstitial::describe(platform::Contract<Interstitial>& c) {
    // The handler's name must match kFormat.retry_handler, which retry_later() passes to
    // call_later().
    c.role(platform::Role::InterstitialAds)
        .state(&Interstitial::controller_state)
        .handler("LoadInterstitial", &Interstitial::LoadInterstitial);
}

void Interstitial::on_scene_start() {
    auto& ev = ads().events();
    subscriptions_ = {
        ev.interstitial_loaded.subscribe(this, &Interstitial::OnInterstitialLoadedEvent),
        ev.interstitial_load_failed.subscribe(this, &Interstitial::OnInterstitialLoadFailedEvent),
        ev.interstitial_displayed.subscribe(this, &Interstitial::OnInterstitialDisplayedEvent),
        ev.interstitial_clicked.subscribe(this, &Interstitial::OnInterstitialClickedEvent),
        ev.interstitial_hidden.subscribe(this, &Interstitial::OnInterstitialHiddenEvent),
        ev.interstitial_display_failed.subscribe(this, &Interstitial::OnInterstitialAdFailedToDisplayEvent),
    };
}

void Interstitial::LoadInterstitial() { load(); }

void Interstitial::OnInterstitialLoadedEvent(std::string_view unit, const platform::AdInfo&) { show_loaded(unit); }

// The first failure in a row waits 2 s, the second 4 s; show_loaded() sets the count back to 0.
void Interstitial::OnInterstitialLoadFailedEvent(std::string_view, const platform::AdError&) { retry_later(); }

void Interstitial::OnInterstitialDisplayedEvent(std::string_view, const platform::AdInfo&) {}

void Interstitial::OnInterstitialAdFailedToDisplayEvent(std::string_view, const platform::AdError&,
                                                        const platform::AdInfo&) {
    // Loads without the retry delay and leaves retryAttempt alone.
    LoadInterstitial();
}

void Interstitial::OnInterstitialClickedEvent(std::string_view, const platform::AdInfo&) {}
void Interstitial::OnInterstitialHiddenEvent(std::string_view, const platform::AdInfo&) {}

}  // namespace cr::ads
