// Ad settings are validated at start-up and never quoted in full.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <functional>

#include "ad_network/ad_network.h"
#include "content/ad_settings.h"
#include "basics/text.h"
#include "content/content.h"
#include "support/play.h"

namespace cr::content {

using basics::mask_secret;
namespace {

using ::testing::HasSubstr;

// One row of the first table: the setting to spoil, what to put in it, and a piece of text the
// single resulting problem must contain. A row can change just one setting, which is why the cases
// that copy or change two use Refusal below.
struct BadSetting {
    // A pointer to a member, so the loop can write to whichever setting the row picks with
    // s.*(c.field). It fits the settings that are strings and no others.
    std::string platform::AdSettings::*field;
    std::string value;
    const char* expected;
};

TEST(AdSettings, EachBadValueIsNamedWithoutQuotingAKey) {
    // The key has the right length, 86, and a wrong character only in its last place. A check of
    // the length alone would let it through, so this row needs the check of the characters.
    std::string long_key(86, 'Z');
    long_key.back() = '!';
    const BadSetting cases[] = {
        {&platform::AdSettings::interstitial_ad_unit, "1B2C3D4E5F607182",
         "/interstitial_ad_unit: expected 16 lowercase"},
        {&platform::AdSettings::banner_ad_unit, "0a1b2c", "/banner_ad_unit: expected 16 lowercase"},
        {&platform::AdSettings::startup_sdk_key, long_key, "/startup_sdk_key: expected an SDK key of 86"},
        {&platform::AdSettings::rewarded_sdk_key, "short", "/rewarded_sdk_key: expected an SDK key of 86"},
    };
    for (const auto& c : cases) {
        // Each round starts again from good settings. Carrying s over would pile up the earlier
        // rows' bad values, and the count of exactly one problem would fail from the second row
        // on.
        platform::AdSettings s = test::test_ad_settings();
        s.*(c.field) = c.value;
        std::vector<std::string> problems;
        validate_ad_settings(s, "ads.json", problems);
        // An ASSERT, because the lines after it read problems[0], which must exist. The value
        // streamed here is the row's invented one, so a failed run tells which row it was.
        ASSERT_EQ(problems.size(), 1u) << c.value;
        EXPECT_THAT(problems[0], HasSubstr(c.expected));
        // Looks for the key as a whole, which matters to the row that uses long_key. Shorter
        // stretches of a key are searched for in RefusesEachBadSettingByNameAndNeverEchoesAKey.
        EXPECT_EQ(problems[0].find(long_key), std::string::npos);
    }
    // The counterpart of the table: the same settings left alone give no problem, so each problem
    // above came from the one value that was changed.
    std::vector<std::string> none;
    validate_ad_settings(test::test_ad_settings(), "ads.json", none);
    EXPECT_TRUE(none.empty());
}

TEST(AdSettings, AMaskShowsAtMostTheLastFourCharacters) {
    // The length is told in full while the text is held back: 8 characters show nothing, 16 show
    // the last four, and 82 + 4 = 86 shows WXYZ after three dots. The slot of 10 characters in a
    // later test also shows nothing, so a change to where the tail begins to appear has to keep
    // these rows in step.
    const std::pair<std::string, std::string> cases[] = {
        {"", "(0 characters)"},
        {"abcdefgh", "(8 characters)"},  // too short to show any of it
        {"abcdefghijklmnop", "...mnop (16 characters)"},
        {std::string(82, 'k') + "WXYZ", "...WXYZ (86 characters)"},
    };
    for (const auto& [secret, masked] : cases) EXPECT_EQ(mask_secret(secret), masked) << secret;
}

// One row of the wider table, where the change is a function, so that it can copy one setting to
// another or set two keys at once.
struct Refusal {
    const char* label;
    std::function<void(platform::AdSettings&)> change;
    // The pieces are searched for separately, so the wording between them may change without
    // breaking the row, and their order in the problem is not checked.
    std::vector<std::string> says;  // each in the one problem
};

// Keys with a different character at every place, so that any stretch of
// one quoted in a problem is found.
std::string distinct_key(char first) {
    // The argument only shifts the starting place and is not the key's first letter: 'a' is 97, 97
    // % 64 is 33, and set[33] is 'h'. The next places are 40 and 47, so the key begins "hov".
    std::string key;
    const std::string set = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // The step of 7 shares no factor with the 64 characters of the set, so 64 places pass before
    // one comes back. In a key of 86 the last 22 places therefore repeat the first 22, but five
    // neighbours always differ from one another, which is what the searches for stretches of five
    // rely on.
    for (std::size_t i = 0; key.size() < 86; ++i) key += set[(static_cast<std::size_t>(first) + i * 7) % set.size()];
    return key;
}

TEST(AdSettings, RefusesEachBadSettingByNameAndNeverEchoesAKey) {
    // Declared before the table because the lambdas hold it by reference and run later, in the
    // loop.
    const std::string key = distinct_key('a');
    // The bad character replaces the one at index 40, so the length stays 86 and the problem
    // counts it from one, as character 41. Where two settings are equal, the problem stands at the
    // later one and points back to the earlier: rewarded to interstitial, interstitial to banner,
    // rewarded key to startup key. A repeated unit is quoted in full, while a repeated key is only
    // called the same key.
    const Refusal cases[] = {
        {"a key one short",
         [&](auto& s) { s.startup_sdk_key = key.substr(0, 85); },
         {"ads.json: /startup_sdk_key: expected an SDK key of 86", "(85 characters)"}},
        {"a key one long",
         [&](auto& s) { s.rewarded_sdk_key = key + "Q"; },
         {"ads.json: /rewarded_sdk_key: expected an SDK key of 86", "(87 characters)"}},
        {"a key with a bad character",
         [&](auto& s) { s.rewarded_sdk_key = key.substr(0, 40) + "!" + key.substr(41); },
         {"ads.json: /rewarded_sdk_key:", "character 41 of", "(86 characters)"}},
        {"a unit in upper-case hex",
         [](auto& s) { s.interstitial_ad_unit = "1B2C3D4E5F607182"; },
         {"ads.json: /interstitial_ad_unit: expected 16 lowercase hexadecimal digits", "(upper case)"}},
        {"a unit too short",
         [](auto& s) { s.banner_ad_unit = "0a1b2c"; },
         {"ads.json: /banner_ad_unit: expected 16 lowercase", "(6 characters)"}},
        {"a unit twice",
         [](auto& s) { s.rewarded_ad_unit = s.interstitial_ad_unit; },
         {"ads.json: /rewarded_ad_unit: \"bbbbbbbbbbbbbbb2\" is also ads.json: /interstitial_ad_unit", "must differ"}},
        {"the banner's unit twice",
         [](auto& s) { s.interstitial_ad_unit = s.banner_ad_unit; },
         {"ads.json: /interstitial_ad_unit: \"aaaaaaaaaaaaaaa1\" is also ads.json: /banner_ad_unit"}},
        {"one key for both",
         [&](auto& s) { s.startup_sdk_key = s.rewarded_sdk_key = key; },
         {"ads.json: /rewarded_sdk_key: the same key as ads.json: /startup_sdk_key"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The searches for stretches of five below run over this object after the change, so they
        // cover the spoilt key as well as the one left good. An 86-character key gives 82 such
        // stretches, and the four characters that a mask shows are one too few to match.
        platform::AdSettings s = test::test_ad_settings();
        c.change(s);
        std::vector<std::string> problems;
        validate_ad_settings(s, "ads.json", problems);
        // Each change must cause one problem and no follow-up: a key that is a character short,
        // for example, is reported for its length and for nothing else.
        ASSERT_EQ(problems.size(), 1u);
        for (const auto& part : c.says) EXPECT_THAT(problems[0], HasSubstr(part));
        // No stretch of a key longer than its last four characters.
        for (const std::string* k : {&s.startup_sdk_key, &s.rewarded_sdk_key})
            for (std::size_t i = 0; i + 5 <= k->size(); ++i)
                ASSERT_EQ(problems[0].find(k->substr(i, 5)), std::string::npos) << problems[0];
    }
}

TEST(AdSettings, UnitsMustDifferWhateverElseTheContentGotWrong) {
    platform::AdSettings s = test::test_ad_settings();
    s.banner_ad_unit = s.rewarded_ad_unit;
    // The list already holds a problem when validation begins. The check for equal units must
    // still run, so it may not depend on the list being empty.
    std::vector<std::string> problems = {"content/scenes/Lvl_9.json: a problem of its own"};
    validate_ad_settings(s, "ads.json", problems);
    // Validation adds to the list it is given and does not clear it: the problem put in first
    // stays at index 0, and the new one comes at index 1.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_THAT(problems[1], HasSubstr("must differ"));
}

TEST(AdSettings, ABadValueFromTheEnvironmentIsNamedByItsVariable) {
    // Cut to 80 characters, which are all allowed ones, so the length is what is wrong with it.
    const std::string bad = distinct_key('x').substr(0, 80);
    ::setenv("CROSSROADS_STARTUP_SDK_KEY", bad.c_str(), 1);
    std::vector<std::string> problems;
    // The other settings come from the game's own ads.json, which has to be valid for the count of
    // one below to hold.
    load_ad_settings(std::string(CROSSROADS_CONTENT_DIR) + "/ads.json", problems);
    ::unsetenv("CROSSROADS_STARTUP_SDK_KEY");
    // The checks wait until the variable is unset. A failed ASSERT returns from the test at once,
    // and a variable still set would then reach the later tests in the same process.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("CROSSROADS_STARTUP_SDK_KEY (environment"));
    EXPECT_THAT(problems[0], HasSubstr(mask_secret(bad)));
    // 76 is 80 less the last four, so this is the whole part of the key that the mask holds back.
    EXPECT_EQ(problems[0].find(bad.substr(0, 76)), std::string::npos);
}

TEST(AdSettings, TheEnvironmentOverridesTheFile) {
    ::setenv("CROSSROADS_INTERSTITIAL_AD_UNIT", "fedcba9876543210", 1);
    std::vector<std::string> problems;
    // The variable has to be set before this call, which reads the file and the environment
    // together. The value is 16 lowercase hexadecimal digits, so it passes the same check as one
    // from the file.
    const auto ads = load_ad_settings(std::string(CROSSROADS_CONTENT_DIR) + "/ads.json", problems);
    ::unsetenv("CROSSROADS_INTERSTITIAL_AD_UNIT");
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(ads.interstitial_ad_unit, "fedcba9876543210");
}

// One row for a file given as text. Here the number of problems is checked too, so a row lists one
// piece for each problem expected.
struct BadFile {
    const char* label;
    std::string text;
    std::vector<std::string> says;  // one problem each, in order
};

TEST(AdSettings, RefusesEachBrokenFileByPlaceWithoutEchoingIt) {
    const std::string key = distinct_key('k');
    // The line break inside this raw string matters: the row truncated in a key continues on the
    // second line of the text, which is why its problem is expected to begin with "ads.json:2:".
    const std::string good_units = R"("banner_ad_unit": "0a1b2c3d4e5f6071", "interstitial_ad_unit": "1b2c3d4e5f607182",
                                      "rewarded_ad_unit": "2c3d4e5f60718293")";
    // Both parts are bare lists of settings without braces or a comma at the end, so each row
    // supplies its own and can put a bad setting beside them.
    const std::string good_keys =
        R"("startup_sdk_key": ")" + key + R"(", "rewarded_sdk_key": ")" + distinct_key('r') + "\"";
    // In the row with a null key, the other key is "x", which would be refused for its length by
    // itself. One problem is still expected, so a setting of the wrong type keeps the checks of
    // the values from adding theirs. 1e999 is proper JSON but too large for a double, hence its
    // own wording. A key that turns up as a name or in a unit's place is masked, whereas a
    // mistyped name or a short unit is quoted, with a control character written out as \x1b.
    const BadFile cases[] = {
        {"truncated in a key", "{ " + good_units + R"(, "startup_sdk_key": ")" + key.substr(0, 50), {"ads.json:2:"}},
        {"empty", "", {"ads.json:1:1: malformed JSON; expected an object of ad settings"}},
        {"a list", "[1, 2]", {"ads.json: expected a JSON object of ad settings"}},
        {"a number JSON cannot hold",
         "{ \"banner_ad_unit\": 1e999 }",
         {"ads.json: malformed JSON (a number too large)"}},
        {"a unit that is a number",
         "{ " + good_keys + R"(, "banner_ad_unit": 1, "interstitial_ad_unit": "1b2c3d4e5f607182",
             "rewarded_ad_unit": "2c3d4e5f60718293" })",
         {"ads.json: /banner_ad_unit: expected a string, got a number"}},
        {"a key that is null",
         "{ " + good_units + R"(, "startup_sdk_key": null, "rewarded_sdk_key": "x" })",
         {"ads.json: /startup_sdk_key: expected a string, got null"}},
        {"a setting missing",
         "{ " + good_units + R"(, "startup_sdk_key": ")" + key + "\" }",
         {"ads.json: /rewarded_sdk_key: missing, expected a string (or set CROSSROADS_REWARDED_SDK_KEY)"}},
        {"a mistyped name",
         "{ " + good_units + ", " + good_keys + R"(, "banner_ad_unti": "x" })",
         {"ads.json: \"banner_ad_unti\": not an ad setting (they are: banner_ad_unit,"}},
        {"a key as a name",
         "{ " + good_units + ", " + good_keys + ", \"" + key + "\": 1 }",
         {"ads.json: a name of " + mask_secret(key) + ": not an ad setting"}},
        {"a key where a unit goes",
         "{ " + good_keys + R"(, "banner_ad_unit": ")" + key + R"(",
             "interstitial_ad_unit": "1b2c3d4e5f607182", "rewarded_ad_unit": "2c3d4e5f60718293" })",
         {"ads.json: /banner_ad_unit: expected 16 lowercase hexadecimal digits (an ad unit), got " + mask_secret(key)}},
        {"a unit with a control character",
         "{ " + good_keys + R"(, "banner_ad_unit": "0a1b2c3d4e5f60\u001b",
             "interstitial_ad_unit": "1b2c3d4e5f607182", "rewarded_ad_unit": "2c3d4e5f60718293" })",
         {"ads.json: /banner_ad_unit: expected 16 lowercase hexadecimal digits (an ad unit), got "
          "\"0a1b2c3d4e5f60\\x1b\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> problems;
        parse_ad_settings(c.text, "ads.json", problems);
        // The loop below reads c.says with the index of a problem, so the two lists must be of
        // equal length before it starts.
        ASSERT_EQ(problems.size(), c.says.size()) << ::testing::PrintToString(problems);
        for (std::size_t i = 0; i < problems.size(); ++i) {
            EXPECT_THAT(problems[i], HasSubstr(c.says[i]));
            // This finds stretches of the other key as well. 'r' is 7 more than 'k', exactly one
            // step of distinct_key, so distinct_key('r') is the same run of characters begun one
            // place later.
            for (std::size_t k = 0; k + 5 <= key.size(); ++k)
                ASSERT_EQ(problems[i].find(key.substr(k, 5)), std::string::npos) << problems[i];
        }
    }
}

