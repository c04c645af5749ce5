// The interstitial controller: asks the SDK for full-screen ads and shows each
// as soon as it has loaded; a failed load is retried after 2, 4, ... 64 s.
// It neither starts the SDK nor shows a banner.
#pragma once

#include <string_view>

#include "ads/ad_controller.h"
#include "platform/ad_sdk.h"
#include "platform/contract.h"

namespace cr::ads {

class Interstitial : public AdController<Interstitial, 6> {
public:
    static constexpr AdFormat kFormat{&platform::AdSettings::interstitial_ad_unit, &platform::AdSdk::load_interstitial,
                                      &platform::AdSdk::show_interstitial, "LoadInterstitial"};

    static void describe(platform::Contract<Interstitial>& c);

    void on_scene_start() override;

    void LoadInterstitial();

    void OnInterstitialLoadedEvent(std::string_view adUnitId, const platform::AdInfo& adInfo);
    void OnInterstitialLoadFailedEvent(std::string_view adUnitId, const platform::AdError& errorInfo);
    void OnInterstitialDisplayedEvent(std::string_view adUnitId, const platform::AdInfo& adInfo);
    void OnInterstitialAdFailedToDisplayEvent(std::string_view adUnitId, const platform::AdError& errorInfo,
                                              const platform::AdInfo& adInfo);
    void OnInterstitialClickedEvent(std::string_view adUnitId, const platform::AdInfo& adInfo);
    void OnInterstitialHiddenEvent(std::string_view adUnitId, const platform::AdInfo& adInfo);
};

}  // namespace cr::ads
