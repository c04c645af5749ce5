#!/usr/bin/env python3
"""Writes src/front/font_metrics.cpp: the advance widths of the game's font
(DejaVu Sans, as Debian's fonts-dejavu-core installs it) for the characters
the game's texts use, so that the front end's core breaks lines the same way
for the window, the web page and `crossroads check`, with no font library.

Python's standard library only; reads the TrueType tables it needs (head,
hhea, hmtx, cmap) itself. Run it again after changing the font:

    python3 tools/make_font_metrics.py [FONT.ttf] > src/front/font_metrics.cpp
"""
import struct
import sys

FONT = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

# Latin-1 and the punctuation of English prose beyond it.
EXTRA = [0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x2190, 0x2192, 0x2212]


def tables(data):
    count = struct.unpack(">H", data[4:6])[0]
    out = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        out[tag.decode()] = data[offset:offset + length]
    return out


def cmap_format4(cmap):
    count = struct.unpack(">H", cmap[2:4])[0]
    for i in range(count):
        platform, encoding, offset = struct.unpack(">HHI", cmap[4 + 8 * i:12 + 8 * i])
        if platform == 3 and encoding == 1 and struct.unpack(">H", cmap[offset:offset + 2])[0] == 4:
            return cmap[offset:]
    raise SystemExit("no Unicode BMP cmap (format 4) in " + FONT)


def glyph_of(sub, code):
    segs = struct.unpack(">H", sub[6:8])[0] // 2
    ends = struct.unpack(">%dH" % segs, sub[14:14 + 2 * segs])
    base = 16 + 2 * segs
    starts = struct.unpack(">%dH" % segs, sub[base:base + 2 * segs])
    deltas = struct.unpack(">%dh" % segs, sub[base + 2 * segs:base + 4 * segs])
    ranges_at = base + 4 * segs
    ranges = struct.unpack(">%dH" % segs, sub[ranges_at:ranges_at + 2 * segs])
    for i in range(segs):
        if starts[i] <= code <= ends[i]:
            if ranges[i] == 0:
                return (code + deltas[i]) & 0xFFFF
            at = ranges_at + 2 * i + ranges[i] + 2 * (code - starts[i])
            glyph = struct.unpack(">H", sub[at:at + 2])[0]
            return (glyph + deltas[i]) & 0xFFFF if glyph else 0
    return 0


def main():
    data = open(FONT, "rb").read()
    t = tables(data)
    units = struct.unpack(">H", t["head"][18:20])[0]
    ascent, descent, gap = struct.unpack(">hhh", t["hhea"][4:10])
    metrics = struct.unpack(">H", t["hhea"][34:36])[0]
    hmtx = t["hmtx"]

    def advance(glyph):
        return struct.unpack(">H", hmtx[4 * min(glyph, metrics - 1):4 * min(glyph, metrics - 1) + 2])[0]

    sub = cmap_format4(t["cmap"])
    latin = [advance(glyph_of(sub, c)) for c in range(0x20, 0x100)]
    extra = [(c, advance(glyph_of(sub, c))) for c in EXTRA if glyph_of(sub, c)]
    lower = [latin[c - 0x20] for c in range(ord("a"), ord("z") + 1)]
    fallback = round(sum(lower) / len(lower))

    print("// Made by tools/make_font_metrics.py from DejaVuSans.ttf: do not edit.")
    print('#include "front/text_layout.h"')
    print()
    print("namespace cr::front::font {")
    print()
    print("const int kUnitsPerEm = %d;" % units)
    print("const int kAscent = %d, kDescent = %d, kLineGap = %d;" % (ascent, -descent, gap))
    print("const int kFallback = %d;  // a character not listed: an average letter" % fallback)
    print("// U+0020 to U+00FF, in font units.")
    print("const unsigned short kLatin[224] = {")
    for i in range(0, 224, 16):
        print("    " + ", ".join(str(a) for a in latin[i:i + 16]) + ",")
    print("};")
    print("const CodeAdvance kExtra[] = {")
    for c, a in extra:
        print("    {0x%04X, %d}," % (c, a))
    print("};")
    print("const int kExtraCount = %d;" % len(extra))
    print()
    print("}  // namespace cr::front::font")


main()
