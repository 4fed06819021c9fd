"""Small SVG building blocks shared by the art generators (standard library only).

Every generator builds SVG text with these helpers and rasterizes it with rsvg-convert, so the
whole game shares one visual language: the palettes, corner radii, shadow and type of
docs/art.md. Sizes are design units, which are pixels of the 640 x 1136 canvas.
"""

import concurrent.futures
import json
import os
import string
import subprocess
import sys
from xml.sax.saxutils import escape

FONT = "Noto Sans CJK SC"

NEUTRAL = {
    "page": "#F4F4F6",
    "chat": "#E5E5E5",
    "card": "#FFFFFF",
    "text": "#2B2B2B",
    "time": "#3B3B3B",
    "muted": "#9A9A9A",
    "divider": "#E2E2E6",
    "badge": "#FF3B30",
    "green": "#39D01A",
    "diamond": "#3A50C8",
    "fail": "#E64545",
    "disabled": "#C8C8CC",
    "off": "#A0A0A0",
    "gold": "#FFB400",
}


def load_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def doc(w, h, body, defs=""):
    """A complete SVG document of w x h design units."""
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        f'width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
        f"<defs>{SHADOW}{defs}</defs>{body}</svg>"
    )


# The one soft shadow of raised cards and panels: offset (0, 2), blur 8, black at 12%.
SHADOW = (
    '<filter id="shadow" x="-20%" y="-20%" width="140%" height="140%">'
    '<feGaussianBlur in="SourceAlpha" stdDeviation="4"/><feOffset dy="2" result="b"/>'
    '<feComponentTransfer><feFuncA type="linear" slope="0.12"/></feComponentTransfer>'
    '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
    '<filter id="glow" x="-50%" y="-50%" width="200%" height="200%">'
    '<feGaussianBlur stdDeviation="3"/></filter>'
)


def vgrad(gid, top, bottom, x1=0, y1=0, x2=0, y2=1):
    return (
        f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">'
        f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
        "</linearGradient>"
    )


def rgrad(gid, inner, outer, inner_opacity=1, outer_opacity=1):
    return (
        f'<radialGradient id="{gid}" cx="0.5" cy="0.5" r="0.5">'
        f'<stop offset="0" stop-color="{inner}" stop-opacity="{inner_opacity}"/>'
        f'<stop offset="1" stop-color="{outer}" stop-opacity="{outer_opacity}"/>'
        "</radialGradient>"
    )


def rrect(x, y, w, h, r, fill, stroke=None, sw=0, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{fill}"{s} {extra}/>'


def text(x, y, s, size, fill, weight="bold", anchor="middle", extra=""):
    """Text whose baseline is placed so that (x, y) is the middle of the line."""
    base = y + size * 0.36
    return (
        f'<text x="{x}" y="{base:.1f}" font-family="{FONT}" font-size="{size}" '
        f'font-weight="{weight}" fill="{fill}" text-anchor="{anchor}" {extra}>{escape(str(s))}</text>'
    )


def heart_path(cx, cy, size):
    """A heart of the given width centred at (cx, cy)."""
    s = size / 100.0

    def p(x, y):
        return f"{cx + (x - 50) * s:.2f},{cy + (y - 48) * s:.2f}"

    return (
        f"M{p(50, 88)} C{p(20, 68)} {p(2, 50)} {p(2, 30)} C{p(2, 14)} {p(14, 4)} {p(28, 4)} "
        f"C{p(38, 4)} {p(46, 10)} {p(50, 18)} C{p(54, 10)} {p(62, 4)} {p(72, 4)} "
        f"C{p(86, 4)} {p(98, 14)} {p(98, 30)} C{p(98, 50)} {p(80, 68)} {p(50, 88)} Z"
    )


def diamond_path(cx, cy, w):
    """A cut gem of width w centred at (cx, cy): crown polygon and pavilion."""
    h = w * 0.82
    top = cy - h * 0.42
    girdle = cy - h * 0.12
    bottom = cy + h * 0.5
    return (
        f"M{cx - w * 0.3:.2f},{top:.2f} L{cx + w * 0.3:.2f},{top:.2f} L{cx + w * 0.5:.2f},{girdle:.2f} "
        f"L{cx:.2f},{bottom:.2f} L{cx - w * 0.5:.2f},{girdle:.2f} Z"
    )


def diamond(cx, cy, w, base="#4C7CF0", light="#9CC4FF", dark="#2F4FB8"):
    """A faceted diamond icon."""
    h = w * 0.82
    top = cy - h * 0.42
    girdle = cy - h * 0.12
    bottom = cy + h * 0.5
    l, r = cx - w * 0.5, cx + w * 0.5
    tl, tr = cx - w * 0.3, cx + w * 0.3
    return (
        f'<path d="{diamond_path(cx, cy, w)}" fill="{base}"/>'
        f'<path d="M{tl:.1f},{top:.1f} L{tr:.1f},{top:.1f} L{r:.1f},{girdle:.1f} L{l:.1f},{girdle:.1f} Z" fill="{light}"/>'
        f'<path d="M{cx - w * 0.16:.1f},{girdle:.1f} L{cx + w * 0.16:.1f},{girdle:.1f} L{cx:.1f},{bottom:.1f} Z" fill="{light}" opacity="0.55"/>'
        f'<path d="M{r:.1f},{girdle:.1f} L{cx:.1f},{bottom:.1f} L{cx + w * 0.16:.1f},{girdle:.1f} Z" fill="{dark}" opacity="0.6"/>'
        f'<path d="M{tl:.1f},{top:.1f} L{cx - w * 0.16:.1f},{girdle:.1f} L{l:.1f},{girdle:.1f} Z" fill="#FFFFFF" opacity="0.45"/>'
    )


def envelope(cx, cy, w, fill, line):
    h = w * 0.7
    x, y = cx - w / 2, cy - h / 2
    return (
        rrect(x, y, w, h, w * 0.12, fill)
        + f'<path d="M{x + w * 0.1:.1f},{y + h * 0.2:.1f} L{cx:.1f},{y + h * 0.58:.1f} '
        f'L{x + w * 0.9:.1f},{y + h * 0.2:.1f}" fill="none" stroke="{line}" '
        f'stroke-width="{max(2, w * 0.08):.1f}" stroke-linecap="round" stroke-linejoin="round"/>'
    )


def template(path, params):
    """An SVG template file with $name placeholders filled from params."""
    with open(path, encoding="utf-8") as f:
        return string.Template(f.read()).substitute(params)


def rasterize(jobs, workers=None):
    """Renders [(svg_text, png_path)] with rsvg-convert, in parallel. Exits on the first failure."""

    def one(job):
        svg, png = job
        os.makedirs(os.path.dirname(png), exist_ok=True)
        src = png[:-4] + ".svg"
        with open(src, "w", encoding="utf-8") as f:
            f.write(svg)
        r = subprocess.run(["rsvg-convert", src, "-o", png], capture_output=True, text=True)
        return png, r.returncode, r.stderr.strip()

    workers = workers or min(8, os.cpu_count() or 2)
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for png, rc, err in pool.map(one, jobs):
            if rc != 0:
                print(f"[art:rsvg]: {png}: {err}", file=sys.stderr)
                sys.exit(1)
