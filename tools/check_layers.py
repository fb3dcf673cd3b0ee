#!/usr/bin/env python3
"""Checks the #include lines of src/ against the layers of docs/architecture.md.

    tools/check_layers.py [REPOSITORY]        (default: the repository of this script)
    tools/check_layers.py --graph [REPOSITORY] prints the folder include graph

Every source belongs to the layer of its top folder under src/.  A file may
include the headers of its own layer and of the layers its layer stands on;
an include that names a header of a higher layer (or of a layer beside it)
climbs.  The folders (a layer, or a family folder of core, files and
screens) must not include each other in a cycle.  Exit status 1 names every
fault, one a line; 0 when there is none.
"""

import re
import sys
from pathlib import Path

# Each layer and the layers below it that it may include.
LAYERS = {
    "base": set(),
    "core": {"base"},
    "platform": set(),
    "files": {"base", "core", "platform"},
    "ui": {"base", "platform"},
    "screens": {"base", "core", "platform", "files", "ui"},
    "products": {"base", "core", "platform", "files", "ui", "screens"},
    "app": {"base", "core", "platform", "files", "ui", "screens", "products"},
}
# Layers whose folder is an include root of its own; the others are found
# from src/ itself ("platform/console.h").
ROOTED = ("core", "files", "screens")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(relative):
    """The node of the folder graph: the layer, with the family for rooted layers."""
    parts = relative.parts
    if parts[0] in ROOTED and len(parts) > 2:
        return f"{parts[0]}/{parts[1]}"
    return parts[0]


def resolve(src, including, name):
    for root in [src / r for r in ROOTED] + [src, including.parent]:
        candidate = root / name
        if candidate.is_file():
            return candidate.resolve().relative_to(src.resolve())
    return None


def main(argv):
    graph_only = "--graph" in argv
    argv = [a for a in argv if a != "--graph"]
    repository = Path(argv[0]) if argv else Path(__file__).resolve().parent.parent
    src = repository / "src"
    faults = []
    edges = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(src)
        layer = relative.parts[0]
        if layer not in LAYERS:
            faults.append(f"src/{relative}: outside every layer (top folders: {', '.join(LAYERS)})")
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = resolve(src, path, match.group(1))
            if target is None:
                continue  # a generated or system header: the compiler judges it
            other = target.parts[0]
            if other != layer and other not in LAYERS[layer]:
                faults.append(f"src/{relative}:{number}: {layer} includes {match.group(1)} of {other}, "
                              f"a layer it does not stand on")
            a, b = folder_of(relative), folder_of(target)
            if a != b:
                edges.setdefault(a, set()).add(b)

    if graph_only:
        for a in sorted(edges):
            print(f"{a} -> {' '.join(sorted(edges[a]))}")
        return 0

    # A cycle of folders, found by a depth-first walk.
    state = {}
    def visit(node, trail):
        state[node] = 1
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                cycle = trail[trail.index(nxt):] + [nxt]
                faults.append("folders include each other in a cycle: " + " -> ".join(cycle))
            elif nxt not in state:
                visit(nxt, trail + [nxt])
        state[node] = 2
    for node in sorted(edges):
        if node not in state:
            visit(node, [node])

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
