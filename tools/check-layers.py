#!/usr/bin/env python3
"""Fails on an #include that runs up the layer table (ARCHITECTURE.md, "Layers").

Every file of src/ and navsdk/ belongs to one layer; it may include files of
its own layer and of the layers below it, never above. Each include that runs
up is printed as "file:line: ..." and the exit status is 1.

  tools/check-layers.py [repository]          check
  tools/check-layers.py --graph [repository]  count the includes between layers
"""
import os
import re
import sys
from collections import Counter

# Bottom to top: (layer, the paths it holds). A path ending in "/" holds a
# folder; any other names one module (its .h and .cpp). A file belongs to the
# layer whose path matches it longest.
LAYERS = [
    ("beneath", ["src/platform/beneathfile"]),
    ("navsdk", ["navsdk/"]),
    ("core", ["src/platform/", "src/app/appstate", "src/app/timebase", "src/app/ustimer"]),
    ("sonar", ["src/sonar/"]),
    ("settings", ["src/settings/", "src/display/autorange", "src/display/autozoom",
                  "src/display/transduceroffset", "src/chart/viewrotationmode",
                  "src/hardware/batterycurve"]),
    ("hardware", ["src/hardware/"]),
    ("gps", ["src/gps/"]),
    ("display", ["src/display/"]),
    ("widgets", ["src/widgets/", "src/forms/infobox"]),
    ("chartinfo", ["src/chartinfo/"]),
    ("chart", ["src/chart/"]),
    ("recording", ["src/recording/"]),
    ("forms", ["src/forms/"]),
    ("app", ["src/app/"]),
]
RANK = {name: rank for rank, (name, _) in enumerate(LAYERS)}
INCLUDE = re.compile(r'\s*#\s*include\s*(["<])([^">]+)[">]')
SOURCE = re.compile(r".*\.(h|hpp|cpp|cc|c)$")


def layer_of(path):
    best, length = None, -1
    for name, paths in LAYERS:
        for p in paths:
            hit = path.startswith(p) if p.endswith("/") else re.sub(r"\.[a-z]+$", "", path) == p
            if hit and len(p) > length:
                best, length = name, len(p)
    return best


def resolve(root, including, name, quoted):
    """The repository path an include names, or None when it is not ours."""
    if name.startswith("navsdk/"):
        return "navsdk/include/" + name
    if not quoted:
        return None
    here = os.path.join(os.path.dirname(including), name)
    if os.path.exists(os.path.join(root, here)):
        return os.path.normpath(here)
    if os.path.exists(os.path.join(root, "src", name)):
        return "src/" + name
    if name == "beneathfile.h":
        return "src/platform/beneathfile.h"
    if including.startswith("navsdk/"):
        return "navsdk/"  # found on one of the engine's own include paths
    return None  # generated (ui_*.h) or from a system package


def includes(root):
    for top in ("src", "navsdk"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for f in sorted(files):
                if not SOURCE.match(f):
                    continue
                path = os.path.relpath(os.path.join(folder, f), root)
                with open(os.path.join(root, path), errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = resolve(root, path, m.group(2), m.group(1) == '"')
                        if target:
                            yield path, number, m.group(2), layer_of(path), layer_of(target)


def main(argv):
    graph = "--graph" in argv
    args = [a for a in argv if a != "--graph"]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    edges, upward = Counter(), 0
    for path, number, name, src, dst in includes(root):
        if src != dst:
            edges[(src, dst)] += 1
        if RANK[dst] > RANK[src]:
            upward += 1
            print(f"{path}:{number}: #include \"{name}\": {src} may not use {dst}, a layer above it")
    if graph:
        for (src, dst), count in sorted(edges.items(), key=lambda e: (RANK[e[0][0]], RANK[e[0][1]])):
            print(f"{src:>10} -> {dst:<10} {count:3}{'  up' if RANK[dst] > RANK[src] else ''}")
        print(f"{upward} includes run up the table")
    return 1 if upward else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
