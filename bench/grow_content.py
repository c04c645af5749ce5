#!/usr/bin/env python3
"""Writes a content folder with COPIES times the scenes of a content folder:
the game's own scenes as they are, and COPIES - 1 more of each under names of
their own (Lvl_1_i_c2, ...), each copy naming its own copies, so the grown
story is as connected as the real one. Sprites, sounds and settings are
shared. For measuring what start-up costs as the content grows.

    grow_content.py CONTENT_DIR COPIES OUT_DIR
"""
import json
import shutil
import sys
from pathlib import Path


def renamed(value, names, suffix):
    # A script's class may share its scene's name; it stays the class.
    if isinstance(value, dict):
        return {k: v if k == "class" else renamed(v, names, suffix) for k, v in value.items()}
    if isinstance(value, list):
        return [renamed(v, names, suffix) for v in value]
    if isinstance(value, str) and value in names:
        return value + suffix
    return value


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    content, copies, out = Path(sys.argv[1]), int(sys.argv[2]), Path(sys.argv[3])
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    for item in ("sprites", "sounds"):
        shutil.copytree(content / item, out / item)
    for item in ("ads.json", "game.json"):
        shutil.copy(content / item, out / item)
    (out / "scenes").mkdir()
    scenes = {f.stem: json.loads(f.read_text()) for f in sorted((content / "scenes").glob("*.json"))}
    names = set(scenes)
    for name, scene in scenes.items():
        (out / "scenes" / f"{name}.json").write_text(json.dumps(scene))
        for k in range(2, copies + 1):
            suffix = f"_c{k}"
            (out / "scenes" / f"{name}{suffix}.json").write_text(json.dumps(renamed(scene, names, suffix)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
