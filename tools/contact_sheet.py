#!/usr/bin/env python3
"""Plays every level of chapters 1 to 6 in the window, each answer in turn,
and keeps what a player sees as one contact sheet: docs/contact_sheet.png.

Each row is one level's two answers; each answer shows two moments after its
tap (what the answer does, and how it ends), every picture labelled with the
seconds since the tap. The circuit has two rows: a circuit for each thing
the LED can do, each seen being built and then switched on. The pictures are `crossroads play --screenshot` under
the X display given (make contact-sheet starts its own virtual one). The
buttons are tapped where the scene files put them. Python's standard library
only.

usage: contact_sheet.py CROSSROADS_BINARY CONTENT_DIR OUT.png
"""

import concurrent.futures
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

# The pictures' size: a quarter of the 720 x 1280 canvas.
W, H = 180, 320
GAP, LABEL = 6, 14

# The circuit: a part a stage, each stage's panel 18.5 s after the last
# part went in (the cover, her walk, the workshop seen again); the circuit
# shows what it does as the cover lifts after the last part, at 59.5 s.
CIRCUIT_STAGES = ("Battery", "Inductor", "Led", "Resistor")


def circuit(label, parts, building):
    """One circuit of the parts' variants (battery, inductor, LED, resistor):
    a moment of it being built, and what it does once switched on."""
    taps = [(18.5 * i, f"{stage}{part}Button") for i, (stage, part) in enumerate(zip(CIRCUIT_STAGES, parts))]
    return (taps, (building, 61.0), label)


# Each level: when its answers come up, then its two answers, each the
# buttons tapped (seconds after the first tap, button), two moments to
# keep (seconds after the first tap) and, where the buttons' words would not
# say it, what the answer is.
LEVELS = [
    ("Lvl_1_i", 3.5, [([(0, "PuncherButton")], (2.0, 7.6)), ([(0, "PhoneButton")], (3.0, 8.6))]),
    ("Lvl_1_ii", 3.0, [([(0, "LeftButton")], (1.5, 4.5)), ([(0, "RightButton")], (1.5, 4.5))]),
    ("Lvl_1_iii", 3.0, [([(0, "JumpButton")], (0.45, 1.4)), ([(0, "ThrowButton")], (1.8, 4.8))]),
    ("Lvl_1_v", 3.5, [([(0, "DoorButton")], (7.6, 9.0)), ([(0, "CupboardButton")], (4.5, 11.8))]),
    ("Lvl_2_i", 3.0, [([(0, "DavidButton")], (0.5, 2.0)), ([(0, "HarryButton")], (0.5, 2.0))]),
    ("Lvl_2_iii_david", 2.5, [([(0, "RedButton"), (5.5, "YellowButton")], (9.0, 12.5)),
                              ([(0, "GreenButton"), (5.5, "YellowButton")], (9.0, 13.2))]),
    ("Lvl_2_iii_harry", 2.5, [([(0, "YellowButton"), (5.5, "GreenButton")], (9.0, 12.5)),
                              ([(0, "RedButton"), (5.5, "GreenButton")], (9.0, 13.2))]),
    ("Lvl_2_v_david", 3.5, [([(0, "CakeButton")], (6.0, 10.0)), ([(0, "TeaButton")], (6.0, 12.5))]),
    ("Lvl_2_v_harry", 3.5, [([(0, "CakeButton")], (5.0, 14.0)), ([(0, "TeaButton")], (6.0, 12.5))]),
    ("Lvl_3_i", 3.5, [([(0, "DoorButton")], (5.5, 10.4)), ([(0, "NextButton")], (7.0, 12.5))]),
    ("Lvl_3_ii", 3.5, [([(0, "Cpu2Button")], (3.0, 6.5)), ([(0, "Cpu1Button")], (3.0, 7.5))]),
    ("Lvl_3_iii", 2.5, [([(0, "UnlockButton")], (4.0, 12.0)), ([(0, "SearchButton")], (1.0, 4.0))]),
    ("Lvl_4_i", 3.5, [([(0, "WindowButton")], (1.5, 4.5)), ([(0, "StairsButton")], (1.5, 4.5))]),
    ("Lvl_4_ii", 3.5, [([(0, "ChemistButton")], (1.5, 4.5)), ([(0, "PoliceButton")], (1.5, 4.5))]),
    ("Lvl_4_iii", 3.5, [([(0, "SugarButton"), (1.5, "LavenderButton"), (3.0, "ChamomileButton")], (4.0, 6.5)),
                        ([(0, "PowderButton")], (1.0, 3.0))]),
    ("Lvl_5_i", 3.0, [circuit("Lit: battery 3, LED 1, resistor 1", (3, 1, 1, 1), 5.0),
                       circuit("Burnt out: battery 2, LED 1, resistor 4", (2, 2, 1, 4), 42.0)]),
    ("Lvl_5_i", 3.0, [circuit("Dark: battery 1, LED 5, resistor 2", (1, 4, 5, 2), 50.0),
                       circuit("Faint: battery 3, LED 2, resistor 3", (3, 3, 2, 3), 23.0)]),
    ("Lvl_6_i", 3.5, [([(0, "KnockButton")], (1.5, 4.5)), ([(0, "WatchButton")], (1.5, 4.5))]),
    ("Lvl_6_ii", 3.5, [([(0, "HarryDropButton"), (0.5, "HarryDropButton"), (1.0, "HarryDropButton"),
                         (1.5, "DavidDropButton"), (2.0, "DavidDropButton"), (2.5, "ServeButton")], (3.5, 6.0)),
                       ([(0, "ServeButton")], (1.0, 3.0))]),
    ("Lvl_6_iii", 3.5, [([(0, "FileButton")], (1.5, 4.5)), ([(0, "RunButton")], (1.5, 4.5))]),
]


