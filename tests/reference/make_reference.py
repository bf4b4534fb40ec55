#!/usr/bin/env python3
"""Writes the reference data that the numerics tests compare against.

Every case is one text file beside this script, named <case>.txt:
  - '#' lines naming the exact calls that produced the data,
  - then blocks, each a line "<name> <count>" followed by count lines of one number
    ("%.17g").

Inputs are generated here from fixed seeds and written with the outputs, so the tests
need no Python. Run with python3, numpy and scipy; running it again must reproduce the
committed files byte for byte.

Adding cases: write a function returning (comment lines, [(block name, values), ...])
and register it with @case("file_name"). Keep each family of cases in its own block of
functions below.
"""

import os
import sys

import numpy as np
import scipy.signal as ss

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = {}


def case(name):
    def register(fn):
        if name in CASES:
            raise ValueError("duplicate case " + name)
        CASES[name] = fn
        return fn
    return register


def write_case(name, comments, blocks):
    lines = ["# " + c for c in comments]
    for block_name, values in blocks:
        values = np.asarray(values, dtype=np.float64).ravel()
        lines.append("%s %d" % (block_name, values.size))
        lines.extend("%.17g" % v for v in values)
    with open(os.path.join(HERE, name + ".txt"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


# ---- Shared inputs ------------------------------------------------------------------

FS = 2034.5  # electrogram sampling rate (Hz)


def electrogram_like_signal(n, seed):
    """Offset, slow drift, a 7 Hz activation-like wave, 120 Hz content, noise, spikes."""
    rng = np.random.RandomState(seed)
    t = np.arange(n) / FS
    x = (1.5 + 0.8 * np.sin(2 * np.pi * 0.3 * t) + 0.5 * np.sin(2 * np.pi * 7.3 * t)
         + 0.3 * np.sin(2 * np.pi * 120.0 * t) + 0.2 * rng.randn(n))
    spikes = rng.randint(0, n, size=max(1, n // 500))
    x[spikes] += 3.0 * rng.randn(spikes.size)
    return x


FILTER_INPUT = electrogram_like_signal(20000, 20240601)


@case("filter_input")
def filter_input():
    return (["input of the filter cases: 20000 samples at 2034.5 Hz, numpy RandomState(20240601)"],
            [("x", FILTER_INPUT)])


# ---- Butterworth band-pass ----------------------------------------------------------

BUTTER_DESIGNS = [  # (file name, order, f1 expression, f2 expression)
    ("butter_ba_1_0.2_0.4", 1, "0.2", "0.4"),
    ("butter_ba_2_0.1_0.3", 2, "0.1", "0.3"),
    ("butter_ba_3_40_250_at_2034", 3, "40/1017", "250/1017"),
    ("butter_ba_4_0.3_0.35", 4, "0.3", "0.35"),
]


def butter_ba_case(order, f1, f2):
    def make():
        b, a = ss.butter(order, [eval(f1), eval(f2)], btype="band")
        return (["scipy.signal.butter(%d, [%s, %s], btype='band')" % (order, f1, f2)],
                [("b", b), ("a", a)])
    return make


for _name, _n, _f1, _f2 in BUTTER_DESIGNS:
    case(_name)(butter_ba_case(_n, _f1, _f2))

SOS_DESIGNS = [
    ("butter_sosfilt_3_40_250_at_2034", 3, "40/1017", "250/1017"),
    ("butter_sosfilt_3_0.1_15", 3, "0.1/1017.25", "15/1017.25"),
    ("butter_sosfilt_4_0.1_15", 4, "0.1/1017.25", "15/1017.25"),
    ("butter_sosfilt_8_3_30", 8, "3/1017.25", "30/1017.25"),
    ("butter_sosfilt_10_40_250", 10, "40/1017.25", "250/1017.25"),
]


def butter_sosfilt_case(order, f1, f2):
    def make():
        sos = ss.butter(order, [eval(f1), eval(f2)], btype="band", output="sos")
        x = FILTER_INPUT
        forward = ss.sosfilt(sos, x)
        reverse = ss.sosfilt(sos, x[::-1])[::-1]
        return (["sos = scipy.signal.butter(%d, [%s, %s], btype='band', output='sos')"
                 % (order, f1, f2),
                 "input: block x of filter_input.txt",
                 "forward = scipy.signal.sosfilt(sos, x)",
                 "reverse = scipy.signal.sosfilt(sos, x[::-1])[::-1]"],
                [("forward", forward), ("reverse", reverse)])
    return make


for _name, _n, _f1, _f2 in SOS_DESIGNS:
    case(_name)(butter_sosfilt_case(_n, _f1, _f2))


# ---- Fixed filters ------------------------------------------------------------------

BAND_B0 = 0.01964296018210938
BAND_B2 = 0.058928880546328145
BAND_B = [BAND_B0, 0.0, -BAND_B2, 0.0, BAND_B2, 0.0, -BAND_B0]
BAND_A = [1.0, -4.4891238319, 8.5801614461, -9.0007408198, 5.4914172544, -1.8474876957,
          0.2662615629]
LOW_GAIN = 4553.605266
LOW_B = [1.0, 3.0, 3.0, 1.0]
LOW_A = [1.0, -2.7488358092, 2.5282312191, -0.7776385602]


@case("fixed_band_40_250")
def fixed_band():
    x = FILTER_INPUT
    return (["b = [%r, 0, -%r, 0, %r, 0, -%r]" % (BAND_B0, BAND_B2, BAND_B2, BAND_B0),
             "a = %r" % (BAND_A,),
             "input: block x of filter_input.txt",
             "forward = scipy.signal.lfilter(b, a, x)",
             "reverse = scipy.signal.lfilter(b, a, x[::-1])[::-1]"],
            [("forward", ss.lfilter(BAND_B, BAND_A, x)),
             ("reverse", ss.lfilter(BAND_B, BAND_A, x[::-1])[::-1])])


@case("fixed_low_20")
def fixed_low():
    x = FILTER_INPUT / LOW_GAIN
    return (["b = %r, a = %r" % (LOW_B, LOW_A),
             "input: block x of filter_input.txt, divided by %r" % LOW_GAIN,
             "forward = scipy.signal.lfilter(b, a, x / %r)" % LOW_GAIN,
             "reverse = scipy.signal.lfilter(b, a, (x / %r)[::-1])[::-1]" % LOW_GAIN],
            [("forward", ss.lfilter(LOW_B, LOW_A, x)),
             ("reverse", ss.lfilter(LOW_B, LOW_A, x[::-1])[::-1])])


# ---- Statistics ---------------------------------------------------------------------

@case("medfilt_5")
def medfilt_5():
    x = electrogram_like_signal(1000, 7)
    return (["x: 1000 samples, numpy RandomState(7)",
             "y = scipy.signal.medfilt(x, 5) (compare y[2:-2]; the ends are zero-padded there)"],
            [("x", x), ("y", ss.medfilt(x, 5))])


@case("resample_interp")
def resample_interp():
    x = electrogram_like_signal(300, 11)
    first, last, count = 17, 250, 1000
    pos = first + np.arange(count) / count * (last - first)
    return (["x: 300 samples, numpy RandomState(11); first = 17, last = 250, count = 1000",
             "y = numpy.interp(first + arange(count) / count * (last - first), arange(300), x)"],
            [("x", x), ("params", [first, last, count]),
             ("y", np.interp(pos, np.arange(x.size), x))])


def main():
    wanted = sys.argv[1:] or sorted(CASES)
    for name in wanted:
        comments, blocks = CASES[name]()
        write_case(name, comments, blocks)


if __name__ == "__main__":
    main()
