// The interstitial controller: asks the SDK for full-screen ads and shows each
// as soon as it has loaded; a failed load is retried after 2, 4, ... 64 s.
// It neither starts the SDK nor shows a banner.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/ad_sdk.h"
#include "platform/contract.h"
#include "platform/script.h"

namespace cr::ads {

// Delay before the retry that follows the n-th load failure in a row.
float retry_delay_s(int failures_in_a_row);

class Interstitial : public platform::Script {
public:
    // The controller that level scripts call. It reads as empty once the
    // controller it held has been destroyed with its scene.
    static platform::Weak<Interstitial> Instance;

    std::string adUnitId;
    int retryAttempt = 0;

    static void describe(platform::Contract<Interstitial>& c);

    void on_created() override;
    void on_scene_start() override;

    void LoadInterstitial();

    void OnInterstitialLoadedEvent(std::string_view adUnitId, const platform::AdInfo& adInfo);
    void OnInterstitialLoadFailedEvent(std::string_view adUnitId, const platform::AdError& errorInfo);
    void OnInterstitialDisplayedEvent(std::string_view adUnitId, const platform::AdInfo& adInfo);
    void OnInterstitialAdFailedToDisplayEvent(std::string_view adUnitId, const platform::AdError& errorInfo,
                                              const platform::AdInfo& adInfo);
    void OnInterstitialClickedEvent(std::string_view adUnitId, const platform::AdInfo& adInfo);
    void OnInterstitialHiddenEvent(std::string_view adUnitId, const platform::AdInfo& adInfo);

private:
    // Ending with the controller, so a destroyed controller hears nothing.
    std::array<platform::Subscription, 6> subscriptions_;
};

}  // namespace cr::ads