# ---- the scene files: where a button is, and what it says ---------------------

def find(objects, name, at=(0.0, 0.0)):
    for o in objects:
        here = (at[0] + o.get("at", [0, 0])[0], at[1] + o.get("at", [0, 0])[1])
        if o["name"] == name:
            # A colour's button says its colour by its picture: "RedButton" is "Red".
            return here, o.get("text", name.removesuffix("Button"))
        found = find(o.get("children", []), name, here)
        if found:
            return found
    return None


def button(content, scene, name):
    with open(os.path.join(content, "scenes", scene + ".json"), encoding="utf-8") as f:
        found = find(json.load(f)["objects"], name)
    if not found:
        sys.exit(f"contact_sheet.py: {scene} has no button {name}")
    return found


# ---- PNG, read and written ---------------------------------------------------

def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"contact_sheet.py: {path} is no PNG")
    pos, idat, w, h, kind = 8, b"", 0, 0, 0
    while pos < len(data):
        n, typ = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if typ == b"IHDR":
            w, h, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or kind not in (2, 6) or interlace:
                sys.exit(f"contact_sheet.py: {path}: only 8-bit RGB or RGBA, not interlaced")
        elif typ == b"IDAT":
            idat += body
    bpp = 3 if kind == 2 else 4
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(h):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], (prev[x - bpp] if x >= bpp else 0)
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        rows.append(bytes(line) if bpp == 3 else bytes(v for k, v in enumerate(line) if k % 4 != 3))
    return w, h, rows


