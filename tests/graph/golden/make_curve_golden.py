#!/usr/bin/env python3
"""Writes the golden traces of the curve model, computed here independently of the C++ code.

Each fixture is a channel (31 bands of frequency, gain in dB, Q; a high-pass and a low-pass with
frequency, slope in dB/oct (0 = off) and type) drawn at bin 96 into a 1000 x 218 view. The samples are
single precision like the C++ trace, so every float operation is rounded to float32 here.

Output per fixture (one file): the plot, the summed column y values, the runs and the fill polygon.
Run: python3 make_curve_golden.py  (writes the .txt files beside this script)
"""
import math
import os
import struct

def f32(v):
    return struct.unpack('f', struct.pack('f', v))[0]

def trunc(v):
    return int(v)  # toward zero

PPD = 318  # pixels per decade at bin 96
CLIENT = (0, 0, 1000, 218)
CENTRES = [20, 25, 32, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600,
           2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000]

def layout():
    l, t, r, b = CLIENT
    h = b - t - 32
    rr = (h % 6) // 2
    bottom = b - 22 - rr
    top = 10 + rr
    row = h // 6
    p = trunc((math.log10(20000) - math.log10(20)) * PPD)
    width = r - l
    left = l + 30 + ((width - p - 40) // 2 if p + 40 < width else 0)
    return dict(left=left, right=left + p, top=top, bottom=bottom, row=row, zero=bottom - 3 * row)

L = layout()

def X(f):
    return L['left'] + trunc((math.log10(f) - math.log10(20)) * PPD)

def band_points(freq, gain, q):
    c = X(freq)
    if q >= 0.7:
        xs = [c - 398 / q, c, c - 39.8 / q, c, c + 39.8 / q, c, c + 398 / q]
    else:
        xs = [c - 542.8571428571429, c - 35 / q, c - 30 / q, c, c + 30 / q, c + 35 / q, c + 542.8571428571429]
    xs = [trunc(x) for x in xs]
    ys = [L['zero']] * 7
    if gain != 0:
        py = trunc(L['zero'] - L['row'] * gain / 5.0)
        ys[2] = ys[3] = ys[4] = py
    return list(zip(xs, ys))

DEPTH = {6: (500, 430), 12: (900, 750), 18: (1350, 1200), 24: (1750, 1400), 30: (2150, 1700),
         36: (2550, 2000), 42: (2900, 2150), 48: (3600, 2500)}

def depth(slope, typ):
    if slope not in DEPTH:
        return L['zero']
    return DEPTH[slope][0] if typ in (0, 2) else DEPTH[slope][1]

def knee(typ):
    return 162 if typ == 0 else (210 if typ == 2 else 321)

def highpass(freq, slope, typ):
    x, z = X(freq), L['zero']
    return [(x - 954, depth(slope, typ)), (x, z), (x - 95, z), (x + knee(typ), z)]

def lowpass(freq, slope, typ):
    x, z = X(freq), L['zero']
    return [(x - knee(typ), z), (x + 95, z), (x, z), (x + 954, depth(slope, typ))]

def bezier(pts, t):
    n = 3
    u = 1 - t
    power = 1.0
    c = 1
    x = pts[0][0] * u
    y = pts[0][1] * u
    for i in range(1, n):
        power *= t
        c = c * (n - i + 1) // i
        x = (x + c * power * pts[i][0]) * u
        y = (y + c * power * pts[i][1]) * u
    power *= t
    x += power * pts[n][0]
    y += power * pts[n][1]
    return (f32(x), f32(y))

def sample(pts):
    out = []
    t = 0.0
    while t < 1.01 and len(out) < 39:
        out.append(bezier(pts, t))
        t += 0.02631578947368421
    return out

def add_segment(s, first, cols):
    left, right, zero = L['left'], L['right'], L['zero']
    if first:
        j = next((j for j in range(39) if s[j][0] >= left), None)
        if j is None:
            return
        start_col = left if j > 0 else trunc(s[0][0])
        start = j
    else:
        peak = trunc(s[0][0])
        j = next((j for j in range(1, 39) if trunc(s[j][0]) > peak), None)
        if j is None:
            return
        start_col, start = peak + 1, j
    e = next((e for e in range(38, -1, -1) if s[e][0] <= right), None)
    if e is None:
        return
    end_col, end = (trunc(s[38][0]), 38) if e == 38 else (right, e + 1)
    for x in range(start_col, end_col + 1):
        # the first sample (counting from the start sample) at or beyond the column
        j = next((j for j in range(start, end + 1) if s[j][0] == x or trunc(s[j][0]) >= x), None)
        if j is None:
            break
        if s[j][0] == x:
            y = s[j][1]
        else:
            x0 = trunc(s[j - 1][0])
            span = trunc(s[j][0]) - x0
            y = f32(s[j - 1][1] - f32(f32(f32(s[j - 1][1] - s[j][1]) * f32(x - x0)) / f32(span)))
        c = x - left
        if 0 <= c < len(cols):
            cols[c] = f32(cols[c] - f32(zero - y))

def trace(bands, hp, lp, sel_band=-1, sel_filter=-1):
    left, right, top, bottom, zero = L['left'], L['right'], L['top'], L['bottom'], L['zero']
    n = right - left + 1
    cols = [f32(zero)] * n
    fill = []
    for b, (freq, gain, q) in enumerate(bands):
        pts = band_points(freq, gain, q)
        for k in range(2):
            s = sample(pts[3 * k:3 * k + 4])
            if b == sel_band:
                fill += [(min(max(x, left), right), y) for x, y in s]
            add_segment(s, k == 0, cols)
    cut = (bottom - zero) + 0.01
    for i, (freq, slope, typ) in enumerate((hp, lp)):
        if slope == 0:
            continue
        pts = highpass(freq, slope, typ) if i == 0 else lowpass(freq, slope, typ)
        s = sample(pts)
        if i == sel_filter:
            fill = [(min(max(x, left), right), min(max(y, top), bottom)) for x, y in s]
            fill += [(left, zero), (left, bottom)] if i == 0 else [(right, bottom), (right, zero)]
        add_segment(s, True, cols)
        if i == 0:
            rng = range(0, min(trunc(s[0][0] - left), n)) if s[0][0] > left else range(0)
        else:
            m = trunc(s[38][0] - left)
            if m >= n:
                m = right - left
            rng = range(max(m + 1, 0), n)
        for c in rng:
            cols[c] = f32(cols[c] + cut)
    # runs: [first, last] column pairs
    runs = []
    i = 0
    while i < n:
        if not (top <= cols[i] <= bottom):
            i += 1
            continue
        if i == n - 1:
            runs.append((i, i))
            break
        j = i + 1
        while j < n - 1 and not (cols[j] >= bottom or cols[j] <= top):
            j += 1
        runs.append((i, j))
        if j == n - 1:
            break
        i = j
    return cols, runs, fill

def flat():
    return [(f, 0.0, 4.32) for f in CENTRES]

def write(name, bands, hp, lp, sel_band=-1, sel_filter=-1):
    cols, runs, fill = trace(bands, hp, lp, sel_band, sel_filter)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name + '.txt')
    with open(path, 'w') as f:
        f.write('# generated by make_curve_golden.py\n')
        f.write('plot %d %d %d %d %d %d\n' % (L['left'], L['top'], L['right'], L['bottom'], L['row'], L['zero']))
        f.write('select %d %d\n' % (sel_band, sel_filter))
        for i, (freq, gain, q) in enumerate(bands):
            f.write('band %d %d %.17g %.17g\n' % (i, freq, gain, q))
        f.write('highpass %d %d %d\n' % hp)
        f.write('lowpass %d %d %d\n' % lp)
        f.write('columns ' + ' '.join('%.3f' % v for v in cols) + '\n')
        f.write('runs ' + ' '.join('%d %d' % r for r in runs) + '\n')
        f.write('fill ' + ' '.join('%.3f %.3f' % p for p in fill) + '\n')

OFF = (20, 0, 0)
write('flat', flat(), OFF, (20000, 0, 0))

shaped = flat()
shaped[3] = (40, 12.0, 0.5)      # wide boost below Q 0.7
shaped[10] = (200, -6.5, 0.7)    # cut at the Q 0.7 boundary
shaped[12] = (330, -15.0, 0.69)  # full cut just below it
shaped[17] = (1000, 9.9, 4.32)   # default Q
shaped[22] = (3150, 15.0, 10.0)  # narrow full boost
shaped[27] = (10000, -3.2, 1.41)
shaped[30] = (20000, 7.0, 0.1)   # widest band at the top end
write('boosts_and_cuts', shaped, OFF, (20000, 0, 0), sel_band=17)

write('crossovers_a', flat(), (80, 24, 2), (8000, 12, 1), sel_filter=0)
write('crossovers_b', flat(), (300, 6, 0), (2000, 48, 0), sel_filter=1)
cut_and_filters = flat()
cut_and_filters[5] = (63, 8.0, 2.0)
write('crossovers_c', cut_and_filters, (20000, 42, 1), (20, 18, 2))
