#!/usr/bin/env python3
"""Writes Texture/ParticleA.png: the default image of particles drawn with a texture.

A white disc whose opacity falls smoothly from the centre to nothing at the rim, so that
billboards of it blend into round, soft particles. The PNG writer of the icon generator is
used, so only the Python standard library is needed.

Run from the repository root: python3 tools/textures/make_particle_texture.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "icons"))
from make_icons import write_png  # noqa: E402

SIZE = 64
SS = 4  # sub-samples per pixel side, for a smooth rim


def opacity(x, y):
    """Opacity at a point of the unit square: 1 at the centre, 0 from the rim on."""
    dx, dy = 2 * x - 1, 2 * y - 1
    r2 = dx * dx + dy * dy
    if r2 >= 1:
        return 0.0
    fall = 1 - r2
    return fall * fall


def write_alpha_texture(name, opacity_at):
    """Writes Texture/<name>: white, its alpha the sub-sampled opacity_at(x, y) of the unit square."""
    root = os.path.join(HERE, "..", "..")
    rows = []
    for j in range(SIZE):
        row = []
        for i in range(SIZE):
            total = 0.0
            for sj in range(SS):
                for si in range(SS):
                    total += opacity_at((i + (si + 0.5) / SS) / SIZE, (j + (sj + 0.5) / SS) / SIZE)
            alpha = round(255 * total / (SS * SS))
            row.append((255, 255, 255, alpha))
        rows.append(row)
    path = os.path.join(root, "Texture", name)
    write_png(path, SIZE, SIZE, rows)
    print(os.path.relpath(path, root))


def main():
    write_alpha_texture("ParticleA.png", opacity)


if __name__ == "__main__":
    main()
