// What the ad scripts share: the start of the SDK, the retry delay of a
// failed load, and the full-screen controller (registration, the retry,
// subscriptions that end with it, a level's request). The interstitial and
// rewarded controllers add only what tells their formats apart.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ad_sdk.h"
#include "platform/ad_settings.h"
#include "platform/contract.h"
#include "platform/event.h"
#include "platform/script.h"

namespace cr::ads {

// The same for every player.
inline constexpr std::string_view kUserId = "USER_ID";

// Sets the key and the user id, then begins initialisation (no list of ad
// units); nothing waits for it to finish.
void start_sdk(platform::AdSdk& sdk, std::string_view key);

// Delay before the retry that follows the n-th load failure in a row:
// 2, 4, 8, 16, 32, then 64 s for ever.
float retry_delay_s(int failures_in_a_row);

// A full-screen format as a controller sees it: the setting that holds its ad
// unit, the SDK's load and show for it, and the handler its retry calls.
struct AdFormat {
    std::string platform::AdSettings::*unit;
    void (platform::AdSdk::*load)(std::string_view);
    void (platform::AdSdk::*show)(std::string_view);
    const char* retry_handler;
};

// Self names its format as `static constexpr AdFormat kFormat` and lists
// kFormat.retry_handler among its handlers; kEvents is how many SDK events
// it subscribes to.
template <class Self, std::size_t kEvents>
class AdController : public platform::Script {
public:
    // The controller that level scripts call. It reads as empty once the
    // controller it held has been destroyed with its scene, and the next
    // controller to be created takes its place.
    static inline platform::Weak<Self> Instance;

    std::string adUnitId;
    int retryAttempt = 0;

    // Creation of a scene's scripts comes before any scene start, so a level
    // finds the controller of its own scene registered.
    void on_created() override {
        adUnitId = ad_settings().*Self::kFormat.unit;
        if (!Instance) Instance = platform::Weak<Self>(static_cast<Self*>(this));
    }

    // A level's request. With no live controller the ad is still asked for,
    // for the configured unit, but with nobody to show or retry it.
    static void request(platform::AdSdk& sdk, const platform::AdSettings& settings) {
        if (Self* controller = Instance.get()) {
            static_cast<AdController*>(controller)->load();
            return;
        }
        (sdk.*Self::kFormat.load)(settings.*Self::kFormat.unit);
    }

protected:
    // For the story explorer: the failures in a row, which set the next
    // retry's delay (a retry waiting is the engine's, and on its list).
    void controller_state(platform::StateKey& key) const { key.add(static_cast<long long>(retryAttempt)); }

    void load() { (ads().*Self::kFormat.load)(adUnitId); }

    // The loaded event: the ad is shown whatever the level is doing.
    void show_loaded(std::string_view unit) {
        (ads().*Self::kFormat.show)(unit);
        retryAttempt = 0;
    }

    // The load-failed event. A retry still waiting dies with the controller.
    void retry_later() {
        retryAttempt++;
        call_later(Self::kFormat.retry_handler, retry_delay_s(retryAttempt));
    }

    // The events outlive the scene; these end with the controller, so a
    // destroyed controller hears nothing.
    std::array<platform::Subscription, kEvents> subscriptions_;
};

}  // namespace cr::ads
