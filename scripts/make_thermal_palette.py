#!/usr/bin/env python3
"""Writes the thermal palette of the 3D view, data/Thermal_Palette.inc.

256 lines "R G B" of integers 0-255. Entry 0 is the colour of the range maximum and
entry 255 of the minimum (low voltage, earliest activation). The colours run piecewise
linearly, rounded half up, through violet, blue, cyan, green and yellow to red.

Usage: make_thermal_palette.py [output file]   (default: data/Thermal_Palette.inc)
"""
import math
import pathlib
import sys

# (entry, (R, G, B)) in entry order.
ANCHORS = [
    (0, (128, 0, 255)),    # violet: the maximum
    (51, (0, 0, 255)),     # blue
    (102, (0, 255, 255)),  # cyan
    (153, (0, 255, 0)),    # green
    (204, (255, 255, 0)),  # yellow
    (255, (255, 0, 0)),    # red: the minimum
]


def entry_colour(i):
    for (i0, c0), (i1, c1) in zip(ANCHORS, ANCHORS[1:]):
        if i0 <= i <= i1:
            f = (i - i0) / (i1 - i0)
            return tuple(math.floor(a + (b - a) * f + 0.5) for a, b in zip(c0, c1))
    raise ValueError(i)


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "data" / "Thermal_Palette.inc"
    lines = ["%d %d %d\n" % entry_colour(i) for i in range(256)]
    out.write_text("".join(lines), encoding="ascii", newline="\n")


if __name__ == "__main__":
    main()
