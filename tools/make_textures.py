#!/usr/bin/env python3
"""Draws the PNG textures under assets/textures: ground detail, the rounded shapes of the
on-screen interface and its icons.

Shapes are signed distance functions (negative inside) painted in layers with a one-pixel
soft edge, so the images stay crisp when scaled. Interface shapes are white (the image's
colour tints them); icons carry their own colours. Pure Python: no imaging library needed.

    python3 tools/make_textures.py
"""
import math
import multiprocessing
import os
import random
import struct
import zlib

OUT = os.path.join(os.environ.get("BD_ASSETS_OUT") or os.path.join(os.path.dirname(__file__), "..", "assets"), "textures")


def write_png(path, w, h, pixels):
    """pixels: rows top first, each a list of (r, g, b, a) floats in 0..1."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((_byte(r), _byte(g), _byte(b), _byte(a)))

    def chunk(tag, data):
        c = tag + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def _byte(v):
    return max(0, min(255, int(round(v * 255))))


# --- Distance functions (pixel units, y down) -------------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def rounded_box(cx, cy, hw, hh, r):
    def f(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return f


def segment(ax, ay, bx, by, r):
    def f(x, y):
        px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - dx * t, py - dy * t) - r
    return f


def polygon(points):
    def f(x, y):
        d = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[i - 1]
            ex, ey, wx, wy = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            d = min(d, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -d if inside else d
    return f


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def paint(w, h, layers, background=(1, 1, 1, 0)):
    """layers: (distance function, colour) painted in order with soft one-pixel edges."""
    rows = []
    for j in range(h):
        row = []
        for i in range(w):
            x, y = i + 0.5, j + 0.5
            r, g, b, a = background
            for f, c in layers:
                cov = max(0.0, min(1.0, 0.5 - f(x, y)))
                if cov <= 0:
                    continue
                ca = (c[3] if len(c) > 3 else 1.0) * cov
                out_a = ca + a * (1 - ca)
                if out_a > 0:
                    r = (c[0] * ca + r * a * (1 - ca)) / out_a
                    g = (c[1] * ca + g * a * (1 - ca)) / out_a
                    b = (c[2] * ca + b * a * (1 - ca)) / out_a
                a = out_a
            row.append((r, g, b, a))
        rows.append(row)
    return rows


# Images to draw, drawn side by side in forked processes (the shapes are closures, which only a
# fork carries over).
JOBS = []


def save(name, w, h, layers, background=(1, 1, 1, 0)):
    JOBS.append(lambda: write_png(os.path.join(OUT, name + ".png"), w, h, paint(w, h, layers, background)))


def _draw(index):
    JOBS[index]()


# --- Ground detail ----------------------------------------------------------------------------

def tile_noise(name, size, base, spots, seed):
    """A seamless light texture: soft blotches of `spots` colours over `base`."""
    JOBS.append(lambda: _tile_noise(name, size, base, spots, seed))


def _tile_noise(name, size, base, spots, seed):
    rnd = random.Random(seed)
    blobs = [(rnd.uniform(0, size), rnd.uniform(0, size), rnd.uniform(6, 22), rnd.choice(spots)) for _ in range(70)]
    blades = [(rnd.uniform(0, size), rnd.uniform(0, size), rnd.uniform(-0.5, 0.5)) for _ in range(160)]
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            c = list(base)
            for bx, by, br, bc in blobs:
                dx = min(abs(i - bx), size - abs(i - bx))
                dy = min(abs(j - by), size - abs(j - by))
                t = max(0.0, 1 - math.hypot(dx, dy) / br)
                if t == 0:
                    continue  # out of the blotch's reach, the colour stays as it is
                t = t * t * (3 - 2 * t) * 0.6
                c = [c[k] * (1 - t) + bc[k] * t for k in range(3)]
            for bx, by, lean in blades:
                dx = (i - bx + size / 2) % size - size / 2
                dy = (j - by + size / 2) % size - size / 2
                if -4 < dy < 0 and abs(dx - lean * dy) < 0.7:
                    c = [v * 0.9 for v in c]
            row.append((c[0], c[1], c[2], 1.0))
        rows.append(row)
    write_png(os.path.join(OUT, name + ".png"), size, size, rows)


# --- Interface shapes -------------------------------------------------------------------------

WHITE = (1, 1, 1, 1)
SHADE = (0.82, 0.82, 0.86, 1)


def ui_shapes():
    save("chip", 320, 112, [(rounded_box(160, 56, 160, 56, 56), WHITE)])
    # A button with a darker lip along its bottom edge; the image colour tints both.
    save("button", 300, 130, [(rounded_box(150, 67, 150, 63, 34), SHADE), (rounded_box(150, 59, 150, 59, 34), WHITE)])
    save("panel", 470, 650, [(rounded_box(235, 325, 235, 325, 44), WHITE)])
    save("row", 440, 95, [(rounded_box(220, 47.5, 220, 47.5, 26), WHITE)])
    save("ribbon", 600, 140, [(polygon([(0, 20), (60, 70), (0, 120), (110, 120), (110, 20)]), SHADE),
                              (polygon([(600, 20), (540, 70), (600, 120), (490, 120), (490, 20)]), SHADE),
                              (rounded_box(300, 62, 210, 58, 18), WHITE)])
    save("disc", 128, 128, [(circle(64, 64, 62), WHITE)])
    # Edge to edge: the percent pie's slices and back.
    save("circle", 128, 128, [(circle(64, 64, 64), WHITE)])
    # A ring with a soft inner fill: the stick's base.
    save("stick_ring", 256, 256, [(circle(128, 128, 124), (1, 1, 1, 0.25)), (ring(128, 128, 118, 10), WHITE)])
    save("stick_knob", 128, 128, [(circle(64, 68, 60), SHADE), (circle(64, 62, 58), WHITE)])


def vignette(name="edge_glow", size=128):
    """White, clear in the middle and thickening towards the border: the screen's edge when hit
    (the image colour tints it, stretched over the whole screen)."""
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            x, y = (i + 0.5) / size * 2 - 1, (j + 0.5) / size * 2 - 1
            # A rounded square distance: 0 in the middle, 1 at the edge's midpoints.
            d = (abs(x) ** 4 + abs(y) ** 4) ** 0.25
            t = max(0.0, min(1.0, (d - 0.7) / 0.3))
            row.append((1.0, 1.0, 1.0, t * t * (3 - 2 * t)))
        rows.append(row)
    write_png(os.path.join(OUT, name + ".png"), size, size, rows)


# --- Icons ------------------------------------------------------------------------------------

GOLD = (1.0, 0.8, 0.16, 1)
GOLD_DARK = (0.86, 0.55, 0.05, 1)
GOLD_LIGHT = (1.0, 0.93, 0.55, 1)
OUTLINE = (0.16, 0.1, 0.06, 1)


def icons():
    s = 128
    save("icon_coin", s, s, [(circle(64, 64, 60), OUTLINE), (circle(64, 64, 54), GOLD_DARK), (circle(64, 60, 50), GOLD),
                             (ring(64, 60, 38, 5), GOLD_DARK),
                             (rounded_box(64, 60, 9, 22, 4), GOLD_DARK), (circle(50, 42, 8), GOLD_LIGHT)])
    save("icon_log", s, s, [(rounded_box(64, 64, 58, 40, 38), OUTLINE), (rounded_box(64, 64, 52, 34, 32), (0.58, 0.36, 0.2, 1)),
                            (circle(92, 64, 30), OUTLINE), (circle(92, 64, 25), (0.95, 0.78, 0.5, 1)),
                            (ring(92, 64, 14, 4), (0.78, 0.55, 0.3, 1)), (circle(92, 64, 4), (0.78, 0.55, 0.3, 1)),
                            (segment(22, 52, 56, 52, 3), (0.45, 0.27, 0.15, 1)), (segment(28, 76, 60, 76, 3), (0.45, 0.27, 0.15, 1))])
    cash = (0.32, 0.76, 0.36, 1)
    save("icon_cash", s, s, [(rounded_box(64, 72, 58, 36, 10), OUTLINE), (rounded_box(64, 72, 52, 30, 6), (0.2, 0.55, 0.26, 1)),
                             (rounded_box(64, 56, 58, 36, 10), OUTLINE), (rounded_box(64, 56, 52, 30, 6), cash),
                             (circle(64, 56, 17), (0.2, 0.55, 0.26, 1)), (circle(64, 56, 12), (0.85, 0.97, 0.8, 1)),
                             (circle(26, 40, 5), (0.85, 0.97, 0.8, 1)), (circle(102, 72, 5), (0.85, 0.97, 0.8, 1))])
    bolt = [(74, 8), (26, 72), (58, 72), (46, 120), (102, 50), (68, 50), (84, 8)]
    save("icon_speed", s, s, [(polygon(bolt), OUTLINE),
                              (polygon([(74, 18), (38, 66), (66, 66), (56, 106), (92, 56), (60, 56), (76, 18)]),
                               (1, 0.86, 0.2, 1))])
    heart = lambda grow: union(circle(44, 48, 28 + grow), circle(84, 48, 28 + grow),
                               polygon([(18 - grow, 58), (110 + grow, 58), (64, 112 + grow * 1.4)]))
    save("icon_heart", s, s, [(heart(6), OUTLINE), (heart(0), (1, 0.3, 0.35, 1)), (circle(42, 42, 9), (1, 0.7, 0.72, 1))])
    # Capacity: a stack of three logs.
    logs = []
    for cx, cy in [(40, 90), (88, 90), (64, 50)]:
        logs += [(circle(cx, cy, 27), OUTLINE), (circle(cx, cy, 22), (0.95, 0.78, 0.5, 1)),
                 (ring(cx, cy, 12, 4), (0.72, 0.48, 0.25, 1))]
    save("icon_bag", s, s, logs)
    save("icon_sword", s, s, [(segment(30, 98, 100, 28, 14), OUTLINE), (segment(36, 92, 98, 30, 8), (0.88, 0.9, 0.95, 1)),
                              (segment(20, 76, 52, 108, 9), OUTLINE), (segment(24, 80, 48, 104, 4), GOLD),
                              (segment(14, 114, 34, 94, 9), OUTLINE), (segment(17, 111, 31, 97, 4), (0.55, 0.34, 0.19, 1))])
    save("icon_clock", s, s, [(circle(64, 66, 56), OUTLINE), (circle(64, 66, 49), (0.95, 0.95, 1, 1)),
                              (segment(64, 66, 64, 34, 5), OUTLINE), (segment(64, 66, 86, 76, 5), OUTLINE),
                              (circle(64, 66, 7), (1, 0.3, 0.3, 1)), (rounded_box(64, 10, 14, 7, 3), OUTLINE)])
    lens = (0.85, 0.95, 1, 1)
    mag = [(segment(80, 80, 112, 112, 13), OUTLINE), (circle(54, 54, 44), OUTLINE), (circle(54, 54, 36), lens)]
    save("icon_zoom_in", s, s, mag + [(rounded_box(54, 54, 22, 6, 3), OUTLINE), (rounded_box(54, 54, 6, 22, 3), OUTLINE)])
    save("icon_zoom_out", s, s, mag + [(rounded_box(54, 54, 22, 6, 3), OUTLINE)])
    save("icon_close", s, s, [(segment(32, 32, 96, 96, 12), WHITE), (segment(96, 32, 32, 96, 12), WHITE)])
    save("icon_retry", s, s, [(minus(ring(64, 66, 38, 16), polygon([(64, 66), (64, 0), (128, 0), (128, 40)])), WHITE),
                              (polygon([(70, 8), (70, 48), (104, 28)]), WHITE)])
    save("icon_skull", s, s, [(union(circle(64, 54, 44), rounded_box(64, 92, 26, 22, 8)), WHITE),
                              (circle(46, 56, 12), OUTLINE), (circle(82, 56, 12), OUTLINE),
                              (polygon([(64, 70), (56, 84), (72, 84)]), OUTLINE),
                              (rounded_box(56, 106, 3, 8, 2), OUTLINE), (rounded_box(72, 106, 3, 8, 2), OUTLINE)])


def guide_icons():
    """The guide's pointing hand, the arrows at the screen's edge and on the ground, and the
    pause screen's icons."""
    s = 128
    skin, skin_dark = (1, 0.86, 0.72, 1), (0.93, 0.72, 0.56, 1)
    # A hand pointing down: a fist with the index finger out; the fingertip is the image's
    # bottom centre.
    def hand(g):
        return union(rounded_box(72, 38, 30 + g, 24 + g, 16 + g), segment(60, 56, 60, 112, 10 + g),
                     circle(80, 64, 9 + g), circle(95, 60, 9 + g), segment(46, 34, 38, 58, 8 + g))
    save("icon_hand", s, s, [(hand(5), OUTLINE), (hand(0), skin), (segment(78, 46, 100, 46, 2), skin_dark),
                             (rounded_box(72, 10, 30, 9, 4), OUTLINE), (rounded_box(72, 10, 26, 6, 3), (0.35, 0.6, 1, 1))])
    # An arrow pointing up, white with a dark rim (the image's colour tints the white).
    head = polygon([(64, 6), (118, 66), (84, 66), (84, 122), (44, 122), (44, 66), (10, 66)])
    inner = polygon([(64, 22), (100, 58), (74, 58), (74, 112), (54, 112), (54, 58), (28, 58)])
    save("arrow", s, s, [(head, (0.1, 0.1, 0.15, 0.9)), (inner, WHITE)])
    # The ground arrow: a chevron, soft and wide.
    save("ground_arrow", s, s, [(polygon([(64, 8), (124, 70), (96, 70), (64, 38), (32, 70), (4, 70)]), WHITE),
                                (polygon([(64, 58), (124, 120), (96, 120), (64, 88), (32, 120), (4, 120)]), (1, 1, 1, 0.6))])
    save("icon_pause", s, s, [(rounded_box(44, 64, 14, 44, 6), WHITE), (rounded_box(84, 64, 14, 44, 6), WHITE)])
    save("icon_play", s, s, [(polygon([(34, 18), (110, 64), (34, 110)]), WHITE)])
    teeth = union(*[rounded_box(64 + 44 * math.cos(a), 64 + 44 * math.sin(a), 11, 11, 3)
                    for a in [i * math.pi / 4 for i in range(8)]])
    save("icon_gear", s, s, [(minus(union(circle(64, 64, 40), teeth), circle(64, 64, 16)), WHITE)])
    save("icon_sound", s, s, [(polygon([(14, 46), (40, 46), (70, 18), (70, 110), (40, 82), (14, 82)]), WHITE),
                              (minus(ring(70, 64, 30, 9), polygon([(70, 64), (0, 0), (0, 128)])), WHITE),
                              (minus(ring(70, 64, 50, 9), polygon([(70, 64), (0, 0), (0, 128)])), WHITE)])


