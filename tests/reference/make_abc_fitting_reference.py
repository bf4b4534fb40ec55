#!/usr/bin/env python3
"""Prints the golden positions after one marker-fitting step of the GeometryEditing
tests, computed with numpy in float64:

  d_k = -5 (T_k - X_k) for the markers X_k and targets T_k (k = A, B, C)
  c = mean of the targets; r_k = T_k - c
  M = (r_A x d_A + r_B x d_B + r_C x d_C) / 3; P = |M| 1e-5
  b = ang(M_x, M_y); M' = Rz(b) M; a = ang(M'_z, M'_x); M'' = Ry(-a) M'
  W = P when M''_z >= 0, else -P
  S = 0.005 (d_A + d_B + d_C)
  every position q -> Rz(-b) Ry(a) Rz(W) Ry(-a) Rz(b) q - S

with Rz(t) (x, y, z) = (x cos t + y sin t, y cos t - x sin t, z) and
Ry(t) (x, y, z) = (x cos t + z sin t, y, z cos t - x sin t), and ang(u, v) the angle
of the vector (u, v) in [0, 2 pi).

Run with /usr/bin/python3 and numpy; paste the printed numbers into
tests/surface/test_geometry_editing.cpp.
"""

import math

import numpy as np

MARKERS = np.array([[10.0, 0.0, 0.0], [0.0, 10.0, 0.0], [0.0, 0.0, 10.0]])
TARGETS = np.array([[9.0, 1.0, 0.5], [-1.0, 9.5, 1.0], [0.5, -0.5, 11.0]])
# A node, a data point, an ablation point and a label of the test map.
PROBES = np.array([[12.0, -3.0, 4.0], [-7.5, 2.25, 6.0], [3.0, 8.0, -2.0], [-4.0, -4.0, 9.0]])


def ang(u, v):
    if u == 0.0:
        return math.pi / 2 if v > 0.0 else 3 * math.pi / 2
    t = math.atan(abs(v / u))
    if u > 0 and v >= 0:
        return t
    if u < 0 and v > 0:
        return math.pi - t
    if u < 0 and v < 0:
        return math.pi + t
    if u > 0 and v < 0:
        return 2 * math.pi - t
    return t


def rz(t):
    c, s = math.cos(t), math.sin(t)
    return np.array([[c, s, 0.0], [-s, c, 0.0], [0.0, 0.0, 1.0]])


def ry(t):
    c, s = math.cos(t), math.sin(t)
    return np.array([[c, 0.0, s], [0.0, 1.0, 0.0], [-s, 0.0, c]])


d = -5.0 * (TARGETS - MARKERS)
c = TARGETS.mean(axis=0)
r = TARGETS - c
m = np.cross(r, d).sum(axis=0) / 3.0
p = np.linalg.norm(m) * 1e-5
b = ang(m[0], m[1])
m1 = rz(b) @ m
a = ang(m1[2], m1[0])
m2 = ry(-a) @ m1
w = p if m2[2] >= 0 else -p
s = 0.005 * d.sum(axis=0)
turn = rz(-b) @ ry(a) @ rz(w) @ ry(-a) @ rz(b)

print("// turn angle W = %.17g" % w)
for name, block in (("probes", PROBES), ("markers", MARKERS)):
    print("// %s" % name)
    for q in block:
        out = turn @ q - s
        print("{%.17g, %.17g, %.17g}," % tuple(out))
