#!/usr/bin/env python3
"""The demo's pictures, checked from their pixels.

    demo_pictures.py inside DIR         no label reaches across a box's outline
                                        (its glyphs inside the box or clear of it)
    demo_pictures.py same NATIVE WINDOWS  the Windows run's pictures: the same boxes
                                        as the native run's, each label line at the
                                        same place, about as wide and with about as
                                        much ink (Chinese drawn, not "?" or nothing),
                                        and both pass "inside"

A box is a rectangle outlined in one of the demo's box colours; ink is every
pixel that is no outline, no box fill, no grid and no background (what the
labels drew). Exit status 0 when the pictures pass, 1 with what is wrong, 2
for a usage error or a picture that cannot be read.
"""
import struct
import sys
import zlib

PICTURES = ["demo-mode0.png", "demo-mode1.png", "demo-mode2.png"]
BACKGROUND, GRID = 0x1E2228, 0x2A3038
BOX_COLOURS = [0x4FC3F7, 0xFFD54F, 0xFFFFFF, 0xEF5350, 0xA5D6A7]
FILLS = {0x4FC3F7: 60, 0xFFD54F: 60, 0xFFFFFF: 60, 0xA5D6A7: 30}   # box colour: fill alpha


def rgb(n):
    """The three bytes of 0xRRGGBB."""
    return ((n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF)


def blend(colour, alpha, under):
    """The pixel the demo's canvas makes of colour at alpha over under."""
    return tuple((c * alpha + u * (255 - alpha)) // 255 for c, u in zip(colour, under))


def read_png(path):
    """(width, height, rows of RGB tuples) of an 8-bit RGB PNG."""
    with open(path, "rb") as f:
        data = f.read(64 << 20)
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG")
    at, idat, header = 8, b"", None
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    if header is None or header[2:5] != (8, 2, 0) or header[0] * header[1] > 4096 * 4096:
        raise ValueError("not an 8-bit RGB picture of a sane size")
    width, height = header[0], header[1]
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, prior = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = prior[i]
            c = prior[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * 3:x * 3 + 3]) for x in range(width)])
        prior = line
    return width, height, rows


def boxes(width, height, rows):
    """Every rectangle outlined in a box colour: (x, y, w, h, colour), at least 6 x 6."""
    found = []
    for colour in map(rgb, BOX_COLOURS):
        def on(x, y):
            return 0 <= x < width and 0 <= y < height and rows[y][x] == colour
        for y in range(height):
            for x in range(width):
                if not on(x, y) or on(x - 1, y) or on(x, y - 1) or not on(x + 1, y) or not on(x, y + 1):
                    continue
                right = x
                while on(right + 1, y):
                    right += 1
                bottom = y
                while on(x, bottom + 1):
                    bottom += 1
                w, h = right - x + 1, bottom - y + 1
                if w >= 6 and h >= 6 and all(on(right, yy) for yy in range(y, bottom + 1)) \
                        and all(on(xx, bottom) for xx in range(x, right + 1)):
                    found.append((x, y, w, h, colour))
    return sorted(found)


def ink(width, height, rows, found):
    """The set of (x, y) the labels drew on."""
    ring = set()
    for x, y, w, h, _ in found:
        for xx in range(x, x + w):
            ring.update({(xx, y), (xx, y + h - 1)})
        for yy in range(y, y + h):
            ring.update({(x, yy), (x + w - 1, yy)})
    plain = {rgb(BACKGROUND), rgb(GRID)}
    for colour, alpha in FILLS.items():
        for under in (rgb(BACKGROUND), rgb(GRID)):
            plain.add(blend(rgb(colour), alpha, under))
    return {(x, y) for y in range(height) for x in range(width)
            if (x, y) not in ring and rows[y][x] not in plain}


def components(points):
    """The 8-connected groups of the points, each as a set."""
    left, groups = set(points), []
    while left:
        seed = left.pop()
        group, todo = {seed}, [seed]
        while todo:
            x, y = todo.pop()
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    p = (x + dx, y + dy)
                    if p in left:
                        left.remove(p)
                        group.add(p)
                        todo.append(p)
        groups.append(group)
    return groups


