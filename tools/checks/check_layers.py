#!/usr/bin/env python3
"""Every #include under src/ points down the list of layers, or stays in its own layer.

The layers from the top: app, ui, shell, editor, painter, runtime, formats, language, world,
gfx, platform, base. A file may include its own layer and any layer below it; platform and
base serve everyone. Prints each include that points up and fails when there is one.
Usage: check_layers.py SRC_FOLDER
"""
import os
import re
import sys

LAYERS = ["app", "ui", "shell", "editor", "painter", "runtime", "formats", "language", "world",
          "gfx", "platform", "base"]
RANK = {layer: i for i, layer in enumerate(LAYERS)}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/[^"]+"')


def upward_includes(src):
    """(file, line number, included layer) of every include that points up."""
    found = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".inc")):
                continue
            path = os.path.join(root, name)
            layer = os.path.relpath(path, src).split(os.sep)[0]
            if layer not in RANK:
                found.append((path, 0, f"a folder outside the layer list: {layer}"))
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m and m.group(1) in RANK and RANK[m.group(1)] < RANK[layer]:
                        found.append((path, number, m.group(1)))
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    found = upward_includes(sys.argv[1])
    for path, number, what in found:
        if number:
            print(f"{path}:{number}: includes {what}/, a layer above its own")
        else:
            print(f"{path}: {what}")
    if found:
        print(f"{len(found)} include(s) point up the layer list: "
              + " > ".join(LAYERS), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
