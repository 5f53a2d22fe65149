#!/usr/bin/env python3
"""No string number is given a name in the code: names live in the string files.

A text's name is given once, in resources/strings ("NUMBER:Name text"), and reaches the
code through the generated base/text_ids.h. This fails on any definition under src/ of a
name in the form Text... = NUMBER, which would give a number a second name.
Usage: check_text_names.py SRC_FOLDER
"""
import os
import re
import sys

DEFINITION = re.compile(r"\b(Text[A-Z]\w*)\s*=\s*\d+\s*[,;]")


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    found = 0
    for root, _, files in os.walk(sys.argv[1]):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = DEFINITION.search(line)
                    if m:
                        print(f"{path}:{number}: {m.group(1)} names a text here; name it in its string file")
                        found += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
