#!/usr/bin/env python3
"""Draws the browser build's icons under app/web/icons: the installed app's icons (192 and
512 pixels, a gold coin on the page's green, safe inside the circle a phone may cut them to)
and favicon.ico (the 48-pixel icon as a PNG inside an ICO file).

    python3 tools/make_web_icons.py
"""
import os
import struct

from make_textures import GOLD, GOLD_DARK, GOLD_LIGHT, OUTLINE, circle, paint, ring, rounded_box, write_png

OUT = os.path.join(os.path.dirname(__file__), "..", "app", "web", "icons")
BACKGROUND = (0x1D / 255, 0x2A / 255, 0x1C / 255, 1)  # the page's background and theme colour


def coin(s):
    """The coin of the interface's icon_coin, drawn for an s-pixel square: it fills the middle
    60 %, inside the 80 % circle that a maskable icon keeps."""
    k = s * 0.6 / 120
    c = s / 2
    return [(circle(c, c, 60 * k), OUTLINE), (circle(c, c, 54 * k), GOLD_DARK), (circle(c, c - 4 * k, 50 * k), GOLD),
            (ring(c, c - 4 * k, 38 * k, 5 * k), GOLD_DARK),
            (rounded_box(c, c - 4 * k, 9 * k, 22 * k, 4 * k), GOLD_DARK), (circle(c - 14 * k, c - 22 * k, 8 * k), GOLD_LIGHT)]


def main():
    os.makedirs(OUT, exist_ok=True)
    for s in (192, 512):
        write_png(os.path.join(OUT, f"icon-{s}.png"), s, s, paint(s, s, coin(s), BACKGROUND))
    small = os.path.join(OUT, "favicon.png")
    write_png(small, 48, 48, paint(48, 48, [(rounded_box(24, 24, 24, 24, 8), BACKGROUND)] + coin(48)))
    with open(small, "rb") as f:
        png = f.read()
    os.remove(small)
    # One image: the header, its directory entry (48 x 48, 32 bits, the PNG's size and offset).
    ico = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 48, 48, 0, 0, 1, 32, len(png), 22) + png
    with open(os.path.join(OUT, "favicon.ico"), "wb") as f:
        f.write(ico)
    print("wrote icons to", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
