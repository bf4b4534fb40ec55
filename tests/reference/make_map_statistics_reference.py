#!/usr/bin/env python3
"""Prints the golden area-weighted statistics of the small map of the MapStatistics
tests, computed with numpy in float64:

  triangles of a 4 x 3 node grid, two per cell: (a, b, d) and (a, d, c)
  area = |(C - A) x (B - A)| / 2 / 100 (cm2 from mm)
  selected: matching the segment (0 = all), not removed, no node value NO_VALUE
  m = (a + b + c) / 3 per triangle
  mean = sum(m * area) / sum(area)
  SD = sqrt(sum((m - mean)^2 * area) / sum(area))
  median = sorted(m)[trunc(n / 2)] when n >= 4, else 0
  min, max over the node values of the selected triangles; CoV = 100 SD / mean

Run with /usr/bin/python3 and numpy; paste the printed numbers into
tests/surface/test_map_statistics.cpp.
"""

import numpy as np

NO_VALUE = -10000.0
NX, NY = 4, 3
NODES = [
    (0.0, 0.0, 0.3), (10.0, 0.5, -0.2), (21.0, 0.0, 0.8), (30.5, -0.5, 0.0),
    (0.5, 9.5, 1.1), (11.0, 10.0, 0.0), (19.5, 10.5, -0.7), (30.0, 10.0, 0.4),
    (-0.5, 20.0, 0.0), (10.0, 19.0, 0.6), (20.0, 20.5, 0.2), (31.0, 20.0, -0.3),
]
VALUES = [1.5, 2.25, 3.0, 7.75, 0.5, 4.0, 6.5, 9.0, 2.0, 5.5, NO_VALUE, 8.25]
SEGMENTS = [3, 3, 1, 1, 3, 4, 3, 1, 4, 4, 1, 3]
REMOVED = [0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0]


def triangles():
    out = []
    for j in range(NY - 1):
        for i in range(NX - 1):
            a = i + NX * j
            b, c = a + 1, a + NX
            d = c + 1
            out.append((a, b, d))
            out.append((a, d, c))
    return out


def area(t):
    p = np.array(NODES, dtype=np.float64)
    A, B, C = p[t[0]], p[t[1]], p[t[2]]
    return np.linalg.norm(np.cross(C - A, B - A)) * 0.5 / 100.0


def statistics(segment):
    ms, areas, node_values = [], [], []
    for k, t in enumerate(triangles()):
        if segment != 0 and SEGMENTS[k] != segment:
            continue
        if REMOVED[k]:
            continue
        v = [VALUES[n] for n in t]
        if NO_VALUE in v:
            continue
        ms.append(sum(v) / 3.0)
        areas.append(area(t))
        node_values += v
    ms, areas = np.array(ms), np.array(areas)
    total = areas.sum()
    mean = (ms * areas).sum() / total
    sd = np.sqrt(((ms - mean) ** 2 * areas).sum() / total)
    median = np.sort(ms)[len(ms) // 2] if len(ms) >= 4 else 0.0
    return mean, median, min(node_values), max(node_values), sd, 100.0 * sd / mean, len(ms)


for segment in (0, 3):
    mean, median, lo, hi, sd, cov, n = statistics(segment)
    print(f"// segment {segment}: {n} triangles")
    print(f"{{{segment}, {mean!r}, {median!r}, {lo!r}, {hi!r}, {sd!r}, {cov!r}}},")
