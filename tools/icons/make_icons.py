#!/usr/bin/env python3
"""Draws the program's icon files (ICONS/*.png) and the images of Resource/.

Every icon file is a strip or grid of cells whose geometry the art provider's table fixes
(widgets/MyArtProvider.cpp); each picture is drawn into its cell here. The manipulator
buttons of the views are white on a transparent ground (the views tint them). Only the
Python standard library is used (zlib writes the PNG data), so the images can be redrawn on
any machine:

    python3 tools/icons/make_icons.py          # writes ICONS/ and Resource/ of the repository
    python3 tools/icons/make_icons.py OUTDIR   # writes OUTDIR/ICONS and OUTDIR/Resource
"""
import math
import os
import struct
import sys
import zlib

SS = 4  # sub-samples per pixel side for anti-aliasing


# ---------------------------------------------------------------------------------------
# PNG output

def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) bytes."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


# ---------------------------------------------------------------------------------------
# Drawing: shapes are point predicates; coverage comes from sub-sampling.

def hexcol(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255.0, int(text[2:4], 16) / 255.0, int(text[4:6], 16) / 255.0, alpha)


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[(0.0, 0.0, 0.0, 0.0) for _ in range(width)] for _ in range(height)]
        self.ox, self.oy = 0, 0  # origin of the current cell

    def cell(self, x, y):
        self.ox, self.oy = x, y
        return self

    def fill(self, inside, colour, bbox):
        """Paints colour (r,g,b,a or a function of x, y) where inside(x, y) holds."""
        x0, y0, x1, y1 = bbox
        ix0 = max(0, int(math.floor(x0 + self.ox)))
        iy0 = max(0, int(math.floor(y0 + self.oy)))
        ix1 = min(self.w, int(math.ceil(x1 + self.ox)))
        iy1 = min(self.h, int(math.ceil(y1 + self.oy)))
        step = 1.0 / SS
        for py in range(iy0, iy1):
            for px in range(ix0, ix1):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(px - self.ox + (sx + 0.5) * step, py - self.oy + (sy + 0.5) * step):
                            hits += 1
                if not hits:
                    continue
                cov = hits / float(SS * SS)
                c = colour(px - self.ox + 0.5, py - self.oy + 0.5) if callable(colour) else colour
                self.blend(px, py, c, cov)

    def blend(self, px, py, c, cov):
        r, g, b, a = c
        a *= cov
        dr, dg, db, da = self.px[py][px]
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        mix = lambda s, d: (s * a + d * da * (1 - a)) / oa
        self.px[py][px] = (mix(r, dr), mix(g, dg), mix(b, db), oa)

    def save(self, path):
        rows = []
        for row in self.px:
            out = []
            for r, g, b, a in row:
                if a <= 0.0:
                    out.append((0, 0, 0, 0))
                else:
                    out.append(tuple(int(round(max(0.0, min(1.0, v)) * 255)) for v in (r, g, b, a)))
            rows.append(out)
        write_png(path, self.w, self.h, rows)

    # --- primitives -------------------------------------------------------------------
    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour, (x0, y0, x1, y1))

    def frame(self, x0, y0, x1, y1, t, colour):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1 and not (x0 + t <= x < x1 - t and y0 + t <= y < y1 - t),
                  colour, (x0, y0, x1, y1))

    def circle(self, cx, cy, r, colour):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour, (cx - r, cy - r, cx + r, cy + r))

    def ellipse(self, cx, cy, rx, ry, colour):
        self.fill(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, colour,
                  (cx - rx, cy - ry, cx + rx, cy + ry))

    def ring(self, cx, cy, r, t, colour, a0=None, a1=None):
        """Ring of outer radius r and thickness t; optionally only angles a0..a1 (degrees,
        counter-clockwise from +x with y pointing up)."""
        def inside(x, y):
            d2 = (x - cx) ** 2 + (y - cy) ** 2
            if not ((r - t) ** 2 <= d2 <= r * r):
                return False
            if a0 is None:
                return True
            ang = math.degrees(math.atan2(-(y - cy), x - cx)) % 360
            lo, hi = a0 % 360, a1 % 360
            return lo <= ang <= hi if lo <= hi else (ang >= lo or ang <= hi)
        self.fill(inside, colour, (cx - r, cy - r, cx + r, cy + r))

    def polygon(self, pts, colour):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]

        def inside(x, y):
            c = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c
        self.fill(inside, colour, (min(xs), min(ys), max(xs), max(ys)))

    def line(self, xa, ya, xb, yb, width, colour):
        hw = width / 2.0
        dx, dy = xb - xa, yb - ya
        ll = dx * dx + dy * dy

        def inside(x, y):
            t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / ll))
            qx, qy = xa + t * dx - x, ya + t * dy - y
            return qx * qx + qy * qy <= hw * hw
        self.fill(inside, colour, (min(xa, xb) - hw, min(ya, yb) - hw, max(xa, xb) + hw, max(ya, yb) + hw))

    def polyline(self, pts, width, colour):
        for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
            self.line(xa, ya, xb, yb, width, colour)

    def sphere(self, cx, cy, r, base):
        """A shaded ball lit from the upper left."""
        br, bg, bb, _ = base

        def colour(x, y):
            lx, ly = (x - cx) / r, (y - cy) / r
            z2 = max(0.0, 1 - lx * lx - ly * ly)
            n = (lx, ly, math.sqrt(z2))
            light = (-0.5, -0.6, 0.62)
            d = max(0.0, n[0] * light[0] + n[1] * light[1] + n[2] * light[2])
            spec = d ** 24
            k = 0.25 + 0.75 * d
            return (min(1, br * k + spec), min(1, bg * k + spec), min(1, bb * k + spec), 1.0)
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour, (cx - r, cy - r, cx + r, cy + r))


