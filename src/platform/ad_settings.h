// The operator's ad settings: ad unit identifiers and SDK keys. They come from
// content/ads.json or the environment, are validated at start-up, and are
// never printed in full.
#pragma once

#include <string>

namespace cr::platform {

struct AdSettings {
    std::string banner_ad_unit;
    std::string interstitial_ad_unit;
    std::string rewarded_ad_unit;
    std::string startup_sdk_key;   // the key of the start-up and banner script
    std::string rewarded_sdk_key;  // the key of the rewarded controller
};

}  // namespace cr::platform
