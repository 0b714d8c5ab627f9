#!/usr/bin/env python3
"""Writes the golden conversions: the pictures and, for each line of cases.txt, the .zkt file
the conversion must produce.

    python3 tests/engine/golden/make_golden.py

The expected files are computed here from first principles, independently of the C++ code: exact
rational arithmetic, with every step that the converter evaluates in 80-bit extended precision
rounded to a 64-bit significand (nearest, ties to even) and every stored binary64 value rounded
to 53 bits. The pictures are drawn from a fixed random seed, so running the script again gives
the same bytes.
"""

import math
import pathlib
import random
from fractions import Fraction

HERE = pathlib.Path(__file__).resolve().parent
OUT_W, OUT_H = 128, 88


def rounded(q, bits):
    """q rounded to the nearest number with a `bits`-bit significand, ties to even."""
    q = Fraction(q)
    if q == 0:
        return q
    sign = -1 if q < 0 else 1
    n, d = abs(q.numerator), q.denominator
    e = n.bit_length() - d.bit_length() - bits
    while True:
        num, den = (n, d << e) if e >= 0 else (n << -e, d)
        if num < den << (bits - 1):
            e -= 1
        elif num >= den << bits:
            e += 1
        else:
            break
    m, r = divmod(num, den)
    if 2 * r > den or (2 * r == den and m % 2 == 1):
        m += 1
    return sign * Fraction(m) * (Fraction(2) ** e)


def ext(q):
    return rounded(q, 64)


def f64(q):
    return rounded(q, 53)


W_BLUE = ext(Fraction(114, 1000))
W_GREEN = ext(Fraction(587, 1000))
W_RED = ext(Fraction(299, 1000))


def luminance(b, g, r):
    return math.trunc(ext(ext(ext(b * W_BLUE) + ext(g * W_GREEN)) + ext(r * W_RED)))


def mean(b, g, r):
    third = lambda x: ext(Fraction(x, 3))
    return math.trunc(ext(ext(third(b) + third(g)) + third(r)))


GRAY = {"luminance": luminance, "mean": mean}


def averages(picture, anchor, gray, brightness):
    """The first pass: the 128 x 88 averages t, top row first."""
    w, h, pixels = picture
    wide = 11 * w > 16 * h
    s = f64(Fraction(h, 88)) if wide else Fraction(w, 128)  # w / 128 is exact in binary64
    times = lambda i: math.trunc(ext(i * s))

    def origin(length, span):
        if length > span and anchor == "center":
            return math.trunc(ext(ext(length * Fraction(1, 2)) - ext(span * Fraction(1, 2))))
        if anchor == "top-left":
            return 0
        # A window one row longer than the source (a height of exactly 88 x s) starts at row 0
        # rather than -1: the converter mends this case instead of failing.
        return max(0, length - span)

    x0 = y0 = 0
    if wide:
        x0 = origin(w, 128 if s == 1 else times(128) + 1)
    else:
        y0 = origin(h, 88 if s == 1 else times(88) + 1)

    factor = f64(Fraction(brightness, 100))
    sample = [min(f64(g * factor), Fraction(255)) for g in range(256)]
    gray_of = {}
    t = []
    for i in range(OUT_H):
        sums = [Fraction(0)] * OUT_W
        counts = [0] * OUT_W
        for row in range(times(i), times(i + 1)):
            line = pixels[y0 + row]
            for j in range(OUT_W):
                for col in range(times(j), times(j + 1)):
                    bgr = line[x0 + col]
                    if bgr not in gray_of:
                        gray_of[bgr] = GRAY[gray](*bgr)
                    sums[j] = f64(ext(sums[j] + sample[gray_of[bgr]]))
                    counts[j] += 1
        for j in range(OUT_W):
            if counts[j] == 0:
                raise ValueError("no samples: the picture is smaller than 128 x 88")
            t.append(math.trunc(ext(ext(sums[j] / counts[j]) + Fraction(1, 2))))
    return t


