#!/usr/bin/env python3
"""Writes geodesic_grid_4x4.txt: the node-by-node wave distance matrix of a 4 x 4 grid
of nodes (slightly bent, so that the distances are not trivial), computed by a plain
transcription of the ring-wise wave:

  Neighbour lists as the map builds them: for each triangle (a, b, c) in order, a gets
  b then c, b gets a then c, c gets a then b, each appended once.
  Wave from a: all nodes unmarked with distance 1e9; a marked with 0; front [a]. While
  b is unmarked: walk the front in order and each node's neighbours in order; each
  unmarked neighbour n gets min over its marked neighbours m of dist(m) + |n - m| (from
  1e12), is marked at once and joins the next front; M[a][n] = M[n][a] = that value
  (rounded to float32). Stop when the next front is empty.
  Matrix: n x n of -1, diagonal 0; for i in rows, for j != i with M[i][j] still -1:
  M[i][j] = wave(i, j).

Only the standard library is used. Run: python3 make_geodesic_reference.py > geodesic_grid_4x4.txt
"""

import math
import struct

NX = NY = 4


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def grid():
    nodes = []
    for j in range(NY):
        for i in range(NX):
            nodes.append((2.0 * i + 0.25 * j, 0.5 * ((i * j) % 3), 2.0 * j + 0.1 * i * i))
    triangles = []
    for i in range(NX - 1):
        for j in range(NY - 1):
            p = lambda a, b: b * NX + a
            triangles.append((p(i, j), p(i + 1, j), p(i + 1, j + 1)))
            triangles.append((p(i, j), p(i + 1, j + 1), p(i, j + 1)))
    return nodes, triangles


def neighbours(n, triangles):
    nb = [[] for _ in range(n)]

    def add(x, y):
        if y not in nb[x]:
            nb[x].append(y)

    for a, b, c in triangles:
        add(a, b); add(a, c)
        add(b, a); add(b, c)
        add(c, a); add(c, b)
    return nb


def length(p, q):
    dx = p[0] - q[0]
    dy = p[1] - q[1]
    dz = p[2] - q[2]
    return math.sqrt(dx * dx + dy * dy + dz * dz)


def main():
    nodes, triangles = grid()
    n = len(nodes)
    nb = neighbours(n, triangles)
    M = [[-1.0] * n for _ in range(n)]
    for i in range(n):
        M[i][i] = 0.0

    def wave(a, b):
        mark = [False] * n
        dist = [1e9] * n
        mark[a] = True
        dist[a] = 0.0
        front = [a]
        while not mark[b]:
            nxt = []
            for m in front:
                for k in nb[m]:
                    if mark[k]:
                        continue
                    d = 1e12
                    for q in nb[k]:
                        if mark[q]:
                            c = dist[q] + length(nodes[k], nodes[q])
                            if c < d:
                                d = c
                    dist[k] = d
                    mark[k] = True
                    nxt.append(k)
                    M[a][k] = f32(d)
                    M[k][a] = f32(d)
            if not nxt:
                break
            front = nxt
        return dist[b]

    for i in range(n):
        for j in range(n):
            if j != i and M[i][j] == -1.0:
                M[i][j] = f32(wave(i, j))

    print("# 4 x 4 grid, node (i, j) = j * 4 + i at (2i + 0.25j, 0.5 ((i j) mod 3), 2j + 0.1 i^2)")
    print("# cells split (P(i,j), P(i+1,j), P(i+1,j+1)), (P(i,j), P(i+1,j+1), P(i,j+1)), i outer")
    print("# matrix: row after row, float32 values")
    print("matrix %d" % (n * n))
    for i in range(n):
        for j in range(n):
            print(repr(M[i][j]))


if __name__ == "__main__":
    main()
