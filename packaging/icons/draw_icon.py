#!/usr/bin/env python3
"""The program's icon: the QK Vireo open, from the front, drawn from the same
pieces as every picture of the demonstration (content/parts, "The product's
look" in content/PLAN.md), in the colours of the case, its dark outline and
keys, and the screen's greenish-grey glass with a few rows of dark pixels.

Each size takes the piece that fits it pixel for pixel, centred (the 16 and 24
pixel pieces are drawn here, in the same language), and the SVG is the largest
piece as vector rectangles:

    draw_icon.py PARTS-DIR OUT-DIR     writes OUT-DIR/NxN.png and qk-vireo-demo.svg
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
# size: (piece, folder, scale)
SIZES = {16: ("vireo-16.draw", HERE, 1), 24: ("vireo-24.draw", HERE, 1),
         32: ("vireo-s.draw", None, 1), 48: ("vireo-48.draw", HERE, 1),
         64: ("vireo-m.draw", None, 1), 128: ("vireo-xl.draw", None, 1),
         256: ("vireo-xl.draw", None, 2)}
SVG_PIECE = "vireo-xl.draw"
CASE, INK, GLASS, PIXEL = (0xE6, 0xE4, 0xDC), (0x26, 0x2A, 0x28), (0xB0, 0xBC, 0x9C), (0x28, 0x30, 0x2C)


def read_piece(path):
    """(width, height, rectangles as (x, y, w, h, thick), pixels {(x, y): dark})"""
    w = h = 0
    rects, px, ink = [], {}, True
    for line in open(path):
        words = line.split("#")[0].split()
        if not words:
            continue
        cmd = words[0]
        nums = [int(v) for v in words[1:] if "=" not in v] if cmd != "ink" else []
        opts = dict(v.split("=") for v in words[1:] if "=" in v)
        if cmd == "size":
            w, h = nums
        elif cmd == "ink":
            ink = words[1] == "dark"
        elif cmd == "rect":
            x, y, rw, rh = nums
            t = int(opts.get("thick", 1))
            rects.append((x, y, rw, rh))
            for yy in range(y, y + rh):
                for xx in range(x, x + rw):
                    if xx < x + t or xx >= x + rw - t or yy < y + t or yy >= y + rh - t:
                        px[(xx, yy)] = ink
        elif cmd == "fill":
            x, y, rw, rh = nums
            pattern = opts.get("pattern", "solid")
            for yy in range(y, y + rh):
                for xx in range(x, x + rw):
                    if pattern == "solid" or (pattern == "half" and (xx + yy) % 2 == 0) or \
                            (pattern == "quarter" and xx % 2 == 0 and yy % 2 == 0):
                        px[(xx, yy)] = ink
        else:
            sys.exit(f"draw_icon: {path}: {cmd} is not drawn here")
    return w, h, rects, px


def screen_of(rects):
    """The screen: the rectangle that lies inside another (the lid)."""
    for r in rects:
        for o in rects:
            if o != r and o[0] <= r[0] and o[1] <= r[1] and r[0] + r[2] <= o[0] + o[2] and \
                    r[1] + r[3] <= o[1] + o[3]:
                return r
    sys.exit("draw_icon: a piece without its screen")


def screen_rows(screen):
    """A few rows of dark pixels on the glass, as a page of text shows: the
    first longer, as a title, then shorter lines, a pixel row apart at least."""
    x, y, w, h = screen
    inner_x, inner_y, inner_w, inner_h = x + 2, y + 2, w - 4, h - 4
    if inner_w < 4 or inner_h < 3:
        return []
    step = max(2, inner_h // 5)
    bar = max(1, step // 3)
    rows, lengths = [], [0.7, 0.5, 0.85, 0.6, 0.75]
    yy, i = inner_y + max(1, step // 2), 0
    while yy + bar <= inner_y + inner_h - 1 and i < len(lengths):
        rows.append((inner_x + max(1, inner_w // 12), yy, max(2, round(inner_w * lengths[i] * 0.8)), bar))
        yy += step
        i += 1
    return rows


def colours(path):
    """Every pixel's colour (None: transparent) of a piece."""
    w, h, rects, px = read_piece(path)
    screen = screen_of(rects)
    outer = [r for r in rects if r != screen]
    text = screen_rows(screen)
    out = [[None] * w for _ in range(h)]

    def inside(r, x, y, margin=0):
        return r[0] + margin <= x < r[0] + r[2] - margin and r[1] + margin <= y < r[1] + r[3] - margin

    for y in range(h):
        for x in range(w):
            c = None
            if any(inside(r, x, y) for r in outer):
                c = CASE
            if inside(screen, x, y, 1):
                c = GLASS
                if any(inside(t, x, y) for t in text):
                    c = PIXEL
            if (x, y) in px:
                c = INK if px[(x, y)] else CASE
            out[y][x] = c
    return out


def write_png(path, rows):
    size = len(rows)
    raw = b"".join(b"\0" + b"".join(bytes(c) + b"\xff" if c else b"\0\0\0\0" for c in row) for row in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(path, size, scale):
    piece = colours(path)
    ph, pw = len(piece) * scale, len(piece[0]) * scale
    ox, oy = (size - pw) // 2, (size - ph) // 2
    rows = [[None] * size for _ in range(size)]
    for y in range(ph):
        for x in range(pw):
            rows[oy + y][ox + x] = piece[y // scale][x // scale]
    return rows


def svg(path, size=128):
    """The piece as rectangles, one a run of pixels of one colour in a row,
    on a square of 128 units."""
    piece = colours(path)
    ph, pw = len(piece), len(piece[0])
    ox, oy = (size - pw) / 2, (size - ph) / 2
    parts = []
    for y, row in enumerate(piece):
        x = 0
        while x < pw:
            c = row[x]
            end = x
            while end < pw and row[end] == c:
                end += 1
            if c:
                parts.append(f'<rect x="{ox + x:g}" y="{oy + y:g}" width="{end - x}" height="1" '
                             f'fill="#{c[0]:02x}{c[1]:02x}{c[2]:02x}"/>')
            x = end
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}" shape-rendering="crispEdges">\n'
            f'<title>QK Vireo</title>\n' + "\n".join(parts) + "\n</svg>\n")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    parts, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for size, (piece, folder, scale) in SIZES.items():
        write_png(os.path.join(out, f"{size}x{size}.png"), icon(os.path.join(folder or parts, piece), size, scale))
    with open(os.path.join(out, "qk-vireo-demo.svg"), "w") as f:
        f.write(svg(os.path.join(parts, SVG_PIECE)))


if __name__ == "__main__":
    main()