def band(t):
    return 85 * (t // 64)


def uniform(t):
    return [band(v) for v in t]


def maxmin(t):
    lo, hi = Fraction(min(t)), Fraction(max(t))
    divisor = ext(ext(ext(hi - lo) * Fraction(1, 4)) + 1)
    # Levels outside 0 .. 3 are held at the nearest level.
    return [85 * min(3, max(0, math.trunc(ext(ext(band(v) - lo) / divisor)))) for v in t]


def dither(t):
    state = 0

    def draw():
        nonlocal state
        state = (state * 134775813 + 1) % 2**32
        return Fraction(state, 2**32)

    out = [0] * len(t)
    at = lambda x, y: t[y * OUT_W + x]
    for by in range(OUT_H // 2):
        for bx in range(OUT_W // 2):
            cells = [(2 * bx + c, 2 * by + r) for r in range(2) for c in range(2)]
            acc = sum(at(x, y) for x, y in cells)
            budget = math.ceil(Fraction(math.ceil(Fraction(acc, 4)), 22))
            level = {}
            for x, y in cells:
                if at(x, y) >= 234:  # 255 - 256 / 12 = 233.66...
                    level[(x, y)] = 3
                    budget -= 3
                elif at(x, y) >= 85:
                    level[(x, y)] = 1
                    budget -= 1
                else:
                    level[(x, y)] = 0
            while budget > 0:
                c = math.trunc(draw() * 2)
                r = math.trunc(draw() * 2)
                cell = (2 * bx + c, 2 * by + r)
                if level[cell] < 3:
                    level[cell] += 1
                    budget -= 1
            for cell, v in level.items():
                out[cell[1] * OUT_W + cell[0]] = 85 * v
    return out


LEVELS = {"uniform": uniform, "maxmin": maxmin, "dither": dither}


def zkt(levels):
    data = bytearray([32, 88])
    for y in range(OUT_H):
        for k in range(OUT_W // 4):
            byte = 0
            for i in range(4):
                byte = (byte >> 2) | ((levels[y * OUT_W + 4 * k + i] // 64) << 6)
            data.append(byte ^ 0xFF)
    return bytes(data)


# Pixels whose extended luminance is one below the exact 114 B + 587 G + 299 R / 1000, a whole
# number (64 and 128 among them, where a band changes).
LOW_LUMINANCE = [(0, 3, 61), (0, 6, 122), (0, 12, 244), (0, 28, 236), (1, 10, 184),
                 (2, 241, 195), (3, 12, 186), (84, 81, 23), (95, 85, 225), (143, 66, 244),
                 (168, 162, 46)]


# Pictures: (width, height, pixel function of (x, y, random) giving (blue, green, red)).
def noise(x, y, rnd):
    if rnd.randrange(5) == 0:
        return rnd.choice(LOW_LUMINANCE)
    return tuple((base + rnd.randrange(96)) % 256 for base in (x + y, 2 * x, 3 * y))


def bars(x, y, rnd):
    # Bands across the width so that each anchor shows a different part; some exact grays.
    if x % 50 < 10:
        g = (x * 7 + y) % 256
        return (g, g, g)
    return ((x * 3) % 256, (y * 5 + rnd.randrange(40)) % 256, (255 - x) % 256)


def ramp(x, y, rnd):
    # Dark at the top, bright at the bottom: the anchors crop different rows.
    if rnd.randrange(7) == 0:
        return rnd.choice(LOW_LUMINANCE)
    v = min(255, y * 2 + rnd.randrange(24))
    return (v, (v + x) % 256, max(0, v - x // 2))


def floor(x, y, rnd):
    # Gray 60 under one white row: max-min stretches the bands at 0 below level 0.
    return (255, 255, 255) if y == 0 else (60, 60, 60)


PICTURES = {
    "noise_131x91": (131, 91, noise),
    "bars_300x89": (300, 89, bars),
    "ramp_140x130": (140, 130, ramp),
    "floor_128x88": (128, 88, floor),
}


def make_picture(name):
    w, h, pixel = PICTURES[name]
    rnd = random.Random(name)
    pixels = [[pixel(x, y, rnd) for x in range(w)] for y in range(h)]
    ppm = bytearray(b"P6\n%d %d\n255\n" % (w, h))
    for row in pixels:
        for b, g, r in row:
            ppm += bytes((r, g, b))
    (HERE / (name + ".ppm")).write_bytes(bytes(ppm))
    return (w, h, pixels)


def main():
    pictures = {name: make_picture(name) for name in PICTURES}
    for line in (HERE / "cases.txt").read_text().splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        name, picture, anchor, gray, levels, brightness = line.split()
        t = averages(pictures[picture], anchor, gray, int(brightness))
        (HERE / (name + ".zkt")).write_bytes(zkt(LEVELS[levels](t)))
        print(name)


if __name__ == "__main__":
    main()
