// The operator's ad settings: ad unit identifiers and SDK keys, read from
// ads.json and the environment, and checked before any ad is asked for.
// Problems never quote a key in full.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ad_settings.h"

namespace cr::content {

// Generous beside the largest scene (a few kilobytes), and far below what
// would take the game's memory.
inline constexpr std::uintmax_t kMaxAdSettingsBytes = 64 * 1024;

// Reads ad settings from a JSON file and the environment, and validates them.
platform::AdSettings load_ad_settings(const std::filesystem::path& file, std::vector<std::string>& problems);
platform::AdSettings parse_ad_settings(const std::string& text, const std::string& where,
                                       std::vector<std::string>& problems);
void validate_ad_settings(const platform::AdSettings& ads, const std::string& where,
                          std::vector<std::string>& problems);

// The problem of an ad settings file that cannot be read, `why` as
// read_small_file says it.
std::string ads_unreadable(const std::string& where, const std::string& why);

}  // namespace cr::content
