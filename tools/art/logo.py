#!/usr/bin/env python3
"""Renders the logo video from res-src/video/logo.json: SVG frames -> PNG (rsvg-convert) -> H.264
MP4 (ffmpeg, one thread, bit-exact flags, no metadata), so the same source gives the same file.

  logo.py --spec logo.json --out RES/video/logo.mp4 --work DIR
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import doc, heart_path, load_json, rasterize, text, vgrad  # noqa: E402


def ease_out(x):
    x = max(0.0, min(1.0, x))
    return 1 - (1 - x) ** 3


def back_out(x):
    x = max(0.0, min(1.0, x))
    c = 1.7
    return 1 + (c + 1) * (x - 1) ** 3 + c * (x - 1) ** 2


def frame(spec, t):
    w, h = spec["width"], spec["height"]
    defs = vgrad("bg", spec["top"], spec["bottom"]) + vgrad("hg", spec["heart_from"], spec["heart_to"], 0, 0, 1, 1)
    body = f'<rect width="{w}" height="{h}" fill="url(#bg)"/>'
    # soft rings spreading from the heart
    for k in range(3):
        p = (t - 0.3 - k * 0.35) / 1.4
        if 0 < p < 1:
            body += (f'<circle cx="{w / 2}" cy="{h * 0.4}" r="{120 + 260 * ease_out(p):.1f}" fill="none" '
                     f'stroke="#FFFFFF" stroke-width="6" opacity="{0.6 * (1 - p):.3f}"/>')
    s = back_out(t / 0.6)
    if s > 0:
        cx, cy = w / 2, h * 0.4
        body += (f'<g transform="translate({cx},{cy}) scale({s:.4f}) translate({-cx},{-cy})">'
                 f'<path d="{heart_path(cx, cy, 220)}" fill="url(#hg)" filter="url(#shadow)"/>')
        # the tick writes itself from 0.5 s to 1.0 s
        tick = ease_out((t - 0.5) / 0.5)
        if tick > 0:
            length = 170
            body += (f'<path d="M{cx - 58},{cy + 4} L{cx - 14},{cy + 34} L{cx + 52},{cy - 36}" fill="none" '
                     f'stroke="#FFFFFF" stroke-width="16" stroke-linecap="round" stroke-linejoin="round" '
                     f'stroke-dasharray="{length}" stroke-dashoffset="{length * (1 - tick):.1f}"/>')
        body += "</g>"
    a = ease_out((t - 0.9) / 0.6)
    if a > 0:
        dy = 30 * (1 - a)
        body += (f'<g opacity="{a:.3f}" transform="translate(0,{dy:.1f})">'
                 + text(w / 2, h * 0.4 + 210, spec["title"], 88, "#FFFFFF",
                        extra='stroke="#E0527A" stroke-width="8" paint-order="stroke" stroke-linejoin="round"')
                 + text(w / 2, h * 0.4 + 290, spec["subtitle"], 32, "#FFFFFF", extra='letter-spacing="12"')
                 + "</g>")
    b = ease_out((t - 1.5) / 0.5)
    if b > 0:
        body += f'<g opacity="{b:.3f}">' + text(w / 2, h - 90, spec["studio"], 24, "#8A7C90", "normal") + "</g>"
    return doc(w, h, body, defs)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--spec", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--work", required=True)
    a = ap.parse_args()
    spec = load_json(a.spec)
    fps = spec["fps"]
    count = int(round(spec["seconds"] * fps))
    jobs = [(frame(spec, i / fps), os.path.join(a.work, f"f{i:04d}.png")) for i in range(count)]
    rasterize(jobs)
    os.makedirs(os.path.dirname(a.out), exist_ok=True)
    r = subprocess.run(["ffmpeg", "-v", "error", "-y", "-framerate", str(fps), "-i",
                        os.path.join(a.work, "f%04d.png"), "-c:v", "libx264", "-preset", "medium",
                        "-crf", "23", "-pix_fmt", "yuv420p", "-threads", "1", "-x264-params", "threads=1",
                        "-fflags", "+bitexact", "-flags:v", "+bitexact", "-map_metadata", "-1",
                        "-movflags", "+faststart", a.out])
    sys.exit(r.returncode)


if __name__ == "__main__":
    main()
