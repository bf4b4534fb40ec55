#!/usr/bin/env python3
"""Writes the reference data that the numerics tests compare against.

Every case is one text file beside this script, named <case>.txt:
  - '#' lines naming the exact calls that produced the data,
  - then blocks, each a line "<name> <count>" followed by count lines of one number
    ("%.17g").

Inputs are generated here from fixed seeds and written with the outputs, so the tests
need no Python. Run with python3, numpy and scipy; running it again must reproduce the
committed files byte for byte. Needs Debian's python3-numpy and python3-scipy, which a
developer installs to regenerate the files; the tests read the committed output only.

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


# ---- Real FFT -----------------------------------------------------------------------

def rfft_case(n, seed):
    def make():
        x = np.random.RandomState(seed).randn(n)
        X = np.fft.rfft(x)
        out = np.concatenate([X.real, X.imag[1:n // 2]])
        return (["x: %d samples of numpy RandomState(%d).randn" % (n, seed),
                 "X = numpy.fft.rfft(x); out = concatenate([X.real, X.imag[1:N/2]])"],
                [("x", x), ("out", out)])
    return make


for _n, _seed in [(64, 640), (4096, 4096), (65536, 65536)]:
    case("rfft_%d" % _n)(rfft_case(_n, _seed))


# ---- Phase and synchronisation -------------------------------------------------------

def wrap(a):
    return np.mod(a + np.pi, 2 * np.pi) - np.pi


@case("hilbert_phase")
def hilbert_phase():
    t = np.arange(3000) / 1000.0
    blocks = []
    for f in (5, 8):
        for name, fn in (("sin", np.sin), ("cos", np.cos)):
            x = fn(2 * np.pi * f * t)
            blocks.append(("x_%s_%d" % (name, f), x))
            blocks.append(("phase_%s_%d" % (name, f), wrap(np.angle(ss.hilbert(x)) + np.pi / 2)))
    return (["x = sin or cos(2 pi f t), t = arange(3000) / 1000, f = 5 and 8 Hz",
             "phase = wrap(numpy.angle(scipy.signal.hilbert(x)) + pi / 2),"
             " wrap(a) = mod(a + pi, 2 pi) - pi"],
            blocks)


@case("unwrap_phase")
def unwrap_phase():
    rng = np.random.RandomState(31)
    p = wrap(np.cumsum(1.7 * rng.randn(2000)))
    return (["p = wrap(cumsum(1.7 * RandomState(31).randn(2000))), wrap(a) = mod(a + pi, 2 pi) - pi",
             "u = numpy.unwrap(p)"],
            [("p", p), ("u", np.unwrap(p))])


@case("phase_synchronization")
def phase_synchronization():
    rng = np.random.RandomState(77)
    t = np.arange(1000) / 1000.0
    p1 = wrap(2 * np.pi * 6.0 * t + 0.3 * np.cumsum(0.1 * rng.randn(1000)))
    p2 = wrap(p1[:990] + 0.5 + 0.4 * rng.randn(990))
    u1, u2 = np.unwrap(p1), np.unwrap(p2)
    length = min(u1.size, u2.size)
    params, values = [], []
    for n, m, lag in [(1, 1, -5), (1, 1, 0), (1, 1, 7), (2, 1, 3)]:
        i = np.arange(max(lag, 0), length + min(lag, 0))
        theta = n * u1[i] - m * u2[i - lag]
        params += [n, m, lag]
        values.append(np.abs(np.sum(np.exp(1j * theta))) / (length - abs(lag)))
    return (["p1: 1000 phases, p2: 990 phases (RandomState(77)); u = numpy.unwrap(p)",
             "for each (n, m, lag) of params: i over the positions with 0 <= i, i - lag < 990,",
             "value = abs(sum(exp(1j * (n u1[i] - m u2[i - lag])))) / (990 - abs(lag))"],
            [("p1", p1), ("p2", p2), ("params", params), ("values", values)])


# ---- Correlation and covariance -------------------------------------------------------

@case("correlation_covariance")
def correlation_covariance():
    rng = np.random.RandomState(5)
    blocks, r, c = [], [], []
    for k in range(3):
        x = 2.0 + rng.randn(257) * (k + 1)
        y = 0.6 * x + rng.randn(257) - 1.0 * k
        blocks += [("x%d" % k, x), ("y%d" % k, y)]
        r.append(np.corrcoef(x, y)[0, 1])
        c.append(np.cov(x, y, bias=True)[0, 1])
    return (["three pairs x_k, y_k of 257 samples, RandomState(5)",
             "r = numpy.corrcoef(x, y)[0, 1]; cov = numpy.cov(x, y, bias=True)[0, 1]"],
            blocks + [("r", r), ("cov", c)])


# ---- Filtering chain of the signal analysis window --------------------------------------
# The primary signal has dt 0.5 ms; the cut-offs follow the first signal's dt of 1 ms
# (fs 1000 Hz, Nyquist 500 Hz); windows in ms become samples at dt 0.5.

NL_FN = 500.0


def zero_phase_sos(sos, x):
    """Forward, then the result backward: sosfilt twice (not filtfilt, which pads)."""
    return ss.sosfilt(sos, ss.sosfilt(sos, x)[::-1])[::-1]


def sliding(x, w):
    from numpy.lib.stride_tricks import sliding_window_view
    return sliding_window_view(x, w)


@case("nl_filter_chain")
def nl_filter_chain():
    import scipy.stats as st
    x = electrogram_like_signal(4000, 11)
    notch_a = zero_phase_sos(ss.butter(3, [0.1 / NL_FN, 15 / NL_FN], btype="band", output="sos"), x)
    notch_b = zero_phase_sos(ss.butter(3, [20 / NL_FN, 250 / NL_FN], btype="band", output="sos"), x)
    custom = zero_phase_sos(ss.butter(4, [3 / NL_FN, 50 / NL_FN], btype="band", output="sos"), x)
    band = ss.lfilter(BAND_B, BAND_A, x[::-1])[::-1]
    band = ss.lfilter(BAND_B, BAND_A, band)
    low = ss.lfilter(LOW_B, LOW_A, x / LOW_GAIN)
    low = ss.lfilter(LOW_B, LOW_A, (low / LOW_GAIN)[::-1])[::-1]
    return (["x: 4000 samples, numpy RandomState(11); primary dt 0.5 ms, first signal dt 1 ms",
             "notch = 0.5 * (zp(butter(3, [0.1/500, 15/500])) + zp(butter(3, [20/500, 250/500]))),",
             "  zp(sos) = sosfilt(sos, sosfilt(sos, x)[::-1])[::-1] (sos band-pass designs)",
             "custom = zp(butter(4, [3/500, 50/500]))",
             "band_40_250 = lfilter(b, a, lfilter(b, a, x[::-1])[::-1]) (fixed_band_40_250's b, a)",
             "low_20 = lfilter(b, a, (y / gain)[::-1])[::-1], y = lfilter(b, a, x / gain) (fixed_low_20's)",
             "median = scipy.signal.medfilt(x, 5) (2.5 ms; compare [2:-2])",
             "zscore = scipy.stats.zscore(x, ddof=1)",
             "sliding_sd, max_min: sliding_window_view(x, 20) std / ptp, for i in [10, n - 10)",
             "abs_sum: sliding_window_view(|x|, 21) sum, for i in [10, n - 10)"],
            [("x", x), ("notch", 0.5 * (notch_a + notch_b)), ("custom", custom),
             ("band_40_250", band), ("low_20", low), ("median", ss.medfilt(x, 5)),
             ("zscore", st.zscore(x, ddof=1)), ("sliding_sd", sliding(x, 20).std(axis=1)),
             ("max_min", np.ptp(sliding(x, 20), axis=1)),
             ("abs_sum", sliding(np.abs(x), 21).sum(axis=1))])


# ---- Continuous activity ratio of the signal analysis window --------------------------

def activity_ratio(signals, w, T):
    """A sample is silent when some window of w consecutive samples of the first signal's
    length holding it lies within [-T, T] in every signal (a shorter signal counts where
    it has samples); the ratio is the share of samples that are not silent."""
    m = len(signals[0])
    loud = np.zeros(m, dtype=bool)
    for s in signals:
        k = min(len(s), m)
        loud[:k] |= (s[:k] < -T) | (s[:k] > T)
    # Quiet windows [a, a + w): no loud sample among them (a sliding sum of the flags).
    quiet = np.convolve(loud.astype(np.int64), np.ones(w, dtype=np.int64), mode="valid") == 0
    silence = np.zeros(m, dtype=np.int64)
    for a in np.flatnonzero(quiet):
        silence[a:a + w] = 1
    return (m - silence.sum()) / m, silence


@case("nl_activity_ratio")
def nl_activity_ratio():
    rng = np.random.RandomState(3)
    m = 10000
    signals = [0.02 * rng.randn(m), 0.02 * rng.randn(m), 0.02 * rng.randn(6000)]
    for s in signals:
        for start in rng.randint(0, len(s) - 60, size=12):
            s[start:start + rng.randint(5, 60)] += 0.3
    ratio, silence = activity_ratio(signals, 15, 0.04)
    return (["three signals (10000, 10000, 6000 samples, dt 1 ms), RandomState(3): noise 0.02,",
             "bursts of +0.3; window 15 ms, threshold 0.04 (the defaults)",
             "silent: the samples of every window of 15 samples quiet in all signals (activity_ratio);",
             "ratio = (m - ones) / m of that silence map"],
            [("a", signals[0]), ("b", signals[1]), ("c", signals[2]), ("ratio", [ratio]),
             ("silence", silence)])


# ---- Signal analysis window tabs ------------------------------------------------------


def histogram_counts(x, width):
    """Bins of width from the minimum, as many as reach the maximum: bin i holds
    [min + i width, min + (i + 1) width)."""
    lo, hi = x.min(), x.max()
    B = int((hi - lo) / width) + 1
    return np.bincount(np.floor((x - lo) / width).astype(int), minlength=B)[:B].astype(np.float64)


def entropy_counts(x, width):
    """The Shannon entropy's own binning of the amplitudes: B = trunc(range / width) bins,
    value v in bin floor((v - min)(B - 1) / range)."""
    lo, hi = x.min(), x.max()
    B = int((hi - lo) / width)
    counts = np.zeros(B)
    for v in x:
        k = int(np.floor((v - lo) * (B - 1) / (hi - lo)))
        if 0 <= k < B:
            counts[k] += 1
    return counts


def percentile_from_histogram(H, p, m, w):
    """The library's percentile of a histogram: cumulative percent, then the fraction of
    the bin between the previous and the next cumulative value."""
    B = len(H)
    if B < 3:
        return -10000.0
    C = np.cumsum(np.asarray(H, dtype=np.float64))
    if C[-1] != 0:
        C = C * 100.0 / C[-1]
    if C[0] != 0 and p <= C[0]:
        return m + (p / C[0]) * w
    k = 0
    if not p <= C[0]:
        k = B - 1
        for i in range(1, B):
            if p <= C[i]:
                k = i
                break
    f = -1000.0
    if k != 0:
        U = C[k + 1] if k + 1 < B else C[k]
        d = U - C[k - 1]
        if d != 0:
            f = (p - C[k - 1]) / d
    return m + (k + f) * w


@case("nl_histogram")
def nl_histogram():
    import scipy.stats
    rng = np.random.RandomState(11)
    x = np.concatenate([rng.randn(400) * 2.0 + 10.0, rng.randn(100) * 0.5 + 16.0])
    width = 0.125 * np.std(x, ddof=1)
    counts = histogram_counts(x, width)
    pct = [percentile_from_histogram(counts, p, x.min(), width) for p in range(5, 100, 5)]
    return (["500 values, RandomState(11): 400 of N(10, 2) then 100 of N(16, 0.5); SD rule:",
             "width = 0.125 std(ddof=1); counts as histogram_counts; entropy scipy.stats.entropy of",
             "entropy_counts; percentiles 5 .. 95 by percentile_from_histogram (left edge min, width)"],
            [("values", x), ("width", [width]), ("counts", counts),
             ("entropy", [scipy.stats.entropy(entropy_counts(x, width))]), ("percentiles", pct)])


@case("nl_fft")
def nl_fft():
    rng = np.random.RandomState(5)
    n, first, last = 2000, 0, 2000
    t = np.arange(n) * 1.0  # dt 1 ms
    data = np.sin(2 * np.pi * 5.0 * t / 1000.0) + 0.6 * np.sin(2 * np.pi * 11.0 * t / 1000.0) \
        + 0.1 * rng.randn(n)
    L = last - first
    N = int(2 ** (np.floor(np.log(L) / np.log(2)) + 3))
    pos = np.arange(N) / N * L
    resampled = np.interp(pos + first, np.arange(n), data)
    resampled[np.floor(pos).astype(int) + first + 1 >= n] = 0.0  # the zero tail
    X = np.fft.rfft(resampled)
    P = np.abs(X[:N // 2]) ** 2
    P[0] = X[0].real ** 2 + X[N // 2].real ** 2
    rate = N * 1000.0 / L
    D = N / rate
    f = np.arange(N // 2) * rate / N
    band = [k for k in range(int(D), N // 2) if k < 12 * D and 3.0 < f[k] < 9.0]
    df = f[band[int(np.argmax(P[band]))]]

    def power(lo, hi):
        return sum(P[k] for k in range(int(lo * D), N // 2) if k < hi * D and k >= 0)
    p315 = power(3.0, 15.0)
    ri = power(df - 0.5, df + 0.5) / p315
    h, oi = 1, 0.0
    while h * df < 15.0:
        oi += power(h * df - 0.5, h * df + 0.5)
        h += 1
    low = P[(f >= 1.0) & (f < 80.0)].sum()
    high = P[(f >= 80.0) & (f < 400.0)].sum()
    return (["5 Hz + 0.6 x 11 Hz + 0.1 N(0,1) (RandomState(5)), 2000 samples at dt 1 ms, window [0, 2000]:",
             "numpy.interp onto N = 8192 points, 0 where the right neighbour is past the data; numpy.fft.rfft;",
             "P(k) = |X_k|^2 (P(0) = X_0^2 + X_{N/2}^2), band sums as the FFT tab forms them"],
            [("data", data), ("power", P), ("df", [df]), ("ri", [ri]), ("oi", [oi / p315]),
             ("fftr", [100.0 * high / (low + high)])])


def morlet_power(x, start, stop, scale):
    """Direct sum of the Morlet terms over each position's support (1 ms spacing)."""
    m = 3.0348542587702925 * scale
    count = stop - start
    out = np.zeros(count)
    for i in range(count):
        b = i * 0.001
        lo, hi = (b - m) / 0.001, (b + m) / 0.001
        if lo < 0 or hi > count:
            continue
        k = np.arange(int(lo), int(np.ceil(hi)))
        k = k[k < hi]
        tt = (k * 0.001 - b) / scale
        env = np.exp(-0.5 * tt * tt)
        re = np.sum(x[start + k] * env * np.cos(5.5 * tt))
        im = np.sum(x[start + k] * env * np.sin(5.5 * tt))
        out[i] = re * re + im * im
    return out