// One row for the network settings, as a piece of JSON that starts with a comma and is put after a
// complete set of units and keys.
struct NetworkFile {
    const char* label;
    std::string settings;           // added to a good file
    std::vector<std::string> says;  // one problem each; none: it is read
};

// The network's settings are read from the same file and refused as the
// others are; the publisher id and the slot never show beyond their last
// four characters.
TEST(AdSettings, TheNetworkItsAccountAndTheCapAreReadAndRefusedByPlace) {
    // The prefix has 7 characters and the number 16, so a good id has 23. The rows below give 20
    // without "ca-" and 22 with one digit left out, and those are the lengths their problems tell.
    const std::string pub = "ca-pub-9081726354453627";
    // The object is left open: the loop adds the row's settings and then the closing brace.
    const std::string base = R"({ "banner_ad_unit": "0a1b2c3d4e5f6071", "interstitial_ad_unit": "1b2c3d4e5f607182",
        "rewarded_ad_unit": "2c3d4e5f60718293", "startup_sdk_key": ")" +
                             distinct_key('k') + R"(", "rewarded_sdk_key": ")" + distinct_key('r') + "\"";
    // The id and the slot are required only when the network is "ad_placement", and then both are
    // reported missing together. When given they are checked whatever the network is, as the rows
    // with a bad id or slot and no network show.
    const NetworkFile cases[] = {
        {"the default", "", {}},
        {"the placement network",
         R"(, "network": "ad_placement", "publisher_id": ")" + pub +
             R"(", "banner_slot": "4829103756", "seconds_between_fullscreen_ads": 90, "child_directed": true,
             "placement_test_ads": true)",
         {}},
        {"a network of another name", R"(, "network": "other")", {"ads.json: /network: expected \"simulated\""}},
        {"a network that is no name",
         R"(, "network": 2)",
         {"ads.json: /network: expected \"simulated\" or \"ad_placement\", got a number"}},
        {"placement without its account",
         R"(, "network": "ad_placement")",
         {"ads.json: /publisher_id: missing", "ads.json: /banner_slot: missing"}},
        {"a publisher id without its prefix",
         R"(, "publisher_id": "pub-9081726354453627")",
         {"ads.json: /publisher_id: expected \"ca-pub-\" and 16 digits, got ...3627 (20 characters)"}},
        {"a publisher id a digit short",
         R"(, "publisher_id": "ca-pub-908172635445362")",
         {"/publisher_id: expected \"ca-pub-\" and 16 digits, got ...5362 (22 characters)"}},
        {"a slot of letters",
         R"(, "banner_slot": "48291037ab")",
         {"ads.json: /banner_slot: expected an ad slot of 10 digits, got (10 characters)"}},
        {"a slot as a number", R"(, "banner_slot": 4829103756)", {"ads.json: /banner_slot: expected a string"}},
        {"a negative cap",
         R"(, "seconds_between_fullscreen_ads": -5)",
         {"ads.json: /seconds_between_fullscreen_ads: expected a number of seconds from 0 to 86400, got -5"}},
        {"a cap as text",
         R"(, "seconds_between_fullscreen_ads": "60s")",
         {"/seconds_between_fullscreen_ads: expected a number of seconds, got a string"}},
        {"children as text", R"(, "child_directed": "yes")", {"ads.json: /child_directed: expected true or false"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> problems;
        const platform::AdSettings ads = parse_ad_settings(base + c.settings + " }", "ads.json", problems);
        ASSERT_EQ(problems.size(), c.says.size()) << ::testing::PrintToString(problems);
        for (std::size_t i = 0; i < problems.size(); ++i) {
            EXPECT_THAT(problems[i], HasSubstr(c.says[i]));
            // These are the first eight digits of the publisher id and, on the next line, the
            // first six characters of the slots. They occur in the good and the bad values alike,
            // so one search serves for every row.
            EXPECT_EQ(problems[i].find("90817263"), std::string::npos) << problems[i];
            EXPECT_EQ(problems[i].find("482910"), std::string::npos) << problems[i];
        }
        // A refused row has nothing more to compare; what was read is checked only where no
        // problem is expected.
        if (!c.says.empty()) continue;
        // The two accepted rows are told apart by whether they add anything: the first shows the
        // defaults (simulated, no id, 120 seconds, both switches off), the second the values it
        // sets. A third accepted row would need its own expected values.
        const bool placement = !c.settings.empty();
        EXPECT_EQ(ads.network, placement ? platform::AdNetworkChoice::Placement : platform::AdNetworkChoice::Simulated);
        EXPECT_EQ(ads.publisher_id, placement ? pub : "");
        EXPECT_EQ(ads.policy.seconds_between_fullscreen_ads, placement ? 90 : 120);
        EXPECT_EQ(ads.child_directed, placement);
        EXPECT_EQ(ads.placement_test_ads, placement);
    }
}