def bbox(points):
    """(x0, y0, x1, y1) of the points, inclusive."""
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def margin(box):
    """The pixels just outside the box's outline, all round."""
    x, y, w, h, _ = box
    around = {(xx, yy) for xx in range(x - 1, x + w + 1) for yy in (y - 1, y + h)}
    around.update((xx, yy) for xx in (x - 1, x + w) for yy in range(y - 1, y + h + 1))
    return around


def lines(points):
    """Label lines: glyph groups on one text line joined when at most 6 pixels apart."""
    merged = [list(bbox(g)) + [len(g)] for g in components(points)]
    changed = True
    while changed:
        changed = False
        for i in range(len(merged)):
            for j in range(i + 1, len(merged)):
                a, b = merged[i], merged[j]
                if a[0] <= b[2] + 6 and b[0] <= a[2] + 6 and a[1] <= b[3] and b[1] <= a[3]:
                    merged[i] = [min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]),
                                 max(a[3], b[3]), a[4] + b[4]]
                    del merged[j]
                    changed = True
                    break
            if changed:
                break
    return sorted(merged, key=lambda m: (m[1], m[0]))


def check_inside(name, picture, problems):
    """Adds what is wrong with the labels of one picture to problems: ink
    just outside a box's outline is a label that reaches across it (a label
    beside a box keeps 3 pixels away)."""
    width, height, rows = picture
    found = boxes(width, height, rows)
    if not found:
        problems.append(f"{name}: no boxes found")
    drawn = ink(width, height, rows, found)
    for box in found:
        touching = sorted(drawn & margin(box))
        if touching:
            problems.append(f"{name}: label ink at {len(touching)} pixels just outside box "
                            f"{box[:4]} (first {touching[0]}): a label reaches across its outline")


def check_same(name, native, windows, problems):
    """Adds where the Windows picture's layout differs from the native one's."""
    (nw, nh, nrows), (ww, wh, wrows) = native, windows
    if (nw, nh) != (ww, wh):
        problems.append(f"{name}: {ww} x {wh}, the native picture {nw} x {nh}")
        return
    nboxes, wboxes = boxes(nw, nh, nrows), boxes(ww, wh, wrows)
    for box in sorted(set(nboxes) ^ set(wboxes)):
        problems.append(f"{name}: box {box[:4]} only in the {'native' if box in nboxes else 'Windows'} picture")
    nlines = lines(ink(nw, nh, nrows, nboxes))
    wlines = lines(ink(ww, wh, wrows, wboxes))
    for line in nlines:
        near = [w for w in wlines if abs(w[0] - line[0]) <= 2 and abs(w[1] - line[1]) <= 3]
        if not near:
            problems.append(f"{name}: the label line at {tuple(line[:4])} has no counterpart")
            continue
        w = near[0]
        # Another rasteriser rounds each advance its own way: a few pixels over a long line.
        if abs((w[2] - w[0]) - (line[2] - line[0])) > max(4, 0.03 * (line[2] - line[0])):
            problems.append(f"{name}: the label line at {tuple(line[:4])} is {w[2] - w[0] + 1} "
                            f"pixels wide, natively {line[2] - line[0] + 1}")
        # Hinted glyphs have fewer grey pixels than unhinted ones; "?" or
        # nothing in place of Chinese has far fewer.
        if not 0.5 * line[4] <= w[4] <= 1.6 * line[4]:
            problems.append(f"{name}: the label line at {tuple(line[:4])} has {w[4]} inked "
                            f"pixels, natively {line[4]}")
    if len(wlines) != len(nlines):
        problems.append(f"{name}: {len(wlines)} label lines, natively {len(nlines)}")


def main(argv):
    if len(argv) < 3 or argv[1] not in ("inside", "same") or len(argv) != (3 if argv[1] == "inside" else 4):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems = []
    for name in PICTURES:
        try:
            pictures = [read_png(f"{folder}/{name}") for folder in argv[2:]]
        except (OSError, ValueError, zlib.error) as e:
            print(f"demo_pictures.py: {name}: {e}", file=sys.stderr)
            return 2
        for picture in pictures:
            check_inside(name, picture, problems)
        if argv[1] == "same":
            check_same(name, pictures[0], pictures[1], problems)
    for problem in problems:
        print(problem)
    print(f"{len(PICTURES)} pictures, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
