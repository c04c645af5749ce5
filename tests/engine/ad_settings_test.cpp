// Ad settings are validated at start-up and never quoted in full.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "engine/content.h"
#include "support/play.h"

namespace cr::engine {
namespace {

using ::testing::HasSubstr;

// Checks how ad settings are loaded and validated: both functions append readable problems to a
// list the caller passes in, and an empty list means the settings are good. Each bad case names
// one field through a member pointer, so a single loop can spoil one field of otherwise valid
// settings at a time. The other tests cover the environment and an unreadable file.
struct BadSetting {
    std::string platform::AdSettings::*field;
    std::string value;
    const char* expected;
};

TEST(AdSettings, EachBadValueIsNamedWithoutQuotingAKey) {
    // 85 letters and one "!" make the expected 86 characters, so it is the content that gets this
    // key refused, not its length.
    const std::string long_key = std::string(85, 'Z') + "!";
    const BadSetting cases[] = {
        {&platform::AdSettings::interstitial_ad_unit, "1B2C3D4E5F607182", "/interstitial_ad_unit: expected 16 lowercase"},
        {&platform::AdSettings::banner_ad_unit, "0a1b2c", "/banner_ad_unit: expected 16 lowercase"},
        {&platform::AdSettings::startup_sdk_key, long_key, "/startup_sdk_key: expected an SDK key of 86"},
        {&platform::AdSettings::rewarded_sdk_key, "short", "/rewarded_sdk_key: expected an SDK key of 86"},
    };
    for (const auto& c : cases) {
        // A fresh valid copy each time keeps the faults apart, which is why exactly one problem is
        // expected.
        platform::AdSettings s = test::test_ad_settings();
        s.*(c.field) = c.value;
        std::vector<std::string> problems;
        validate_ad_settings(s, "ads.json", problems);
        ASSERT_EQ(problems.size(), 1u) << c.value;
        EXPECT_THAT(problems[0], HasSubstr(c.expected));
        EXPECT_EQ(problems[0].find(long_key), std::string::npos);
    }
    // The unspoilt settings give no problem, so each one above came from the changed field.
    std::vector<std::string> none;
    validate_ad_settings(test::test_ad_settings(), "ads.json", none);
    EXPECT_TRUE(none.empty());
}

TEST(AdSettings, TheEnvironmentOverridesTheFile) {
    ::setenv("CROSSROADS_INTERSTITIAL_AD_UNIT", "fedcba9876543210", 1);
    std::vector<std::string> problems;
    // Loaded while the variable is set; it is removed straight afterwards so that later tests see
    // the file's own value.
    const auto ads = load_ad_settings(std::string(CROSSROADS_CONTENT_DIR) + "/ads.json", problems);
    ::unsetenv("CROSSROADS_INTERSTITIAL_AD_UNIT");
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(ads.interstitial_ad_unit, "fedcba9876543210");
}

TEST(AdSettings, AMissingFileIsAProblem) {
    std::vector<std::string> problems;
    load_ad_settings("/nonexistent/ads.json", problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("/nonexistent/ads.json: cannot be read"));
}

}  // namespace
}  // namespace cr::engine
