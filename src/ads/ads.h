// The start-up script: starts the SDK with its own key and, once the SDK
// reports that it is initialised, puts the banner across the top of the
// screen. Nothing hides, moves or destroys the banner afterwards.
#pragma once

#include <string>

#include "platform/ad_sdk.h"
#include "platform/contract.h"
#include "platform/event.h"
#include "platform/script.h"

namespace cr::ads {

class ADS : public platform::Script {
public:
    std::string bannerAdUnitId;

    static void describe(platform::Contract<ADS>& c);

    void on_created() override;
    void on_scene_start() override;

    // The banner step. Every report of initialisation creates the banner
    // again; the SDK keeps one banner per unit, so it is replaced, never
    // stacked.
    void ShowBanner(const platform::SdkConfiguration& configuration);

private:
    // Ends with the script, so a destroyed script makes no banner.
    platform::Subscription initialized_;
};

}  // namespace cr::ads