# ---------------------------------------------------------------------------------------
# Colours

INK = hexcol("303840")
GREY = hexcol("a0a4a8")
LIGHT = hexcol("d8dcdf")
BLUE = hexcol("2f7fd8")
DBLUE = hexcol("1d4f8f")
GREEN = hexcol("2e9e48")
RED = hexcol("d23a2a")
ORANGE = hexcol("f09a1a")
YELLOW = hexcol("f4d03f")
CYAN = hexcol("20c0d0")
WHITE = hexcol("ffffff")
PAPER = hexcol("f6f4ee")
FOLDER = hexcol("e8b84a")
DFOLDER = hexcol("b8862a")


# ---------------------------------------------------------------------------------------
# The pictures. Each function draws one icon into the current cell of size s.

def play_tri(c, x0, x1, right, col=INK):
    if right:
        c.polygon([(x0, 3), (x1, 8), (x0, 13)], col)
    else:
        c.polygon([(x1, 3), (x0, 8), (x1, 13)], col)


def icon_startpoint(c):
    c.rect(3, 3, 5, 13, INK)
    play_tri(c, 5, 13, False)


def icon_play_back(c):
    play_tri(c, 4, 12, False, BLUE)


def icon_step_backward(c):
    play_tri(c, 3, 10, False)
    c.rect(11, 3, 13, 13, INK)


def icon_step_forward(c):
    c.rect(3, 3, 5, 13, INK)
    play_tri(c, 6, 13, True)


def icon_play(c):
    play_tri(c, 4, 12, True, GREEN)


def icon_endpoint(c):
    play_tri(c, 3, 11, True)
    c.rect(11, 3, 13, 13, INK)


def icon_repeat(c):  # 24 x 16
    c.ring(12, 8, 6.5, 2, BLUE, 20, 340)
    c.polygon([(15.5, 1.5), (21, 4.5), (15.5, 7.5)], BLUE)


def arrow_lr(c, right, col):
    if right:
        c.polygon([(3, 1.5), (9.5, 6), (3, 10.5)], col)
    else:
        c.polygon([(9, 1.5), (2.5, 6), (9, 10.5)], col)


def icon_expand(c, plus):  # 12 x 12
    c.rect(1, 1, 11, 11, WHITE)
    c.frame(1, 1, 11, 11, 1, INK)
    c.rect(3, 5.5, 9, 6.5 + 0.01, INK)
    if plus:
        c.rect(5.5, 3, 6.5, 9, INK)


def icon_graph(c, pushed):  # 20 x 20
    if pushed:
        c.rect(0, 0, 20, 20, hexcol("c8d8ec"))
        c.frame(0, 0, 20, 20, 1, DBLUE)
    c.polyline([(3, 3), (3, 17), (17, 17)], 1.2, INK)
    pts = [(4 + i * 0.5, 10 - 5 * math.sin(i * 0.25)) for i in range(27)]
    c.polyline(pts, 1.6, RED if pushed else BLUE)


