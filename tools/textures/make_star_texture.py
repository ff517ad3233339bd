#!/usr/bin/env python3
"""Writes Texture/Star.png: the image of one star of the BG filter's star field.

A white point of light: a small bright core, a soft glow around it falling to nothing at
the rim, and four faint rays along the axes. The star quads multiply it by their colour and
alpha and add it to the view. Written like the particle image, with only the Python
standard library.

Run from the repository root: python3 tools/textures/make_star_texture.py
"""
import math

from make_particle_texture import write_alpha_texture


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
    write_alpha_texture("Star.png", opacity)


if __name__ == "__main__":
    main()
