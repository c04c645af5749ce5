// Fuzzes the ad settings: whatever the file holds, a clear refusal or valid
// settings, and never more of a key quoted than its mask shows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "ad_network/ad_network.h"
#include "content/ad_settings.h"
#include "content/content.h"

namespace {

// The key with every letter and digit moved on by `by` within its kind: it
// passes or fails validation exactly as the original does.
std::string shifted(const std::string& key, int by) {
    std::string out = key;
    auto turn = [by](char c, char first, int span) { return static_cast<char>(first + (c - first + by) % span); };
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = turn(c, 'a', 26);
        else if (c >= 'A' && c <= 'Z') c = turn(c, 'A', 26);
        else if (c >= '0' && c <= '9') c = turn(c, '0', 10);
    }
    return out;
}

// The problems of the file with both keys shifted by `by`, the four
// characters that every mask shows ("...WXYZ (86 characters)", each perhaps
// written as an escape, "\x7f") written as "####": what the problems say of
// everything but the keys.
std::vector<std::string> problems_with_keys_shifted(nlohmann::json json, int by) {
    for (const char* field : {"startup_sdk_key", "rewarded_sdk_key"}) {
        auto it = json.find(field);
        if (it != json.end() && it->is_string()) *it = shifted(it->get<std::string>(), by);
    }
    std::vector<std::string> problems;
    cr::content::parse_ad_settings(json.dump(), "ads.json", problems);
    for (auto& p : problems)
        for (auto at = p.find("..."); at != std::string::npos; at = p.find("...", at + 3))
            if (auto end = p.find(" (", at + 3); end != std::string::npos && end - at <= 3 + 4 * 4)
                p.replace(at + 3, end - at - 3, "####");
    return problems;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const auto ads = cr::content::parse_ad_settings(text, "ads.json", problems);
    if (problems.empty()) {
        std::vector<std::string> again;
        cr::content::validate_ad_settings(ads, "ads.json", again);
        if (!again.empty()) std::abort();  // accepted settings must validate
        return 0;
    }

    // Refused. Were any of a key quoted beyond its mask, the problems would
    // read differently for two different keys that validate alike.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return 0;
    try {
        const auto one = problems_with_keys_shifted(json, 1), two = problems_with_keys_shifted(json, 2);
        if (one.empty() || one != two) std::abort();
    } catch (const nlohmann::json::exception&) {
        // Text that JSON reads but cannot write back out: nothing to compare.
    }
    return 0;
}