def icon_folder(c, open_):
    c.polygon([(1, 3), (6, 3), (7.5, 5), (14, 5), (14, 13), (1, 13)], DFOLDER)
    if open_:
        c.rect(3, 6, 13, 12, PAPER)
        c.polygon([(1, 13), (3.5, 7.5), (15.5, 7.5), (13.5, 13)], FOLDER)
    else:
        c.rect(1, 6, 14, 13, FOLDER)


def link_pair(c, col, broken):  # 12 x 12
    if broken:
        c.ring(3.8, 8.2, 3, 1.2, col, 80, 280)
        c.ring(3.8, 8.2, 3, 1.2, col, 280, 80)
        c.ring(8.2, 3.8, 3, 1.2, col)
        c.line(1, 1, 3.5, 3.5, 1, RED)
    else:
        c.ring(4.2, 7.8, 3.2, 1.2, col)
        c.ring(7.8, 4.2, 3.2, 1.2, col)


def icon_expression(c, col):
    c.circle(8, 8, 7.5, col)
    # an italic "f" and a small "x"
    c.polyline([(10.5, 3.5), (8.5, 3), (7.5, 5), (6, 13)], 1.5, WHITE)
    c.line(5, 6.5, 9.5, 6.5, 1.3, WHITE)
    c.line(9.5, 8.5, 12.5, 12, 1.2, WHITE)
    c.line(12.5, 8.5, 9.5, 12, 1.2, WHITE)


def icon_kilroy(c, here):  # 12 x 12: a map pin
    col = RED if here else GREY
    c.circle(6, 4.5, 3.8, col)
    c.polygon([(2.6, 5.8), (9.4, 5.8), (6, 11.5)], col)
    c.circle(6, 4.5, 1.5, WHITE)


def magnifier(c, cx, cy, r, sign, col=INK):
    c.circle(cx, cy, r, hexcol("e6f0fa"))
    c.ring(cx, cy, r, max(1.0, r * 0.25), col)
    d = r * 0.72
    c.line(cx + d, cy + d, cx + r * 1.75, cy + r * 1.75, max(1.5, r * 0.4), col)
    if sign:
        t = max(1.0, r * 0.22)
        c.rect(cx - r * 0.5, cy - t / 2, cx + r * 0.5, cy + t / 2, col)
        if sign == "+":
            c.rect(cx - t / 2, cy - r * 0.5, cx + t / 2, cy + r * 0.5, col)


def icon_zoom(c, plus):  # 32 x 16
    magnifier(c, 12, 6.5, 4.5, "+" if plus else "-")
    c.polygon([(1, 8), (4, 5), (4, 11)], GREY)
    c.polygon([(31, 8), (28, 5), (28, 11)], GREY)


# Dialogs.png (16 x 16 each)
def icon_camera(c):
    c.rect(1, 5, 15, 13, INK)
    c.rect(4, 3, 8, 5, INK)
    c.circle(8, 9, 3.2, WHITE)
    c.circle(8, 9, 2, BLUE)
    c.rect(12, 6, 14, 7, ORANGE)


def icon_scene(c):  # a wire cube
    front = [(2, 6), (10, 6), (10, 14), (2, 14), (2, 6)]
    back = [(6, 2), (14, 2), (14, 10), (6, 10), (6, 2)]
    c.polyline(back, 1, GREY)
    c.polyline(front, 1.2, BLUE)
    for (a, b) in zip(front[:4], back[:4]):
        c.line(a[0], a[1], b[0], b[1], 1, GREY)


def icon_periodic(c):  # one cell and its images
    for (x, y) in ((1, 1), (9, 1), (1, 9), (9, 9)):
        c.frame(x, y, x + 6, y + 6, 1, GREY)
    c.rect(9, 9, 15, 15, BLUE)
    c.circle(12, 12, 1.5, WHITE)
    c.circle(4, 4, 1.5, BLUE)
    c.circle(12, 4, 1.5, BLUE)
    c.circle(4, 12, 1.5, BLUE)


