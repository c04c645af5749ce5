#!/usr/bin/env python3
"""The picture of the layers in docs/architecture.md, drawn from the CMake
targets (build/rooms.txt, which configuring the build writes): a text picture
between the guide's markers, and docs/architecture.dot for Graphviz.

  architecture.py draw  ROOMS GUIDE DOT   writes the picture into both
  architecture.py check ROOMS GUIDE DOT   fails, saying so, when either is not
                                          what draw would write

Python's standard library only. Not a check of the includes: that is the
guide's test (tests/docs/architecture_test.cpp).
"""
import sys
from pathlib import Path

BEGIN = "<!-- layers: drawn by tools/architecture.py from the CMake targets; make architecture -->"
END = "<!-- /layers -->"
PREFIX = "crossroads_"


def read_rooms(path):
    """target -> (folders, links) as configuring wrote them, in their order."""
    rooms = {}
    for line in Path(path).read_text().splitlines():
        parts = line.split(" ")
        if not parts or not parts[0]:
            continue
        folders = [f for f in parts[1].split(",") if f] if len(parts) > 1 else []
        links = [l for l in parts[2].split(",") if l] if len(parts) > 2 else []
        rooms[parts[0]] = (folders, links)
    return rooms


def short(target):
    return target[len(PREFIX):] if target.startswith(PREFIX) else target


def reduced_links(rooms):
    """Each target's links without those it reaches through another of them."""
    def reach(target, seen):
        for link in rooms[target][1]:
            if link in rooms and link not in seen:
                seen.add(link)
                reach(link, seen)
        return seen

    out = {}
    for target, (_, links) in rooms.items():
        through = set()
        for link in links:
            if link in rooms:
                through |= reach(link, set())
        out[target] = [l for l in links if l in rooms and l not in through]
    return out


def levels(rooms):
    """A target's height: 0 for one that links none of the others."""
    height = {}

    def of(target, path=()):
        if target in path:
            raise SystemExit(f"architecture.py: the targets link in a circle: {' -> '.join(path + (target,))}")
        if target not in height:
            links = [l for l in rooms[target][1] if l in rooms]
            height[target] = 1 + max((of(l, path + (target,)) for l in links), default=-1)
        return height[target]

    for target in rooms:
        of(target)
    return height


def folders_of(folders):
    return ", ".join("src/registry.cpp" if f == "." else f"src/{f}/" for f in folders)


def text_picture(rooms):
    height = levels(rooms)
    links = reduced_links(rooms)
    name_width = max(len(short(t)) for t in rooms)
    folder_width = max(len(folders_of(rooms[t][0])) for t in rooms)
    lines = ["```", f"layer  {'library':<{name_width}}  {'folders':<{folder_width}}  links"]
    for level in sorted(set(height.values()), reverse=True):
        for target in (t for t in rooms if height[t] == level):
            linked = ", ".join(short(l) for l in links[target]) or "-"
            row = f"{level:>5}  {short(target):<{name_width}}  {folders_of(rooms[target][0]):<{folder_width}}  {linked}"
            lines.append(row.rstrip())
    lines.append("```")
    return "\n".join(lines)


def dot_picture(rooms):
    links = reduced_links(rooms)
    height = levels(rooms)
    out = [
        "// The libraries of src/ and what each links (transitive links left out),",
        "// drawn by tools/architecture.py from the CMake targets: make architecture.",
        "digraph layers {",
        "  rankdir=BT;",
        '  node [shape=box, style=rounded, fontname="DejaVu Sans", fontsize=11];',
        '  edge [color="#555555"];',
    ]
    for level in sorted(set(height.values())):
        same = " ".join(f'"{short(t)}";' for t in rooms if height[t] == level)
        out.append(f"  {{ rank=same; {same} }}")
    for target, (folders, _) in rooms.items():
        out.append(f'  "{short(target)}" [label="{short(target)}\\n{folders_of(folders)}"];')
    for target in rooms:
        for link in links[target]:
            out.append(f'  "{short(target)}" -> "{short(link)}";')
    out.append("}")
    return "\n".join(out) + "\n"


def guide_with(guide_text, picture, guide_name):
    if BEGIN not in guide_text or END not in guide_text:
        raise SystemExit(f"{guide_name}: expected the picture's markers {BEGIN} and {END}")
    head, rest = guide_text.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    return f"{head}{BEGIN}\n{picture}\n{END}{tail}"


def main(argv):
    if len(argv) != 5 or argv[1] not in ("draw", "check"):
        print(__doc__, file=sys.stderr)
        return 2
    mode, rooms_path, guide_path, dot_path = argv[1:]
    rooms = read_rooms(rooms_path)
    if not rooms:
        raise SystemExit(f"{rooms_path}: expected a line a CMake target; configure the build first")
    guide = Path(guide_path)
    dot = Path(dot_path)
    want_guide = guide_with(guide.read_text(), text_picture(rooms), guide_path)
    want_dot = dot_picture(rooms)
    if mode == "draw":
        guide.write_text(want_guide)
        dot.write_text(want_dot)
        return 0
    stale = [p for p, want in ((guide, want_guide), (dot, want_dot)) if not p.exists() or p.read_text() != want]
    if stale:
        names = " and ".join(str(p) for p in stale)
        print(f"{names}: not the picture of the CMake targets: run make architecture", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
