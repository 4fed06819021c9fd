#!/usr/bin/env python3
"""Builds one interface sheet, or one group of loose interface pictures, from res-src/ui/sheets.json.

  ui_sheets.py --table sheets.json --sheet ui2 --work DIR --res RES --pack hl_sheetpack
  ui_sheets.py --table sheets.json --files ui --work DIR --res RES
  ui_sheets.py --table sheets.json --list-outputs files:ui   (for CMake: the group's outputs)

A sheet's frames are rendered to PNG with rsvg-convert and packed into RES/img/<sheet>.png and
.plist by hl_sheetpack. Loose pictures go to their own paths under RES (".jpg" ones are flattened
and encoded by ffmpeg without metadata).
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import svgkit  # noqa: E402
import ui_frames  # noqa: E402


def frames_of(table, group):
    frames = group["frames"]
    if isinstance(frames, str):  # a shared frame set, e.g. the partner-sex skin
        frames = table[frames]
    return frames


def render(table, group, work):
    pal = table["palettes"][group["palette"]]
    jobs, out = [], []
    for name, spec in frames_of(table, group).items():
        if name.startswith("//"):
            continue
        try:
            w, h, svg = ui_frames.build(pal, spec)
        except (TypeError, ValueError, KeyError) as e:
            print(f"[art:ui]: frame {name}: {e}", file=sys.stderr)
            sys.exit(1)
        png = os.path.join(work, name if name.endswith(".png") else name + ".png")
        jobs.append((svg, png))
        out.append((name, png, spec.get("cap")))
    svgkit.rasterize(jobs)
    return out


def build_sheet(table, name, work, res, pack):
    group = table["sheets"][name]
    frames = render(table, group, os.path.join(work, name))
    listing = os.path.join(work, name + ".frames.txt")
    with open(listing, "w", encoding="utf-8") as f:
        for fname, png, cap in sorted(frames):
            f.write(f"{fname}\t{png}" + (f"\t{cap}" if cap else "") + "\n")
    os.makedirs(os.path.join(res, "img"), exist_ok=True)
    r = subprocess.run([pack, "--list", listing, "--png", os.path.join(res, "img", name + ".png"),
                        "--plist", os.path.join(res, "img", name + ".plist")])
    if r.returncode != 0:
        sys.exit(r.returncode)


def build_files(table, name, work, res):
    group = table["files"][name]
    for path, png, _ in render(table, group, os.path.join(work, "files-" + name)):
        dest = os.path.join(res, path)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        if path.endswith(".jpg"):
            r = subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", png, "-frames:v", "1",
                                "-q:v", "3", "-bitexact", "-map_metadata", "-1", dest])
            if r.returncode != 0:
                sys.exit(r.returncode)
        else:
            with open(png, "rb") as src, open(dest, "wb") as dst:
                dst.write(src.read())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--table", required=True)
    ap.add_argument("--svg-dir")
    ap.add_argument("--sheet")
    ap.add_argument("--files")
    ap.add_argument("--work")
    ap.add_argument("--res")
    ap.add_argument("--pack")
    ap.add_argument("--list-outputs")
    a = ap.parse_args()
    table = svgkit.load_json(a.table)
    ui_frames.SVG_DIR = a.svg_dir or os.path.join(os.path.dirname(os.path.abspath(a.table)), "svg")
    if a.list_outputs:
        kind, name = a.list_outputs.split(":")
        if kind == "files":
            print(";".join(p for p in table["files"][name]["frames"] if not p.startswith("//")))
        else:
            print(";".join(table[kind]))
        return
    if a.sheet:
        build_sheet(table, a.sheet, a.work, a.res, a.pack)
    elif a.files:
        build_files(table, a.files, a.work, a.res)
    else:
        ap.error("--sheet or --files")


if __name__ == "__main__":
    main()
