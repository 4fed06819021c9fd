#!/usr/bin/env python3
"""Writes the particle effects particle/<name>.plist and their textures from
res-src/particle/effects.json (format: docs/formats/particles.md).

  particles.py --table effects.json --res RES --work DIR
  particles.py --table effects.json --list-outputs

An effect with "like": NAME starts from the keys of effect NAME (one without a "like" of its own);
the keys it lists replace those, in their place, or come after them.
"""

import argparse
import json
import os
import subprocess
import sys

COLOR_KEYS = {
    "start": "startColor", "startVar": "startColorVariance",
    "finish": "finishColor", "finishVar": "finishColorVariance",
}
CHANNELS = ("Red", "Green", "Blue", "Alpha")
INTEGER_KEYS = {"maxParticles", "positionType"}


def value_xml(key, v):
    if isinstance(v, bool):
        return "<true/>" if v else "<false/>"
    if key in INTEGER_KEYS:
        return f"<integer>{int(v)}</integer>"
    if isinstance(v, str):
        return f"<string>{v}</string>"
    return f"<real>{float(v):g}</real>"


def resolved(effects):
    """Every effect's full keys, with each "like" filled in from the effect it names."""
    out = {}
    for name, effect in effects.items():
        base = effect.get("like")
        if base is None:
            out[name] = effect
            continue
        if base not in effects or "like" in effects[base]:
            raise ValueError(f"{name}: like {base} must name an effect of the table that has no like of its own")
        out[name] = {**effects[base], **{k: v for k, v in effect.items() if k != "like"}}
    return out


def plist(effect):
    keys = []
    for k, v in effect.items():
        if k in COLOR_KEYS:
            if len(v) != 4:
                raise ValueError(f"{k} needs four channels")
            keys += [(COLOR_KEYS[k] + ch, c) for ch, c in zip(CHANNELS, v)]
        elif k == "texture":
            keys.append(("textureFileName", v))
        else:
            keys.append((k, v))
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>"]
    for k, v in keys:
        lines.append(f"  <key>{k}</key>{value_xml(k, v)}")
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--table", required=True)
    ap.add_argument("--res")
    ap.add_argument("--work")
    ap.add_argument("--list-outputs", action="store_true")
    a = ap.parse_args()
    with open(a.table, encoding="utf-8") as f:
        table = json.load(f)
    outputs = [f"particle/{n}.plist" for n in table["effects"]] + [f"particle/{t}" for t in table["textures"]]
    if a.list_outputs:
        print(";".join(outputs))
        return
    src_dir = os.path.dirname(os.path.abspath(a.table))
    out_dir = os.path.join(a.res, "particle")
    os.makedirs(out_dir, exist_ok=True)
    try:
        effects = resolved(table["effects"])
    except ValueError as e:
        print(f"[art:particles]: {e}", file=sys.stderr)
        sys.exit(1)
    for name, effect in effects.items():
        tex = effect.get("texture")
        if tex not in table["textures"]:
            print(f"[art:particles]: {name} uses unknown texture {tex}", file=sys.stderr)
            sys.exit(1)
        try:
            text = plist(effect)
        except ValueError as e:
            print(f"[art:particles]: {name}: {e}", file=sys.stderr)
            sys.exit(1)
        with open(os.path.join(out_dir, name + ".plist"), "w", encoding="utf-8") as f:
            f.write(text)
    for tex, spec in table["textures"].items():
        size = str(spec["size"])
        r = subprocess.run(["rsvg-convert", "-w", size, "-h", size, os.path.join(src_dir, spec["svg"]),
                            "-o", os.path.join(out_dir, tex)], capture_output=True, text=True)
        if r.returncode != 0:
            print(f"[art:particles]: {tex}: {r.stderr.strip()}", file=sys.stderr)
            sys.exit(1)


if __name__ == "__main__":
    main()
