#!/usr/bin/env python3
"""The figures and pictures around the cast, drawn with the same character generator:

    extras.py cover     --table extras.json --out RES --work WORK   Ani/singleAni (skins 1-5; a2, b2)
    extras.py login SEX --table extras.json --out RES --work WORK   Ani/girlAni or Ani/boyAni (animation)
    extras.py portraits --table extras.json --out RES --work WORK   myicon/icon1.png .. icon12.png
    extras.py photos    --table photos.json --scenes scenes.json --npc npc_data.json --out RES --work WORK
"""

import argparse
import concurrent.futures
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import figure  # noqa: E402
import scenes  # noqa: E402
import skeleton  # noqa: E402
from colour import mix, shade, tint  # noqa: E402
from common import fail, load_json, png_to_jpg, rasterize, write_text  # noqa: E402
from figure import f  # noqa: E402

FONT = "Noto Sans CJK SC"


def look(name, params):
    key = ("boy-" if params.get("sex") == "boy" else "girl-") + name
    row = {"age": str(params.get("age", 22)), "look": {}}
    return figure.Look(key, row, params)


def write_figure(folder, work, parts, box_of, scale, animations, extra_bones=(), extra_slots=(), skins=None):
    regions, _, _, sheet = skeleton.atlas(parts, box_of, scale)
    rasterize(sheet, os.path.join(work, "skeleton.svg"), os.path.join(folder, "skeleton.png"))
    write_text(os.path.join(folder, "skeleton.atlas"), skeleton.dump({"image": "skeleton.png", "regions": regions}))
    doc = skeleton.skeleton_doc(parts, regions, scale, animations, box_of=box_of)
    doc["bones"].extend(extra_bones)
    for slot_name, bone in extra_slots:
        for s in doc["slots"]:
            if s["name"] == slot_name:
                s["bone"] = bone
                # Attachment positions were computed relative to the body bone: re-base them.
                b = next(b for b in extra_bones if b["name"] == bone)
                for att in doc["skins"]["default"][slot_name].values():
                    att["x"] = round(att["x"] - b["x"], 1)
                    att["y"] = round(att["y"] - b["y"], 1)
    if skins:
        for sname, slots in skins(regions, doc).items():
            doc["skins"][sname] = slots
    write_text(os.path.join(folder, "skeleton.json"), skeleton.dump(doc))


# ----------------------------------------------------------------------------------------------
# Cover figure: the game's little letter carrier holding a sign; one skin per situation.

SIGN_BOX = (110, 600, 380, 190)


def sign_svg(text, sub, colour):
    x, y, w, h = SIGN_BOX
    return (
        f'<rect x="{x + 6}" y="{y + 12}" width="{w - 12}" height="{h - 18}" rx="22" fill="#000000" opacity="0.12"/>'
        f'<rect x="{x + 4}" y="{y + 4}" width="{w - 8}" height="{h - 20}" rx="22" fill="#FFFFFF" stroke="{colour}" stroke-width="6"/>'
        f'<path d="M {x + 30} {y + 22} l 18 14 l 18 -14" fill="none" stroke="{colour}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>'
        f'<rect x="{x + 26}" y="{y + 18}" width="44" height="30" rx="5" fill="none" stroke="{colour}" stroke-width="4"/>'
        f'<text x="{x + w / 2 + 18}" y="{y + 82}" font-family="{FONT}" font-weight="bold" font-size="40" text-anchor="middle" fill="#2B2B2B">{text}</text>'
        f'<text x="{x + w / 2}" y="{y + 132}" font-family="{FONT}" font-size="26" text-anchor="middle" fill="#9A9A9A">{sub}</text>'
        f'<circle cx="{x + 40}" cy="{y + 150}" r="22" fill="#F9DDCD" stroke="#B9786A" stroke-width="3"/>'
        f'<circle cx="{x + w - 40}" cy="{y + 150}" r="22" fill="#F9DDCD" stroke="#B9786A" stroke-width="3"/>'
    )


