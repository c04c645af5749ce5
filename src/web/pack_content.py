#!/usr/bin/env python3
"""Lays out a content folder for the web build. The program holds what the
game needs before its first scene: ads.json, game.json (when there is one)
and the list of every scene, sprite and sound by its path in the folder. The
scene and sprite files lie beside the page, a file for each chapter (its
scenes and the sprites it is first to show; the menu's, of no chapter, is
chapter-0) named after a hash of its bytes (content/chapter-1.3f2a9c01d4.bundle),
so that a browser or a service worker may keep any of them for good: a
changed chapter is a new name. The page fetches each as the game comes near
it.

Beside them, first-start.txt lists what the first start of the game fetches
(the program, the menu and chapter 1), for scripts/web-sizes.sh.

    pack_content.py CONTENT_DIR OUT.cpp SITE_DIR [ADS_JSON]
    pack_content.py --inside CONTENT_DIR FILE   (before a file is copied beside the page)

Nothing outside the content folder is ever published: a file that is a link
leading out of it, or no plain file, is refused with the game loader's own
words, and nothing is written. ADS_JSON, when given, is packed in place of
the folder's ads.json (the web tests' builds of the placement network).
"""
import hashlib
import json
import re
import sys
from pathlib import Path

# What the engine reads from a content folder; anything else stays behind.
FOLDERS = {"scenes": (".json",), "sprites": (".svg", ".png"), "sounds": (".mp3", ".wav", ".ogg")}
SERVED_ROOT = "content"


def without_keys(value, keys):
    if isinstance(value, dict):
        return {k: without_keys(v, keys) for k, v in value.items() if k not in keys}
    if isinstance(value, list):
        return [without_keys(v, keys) for v in value]
    return value


# What the loader skips in each kind of file, and so the page never needs.
SCENE_NOTES = ("$comment", "$schema")
SETTINGS_NOTES = ("$comment",)


def compact_json(data: bytes, notes) -> bytes:
    """A JSON file as the page downloads it: its values as they are, without
    the authors' comments (`notes`) and indentation. A file that is not plain
    JSON goes as it is, so the game reports it as it would from disk."""
    try:
        value = json.loads(data.decode("utf-8"))
        return json.dumps(without_keys(value, notes), separators=(",", ":"), ensure_ascii=False,
                          allow_nan=False).encode("utf-8")
    except ValueError:
        return data


# Elements whose text is drawn, and the attribute that keeps whitespace: a
# sprite with any of them goes as it is.
SVG_TEXT = re.compile(rb"<(text|tspan|textPath|title|desc|style|script)\b|xml:space")
SVG_BETWEEN_TAGS = re.compile(rb">\s+<")


def compact_svg(data: bytes) -> bytes:
    """An SVG sprite as the page downloads it: the whitespace between its
    tags, which draws nothing, left out; a sprite with text of its own keeps
    all of it."""
    if SVG_TEXT.search(data):
        return data
    return SVG_BETWEEN_TAGS.sub(b"><", data).strip()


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


def strings_of(value, out):
    """Every string a scene file holds: the names it may give scenes,
    sprites and sounds among them."""
    if isinstance(value, dict):
        for v in value.values():
            strings_of(v, out)
    elif isinstance(value, list):
        for v in value:
            strings_of(v, out)
    elif isinstance(value, str):
        out.add(value)
    return out


def content_files(content: Path):
    """Path in the folder and bytes of every file the engine reads, as the
    page is given it."""
    for folder, extensions in FOLDERS.items():
        for file in sorted((content / folder).glob("*")):
            if file.suffix not in extensions:
                continue
            data = read_inside(content, file)
            if folder == "scenes":
                data = compact_json(data, SCENE_NOTES)
            elif file.suffix == ".svg":
                data = compact_svg(data)
            yield folder, file, data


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


def chapter_of(scene: str, chapters) -> int:
    """As the engine counts it: a chapter's first scene and its Lvl_<n>_ scenes."""
    for n, chapter in enumerate(chapters, start=1):
        if scene == chapter.get("first") or scene.startswith(f"Lvl_{n}_"):
            return n
    return 0


def bundle(files) -> bytes:
    """Files as one download: a line "LENGTH PATH" for each, an empty line,
    then their bytes in that order."""
    header = "".join(f"{len(data)} {path}\n" for path, data in files) + "\n"
    return header.encode("utf-8") + b"".join(data for _, data in files)


