#!/usr/bin/env python3
"""Draws the program's toolbar strips, icons, cursors, splash and intro pictures as BMP, ICO and
CUR files.

Each picture is built from a few plain shapes on a magenta key (the toolbar's transparent
colour), so the set stays consistent; run it again after changing a glyph."""
import math, os, struct, sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from picturekit import *  # noqa: E402,F403


def glyph(kind, colour=BLUE):
    g = Canvas(16, 15)
    if kind == "new":
        g.rect(3, 1, 12, 13, INK, PAPER); g.line(9, 1, 12, 4, INK)
    elif kind == "open":
        g.rect(1, 4, 13, 12, INK, YELLOW); g.rect(1, 2, 6, 4, INK, YELLOW)
    elif kind == "save":
        g.rect(2, 1, 13, 13, INK, colour); g.rect(4, 2, 11, 6, INK, PAPER); g.rect(5, 9, 10, 13, INK, GREY)
    elif kind == "cut":
        g.circle(4, 11, 2, INK); g.circle(11, 11, 2, INK); g.line(5, 9, 10, 1, INK); g.line(10, 9, 5, 1, INK)
    elif kind == "copy":
        g.rect(1, 1, 8, 9, INK, PAPER); g.rect(6, 5, 13, 13, INK, PAPER)
    elif kind == "paste":
        g.rect(2, 2, 11, 13, INK, ORANGE); g.rect(6, 6, 13, 13, INK, PAPER); g.rect(5, 1, 8, 3, INK, GREY)
    elif kind == "print":
        g.rect(1, 6, 14, 11, INK, GREY); g.rect(4, 1, 11, 6, INK, PAPER); g.rect(4, 10, 11, 13, INK, PAPER)
    elif kind == "undo":
        g.line(3, 6, 11, 6, INK); g.line(11, 6, 12, 11, INK); g.line(3, 6, 6, 3, INK); g.line(3, 6, 6, 9, INK)
    elif kind == "redo":
        g.line(4, 6, 12, 6, INK); g.line(4, 6, 3, 11, INK); g.line(12, 6, 9, 3, INK); g.line(12, 6, 9, 9, INK)
    elif kind in ("zoomin", "zoomout"):
        g.circle(6, 6, 4, INK, PAPER); g.line(9, 9, 13, 13, INK); g.line(10, 9, 14, 13, INK)
        g.line(4, 6, 8, 6, INK)
        if kind == "zoomin":
            g.line(6, 4, 6, 8, INK)
    elif kind == "fit":
        g.rect(1, 1, 14, 13, INK); g.rect(4, 4, 11, 10, colour, colour)
    elif kind == "node":
        g.rect(2, 4, 13, 10, INK, colour)
    elif kind == "branch":
        g.circle(7, 7, 3, INK, colour); g.line(1, 2, 5, 5, INK); g.line(10, 9, 14, 13, INK); g.line(1, 12, 5, 9, INK)
    elif kind == "link":
        g.rect(1, 3, 5, 7, INK, colour); g.rect(10, 7, 14, 11, INK, colour); g.line(5, 5, 10, 9, INK)
    elif kind == "note":
        g.rect(2, 1, 13, 13, INK, YELLOW)
        for y in (4, 7, 10):
            g.line(4, y, 11, y, INK)
    elif kind == "overview":
        g.rect(1, 1, 14, 13, INK, PAPER); g.rect(5, 4, 10, 9, colour)
    elif kind == "picture":
        g.rect(1, 2, 14, 12, INK, PAPER); g.line(2, 11, 6, 6, GREEN); g.line(6, 6, 9, 10, GREEN)
        g.line(9, 10, 13, 5, GREEN); g.circle(11, 4, 1, ORANGE, ORANGE)
    elif kind == "sound":
        g.rect(2, 5, 5, 9, INK, colour); g.line(5, 5, 9, 1, INK); g.line(5, 9, 9, 13, INK); g.line(9, 1, 9, 13, INK)
        g.line(11, 4, 12, 7, INK); g.line(12, 7, 11, 10, INK)
    elif kind == "film":
        g.rect(1, 2, 14, 12, INK, GREY); g.rect(4, 4, 11, 10, INK, colour)
    elif kind == "button":
        g.rect(1, 4, 14, 10, INK, GREY); g.line(2, 10, 14, 10, (90, 90, 90)); g.line(4, 7, 11, 7, PAPER)
    elif kind == "document":
        g.rect(3, 1, 12, 13, INK, PAPER); g.line(5, 4, 10, 4, colour); g.line(5, 7, 10, 7, colour); g.line(5, 10, 9, 10, colour)
    elif kind == "globe":
        g.circle(7, 7, 6, INK, PAPER); g.line(1, 7, 13, 7, colour); g.line(7, 1, 7, 13, colour)
    elif kind == "mail":
        g.rect(1, 3, 14, 11, INK, PAPER); g.line(1, 3, 7, 8, INK); g.line(14, 3, 8, 8, INK)
    elif kind == "font":
        g.line(3, 13, 7, 1, INK); g.line(7, 1, 11, 13, INK); g.line(5, 8, 9, 8, INK)
    elif kind == "bold":
        for x in (4, 5):
            g.line(x, 1, x, 13, INK)
        for (top, bottom, right) in ((1, 6, 10), (7, 13, 11)):
            g.line(4, top, right - 1, top, INK); g.line(4, bottom, right - 1, bottom, INK)
            g.line(right, top + 1, right, bottom - 1, INK); g.line(right - 1, top + 1, right - 1, bottom - 1, INK)
    elif kind == "italic":
        g.line(6, 13, 9, 1, INK); g.line(7, 13, 10, 1, INK); g.line(5, 13, 8, 13, INK); g.line(8, 1, 11, 1, INK)
    elif kind == "underline":
        g.line(4, 1, 4, 9, INK); g.line(11, 1, 11, 9, INK); g.line(4, 9, 11, 9, INK); g.line(3, 12, 12, 12, INK)
    elif kind == "colour":
        g.line(3, 10, 7, 1, INK); g.line(7, 1, 11, 10, INK); g.rect(1, 12, 14, 14, colour, colour)
    elif kind == "combo":
        g.rect(1, 3, 14, 11, INK, PAPER); g.line(10, 6, 12, 6, INK); g.set(11, 7, INK)
    elif kind == "timeline":
        g.line(1, 7, 14, 7, INK)
        for x in (3, 7, 11):
            g.rect(x - 1, 4, x + 1, 6, colour, colour)
    elif kind == "bars":
        g.rect(2, 2, 9, 4, INK, colour); g.rect(5, 6, 13, 8, INK, colour); g.rect(3, 10, 8, 12, INK, colour)
    elif kind == "filter":
        g.line(1, 2, 14, 2, INK); g.line(1, 2, 6, 8, INK); g.line(14, 2, 9, 8, INK)
        g.line(6, 8, 6, 13, INK); g.line(9, 8, 9, 12, INK); g.line(6, 13, 9, 12, INK)
    elif kind == "flag":
        g.line(3, 1, 3, 13, INK); g.rect(4, 1, 12, 7, colour, colour)
    elif kind == "calendar":
        g.rect(1, 2, 14, 13, INK, PAPER); g.rect(1, 2, 14, 4, INK, colour)
        for x in (4, 7, 10):
            for y in (7, 10):
                g.set(x, y, INK)
    elif kind in ("alignleft", "center", "alignright"):
        for i, y in enumerate((2, 5, 8, 11)):
            w = 12 if i % 2 == 0 else 8
            x0 = {"alignleft": 1, "center": (15 - w) // 2, "alignright": 14 - w}[kind]
            g.line(x0, y, x0 + w - 1, y, INK)
    elif kind == "ruler":
        g.rect(0, 4, 15, 10, INK, YELLOW)
        for x in range(2, 15, 3):
            g.line(x, 5, x, 7 if x % 2 else 6, INK)
    elif kind in ("bullets", "numbers"):
        for y in (2, 7, 12):
            if kind == "bullets":
                g.rect(1, y - 1, 3, y + 1, colour, colour)
            else:
                g.line(2, y - 1, 2, y + 1, colour)
            g.line(6, y, 14, y, INK)
    elif kind == "spelling":
        g.line(1, 9, 3, 1, INK); g.line(3, 1, 5, 9, INK); g.line(2, 6, 4, 6, INK)
        g.line(7, 1, 7, 9, INK); g.line(7, 1, 9, 1, INK); g.line(7, 5, 9, 5, INK); g.line(7, 9, 9, 9, INK)
        g.line(10, 2, 10, 4, INK); g.line(10, 6, 10, 8, INK)
        g.line(6, 11, 8, 13, GREEN); g.line(8, 13, 13, 8, GREEN)
    elif kind == "table":
        g.rect(1, 2, 14, 12, INK, PAPER); g.rect(1, 2, 14, 4, INK, colour)
        g.line(1, 8, 14, 8, INK); g.line(5, 2, 5, 12, INK); g.line(10, 2, 10, 12, INK)
    elif kind == "hyperlink":
        g.circle(7, 7, 6, INK, PAPER); g.line(1, 7, 13, 7, colour); g.line(7, 1, 7, 13, colour)
        g.line(4, 12, 11, 12, colour)
    elif kind in ("superscript", "subscript"):
        g.line(1, 4, 7, 12, INK); g.line(7, 4, 1, 12, INK)
        y = 1 if kind == "superscript" else 10
        g.line(10, y, 13, y, colour); g.line(13, y, 13, y + 2, colour); g.line(10, y + 2, 13, y + 2, colour)
        g.line(10, y + 2, 10, y + 4, colour); g.line(10, y + 4, 13, y + 4, colour)
    elif kind in ("outdent", "indent"):
        for y in (2, 12):
            g.line(1, y, 14, y, INK)
        for y in (5, 7, 9):
            g.line(7, y, 14, y, INK)
        if kind == "indent":
            g.line(1, 4, 4, 7, colour); g.line(4, 7, 1, 10, colour)
        else:
            g.line(4, 4, 1, 7, colour); g.line(1, 7, 4, 10, colour)
    elif kind == "clip":
        g.line(5, 3, 5, 12, INK); g.line(5, 12, 9, 12, INK); g.line(9, 12, 9, 1, INK); g.line(9, 1, 3, 1, INK)
        g.line(3, 1, 3, 13, INK); g.line(3, 13, 11, 13, INK); g.line(11, 13, 11, 4, INK)
    elif kind == "iconsgrid":
        for i, c in enumerate((RED, GREEN, BLUE, ORANGE)):
            x, y = 1 + 7 * (i % 2), 1 + 7 * (i // 2)
            g.rect(x, y, x + 5, y + 5, INK, c)
    elif kind == "tick":
        g.line(2, 7, 5, 11, colour); g.line(5, 11, 13, 2, colour); g.line(3, 7, 5, 10, colour); g.line(5, 10, 12, 2, colour)
    elif kind == "square":
        g.rect(2, 2, 13, 12, INK); g.rect(4, 4, 11, 10, colour, colour)
    elif kind == "info":
        g.circle(7, 7, 6, INK, colour); g.set(7, 3, PAPER); g.line(7, 6, 7, 11, PAPER)
    elif kind == "diamond":
        for y in range(1, 14):
            w = 6 - abs(7 - y)
            g.line(7 - w, y, 7 + w, y, colour)
        g.line(7, 3, 7, 8, PAPER); g.set(7, 10, PAPER)
    elif kind == "downarrow":
        g.line(5, 1, 5, 8, colour); g.line(6, 1, 6, 8, colour); g.line(2, 8, 9, 8, colour)
        for y in range(8, 13):
            g.line(2 + (y - 8), y, 9 - (y - 8), y, colour)
        g.line(12, 1, 12, 8, RED); g.set(12, 11, RED)
    elif kind == "highlight":
        g.line(3, 10, 7, 1, INK); g.line(7, 1, 11, 10, INK); g.line(5, 6, 9, 6, INK)
        g.rect(1, 12, 14, 14, colour, colour)
    return g


def greyed(c):
    """The disabled look of a strip: every drawn pixel a light grey."""
    out = Canvas(c.w, c.h)
    for y in range(c.h):
        for x in range(c.w):
            if c.px[y][x] != KEY:
                out.set(x, y, (170, 170, 170))
    return out


STRIPS = {
    "standard": ["new", "open", "save", "cut", "copy", "paste", "print", "undo", "redo"],
    "display": ["zoomin", "zoomout", "combo", "fit", "node", "branch", "note", "overview"],
    "object": ["picture", "sound", "film", "button", "document", "globe", ("film", ORANGE)],
    "formatting": ["font", "combo", "bold", "italic", "underline", ("colour", RED)],
    "timeline": [("timeline", BLUE), ("timeline", GREEN), ("flag", ORANGE), ("flag", GREEN), "bars"],
    "filter": ["filter", ("filter", RED), ("flag", RED), ("flag", ORANGE), ("flag", YELLOW), ("flag", GREEN), ("flag", BLUE)],
    "gantt": [("bars", BLUE), ("bars", GREEN), ("link", BLUE), ("link", ORANGE), "calendar", ("flag", RED), ("timeline", ORANGE), ("bars", ORANGE)],
    "noteeditor": ["font", "combo", "bold", "italic", "underline", ("highlight", YELLOW), ("colour", RED),
                   "alignleft", "center", "alignright", "undo", "redo", "ruler", "numbers", "bullets",
                   "spelling", "picture", "table", "hyperlink", "superscript", "subscript"],
    "outline": ["outdent", "indent", "numbers"],
    "outlinecells": ["picture", "note", "clip", "zoomin", "iconsgrid", ("tick", GREY), "square", "info",
                     ("calendar", BLUE), ("calendar", RED), ("tick", GREEN), ("diamond", RED), ("downarrow", BLUE)],
    "viewas": [("node", BLUE), ("document", BLUE), ("bars", GREEN), ("node", GREEN), ("node", ORANGE), ("timeline", BLUE)],
}


def strip(names):
    c = Canvas(16 * len(names), 15)
    for i, n in enumerate(names):
        kind, colour = n if isinstance(n, tuple) else (n, BLUE)
        c.blit(glyph(kind, colour), 16 * i, 0)
    return c


def write_cur(canvas, path, hotspot):
    # As an icon, but of resource type 2, with the hot spot where an icon keeps planes and depth.
    xor = bytearray()
    mask_row = ((canvas.w + 31) // 32) * 4
    mask = bytearray(mask_row * canvas.h)
    for i, y in enumerate(range(canvas.h - 1, -1, -1)):
        for x, (r, g, b) in enumerate(canvas.px[y]):
            clear = (r, g, b) == KEY
            xor += bytes((b, g, r, 0 if clear else 255))
            if clear:
                mask[i * mask_row + x // 8] |= 0x80 >> (x % 8)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", canvas.w % 256, canvas.h % 256, 0, 0, hotspot[0], hotspot[1],
                        len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(header + entry + image)


def arrow_cursor():
    """The standard pointer, white with a black rim, its tip at the top-left corner."""
    c = Canvas(32, 32)
    outline = [(0, 0), (0, 16), (4, 12), (7, 18), (9, 17), (6, 11), (11, 11)]

    def inside(px, py):
        hit = False
        for (x0, y0), (x1, y1) in zip(outline, outline[1:] + outline[:1]):
            if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit

    for y in range(20):
        for x in range(12):
            if inside(x + 0.5, y + 0.5):
                c.set(x, y, PAPER)
    for (x0, y0), (x1, y1) in zip(outline, outline[1:] + outline[:1]):
        c.line(x0, y0, x1, y1, (0, 0, 0))
    return c


def branch_move_cursor():
    """Moving a branch: the pointer carrying a small topic on its branch."""
    c = arrow_cursor()
    c.line(11, 20, 16, 25, INK)
    c.rect(16, 21, 30, 29, INK, PAPER)
    c.line(18, 27, 28, 27, BLUE)
    return c


def no_drop_cursor():
    """Nowhere to put the branch: the pointer with a crossed-out circle."""
    c = arrow_cursor()
    c.circle(23, 23, 7.5, RED)
    c.circle(23, 23, 6.5, RED)
    for d in range(-5, 6):
        c.set(23 + d, 23 - d, RED)
        c.set(24 + d, 23 - d, RED)
    return c


def picture_move_cursor():
    """Moving a floating picture: the pointer carrying a framed picture."""
    c = arrow_cursor()
    c.rect(14, 17, 30, 30, INK, (200, 225, 250))
    for x in range(15, 30):
        for y in range(24, 30):
            if y - 24 >= abs(x - 20) - 2:
                c.set(x, y, GREEN)
    c.circle(26, 20, 1.5, YELLOW, YELLOW)
    return c


def map_icon(size, colour):
    """Three nodes around a centre: the program's mark, in the given colour."""
    c = Canvas(size, size)
    s = size / 32.0
    centre = (16 * s, 16 * s)
    for (x, y) in ((6, 7), (26, 8), (16, 27)):
        c.line(round(centre[0]), round(centre[1]), round(x * s), round(y * s), INK)
        c.line(round(centre[0]) + 1, round(centre[1]), round(x * s) + 1, round(y * s), INK)
        c.circle(x * s, y * s, 4 * s, INK, ORANGE)
    c.circle(centre[0], centre[1], 7 * s, INK, colour)
    return c


def doc_icon(size, colour, template):
    c = Canvas(size, size)
    s = size / 32.0
    c.rect(round(5 * s), round(2 * s), round(26 * s), round(29 * s), INK, PAPER if not template else (235, 240, 250))
    c.blit(map_icon(round(18 * s), colour), round(7 * s), round(8 * s))
    return c


def folder_icon(opened):
    """A small folder for the template tree; the open one shows its front tipped forward."""
    c = Canvas(16, 16)
    c.rect(1, 2, 6, 4, INK, YELLOW)
    c.rect(1, 4, 14, 13, INK, YELLOW)
    if opened:
        c.rect(3, 7, 15, 13, INK, (250, 225, 120))
    return c


def template_icon():
    """A template in the template list: a page with a centre and two branches."""
    c = Canvas(16, 16)
    c.rect(2, 1, 13, 14, INK, (235, 240, 250))
    c.line(7, 8, 4, 4, INK); c.line(7, 8, 11, 5, INK)
    c.rect(3, 3, 5, 5, INK, ORANGE); c.rect(10, 4, 12, 6, INK, ORANGE)
    c.rect(6, 7, 9, 10, INK, GREEN)
    return c


def splash():
    c = Canvas(445, 320, (245, 247, 250))
    c.rect(0, 0, 444, 319, INK)
    for x in range(1, 444):
        for y in range(1, 70):
            t = y / 70.0
            c.set(x, y, (round(50 + 40 * t), round(110 + 40 * t), round(200 + 30 * t)))
    for (y, col) in ((120, GREEN), (178, ORANGE), (236, RED), (294, BLUE)):
        c.line(110, 178, 200, y, INK)
        c.line(110, 179, 200, y + 1, INK)
        c.rect(200, y - 9, 290, y + 9, INK, col)
        for sub in (-1, 1):
            c.line(290, y, 330, y + sub * 12, INK)
            c.rect(330, y + sub * 12 - 4, 380, y + sub * 12 + 4, INK, PAPER)
    c.blit(map_icon(96, BLUE), 40, 130)
    return c


# The few words the pictures carry are set in Liberation Sans, the face the program's own texts
# map to, rendered anti-aliased by ImageMagick and blended onto the picture.
FONT_DIR = "/usr/share/fonts/truetype/liberation"


def text(c, x, y, words, colour, size=17, bold=False):
    """Draws words with the top of their line at y; returns their width."""
    import subprocess
    font = os.path.join(FONT_DIR, "LiberationSans-Bold.ttf" if bold else "LiberationSans-Regular.ttf")
    args = ["convert", "-background", "none", "-fill", "rgb(%d,%d,%d)" % colour, "-font", font,
            "-pointsize", str(size), "label:" + words]
    w, h = map(int, subprocess.run(args + ["-format", "%w %h", "info:"], check=True,
                                   capture_output=True, text=True).stdout.split())
    rgba = subprocess.run(args + ["-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    for j in range(h):
        for i in range(w):
            r, g, b, a = rgba[(j * w + i) * 4:(j * w + i) * 4 + 4]
            if a == 0 or not (0 <= x + i < c.w and 0 <= y + j < c.h):
                continue
            under = c.px[y + j][x + i]
            c.set(x + i, y + j, tuple(round((v * a + u * (255 - a)) / 255) for v, u in zip((r, g, b), under)))
    return w


# The intro screen's hot areas, as the dialog tests them: new map, open map, recent maps.
INTRO_AREAS = ((55, 58, 255, 121), (35, 122, 235, 185), (35, 190, 385, 274))
INTRO_HOVER = (230, 238, 250)


def intro(highlight):
    """The intro screen's picture; the highlight version marks every area, and the dialog
    copies the hovered area's part of it over the plain one."""
    c = Canvas(420, 320, PAPER)
    for x in range(420):
        for y in range(46):
            t = y / 46.0
            c.set(x, y, (round(50 + 40 * t), round(110 + 40 * t), round(200 + 30 * t)))
    text(c, 20, 12, "Welcome", PAPER, size=20, bold=True)
    c.blit(map_icon(24, PAPER), 380, 11)
    if highlight:
        for (x0, y0, x1, y1) in INTRO_AREAS:
            c.rect(x0, y0, x1, y1, BLUE, INTRO_HOVER)
    c.blit(map_icon(32, BLUE), 65, 74)
    text(c, 110, 80, "New map", INK)
    c.blit(doc_icon(32, BLUE, False), 45, 138)
    text(c, 90, 144, "Open map", INK)
    text(c, 45, 188, "Recent maps", INK)
    c.line(10, 282, 409, 282, GREY)
    return c


def write_handdrawn_emf(path):
    """The outline of the hand-drawn main topic in a 100 x 100 box: a move to its left middle,
    then four Bezier curves round it, a little off true as a hand would draw them."""
    start = (0, 52)
    curves = [(0, 22), (22, 1), (51, 0),
              (80, -1), (100, 20), (99, 49),
              (98, 79), (78, 100), (49, 99),
              (20, 98), (1, 80), (0, 52)]
    records = struct.pack("<IIii", 27, 16, *start)  # EMR_MOVETOEX
    points = b"".join(struct.pack("<hh", x, y) for x, y in curves)
    records += struct.pack("<II4iI", 88, 28 + len(points), 0, -1, 100, 100, len(curves)) + points
    records += struct.pack("<IIIII", 14, 20, 0, 16, 20)  # EMR_EOF
    size = 88 + len(records)
    header = struct.pack("<II4i4iIIIIHHIII", 1, 88, 0, -1, 100, 100, 0, 0, 2646, 2646,
                         0x464D4520, 0x10000, size, 4, 1, 0, 0, 0, 0)
    header += struct.pack("<iiii", 1024, 768, 271, 203)
    with open(path, "wb") as f:
        f.write(header + records)


def object_icon(kind):
    # The kinds of attached object, as the object lists show them.
    c = Canvas(16, 16)
    if kind == "button":
        c.rect(1, 4, 14, 11, INK, GREY); c.rect(2, 5, 13, 10, PAPER, PAPER); c.line(4, 7, 11, 7, INK)
    elif kind == "picture":
        c.rect(1, 2, 14, 13, INK, PAPER); c.circle(5, 5, 1, ORANGE, ORANGE)
        c.line(2, 12, 6, 8, GREEN); c.line(6, 8, 9, 11, GREEN); c.line(9, 11, 13, 6, GREEN)
    elif kind == "sound":
        c.rect(2, 6, 5, 10, INK, GREY); c.line(5, 6, 9, 2, INK); c.line(5, 10, 9, 14, INK)
        c.line(9, 2, 9, 14, INK); c.line(11, 5, 11, 11, BLUE); c.line(13, 3, 13, 13, BLUE)
    elif kind == "hyperlink":
        c.circle(7, 8, 6, BLUE, PAPER); c.line(1, 8, 13, 8, BLUE); c.line(7, 2, 7, 14, BLUE)
    elif kind == "document":
        c.rect(3, 1, 12, 14, INK, PAPER); c.line(5, 4, 10, 4, BLUE); c.line(5, 7, 10, 7, BLUE)
        c.line(5, 10, 10, 10, BLUE)
    elif kind == "video":
        c.rect(1, 3, 14, 12, INK, INK); c.rect(3, 5, 12, 10, BLUE, BLUE)
    elif kind == "flash":
        c.rect(1, 1, 14, 14, RED, RED); c.line(10, 3, 5, 8, PAPER); c.line(5, 8, 10, 8, PAPER)
        c.line(10, 8, 5, 13, PAPER)
    elif kind == "note":
        c.rect(2, 2, 13, 13, INK, YELLOW); c.line(4, 5, 11, 5, INK); c.line(4, 8, 11, 8, INK)
        c.line(4, 11, 8, 11, INK)
    elif kind == "connection":
        c.circle(3, 12, 2, INK, GREEN); c.circle(12, 3, 2, INK, GREEN); c.line(4, 10, 10, 4, INK)
    return c


def marker(kind):
    # A topic's markers: the dot of its attached objects and the sign of its comment. White is
    # the key the map makes transparent.
    c = Canvas(9, 9, PAPER)
    if kind == "objectdot":
        c.circle(4, 4, 3.5, INK, (140, 230, 20))
    elif kind == "textnote":
        c.rect(0, 0, 8, 8, INK, YELLOW); c.line(2, 3, 6, 3, INK); c.line(2, 5, 6, 5, INK)
    return c


OBJECT_ICONS = ["button", "picture", "sound", "hyperlink", "document", "video", "flash", "note",
                "connection"]


# The placement dialog's pictures of the kinds of exported object: a 30-pixel picture for a cell
# and a 16-pixel icon for the list, both on white, which the dialog masks out.
HTML_KIND_PICTURES = {"image": "picture", "button": "button", "textlink": "hyperlink",
                      "branchconnection": "connection", "textobject": "document", "flash": "flash",
                      "sound": "sound", "movie": "video", "comment": "note", "textnote": "note",
                      "floatingcomment": "note"}


def on_white(canvas):
    for row in canvas.px:
        for x, c in enumerate(row):
            if c == KEY:
                row[x] = PAPER
    return canvas


def write_html_kind_pictures(out):
    os.makedirs(out, exist_ok=True)
    for keyword, kind in HTML_KIND_PICTURES.items():
        icon = object_icon(kind)
        write_bmp(on_white(object_icon(kind)), os.path.join(out, keyword + "_t.bmp"))
        big = Canvas(30, 30, PAPER)
        for y in range(15):
            for x in range(15):
                c = icon.px[y][x]
                if c != KEY:
                    big.rect(2 * x, 2 * y, 2 * x + 1, 2 * y + 1, c, c)
        write_bmp(big, os.path.join(out, keyword + ".bmp"))


# A 3 x 5 pixel font for the numbering styles' samples.
TINY_FONT = {
    "4": ["1.1", "1.1", "111", "..1", "..1"], "5": ["111", "1..", "111", "..1", "111"],
    "6": ["111", "1..", "111", "1.1", "111"], ".": ["...", "...", "...", "...", ".1."],
    ")": ["1..", ".1.", ".1.", ".1.", "1.."], "I": ["111", ".1.", ".1.", ".1.", "111"],
    "V": ["1.1", "1.1", "1.1", "1.1", ".1."], "D": ["11.", "1.1", "1.1", "1.1", "11."],
    "E": ["111", "1..", "11.", "1..", "111"], "F": ["111", "1..", "11.", "1..", "1.."],
    "d": ["..1", "..1", "111", "1.1", "111"], "e": ["...", "111", "111", "1..", "111"],
    "f": [".11", ".1.", "111", ".1.", ".1."], "i": [".1.", "...", ".1.", ".1.", ".1."],
    "v": ["...", "...", "1.1", "1.1", ".1."],
}


def tiny_text(c, x, y, text, colour, scale=2):
    for ch in text:
        rows = TINY_FONT.get(ch)
        if rows:
            for j, row in enumerate(rows):
                for i, bit in enumerate(row):
                    if bit == "1":
                        c.rect(x + i * scale, y + j * scale, x + i * scale + scale - 1,
                               y + j * scale + scale - 1, colour, colour)
        x += 4 * scale
    return x


def bullet_mark(c, kind, x, y):
    # A bullet symbol centred on (x, y).
    if kind == "round":
        c.circle(x, y, 3, INK, INK)
    elif kind == "square":
        c.rect(x - 3, y - 3, x + 3, y + 3, INK, INK)
    elif kind == "hollow":
        c.rect(x - 3, y - 3, x + 3, y + 3, INK, PAPER)
    elif kind == "diamond":
        for d in range(4):
            c.line(x - 3 + d, y - d, x + 3 - d, y - d, INK); c.line(x - 3 + d, y + d, x + 3 - d, y + d, INK)
    elif kind == "diamonds":
        for dx, dy in ((-3, 0), (3, 0), (0, -3), (0, 3)):
            c.rect(x + dx - 1, y + dy - 1, x + dx + 1, y + dy + 1, INK, INK)
    elif kind == "arrow":
        for d in range(4):
            c.line(x - 3 + d, y - 3 + d, x - 3 + d, y + 3 - d, INK)
        c.line(x + 1, y, x + 3, y, INK)
    elif kind == "check":
        c.line(x - 4, y, x - 1, y + 3, GREEN); c.line(x - 1, y + 3, x + 4, y - 4, GREEN)
        c.line(x - 4, y + 1, x - 1, y + 4, GREEN); c.line(x - 1, y + 4, x + 4, y - 3, GREEN)


def list_sample(marks, chosen):
    """A list style's sample as the bullets dialog shows it: three lines of grey text, each after
    its mark; the chosen one inside a blue frame."""
    w, h = 96, 100
    c = Canvas(w, h, PAPER)
    c.rect(0, 0, w - 1, h - 1, GREY)
    for n in range(3):
        y = 22 + n * 28
        mark = marks[n] if marks else None
        x = 30
        if isinstance(mark, str) and mark in ("round", "square", "hollow", "diamond", "diamonds", "arrow", "check"):
            bullet_mark(c, mark, 16, y)
        elif mark:
            x = max(30, tiny_text(c, 8, y - 5, mark, INK) + 4)
        else:
            x = 10
        c.rect(x, y - 1, w - 10, y + 1, GREY, GREY)
    if chosen:
        for d in range(3):
            c.rect(d, d, w - 1 - d, h - 1 - d, BLUE)
    return c


BULLET_SAMPLES = {
    894: None, 882: ["round"] * 3, 884: ["square"] * 3, 887: ["hollow"] * 3, 892: ["diamond"] * 3,
    890: ["diamonds"] * 3, 896: ["arrow"] * 3, 898: ["check"] * 3,
    900: ["4.", "5.", "6."], 910: ["4)", "5)", "6)"], 908: ["IV.", "V.", "VI."], 904: ["D.", "E.", "F."],
    915: ["d)", "e)", "f)"], 902: ["d.", "e.", "f."], 906: ["iv.", "v.", "vi."],
}
# The chosen picture of each normal one.
BULLET_CHOSEN = {894: 895, 882: 883, 884: 885, 887: 889, 892: 893, 890: 891, 896: 897, 898: 899,
                 900: 901, 910: 914, 908: 909, 904: 905, 915: 911, 902: 903, 906: 907}


def tick_icon():
    c = Canvas(16, 16)
    c.line(2, 8, 6, 12, GREEN); c.line(6, 12, 13, 3, GREEN)
    c.line(2, 9, 6, 13, GREEN); c.line(6, 13, 13, 4, GREEN)
    return c


def library_icon(kind):
    # The icon library a person puts on topics: 16 x 16, transparent round the shape.
    c = Canvas(16, 16)
    flags = {"flag-red": RED, "flag-green": GREEN, "flag-blue": BLUE, "flag-orange": ORANGE}
    if kind in flags:
        c.line(3, 1, 3, 15, INK); c.line(4, 1, 4, 15, INK)
        c.rect(5, 1, 13, 8, flags[kind], flags[kind])
    elif kind == "star":
        points = [(8 + (6.5 if i % 2 == 0 else 2.8) * math.sin(i * math.pi / 5),
                   8.5 - (6.5 if i % 2 == 0 else 2.8) * math.cos(i * math.pi / 5)) for i in range(10)]
        for y in range(16):
            for x in range(16):
                inside = False
                for i in range(10):
                    (x0, y0), (x1, y1) = points[i], points[(i + 1) % 10]
                    if (y0 > y + 0.5) != (y1 > y + 0.5) and x + 0.5 < x0 + (y + 0.5 - y0) * (x1 - x0) / (y1 - y0):
                        inside = not inside
                if inside:
                    c.set(x, y, YELLOW)
        for i in range(10):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % 10]
            c.line(round(x0), round(y0), round(x1), round(y1), ORANGE)
    elif kind == "check":
        c.circle(7.5, 7.5, 7, GREEN, GREEN)
        for d in (0, 1):
            c.line(4, 7 + d, 7, 10 + d, PAPER); c.line(7, 10 + d, 11, 4 + d, PAPER)
    elif kind == "cross":
        c.circle(7.5, 7.5, 7, RED, RED)
        for d in (0, 1):
            c.line(4 + d, 4, 11 + d, 11, PAPER); c.line(11 + d, 4, 4 + d, 11, PAPER)
    elif kind == "question":
        c.circle(7.5, 7.5, 7, BLUE, BLUE)
        c.line(5, 5, 6, 3, PAPER); c.line(6, 3, 9, 3, PAPER); c.line(9, 3, 10, 5, PAPER)
        c.line(10, 5, 8, 8, PAPER); c.line(8, 8, 8, 9, PAPER); c.rect(7, 11, 8, 12, PAPER, PAPER)
    elif kind == "warning":
        for y in range(1, 15):
            half = (y - 1) * 7 // 13
            c.line(7 - half, y, 8 + half, y, YELLOW)
        c.line(1, 14, 14, 14, INK); c.line(7, 1, 1, 14, INK); c.line(8, 1, 14, 14, INK)
        c.rect(7, 5, 8, 10, INK, INK); c.rect(7, 12, 8, 12, INK, INK)
    elif kind in ("arrow-up", "arrow-down", "arrow-left", "arrow-right"):
        a = Canvas(16, 16)
        for d in range(6):
            a.line(7 - d, 2 + d, 8 + d, 2 + d, GREEN)
        a.rect(5, 8, 10, 14, GREEN, GREEN)
        for y in range(16):
            for x in range(16):
                sx, sy = {"arrow-up": (x, y), "arrow-down": (x, 15 - y),
                          "arrow-left": (y, 15 - x), "arrow-right": (15 - y, x)}[kind]
                c.set(x, y, a.px[sy][sx])
    elif kind == "heart":
        c.circle(4.5, 5, 3.5, RED, RED); c.circle(10.5, 5, 3.5, RED, RED)
        for y in range(6, 15):
            half = (14 - y) * 7 // 8
            c.line(7 - half, y, 8 + half, y, RED)
    elif kind == "idea":
        c.circle(7.5, 6, 5, ORANGE, YELLOW); c.rect(5, 11, 10, 14, INK, GREY); c.line(6, 13, 9, 13, INK)
    elif kind == "clock":
        c.circle(7.5, 7.5, 7, INK, PAPER); c.line(7, 3, 7, 8, INK); c.line(7, 8, 11, 10, INK)
    elif kind == "person":
        c.circle(7.5, 4, 3, INK, ORANGE); c.circle(7.5, 14, 6, INK, BLUE)
        for x in range(16):
            c.set(x, 15, KEY)
    elif kind == "house":
        for d in range(7):
            c.line(7 - d, 1 + d, 8 + d, 1 + d, RED)
        c.rect(2, 8, 13, 14, INK, PAPER); c.rect(6, 10, 9, 14, INK, BLUE)
    elif kind == "mail":
        c.rect(1, 3, 14, 12, INK, PAPER); c.line(1, 3, 7, 8, INK); c.line(14, 3, 8, 8, INK)
    elif kind == "phone":
        c.rect(4, 1, 11, 14, INK, GREY); c.rect(5, 2, 10, 7, INK, PAPER)
        for y in (9, 11):
            for x in (5, 7, 9):
                c.set(x, y, INK); c.set(x + 1, y, INK)
    elif kind == "money":
        c.circle(7.5, 7.5, 7, ORANGE, YELLOW); c.line(7, 2, 7, 13, INK); c.line(8, 2, 8, 13, INK)
        c.line(10, 4, 5, 4, INK); c.line(5, 4, 5, 7, INK); c.line(5, 7, 10, 7, INK)
        c.line(10, 7, 10, 11, INK); c.line(10, 11, 5, 11, INK)
    return c


LIBRARY_ICONS = ["flag-red", "flag-green", "flag-blue", "flag-orange", "star", "check", "cross",
                 "question", "warning", "arrow-up", "arrow-down", "arrow-left", "arrow-right",
                 "heart", "idea", "clock", "person", "house", "mail", "phone", "money"]


def calendar_arrow(left):
    """The month grid's arrows, on the grey of its title band."""
    c = Canvas(16, 16, (192, 192, 192))
    for i in range(6):
        x = 5 + i if left else 10 - i
        for y in range(7 - i, 9 + i):
            c.set(x, y, (0, 0, 0))
    return c


def player_button(kind):
    """The video browser's flat button: normal, hot (raised), pressed (sunken) and disabled."""
    w, h = 22, 20
    c = Canvas(4 * w, h)

    def face(ox, oy, colour):
        if kind == "play":
            for i in range(9):
                for y in range(oy + 5 + i // 2, oy + 15 - i // 2):
                    c.set(ox + 8 + i, y, colour)
        elif kind == "pause":
            c.rect(ox + 7, oy + 5, ox + 9, oy + 14, colour, colour)
            c.rect(ox + 12, oy + 5, ox + 14, oy + 14, colour, colour)
        else:
            c.rect(ox + 7, oy + 5, ox + 14, oy + 14, colour, colour)

    colour = {"play": GREEN, "pause": BLUE, "stop": RED}[kind]
    light, dark = PAPER, (110, 110, 110)
    face(0, 0, colour)
    face(w, 0, colour)
    c.line(w, 0, 2 * w - 1, 0, light); c.line(w, 0, w, h - 1, light)
    c.line(w, h - 1, 2 * w - 1, h - 1, dark); c.line(2 * w - 1, 0, 2 * w - 1, h - 1, dark)
    face(2 * w + 1, 1, colour)
    c.line(2 * w, 0, 3 * w - 1, 0, dark); c.line(2 * w, 0, 2 * w, h - 1, dark)
    c.line(2 * w, h - 1, 3 * w - 1, h - 1, light); c.line(3 * w - 1, 0, 3 * w - 1, h - 1, light)
    face(3 * w, 0, (170, 170, 170))
    return c


def deadline_marker():
    """The Gantt chart's deadline marker, 11 by 12: an arrow pointing down at the deadline."""
    c = Canvas(11, 12)
    edge = (30, 90, 40)
    c.rect(4, 0, 6, 5, edge, GREEN)
    for i in range(6):
        for x in range(i, 11 - i):
            c.set(x, 5 + i, GREEN)
        c.set(i, 5 + i, edge)
        c.set(10 - i, 5 + i, edge)
    c.line(0, 5, 3, 5, edge)
    c.line(7, 5, 10, 5, edge)
    return c


def fold_button(minus):
    """The 9 x 9 box with a plus or minus sign that opens or closes a branch of a web outline."""
    c = Canvas(9, 9, PAPER)
    c.rect(0, 0, 8, 8, GREY, PAPER)
    c.line(2, 4, 6, 4, INK)
    if not minus:
        c.line(4, 2, 4, 6, INK)
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "pictures")
    os.makedirs(out, exist_ok=True)
    for name, glyphs in STRIPS.items():
        write_bmp(strip(glyphs), os.path.join(out, name + ".bmp"))
    write_bmp(greyed(strip(STRIPS["noteeditor"])), os.path.join(out, "noteeditor-disabled.bmp"))
    write_ico(map_icon(32, BLUE), os.path.join(out, "nodara.ico"))
    write_ico(doc_icon(32, BLUE, False), os.path.join(out, "map.ico"))
    write_ico(doc_icon(32, GREEN, True), os.path.join(out, "template.ico"))
    write_ico(folder_icon(False), os.path.join(out, "folder-closed.ico"))
    write_ico(folder_icon(True), os.path.join(out, "folder-open.ico"))
    write_ico(template_icon(), os.path.join(out, "template-small.ico"))
    write_bmp(splash(), os.path.join(out, "splash.bmp"))
    write_bmp(intro(False), os.path.join(out, "intro.bmp"))
    write_bmp(intro(True), os.path.join(out, "intro-highlight.bmp"))
    write_png(map_icon(32, BLUE), os.path.join(out, "nodara.png"))
    write_handdrawn_emf(os.path.join(out, "root_handdrawn.emf"))
    write_cur(branch_move_cursor(), os.path.join(out, "branch-move.cur"), (0, 0))
    write_cur(no_drop_cursor(), os.path.join(out, "no-drop.cur"), (0, 0))
    write_cur(picture_move_cursor(), os.path.join(out, "picture-move.cur"), (0, 0))
    for normal, marks in BULLET_SAMPLES.items():
        write_bmp(list_sample(marks, False), os.path.join(out, "list-%d.bmp" % normal))
        write_bmp(list_sample(marks, True), os.path.join(out, "list-%d.bmp" % BULLET_CHOSEN[normal]))
    write_ico(tick_icon(), os.path.join(out, "table-picker-ok.ico"))
    write_bmp(marker("objectdot"), os.path.join(out, "objectdot.bmp"))
    write_bmp(marker("textnote"), os.path.join(out, "textnote.bmp"))
    for kind in OBJECT_ICONS:
        write_ico(object_icon(kind), os.path.join(out, "object-" + kind + ".ico"))
    write_html_kind_pictures(os.path.join(here, "html", "img"))
    write_bmp(on_white(folder_icon(False)), os.path.join(out, "folder.bmp"))
    icons = os.path.join(out, "icons")
    os.makedirs(icons, exist_ok=True)
    for kind in LIBRARY_ICONS:
        write_png(library_icon(kind), os.path.join(icons, kind + ".png"))
    with open(os.path.join(icons, "icons.ini"), "w", newline="\n") as f:
        f.write("".join(kind + ".png\n" for kind in LIBRARY_ICONS))
    write_bmp(calendar_arrow(True), os.path.join(out, "cal-left.bmp"))
    write_bmp(calendar_arrow(False), os.path.join(out, "cal-right.bmp"))
    for kind in ("play", "pause", "stop"):
        write_bmp(player_button(kind), os.path.join(out, "video-" + kind + ".bmp"))
    write_png(deadline_marker(), os.path.join(out, "deadline.png"))
    write_bmp(fold_button(False), os.path.join(out, "fold-expand.bmp"))
    write_bmp(fold_button(True), os.path.join(out, "fold-collapse.bmp"))


if __name__ == "__main__":
    main()
