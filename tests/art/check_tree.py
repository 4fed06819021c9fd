#!/usr/bin/env python3
"""The generated tree's sheets, skeletons and particle files are what the engine reads: every
sheet's plist parses, names its texture, matches the texture's size (at most 2048 x 2048) and
keeps its frames inside it without overlap; frame names are unique across the sheets registered
together, and the two partner-sex sheets hold the same names at the same sizes; skeleton atlases
fit their textures and cover every region the skeleton uses; particle files parse and their
textures exist.

  check_tree.py RES
"""

import json
import os
import plistlib
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngread  # noqa: E402

RES = sys.argv[1]
SHEETS = ["ui2", "ui3", "gifts", "gold", "jingpin", "other"]
SKINS = ["ui_girl", "ui_boy"]
problems = []


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def nums(s):
    return tuple(int(v) for v in re.findall(r"-?\d+", s))


def check_sheet(name):
    plist = os.path.join(RES, "img", name + ".plist")
    if not os.path.exists(plist):
        problems.append(f"img/{name}.plist missing")
        return {}
    with open(plist, "rb") as f:
        desc = plistlib.load(f)
    tex = os.path.join(RES, "img", desc["metadata"]["textureFileName"])
    if not os.path.exists(tex):
        problems.append(f"img/{name}: texture {tex} missing")
        return {}
    w, h = png_size(tex)
    if nums(desc["metadata"]["size"]) != (w, h) or w > 2048 or h > 2048:
        problems.append(f"img/{name}: size {desc['metadata']['size']} vs texture {w}x{h}")
    rects = {}
    for fname, fr in desc["frames"].items():
        x, y, fw, fh = nums(fr["frame"])
        if x < 0 or y < 0 or x + fw > w or y + fh > h or fw <= 0 or fh <= 0:
            problems.append(f"img/{name}: {fname} {fr['frame']} outside {w}x{h}")
        if "capInsets" in fr:
            cx, cy, cw, ch = nums(fr["capInsets"])
            if cx < 0 or cy < 0 or cx + cw > fw or cy + ch > fh:
                problems.append(f"img/{name}: {fname} capInsets {fr['capInsets']} outside the frame")
        rects[fname] = (x, y, fw, fh)
    items = sorted(rects.items(), key=lambda kv: kv[1])
    for i, (n1, (x1, y1, w1, h1)) in enumerate(items):
        for n2, (x2, y2, w2, h2) in items[i + 1:]:
            if x2 >= x1 + w1:
                break
            if x1 < x2 + w2 and y1 < y2 + h2 and y2 < y1 + h1:
                problems.append(f"img/{name}: {n1} overlaps {n2}")
    return rects


frames = {s: check_sheet(s) for s in SHEETS + SKINS}
owner = {}
for s in SHEETS + ["ui_girl"]:
    for fname in frames[s]:
        if fname in owner:
            problems.append(f"frame {fname} is in both img/{owner[fname]} and img/{s}")
        owner[fname] = s
girl, boy = frames["ui_girl"], frames["ui_boy"]
if {k: v[2:] for k, v in girl.items()} != {k: v[2:] for k, v in boy.items()}:
    problems.append("img/ui_girl and img/ui_boy differ in frame names or sizes")

anim_dir = os.path.join(RES, "Ani")
for name in sorted(os.listdir(anim_dir)) if os.path.isdir(anim_dir) else []:
    base = os.path.join(anim_dir, name)
    try:
        atlas = json.load(open(os.path.join(base, "skeleton.atlas")))
        skel = json.load(open(os.path.join(base, "skeleton.json")))
        w, h = png_size(os.path.join(base, atlas["image"]))
    except (OSError, ValueError, KeyError) as e:
        problems.append(f"Ani/{name}: {e}")
        continue
    for r, b in atlas["regions"].items():
        if b["x"] < 0 or b["y"] < 0 or b["x"] + b["w"] > w or b["y"] + b["h"] > h:
            problems.append(f"Ani/{name}: region {r} outside {w}x{h}")
    for skin, slots in skel.get("skins", {}).items():
        for slot, atts in slots.items():
            for att_name, att in atts.items():
                if att.get("region", att_name) not in atlas["regions"]:
                    problems.append(f"Ani/{name}: skin {skin} slot {slot} uses missing region {att.get('region', att_name)}")

pdir = os.path.join(RES, "particle")
for f in sorted(os.listdir(pdir)) if os.path.isdir(pdir) else []:
    if f.endswith(".plist"):
        try:
            with open(os.path.join(pdir, f), "rb") as fh:
                p = plistlib.load(fh)
        except Exception as e:  # noqa: BLE001 - any parse error is the finding
            problems.append(f"particle/{f}: {e}")
            continue
        if not os.path.exists(os.path.join(pdir, p.get("textureFileName", ""))):
            problems.append(f"particle/{f}: texture {p.get('textureFileName')} missing")
        if p.get("maxParticles", 0) <= 0 or p.get("particleLifespan", 0) <= 0:
            problems.append(f"particle/{f}: no particles would live")

for p in problems:
    print("FAIL:", p)
print(f"tree: {sum(len(v) for v in frames.values())} frames checked, {len(problems)} problems")
sys.exit(1 if problems else 0)
