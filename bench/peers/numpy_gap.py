#!/usr/bin/env python3
"""A peer gapfind is compared with (compare.sh): numpy reads the value file
as white-space separated text, sorts the values and takes the smallest
neighbour difference.

    numpy_gap.py FILE
"""

import sys

import numpy


def main():
    tokens = numpy.fromfile(sys.argv[1], dtype=numpy.int64, sep=" ")
    count = int(tokens[0])
    values = numpy.sort(tokens[1 : 1 + count])
    sys.stdout.write(str(int(numpy.diff(values).min())))


if __name__ == "__main__":
    main()
