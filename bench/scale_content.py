#!/usr/bin/env python3
"""Makes a larger copy of a content folder, to measure how `crossroads check`
(and start-up) grow with the content.

    bench/scale_content.py content /tmp/content-x100 --times 100
    bench/scale_content.py content /tmp/content-lock --lock-buttons 2

--times N: every scene N times over; copy k > 0 of scene S is S_xk, and every
scene name its file holds (a field, a button's scene) names copy k too, so
each copy is a whole story of its own. The copies are not reached from the
start scene, so `check` reports them unreachable: the figure is the time.

--lock-buttons N: N more buttons on the colour lock's panel, each calling
Unlock, which shows the code again and leaves the lock as it was.

Python's standard library only.
"""

import argparse
import json
import shutil
import sys
from pathlib import Path

LOCK = "Lvl_3_iii"


def renamed(value, names, suffix):
    """The JSON value with every string that is a scene name given the suffix
    (but a script's class)."""
    if isinstance(value, str):
        return value + suffix if value in names else value
    if isinstance(value, list):
        return [renamed(v, names, suffix) for v in value]
    if isinstance(value, dict):
        # A level's class is named as its scene is, but it is a class.
        return {k: v if k == "class" else renamed(v, names, suffix) for k, v in value.items()}
    return value


def find_object(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
        found = find_object(o.get("children", []), name)
        if found:
            return found
    return None


def add_lock_buttons(scene, count):
    """Buttons at the ends of the lower row of colours, then below it."""
    panel = find_object(scene["objects"], "btnPanel")
    if panel is None:
        sys.exit(f"{LOCK}: no btnPanel to put more buttons on")
    places = [[-290, 90], [290, 90]] + [[-290 + 145 * i, 260] for i in range(5)]
    if count > len(places):
        sys.exit(f"--lock-buttons: at most {len(places)}")
    for i in range(count):
        panel.setdefault("children", []).append(
            {"name": f"AgainButton{i + 1}", "at": places[i], "size": [100, 160], "fill": "#2b2b3b",
             "on_tap": ["level.Unlock"]})


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("source")
    parser.add_argument("dest")
    parser.add_argument("--times", type=int, default=1)
    parser.add_argument("--lock-buttons", type=int, default=0)
    args = parser.parse_args()
    source, dest = Path(args.source), Path(args.dest)
    if args.times < 1:
        sys.exit("--times: expected 1 or more")
    if dest.exists():
        shutil.rmtree(dest)
    shutil.copytree(source, dest, ignore=shutil.ignore_patterns("scenes"))
    (dest / "scenes").mkdir()
    scenes = {p.stem: json.loads(p.read_text()) for p in sorted((source / "scenes").glob("*.json"))}
    if args.lock_buttons:
        if LOCK not in scenes:
            sys.exit(f"{source}: no scene {LOCK}")
        add_lock_buttons(scenes[LOCK], args.lock_buttons)
    names = set(scenes)
    for k in range(args.times):
        suffix = "" if k == 0 else f"_x{k}"
        for name, scene in scenes.items():
            scene = renamed(scene, names, suffix) if suffix else scene
            (dest / "scenes" / f"{name}{suffix}.json").write_text(json.dumps(scene, indent=1))
    print(f"{dest}: {len(scenes) * args.times} scenes")


if __name__ == "__main__":
    main()
