#!/usr/bin/env python3
"""Writes a content folder whose one scene, Crowd, holds COPIES times the
objects of a scene (Lvl_5_i by default), to measure the window drawing many
objects at once.

    bench/crowd_content.py content /tmp/crowd --copies 100

Each copy is the scene's object tree as it is (sprites, fills, captions,
animators; hidden objects stay hidden), drawn at a tenth of its size in a
grid of ten by ten, and sways up and down a little all the time, so that
every frame is drawn and every object in it moves. The scene's scripts and
buttons are left out: what is measured is drawing. The sprites are copied
beside it. Python's standard library only.
"""

import argparse
import json
import math
import shutil
import sys
from pathlib import Path

SWAY_SECONDS = 8  # longer than any run that measures it


def without_calls(value):
    """The JSON value without comments and without the animation events that
    call the scene's scripts."""
    if isinstance(value, list):
        return [without_calls(v) for v in value]
    if isinstance(value, dict):
        return {k: without_calls(v) for k, v in value.items() if k not in ("events", "$comment")}
    return value


def renamed(obj, suffix):
    """The object tree with every name given the suffix, and no buttons."""
    out = {k: without_calls(v) for k, v in obj.items() if k not in ("on_tap", "name", "children", "$comment")}
    out["name"] = obj["name"] + suffix
    if "children" in obj:
        out["children"] = [renamed(c, suffix) for c in obj["children"]]
    return out


def sway(k, copies):
    """A copy's animator: a tenth of the size, up and down 8 units a second,
    each copy a little later than the one before."""
    phase = (k / copies) * 0.5
    keys = [{"at": 0, "value": [0, 0]}]
    for i in range(int(SWAY_SECONDS * 2)):
        keys.append({"at": round(phase + 0.5 * (i + 1), 3), "value": [0, -8 if i % 2 == 0 else 0]})
    return {"states": [{"name": "sway", "tracks": {"scale": [{"at": 0, "value": 0.1}], "position": keys}}]}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("source", type=Path)
    parser.add_argument("dest", type=Path)
    parser.add_argument("--copies", type=int, default=100)
    parser.add_argument("--scene", default="Lvl_5_i")
    args = parser.parse_args()
    if args.copies < 1:
        sys.exit("--copies: expected 1 or more")
    scene_file = args.source / "scenes" / f"{args.scene}.json"
    try:
        scene = json.loads(scene_file.read_text())
    except (OSError, ValueError) as e:
        sys.exit(f"{scene_file}: {e}")

    side = math.ceil(math.sqrt(args.copies))
    cell_w, cell_h = 720 / side, 1280 / side
    objects = []
    for k in range(args.copies):
        col, row = k % side, k // side
        objects.append({
            "name": f"copy{k}",
            # The copy's own canvas centre lands in its cell's centre.
            "at": [round(cell_w * (col + 0.5) - 360 * 0.1, 2), round(cell_h * (row + 0.5) - 640 * 0.1, 2)],
            "animator": sway(k, args.copies),
            "children": [renamed(o, f"_{k}") for o in scene["objects"]],
        })

    if args.dest.exists():
        shutil.rmtree(args.dest)
    (args.dest / "scenes").mkdir(parents=True)
    shutil.copytree(args.source / "sprites", args.dest / "sprites")
    crowd = {"$comment": f"{args.copies} copies of {args.scene}'s objects, swaying: written by bench/crowd_content.py",
             "objects": objects, "scripts": []}
    (args.dest / "scenes" / "Crowd.json").write_text(json.dumps(crowd, separators=(",", ":")))
    print(f"{args.dest}: Crowd, {args.copies} copies of {args.scene}'s objects")


if __name__ == "__main__":
    main()
