#!/usr/bin/env python3
"""Writes a value file: a count, then that many integers.

    make_values.py COUNT FILE [--shape SHAPE] [--layout LAYOUT] [--seed N]

Shapes (the values, drawn from one seeded generator, so a seed always gives
the same file):
  random      uniform over the whole signed 32-bit range
  narrow      uniform over -50 * COUNT to 50 * COUNT
  sorted      the random values in ascending order
  reversed    the random values in descending order
  duplicates  uniform over 1000 values, so each comes up many times
  equal       one value, COUNT times

Layouts (how the tokens are laid out; none changes the result):
  lines       one value per line, LF line ends
  crlf        one value per line, CRLF line ends
  wide        ten values per line, separated by single spaces
"""

import argparse
import random

LOWEST = -(2**31)
VALUES_PER_WIDE_LINE = 10


def make_values(count, shape, generator):
    if shape == "equal":
        return [generator.randrange(LOWEST, 2**31)] * count
    if shape == "narrow":
        return [generator.randint(-50 * count, 50 * count) for _ in range(count)]
    if shape == "duplicates":
        return [generator.randrange(-500, 500) for _ in range(count)]
    values = [generator.getrandbits(32) + LOWEST for _ in range(count)]
    if shape in ("sorted", "reversed"):
        values.sort(reverse=shape == "reversed")
    return values


def lines_of(values, layout):
    if layout != "wide":
        return map(str, values)
    return (
        " ".join(map(str, values[start : start + VALUES_PER_WIDE_LINE]))
        for start in range(0, len(values), VALUES_PER_WIDE_LINE)
    )


def main():
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter
    )
    parser.add_argument("count", type=int)
    parser.add_argument("file")
    parser.add_argument(
        "--shape",
        default="random",
        choices=["random", "narrow", "sorted", "reversed", "duplicates", "equal"],
    )
    parser.add_argument("--layout", default="lines", choices=["lines", "crlf", "wide"])
    parser.add_argument("--seed", type=int, default=20261221)
    args = parser.parse_args()

    values = make_values(args.count, args.shape, random.Random(args.seed))
    line_end = "\r\n" if args.layout == "crlf" else "\n"
    # Binary mode: the line ends are written exactly as chosen, on any system.
    with open(args.file, "wb") as out:
        out.write(f"{args.count}{line_end}".encode())
        for line in lines_of(values, args.layout):
            out.write(line.encode())
            out.write(line_end.encode())


if __name__ == "__main__":
    main()