def build_cover(table, out, work):
    spec = table["cover"]
    L = look("cover", spec["look"])
    base = figure.parts(L)
    colour = spec.get("sign_colour", "#FF6F91")
    signs = spec["signs"]
    parts = list(base)
    for skin_name, s in signs.items():
        parts.append(("sign", f"sign_{skin_name}", sign_svg(s["text"], s["sub"], colour)))
    names = {p[1] for p in base}

    def box(n):
        return figure.part_box(L, n) if n in names else SIGN_BOX

    scale = float(spec.get("scale", 0.45))
    # The sign hangs on its own bone at the figure's chest so it can sway.
    sx, sy = skeleton.attachment_xy(SIGN_BOX, 0, scale)
    sign_bone = {"name": "sign", "parent": "body", "x": sx, "y": round(sy + 60 * scale, 1)}

    def skins(regions, doc):
        out_skins = {}
        default_sign = doc["skins"]["default"]["sign"]
        first = next(iter(default_sign.values()))
        for skin_name, s in signs.items():
            slots = {"sign": {"sign": dict(first, region=f"sign_{skin_name}", width=regions[f"sign_{skin_name}"]["w"],
                                            height=regions[f"sign_{skin_name}"]["h"])}}
            face = doc["skins"]["default"]
            for slot, state in (("eyes", s.get("eyes")), ("mouth", s.get("mouth")), ("brows", s.get("brows"))):
                if state:
                    default_name = skeleton.DEFAULT_ATTACHMENT[slot]
                    slots[slot] = {default_name: dict(face[slot][f"{slot}_{state}"])}
            out_skins[skin_name] = slots
        # The default skin shows the sign of skin "3" under the generic name.
        doc["skins"]["default"]["sign"] = {"sign": dict(first, region="sign_3", width=regions["sign_3"]["w"], height=regions["sign_3"]["h"])}
        for s in doc["slots"]:
            if s["name"] == "sign":
                s["attachment"] = "sign"
        return out_skins

    bob = round(8 * scale, 1)
    anims = {
        "a2": {
            "duration": 2.0,
            "bones": {
                "body": {"translate": skeleton.ease([{"time": 0, "x": 0, "y": 0}, {"time": 1.0, "x": 0, "y": bob}, {"time": 2.0, "x": 0, "y": 0}])},
                "head": {"rotate": skeleton.ease([{"time": 0, "angle": -2}, {"time": 1.0, "angle": 2}, {"time": 2.0, "angle": -2}])},
                "sign": {"rotate": skeleton.ease([{"time": 0, "angle": 1}, {"time": 1.0, "angle": -1}, {"time": 2.0, "angle": 1}])},
            },
            "slots": {"eyes": {"attachment": [{"time": 0, "name": "eyes_open"}, {"time": 1.6, "name": "eyes_closed"}, {"time": 1.72, "name": "eyes_open"}]}},
        },
        "b2": {
            "duration": 2.4,
            "bones": {
                "head": {"rotate": skeleton.ease([{"time": 0, "angle": 0}, {"time": 0.6, "angle": 7}, {"time": 1.8, "angle": 7}, {"time": 2.4, "angle": 0}])},
                "sign": {"rotate": skeleton.ease([{"time": 0, "angle": 0}, {"time": 0.6, "angle": -5}, {"time": 1.2, "angle": 3}, {"time": 1.8, "angle": -5}, {"time": 2.4, "angle": 0}]),
                         "translate": skeleton.ease([{"time": 0, "x": 0, "y": 0}, {"time": 1.2, "x": 0, "y": bob}, {"time": 2.4, "x": 0, "y": 0}])},
                "body": {"scale": skeleton.ease([{"time": 0, "x": 1, "y": 1}, {"time": 1.2, "x": 1.01, "y": 1.02}, {"time": 2.4, "x": 1, "y": 1}])},
            },
            "slots": {"eyes": {"attachment": [{"time": 0, "name": "eyes_open"}, {"time": 0.6, "name": "eyes_happy"}, {"time": 1.8, "name": "eyes_open"}]}},
        },
    }
    # Only the sign of skin "3" goes in the default skin's list of parts drawn by the slot.
    folder = os.path.join(out, "Ani", "singleAni")
    write_figure(folder, os.path.join(work, "cover"), parts, box, scale, anims, [sign_bone], [("sign", "sign")], skins)


def build_login(table, sex, out, work):
    spec = table["login"][sex]
    L = look("login", dict(spec["look"], sex=sex))
    parts = figure.parts(L)
    scale = float(spec.get("scale", 0.56))
    anims = {"animation": {
        "duration": 3.0,
        "bones": {
            "body": {"scale": skeleton.ease([{"time": 0, "x": 1, "y": 1}, {"time": 1.5, "x": 1.004, "y": 1.014}, {"time": 3.0, "x": 1, "y": 1}])},
            "head": {"rotate": skeleton.ease([{"time": 0, "angle": 0}, {"time": 0.8, "angle": 4}, {"time": 2.0, "angle": 4}, {"time": 3.0, "angle": 0}])},
        },
        "slots": {
            "eyes": {"attachment": [{"time": 0, "name": "eyes_open"}, {"time": 0.8, "name": "eyes_happy"}, {"time": 2.0, "name": "eyes_open"},
                                    {"time": 2.6, "name": "eyes_closed"}, {"time": 2.72, "name": "eyes_open"}]},
            "mouth": {"attachment": [{"time": 0, "name": "mouth_smile"}, {"time": 0.8, "name": "mouth_open"}, {"time": 2.0, "name": "mouth_smile"}]},
        },
    }}
    write_figure(os.path.join(out, "Ani", f"{sex}Ani"), os.path.join(work, f"login_{sex}"), parts,
                 lambda n: figure.part_box(L, n), scale, anims)


