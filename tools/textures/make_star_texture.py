#!/usr/bin/env python3
"""Writes Texture/Star.png: the image of one star of the BG filter's star field.

A white point of light: a small bright core, a soft glow around it falling to nothing at
the rim, and four faint rays along the axes. The star quads multiply it by their colour and
alpha and add it to the view. The PNG writer of the icon generator is used, so only the
Python standard library is needed.

Run from the repository root: python3 tools/textures/make_star_texture.py
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "icons"))
from make_icons import write_png  # noqa: E402

SIZE = 64
SS = 4  # sub-samples per pixel side, for a smooth glow


def opacity(x, y):
    """Opacity at a point of the unit square: 1 in the core, 0 from the rim on."""
    dx, dy = 2 * x - 1, 2 * y - 1
    r = math.sqrt(dx * dx + dy * dy)
    if r >= 1:
        return 0.0
    fade = (1 - r) * (1 - r)
    core = math.exp(-(r / 0.12) ** 2)
    glow = 0.5 * math.exp(-(r / 0.35) ** 2)
    rays = 0.35 * (math.exp(-(dx / 0.03) ** 2) + math.exp(-(dy / 0.03) ** 2)) * (1 - r)
    return min(1.0, core + glow * fade + rays * fade)


def main():
    root = os.path.join(HERE, "..", "..")
    rows = []
    for j in range(SIZE):
        row = []
        for i in range(SIZE):
            total = 0.0
            for sj in range(SS):
                for si in range(SS):
                    total += opacity((i + (si + 0.5) / SS) / SIZE, (j + (sj + 0.5) / SS) / SIZE)
            alpha = round(255 * total / (SS * SS))
            row.append((255, 255, 255, alpha))
        rows.append(row)
    path = os.path.join(root, "Texture", "Star.png")
    write_png(path, SIZE, SIZE, rows)
    print(os.path.relpath(path, root))


if __name__ == "__main__":
    main()
