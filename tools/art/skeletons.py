#!/usr/bin/env python3
"""Builds a skeletal animation Ani/<name>/{skeleton.json, skeleton.atlas, skeleton.png} from
res-src/anim/<name>/ (format: docs/formats/skeleton.md).

  skeletons.py --src res-src/anim/moodAni --res RES --work DIR --pack hl_sheetpack

The source folder holds parts.json (region name -> size and SVG body, drawn in a box of that
size) and skeleton.json (bones, slots, skins and animations, written by hand). Before anything is
written, the skeleton is checked: every slot's bone exists, every attachment's region is a part,
every animated bone, slot and attachment exists, and every animation has a duration.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import svgkit  # noqa: E402


def check(skel, parts):
    errors = []
    bones = {b["name"] for b in skel.get("bones", [])}
    for b in skel.get("bones", []):
        if "parent" in b and b["parent"] not in bones:
            errors.append(f"bone {b['name']}: unknown parent {b['parent']}")
    slots = {}
    for s in skel.get("slots", []):
        if s.get("bone") not in bones:
            errors.append(f"slot {s['name']}: unknown bone {s.get('bone')}")
        slots[s["name"]] = set()
    for skin, by_slot in skel.get("skins", {}).items():
        for slot, atts in by_slot.items():
            if slot not in slots:
                errors.append(f"skin {skin}: unknown slot {slot}")
                continue
            for att_name, att in atts.items():
                slots[slot].add(att_name)
                if att.get("region", att_name) not in parts:
                    errors.append(f"skin {skin}, slot {slot}: unknown region {att.get('region')}")
    for s in skel.get("slots", []):
        a = s.get("attachment")
        if a is not None and a not in slots[s["name"]]:
            errors.append(f"slot {s['name']}: unknown setup attachment {a}")
    for name, anim in skel.get("animations", {}).items():
        if "duration" not in anim:
            errors.append(f"animation {name}: no duration")
        for bone in anim.get("bones", {}):
            if bone not in bones:
                errors.append(f"animation {name}: unknown bone {bone}")
        for slot, tl in anim.get("slots", {}).items():
            if slot not in slots:
                errors.append(f"animation {name}: unknown slot {slot}")
                continue
            for key in tl.get("attachment", []):
                if key.get("name") is not None and key["name"] not in slots[slot]:
                    errors.append(f"animation {name}, slot {slot}: unknown attachment {key['name']}")
    return errors


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", required=True)
    ap.add_argument("--res", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--pack", required=True)
    a = ap.parse_args()
    name = os.path.basename(os.path.normpath(a.src))
    try:
        parts = svgkit.load_json(os.path.join(a.src, "parts.json"))["regions"]
        skel = svgkit.load_json(os.path.join(a.src, "skeleton.json"))
    except (OSError, ValueError, KeyError) as e:
        print(f"[art:skeleton]: {name}: {e}", file=sys.stderr)
        sys.exit(1)
    errors = check(skel, parts)
    if errors:
        for e in errors:
            print(f"[art:skeleton]: {name}: {e}", file=sys.stderr)
        sys.exit(1)
    work = os.path.join(a.work, name)
    jobs, listing = [], []
    for region, spec in sorted(parts.items()):
        png = os.path.join(work, region + ".png")
        jobs.append((svgkit.doc(spec["w"], spec["h"], spec["svg"], spec.get("defs", "")), png))
        listing.append(f"{region}\t{png}\n")
    svgkit.rasterize(jobs)
    with open(os.path.join(work, "frames.txt"), "w", encoding="utf-8") as f:
        f.writelines(listing)
    out = os.path.join(a.res, "Ani", name)
    os.makedirs(out, exist_ok=True)
    r = subprocess.run([a.pack, "--list", os.path.join(work, "frames.txt"), "--png",
                        os.path.join(out, "skeleton.png"), "--atlas", os.path.join(out, "skeleton.atlas")])
    if r.returncode != 0:
        sys.exit(r.returncode)
    shutil.copyfile(os.path.join(a.src, "skeleton.json"), os.path.join(out, "skeleton.json"))


if __name__ == "__main__":
    main()