def icon_preference(c):  # a gear
    for k in range(8):
        a = k * math.pi / 4
        c.line(8 + 4 * math.cos(a), 8 + 4 * math.sin(a), 8 + 6.8 * math.cos(a), 8 + 6.8 * math.sin(a), 2.4, INK)
    c.circle(8, 8, 5, INK)
    c.circle(8, 8, 2, WHITE)


def icon_povray(c):  # a ray-traced ball on a floor
    c.rect(0, 12, 16, 16, hexcol("5a6b7c"))
    c.ellipse(9, 13.5, 5.5, 1.5, hexcol("2a3540"))
    c.sphere(8, 7.5, 6, hexcol("e0a020"))


def icon_table(c):
    c.rect(1, 2, 15, 14, WHITE)
    c.rect(1, 2, 15, 5, BLUE)
    for x in (1, 5.5, 10, 14.4):
        c.rect(x, 2, x + 0.8, 14, INK)
    for y in (2, 5, 8, 11, 13.2):
        c.rect(1, y, 15, y + 0.8, INK)


def icon_input(c):  # a page and an arrow into it
    c.polygon([(5, 1), (12, 1), (15, 4), (15, 15), (5, 15)], PAPER)
    c.polyline([(5, 1), (12, 1), (15, 4), (15, 15), (5, 15), (5, 1)], 1, INK)
    for y in (6, 9, 12):
        c.line(8, y, 13, y, 1, GREY)
    c.line(0.5, 8, 7, 8, 2, GREEN)
    c.polygon([(6, 4.5), (10, 8), (6, 11.5)], GREEN)


def icon_light(c):  # a bulb
    c.circle(8, 6.5, 5.5, YELLOW)
    c.ring(8, 6.5, 5.5, 1, ORANGE)
    c.rect(5.5, 11, 10.5, 13, GREY)
    c.rect(6, 13, 10, 15, INK)
    c.circle(6.5, 5, 1.5, WHITE)


def icon_cancel(c):
    c.circle(8, 8, 7.2, RED)
    c.line(5, 5, 11, 11, 2, WHITE)
    c.line(11, 5, 5, 11, 2, WHITE)


def icon_clock(c, col, hand):  # 12 x 12
    c.circle(6, 6, 5.5, col)
    c.circle(6, 6, 4.3, WHITE)
    c.line(6, 6, 6, 2.8, 1.1, hand)
    c.line(6, 6, 8.5, 6, 1.1, hand)


def icon_eye(c, open_):  # 12 x 12
    if open_:
        c.ellipse(6, 6, 5.5, 3.4, WHITE)
        c.polyline([(0.5, 6), (3, 3.2), (6, 2.5), (9, 3.2), (11.5, 6), (9, 8.8), (6, 9.5), (3, 8.8), (0.5, 6)], 1, INK)
        c.circle(6, 6, 2.3, BLUE)
        c.circle(6, 6, 1, INK)
    else:
        c.polyline([(0.5, 5), (3, 7.5), (6, 8.2), (9, 7.5), (11.5, 5)], 1.2, GREY)
        for x in (3, 6, 9):
            c.line(x, 8, x - 0.5 if x < 6 else (x + 0.5 if x > 6 else x), 10.5, 1, GREY)


def icon_spotlight(c):
    c.polygon([(6, 2), (10, 2), (15, 15), (1, 15)], hexcol("f4d03f", 0.55))
    c.rect(5, 0, 11, 3, INK)
    c.ellipse(8, 14.5, 7, 1.5, YELLOW)


def icon_stereogram(c):
    c.circle(6, 8, 5, hexcol("e02020", 0.85))
    c.circle(10, 8, 5, hexcol("00c0e0", 0.7))


def icon_color(c):
    cols = [RED, YELLOW, GREEN, CYAN, BLUE, hexcol("c040c0")]
    for k, col in enumerate(cols):
        a0 = k * 60
        c.ring(8, 8, 7.5, 7.5, col, a0, a0 + 61)
    c.circle(8, 8, 2.5, WHITE)


def icon_texture(c):
    for j in range(4):
        for i in range(4):
            c.rect(i * 4, j * 4, i * 4 + 4, j * 4 + 4, DBLUE if (i + j) % 2 else hexcol("e8e0c8"))


def icon_undo_redo(c, redo):
    if redo:
        c.ring(7, 9, 5.5, 1.8, BLUE, 0, 200)
        c.polygon([(10, 9), (15, 9), (12.5, 13)], BLUE)
    else:
        c.ring(9, 9, 5.5, 1.8, BLUE, -20, 180)
        c.polygon([(1, 9), (6, 9), (3.5, 13)], BLUE)


