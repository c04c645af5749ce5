// The story's values checked over the whole content without playing: a
// condition on a value nothing sets is an error at its place, and a value
// set and never read, or never used at all, is warned of.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "support/play.h"
#include "tools/story_values.h"

namespace cr::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(StoryValues, AConditionOnAValueNothingSetsIsAnErrorAtItsPlace) {
    const char* state = R"({ "hid": false, "mood": { "values": ["calm", "cross"] }, "cups": 0, "spare": false })";
    auto content = story_fixture(state, {{"A", R"({ "objects": [
          { "name": "hide", "on_tap": [{ "set": { "hid": true, "cups": { "add": 1 } } }] },
          { "name": "line", "text": "x", "variants": [{ "if": { "hid": true }, "text": "y" }] },
          { "name": "face", "if": { "mood": "cross" } } ] })"}});
    const tools::ValuesCheck check = tools::check_story_values(*content);
    ASSERT_EQ(check.errors.size(), 1u);
    EXPECT_THAT(check.errors[0], HasSubstr("A.json: /objects/2/if: a condition on \"mood\", which nothing in the "
                                           "story sets: it is always calm"));
    EXPECT_THAT(check.warnings, ElementsAre(HasSubstr("/state/cups: set by the story, but no condition reads it"),
                                            HasSubstr("/state/spare: declared, but nothing sets it nor reads it")));
}

TEST(StoryValues, ARouteAndAStepCountAsReadingAndSetting) {
    auto content = story_fixture(R"({ "hid": false })", {{"A", R"({ "objects": [], "scripts": [
          { "id": "level", "class": "Timeline", "fields": { "panelTime": 1, "reveal": "Go", "sequences": {
            "Go": [ { "story": { "hid": true } },
                    { "load": [{ "if": { "hid": true }, "scene": "B" }, "A"] } ] } } } ] })"},
                                                         {"B", R"({ "objects": [] })"}});
    const tools::ValuesCheck check = tools::check_story_values(*content);
    EXPECT_TRUE(check.errors.empty());
    EXPECT_TRUE(check.warnings.empty());
}

}  // namespace
}  // namespace cr::test
