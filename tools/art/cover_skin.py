#!/usr/bin/env python3
"""The cover figure in another skin's colours: the characters' extras table with its cover
colours swapped, drawn by the same generator and written as Ani/<name>.

    cover_skin.py --extras extras.json --colours colours.json --name singleAniBoy --res RES --work WORK
"""

import argparse
import json
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__

HERE = os.path.dirname(os.path.abspath(__file__))


def swapped(value, colours):
    if isinstance(value, dict):
        return {k: swapped(v, colours) for k, v in value.items()}
    if isinstance(value, list):
        return [swapped(v, colours) for v in value]
    if isinstance(value, str):
        return colours.get(value.upper(), value)
    return value


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--extras", required=True)
    ap.add_argument("--colours", required=True)
    ap.add_argument("--name", required=True)
    ap.add_argument("--res", required=True)
    ap.add_argument("--work", required=True)
    a = ap.parse_args()
    with open(a.extras, encoding="utf-8") as f:
        extras = json.load(f)
    with open(a.colours, encoding="utf-8") as f:
        colours = {k.upper(): v for k, v in json.load(f)["colours"].items()}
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