def pages(c):
    c.rect(1, 1, 10, 12, LIGHT)
    c.frame(1, 1, 10, 12, 1, GREY)
    c.rect(5, 4, 15, 15, PAPER)
    c.frame(5, 4, 15, 15, 1, INK)


def icon_copy_text(c):
    pages(c)
    for y in (7, 9.5, 12):
        c.line(7, y, 13, y, 1, INK)


def icon_copy_image(c):
    pages(c)
    c.rect(6, 5, 14, 14, hexcol("9cd0f4"))
    c.polygon([(6, 14), (9, 9), (12, 14)], GREEN)
    c.circle(12, 7.5, 1.3, YELLOW)


def icon_open(c):
    icon_folder(c, True)
    c.polygon([(8.5, 3.5), (11.5, 0.2), (14.5, 3.5)], GREEN)


def icon_quit(c):  # a door and an arrow leaving it
    c.rect(2, 1, 10, 15, hexcol("8a5a2a"))
    c.rect(3, 2, 9, 15, hexcol("3a2a1a"))
    c.line(7, 8, 13, 8, 2, RED)
    c.polygon([(12, 4.5), (15.5, 8), (12, 11.5)], RED)


# ShowButtons.png (48 x 48): ON is coloured, OFF is grey and struck through.
def show_base(c, on):
    c.rect(2, 2, 46, 46, hexcol("dcecfa") if on else hexcol("e4e4e4"))
    c.frame(2, 2, 46, 46, 2, BLUE if on else GREY)


def show_strike(c, on):
    if not on:
        c.line(8, 40, 40, 8, 3, RED)


def icon_message(c, on):
    show_base(c, on)
    col = INK if on else GREY
    c.polygon([(8, 10), (40, 10), (40, 30), (20, 30), (12, 38), (14, 30), (8, 30)], WHITE)
    c.polyline([(8, 10), (40, 10), (40, 30), (20, 30), (12, 38), (14, 30), (8, 30), (8, 10)], 1.5, col)
    for y in (16, 21, 26):
        c.line(12, y, 36, y, 2, col)
    show_strike(c, on)


def icon_item(c, on):
    show_base(c, on)
    col = BLUE if on else GREY
    for y in (12, 22, 32):
        c.rect(9, y, 15, y + 6, col)
        c.line(19, y + 3, 39, y + 3, 2, INK if on else GREY)
    show_strike(c, on)


def icon_grid(c, on):
    show_base(c, on)
    col = INK if on else GREY
    for k in range(5):
        v = 9 + k * 7.5
        c.line(v, 9, v, 39, 1.5, col)
        c.line(9, v, 39, v, 1.5, col)
    show_strike(c, on)


def icon_navigator(c, on):  # three axes
    show_base(c, on)
    c.line(16, 32, 38, 32, 3, RED if on else GREY)
    c.line(16, 32, 16, 9, 3, GREEN if on else GREY)
    c.line(16, 32, 8, 40, 3, BLUE if on else GREY)
    c.circle(16, 32, 3, INK if on else GREY)
    show_strike(c, on)


def icon_data(c, on):  # particles
    show_base(c, on)
    balls = [(14, 16, 5, RED), (28, 13, 6, BLUE), (36, 27, 5, GREEN), (20, 30, 7, ORANGE), (32, 38, 3.5, CYAN)]
    for (x, y, r, col) in balls:
        if on:
            c.sphere(x, y, r, col)
        else:
            c.circle(x, y, r, GREY)
    show_strike(c, on)


def icon_split(c, kind):  # 14 x 14
    c.rect(1, 1, 13, 13, WHITE)
    c.frame(1, 1, 13, 13, 1, INK)
    if kind in ("h", "4"):
        c.rect(1, 6.5, 13, 7.5, BLUE)
    if kind in ("v", "4"):
        c.rect(6.5, 1, 7.5, 13, BLUE)


