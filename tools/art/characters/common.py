"""Shared plumbing of the character generators: loading the tables, rasterizing, writing files."""

import json
import os
import subprocess
import sys


def fail(msg):
    print(f"[art:characters]: {msg}", file=sys.stderr)
    sys.exit(1)


def load_json(path):
    try:
        with open(path, encoding="utf-8") as fh:
            return json.load(fh)
    except OSError as e:
        fail(f"cannot read {path}: {e.strerror}")
    except json.JSONDecodeError as e:
        fail(f"{path}:{e.lineno}:{e.colno}: bad JSON: {e.msg}")


def write_text(path, text):
    """Writes only when the content differs, so unchanged files keep their times."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    try:
        with open(path, encoding="utf-8") as fh:
            if fh.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as fh:
        fh.write(text)
    os.replace(tmp, path)


def run(cmd):
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        fail(f"{cmd[0]} failed ({r.returncode}): {r.stderr.strip()[:400]}")
    return r.stdout


def rasterize(svg_text, svg_path, png_path, width=None, height=None):
    """SVG text -> PNG with rsvg-convert (the SVG is kept beside the work files for review)."""
    write_text(svg_path, svg_text)
    os.makedirs(os.path.dirname(png_path), exist_ok=True)
    cmd = ["rsvg-convert", "-o", png_path]
    if width:
        cmd += ["-w", str(width)]
    if height:
        cmd += ["-h", str(height)]
    run(cmd + [svg_path])


def png_to_jpg(png_path, jpg_path, quality=3):
    """Baseline JPEG through ffmpeg, bit-exact and without metadata."""
    run(["ffmpeg", "-v", "error", "-y", "-i", png_path, "-frames:v", "1", "-q:v", str(quality),
         "-pix_fmt", "yuvj444p", "-fflags", "+bitexact", "-flags", "+bitexact", "-map_metadata", "-1",
         jpg_path])


def character_row(npc, key):
    if key not in npc:
        fail(f"no character '{key}' in the character table")
    return npc[key]
