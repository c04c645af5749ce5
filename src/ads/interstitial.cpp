#include "ads/interstitial.h"

#include <algorithm>

#include "platform/ad_settings.h"

namespace cr::ads {

platform::Weak<Interstitial> Interstitial::Instance;

float retry_delay_s(int failures_in_a_row) {
    return static_cast<float>(1 << std::clamp(failures_in_a_row, 0, 6));
}

void Interstitial::describe(platform::Contract<Interstitial>& c) {
    c.handler("LoadInterstitial", &Interstitial::LoadInterstitial);
}

void Interstitial::on_created() {
    adUnitId = ad_settings().interstitial_ad_unit;
    if (!Instance) Instance = platform::Weak<Interstitial>(this);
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

void Interstitial::LoadInterstitial() { ads().load_interstitial(adUnitId); }

void Interstitial::OnInterstitialLoadedEvent(std::string_view unit, const platform::AdInfo&) {
    ads().show_interstitial(unit);
    retryAttempt = 0;
}

void Interstitial::OnInterstitialLoadFailedEvent(std::string_view, const platform::AdError&) {
    retryAttempt++;
    call_later("LoadInterstitial", retry_delay_s(retryAttempt));
}

void Interstitial::OnInterstitialDisplayedEvent(std::string_view, const platform::AdInfo&) {}

void Interstitial::OnInterstitialAdFailedToDisplayEvent(std::string_view, const platform::AdError&,
                                                        const platform::AdInfo&) {
    LoadInterstitial();
}

void Interstitial::OnInterstitialClickedEvent(std::string_view, const platform::AdInfo&) {}
void Interstitial::OnInterstitialHiddenEvent(std::string_view, const platform::AdInfo&) {}

}  // namespace cr::ads
