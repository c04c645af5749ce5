/*
 * The untemplated part of what the ad controllers share: starting the SDK and timing retries.
 */
#include "ads/ad_controller.h"

#include <algorithm>

namespace cr::ads {

void start_sdk(platform::AdSdk& sdk, std::string_view key) {
    sdk.set_sdk_key(key);
    sdk.set_user_id(kUserId);
    sdk.initialize();
}

// The clamp bounds the shift: 3 failures give 1 << 3 = 8 s, and 7 or more stay at 64 s.
float retry_delay_s(int failures_in_a_row) { return static_cast<float>(1 << std::clamp(failures_in_a_row, 0, 6)); }

}  // namespace cr::ads
