#!/usr/bin/env python3
"""Writes the game's service worker into a built web folder: every file the
folder holds (but the worker itself) goes in its list, and the build's key
is a hash of all of them, so that any change to any file is a new build.
The worker goes without its comments and indentation.

    offline.py SITE_DIR SW_TEMPLATE
"""
import hashlib
import json
import sys
from pathlib import Path


def compact(script: str) -> str:
    """The worker as a browser needs it: without its comment lines and the
    indentation of its lines (it holds no string that spans lines)."""
    lines = (line.strip() for line in script.splitlines())
    return "".join(line + "\n" for line in lines if line and not line.startswith("//"))


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    site, template = Path(sys.argv[1]), Path(sys.argv[2])
    if not (site / "index.html").is_file():
        print(f"{site}: no index.html: not a built web folder", file=sys.stderr)
        return 1
    files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*") if p.is_file() and p.name != "sw.js")
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes() + b"\0")
    text = compact(template.read_text(encoding="utf-8"))
    for mark in ("'@BUILD@'", "['@FILES@']"):
        if mark not in text:
            print(f"{template}: the mark {mark} is missing", file=sys.stderr)
            return 1
    listed = json.dumps(files, separators=(",", ":"))
    text = text.replace("'@BUILD@'", json.dumps(digest.hexdigest()[:16])).replace("['@FILES@']", listed)
    out = site / "sw.js"
    if not out.is_file() or out.read_text(encoding="utf-8") != text:
        out.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
