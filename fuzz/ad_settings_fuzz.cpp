// Fuzzes the ad settings: whatever the file holds, a clear refusal or valid
// settings, and never a key quoted in full.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const auto ads = cr::engine::parse_ad_settings(text, "ads.json", problems);
    if (problems.empty()) {
        std::vector<std::string> again;
        cr::engine::validate_ad_settings(ads, "ads.json", again);
        if (!again.empty()) std::abort();  // accepted settings must validate
        return 0;
    }
    for (const auto& p : problems)
        for (const std::string* key : {&ads.startup_sdk_key, &ads.rewarded_sdk_key})
            if (key->size() >= 16 && p.find(*key) != std::string::npos) std::abort();
    return 0;
}