def icon_img_seq(c):  # a film strip
    c.rect(1, 2, 15, 14, INK)
    for x in range(2, 15, 3):
        c.rect(x, 3, x + 1.5, 4.5, WHITE)
        c.rect(x, 11.5, x + 1.5, 13, WHITE)
    c.rect(2.5, 5.5, 7.5, 10.5, hexcol("9cd0f4"))
    c.rect(8.5, 5.5, 13.5, 10.5, hexcol("9cd0f4"))
    c.circle(5, 8, 1.6, ORANGE)
    c.circle(11.5, 8, 1.6, ORANGE)


def icon_particle(c):  # 32 x 32, the program's icon
    c.sphere(20, 11, 8, BLUE)
    c.sphere(10, 21, 7, RED)
    c.sphere(23, 24, 6, GREEN)
    c.sphere(8, 8, 4, ORANGE)


def icon_drag_item(c):  # 32 x 32: a row being dragged
    c.rect(4, 4, 24, 12, hexcol("dcecfa", 0.9))
    c.frame(4, 4, 24, 12, 1, BLUE)
    c.line(7, 8, 21, 8, 1.5, INK)
    c.polygon([(14, 10), (14, 28), (18.5, 23.5), (21.5, 30), (24, 29), (21, 22.5), (27, 22.5)], WHITE)
    c.polyline([(14, 10), (14, 28), (18.5, 23.5), (21.5, 30), (24, 29), (21, 22.5), (27, 22.5), (14, 10)], 1.2, INK)


def icon_search_zoom(c, kind):  # 54 x 54
    if kind == "auto":
        magnifier(c, 23, 23, 12, None)
        for (x, y, dx, dy) in ((4, 4, 1, 1), (50, 4, -1, 1), (4, 50, 1, -1), (50, 50, -1, -1)):
            c.line(x, y, x + 9 * dx, y, 3, BLUE)
            c.line(x, y, x, y + 9 * dy, 3, BLUE)
    else:
        magnifier(c, 23, 23, 14, {"search": None, "plus": "+", "minus": "-"}[kind])


def icon_snap(c, kind):  # 12 x 12
    if kind == "take":
        c.rect(1, 3, 11, 10, INK)
        c.rect(3, 2, 6, 3, INK)
        c.circle(6, 6.5, 2.3, WHITE)
        c.circle(6, 6.5, 1.2, BLUE)
    else:
        pushed = kind == "pushed"
        if pushed:
            c.rect(0, 0, 12, 12, hexcol("c8d8ec"))
        c.rect(1.5, 2, 10.5, 10, WHITE)
        c.frame(1.5, 2, 10.5, 10, 1, DBLUE if pushed else INK)
        c.polygon([(2.5, 9), (5, 5.5), (7.5, 9)], GREEN)
        c.circle(8, 4.5, 1, ORANGE)


# TimelineIcon.png (9 x 9, drawn inside a one-pixel margin)
def icon_time_thumb(c, w, h):  # the time cursor's grip: a tab pointing down at the frame
    body = [(0.5, 0.5), (w - 0.5, 0.5), (w - 0.5, h * 0.62), (w / 2.0, h - 0.5), (0.5, h * 0.62)]
    c.polygon(body, RED)
    inset = [(1.8, 1.8), (w - 1.8, 1.8), (w - 1.8, h * 0.58), (w / 2.0, h - 2.4), (1.8, h * 0.58)]
    c.polygon(inset, hexcol("f07060"))
    c.line(w / 2.0, 2.5, w / 2.0, h * 0.62, 1.0, WHITE)


def tl_linear(c):
    c.polygon([(4.5, 1), (8, 4.5), (4.5, 8), (1, 4.5)], BLUE)


def tl_step(c):
    c.rect(1.5, 1.5, 7.5, 7.5, RED)


def tl_hermite_adj(c):
    c.circle(4.5, 4.5, 3.3, GREEN)
    c.circle(4.5, 4.5, 1.5, WHITE)


def tl_hermite_auto(c):
    c.circle(4.5, 4.5, 3.3, GREEN)


def tl_auto(c):
    c.polygon([(4.5, 1), (8, 7.5), (1, 7.5)], ORANGE)


# The views' manipulator mode buttons (22 x 22, white: the views tint them)
def arrow(c, xa, ya, xb, yb, col=WHITE, width=2.0, head=5.0):
    """A line from a to b with a head at b."""
    length = math.hypot(xb - xa, yb - ya)
    ux, uy = (xb - xa) / length, (yb - ya) / length
    bx, by = xb - ux * head, yb - uy * head
    c.line(xa, ya, bx, by, width, col)
    c.polygon([(xb, yb), (bx - uy * head * 0.7, by + ux * head * 0.7), (bx + uy * head * 0.7, by - ux * head * 0.7)], col)