def stage_icons():
    """The stage ladder's star (white, tinted by its image: gold won, dark not) and lock."""
    s = 128

    def star(r_out, r_in):
        return polygon([(64 + (r_out if k % 2 == 0 else r_in) * math.sin(k * math.pi / 5),
                         68 - (r_out if k % 2 == 0 else r_in) * math.cos(k * math.pi / 5)) for k in range(10)])
    save("icon_star", s, s, [(star(62, 27), (0.1, 0.1, 0.15, 0.9)), (star(52, 21), WHITE)])
    save("icon_lock", s, s, [(ring(64, 48, 26, 10), WHITE), (rounded_box(64, 84, 40, 32, 8), WHITE),
                             (circle(64, 80, 8), OUTLINE), (rounded_box(64, 92, 3, 10, 2), OUTLINE)])


def main():
    os.makedirs(OUT, exist_ok=True)
    tile_noise("grass", 128, (0.93, 0.96, 0.9), [(0.8, 0.9, 0.75), (1.0, 1.0, 0.92), (0.86, 0.95, 0.82)], 3)
    tile_noise("sand", 128, (0.97, 0.95, 0.9), [(0.9, 0.86, 0.78), (1.0, 0.99, 0.95)], 5)
    ui_shapes()
    vignette()
    icons()
    guide_icons()
    stage_icons()
    # The two noise tiles take longest; they go first.
    with multiprocessing.get_context("fork").Pool(min(len(JOBS), os.cpu_count() or 1)) as pool:
        pool.map(_draw, range(len(JOBS)), chunksize=1)
    print("wrote textures to", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
