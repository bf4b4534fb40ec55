#!/usr/bin/env python3
"""Reference positions of the correlation alignment in ReferenceAlignment, computed
independently of the program: Pearson r of the template against every window of each
point's reference signal (stored at the window centre), then the position whose 10
samples on each side hold the largest sum of absolute differences of that curve, over
the curve's central 80%. Prints one position per point."""
import math

def pulse_sample(k):
    return math.sin(math.pi * (k + 0.5) / 60.0) * (1.0 + k / 60.0)

def pulse_signal(offset, n=1000):
    x = [0.0] * n
    for k in range(60):
        if 0 <= offset + k < n:
            x[offset + k] = pulse_sample(k)
    return x

def pearson(w, t):
    n = float(len(t))
    sx = sum(w); sy = sum(t)
    sxy = sum(a * b for a, b in zip(w, t))
    sxx = sum(a * a for a in w); syy = sum(b * b for b in t)
    den = math.sqrt((n * sxx - sx * sx) * (n * syy - sy * sy))
    return 0.0 if den == 0 else (n * sxy - sx * sy) / den

def correlation_curve(signal, templ):
    n, m = len(signal), len(templ)
    curve = [0.0] * n
    c = m // 2
    for i in range(n - m):
        curve[c + i] = pearson(signal[i:i + m], templ)
    return curve

def steepest_window(v, first, last, c):
    best, pos = 2.2250738585072014e-308, None
    for i in range(max(first, 1) + c, min(last, len(v)) - c):
        s = sum(abs(v[m] - v[m - 1]) for m in range(i - c, i)) + \
            sum(abs(v[m] - v[m - 1]) for m in range(i + 1, i + c))
        if s > best:
            best, pos = s, i
    return pos

templ = pulse_signal(200)[200:260]
positions = []
for i in range(25):
    curve = correlation_curve(pulse_signal(200 + 7 * i), templ)
    L = len(curve)
    positions.append(steepest_window(curve, int(0.1 * L), int(0.9 * L), 10))
print(", ".join(str(p) for p in positions))