def icon_translation(c):  # four arrows out of the centre
    for (dx, dy) in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        arrow(c, 11 + dx * 2, 11 + dy * 2, 11 + dx * 10, 11 + dy * 10)
    c.circle(11, 11, 2.5, WHITE)


def icon_rotation(c):  # a ring with an arrow head
    c.ring(11, 11, 8.5, 2.2, WHITE, 60, 360)
    c.polygon([(16.5, 1.5), (20.5, 8.5), (12.5, 8.0)], WHITE)


def icon_scale(c):  # a small box growing into a large one
    c.rect(2, 13, 9, 20, WHITE)
    c.frame(2, 2, 20, 20, 1.6, WHITE)
    arrow(c, 9, 13, 17, 5, head=4.5)


# ---------------------------------------------------------------------------------------
# Resource images: (name, width, height, draw function)

def resource_white(c):
    c.rect(0, 0, 8, 8, WHITE)


def resource_default_mask(c):  # white inside the round picture, black outside
    c.rect(0, 0, 256, 256, hexcol("000000"))
    c.circle(128, 128, 127, WHITE)


def resource_checkerboard(c):  # one repeat of the transparency pattern: 2 x 2 cells
    for (x, y) in ((0, 0), (8, 0), (0, 8), (8, 8)):
        c.rect(x, y, x + 8, y + 8, WHITE if (x + y) % 16 == 0 else hexcol("cccccc"))


def resource_files():
    return [
        ("White.png", 8, 8, resource_white),
        ("DefaultMask.png", 256, 256, resource_default_mask),
        ("Checkerboard.png", 16, 16, resource_checkerboard),
    ]


# ---------------------------------------------------------------------------------------
# Files: (name, width, height, [(x, y, cell size, draw function)])

def strip(size, fns, step=None):
    step = step or size
    return [(i * step, 0, size, fn) for i, fn in enumerate(fns)]