@case("nl_wavelet")
def nl_wavelet():
    rng = np.random.RandomState(8)
    x = 0.05 * rng.randn(900)
    x[rng.randint(0, 900, size=15)] += 1.0
    start, stop = 100, 800
    lo, hi, step = 0.01, 0.02, 0.0025
    K = int((hi - lo) / step)
    curves = [morlet_power(x, start, stop, lo + i * step) for i in range(K)]
    return (["900 samples, RandomState(8): 0.05 N(0,1) and 15 unit spikes; window [100, 800);",
             "scales 0.01 + i 0.0025 for i < int((0.02 - 0.01) / 0.0025); mean and max of the curves"],
            [("samples", x), ("mean", np.sum(curves, axis=0) / K), ("max", np.max(curves, axis=0))])


@case("nl_time_shifts")
def nl_time_shifts():
    rng = np.random.RandomState(21)
    a = np.cumsum(rng.randint(300, 500, size=40))
    b = np.sort(a + rng.randint(-60, 60, size=40))
    dt, cutoff_ms = 0.5, 25.0
    shifts, times = [], []
    for p in a:
        d = b - p
        o = d[np.argmin(np.abs(d))]  # the first of equal candidates
        if abs(o) < cutoff_ms / dt:
            shifts.append(o * dt)
            times.append(p * dt)
    shifts = np.array(shifts)
    width = 0.125 * np.std(shifts, ddof=1)
    return (["primary peaks: cumulative sums of RandomState(21).randint(300, 500, 40) samples;",
             "secondary: each plus randint(-60, 60), sorted; dt 0.5 ms, cutoff 25 ms; nearest secondary",
             "peak per primary peak, kept when |o| < cutoff / dt; SD-rule histogram of the kept shifts"],
            [("primary", a), ("secondary", b), ("shifts", shifts), ("times", times),
             ("counts", histogram_counts(shifts, width)), ("percent", [100.0 * np.mean(shifts > 0)])])


