#!/usr/bin/env python3
"""The cover figure in another skin's colours: the characters' extras table with its cover
colours swapped, drawn by the same generator and written as Ani/<name>.

    cover_skin.py --extras extras.json --palettes sheets.json --colours colours.json --name singleAniBoy
                  --res RES --work WORK

The swaps are the interface palettes' role by role (colours.json names the two palettes of
sheets.json, "from" and "to") plus the pairs colours.json lists for the cover's own colours.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__

from svgkit import load_json  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def swapped(value, colours):
    if isinstance(value, dict):
        return {k: swapped(v, colours) for k, v in value.items()}
    if isinstance(value, list):
        return [swapped(v, colours) for v in value]
    if isinstance(value, str):
        return colours.get(value.upper(), value)
    return value


def swap_map(palettes, skin):
    """Upper-case colour -> new colour: each role of the "from" palette becomes the same role of
    the "to" palette, then the skin's own pairs. An own pair may not swap a palette colour again:
    the palettes are that colour's one source."""
    source, target = palettes[skin["from"]], palettes[skin["to"]]
    colours = {source[role].upper(): target[role] for role in source}
    for old, new in skin.get("colours", {}).items():
        if old.upper() in colours:
            raise ValueError(f"{old} is a colour of the {skin['from']} palette; its swap comes from the palettes")
        colours[old.upper()] = new
    return colours


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--extras", required=True)
    ap.add_argument("--palettes", required=True)
    ap.add_argument("--colours", required=True)
    ap.add_argument("--name", required=True)
    ap.add_argument("--res", required=True)
    ap.add_argument("--work", required=True)
    a = ap.parse_args()
    extras = load_json(a.extras)
    try:
        colours = swap_map(load_json(a.palettes)["palettes"], load_json(a.colours))
    except KeyError as e:
        print(f"[art:cover]: {a.colours}: no palette or key {e}", file=sys.stderr)
        sys.exit(1)
    except ValueError as e:
        print(f"[art:cover]: {a.colours}: {e}", file=sys.stderr)
        sys.exit(1)
    table = {"cover": swapped(extras["cover"], colours)}
    os.makedirs(a.work, exist_ok=True)
    path = os.path.join(a.work, "extras.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(table, f, ensure_ascii=False)
    drawn = os.path.join(a.work, "out")
    subprocess.run([sys.executable, os.path.join(HERE, "characters", "extras.py"), "cover", "--table", path,
                    "--out", drawn, "--work", os.path.join(a.work, "draw")], check=True)
    target = os.path.join(a.res, "Ani", a.name)
    os.makedirs(target, exist_ok=True)
    for name in ("skeleton.json", "skeleton.atlas", "skeleton.png"):
        shutil.copyfile(os.path.join(drawn, "Ani", "singleAni", name), os.path.join(target, name))


if __name__ == "__main__":
    main()
