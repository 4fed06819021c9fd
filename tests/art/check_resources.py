#!/usr/bin/env python3
"""Every resource the game names exists in the generated runtime tree: the fixed list of
required.txt, every resource literal in the C++ sources and layouts, and every path of the content
tables (character art, voices, figures, circle pictures, gift and achievement frames, emoji codes
used in texts). A missing content table is skipped with a note.

  check_resources.py --res build/debug/res --src .
"""

import argparse
import glob
import json
import os
import plistlib
import re
import sys

EXT = r"(?:png|jpg|mp3|plist|json|atlas|mp4|csb|ogg|wav)"
LITERAL = re.compile(r'"(#?[A-Za-z0-9_./-]+\.' + EXT + r')"')


class Tree:
    def __init__(self, res):
        self.res = res
        self.frames = set()
        for plist in glob.glob(os.path.join(res, "img", "*.plist")):
            try:
                with open(plist, "rb") as f:
                    self.frames.update(plistlib.load(f).get("frames", {}))
            except Exception as e:  # noqa: BLE001
                print(f"note: {plist} does not parse: {e}")
        self.basenames = {f for _, _, files in os.walk(res) for f in files}

    def file(self, path):
        path = path[4:] if path.startswith("res/") else path
        return os.path.isfile(os.path.join(self.res, path))

    def has(self, ref):
        """A "#frame", a path, or a bare name that is a frame or a file of the tree."""
        if ref.startswith("#"):
            return ref[1:] in self.frames
        if "/" not in ref:
            return ref in self.frames or ref in self.basenames
        return self.file(ref)


def code_refs(src):
    refs = {}
    # The game's code (the engine draws its own placeholders in code and names no game resource).
    paths = [p for d in ("app", "update") for p in glob.glob(os.path.join(src, "src", d, "**", "*.*"), recursive=True)]
    for path in sorted(paths):
        if not path.endswith((".cpp", ".h", ".hpp")):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            for n, line in enumerate(f, 1):
                if line.lstrip().startswith(("//", "*", "/*")):
                    continue
                for m in LITERAL.finditer(line):
                    ref = m.group(1)
                    # paths built at run time ("emoji/" + code + ".png", DATA_DIR + "/settings.json")
                    # leave only their tail
                    if ref.startswith((".", "/")) or ref in ("skeleton.json", "skeleton.atlas", "bg.png"):
                        continue
                    # the tail of a name built at run time ("btn_" + tab + "_on.png"), and frames
                    # the game draws in code itself (named "hl_...")
                    if ref.lstrip("#").startswith(("_", "hl_")):
                        continue
                    refs.setdefault(ref, f"{os.path.relpath(path, src)}:{n}")
    for layout in glob.glob(os.path.join(src, "res", "csb", "*.csb")):
        with open(layout, encoding="utf-8", errors="replace") as f:
            for m in LITERAL.finditer(f.read()):
                # frames the game draws in code itself (named "hl_...") before the layout loads
                if m.group(1).lstrip("#").startswith("hl_"):
                    continue
                refs.setdefault(m.group(1), os.path.relpath(layout, src))
    return refs


def content_refs(src):
    refs, notes = {}, []
    jdir = os.path.join(src, "res", "json")
    npc = os.path.join(jdir, "npc_data.json")
    if not os.path.exists(npc):
        notes.append("res/json/npc_data.json not there yet: character resources skipped")
    else:
        with open(npc, encoding="utf-8") as f:
            table = json.load(f)
        for key, row in table.items():
            where = f"npc_data {key}"
            for field in ("icon", "icon2", "pic", "sound2"):
                if row.get(field):
                    refs[row[field]] = f"{where}.{field}"
            if row.get("sound"):
                refs[row["sound"][0]] = f"{where}.sound"
            for field in ("play_animation", "animation2"):
                prefix = row.get(field)
                if prefix:
                    for part in ("bg.png", "skeleton.json", "skeleton.atlas", "skeleton.png"):
                        if field == "animation2" and part == "bg.png":
                            continue
                        refs[prefix + part] = f"{where}.{field}"
            for i, post in enumerate(row.get("circle_data", []), 1):
                if len(post) > 1 and post[1]:
                    refs[post[1]] = f"{where}.circle_data[{i}]"
    texts = []
    for name in ("npc_data.json", "chat_data.json"):
        path = os.path.join(jdir, name)
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                texts.append((name, f.read()))
    for name, text in texts:
        for code in set(re.findall(r"(?<![A-Za-z0-9:/])/([a-z]{2})(?![a-z])", text)):
            refs.setdefault(f"emoji/{code}.png", f"{name} emoji code /{code}")
    gifts = os.path.join(jdir, "jingpin.json")
    if os.path.exists(gifts):
        with open(gifts, encoding="utf-8") as f:
            data = json.load(f)
        rows = data if isinstance(data, list) else data.get("jingpin", [])
        for row in rows:
            refs["#" + row["src"]] = f"jingpin.json id {row.get('id')}"
    else:
        notes.append("res/json/jingpin.json not there yet: gift frames skipped")
    ach = os.path.join(jdir, "achievements.json")
    if os.path.exists(ach):
        with open(ach, encoding="utf-8") as f:
            data = json.load(f)
        rows = data if isinstance(data, list) else next((v for v in data.values() if isinstance(v, list)), [])
        for row in rows:
            if isinstance(row, dict) and row.get("name"):
                refs["#" + row["name"] + "Num.png"] = f"achievements.json {row['name']}"
    return refs, notes


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", required=True)
    ap.add_argument("--src", required=True)
    a = ap.parse_args()
    if not os.path.isdir(a.res):
        print(f"FAIL: no resource tree at {a.res}; build the hl_art target first")
        return 1
    tree = Tree(a.res)
    wanted = {}
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "required.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("# "):
                wanted.setdefault(line, "required.txt")
    for ref, where in code_refs(a.src).items():
        wanted.setdefault(ref, where)
    content, notes = content_refs(a.src)
    for ref, where in content.items():
        wanted.setdefault(ref, where)
    for n in notes:
        print("note:", n)
    missing = [(ref, where) for ref, where in sorted(wanted.items()) if not tree.has(ref)]
    for ref, where in missing:
        print(f"FAIL: {ref} (named by {where}) is not in {a.res}")
    print(f"resources: {len(wanted)} checked, {len(missing)} missing")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
