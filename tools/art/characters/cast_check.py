#!/usr/bin/env python3
"""Checks that the cast reads as different people at avatar size, that every face is whole and its
three expressions tell apart at phone size (face_check.py), and draws the cast sheet.

  cast_check.py --res build/debug/res --npc res/json/npc_data.json [--sheet OUT.png]

Each character's round portrait (the avatar of the lists and the transcript, with its own
background colour) is shrunk to the size of a small list avatar (a 14 x 14 grid of cells) and
composited over neutral grey. Two characters are as far
apart as the mean CIELAB colour difference (CIE76 delta E) of their cells. A pair closer than
MIN_DISTANCE fails the check: at that distance two avatars in the message list differ only in
details a player cannot see at a glance (measured on the first template cast, where every face
was the same drawing, the closest pairs were about 9). The closest pairs are always printed so
a reviewer sees which characters to tell apart first.

The portrait's background colour alone can keep two look-alikes apart, so the heads are also
compared without it: the head and shoulders of the half-length picture (HEAD_BOX) over the same
grey, shrunk to a 12 x 12 grid, at least MIN_HEAD apart.
"""

import argparse
import concurrent.futures
import itertools
import json
import os
import subprocess
import sys
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from svgkit import FONT  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import build_character  # noqa: E402
import face_check  # noqa: E402

GRID = 14
# On the first template cast the closest pairs were about 3.6; with five men in near-identical
# combed short cuts the closest was 7.1; the cast of distinct hairstyles measures 7.8 at its closest.
MIN_DISTANCE = 7.5
# The head without the portrait's background: the half-length picture's HEAD_BOX of figure space
# (x, y, size: hair, face, collar), over grey, HEAD_GRID x HEAD_GRID cells. Five men in
# combed short cuts measured 1.1 to 4.4 apart (and two women with the same low ponytail 3.6); the
# cast of distinct hairstyles measures 6.2 at its closest. 5.5 sits between the two.
HEAD_BOX = (140, 100, 320)
HEAD_GRID = 12
MIN_HEAD = 5.5
# The three expressions (Standby, Shy, Nothappy) over the face at phone size: the mean CIELAB
# difference of 24 x 24 cells between the closest two of them. On the first cast (a small blush
# change, brows and a mouth that moved a few units, a mask over one man's mouth) the closest was
# 2.9 and 16 characters were under 4.5; with the shy blush, the glare and the sulk's vein the
# closest is 4.8. A face part drawn off the head or left blank fails on its own.
MIN_EXPRESSION = 4.5


def cells(path):
    """GRID x GRID RGB cells of the portrait over grey, area-averaged by ffmpeg."""
    return grey_cells(path, "scale=200:200", 200, GRID)


def head_cells(path):
    """HEAD_GRID x HEAD_GRID cells of the half-length picture's head over grey."""
    vx, vy, vw, _ = build_character.PIC_VIEW
    k = build_character.PIC_SIZE[0] / vw
    x, y, size = HEAD_BOX
    px, py, n = round((x - vx) * k), round((y - vy) * k), round(size * k)
    return grey_cells(path, f"crop={n}:{n}:{px}:{py}", n, HEAD_GRID)


