#!/usr/bin/env python3
"""Packs a content folder into a C++ source for the web build, which has no
folder to read: scene files, sprites, ads.json and game.json (when there is
one) with their bytes, and each sound by its path only (the page fetches
sound files beside itself once the first scene is up, so they never hold it
back).

    pack_content.py CONTENT_DIR OUT.cpp [ADS_JSON]

ADS_JSON, when given, is packed in place of the folder's ads.json (the web
tests' builds of the placement network).
"""
import json
import sys
from pathlib import Path

# What the engine reads from a content folder; anything else stays behind.
FOLDERS = {"scenes": (".json",), "sprites": (".svg", ".png"), "sounds": (".wav", ".ogg")}
BYTES_LEFT_OUT = {"sounds"}


def without_comments(value):
    if isinstance(value, dict):
        return {k: without_comments(v) for k, v in value.items() if k not in ("$comment", "$schema")}
    if isinstance(value, list):
        return [without_comments(v) for v in value]
    return value


def compact_scene(data: bytes) -> bytes:
    """A scene file as the page downloads it: its objects and scripts as they
    are, without the authors' comments and indentation. A file that is not
    plain JSON goes as it is, so the game reports it as it would from disk."""
    try:
        scene = json.loads(data.decode("utf-8"))
        return json.dumps(without_comments(scene), separators=(",", ":"), ensure_ascii=False,
                          allow_nan=False).encode("utf-8")
    except ValueError:
        return data


def packed_files(content: Path, ads: Path):
    yield "ads.json", ads.read_bytes()
    if (content / "game.json").exists():
        yield "game.json", (content / "game.json").read_bytes()
    for folder, extensions in FOLDERS.items():
        for file in sorted((content / folder).glob("*")):
            if file.is_file() and file.suffix in extensions:
                data = b"" if folder in BYTES_LEFT_OUT else file.read_bytes()
                if folder == "scenes":
                    data = compact_scene(data)
                yield f"{folder}/{file.name}", data


def literal(data: bytes) -> str:
    """A C++ string literal of the bytes, in lines of source a reader can scan."""
    out, line = [], []
    for i, b in enumerate(data):
        c = chr(b)
        if c == "\n":
            line.append("\\n")
            out.append('"' + "".join(line) + '"')
            line = []
            continue
        if c in '"\\':
            line.append("\\" + c)
        elif c == "?" and i + 1 < len(data) and data[i + 1] == ord("?"):
            line.append("\\?")  # never a trigraph
        elif 32 <= b < 127:
            line.append(c)
        else:
            line.append(f"\\{b:03o}")
    if line or not out:
        out.append('"' + "".join(line) + '"')
    return "\n    ".join(out)


def main() -> int:
    if len(sys.argv) not in (3, 4):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    content, out = Path(sys.argv[1]), Path(sys.argv[2])
    ads = Path(sys.argv[3]) if len(sys.argv) == 4 else content / "ads.json"
    parts = [
        f"// Generated from {content.name}/ by src/web/pack_content.py; do not edit.",
        '#include "web/packed_content.h"',
        "",
        "namespace cr::web {",
        "",
        "namespace {",
    ]
    entries = []
    for n, (path, data) in enumerate(packed_files(content, ads)):
        parts.append(f"constexpr char kFile{n}[] =\n    {literal(data)};")
        entries.append(f'    {{"{path}", {{kFile{n}, sizeof kFile{n} - 1}}}},')
    parts += [
        "",
        "const engine::PackedFile kPack[] = {",
        *entries,
        "};",
        "}  // namespace",
        "",
        "std::span<const engine::PackedFile> packed_content() { return kPack; }",
        "",
        "}  // namespace cr::web",
        "",
    ]
    text = "\n".join(parts)
    # Only a change rewrites the file, so an unchanged pack rebuilds nothing.
    if not out.exists() or out.read_text() != text:
        out.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
