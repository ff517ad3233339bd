#!/usr/bin/env python3
"""Writes Resource/distortion.obj: the quad mesh a view can show its picture through.

The mesh is a 16:9 grid in the x-z plane with a mild barrel distortion, as for a picture
projected onto a slightly curved screen. The reader takes three header lines, the "v",
"vt" and "vn" lines up to an "s" line, skips the line after it and reads one quad per
line; the composite draws each corner at (x, y, -z), so z grows downward in the file.

Run from the repository root: python3 tools/distortion/make_distortion_mesh.py
"""
import os

COLUMNS, ROWS = 32, 18
HALF_WIDTH, HALF_HEIGHT = 16 / 9, 1.0
BARREL = 0.06  # radial strength; 0 gives a flat grid


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    path = os.path.join(root, "Resource", "distortion.obj")
    lines = [
        "# Tessevar 3 distortion mesh: a 16:9 grid with a mild barrel distortion",
        "# written by tools/distortion/make_distortion_mesh.py",
        "o distortion",
    ]
    for j in range(ROWS + 1):
        for i in range(COLUMNS + 1):
            s = i / COLUMNS * 2 - 1
            t = j / ROWS * 2 - 1
            grow = 1 + BARREL * (s * s + t * t)
            x = s * HALF_WIDTH * grow
            up = t * HALF_HEIGHT * grow
            lines.append("v %.6f 0.000000 %.6f" % (x, -up))
    for j in range(ROWS + 1):
        for i in range(COLUMNS + 1):
            lines.append("vt %.6f %.6f" % (i / COLUMNS, j / ROWS))
    lines.append("vn 0.000000 -1.000000 0.000000")
    lines.append("s off")
    lines.append("usemtl none")
    for j in range(ROWS):
        for i in range(COLUMNS):
            corners = [(i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)]
            numbers = [c[1] * (COLUMNS + 1) + c[0] + 1 for c in corners]
            lines.append("f " + " ".join("%d/%d/1" % (n, n) for n in numbers))
    with open(path, "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
