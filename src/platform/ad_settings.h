// The operator's ad settings: ad unit identifiers and SDK keys, the network
// and the ad policy. They come from content/ads.json or the environment, are
// validated at start-up, and keys are never printed in full.
#pragma once

#include <string>

namespace cr::platform {

// Which network serves the ads: the simulated one (test ads, the default, and
// the only one of the headless game and its tests), or the browser's ad
// placement API on the web build.
enum class AdNetworkChoice { Simulated, Placement };

// The operator's ad policy: what a player sees of the full-screen ads the
// levels ask for. The levels ask at moments of their own (an answer's
// sequence, a scene's start); the policy decides which of those ads take the
// screen, and when. The defaults are kind to a player.
struct AdPolicy {
    // When a full-screen ad may take the screen: as soon as it has loaded,
    // or only in the moment between two scenes (one that loads while a scene
    // plays is held until then).
    enum class Moment { AtOnce, BetweenScenes };
    // A rewarded ad the player did not ask for (every one the levels ask
    // for): never shown, or shown as an interstitial would be, under the
    // same cap and at the same moment. One the player asks for (a hint
    // watched for) is outside the policy.
    enum class Unasked { Never, AsInterstitials };

    // The least time from the end of one full-screen ad to the next; 0, none.
    double seconds_between_fullscreen_ads = 120;
    Moment fullscreen_moment = Moment::BetweenScenes;
    Unasked unasked_rewarded = Unasked::Never;

    // Every request shown as the levels make it, the moment it loads: the
    // scripts' own rhythm, which their tests and traces are written in.
    static constexpr AdPolicy exact() { return {0, Moment::AtOnce, Unasked::AsInterstitials}; }
    friend bool operator==(const AdPolicy&, const AdPolicy&) = default;
};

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
    // What the network makes of the levels' requests, on any network.
    AdPolicy policy;
    // The game is directed at children: only non-personalised ads, and no
    // consent to ask for.
    bool child_directed = false;
};

}  // namespace cr::platform
