#!/usr/bin/env python3
"""Builds one character's pictures and animated figure.

    build_character.py KEY --npc res/json/npc_data.json --looks looks.json --scenes scenes.json
                       --out RES_DIR --work WORK_DIR

Writes, at the paths the character table names: icon (avatar, JPEG), icon2 (round portrait),
pic (half-length picture), and in play_animation: bg.png, skeleton.json, skeleton.atlas,
skeleton.png.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import figure  # noqa: E402
import scenes  # noqa: E402
import skeleton  # noqa: E402
from colour import mix, tint  # noqa: E402
from common import character_row, fail, load_json, png_to_jpg, rasterize, write_text  # noqa: E402

BG_SIZE = (452, 800)  # shown at 1.42 it fills the 640 x 1136 screen
ICON_SIZE = 128
ICON2_SIZE = 200
PIC_SIZE = (420, 600)
PIC_VIEW = (60, 60, 480, 686)  # the half-length picture's part of figure space


def avatar_svg(L, size, viewbox, round_ring):
    vx, vy, vw, vh = viewbox
    bg = (
        f'<radialGradient id="av_bg" cx="0.5" cy="0.35" r="0.75"><stop offset="0" stop-color="{tint(L.theme, 0.55)}"/>'
        f'<stop offset="1" stop-color="{mix(L.theme, "#FFFFFF", 0.1)}"/></radialGradient>'
        f'<rect x="{vx}" y="{vy}" width="{vw}" height="{vh}" fill="url(#av_bg)"/>'
    )
    body = bg + figure.compose(L)
    if round_ring:
        cx, cy, r = vx + vw / 2, vy + vh / 2, vw / 2
        ring = vw * 0.025
        body = (
            f'<clipPath id="av_round"><circle cx="{cx}" cy="{cy}" r="{r - ring}"/></clipPath>'
            f'<g clip-path="url(#av_round)">{body}</g>'
            f'<circle cx="{cx}" cy="{cy}" r="{r - ring / 2}" fill="none" stroke="#FFFFFF" stroke-width="{ring}"/>'
        )
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
        f'viewBox="{vx} {vy} {vw} {vh}">{body}</svg>'
    )


def figure_svg(L, size, viewbox):
    vx, vy, vw, vh = viewbox
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{size[0]}" height="{size[1]}" '
        f'viewBox="{vx} {vy} {vw} {vh}">{figure.compose(L)}</svg>'
    )


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("key")
    ap.add_argument("--npc", required=True)
    ap.add_argument("--looks", required=True)
    ap.add_argument("--scenes", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--work", required=True)
    a = ap.parse_args()

    npc = load_json(a.npc)
    looks = load_json(a.looks)
    all_scenes = load_json(a.scenes)
    row = character_row(npc, a.key)
    if a.key not in looks:
        fail(f"no appearance for '{a.key}' in {a.looks}")
    params = looks[a.key]
    try:
        L = figure.Look(a.key, row, params)
        work = os.path.join(a.work, a.key)
        os.makedirs(work, exist_ok=True)
        out = lambda rel: os.path.join(a.out, rel)

        rasterize(avatar_svg(L, ICON_SIZE, (150, 150, 300, 300), False), os.path.join(work, "icon.svg"), os.path.join(work, "icon.png"))
        os.makedirs(os.path.dirname(out(row["icon"])), exist_ok=True)
        png_to_jpg(os.path.join(work, "icon.png"), out(row["icon"]))
        rasterize(avatar_svg(L, ICON2_SIZE, (135, 130, 330, 330), True), os.path.join(work, "icon2.svg"), out(row["icon2"]))
        rasterize(figure_svg(L, PIC_SIZE, PIC_VIEW), os.path.join(work, "pic.svg"), out(row["pic"]))

        folder = out(row["play_animation"])
        scene_id = params.get("scene")
        if scene_id not in all_scenes:
            fail(f"{a.key}: scene '{scene_id}' is not in {a.scenes}")
        bg = scenes.render(all_scenes[scene_id]["elements"], BG_SIZE[0], BG_SIZE[1], scene_id, all_scenes, blur=1.6)
        rasterize(bg, os.path.join(work, "bg.svg"), os.path.join(folder, "bg.png"))

        parts = figure.parts(L)
        box = lambda n: figure.part_box(L, n)
        regions, _, _, sheet = skeleton.atlas(parts, box, 1.0)
        rasterize(sheet, os.path.join(work, "skeleton.svg"), os.path.join(folder, "skeleton.png"))
        write_text(os.path.join(folder, "skeleton.atlas"), skeleton.dump({"image": "skeleton.png", "regions": regions}))
        doc = skeleton.skeleton_doc(parts, regions, 1.0, skeleton.character_animations(1.0), box_of=box)
        write_text(os.path.join(folder, "skeleton.json"), skeleton.dump(doc))
    except (KeyError, ValueError) as e:
        fail(f"{a.key}: {e}")


if __name__ == "__main__":
    main()
