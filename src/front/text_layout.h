// Text laid out once for every screen: the game's font's widths (DejaVu
// Sans, measured into font_metrics.cpp), and lines broken at spaces to fit
// a width, as evenly as they can be. The window, the web page and `check`
// all take their line breaks from here, so a caption wraps alike
// everywhere, and the check sees the lines a player sees.
#pragma once

#include <string_view>
#include <vector>

namespace cr::front {

// Lines are this many font sizes apart.
inline constexpr float kLineSpacing = 1.2f;

// The width of a line of UTF-8 text at a font size, in the same units.
float text_width(std::string_view text, float font_size);

struct TextLine {
    std::string_view text;  // into the text laid out
    float width = 0;
};

struct TextBlock {
    std::vector<TextLine> lines;
    float width = 0;   // of the widest line
    float height = 0;  // lines * font size * kLineSpacing
};

// Breaks `text` into lines: at each line break, and at spaces so that no
// line is wider than `wrap` (0: no limit) where a word allows. A paragraph
// that needs n lines gets n lines as even as they can be (no word left
// alone on its last line when a better break exists). A word wider than
// `wrap` stands on a line of its own, and is wider than the block.
void layout_text(std::string_view text, float font_size, float wrap, TextBlock& out);

namespace font {
struct CodeAdvance {
    char32_t code;
    int advance;
};
extern const int kUnitsPerEm, kAscent, kDescent, kLineGap, kFallback;
extern const unsigned short kLatin[224];
extern const CodeAdvance kExtra[];
extern const int kExtraCount;
}  // namespace font

}  // namespace cr::front