def main() -> int:
    if len(sys.argv) == 4 and sys.argv[1] == "--inside":
        why = refusal(Path(sys.argv[2]), Path(sys.argv[3]))
        if why:
            print(f"pack_content.py: {why}", file=sys.stderr)
            return 1
        return 0
    if len(sys.argv) not in (4, 5):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    content, out, site = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    ads = Path(sys.argv[4]) if len(sys.argv) == 5 else None
    try:
        return write_pack(content, out, site, ads)
    except Refused as e:
        print(f"pack_content.py: {e}", file=sys.stderr)
        return 1


def has(content: Path, name: str) -> bool:
    return (content / name).exists() or (content / name).is_symlink()


def write_pack(content: Path, out: Path, site: Path, ads) -> int:
    game = json.loads(read_inside(content, content / "game.json").decode("utf-8")) if has(content, "game.json") else {}
    chapters = [c for c in game.get("chapters", []) if isinstance(c, dict)]
    parts = [
        f"// Generated from {content.name}/ by src/web/pack_content.py; do not edit.",
        '#include "web/packed_content.h"',
        "",
        "namespace cr::web {",
        "",
        "namespace {",
    ]
    settings = []
    n = 0
    for path in ("ads.json", "game.json"):
        if path == "ads.json" or has(content, path):
            data = ads.read_bytes() if path == "ads.json" and ads else read_inside(content, content / path)
            data = compact_json(data, SETTINGS_NOTES)
            parts.append(f"constexpr char kFile{n}[] =\n    {literal(data)};")
            settings.append(f'    {{"{path}", {{kFile{n}, sizeof kFile{n} - 1}}}},')
            n += 1
    listed = []  # every scene, sprite and sound file's path, in the folder's order
    scenes, sprites = {}, {}  # name -> (path, bytes)
    for folder, file, data in content_files(content):
        path = f"{folder}/{file.name}"
        listed.append(path)
        if folder == "scenes":
            scenes[file.stem] = (path, data)
        elif folder == "sprites":
            sprites[file.stem] = (path, data)
    # Each chapter's scenes in one file (the menu's, of no chapter, in the
    # first), and each sprite in that of the first chapter to show it.
    names_in = {}
    for name, (path, data) in scenes.items():
        try:
            names_in[name] = strings_of(json.loads(data.decode("utf-8")), set())
        except ValueError:
            names_in[name] = set()
    chapter = {name: chapter_of(name, chapters) for name in scenes}
    groups = {}
    for name in sorted(scenes, key=lambda s: (chapter[s], s)):
        groups.setdefault(chapter[name], []).append(scenes[name])
    for name in sorted(sprites):
        shown_in = [chapter[s] for s in scenes if name in names_in[s]]
        if shown_in:
            groups.setdefault(min(shown_in), []).append(sprites[name])
    bundle_of, urls, written = {}, {}, set()
    for number, files in sorted(groups.items()):
        data = bundle(files)
        url = f"{SERVED_ROOT}/chapter-{number}.{hashlib.sha256(data).hexdigest()[:10]}.bundle"
        for path, _ in files:
            bundle_of[path] = len(urls)
        urls[number] = url
        target = site / url
        written.add(target)
        if not target.exists() or target.read_bytes() != data:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(data)
    # Files of an earlier build's content that is no more.
    if (site / SERVED_ROOT).exists():
        for old in (site / SERVED_ROOT).rglob("*"):
            if old.is_file() and old not in written:
                old.unlink()
    # The first start: the program, the menu's file and chapter 1's. The
    # sound clips are counted apart: the page fetches them once the first
    # scene is up, and a silent first second holds nothing back.
    first = ["index.html", "index.js", "index.wasm"] + [urls[c] for c in (0, 1) if c in urls]
    (site / "first-start.txt").write_text("".join(f"{f}\n" for f in first))
    # The listing as text rather than a table of addresses: a line of text
    # costs the download a few bytes, an address in a table eight.
    bundles = literal("".join(url + "\n" for url in urls.values()).encode("utf-8"))
    files = literal("".join(f"{bundle_of.get(path, '-')} {path}\n" for path in listed).encode("utf-8"))
    parts += [
        "",
        "const content::PackedFile kSettings[] = {",
        *settings,
        "};",
        "}  // namespace",
        "",
        "const PackedListing& packed_listing() {",
        "    static const PackedListing listing = {",
        "        kSettings,",
        f"        {bundles},",
        f"        {files},",
        "    };",
        "    return listing;",
        "}",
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
