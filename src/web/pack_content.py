#!/usr/bin/env python3
"""Packs a content folder into a C++ source for the web build, which has no
folder to read: scene files, sprites, ads.json and game.json (when there is
one) with their bytes, and each sound by its path only (the page fetches
sound files beside itself once the first scene is up, so they never hold it
back).

    pack_content.py CONTENT_DIR OUT.cpp
    pack_content.py --inside CONTENT_DIR FILE   (before a file is copied beside the page)

Nothing outside the content folder is ever published: a file that is a link
leading out of it, or no plain file, is refused with the game loader's own
words, and nothing is written.
"""
import json
import sys
from pathlib import Path

# What the engine reads from a content folder; anything else stays behind.
FOLDERS = {"scenes": (".json",), "sprites": (".svg", ".png"), "sounds": (".mp3", ".wav", ".ogg")}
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


class Refused(Exception):
    pass


def refusal(content: Path, file: Path):
    """Why the file may not be published, as the loader says it, or None."""
    label = str(content)
    shown = f"{label}/{file.relative_to(content).as_posix()}"
    real = file.resolve()
    root = content.resolve()
    if real != root and root not in real.parents:
        return f"{shown}: leads outside the content folder {label}; refused"
    if not real.is_file():
        return f"{shown}: not a file"
    return None


def read_inside(content: Path, file: Path) -> bytes:
    why = refusal(content, file)
    if why:
        raise Refused(why)
    return file.read_bytes()


def packed_files(content: Path):
    yield "ads.json", read_inside(content, content / "ads.json")
    if (content / "game.json").exists() or (content / "game.json").is_symlink():
        yield "game.json", read_inside(content, content / "game.json")
    for folder, extensions in FOLDERS.items():
        for file in sorted((content / folder).glob("*")):
            if file.suffix in extensions:
                data = read_inside(content, file)
                if folder in BYTES_LEFT_OUT:
                    data = b""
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
    if len(sys.argv) == 4 and sys.argv[1] == "--inside":
        why = refusal(Path(sys.argv[2]), Path(sys.argv[3]))
        if why:
            print(f"pack_content.py: {why}", file=sys.stderr)
            return 1
        return 0
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    content, out = Path(sys.argv[1]), Path(sys.argv[2])
    try:
        return write_pack(content, out)
    except Refused as e:
        print(f"pack_content.py: {e}", file=sys.stderr)
        return 1


def write_pack(content: Path, out: Path) -> int:
    parts = [
        f"// Generated from {content.name}/ by src/web/pack_content.py; do not edit.",
        '#include "web/packed_content.h"',
        "",
        "namespace cr::web {",
        "",
        "namespace {",
    ]
    entries = []
    for n, (path, data) in enumerate(packed_files(content)):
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