def grey_cells(path, fit, size, grid):
    r = subprocess.run(
        ["ffmpeg", "-loglevel", "error", "-i", path, "-filter_complex",
         f"color=c=0x808080:s={size}x{size}[bg];[0:v]{fit}[fg];[bg][fg]overlay=format=auto:shortest=1,"
         f"scale={grid}:{grid}:flags=area", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
        capture_output=True)
    if r.returncode != 0 or len(r.stdout) != grid * grid * 3:
        raise RuntimeError(f"[cast:read]: {path}: {r.stderr.decode(errors='replace').strip()}")
    px = r.stdout
    return [lab(px[i], px[i + 1], px[i + 2]) for i in range(0, len(px), 3)]


def lab(r, g, b):
    def lin(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    rl, gl, bl = lin(r), lin(g), lin(b)
    x = (0.4124 * rl + 0.3576 * gl + 0.1805 * bl) / 0.95047
    y = 0.2126 * rl + 0.7152 * gl + 0.0722 * bl
    z = (0.0193 * rl + 0.1192 * gl + 0.9505 * bl) / 1.08883

    def fn(t):
        return t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116

    fx, fy, fz = fn(x), fn(y), fn(z)
    return (116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz))


def distance(a, b):
    return sum(((p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2 + (p[2] - q[2]) ** 2) ** 0.5 for p, q in zip(a, b)) / len(a)


def write_sheet(npc, res, out):
    keys = list(npc)
    cols, cw, ch = 9, 220, 330
    rows = (len(keys) + cols - 1) // cols
    w, h = cols * cw, 70 + rows * ch
    body = []
    for i, key in enumerate(keys):
        row = npc[key]
        path = os.path.abspath(os.path.join(res, row["pic"]))
        x0, y0 = (i % cols) * cw, 70 + (i // cols) * ch
        body.append(f'<rect x="{x0 + 6}" y="{y0 + 6}" width="{cw - 12}" height="{ch - 12}" rx="16" fill="#FFFFFF" stroke="#E2E2E6"/>')
        body.append(f'<image x="{x0 + 12}" y="{y0 + 12}" width="{cw - 24}" height="{(cw - 24) * 600 / 420:.0f}" '
                    f'xlink:href="file://{escape(path)}"/>')
        body.append(f'<rect x="{x0 + 6}" y="{y0 + ch - 64}" width="{cw - 12}" height="58" fill="#FFFFFF"/>')
        label = f'{row["name"]} · {row["age"]}'
        body.append(f'<text x="{x0 + cw / 2}" y="{y0 + ch - 38}" font-family="{FONT}" font-size="20" text-anchor="middle" '
                    f'fill="#2B2B2B">{escape(label)}</text>')
        body.append(f'<text x="{x0 + cw / 2}" y="{y0 + ch - 16}" font-family="{FONT}" font-size="15" text-anchor="middle" '
                    f'fill="#9A9A9A">{escape(key + "  " + row.get("job", ""))}</text>')
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{w}" height="{h}">'
           f'<rect width="{w}" height="{h}" fill="#F4F4F6"/>'
           f'<text x="24" y="46" font-family="{FONT}" font-size="28" font-weight="bold" fill="#2B2B2B">心动来信 · 全部角色</text>'
           + "".join(body) + "</svg>")
    src = out[:-4] + ".svg"
    with open(src, "w", encoding="utf-8") as f:
        f.write(svg)
    r = subprocess.run(["rsvg-convert", src, "-o", out], capture_output=True, text=True)
    os.remove(src)
    if r.returncode != 0:
        raise RuntimeError(f"[cast:sheet]: {out}: {r.stderr.strip()}")
    print(f"[cast:sheet]: {len(keys)} characters in {out}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", required=True)
    ap.add_argument("--npc", required=True)
    ap.add_argument("--sheet")
    a = ap.parse_args()
    with open(a.npc, encoding="utf-8") as f:
        npc = json.load(f)
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=6) as ex:
            # Both passes go on the pool before either is collected, so the heads need not wait
            # for the last avatars.
            grid_jobs = ex.map(lambda row: cells(os.path.join(a.res, row["icon2"])), npc.values())
            head_jobs = ex.map(lambda row: head_cells(os.path.join(a.res, row["pic"])), npc.values())
            grids = dict(zip(npc, grid_jobs))
            heads = dict(zip(npc, head_jobs))
        if a.sheet:
            write_sheet(npc, a.res, a.sheet)
    except (RuntimeError, KeyError) as e:
        print(e, file=sys.stderr)
        return 1
    faces = faces_of(npc, a.res)
    for p in faces["problems"]:
        print(f"[cast:face]: {p}", file=sys.stderr)
    print("[cast:face]: expressions closest " + ", ".join(f"{k} {d:.1f}" for d, k in faces["closest"][:6]))
    too_close = close_pairs("distance", "at avatar size", grids, MIN_DISTANCE)
    heads_close = close_pairs("head", "without their backgrounds", heads, MIN_HEAD)
    return 1 if too_close or heads_close or faces["problems"] else 0


def close_pairs(tag, where, grids, least):
    """Prints the closest pairs and every pair under `least`; returns those."""
    pairs = sorted((distance(grids[p], grids[q]), p, q) for p, q in itertools.combinations(grids, 2))
    print(f"[cast:{tag}]: closest pairs " + ", ".join(f"{p}/{q} {d:.1f}" for d, p, q in pairs[:6]))
    too_close = [(d, p, q) for d, p, q in pairs if d < least]
    for d, p, q in too_close[:10]:
        print(f"[cast:{tag}]: {p} and {q} are {d:.1f} apart {where} (at least {least} needed)", file=sys.stderr)
    if too_close:
        print(f"[cast:{tag}]: {len(too_close)} pairs too close", file=sys.stderr)
    return too_close


def one_face(job):
    key, folder = job
    try:
        return face_check.check_figure(key, folder, lab, MIN_EXPRESSION)
    except (OSError, KeyError, ValueError, RuntimeError) as e:
        return [f"{key}: {e}"], 0.0


def faces_of(npc, res):
    """Face problems of every character and their expression distances, closest first."""
    jobs = [(key, os.path.join(res, row["play_animation"])) for key, row in npc.items()]
    with concurrent.futures.ProcessPoolExecutor(max_workers=min(6, os.cpu_count() or 2)) as ex:
        results = list(ex.map(one_face, jobs))
    problems = [p for ps, _ in results for p in ps]
    closest = sorted((d, key) for (key, _), (_, d) in zip(jobs, results))
    return {"problems": problems, "closest": closest}


if __name__ == "__main__":
    sys.exit(main())
