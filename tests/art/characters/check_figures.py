#!/usr/bin/env python3
"""The generated figures are complete and self-consistent: every character's pictures exist at the
table's paths with sane sizes, and every skeleton (the 36 figures, the cover with its five skins,
the two first-login figures) resolves each attachment it can show to a region inside its texture
and has the animations the screens play.

  check_figures.py --res build/debug/res --npc res/json/npc_data.json
"""

import argparse
import json
import os
import struct
import sys

FIGURES = {
    "Ani/singleAni/": {"animations": ["a2", "b2"], "skins": ["1", "2", "3", "4", "5"]},
    "Ani/girlAni/": {"animations": ["animation"], "skins": []},
    "Ani/boyAni/": {"animations": ["animation"], "skins": []},
}
CHARACTER_ANIMS = ["Standby", "Shy", "Nothappy"]


def image_size(path):
    with open(path, "rb") as fh:
        head = fh.read(64 * 1024)
    if head[:8] == b"\x89PNG\r\n\x1a\n":
        return struct.unpack(">II", head[16:24])
    if head[:2] == b"\xff\xd8":
        i = 2
        while i < len(head) - 9:
            if head[i] != 0xFF:
                i += 1
                continue
            marker = head[i + 1]
            if marker in (0xC0, 0xC1, 0xC2):
                h, w = struct.unpack(">HH", head[i + 5 : i + 9])
                return w, h
            i += 2 + struct.unpack(">H", head[i + 2 : i + 4])[0]
    raise ValueError("not a PNG or JPEG")


def check_skeleton(res, prefix, want_anims, want_skins, problems):
    folder = os.path.join(res, prefix)
    try:
        sk = json.load(open(os.path.join(folder, "skeleton.json"), encoding="utf-8"))
        at = json.load(open(os.path.join(folder, "skeleton.atlas"), encoding="utf-8"))
        tw, th = image_size(os.path.join(folder, at["image"]))
    except (OSError, ValueError, KeyError) as e:
        problems.append(f"{prefix}: {e}")
        return
    if tw > 2048 or th > 2048:
        problems.append(f"{prefix}: texture {tw}x{th} is larger than 2048")
    regions = at.get("regions", {})
    for name, r in regions.items():
        if r["x"] < 0 or r["y"] < 0 or r["x"] + r["w"] > tw or r["y"] + r["h"] > th:
            problems.append(f"{prefix}: region {name} lies outside the {tw}x{th} texture")
    bones = {b["name"] for b in sk.get("bones", [])}
    skins = sk.get("skins", {})
    for s in want_skins:
        if s not in skins:
            problems.append(f"{prefix}: skin '{s}' is missing")
    for a in want_anims:
        if a not in sk.get("animations", {}):
            problems.append(f"{prefix}: animation '{a}' is missing")

    def resolve(slot, att, skin):
        for sname in (skin, "default"):
            found = skins.get(sname, {}).get(slot, {}).get(att)
            if found is not None:
                return found
        return None

    for slot in sk.get("slots", []):
        if slot.get("bone") not in bones:
            problems.append(f"{prefix}: slot {slot['name']} hangs on a missing bone")
        names = {slot.get("attachment")}
        for anim in sk.get("animations", {}).values():
            for key in anim.get("slots", {}).get(slot["name"], {}).get("attachment", []):
                names.add(key["name"])
        for skin in ["default"] + want_skins:
            for att in names - {None}:
                a = resolve(slot["name"], att, skin)
                if a is None:
                    problems.append(f"{prefix}: skin {skin} cannot show {slot['name']}/{att}")
                elif a.get("region") not in regions:
                    problems.append(f"{prefix}: {slot['name']}/{att} names a missing region")
    for aname, anim in sk.get("animations", {}).items():
        for bone in anim.get("bones", {}):
            if bone not in bones:
                problems.append(f"{prefix}: animation {aname} moves a missing bone {bone}")


def check_standby(res, prefix, problems):
    sk = json.load(open(os.path.join(res, prefix, "skeleton.json"), encoding="utf-8"))
    st = sk["animations"]["Standby"]
    blinks = [k["name"] for k in st.get("slots", {}).get("eyes", {}).get("attachment", [])]
    if "eyes_closed" not in blinks or blinks[-1] != "eyes_open":
        problems.append(f"{prefix}: Standby must blink and end with the eyes open")
    if "scale" not in st.get("bones", {}).get("body", {}):
        problems.append(f"{prefix}: Standby must breathe (body scale)")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", required=True)
    ap.add_argument("--npc", required=True)
    a = ap.parse_args()
    npc = json.load(open(a.npc, encoding="utf-8"))
    problems = []
    sizes = {"icon": (96, 256), "icon2": (160, 320), "pic": (300, 900)}
    for key, row in npc.items():
        for field, (lo, hi) in sizes.items():
            path = os.path.join(a.res, row[field])
            if not os.path.isfile(path):
                problems.append(f"{key}: {row[field]} is missing")
                continue
            w, h = image_size(path)
            if not (lo <= w <= hi and lo <= h <= hi):
                problems.append(f"{key}: {row[field]} is {w}x{h}")
        bg = os.path.join(a.res, row["play_animation"], "bg.png")
        if not os.path.isfile(bg):
            problems.append(f"{key}: {row['play_animation']}bg.png is missing")
        check_skeleton(a.res, row["play_animation"], CHARACTER_ANIMS, [], problems)
        if not any(p.startswith(row["play_animation"]) for p in problems):
            check_standby(a.res, row["play_animation"], problems)
    for prefix, want in FIGURES.items():
        check_skeleton(a.res, prefix, want["animations"], want["skins"], problems)
    for i in range(1, 13):
        if not os.path.isfile(os.path.join(a.res, "myicon", f"icon{i}.png")):
            problems.append(f"myicon/icon{i}.png is missing")
    for p in problems:
        print(f"[art:figures]: {p}", file=sys.stderr)
    print(f"[art:figures]: {len(npc)} characters, {len(FIGURES)} figures checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
