// The rewarded controller: starts the SDK with its own key, asks for rewarded
// ads and shows each as soon as it has loaded; a failed load is retried after
// 2, 4, ... 64 s. Watching grants nothing: the reward is heard and ignored.
#pragma once

#include <string_view>

#include "ads/ad_controller.h"
#include "platform/ad_sdk.h"
#include "platform/contract.h"

namespace cr::ads {

class Rewarded : public AdController<Rewarded, 8> {
public:
    static constexpr AdFormat kFormat{&platform::AdSettings::rewarded_ad_unit, &platform::AdSdk::load_rewarded,
                                      &platform::AdSdk::show_rewarded, "LoadRewardedAd"};

    static void describe(platform::Contract<Rewarded>& c);

    void on_scene_start() override;

    void LoadRewardedAd();
    // For a button: shows an ad only if one is ready, and otherwise does nothing.
    void ShowRewardedAd();

    void OnRewardedAdLoadedEvent(std::string_view adUnitId, const platform::AdInfo& adInfo);
    void OnRewardedAdLoadFailedEvent(std::string_view adUnitId, const platform::AdError& errorInfo);
    void OnRewardedAdDisplayedEvent(std::string_view adUnitId, const platform::AdInfo& adInfo);
    void OnRewardedAdFailedToDisplayEvent(std::string_view adUnitId, const platform::AdError& errorInfo,
                                          const platform::AdInfo& adInfo);
    void OnRewardedAdClickedEvent(std::string_view adUnitId, const platform::AdInfo& adInfo);
    void OnRewardedAdHiddenEvent(std::string_view adUnitId, const platform::AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(std::string_view adUnitId, const platform::Reward& reward,
                                         const platform::AdInfo& adInfo);
    void OnRewardedAdRevenuePaidEvent(std::string_view adUnitId, const platform::AdInfo& adInfo);
};

}  // namespace cr::ads
