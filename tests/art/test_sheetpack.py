#!/usr/bin/env python3
"""hl_sheetpack on small fixtures: every frame's pixels land unchanged where the plist says, with
the 2-pixel padding and no overlap; the same input packs to the same bytes; bad input gets one
clear console line and a non-zero exit, never a crash.

  test_sheetpack.py PACKER WORKDIR
"""

import os
import plistlib
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngread  # noqa: E402

PACK, WORK = sys.argv[1], sys.argv[2]
os.makedirs(WORK, exist_ok=True)
failures = []


def fail(msg):
    failures.append(msg)
    print("FAIL:", msg)


def rect(s):
    return tuple(int(v) for v in re.findall(r"-?\d+", s))


# Fixture frames of awkward sizes, each filled with a pattern unique to the frame.
sizes = {"a.png": (40, 30), "b.png": (7, 90), "c.png": (130, 5), "d.png": (1, 1), "e.png": (64, 64),
         "f.png": (33, 47), "wide.png": (300, 20), "g.png": (12, 12)}
listing = os.path.join(WORK, "frames.txt")
with open(listing, "w") as f:
    for i, (name, (w, h)) in enumerate(sorted(sizes.items())):
        path = os.path.join(WORK, "src_" + name)
        pngread.write(path, w, h, lambda x, y, i=i: ((x * 7 + i * 31) & 255, (y * 5 + i) & 255, i * 20, 255 - i))
        f.write(f"{name}\t{path}" + ("\t3,4,30,20" if name == "a.png" else "") + "\n")

outs = []
for run in (1, 2):
    os.makedirs(os.path.join(WORK, f"run{run}"), exist_ok=True)
    png, plist = os.path.join(WORK, f"run{run}", "s.png"), os.path.join(WORK, f"run{run}", "s.plist")
    r = subprocess.run([PACK, "--list", listing, "--png", png, "--plist", plist], capture_output=True, text=True)
    if r.returncode != 0:
        fail(f"packing failed: {r.stderr}")
        sys.exit(1)
    outs.append((png, plist))

for a, b in zip(*outs):
    if open(a, "rb").read() != open(b, "rb").read():
        fail(f"{os.path.basename(a)} differs between two runs on the same input")

png, plist = outs[0]
with open(plist, "rb") as f:
    desc = plistlib.load(f)
sw, sh, rows = pngread.read(png)
meta = desc["metadata"]
if rect(meta["size"]) != (sw, sh) or meta["textureFileName"] != "s.png" or max(sw, sh) > 2048:
    fail(f"metadata {meta} does not match the texture {sw}x{sh}")
placed = []
for name, (w, h) in sizes.items():
    fr = desc["frames"].get(name)
    if fr is None:
        fail(f"{name} missing from the plist")
        continue
    x, y, fw, fh = rect(fr["frame"])
    if (fw, fh) != (w, h) or rect(fr["sourceSize"]) != (w, h) or fr["rotated"] is not False:
        fail(f"{name}: frame {fr['frame']} / source {fr['sourceSize']} for a {w}x{h} image")
    if x < 2 or y < 2 or x + w > sw or y + h > sh:
        fail(f"{name}: {fr['frame']} outside the padded texture")
    _, _, src = pngread.read(os.path.join(WORK, "src_" + name))
    for row in range(h):
        if rows[y + row][x * 4:(x + w) * 4] != src[row]:
            fail(f"{name}: pixels of row {row} differ from the source")
            break
    placed.append((name, x, y, w, h))
for i, (n1, x1, y1, w1, h1) in enumerate(placed):
    for n2, x2, y2, w2, h2 in placed[i + 1:]:
        if x1 < x2 + w2 + 2 and x2 < x1 + w1 + 2 and y1 < y2 + h2 + 2 and y2 < y1 + h1 + 2:
            fail(f"{n1} and {n2} overlap or sit closer than the 2-pixel padding")
if desc["frames"]["a.png"].get("capInsets") != "{{3,4},{30,20}}" or "capInsets" in desc["frames"]["b.png"]:
    fail("capInsets not carried over as listed")

# Bad input: (case, list file text, expected words in the console line)
bad = [
    ("missing image", "x.png\t/nonexistent/x.png\n", "cannot read"),
    ("no path column", "x.png\n", "expected name"),
    ("duplicate frame", f"a.png\t{WORK}/src_a.png\na.png\t{WORK}/src_b.png\n", "listed twice"),
    ("empty list", "# nothing\n", "names no frames"),
    ("not an image", f"t.png\t{listing}\n", "cannot read"),
]
for case, text, words in bad:
    path = os.path.join(WORK, "bad.txt")
    with open(path, "w") as f:
        f.write(text)
    r = subprocess.run([PACK, "--list", path, "--png", os.path.join(WORK, "bad.png"), "--plist",
                        os.path.join(WORK, "bad.plist")], capture_output=True, text=True)
    if r.returncode not in (1, 2) or words not in r.stderr or r.stderr.count("\n") != 1:
        fail(f"{case}: exit {r.returncode}, console {r.stderr!r}")
r = subprocess.run([PACK, "--list", listing, "--png", os.path.join(WORK, "big.png"), "--plist",
                    os.path.join(WORK, "big.plist"), "--max", "64"], capture_output=True, text=True)
if r.returncode != 1 or "do not fit" not in r.stderr:
    fail(f"frames larger than --max: exit {r.returncode}, console {r.stderr!r}")

print("sheetpack:", "ok" if not failures else f"{len(failures)} failures")
sys.exit(1 if failures else 0)
