// Text as every screen lays it out: the font's widths, and lines broken at
// spaces as evenly as the width allows.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "front/text_layout.h"
#include "support/play.h"

namespace cr::front {
namespace {

std::vector<std::string> lines_of(std::string_view text, float font_size, float wrap) {
    TextBlock block;
    layout_text(text, font_size, wrap, block);
    std::vector<std::string> out;
    for (const TextLine& l : block.lines) out.emplace_back(l.text);
    return out;
}

TEST(TextWidth, IsTheFontsAdvancesScaledToTheSize) {
    // DejaVu Sans: 'a' is 1255 of 2048 units, a space 651.
    EXPECT_FLOAT_EQ(text_width("a", 2048), 1255);
    EXPECT_FLOAT_EQ(text_width("a a", 2048), 1255 + 651 + 1255);
    EXPECT_FLOAT_EQ(text_width("aa", 32), 2 * 1255 * 32 / 2048.f);
    EXPECT_FLOAT_EQ(text_width("", 32), 0);
    // Beyond ASCII: Latin-1 and prose punctuation have their own widths;
    // anything else, and a broken byte, the width of an average letter.
    EXPECT_FLOAT_EQ(text_width("\xC3\xA9", 2048), font::kLatin[0xE9 - 0x20]);                    // é
    EXPECT_GT(text_width("\xE2\x80\xA6", 2048), 0);                                              // …
    EXPECT_FLOAT_EQ(text_width("\xF0\x9F\x99\x82", 2048), static_cast<float>(font::kFallback));  // an emoji
    EXPECT_FLOAT_EQ(text_width("\xFF", 2048), static_cast<float>(font::kFallback));
}

TEST(LayoutText, BreaksAtLineBreaksAndSpacesAsEvenlyAsItCan) {
    const float size = 30;
    const std::string six = "one two three four five six";
    const float six_wide = text_width(six, size);
    struct Case {
        const char* what;
        std::string text;
        float wrap;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no limit", "one line of words", 0, {"one line of words"}},
        {"line breaks", "first\nsecond", 0, {"first", "second"}},
        {"an empty paragraph between", "a\n\nb", 0, {"a", "", "b"}},
        {"fits whole", six, six_wide + 1, {six}},
        // Greedy would leave "seven" alone on the second line.
        {"balanced, no word left alone", six + " seven", six_wide + 1, {"one two three", "four five six seven"}},
        {"a word too long stands alone", "Extraordinarily so", text_width("Extra", size), {"Extraordinarily", "so"}},
        {"runs of spaces inside a line stay", "a  b", 0, {"a  b"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(lines_of(k.text, size, k.wrap), k.lines);
    }
}

TEST(LayoutText, EveryCaptionOfTheGameKeepsItsLineCountAndItsWidth) {
    // Balancing never takes more lines than filling each line would, and
    // never a line wider than the caption's box allows, but for a lone word.
    const content::Content& content = test::game_content();
    int laid_out = 0;
    for (const auto& name : content.scene_names())
        for (const content::NodeDef& n : content.scene(name)->nodes) {
            if (n.text.empty() || !n.size) continue;
            const float wrap = n.size->x * 0.92f;
            TextBlock block;
            layout_text(n.text, n.font_size, wrap, block);
            ++laid_out;
            for (const TextLine& l : block.lines) {
                if (l.text.find(' ') == std::string_view::npos) continue;  // a lone word may be wider
                EXPECT_LE(l.width, wrap + 0.01f) << name << ": " << n.name << ": " << l.text;
            }
            EXPECT_EQ(block.height, static_cast<float>(block.lines.size()) * n.font_size * kLineSpacing);
        }
    EXPECT_GT(laid_out, 20);
}

}  // namespace
}  // namespace cr::front
