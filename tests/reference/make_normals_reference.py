#!/usr/bin/env python3
"""Prints the golden node and triangle normals of the small mesh of the MeshTopology
tests, computed with numpy in float32 as the map computes them:

  u = float32(B - A), v = float32(C - A)  (differences in float64, then rounded)
  n = u x v in float32
  L = sqrt(nx^2 + ny^2 + nz^2) in float64 (1.0 when 0), normal = float32(n / L)
  S = sum over triangles of A . normal (float64); all normals negated when S < 0
  node normal = float32(mean in float64 of its triangles' normals, ascending triangle)

Run with python3 and numpy; paste the printed arrays into tests/surface/test_mesh_topology.cpp.
"""

import numpy as np

NODES = [
    (0.3, -0.2, 10.1),   # top
    (9.7, 0.4, -0.3),    # equator ring
    (-0.1, 8.2, 0.7),
    (-9.6, -0.4, 1.1),
    (0.5, -7.9, -0.6),
    (0.2, 0.3, -9.8),    # bottom
    (1.0, 1.0, 1.0),     # three coinciding nodes of a degenerate triangle
    (1.0, 1.0, 1.0),
    (1.0, 1.0, 1.0),
]
TRIANGLES = [
    (0, 1, 2), (0, 2, 3), (0, 3, 4), (0, 4, 1),
    (5, 2, 1), (5, 3, 2), (5, 4, 3), (5, 1, 4),
    (6, 7, 8),
]


def normals(triangles):
    pos = np.array(NODES, dtype=np.float64)
    tri = []
    s = 0.0
    for a, b, c in triangles:
        u = (pos[b] - pos[a]).astype(np.float32)
        v = (pos[c] - pos[a]).astype(np.float32)
        n = np.array([u[1] * v[2] - u[2] * v[1],
                      u[2] * v[0] - u[0] * v[2],
                      u[0] * v[1] - u[1] * v[0]], dtype=np.float32)
        nd = n.astype(np.float64)
        length = float(np.sqrt(nd[0] * nd[0] + nd[1] * nd[1] + nd[2] * nd[2]))
        if length == 0.0:
            length = 1.0
        unit = (nd / length).astype(np.float32)
        tri.append(unit)
        s += float(pos[a][0] * float(unit[0]) + pos[a][1] * float(unit[1]) + pos[a][2] * float(unit[2]))
    if s < 0.0:
        tri = [(-t).astype(np.float32) for t in tri]
    node = []
    for k in range(len(NODES)):
        listed = [i for i, t in enumerate(triangles) if k in t]
        acc = [0.0, 0.0, 0.0]
        for i in listed:
            for c in range(3):
                acc[c] += float(tri[i][c])
        node.append(np.array([a / len(listed) for a in acc]).astype(np.float32))
    return tri, node, s


def literal(x):
    text = f"{float(x):.9g}"
    if "." not in text and "e" not in text:
        text += ".0"
    return text + "f"


def show(name, rows):
    print(f"const float {name}[][3] = {{")
    for r in rows:
        print("    {" + ", ".join(literal(x) for x in r) + "},")
    print("};")


tri, node, s = normals(TRIANGLES)
_, _, s_rev = normals([(a, c, b) for a, b, c in TRIANGLES])
print(f"// orientation sum {s:.6g}, reversed {s_rev:.6g}")
show("GOLDEN_TRIANGLE_NORMALS", tri)
show("GOLDEN_NODE_NORMALS", node)
