#!/usr/bin/env python3
"""Writes the mesh text fixtures of this folder ("v x y z " / "f a b c ", 1-based).

Run from anywhere: python3 tests/data/meshes/make_meshes.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def node_line(p):
    # Rounded first, so that cos(pi / 2) and the like are written as a plain 0.
    rounded = [round(c, 9) for c in p]
    return "v %g %g %g \n" % tuple(0.0 if c == 0 else c for c in rounded)


def face_line(t):
    return "f %d %d %d \n" % (t[0] + 1, t[1] + 1, t[2] + 1)


def write(name, nodes, faces, eol="\n", extra=()):
    text = "".join(node_line(p) for p in nodes) + "".join(face_line(t) for t in faces)
    text += "".join(extra)
    with open(os.path.join(HERE, name), "w", newline="") as f:
        f.write(text.replace("\n", eol))


def icosphere(levels, radius):
    """Icosahedron subdivided `levels` times onto a sphere; triangles wound outwards."""
    t = (1 + math.sqrt(5)) / 2
    verts = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0),
             (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t),
             (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    verts = [tuple(c / math.sqrt(sum(x * x for x in v)) for c in v) for v in verts]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11),
             (1, 5, 9), (5, 11, 4), (11, 10, 2), (10, 7, 6), (7, 1, 8),
             (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9),
             (4, 9, 5), (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    for _ in range(levels):
        cache = {}

        def mid(a, b):
            key = (min(a, b), max(a, b))
            if key not in cache:
                m = [(verts[a][k] + verts[b][k]) / 2 for k in range(3)]
                n = math.sqrt(sum(c * c for c in m))
                verts.append(tuple(c / n for c in m))
                cache[key] = len(verts) - 1
            return cache[key]

        new_faces = []
        for a, b, c in faces:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            new_faces += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = new_faces
    return [tuple(radius * c for c in v) for v in verts], faces


def hemisphere(rings, segments, radius):
    """Upper half sphere: a pole, then rings down to the equator, which is the open border."""
    nodes = [(0.0, 0.0, radius)]
    for r in range(1, rings + 1):
        theta = (math.pi / 2) * r / rings
        z = 0.0 if r == rings else radius * math.cos(theta)
        for s in range(segments):
            phi = 2 * math.pi * s / segments
            nodes.append((radius * math.sin(theta) * math.cos(phi), radius * math.sin(theta) * math.sin(phi), z))

    def ring(r, s):
        return 1 + (r - 1) * segments + s % segments

    faces = [(0, ring(1, s), ring(1, s + 1)) for s in range(segments)]
    for r in range(1, rings):
        for s in range(segments):
            a, b = ring(r, s), ring(r, s + 1)
            c, d = ring(r + 1, s), ring(r + 1, s + 1)
            faces += [(a, c, d), (a, d, b)]
    return nodes, faces


def degenerate():
    """A curved 5 x 5 patch with a duplicated triangle, a zero-area triangle of three
    collinear nodes, a triangle repeating a node, and a node coinciding with another."""
    nodes = [(float(i), float(j), 0.1 * (i - 2) ** 2) for j in range(5) for i in range(5)]
    faces = []
    for j in range(4):
        for i in range(4):
            a = j * 5 + i
            faces += [(a, a + 1, a + 6), (a, a + 6, a + 5)]
    nodes.append(nodes[12])                    # node 26 sits on node 13
    faces.append(faces[0])                     # the same triangle twice
    faces.append((0, 1, 2))                    # collinear: area 0
    faces.append((7, 7, 8))                    # a node used twice
    faces.append((12, 25, 13))                 # uses the coinciding node
    return nodes, faces


TETRA_NODES = [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1)]
TETRA_FACES = [(0, 2, 1), (0, 1, 3), (1, 2, 3), (0, 3, 2)]


def main():
    write("icosphere3.txt", *icosphere(3, 10.0))
    write("hemisphere.txt", *hemisphere(8, 32, 10.0))
    write("degenerate.txt", *degenerate())

    # Outputs a decimation program might give back, for the reader.
    write("out_crlf.txt", TETRA_NODES, TETRA_FACES, eol="\r\n")
    long_line = "v 5 5 5" + " 0" * 596 + " \n"          # 1,200 characters before the line feed
    assert len(long_line) == 1201
    text_nodes = TETRA_NODES[:2]
    with open(os.path.join(HERE, "out_long_line.txt"), "w", newline="") as f:
        f.write("".join(node_line(p) for p in text_nodes) + long_line +
                "".join(node_line(p) for p in TETRA_NODES[2:]) + "".join(face_line(t) for t in TETRA_FACES))
    with open(os.path.join(HERE, "out_nan.txt"), "w", newline="") as f:
        f.write("v nan 0 0 \n" + "".join(node_line(p) for p in TETRA_NODES[1:]) +
                "".join(face_line(t) for t in TETRA_FACES))
    with open(os.path.join(HERE, "out_index_zero.txt"), "w", newline="") as f:
        f.write("".join(node_line(p) for p in TETRA_NODES) + "f 0 1 2 \n" +
                "".join(face_line(t) for t in TETRA_FACES[1:]))
    with open(os.path.join(HERE, "out_index_beyond.txt"), "w", newline="") as f:
        f.write("".join(node_line(p) for p in TETRA_NODES) + "".join(face_line(t) for t in TETRA_FACES[:3]) +
                "f 1 4 5 \n")
    write("out_nodes_only.txt", TETRA_NODES, [])


if __name__ == "__main__":
    main()
