#!/usr/bin/env python3
"""Writes the fixtures of the importer and exporter tests into this folder."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("ascii"))


def crlf(lines):
    return "".join(line + "\r\n" for line in lines)


# Two triangles over four nodes, CR LF line ends, "double" points, a FIELD section
# before the points (skipped by the reader).
write("tri4.vtk", crlf([
    "# vtk DataFile Version 3.0",
    "tri4 test mesh",
    "ASCII",
    "DATASET POLYDATA",
    "FIELD FieldData 1",
    "Label 1 1 int",
    "7",
    "POINTS 4 double",
    "0.0 0.0 0.0",
    "10.5 0.0 0.0",
    "0.0 10.25 0.0",
    "10.5 10.25 -3.125",
    "POLYGONS 2 8",
    "3 0 1 2",
    "3 1 3 2",
]))

# A quadrilateral polygon: refused, the reader takes triangles only.
write("quad.vtk", "\n".join([
    "# vtk DataFile Version 3.0", "quad", "ASCII", "DATASET POLYDATA",
    "POINTS 4 float", "0 0 0", "1 0 0", "1 1 0", "0 1 0", "",
    "POLYGONS 1 5", "4 0 1 2 3", ""]))

# Point data ending inside the third of three points.
write("truncated.vtk", "\n".join([
    "# vtk DataFile Version 3.0", "truncated", "ASCII", "DATASET POLYDATA",
    "POINTS 3 float", "0.0 0.0 0.0", "1.0 0.0 0.0", "2.0 0.0"]))

# A triangle naming node 5 of three.
write("badindex.vtk", "\n".join([
    "# vtk DataFile Version 3.0", "bad index", "ASCII", "DATASET POLYDATA",
    "POINTS 3 float", "0 0 0", "1 0 0", "0 1 0", "",
    "POLYGONS 1 4", "3 0 1 5", ""]))

# A point count far beyond the bytes of the file.
write("hugecount.vtk", "\n".join([
    "# vtk DataFile Version 3.0", "huge", "ASCII", "DATASET POLYDATA",
    "POINTS 2000000000 float", "1 2 3", ""]))

# No blank between the hash sign and "vtk": the second word is "DataFile".
write("nohash.vtk", "\n".join([
    "#vtk DataFile Version 3.0", "no blank", "ASCII", "DATASET POLYDATA",
    "POINTS 3 float", "0 0 0", "1 0 0", "0 1 0", "",
    "POLYGONS 1 4", "3 0 1 2", ""]))


def bmp24(width, height, pixel):
    """24-bit uncompressed bitmap; pixel(x, y) gives (r, g, b), y = 0 the top row."""
    stride = (width * 3 + 3) // 4 * 4
    rows = b""
    for y in reversed(range(height)):  # bottom row first
        row = b"".join(bytes((b, g, r)) for r, g, b in (pixel(x, y) for x in range(width)))
        rows += row + b"\0" * (stride - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return header + info + rows


# 4 x 3, every pixel distinct: k = 4 y + x, (10 k + 5, 200 - 10 k, 3 k + 100).
write("slice_4x3.bmp", bmp24(4, 3, lambda x, y: (10 * (4 * y + x) + 5, 200 - 10 * (4 * y + x), 3 * (4 * y + x) + 100)))
# 2 x 1: red left, blue right.
write("slice_2x1.bmp", bmp24(2, 1, lambda x, y: (255, 0, 0) if x == 0 else (0, 0, 255)))
# Text bytes under a bitmap name.
write("broken.bmp", "this is not a bitmap\n")
# A picture that the slice import skips by its name.
write("notes.jpg", "not imported\n")
