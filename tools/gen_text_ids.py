#!/usr/bin/env python3
"""Writes the header of string-table names from the string files.

A line "NUMBER:Name text" of resources/strings/*.txt names its text: the header then holds
`inline constexpr int TextName = NUMBER;`, so a number has one name, given where its text
is. "#:" comment lines right above a named line become its comment. A number or a name used
twice fails the build. The header is rewritten only when it changes, so editing a text
rebuilds nothing.
Usage: gen_text_ids.py OUTPUT.h STRINGS_FILE...
"""
import os
import re
import sys

LINE = re.compile(r"^(\d+)(?::([A-Za-z][A-Za-z0-9]*))?(?:[ \t]|$)")


def read_names(paths):
    numbers, names, entries = {}, {}, []
    for path in sorted(paths):
        comments = []
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.rstrip("\r\n")
                if line.startswith("#:"):
                    comments.append(line[2:].strip())
                    continue
                m = LINE.match(line)
                if not m:
                    comments = []
                    continue
                value, name = int(m.group(1)), m.group(2)
                where = f"{os.path.basename(path)}:{number}"
                if value in numbers:
                    raise SystemExit(f"{where}: text {value} is also at {numbers[value]}")
                numbers[value] = where
                if name:
                    if name in names:
                        raise SystemExit(f"{where}: the name {name} is also at {names[name]}")
                    names[name] = where
                    entries.append((name, value, comments))
                comments = []
    return entries


def header(entries):
    out = ["// Generated from resources/strings/*.txt by tools/gen_text_ids.py: the names of the",
           "// string table's numbers. Name a text in its string file (\"NUMBER:Name text\").",
           "#pragma once", "", "namespace kortie {", ""]
    for name, value, comments in entries:
        out += [f"// {c}" for c in comments if c]
        out.append(f"inline constexpr int Text{name} = {value};")
    out += ["", "}  // namespace kortie", ""]
    return "\n".join(out)


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    text = header(read_names(sys.argv[2:]))
    target = sys.argv[1]
    try:
        with open(target, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    os.makedirs(os.path.dirname(target) or ".", exist_ok=True)
    with open(target, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
