#!/usr/bin/env python3
"""The boy skin's pictures carry no rose: each picture drawn in the skin's colours has a copy for
the boy cast, and that copy has (almost) no pixels of the girl skin's rose family, where the girl
picture has many. A picture drawn with a fixed pink, or a boy copy missing, fails.

    check_skins.py RES
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pngread  # noqa: E402

# girl picture, boy picture
PAIRS = [
    ("img/ui_girl.png", "img/ui_boy.png"),
    ("ui/guide_pic1.png", "ui_boy/guide_pic1.png"),
    ("ui/i_prompt1.png", "ui_boy/i_prompt1.png"),
    ("ui/i_prompt2.png", "ui_boy/i_prompt2.png"),
    ("ui/great.png", "ui_boy/great.png"),
    ("fonts/joyful_num.png", "ui_boy/joyful_num.png"),
    ("Ani/singleAni/skeleton.png", "Ani/singleAniBoy/skeleton.png"),
]
BOY_MOST = 0.01  # cheeks' blush may stay pink
GIRL_LEAST = 0.05


def rose_share(path):
    """The share of opaque pixels in the rose family (#FF6F91, #E0527A, coral, pink fills)."""
    _, _, rows = pngread.read(path)
    rose = opaque = 0
    for row in rows:
        for i in range(0, len(row), 4):
            r, g, b, a = row[i], row[i + 1], row[i + 2], row[i + 3]
            if a < 128:
                continue
            opaque += 1
            if r >= 200 and r - g >= 70 and r - b >= 30:
                rose += 1
    return rose / max(1, opaque)


def main():
    res = sys.argv[1]
    failures = []
    for girl, boy in PAIRS:
        missing = [p for p in (girl, boy) if not os.path.exists(os.path.join(res, p))]
        failures += [f"{p}: missing" for p in missing]
        if missing:
            continue
        g, b = rose_share(os.path.join(res, girl)), rose_share(os.path.join(res, boy))
        if g < GIRL_LEAST:
            failures.append(f"{girl}: only {g:.1%} rose, the check would not tell the skins apart")
        if b > BOY_MOST:
            failures.append(f"{boy}: {b:.1%} of its pixels are rose (at most {BOY_MOST:.0%})")
        print(f"{girl} {g:.1%} rose, {boy} {b:.1%}")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
