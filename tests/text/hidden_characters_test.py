#!/usr/bin/env python3
"""Holds the characters a file name shows escaped against Python's
unicodedata, for every code point that both the table's Unicode version and
Python's assign: each control, format character and line or paragraph
separator is escaped, and each other character escaped is one of Unicode's
default-ignorable letters and marks (fillers, variation selectors and the
like). The noncharacters, which no version assigns, are checked by rule.

Usage: hidden_characters_test.py LIST ASSIGNED, where LIST is the path of
the list_hidden_characters program and ASSIGNED the table's
unicode_assigned.txt.
"""

import re
import subprocess
import sys
import unicodedata

HIDDEN_CATEGORIES = {"Cc", "Cf", "Zl", "Zp"}
# The default-ignorable code points of other categories, by name.
IGNORABLE_NAMES = re.compile(
    r"VARIATION SELECTOR|COMBINING GRAPHEME JOINER|HANGUL .*FILLER"
    r"|KHMER VOWEL INHERENT")


def assigned_in_table(path):
    codes = set()
    for line in open(path, encoding="ascii"):
        if line.startswith("#"):
            continue
        first, last = line.strip().split("..")
        codes.update(range(int(first, 16), int(last, 16) + 1))
    return codes


def main():
    lines = subprocess.run([sys.argv[1]], check=True, capture_output=True,
                           text=True).stdout.split()
    table_version, escaped = lines[0], {int(code, 16) for code in lines[1:]}
    both = {c for c in assigned_in_table(sys.argv[2])
            if c >= 0x80 and unicodedata.category(chr(c)) != "Cn"}
    wrong = []
    for c in sorted(both):
        category = unicodedata.category(chr(c))
        name = unicodedata.name(chr(c), "")
        should = (category in HIDDEN_CATEGORIES
                  or IGNORABLE_NAMES.search(name) is not None)
        if should != (c in escaped):
            wrong.append(f"U+{c:04X} {category} {name}: "
                         + ("shown" if should else "escaped"))
    nonchars = {c for c in range(0xfdd0, 0xfdf0)}
    nonchars |= {plane + low for plane in range(0, 0x110000, 0x10000)
                 for low in (0xfffe, 0xffff)}
    wrong += [f"noncharacter U+{c:04X}: shown" for c in sorted(nonchars - escaped)]
    print(f"table: Unicode {table_version}; Python's unicodedata: "
          f"{unicodedata.unidata_version}; {len(both)} code points in both")
    if wrong:
        print("\n".join(wrong))
        sys.exit(1)


if __name__ == "__main__":
    main()
