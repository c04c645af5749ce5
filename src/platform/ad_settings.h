// The operator's ad settings: ad unit identifiers and SDK keys. They come from
// content/ads.json or the environment, are validated at start-up, and are
// never printed in full.
#pragma once

#include <string>

namespace cr::platform {

// Which network serves the ads: the simulated one (test ads, the default, and
// the only one of the headless game and its tests), or the browser's ad
// placement API on the web build.
enum class AdNetworkChoice { Simulated, Placement };

struct AdSettings {
    std::string banner_ad_unit;
    std::string interstitial_ad_unit;
    std::string rewarded_ad_unit;
    std::string startup_sdk_key;   // the key of the start-up and banner script
    std::string rewarded_sdk_key;  // the key of the rewarded controller

    AdNetworkChoice network = AdNetworkChoice::Simulated;
    // The placement network's: the operator's publisher id ("ca-pub-" and 16
    // digits) and the ad slot of the banner (10 digits). Never printed in full.
    std::string publisher_id;
    std::string banner_slot;
    // The placement network's test switch: its test ads, which earn nothing.
    bool placement_test_ads = false;
    // The least time from the end of one full-screen ad to the next, on any
    // network; 0 lets every request through as the levels make it.
    double seconds_between_fullscreen_ads = 0;
    // The game is directed at children: only non-personalised ads, and no
    // consent to ask for.
    bool child_directed = false;
};

}  // namespace cr::platform
