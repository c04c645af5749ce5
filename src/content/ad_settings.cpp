/*
 * Turns JSON text and environment variables into a platform::AdSettings, and appends what is wrong
 * to the caller's list of problems. Loading reads the file and passes its text to parsing, which
 * checks the names, takes the values, lets the environment override some of them, and checks the
 * values when reading them raised no problem. Settings built in code get the same value checks
 * through validate_ad_settings. The checks take a function that names a setting, so a problem can
 * point to the file or to the variable. Settings come back even when something is wrong, perhaps
 * half filled, so a caller must look at the problems first.
 */
#include "content/ad_settings.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>

#include "basics/format.h"
#include <nlohmann/json.hpp>

#include "basics/text.h"
#include "content/folder.h"
#include "content/json_file.h"
#include "basics/text.h"

namespace cr::content {

using basics::mask_secret;
using basics::printable;

namespace fs = std::filesystem;

namespace {
// Shown in messages as the full list of names. It repeats by hand the keys of kAdSettings and
// kNetworkSettings, so a setting added there must be added here too, or the messages will leave it
// out.
constexpr const char* kSettingNames =
    "banner_ad_unit, interstitial_ad_unit, rewarded_ad_unit, startup_sdk_key, rewarded_sdk_key, network, "
    "publisher_id, banner_slot, placement_test_ads, seconds_between_fullscreen_ads, fullscreen_ads_shown, "
    "unasked_rewarded_ads, child_directed";
}  // namespace

std::string ads_unreadable(const std::string& where, const std::string& why) {
    return basics::format("{}: {} (the ad settings: {})", where, why, kSettingNames);
}

namespace {

// One required string setting. The loops below reach its value through field, as ads.*(s.field),
// so a new row is read, overridden and checked for form without new code.
struct AdSetting {
    const char* key;  // in ads.json
    const char* env;  // overrides the file
    std::string platform::AdSettings::*field;
    bool is_key;  // an SDK key, else an ad unit identifier
};

// The order matters: the references below pick rows by index, and a moved row would make validate
// compare the wrong settings without a compile error. Rows are also told apart by address when a
// problem is labelled, so loops must bind them by reference; a copy would match none.
constexpr AdSetting kAdSettings[] = {
    {"banner_ad_unit", "CROSSROADS_BANNER_AD_UNIT", &platform::AdSettings::banner_ad_unit, false},
    {"interstitial_ad_unit", "CROSSROADS_INTERSTITIAL_AD_UNIT", &platform::AdSettings::interstitial_ad_unit, false},
    {"rewarded_ad_unit", "CROSSROADS_REWARDED_AD_UNIT", &platform::AdSettings::rewarded_ad_unit, false},
    {"startup_sdk_key", "CROSSROADS_STARTUP_SDK_KEY", &platform::AdSettings::startup_sdk_key, true},
    {"rewarded_sdk_key", "CROSSROADS_REWARDED_SDK_KEY", &platform::AdSettings::rewarded_sdk_key, true},
};
constexpr const AdSetting& kBannerUnit = kAdSettings[0];
constexpr const AdSetting& kInterstitialUnit = kAdSettings[1];
constexpr const AdSetting& kRewardedUnit = kAdSettings[2];
constexpr const AdSetting& kStartupKey = kAdSettings[3];
constexpr const AdSetting& kRewardedKey = kAdSettings[4];

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool is_key_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// How a problem names a setting: where its value came from.
using SettingLabel = std::function<std::string(const AdSetting&)>;

// An ad unit is no secret and is quoted; a key never is, beyond what
// mask_secret shows of it.
void validate(const platform::AdSettings& ads, const SettingLabel& label, std::vector<std::string>& problems) {
    const std::size_t before = problems.size();
    for (const auto& s : kAdSettings) {
        const std::string& value = ads.*(s.field);
        if (s.is_key) {
            if (value.size() != 86) {
                problems.push_back(basics::format("{}: expected an SDK key of 86 letters, digits, '-' or '_', got {}",
                                                  label(s), mask_secret(value)));
            } else if (auto bad = std::find_if_not(value.begin(), value.end(), is_key_char); bad != value.end()) {
                // The position counts from 1: a space at index 4 is reported as character 5.
                problems.push_back(
                    basics::format("{}: expected an SDK key of 86 letters, digits, '-' or '_', but "
                                   "character {} of {} is none of those",
                                   label(s), bad - value.begin() + 1, mask_secret(value)));
            }
            continue;
        }
        if (value.size() == 16 && std::all_of(value.begin(), value.end(), is_lower_hex)) continue;
        // A value that passed the lowercase test is gone by now, so this is true when 16
        // hexadecimal digits include at least one capital, as in "0123456789ABCDEF".
        const bool upper = value.size() == 16 && std::all_of(value.begin(), value.end(), [](char c) {
                               return is_lower_hex(c) || (c >= 'A' && c <= 'F');
                           });
        // An ad unit is no secret, but a value far too long for one may be a
        // key in the wrong place, and is masked as a key would be.
        if (value.size() > 20) {
            problems.push_back(basics::format("{}: expected 16 lowercase hexadecimal digits (an ad unit), got {}",
                                              label(s), mask_secret(value)));
            continue;
        }
        // Values of up to 20 characters arrive here and are quoted whole. The note at the end says
        // what is off where it can: 15 digits get " (15 characters)", capitals get " (upper
        // case)", and 16 characters with a 'g' among them get no note.
        problems.push_back(basics::format("{}: expected 16 lowercase hexadecimal digits (an ad unit), got \"{}\"{}",
                                          label(s), value,
                                          upper                ? " (upper case)"
                                          : value.size() != 16 ? basics::format(" ({} characters)", value.size())
                                                               : ""));
    }
    if (problems.size() != before) return;  // a malformed value would only repeat itself below

    // Each unit counts its own impressions: two formats must never share one.
    const AdSetting* units[] = {&kBannerUnit, &kInterstitialUnit, &kRewardedUnit};
    // Compares each pair once and names the later unit first: interstitial with banner, then
    // rewarded with banner and with interstitial. Three equal units therefore give three problems.
    for (std::size_t i = 1; i < std::size(units); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (ads.*(units[i]->field) == ads.*(units[j]->field))
                problems.push_back(
                    basics::format("{}: \"{}\" is also {}; the banner, interstitial and rewarded ad "
                                   "units must differ",
                                   label(*units[i]), ads.*(units[i]->field), label(*units[j])));
    if (ads.startup_sdk_key == ads.rewarded_sdk_key)
        problems.push_back(basics::format("{}: the same key as {}; the start-up and rewarded SDK keys must differ",
                                          label(kRewardedKey), label(kStartupKey)));
}

std::string quoted_name(const std::string& name);

// Being listed here only stops read_ad_settings from reporting a name as unknown. read_network
// does the reading, so a new setting needs a change in both.
constexpr const char* kNetworkSettings[] = {"network",
                                            "publisher_id",
                                            "banner_slot",
                                            "placement_test_ads",
                                            "seconds_between_fullscreen_ads",
                                            "fullscreen_ads_shown",
                                            "unasked_rewarded_ads",
                                            "child_directed"};
constexpr const char* kPublisherEnv = "CROSSROADS_PUBLISHER_ID";
constexpr const char* kBannerSlotEnv = "CROSSROADS_BANNER_SLOT";

// The ad policy's settings, each with the variable that overrides it. The
// two choices are words, each a value of the policy's.
constexpr const char* kCapKey = "seconds_between_fullscreen_ads";
constexpr const char* kCapEnv = "CROSSROADS_SECONDS_BETWEEN_FULLSCREEN_ADS";
constexpr double kMaxCap_s = 86400;

struct PolicyWord {
    const char* word;
    int value;
};
// Holds exactly two words, which expected_words relies on. Their values are ints so that different
// enums fit in one table, and set casts them back.
struct PolicyChoice {
    const char* key;
    const char* env;
    PolicyWord words[2];
    void (*set)(platform::AdPolicy&, int);
};
using Moment = platform::AdPolicy::Moment;
using Unasked = platform::AdPolicy::Unasked;
// Within a row the words and the cast in set must belong to the same enum. The values are ints by
// then, so a mix-up would compile.
constexpr PolicyChoice kPolicyChoices[] = {
    {"fullscreen_ads_shown",
     "CROSSROADS_FULLSCREEN_ADS_SHOWN",
     {{"between_scenes", static_cast<int>(Moment::BetweenScenes)}, {"at_once", static_cast<int>(Moment::AtOnce)}},
     [](platform::AdPolicy& p, int v) { p.fullscreen_moment = static_cast<Moment>(v); }},
    {"unasked_rewarded_ads",
     "CROSSROADS_UNASKED_REWARDED_ADS",
     {{"never", static_cast<int>(Unasked::Never)}, {"as_interstitials", static_cast<int>(Unasked::AsInterstitials)}},
     [](platform::AdPolicy& p, int v) { p.unasked_rewarded = static_cast<Unasked>(v); }},
};

std::string expected_words(const PolicyChoice& c) {
    return basics::format("expected \"{}\" or \"{}\"", c.words[0].word, c.words[1].word);
}

// True for an empty string, so callers check the length first.
bool all_digits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The network's settings; `label` names one by its key in the file.
void validate_network(const platform::AdSettings& ads, const std::function<std::string(const char*)>& label,
                      std::vector<std::string>& problems) {
    // With the placement network both identifiers are required. Otherwise they may be left out,
    // but one that is given must still be well formed.
    const bool placement = ads.network == platform::AdNetworkChoice::Placement;
    // Both are the operator's account: a bad one is shown by its length and,
    // when long enough, its last four characters, never in full.
    const std::string& pub = ads.publisher_id;
    if (!pub.empty() || placement) {
        // Seven characters, so a whole id is 7 + 16 = 23 long. The length is tested before the
        // digits because substr throws when asked to start past the end, as it would for an id
        // shorter than the prefix.
        constexpr std::string_view kPrefix = "ca-pub-";
        if (pub.empty())
            problems.push_back(
                basics::format("{}: missing; the placement network needs the publisher id, "
                               "\"ca-pub-\" and 16 digits (or set {})",
                               label("publisher_id"), kPublisherEnv));
        else if (pub.size() != kPrefix.size() + 16 || pub.compare(0, kPrefix.size(), kPrefix) != 0 ||
                 !all_digits(std::string_view(pub).substr(kPrefix.size())))
            problems.push_back(basics::format("{}: expected \"ca-pub-\" and 16 digits, got {}", label("publisher_id"),
                                              mask_secret(pub)));
    }
    const std::string& slot = ads.banner_slot;
    if (!slot.empty() || placement) {
        if (slot.empty())
            problems.push_back(
                basics::format("{}: missing; the placement network needs the banner's ad slot, "
                               "10 digits (or set {})",
                               label("banner_slot"), kBannerSlotEnv));
        else if (slot.size() != 10 || !all_digits(slot))
            problems.push_back(basics::format("{}: expected an ad slot of 10 digits, got {}", label("banner_slot"),
                                              mask_secret(slot)));
    }
    const double gap = ads.policy.seconds_between_fullscreen_ads;
    // Written as a negated range so that NaN is refused: comparisons with it are false, so testing
    // for gap < 0 or gap > kMaxCap_s would let it through.
    if (!(gap >= 0 && gap <= kMaxCap_s))
        problems.push_back(
            basics::format("{}: expected a number of seconds from 0 to {}, got {}", label(kCapKey), kMaxCap_s, gap));
}

// The settings of the network, from the JSON object; each problem named by
// the setting's path.
void read_network(const nlohmann::json& json, const std::string& where, platform::AdSettings& ads,
                  std::vector<std::string>& problems) {
    // Names the kind of a wrong value without showing the value, which may be a key. What is left
    // after the other tests is an object.
    const auto type_of = [](const nlohmann::json& v) {
        return v.is_number()    ? "a number"
               : v.is_boolean() ? "true or false"
               : v.is_null()    ? "null"
               : v.is_array()   ? "a list"
               : v.is_string()  ? "a string"
                                : "an object";
    };
    // An absent key leaves the default of AdSettings. Comparing with a string is false for a value
    // of another type, not an error, so the type matters only for the message.
    if (auto it = json.find("network"); it != json.end()) {
        if (*it == "simulated") ads.network = platform::AdNetworkChoice::Simulated;
        else if (*it == "ad_placement") ads.network = platform::AdNetworkChoice::Placement;
        else if (it->is_string())
            problems.push_back(basics::format("{}: /network: expected \"simulated\" or \"ad_placement\", got {}", where,
                                              quoted_name(it->get<std::string>())));
        else
            problems.push_back(basics::format("{}: /network: expected \"simulated\" or \"ad_placement\", got {}", where,
                                              type_of(*it)));
    }
    const std::pair<const char*, std::string*> strings[] = {{"publisher_id", &ads.publisher_id},
                                                            {"banner_slot", &ads.banner_slot}};
    for (const auto& [key, field] : strings) {
        auto it = json.find(key);
        // Not a problem here: whether these are needed depends on the network, and a variable may
        // still supply them. validate_network decides once both are known.
        if (it == json.end()) continue;
        if (it->is_string()) *field = it->get<std::string>();
        else problems.push_back(basics::format("{}: /{}: expected a string, got {}", where, key, type_of(*it)));
    }
    const std::pair<const char*, bool*> flags[] = {{"placement_test_ads", &ads.placement_test_ads},
                                                   {"child_directed", &ads.child_directed}};
    for (const auto& [key, field] : flags) {
        auto it = json.find(key);
        if (it == json.end()) continue;
        if (it->is_boolean()) *field = it->get<bool>();
        else problems.push_back(basics::format("{}: /{}: expected true or false, got {}", where, key, type_of(*it)));
    }
    if (auto it = json.find(kCapKey); it != json.end()) {
        // The range is left to validate_network, because a variable may still replace this value.
        if (it->is_number()) ads.policy.seconds_between_fullscreen_ads = it->get<double>();
        else
            problems.push_back(
                basics::format("{}: /{}: expected a number of seconds, got {}", where, kCapKey, type_of(*it)));
    }
    for (const PolicyChoice& c : kPolicyChoices) {
        auto it = json.find(c.key);
        if (it == json.end()) continue;
        // Stays null for an unknown word and for a value that is not a string; the policy then
        // keeps the value it had.
        const PolicyWord* chosen = nullptr;
        for (const PolicyWord& w : c.words)
            if (*it == w.word) chosen = &w;
        if (chosen) c.set(ads.policy, chosen->value);
        else
            problems.push_back(basics::format("{}: /{}: {}, got {}", where, c.key, expected_words(c),
                                              it->is_string() ? quoted_name(it->get<std::string>()) : type_of(*it)));
    }
}

// The policy's settings from the environment, over the file's; each one
// set is named by its variable (and the file's key) in a problem.
void read_policy_env(const std::string& where, platform::AdPolicy& policy, bool& cap_from_env,
                     std::vector<std::string>& problems) {
    const auto over = [&](const char* env, const char* key) {
        return basics::format("{} (environment, over {}: /{})", env, where, key);
    };
    // A variable set to the empty string counts as not set, here and for the other variables.
    if (const char* env = std::getenv(kCapEnv); env && *env) {
        // Plain decimals only (strtod alone would take "inf" or "0x1p3"),
        // read by strtod: the web build's libc++ has no floating-point from_chars.
        const std::string text = env;
        // strtod stops at the first character it cannot use and leaves end there. The text was a
        // number as a whole only if that is its end: "30" passes, "30s" does not.
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // text is not empty here, so text[0] exists. This turns away signs, leading spaces, "inf"
        // and "nan", which strtod accepts. A lone "." passes this test but converts nothing, so
        // end stays at the start and it is refused. An overflow such as "1e999" becomes infinity,
        // which validate_network refuses.
        const bool plain = (text[0] >= '0' && text[0] <= '9') || text[0] == '.';
        if (!plain || text.find_first_of("xX") != std::string::npos || end != text.c_str() + text.size())
            problems.push_back(basics::format("{}: expected a number of seconds from 0 to {}, got {}",
                                              over(kCapEnv, kCapKey), kMaxCap_s, quoted_name(text)));
        else policy.seconds_between_fullscreen_ads = value, cap_from_env = true;
    }
    // Runs after read_network, so a known word replaces the file's, while an unknown one is
    // reported and leaves the file's in place.
    for (const PolicyChoice& c : kPolicyChoices) {
        const char* env = std::getenv(c.env);
        if (!env || !*env) continue;
        const PolicyWord* chosen = nullptr;
        for (const PolicyWord& w : c.words)
            if (std::string_view(env) == w.word) chosen = &w;
        if (chosen) c.set(policy, chosen->value);
        else
            problems.push_back(
                basics::format("{}: {}, got {}", over(c.env, c.key), expected_words(c), quoted_name(env)));
    }
}

// Problems from `first` on, made printable.
void make_printable(std::vector<std::string>& problems, std::size_t first) {
    for (std::size_t i = first; i < problems.size(); ++i) problems[i] = printable(problems[i]);
}

// A name the file gives that is no setting: quoted when it is short, as a
// mistyped setting is; anything longer might be a key pasted in the wrong place.
std::string quoted_name(const std::string& name) {
    // The limit of 32 keeps an 86-character SDK key from being quoted, while a slip such as
    // "bannr_slot" is shown as typed.
    return name.size() <= 32 ? basics::format("\"{}\"", name) : basics::format("a name of {}", mask_secret(name));
}

// Works in stages that can stop early. Text that does not parse, or is no object, ends it before
// the environment is read; a problem in reading the values ends it before they are checked.
platform::AdSettings read_ad_settings(const std::string& text, const std::string& where,
                                      std::vector<std::string>& problems) {
    platform::AdSettings ads;
    JsonError error;
    const nlohmann::json json = parse_json(text, &error);
    if (json.is_discarded() && error.syntax) {
        // Where, but not what was read there: that may be a key.
        std::size_t line = 1, col = 1;
        for (std::size_t i = 0; i + 1 < error.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        problems.push_back(
            basics::format("{}:{}:{}: malformed JSON; expected an object of ad settings", where, line, col));
        return ads;
    }
    if (json.is_discarded()) {
        problems.push_back(
            basics::format("{}: malformed JSON (a number too large); expected an object of ad settings", where));
        return ads;
    }
    // A list or a bare string is valid JSON too, but the loop below needs the keys that only an
    // object's iterators have.
    if (!json.is_object()) {
        problems.push_back(basics::format("{}: expected a JSON object of ad settings", where));
        return ads;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const bool known = std::any_of(std::begin(kAdSettings), std::end(kAdSettings),
                                       [&](const AdSetting& s) { return key == s.key; }) ||
                           std::any_of(std::begin(kNetworkSettings), std::end(kNetworkSettings),
                                       [&](const char* name) { return key == name; });
        if (!known && key != "$comment")
            problems.push_back(
                basics::format("{}: {}: not an ad setting (they are: {})", where, quoted_name(key), kSettingNames));
    }
    // A name that is no setting does not stop the values being checked.
    const std::size_t before = problems.size();
    // Rows whose value came from a variable, for the label given to validate.
    std::vector<const AdSetting*> from_env;
    for (const auto& s : kAdSettings) {
        // A variable wins outright: the file's value is then not looked at, so it may be missing
        // or of the wrong type.
        if (const char* env = std::getenv(s.env); env && *env) {
            ads.*(s.field) = env;
            from_env.push_back(&s);
            continue;
        }
        auto it = json.find(s.key);
        if (it == json.end()) {
            problems.push_back(basics::format("{}: /{}: missing, expected a string (or set {})", where, s.key, s.env));
            continue;
        }
        if (!it->is_string()) {
            problems.push_back(basics::format("{}: /{}: expected a string, got {}", where, s.key,
                                              it->is_number()    ? "a number"
                                              : it->is_boolean() ? "true or false"
                                              : it->is_null()    ? "null"
                                              : it->is_array()   ? "a list"
                                                                 : "an object"));
            continue;
        }
        ads.*(s.field) = it->get<std::string>();
    }
    // Here the file is read first and then overridden, unlike above, so a value of the wrong type
    // in the file is a problem even where a variable replaces it. network, placement_test_ads and
    // child_directed have no variable.
    read_network(json, where, ads, problems);
    bool cap_env = false;
    read_policy_env(where, ads.policy, cap_env, problems);
    bool pub_env = false, slot_env = false;
    // The flag remembers the source, so that a malformed value is reported under the variable's
    // name. Its form is checked below, not here.
    if (const char* env = std::getenv(kPublisherEnv); env && *env) ads.publisher_id = env, pub_env = true;
    if (const char* env = std::getenv(kBannerSlotEnv); env && *env) ads.banner_slot = env, slot_env = true;
    // A setting that failed to read is still at its default, and the checks would report it a
    // second time.
    if (problems.size() != before) return ads;
    validate_network(
        ads,
        [&](const char* key) {
            // Copied into a std::string because == between a const char* and a literal compares
            // addresses, not text.
            const std::string k = key;
            if (k == "publisher_id" && pub_env)
                return basics::format("{} (environment, over {}: /{})", kPublisherEnv, where, k);
            if (k == "banner_slot" && slot_env)
                return basics::format("{} (environment, over {}: /{})", kBannerSlotEnv, where, k);
            if (k == kCapKey && cap_env) return basics::format("{} (environment, over {}: /{})", kCapEnv, where, k);
            return basics::format("{}: /{}", where, k);
        },
        problems);
    validate(
        ads,
        [&](const AdSetting& s) {
            // Matches by address, which works because validate passes the rows of kAdSettings
            // themselves, directly or through the named references.
            if (std::find(from_env.begin(), from_env.end(), &s) != from_env.end())
                return basics::format("{} (environment, over {}: /{})", s.env, where, s.key);
            return basics::format("{}: /{}", where, s.key);
        },
        problems);
    return ads;
}

}  // namespace

// Labels name entries of the file even though nothing is read here, and the environment plays no
// part. The second check runs whatever the first one finds.
void validate_ad_settings(const platform::AdSettings& ads, const std::string& where,
                          std::vector<std::string>& problems) {
    const std::size_t first = problems.size();
    validate(
        ads, [&](const AdSetting& s) { return basics::format("{}: /{}", where, s.key); }, problems);
    validate_network(
        ads, [&](const char* key) { return basics::format("{}: /{}", where, key); }, problems);
    make_printable(problems, first);
}

// Problems are made printable after reading has returned, so its early returns are covered as
// well. Those already in the caller's list are left as they are.
platform::AdSettings parse_ad_settings(const std::string& text, const std::string& where,
                                       std::vector<std::string>& problems) {
    const std::size_t first = problems.size();
    platform::AdSettings ads = read_ad_settings(text, where, problems);
    make_printable(problems, first);
    return ads;
}

platform::AdSettings load_ad_settings(const fs::path& file, std::vector<std::string>& problems) {
    // Made printable here because the problem of an unreadable file goes into the list directly,
    // without passing through parse_ad_settings.
    const std::string where = printable(file.string());
    std::string text;
    // An empty reason means the file was read. On failure the result is a default AdSettings, and
    // the variables are not consulted even when they are set.
    if (const std::string why = read_small_file(file, kMaxAdSettingsBytes, text); !why.empty()) {
        problems.push_back(ads_unreadable(where, why));
        return {};
    }
    return parse_ad_settings(text, where, problems);
}

}  // namespace cr::content
