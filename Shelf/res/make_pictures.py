#!/usr/bin/env python3
"""Draws the catalogue's pictures: the stock pictures of unknown files and videos, the link
overlay, the tree's icons, and the small standard catalogue the installation carries (a few
categories of plain drawings, each folder with its shelf.ini). Run it again after a change."""
import math, os, struct, sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from picturekit import *  # noqa: E402,F403


def fill_poly(c, points, colour):
    """Even-odd fill of a closed polygon."""
    n = len(points)
    for y in range(c.h):
        xs = []
        for i in range(n):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            if (y0 <= y < y1) or (y1 <= y < y0):
                xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
        xs.sort()
        for a, b in zip(xs[0::2], xs[1::2]):
            for x in range(math.ceil(a), math.floor(b) + 1):
                c.set(x, y, colour)


def page(size, fold_colour):
    c = Canvas(size, size, PAPER)
    m = size // 6
    c.rect(m, m // 2, size - m, size - m // 2, INK, PAPER)
    f = size // 5
    fill_poly(c, [(size - m - f, m // 2), (size - m, m // 2 + f), (size - m - f, m // 2 + f)], fold_colour)
    return c


def unknown_picture():
    c = page(96, GREY)
    for t in range(-90, 100, 3):
        a = math.radians(t)
        for w in range(3):
            c.set(round(48 + (12 + w) * math.cos(a)), round(38 + (12 + w) * math.sin(a)), INK)
    for y in range(50, 62):
        for w in range(3):
            c.set(47 + w, y, INK)
    for y in range(68, 72):
        for x in range(47, 50):
            c.set(x, y, INK)
    return c


def video_picture():
    c = Canvas(96, 96, PAPER)
    c.rect(8, 18, 87, 77, INK, (40, 40, 48))
    for x in range(12, 86, 10):
        c.rect(x, 21, x + 5, 25, PAPER, PAPER)
        c.rect(x, 70, x + 5, 74, PAPER, PAPER)
    fill_poly(c, [(38, 34), (62, 47), (38, 61)], ORANGE)
    return c


def shortcut_overlay():
    c = Canvas(12, 12, PAPER)
    c.rect(0, 0, 11, 11, INK, PAPER)
    fill_poly(c, [(3, 8), (3, 5), (6, 5), (6, 3), (9, 6), (6, 9), (6, 7), (5, 7)], BLUE)
    return c


def folder_icon(colour, open_=False):
    c = Canvas(16, 16)
    c.rect(1, 3, 6, 5, INK, colour)
    c.rect(1, 5, 14, 13, INK, colour)
    if open_:
        fill_poly(c, [(3, 8), (15, 8), (13, 14), (1, 14)], tuple(min(255, v + 40) for v in colour))
    return c


def clock_icon(colour):
    c = Canvas(16, 16)
    c.circle(7.5, 7.5, 6.5, INK, colour)
    c.line(8, 8, 8, 3, INK)
    c.line(8, 8, 11, 9, INK)
    return c


def lens_icon():
    c = Canvas(16, 16)
    c.circle(6, 6, 4.5, INK, (220, 235, 250))
    for i in range(5):
        c.set(9 + i, 9 + i, INK)
        c.set(10 + i, 9 + i, INK)
    return c


def star_icon(colour):
    c = Canvas(16, 16)
    points = []
    for i in range(10):
        r = 7 if i % 2 == 0 else 3
        a = math.radians(-90 + 36 * i)
        points.append((7.5 + r * math.cos(a), 8 + r * math.sin(a)))
    fill_poly(c, points, colour)
    return c


def status_icon(colour, mark):
    """A folder with a small sign: dots while it is scanned, a cross when it has gone."""
    c = folder_icon(colour)
    if mark == "busy":
        for x in (4, 7, 10):
            c.rect(x, 9, x + 1, 10, INK, INK)
    else:
        for i in range(6):
            c.set(5 + i, 6 + i, (200, 30, 30))
            c.set(10 - i, 6 + i, (200, 30, 30))
    return c


def warning_icon():
    """The file-exists question's sign: an exclamation mark in a yellow triangle."""
    c = Canvas(32, 32)
    fill_poly(c, [(16, 2), (30.5, 29), (1.5, 29)], INK)
    fill_poly(c, [(16, 5), (28, 27.5), (4, 27.5)], YELLOW)
    c.rect(15, 11, 16, 21, INK, INK)
    c.rect(15, 24, 16, 25, INK, INK)
    return c


def stop_icon():
    """The search button while a search runs: a square that stops it."""
    c = Canvas(16, 16)
    c.rect(3, 3, 12, 12, INK, RED)
    return c


# The standard catalogue: plain drawings, one picture per file.
def shape_picture(kind, colour):
    c = Canvas(120, 90, PAPER)
    if kind == "circle":
        c.circle(60, 45, 32, INK, colour)
    elif kind == "square":
        c.rect(30, 15, 90, 75, INK, colour)
    elif kind == "triangle":
        fill_poly(c, [(60, 10), (100, 80), (20, 80)], colour)
    elif kind == "star":
        pts = []
        for i in range(10):
            r = 38 if i % 2 == 0 else 16
            a = math.radians(-90 + 36 * i)
            pts.append((60 + r * math.cos(a), 46 + r * math.sin(a)))
        fill_poly(c, pts, colour)
    elif kind == "diamond":
        fill_poly(c, [(60, 8), (96, 45), (60, 82), (24, 45)], colour)
    return c


def arrow_picture(direction, colour):
    c = Canvas(120, 90, PAPER)
    pts = [(20, 35), (70, 35), (70, 18), (102, 45), (70, 72), (70, 55), (20, 55)]
    if direction == "left":
        pts = [(120 - x, y) for x, y in pts]
    elif direction == "up":
        pts = [(60 + (y - 45), 45 - (x - 60) * 0.8) for x, y in pts]
    elif direction == "down":
        pts = [(60 - (y - 45), 45 + (x - 60) * 0.8) for x, y in pts]
    fill_poly(c, pts, colour)
    return c


def weather_picture(kind):
    c = Canvas(120, 90, (225, 238, 250))
    if kind in ("sun", "partly"):
        c.circle(50 if kind == "partly" else 60, 40, 18, ORANGE, YELLOW)
        for i in range(12):
            a = math.radians(30 * i)
            c.line(round((50 if kind == "partly" else 60) + 22 * math.cos(a)), round(40 + 22 * math.sin(a)),
                   round((50 if kind == "partly" else 60) + 28 * math.cos(a)), round(40 + 28 * math.sin(a)), ORANGE)
    if kind in ("cloud", "partly", "rain"):
        for cx, cy, r in ((55, 55, 14), (72, 50, 17), (88, 58, 11), (62, 62, 12)):
            c.circle(cx, cy, r, (120, 130, 145), (250, 250, 252))
    if kind == "rain":
        for x in range(52, 95, 9):
            c.line(x, 74, x - 4, 84, BLUE)
    return c


CATALOGUE = {
    "Shapes": ("Shapes", "Formen", [
        ("Circle", "circle", (90, 160, 230), "round, circle"),
        ("Square", "square", (120, 190, 110), "square, box"),
        ("Triangle", "triangle", (235, 150, 60), "triangle"),
        ("Star", "star", (240, 200, 60), "star, favourite"),
        ("Diamond", "diamond", (200, 90, 150), "diamond, rhombus"),
    ]),
    "Arrows": ("Arrows", "Pfeile", [
        ("Right", "right", BLUE, "arrow, right, next"),
        ("Left", "left", GREEN, "arrow, left, back"),
        ("Up", "up", ORANGE, "arrow, up, rise"),
        ("Down", "down", RED, "arrow, down, fall"),
    ]),
    "Weather": ("Weather", "Wetter", [
        ("Sun", "sun", None, "sun, sunny, clear"),
        ("Cloud", "cloud", None, "cloud, cloudy"),
        ("Partly cloudy", "partly", None, "sun, cloud"),
        ("Rain", "rain", None, "rain, wet"),
    ]),
}


def write_catalogue(root):
    for folder, (name, name_deu, pictures) in CATALOGUE.items():
        path = os.path.join(root, folder)
        os.makedirs(path, exist_ok=True)
        with open(os.path.join(path, "shelf.ini"), "w", newline="\r\n") as f:
            f.write("[Settings]\nName=%s\nNameDEU=%s\nValidExtensions=.png;.bmp;.jpg;.gif\n" % (name, name_deu))
        for title, kind, colour, keywords in pictures:
            if folder == "Shapes":
                pic = shape_picture(kind, colour)
            elif folder == "Arrows":
                pic = arrow_picture(kind, colour)
            else:
                pic = weather_picture(kind)
            base = title.replace(" ", "")
            write_png(pic, os.path.join(path, base + ".png"))
            with open(os.path.join(path, base + ".ini"), "w", newline="\r\n") as f:
                f.write("[General]\nDescription=%s\nKeywords=%s\n" % (title, keywords))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_bmp(unknown_picture(), os.path.join(here, "unknown.bmp"))
    write_bmp(video_picture(), os.path.join(here, "video.bmp"))
    write_bmp(shortcut_overlay(), os.path.join(here, "shortcut.bmp"))
    write_ico(folder_icon((240, 200, 110)), os.path.join(here, "user.ico"))
    write_ico(folder_icon((240, 200, 110), True), os.path.join(here, "user-open.ico"))
    write_ico(clock_icon((230, 240, 250)), os.path.join(here, "recent.ico"))
    write_ico(clock_icon((250, 230, 150)), os.path.join(here, "recent-selected.ico"))
    write_ico(lens_icon(), os.path.join(here, "search.ico"))
    write_ico(page(32, GREY), os.path.join(here, "item.ico"))
    write_ico(star_icon((240, 190, 40)), os.path.join(here, "favorites.ico"))
    write_ico(star_icon((250, 220, 120)), os.path.join(here, "favorites-selected.ico"))
    write_ico(folder_icon((150, 190, 230)), os.path.join(here, "connected.ico"))
    write_ico(folder_icon((150, 190, 230), True), os.path.join(here, "connected-open.ico"))
    write_ico(folder_icon((180, 210, 240)), os.path.join(here, "connected-sub.ico"))
    write_ico(folder_icon((180, 210, 240), True), os.path.join(here, "connected-sub-open.ico"))
    write_ico(status_icon((200, 200, 200), "busy"), os.path.join(here, "refreshing.ico"))
    write_ico(status_icon((200, 200, 200), "gone"), os.path.join(here, "folder-missing.ico"))
    write_ico(warning_icon(), os.path.join(here, "warning.ico"))
    write_ico(stop_icon(), os.path.join(here, "search-stop.ico"))
    write_catalogue(os.path.join(here, "catalogue"))


if __name__ == "__main__":
    main()
