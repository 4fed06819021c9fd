#!/usr/bin/env python3
"""Checks that every character's voice opener lasts what its `sound` entry says.

    check_voices.py --npc res/json/npc_data.json --res RES_DIR

A file matches when its duration rounds to the stated whole seconds. Prints one line per
mismatch with the value the entry should hold, and exits 1 if there is any.
"""

import argparse
import json
import os
import subprocess
import sys


def probe(path):
    r = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path],
                       capture_output=True, text=True)
    if r.returncode != 0:
        return None
    try:
        return float(r.stdout.strip())
    except ValueError:
        return None


def check(npc, res):
    problems = []
    for key, row in npc.items():
        entry = row.get("sound")
        if not (isinstance(entry, list) and len(entry) == 2 and str(entry[1]).isdigit()):
            problems.append(f"{key}: 'sound' must be [file, whole seconds as text], not {entry!r}")
            continue
        path = os.path.join(res, entry[0])
        if not os.path.isfile(path):
            problems.append(f"{key}: {entry[0]} is missing")
            continue
        d = probe(path)
        if d is None:
            problems.append(f"{key}: {entry[0]} is not a readable audio file")
        elif round(d) != int(entry[1]):
            problems.append(f"{key}: {entry[0]} lasts {d:.2f} s but the entry says \"{entry[1]}\" (should be \"{max(1, round(d))}\")")
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--npc", required=True)
    ap.add_argument("--res", required=True)
    a = ap.parse_args()
    try:
        with open(a.npc, encoding="utf-8") as fh:
            npc = json.load(fh)
    except (OSError, json.JSONDecodeError) as e:
        print(f"[art:voices]: cannot read {a.npc}: {e}", file=sys.stderr)
        return 1
    problems = check(npc, a.res)
    for p in problems:
        print(f"[art:voices]: {p}", file=sys.stderr)
    print(f"[art:voices]: {len(npc) - len(problems)} of {len(npc)} voice openers match their stated duration")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