def files():
    dialogs = [(0, 0, icon_camera), (16, 0, icon_scene), (32, 0, icon_periodic), (48, 0, icon_preference),
               (0, 16, icon_povray), (16, 16, icon_table), (32, 16, icon_input), (48, 16, icon_light)]
    show = [icon_message, icon_item, icon_grid, icon_navigator, icon_data]
    show_cells = []
    for row, fn in enumerate(show):
        show_cells.append((0, row * 48, 48, (lambda f: lambda c: f(c, True))(fn)))
        show_cells.append((48, row * 48, 48, (lambda f: lambda c: f(c, False))(fn)))
    return [
        ("PlayCtrls.png", 120, 16,
         strip(16, [icon_startpoint, icon_play_back, icon_step_backward, icon_step_forward, icon_play,
                    icon_endpoint]) + [(96, 0, 24, icon_repeat)]),
        ("leftCombined.png", 36, 12, strip(12, [lambda c: arrow_lr(c, False, INK), lambda c: arrow_lr(c, False, LIGHT),
                                                lambda c: arrow_lr(c, False, BLUE)])),
        ("rightCombined.png", 36, 12, strip(12, [lambda c: arrow_lr(c, True, INK), lambda c: arrow_lr(c, True, LIGHT),
                                                 lambda c: arrow_lr(c, True, BLUE)])),
        ("ZoomOut.png", 12, 12, [(0, 0, 12, lambda c: icon_expand(c, True))]),
        ("ZoomIm.png", 12, 12, [(0, 0, 12, lambda c: icon_expand(c, False))]),
        ("Graph.png", 40, 20, strip(20, [lambda c: icon_graph(c, False), lambda c: icon_graph(c, True)])),
        ("openclose.png", 32, 16, strip(16, [lambda c: icon_folder(c, True), lambda c: icon_folder(c, False)])),
        ("Links.png", 36, 12, strip(12, [lambda c: link_pair(c, BLUE, False), lambda c: link_pair(c, INK, True),
                                         lambda c: link_pair(c, LIGHT, False)])),
        ("expressions.png", 48, 16, strip(16, [lambda c: icon_expression(c, GREEN), lambda c: icon_expression(c, GREY),
                                               lambda c: icon_expression(c, RED)])),
        ("Kilroys.png", 24, 12, strip(12, [lambda c: icon_kilroy(c, True), lambda c: icon_kilroy(c, False)])),
        ("Zoom.png", 32, 32, [(0, 0, 32, lambda c: icon_zoom(c, True)), (0, 16, 32, lambda c: icon_zoom(c, False))]),
        ("Dialogs.png", 64, 32, [(x, y, 16, fn) for (x, y, fn) in dialogs]),
        ("Cancel.png", 16, 16, [(0, 0, 16, icon_cancel)]),
        ("times.png", 36, 12, strip(12, [lambda c: icon_clock(c, BLUE, INK), lambda c: icon_clock(c, INK, INK),
                                         lambda c: icon_clock(c, LIGHT, GREY)])),
        ("eyes.png", 24, 12, strip(12, [lambda c: icon_eye(c, True), lambda c: icon_eye(c, False)])),
        ("SpotLight.png", 16, 16, [(0, 0, 16, icon_spotlight)]),
        ("StereoGram.png", 16, 16, [(0, 0, 16, icon_stereogram)]),
        ("Color.png", 16, 16, [(0, 0, 16, icon_color)]),
        ("Texture.png", 16, 16, [(0, 0, 16, icon_texture)]),
        ("UndoRedo.png", 32, 16, strip(16, [lambda c: icon_undo_redo(c, True), lambda c: icon_undo_redo(c, False)])),
        ("Copy.png", 32, 16, strip(16, [icon_copy_text, icon_copy_image])),
        ("FileIcons.png", 32, 16, strip(16, [icon_open, icon_quit])),
        ("ShowButtons.png", 96, 240, show_cells),
        ("split.png", 42, 14, strip(14, [lambda c: icon_split(c, "h"), lambda c: icon_split(c, "v"),
                                         lambda c: icon_split(c, "4")])),
        ("ImgSequence.png", 16, 16, [(0, 0, 16, icon_img_seq)]),
        ("Particle.png", 32, 32, [(0, 0, 32, icon_particle)]),
        ("DragItem.png", 32, 32, [(0, 0, 32, icon_drag_item)]),
        ("SearchZoom.png", 216, 54, strip(54, [
            lambda c: icon_search_zoom(c, "search"), lambda c: icon_search_zoom(c, "plus"),
            lambda c: icon_search_zoom(c, "minus"), lambda c: icon_search_zoom(c, "auto")])),
        ("Snaps.png", 36, 12, strip(12, [lambda c: icon_snap(c, "take"), lambda c: icon_snap(c, "show"),
                                         lambda c: icon_snap(c, "pushed")])),
        # The art provider cuts the fifth cell at x 35; its picture is drawn there, and
        # every picture keeps a clear one-pixel margin, so both cuts look right.
        ("TimelineIcon.png", 45, 9, [(0, 0, 9, tl_linear), (9, 0, 9, tl_step), (18, 0, 9, tl_hermite_adj),
                                     (27, 0, 9, tl_hermite_auto), (35, 0, 9, tl_auto)]),
        ("TimeSlider.png", 15, 18, [(0, 0, 18, lambda c: icon_time_thumb(c, 15, 18))]),
        ("TimeSliderSmall.png", 9, 11, [(0, 0, 11, lambda c: icon_time_thumb(c, 9, 11))]),
        ("Translation.png", 22, 22, [(0, 0, 22, icon_translation)]),
        ("Rotation.png", 22, 22, [(0, 0, 22, icon_rotation)]),
        ("Scale.png", 22, 22, [(0, 0, 22, icon_scale)]),
    ]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..")
    icon_dir = os.path.join(root, "ICONS")
    resource_dir = os.path.join(root, "Resource")
    os.makedirs(icon_dir, exist_ok=True)
    for name, width, height, cells in files():
        canvas = Canvas(width, height)
        for (x, y, _size, draw) in cells:
            draw(canvas.cell(x, y))
        canvas.save(os.path.join(icon_dir, name))
        print(name)
    os.makedirs(resource_dir, exist_ok=True)
    for name, width, height, draw in resource_files():
        canvas = Canvas(width, height)
        draw(canvas)
        canvas.save(os.path.join(resource_dir, name))
        print(name)


if __name__ == "__main__":
    main()
