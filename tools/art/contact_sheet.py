#!/usr/bin/env python3
"""Renders every picture of the runtime resource tree, labelled, into a few PNG pages for review.

  contact_sheet.py --res build/debug/res --out build/debug/contact

Each sheet (img/*.plist) gets its frames shown one by one with their names and pixel sizes; every
other .png/.jpg (loose pictures, emoji, skeleton textures, character art) is shown under its path.
Pictures sit on a light checkerboard so transparency shows. Pages are grouped by sheet or by top
folder and written as OUT/<group>-<n>.png.
"""

import argparse
import base64
import os
import re
import struct
import subprocess
import sys
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import FONT  # noqa: E402

CELL_W, CELL_H, LABEL_H, COLS, PER_PAGE = 200, 200, 40, 7, 42


def image_size(path):
    with open(path, "rb") as f:
        data = f.read(64 * 1024)
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        return struct.unpack(">II", data[16:24])
    i = 2  # JPEG: walk the markers to the frame header
    while i < len(data) - 9:
        if data[i] != 0xFF:
            i += 1
            continue
        marker = data[i + 1]
        if marker in (0xC0, 0xC1, 0xC2):
            h, w = struct.unpack(">HH", data[i + 5:i + 9])
            return w, h
        i += 2 + struct.unpack(">H", data[i + 2:i + 4])[0]
    return 0, 0


def data_uri(path):
    mime = "image/jpeg" if path.endswith(".jpg") else "image/png"
    with open(path, "rb") as f:
        return f"data:{mime};base64," + base64.b64encode(f.read()).decode()


def sheet_frames(plist_path):
    """[(name, x, y, w, h)] from a sheet description, and its texture's file name."""
    with open(plist_path, encoding="utf-8") as f:
        text = f.read()
    tex = re.search(r"<key>textureFileName</key>\s*<string>([^<]+)</string>", text)
    frames = re.findall(
        r"<key>([^<]+)</key>\s*<dict>\s*<key>frame</key>\s*<string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}",
        text)
    return (tex.group(1) if tex else None), [(n, int(x), int(y), int(w), int(h)) for n, x, y, w, h in frames]


def collect(res):
    """{group: [entry]}; an entry is (label, source path, crop (x, y, w, h) or None)."""
    groups = {}
    textures = set()
    img_dir = os.path.join(res, "img")
    if os.path.isdir(img_dir):
        for name in sorted(os.listdir(img_dir)):
            if not name.endswith(".plist"):
                continue
            tex, frames = sheet_frames(os.path.join(img_dir, name))
            if not tex:
                continue
            tex_path = os.path.join(img_dir, tex)
            textures.add(os.path.abspath(tex_path))
            sheet = name[:-6]
            for fname, x, y, w, h in sorted(frames):
                groups.setdefault("sheet_" + sheet, []).append((f"#{fname}", tex_path, (x, y, w, h)))
    for root, dirs, files in os.walk(res):
        dirs.sort()
        for f in sorted(files):
            if not f.endswith((".png", ".jpg")):
                continue
            path = os.path.join(root, f)
            if os.path.abspath(path) in textures:
                continue
            rel = os.path.relpath(path, res)
            top = rel.split(os.sep)[0] if os.sep in rel else "root"
            groups.setdefault(top, []).append((rel, path, None))
    return groups


def render_page(entries, title, png):
    rows = (len(entries) + COLS - 1) // COLS
    w, h = COLS * CELL_W, 60 + rows * (CELL_H + LABEL_H)
    uris, defs, body = {}, [], []
    defs.append('<pattern id="chk" width="16" height="16" patternUnits="userSpaceOnUse">'
                '<rect width="16" height="16" fill="#FFFFFF"/><rect width="8" height="8" fill="#E9E9EE"/>'
                '<rect x="8" y="8" width="8" height="8" fill="#E9E9EE"/></pattern>')
    for i, (label, path, crop) in enumerate(entries):
        if path not in uris:
            uris[path] = f"img{len(uris)}"
            iw, ih = image_size(path)
            defs.append(f'<image id="{uris[path]}" width="{iw}" height="{ih}" xlink:href="{data_uri(path)}"/>')
        cx, cy = (i % COLS) * CELL_W, 60 + (i // COLS) * (CELL_H + LABEL_H)
        x, y, fw, fh = crop if crop else (0, 0, *image_size(path))
        scale = min(1.0, (CELL_W - 12) / max(1, fw), (CELL_H - 12) / max(1, fh))
        dw, dh = fw * scale, fh * scale
        ox, oy = cx + (CELL_W - dw) / 2, cy + (CELL_H - dh) / 2
        body.append(f'<rect x="{cx + 4}" y="{cy + 4}" width="{CELL_W - 8}" height="{CELL_H - 8}" fill="url(#chk)" stroke="#D0D0D8"/>')
        body.append(f'<svg x="{ox:.1f}" y="{oy:.1f}" width="{dw:.1f}" height="{dh:.1f}" viewBox="{x} {y} {fw} {fh}">'
                    f'<use xlink:href="#{uris[path]}"/></svg>')
        short = label if len(label) <= 30 else "…" + label[-29:]
        body.append(f'<text x="{cx + CELL_W / 2}" y="{cy + CELL_H + 14}" font-family="{FONT}" font-size="13" '
                    f'text-anchor="middle" fill="#2B2B2B">{escape(short)}</text>')
        body.append(f'<text x="{cx + CELL_W / 2}" y="{cy + CELL_H + 31}" font-family="{FONT}" font-size="12" '
                    f'text-anchor="middle" fill="#9A9A9A">{fw} × {fh}</text>')
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{w}" height="{h}">'
           f'<defs>{"".join(defs)}</defs><rect width="{w}" height="{h}" fill="#F4F4F6"/>'
           f'<text x="20" y="40" font-family="{FONT}" font-size="26" font-weight="bold" fill="#2B2B2B">{escape(title)}</text>'
           + "".join(body) + "</svg>")
    src = png[:-4] + ".svg"
    with open(src, "w", encoding="utf-8") as f:
        f.write(svg)
    r = subprocess.run(["rsvg-convert", src, "-o", png], capture_output=True, text=True)
    os.remove(src)
    if r.returncode != 0:
        print(f"[contact:render]: {png}: {r.stderr.strip()}", file=sys.stderr)
        sys.exit(1)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    if not os.path.isdir(a.res):
        print(f"[contact:res]: no resource tree at {a.res} (build hl_art first)", file=sys.stderr)
        sys.exit(1)
    os.makedirs(a.out, exist_ok=True)
    for old in os.listdir(a.out):
        if old.endswith(".png"):
            os.remove(os.path.join(a.out, old))
    total, pages = 0, 0
    for group, entries in sorted(collect(a.res).items()):
        for start in range(0, len(entries), PER_PAGE):
            chunk = entries[start:start + PER_PAGE]
            n = start // PER_PAGE + 1
            title = f"{group}  ({start + 1}–{start + len(chunk)} of {len(entries)})"
            render_page(chunk, title, os.path.join(a.out, f"{group}-{n}.png"))
            total += len(chunk)
            pages += 1
    print(f"[contact:render]: {total} pictures on {pages} pages in {a.out}")


if __name__ == "__main__":
    main()
