#!/usr/bin/env python3
"""Draws a skeleton's setup pose (optionally with one skin and the attachments an animation shows
at a time) from skeleton.json + skeleton.atlas + skeleton.png into a PNG, for review.

    pose_preview.py FOLDER OUT.png [--skin NAME] [--anim NAME --time T]
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile


def attachment_at(anim, slot, t, default):
    keys = anim.get("slots", {}).get(slot, {}).get("attachment", [])
    name = default
    for k in keys:
        if k["time"] <= t:
            name = k["name"]
    return name


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("folder")
    ap.add_argument("out")
    ap.add_argument("--skin", default="default")
    ap.add_argument("--anim")
    ap.add_argument("--time", type=float, default=0.0)
    ap.add_argument("--backdrop", default="#EEE8F0", help="colour behind the figure, or 'none'")
    a = ap.parse_args()
    sk = json.load(open(os.path.join(a.folder, "skeleton.json"), encoding="utf-8"))
    at = json.load(open(os.path.join(a.folder, "skeleton.atlas"), encoding="utf-8"))
    png = os.path.abspath(os.path.join(a.folder, at["image"]))
    w, h = sk["size"]["width"], sk["size"]["height"]
    bones = {b["name"]: b for b in sk["bones"]}

    def world(bone):
        x = y = 0.0
        while bone:
            b = bones[bone]
            x += b.get("x", 0)
            y += b.get("y", 0)
            bone = b.get("parent")
        return x, y

    anim = sk["animations"].get(a.anim, {}) if a.anim else {}
    body = ""
    for slot in sk["slots"]:
        name = attachment_at(anim, slot["name"], a.time, slot.get("attachment"))
        if not name:
            continue
        att = sk["skins"].get(a.skin, {}).get(slot["name"], {}).get(name) or sk["skins"]["default"].get(slot["name"], {}).get(name)
        if att is None:
            print(f"missing attachment {slot['name']}/{name}", file=sys.stderr)
            sys.exit(1)
        r = at["regions"][att["region"]]
        bx, by = world(slot["bone"])
        cx, cy = bx + att["x"], by + att["y"]
        aw, ah = att.get("width", r["w"]), att.get("height", r["h"])
        left, top = w / 2 + cx - aw / 2, h - (cy + ah / 2)
        body += (
            f'<svg x="{left}" y="{top}" width="{aw}" height="{ah}" viewBox="{r["x"]} {r["y"]} {r["w"]} {r["h"]}" preserveAspectRatio="none">'
            f'<image href="skeleton.png" x="0" y="0" width="{at.get("width", 4096)}" height="{at.get("height", 4096)}"/></svg>'
        )
    import struct
    with open(png, "rb") as fh:
        head = fh.read(24)
    pw, ph = struct.unpack(">II", head[16:24])
    body = body.replace('width="4096" height="4096"', f'width="{pw}" height="{ph}"')
    backdrop = "" if a.backdrop == "none" else f'<rect width="{w}" height="{h}" fill="{a.backdrop}"/>'
    svg = f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}">{backdrop}{body}</svg>'
    # rsvg-convert loads images only beside or below the SVG: draw in a scratch folder.
    with tempfile.TemporaryDirectory() as tmp:
        shutil.copy(png, os.path.join(tmp, "skeleton.png"))
        with open(os.path.join(tmp, "pose.svg"), "w") as fh:
            fh.write(svg)
        subprocess.run(["rsvg-convert", "-o", os.path.abspath(a.out), os.path.join(tmp, "pose.svg")], check=True)


if __name__ == "__main__":
    main()