def portrait_svg(L, size):
    vx, vy, vw = 140, 135, 320
    cx, cy, r = vx + vw / 2, vy + vw / 2, vw / 2
    ring = vw * 0.03
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="{vx} {vy} {vw} {vw}">'
        f'<radialGradient id="pb" cx="0.5" cy="0.35" r="0.75"><stop offset="0" stop-color="{tint(L.theme, 0.6)}"/>'
        f'<stop offset="1" stop-color="{L.theme}"/></radialGradient>'
        f'<clipPath id="pr"><circle cx="{cx}" cy="{cy}" r="{r - ring}"/></clipPath>'
        f'<g clip-path="url(#pr)"><rect x="{vx}" y="{vy}" width="{vw}" height="{vw}" fill="url(#pb)"/>{figure.compose(L)}</g>'
        f'<circle cx="{cx}" cy="{cy}" r="{r - ring / 2}" fill="none" stroke="#FFFFFF" stroke-width="{ring}"/></svg>'
    )


def build_portraits(table, out, work):
    rows = table["portraits"]
    if len(rows) != 12:
        fail(f"the portrait table needs 12 rows, it has {len(rows)}")
    for i, p in enumerate(rows, 1):
        L = look(f"p{i}", p)
        rasterize(portrait_svg(L, 120), os.path.join(work, f"icon{i}.svg"), os.path.join(out, "myicon", f"icon{i}.png"))


# ----------------------------------------------------------------------------------------------
# Friend-circle pictures.

PHOTO_SIZE = (480, 360)


def photo_svg(spec, all_scenes, seed):
    W, H = PHOTO_SIZE
    elements = []
    if "scene" in spec:
        sid = spec["scene"]
        if sid not in all_scenes:
            raise ValueError(f"scene '{sid}' not found")
        sw, sh = all_scenes[sid].get("size", [452, 800])
        x, y, w = spec.get("crop", [0, 0, sw])[:3]
        k = W / w
        elements.append({"type": "use", "scene": sid, "transform": f"scale({f(k)}) translate({f(-x)} {f(-y)})"})
    elements += spec.get("elements", [])
    svg = scenes.render(elements, W, H, seed, all_scenes)
    # A soft photographic finish: warm light and a faint vignette.
    finish = (
        f'<radialGradient id="vig" cx="0.5" cy="0.5" r="0.75"><stop offset="0.6" stop-color="#000" stop-opacity="0"/>'
        f'<stop offset="1" stop-color="#000" stop-opacity="0.28"/></radialGradient><rect width="{W}" height="{H}" fill="url(#vig)"/>'
    )
    return svg.replace("</svg>", finish + "</svg>")


def build_photos(table, all_scenes, npc, out, work):
    wanted = sorted({post[1] for row in npc.values() for post in row.get("circle_data", []) if len(post) > 1 and post[1]})
    missing = [p for p in wanted if p not in table]
    if missing:
        fail(f"no picture recipe for {', '.join(missing)} in the photo table")
    os.makedirs(work, exist_ok=True)

    def one(path):
        try:
            svg = photo_svg(table[path], all_scenes, path)
        except (KeyError, ValueError) as e:
            fail(f"{path}: {e}")
        base = os.path.join(work, path.replace("/", "_"))
        rasterize(svg, base + ".svg", base + ".png")
        os.makedirs(os.path.dirname(os.path.join(out, path)), exist_ok=True)
        png_to_jpg(base + ".png", os.path.join(out, path), quality=4)

    with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 2)) as ex:
        list(ex.map(one, wanted))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("what", choices=["cover", "login", "portraits", "photos"])
    ap.add_argument("sex", nargs="?")
    ap.add_argument("--table", required=True)
    ap.add_argument("--scenes")
    ap.add_argument("--npc")
    ap.add_argument("--out", required=True)
    ap.add_argument("--work", required=True)
    a = ap.parse_args()
    table = load_json(a.table)
    os.makedirs(a.work, exist_ok=True)
    try:
        if a.what == "cover":
            build_cover(table, a.out, a.work)
        elif a.what == "login":
            if a.sex not in ("girl", "boy"):
                fail("login needs 'girl' or 'boy'")
            build_login(table, a.sex, a.out, a.work)
        elif a.what == "portraits":
            build_portraits(table, a.out, a.work)
        else:
            if not a.scenes or not a.npc:
                fail("photos needs --scenes and --npc")
            build_photos(table, load_json(a.scenes), load_json(a.npc), a.out, a.work)
    except (KeyError, ValueError) as e:
        fail(f"{a.what}: {e}")


if __name__ == "__main__":
    main()