@case("nl_intervals")
def nl_intervals():
    rng = np.random.RandomState(4)
    peaks = np.cumsum(rng.randint(250, 450, size=30))
    iv = np.diff(peaks) * 0.5
    return (["peaks: cumulative sums of RandomState(4).randint(250, 450, 30); dt 0.5 ms;",
             "intervals, their mean and std(ddof=1)"],
            [("peaks", peaks), ("intervals", iv), ("mean", [iv.mean()]), ("sd", [iv.std(ddof=1)])])


@case("nl_phase_transition_slope")
def nl_phase_transition_slope():
    rng = np.random.RandomState(6)
    counts = (40 + 3 * np.arange(13) + rng.randint(-8, 9, size=13)).astype(np.float64)
    return (["counts: 40 + 3 i + RandomState(6).randint(-8, 9, 13), i = 0 .. 12;",
             "slope: numpy.polyfit(i, counts, 1)[0]"],
            [("counts", counts), ("slope", [np.polyfit(np.arange(counts.size), counts, 1)[0]])])


@case("nl_mpc_in_time")
def nl_mpc_in_time():
    rng = np.random.RandomState(46)
    S, n = 12, 3000
    base = 2 * np.pi * np.arange(n) / 200.0
    phases = np.array([wrap(base + rng.uniform(-np.pi, np.pi) + rng.normal(0.0, 0.2 + 0.15 * s, n))
                       for s in range(S)])
    peaks = [np.arange(100, 2900, 200)]
    for s in range(1, S):
        p = rng.randint(0, 100) + np.cumsum(rng.randint(170, 231, size=20))
        peaks.append(p[p < 2900])
    ref = peaks[0]
    mpc, corr = [], []
    for f, g in zip(ref[:-1], ref[1:]):
        a, b = phases[:, f], phases[:, g]
        mpc.append(np.abs(np.mean(np.exp(1j * (np.unwrap(a) - np.unwrap(b))))))
        oa = [f - q[np.argmin(np.abs(q - f))] for q in peaks]
        ob = [g - q[np.argmin(np.abs(q - g))] for q in peaks]
        corr.append(np.corrcoef(oa, ob)[0, 1])
    return (["12 phase signals of 3000 samples (written at the reference peaks only, signal by signal):",
             "wrap(2 pi i / 200 + RandomState(46) uniform offset",
             "+ normal(0, 0.2 + 0.15 s) noise); peaks of signal 0 every 200 from 100 (the reference),",
             "the others randint(0, 100) + cumsum(randint(170, 231, 20)) below 2900; per pair (f, g) of",
             "reference peaks: |mean exp(i(unwrap a - unwrap b))| of the phases at f and g over the",
             "signals, and corrcoef of the offsets to each signal's nearest peak (the first on ties)"],
            [("phases_at_peaks", phases[:, ref]), ("peak_counts", [len(q) for q in peaks]), ("peaks", np.concatenate(peaks)),
             ("mpc", mpc), ("corr", corr)])


def main():
    wanted = sys.argv[1:] or sorted(CASES)
    for name in wanted:
        comments, blocks = CASES[name]()
        write_case(name, comments, blocks)


if __name__ == "__main__":
    main()