def write_png(path, w, h, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 3:(y + 1) * w * 3]) for y in range(h))

    def chunk(t, b):
        return struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def fitted(w, h, rows):
    """The picture at W x H, nearest pixel, whatever size the window drew it."""
    if (w, h) == (W, H):
        return rows
    return [b"".join(rows[y * h // H][(x * w // W) * 3:(x * w // W) * 3 + 3] for x in range(W)) for y in range(H)]


# ---- a small font for the labels: 5 x 7, a row of bits a line ----------------

GLYPHS = {
    "A": "0e11111f111111", "B": "1e11111e11111e", "C": "0e11101010110e", "D": "1e11111111111e",
    "E": "1f10101e10101f", "F": "1f10101e101010", "G": "0e11101711110f", "H": "1111111f111111",
    "I": "0e04040404040e", "J": "0702020202120c", "K": "11121418141211", "L": "1010101010101f",
    "M": "111b1515111111", "N": "11191513111111", "O": "0e11111111110e", "P": "1e11111e101010",
    "Q": "0e111111151209", "R": "1e11111e141211", "S": "0f10100e01011e", "T": "1f040404040404",
    "U": "1111111111110e", "V": "11111111110a04", "W": "11111115151b11", "X": "11110a040a1111",
    "Y": "11110a04040404", "Z": "1f01020408101f", "0": "0e11131519110e", "1": "040c040404040e",
    "2": "0e11010204081f", "3": "1f02040201110e", "4": "02060a121f0202", "5": "1f101e0101110e",
    "6": "0608101e11110e", "7": "1f010204080808", "8": "0e11110e11110e", "9": "0e11110f01020c",
    " ": "00000000000000", ".": "0000000000000c", ",": "00000000000c08", "'": "0c040800000000",
    "!": "04040404040004", "?": "0e110102040004", ":": "000c0c000c0c00", "-": "000000001f0000",
    "+": "0004041f040400", "_": "0000000000001f", "/": "01010204081010", "(": "02040808080402",
    ")": "08040202020408", "\"": "0a0a0000000000",
}


def draw_text(pixels, width, x, y, text, colour=(240, 240, 240)):
    for ch in text.upper():
        bits = GLYPHS.get(ch, GLYPHS["?"])
        for row in range(7):
            value = int(bits[row * 2:row * 2 + 2], 16)
            for col in range(5):
                if value & (0x10 >> col):
                    i = ((y + row) * width + x + col) * 3
                    pixels[i:i + 3] = bytes(colour)
        x += 6
    return x


# ---- playing ----------------------------------------------------------------

def shoot(binary, content, scene, reveal, taps, moments, folder, tag):
    args = [binary, "play", scene, "--content", content, "--ads", "nofill", "--size", f"{W}x{H}"]
    for after, name in taps:
        (x, y), _ = button(content, scene, name)
        args += ["--tap-at", f"{reveal + after:.2f} {x:.0f} {y:.0f}"]
    files = []
    for i, m in enumerate(moments):
        files.append(os.path.join(folder, f"{tag}_{i}.png"))
        args += ["--screenshot", f"{reveal + m:.2f} {files[-1]}"]
    args += ["--seconds", f"{reveal + max(moments) + 0.5:.2f}"]
    run = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    missing = [f for f in files if not os.path.exists(f)]
    if run.returncode != 0 or missing:
        raise SystemExit(f"contact_sheet.py: {scene}: play failed ({run.returncode}), no {missing}:\n{run.stdout}")
    return files


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    binary, content, out = sys.argv[1:]
    columns = 4
    row_h = LABEL + H + LABEL + GAP
    width = columns * W + (columns + 1) * GAP
    height = GAP + len(LEVELS) * row_h
    sheet = bytearray(bytes((24, 24, 34)) * (width * height))
    with tempfile.TemporaryDirectory(prefix="contact-sheet-") as folder:
        # Four windows at a time: each plays in real time.
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            shots = {(r, a): pool.submit(shoot, binary, content, scene, reveal, answer[0], answer[1], folder, f"{r}_{a}")
                     for r, (scene, reveal, answers) in enumerate(LEVELS) for a, answer in enumerate(answers)}
        for r, (scene, reveal, answers) in enumerate(LEVELS):
            top = GAP + r * row_h
            after_name = draw_text(sheet, width, GAP, top + 3, scene, (255, 210, 122)) + 12
            for a, (taps, moments, *label) in enumerate(answers):
                words = label[0] if label else " + ".join(button(content, scene, name)[1] for _, name in taps)
                files = shots[(r, a)].result()
                x0 = GAP + a * 2 * (W + GAP)
                draw_text(sheet, width, after_name if a == 0 else x0, top + 3, words[:34 if a == 0 else 58])
                for m, (moment, path) in enumerate(zip(moments, files)):
                    rows = fitted(*read_png(path))
                    x = x0 + m * (W + GAP)
                    for y, line in enumerate(rows):
                        i = ((top + LABEL + y) * width + x) * 3
                        sheet[i:i + W * 3] = line
                    draw_text(sheet, width, x + 2, top + LABEL + H + 3, f"+{moment:g} s")
    write_png(out, width, height, sheet)
    print(f"contact sheet: {len(LEVELS)} rows of levels, two answers each, in {out}")


if __name__ == "__main__":
    main()
