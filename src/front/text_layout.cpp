#include "front/text_layout.h"

#include <algorithm>

namespace cr::front {

namespace {

// The next code point of UTF-8 text; a byte that starts none is one
// character of its own (the width of an average letter).
char32_t next_code(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    const int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = b & (0x3F >> more);
    for (int k = 0; k < more && i < s.size(); ++k) {
        const auto cont = static_cast<unsigned char>(s[i]);
        if ((cont & 0xC0) != 0x80) break;
        c = (c << 6) | (cont & 0x3F);
        ++i;
    }
    return c;
}

int advance_of(char32_t c) {
    if (c >= 0x20 && c < 0x100) return font::kLatin[c - 0x20];
    for (int i = 0; i < font::kExtraCount; ++i)
        if (font::kExtra[i].code == c) return font::kExtra[i].advance;
    return font::kFallback;
}

// Breaks one paragraph greedily at `wrap`; the lines, or only their count.
int greedy(std::string_view para, float font_size, float wrap, std::vector<TextLine>* out) {
    const float space = text_width(" ", font_size);
    int lines = 0;
    std::size_t start = 0, end = 0;  // the line so far: [start, end)
    float width = 0;
    std::size_t i = 0;
    const auto flush = [&] {
        ++lines;
        if (out) out->push_back({para.substr(start, end - start), width});
    };
    bool any = false;
    while (i <= para.size()) {
        const std::size_t word_end = std::min(para.find(' ', i), para.size());
        if (word_end == i) {  // a run of spaces: one more space in the line
            if (i == para.size()) break;
            ++i;
            continue;
        }
        const float word = text_width(para.substr(i, word_end - i), font_size);
        if (!any) {
            start = i, end = word_end, width = word, any = true;
        } else if (wrap > 0 && width + space + word > wrap) {
            flush();
            start = i, end = word_end, width = word;
        } else {
            end = word_end;
            width = text_width(para.substr(start, end - start), font_size);
        }
        i = word_end + 1;
    }
    if (any || para.empty()) {
        if (!any) start = end = 0, width = 0;
        flush();
    }
    return lines;
}

}  // namespace

float text_width(std::string_view text, float font_size) {
    long units = 0;
    for (std::size_t i = 0; i < text.size();) units += advance_of(next_code(text, i));
    return static_cast<float>(units) * font_size / static_cast<float>(font::kUnitsPerEm);
}

void layout_text(std::string_view text, float font_size, float wrap, TextBlock& out) {
    out.lines.clear();
    out.width = 0;
    for (std::size_t from = 0;;) {
        const std::size_t nl = text.find('\n', from);
        const std::string_view para = text.substr(from, nl == std::string_view::npos ? text.npos : nl - from);
        const int lines = greedy(para, font_size, wrap, nullptr);
        float width = wrap;
        if (wrap > 0 && lines > 1) {
            // The narrowest width that still takes no more lines: every line
            // of it as long as the others allow.
            float lo = 0, hi = wrap;
            for (int step = 0; step < 24 && hi - lo > 0.25f; ++step) {
                const float mid = (lo + hi) / 2;
                (greedy(para, font_size, mid, nullptr) <= lines ? hi : lo) = mid;
            }
            width = hi;
        }
        greedy(para, font_size, width, &out.lines);
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    for (const TextLine& l : out.lines) out.width = std::max(out.width, l.width);
    out.height = static_cast<float>(out.lines.size()) * font_size * kLineSpacing;
}

}  // namespace cr::front