// One row for the policy, like NetworkFile but with the whole policy expected, so that a setting
// left out is checked for its default too.
struct PolicyFile {
    const char* label;
    std::string settings;           // added to a good file
    platform::AdPolicy policy;      // what is read, when it is
    std::vector<std::string> says;  // one problem each; none: it is read
};

using Moment = platform::AdPolicy::Moment;
using Unasked = platform::AdPolicy::Unasked;

TEST(AdSettings, ThePolicyIsKindUnlessTheFileSaysOtherwiseAndEachBadValueIsRefusedByPlace) {
    const std::string base = R"({ "banner_ad_unit": "0a1b2c3d4e5f6071", "interstitial_ad_unit": "1b2c3d4e5f607182",
        "rewarded_ad_unit": "2c3d4e5f60718293", "startup_sdk_key": ")" +
                             distinct_key('k') + R"(", "rewarded_sdk_key": ")" + distinct_key('r') + "\"";
    // The defaults are 120 seconds, BetweenScenes and Never, and a row that sets one of them keeps
    // the other two. 86401 is one past the highest number allowed. The last row spoils all three
    // settings and expects three problems, so reading goes on after the first, in the order cap,
    // moment, rewarded ads. Words that are not known are quoted in full here, unlike keys.
    const PolicyFile cases[] = {
        {"nothing said: kind to a player", "", {120, Moment::BetweenScenes, Unasked::Never}, {}},
        {"the levels' own rhythm",
         R"(, "seconds_between_fullscreen_ads": 0, "fullscreen_ads_shown": "at_once",
             "unasked_rewarded_ads": "as_interstitials")",
         platform::AdPolicy::exact(),
         {}},
        {"a cap alone",
         R"(, "seconds_between_fullscreen_ads": 45.5)",
         {45.5, Moment::BetweenScenes, Unasked::Never},
         {}},
        {"a moment of another name",
         R"(, "fullscreen_ads_shown": "sometimes")",
         {},
         {"ads.json: /fullscreen_ads_shown: expected \"between_scenes\" or \"at_once\", got \"sometimes\""}},
        {"a moment that is no word",
         R"(, "fullscreen_ads_shown": true)",
         {},
         {"ads.json: /fullscreen_ads_shown: expected \"between_scenes\" or \"at_once\", got true or false"}},
        {"the rewarded ads' rule misspelt",
         R"(, "unasked_rewarded_ads": "as_interstitial")",
         {},
         {"ads.json: /unasked_rewarded_ads: expected \"never\" or \"as_interstitials\", got \"as_interstitial\""}},
        {"a cap past a day",
         R"(, "seconds_between_fullscreen_ads": 86401)",
         {},
         {"ads.json: /seconds_between_fullscreen_ads: expected a number of seconds from 0 to 86400, got 86401"}},
        {"every policy setting wrong at once",
         R"(, "seconds_between_fullscreen_ads": null, "fullscreen_ads_shown": 1, "unasked_rewarded_ads": [])",
         {},
         {"ads.json: /seconds_between_fullscreen_ads: expected a number of seconds, got null",
          "ads.json: /fullscreen_ads_shown: expected \"between_scenes\" or \"at_once\", got a number",
          "ads.json: /unasked_rewarded_ads: expected \"never\" or \"as_interstitials\", got a list"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> problems;
        const platform::AdSettings ads = parse_ad_settings(base + c.settings + " }", "ads.json", problems);
        ASSERT_EQ(problems.size(), c.says.size()) << ::testing::PrintToString(problems);
        for (std::size_t i = 0; i < problems.size(); ++i) EXPECT_THAT(problems[i], HasSubstr(c.says[i]));
        // In a refused row the policy is an empty placeholder, so it is compared only when no
        // problem is expected.
        if (c.says.empty()) {
            EXPECT_TRUE(ads.policy == c.policy);
        }
    }
}

// One row for one variable. A null in says marks a value that is accepted; otherwise the policy is
// a placeholder and is not compared.
struct PolicyEnv {
    const char* variable;
    const char* value;
    platform::AdPolicy policy;  // what is read, when it is
    const char* says;           // the problem, or null
};

TEST(AdSettings, ThePolicyFromTheEnvironmentOverridesTheFileAndABadValueIsNamedByItsVariable) {
    // "2m" and "inf" are refused as text and quoted, while 90000 is read as a number, found to be
    // over 86400 and shown without quotes. Each problem names the variable first and then the
    // place in the file that it overrides, so a reader knows which of the two to correct.
    const PolicyEnv cases[] = {
        {"CROSSROADS_SECONDS_BETWEEN_FULLSCREEN_ADS", "0", {0, Moment::BetweenScenes, Unasked::Never}, nullptr},
        {"CROSSROADS_SECONDS_BETWEEN_FULLSCREEN_ADS", "300.5", {300.5, Moment::BetweenScenes, Unasked::Never}, nullptr},
        {"CROSSROADS_FULLSCREEN_ADS_SHOWN", "at_once", {120, Moment::AtOnce, Unasked::Never}, nullptr},
        {"CROSSROADS_UNASKED_REWARDED_ADS",
         "as_interstitials",
         {120, Moment::BetweenScenes, Unasked::AsInterstitials},
         nullptr},
        {"CROSSROADS_SECONDS_BETWEEN_FULLSCREEN_ADS",
         "2m",
         {},
         "CROSSROADS_SECONDS_BETWEEN_FULLSCREEN_ADS (environment, over ads.json: /seconds_between_fullscreen_ads): "
         "expected a number of seconds from 0 to 86400, got \"2m\""},
        {"CROSSROADS_SECONDS_BETWEEN_FULLSCREEN_ADS",
         "inf",
         {},
         "CROSSROADS_SECONDS_BETWEEN_FULLSCREEN_ADS (environment, over ads.json: /seconds_between_fullscreen_ads): "
         "expected a number of seconds from 0 to 86400, got \"inf\""},
        {"CROSSROADS_SECONDS_BETWEEN_FULLSCREEN_ADS",
         "90000",
         {},
         "CROSSROADS_SECONDS_BETWEEN_FULLSCREEN_ADS (environment, over ads.json: /seconds_between_fullscreen_ads): "
         "expected a number of seconds from 0 to 86400, got 90000"},
        {"CROSSROADS_FULLSCREEN_ADS_SHOWN",
         "later",
         {},
         "CROSSROADS_FULLSCREEN_ADS_SHOWN (environment, over ads.json: /fullscreen_ads_shown): expected "
         "\"between_scenes\" or \"at_once\", got \"later\""},
        {"CROSSROADS_UNASKED_REWARDED_ADS",
         "always",
         {},
         "CROSSROADS_UNASKED_REWARDED_ADS (environment, over ads.json: /unasked_rewarded_ads): expected \"never\" "
         "or \"as_interstitials\", got \"always\""},
    };
    // The file says nothing about the policy, so the parts a row does not set come out as the
    // defaults.
    const std::string file = R"({ "banner_ad_unit": "0a1b2c3d4e5f6071", "interstitial_ad_unit": "1b2c3d4e5f607182",
        "rewarded_ad_unit": "2c3d4e5f60718293", "startup_sdk_key": ")" +
                             distinct_key('k') + R"(", "rewarded_sdk_key": ")" + distinct_key('r') + "\" }";
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{}={}", c.variable, c.value));
        ::setenv(c.variable, c.value, 1);
        std::vector<std::string> problems;
        // The environment is read during this call. The variable is set just before and removed
        // just after, ahead of the checks, so that no row sees the one before it.
        const platform::AdSettings ads = parse_ad_settings(file, "ads.json", problems);
        ::unsetenv(c.variable);
        if (!c.says) {
            EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
            EXPECT_TRUE(ads.policy == c.policy);
        } else {
            ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
            // The problem is compared whole here, not by a piece of it, so any change of wording
            // in these messages has to be made in the table too.
            EXPECT_EQ(problems[0], c.says);
        }
    }
}

TEST(AdSettings, AMissingFileIsAProblem) {
    std::vector<std::string> problems;
    // The file that cannot be read is reported through the list, with its full path, and nothing
    // is thrown. It counts as one problem: the settings that are absent as a result are not
    // reported one by one.
    load_ad_settings("/nonexistent/ads.json", problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("/nonexistent/ads.json: cannot be read"));
}

}  // namespace
}  // namespace cr::content
