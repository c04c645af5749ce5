// What check sees of a scene as a player would: captions laid out as the
// front ends lay them out, against their boxes, the canvas and what lies
// behind them; and buttons drawn under something else.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <fmt/format.h>

#include "support/play.h"
#include "tools/screen_check.h"
#include "tools/story_graph.h"

namespace cr::test {
namespace {

using ::testing::HasSubstr;

// The ratio is that of the lighter luminance to the darker, each raised by 0.05, so black and
// white give 1.05 / 0.05 = 21 whichever comes first.
TEST(Contrast, RunsFromOneForTheSameColourToTwentyOneForBlackOnWhite) {
    EXPECT_NEAR(tools::contrast({0, 0, 0, 1}, {1, 1, 1, 1}), 21, 1e-9);
    // Equal colours cancel out to 1 at any brightness, so these channel values are arbitrary.
    EXPECT_NEAR(tools::contrast({0.3f, 0.5f, 0.7f, 1}, {0.3f, 0.5f, 0.7f, 1}), 1, 1e-9);
    // White on the game's answer blue: a common miss.
    EXPECT_NEAR(tools::contrast({1, 1, 1, 1}, {0x2e / 255.f, 0x86 / 255.f, 0xc1 / 255.f, 1}), 4.0, 0.05);
}

TEST(ScreenCheck, WarnsOfCaptionsThatDoNotFitRunOffOrCannotBeRead) {
    // `objects` is spliced into the scene's object array, so it may hold several objects separated
    // by commas, as the picture case does.
    struct Case {
        const char* what;
        const char* objects;
        const char* warning;  // null: none
    };
    // Each case may break one rule at most, since exactly one warning is expected: captions tested
    // for size sit on a dark fill that their default white ink reads well on, and the title has
    // neither box nor fill. A child's place counts from its parent's centre, so the caption at 0,
    // 0 stands in the middle of the panel and is judged against the panel's fill. The last case
    // uses the same #dddddd ink that fails on the panel, to show that a sprite behind a caption
    // ends the contrast check.
    const Case cases[] = {
        {"a caption that fits", R"({ "name": "t", "at": [360, 640], "size": [600, 100], "text": "Hello there",
             "font_size": 40, "fill": "#1b2838" })",
         nullptr},
        {"a word wider than its box", R"({ "name": "t", "at": [360, 640], "size": [100, 100], "text": "Extraordinary",
             "font_size": 40, "fill": "#1b2838" })",
         "\"t\": its text, laid out, is 2"},
        {"more lines than its box is high", R"({ "name": "t", "at": [360, 640], "size": [200, 50],
             "text": "one two three four five six", "font_size": 40, "fill": "#1b2838" })",
         "and does not fit its box of 200 x 50"},
        {"a title running off the sides", R"({ "name": "t", "at": [360, 200],
             "text": "A title far too long for the canvas", "font_size": 60 })",
         "\"t\": its text runs off the canvas or to its edge"},
        {"white on the answer blue", R"({ "name": "t", "at": [360, 640], "size": [400, 100], "text": "Go",
             "fill": "#2e86c1" })",
         "\"t\": its text (#ffffff) on #2e86c1 has a contrast of 4.0 : 1, under 4.5 : 1"},
        {"dark ink on a panel it stands in", R"({ "name": "panel", "at": [360, 640], "size": [600, 300],
             "fill": "#f6efdc", "children": [ { "name": "t", "at": [0, 0], "text": "Read me", "color": "#2a2140" } ] })",
         nullptr},
        {"light ink on that panel", R"({ "name": "panel", "at": [360, 640], "size": [600, 300],
             "fill": "#f6efdc", "children": [ { "name": "t", "at": [0, 0], "text": "Read me", "color": "#dddddd" } ] })",
         "\"t\": its text (#dddddd) on #f6efdc"},
        {"on a sprite: its colours are its own", R"({ "name": "pic", "sprite": "bg", "at": [360, 640],
             "size": [720, 1280] }, { "name": "t", "at": [360, 640], "text": "Over a picture", "color": "#dddddd" })",
         nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Doubled braces are fmt's escape for single ones; the braces inside `k.objects` need
        // none, as an argument is not parsed as a format.
        auto content = fixture({{"S", fmt::format(R"({{ "objects": [ {} ] }})", k.objects)}}, {"bg"});
        std::vector<std::string> warnings;
        tools::check_screen(*content->scene("S"), warnings);
        if (k.warning) {
            // Stops the whole test, later cases included, because indexing an empty vector below
            // would be undefined.
            ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
            EXPECT_THAT(warnings[0], HasSubstr(k.warning));
            EXPECT_THAT(warnings[0], HasSubstr("S.json: /objects: ")) << "names the file and the object";
        } else {
            EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
        }
    }
}

// A text the story's state may put in a caption's place is laid out as
// its own text is, and named by its place in the file.
TEST(ScreenCheck, LaysOutEveryTextVariantOfACaption) {
    // The caption's own text and its first variant fit the box; just the second variant is too
    // long, so a single warning shows that each text is measured separately.
    const char* caption = R"({ "objects": [ { "name": "t", "at": [360, 640], "size": [600, 100], "font_size": 40,
        "fill": "#1b2838", "text": "Hello there", "variants": [
          { "if": { "met": true }, "text": "Hello again" },
          { "if": { "met": false }, "text": "Hello there, stranger from far beyond the hills and the sea" } ] } ] })";
    auto content = story_fixture(R"({ "met": { "default": false } })", {{"S", caption}});
    std::vector<std::string> warnings;
    tools::check_screen(*content->scene("S"), warnings);
    ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
    // Places count from zero: object 0 is the caption and variant 1 is the long text.
    EXPECT_THAT(warnings[0], HasSubstr("S.json: /objects/0/variants/1: \"t\", its variant: its text, laid out, is"));
    EXPECT_THAT(warnings[0], HasSubstr("does not fit its box of 600 x 100"));
}

TEST(ScreenCheck, AButtonDrawnUnderAPictureIsNoAnswer) {
    // Later objects are drawn over earlier ones. The poster spans x 370 to 670 and y 490 to 790,
    // which covers all of "hidden" (420 to 620, 580 to 700) but leaves "go" (100 to 300) clear.
    // The poster has no on_tap, yet it still blocks the finger.
    const char* scene = R"({ "objects": [ { "name": "a" },
        { "name": "go", "at": [200, 640], "size": [200, 120], "on_tap": ["probe.LoadNow"] },
        { "name": "hidden", "at": [520, 640], "size": [200, 120], "on_tap": ["probe.LoadNow"] },
        { "name": "poster", "sprite": "bg", "at": [520, 640], "size": [300, 300] } ],
      "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "Menu" } } ] })";
    auto content = fixture({{"Menu", scene}}, {"bg"});
    // The scene's script leads back to Menu itself, so one scene makes a whole story to explore.
    const auto result = tools::check_story(tools::explore(*content, "Menu"), *content);
    EXPECT_THAT(result.warnings,
                ::testing::Contains("Menu: button \"hidden\" is shown but no finger can tap it: it is drawn under "
                                    "\"poster\""));
}

}  // namespace
}  // namespace cr::test
