"""Turns the figure's parts into the engine's skeleton files (skeleton.json, skeleton.atlas and the
SVG of skeleton.png), and holds the expression animations every character shares.

Coordinates: the figure's parts are drawn in figure space (600 x 1000, y down); the skeleton is in
design units, y up, the root at the bottom centre of the figure. `scale` shrinks the whole figure
(texture and coordinates alike) for the small figures of the cover and the first login.
"""

import json

from figure import CX, H, f, part_box

NECK_Y = 432.0  # the head turns about this point of figure space


def pack(sizes, width):
    """Shelf packing: sizes is a list of (name, w, h) in pixels; returns {name: (x, y)} and the
    sheet's height. Tallest first, 2-pixel gutters, deterministic."""
    order = sorted(sizes, key=lambda s: (-s[2], -s[1], s[0]))
    pos, x, y, shelf = {}, 0, 0, 0
    for name, w, h in order:
        if w > width:
            raise ValueError(f"part {name} is wider ({w}) than the sheet ({width})")
        if x + w > width:
            x, y, shelf = 0, y + shelf + 2, 0
        pos[name] = (x, y)
        x += w + 2
        shelf = max(shelf, h)
    return pos, y + shelf


def atlas(parts, box_of, scale, width=1024):
    """Lays out the parts; returns (regions, sheet width, sheet height, sheet SVG text)."""
    sizes = []
    for _, name, _ in parts:
        bx, by, bw, bh = box_of(name)
        sizes.append((name, int(round(bw * scale)), int(round(bh * scale))))
    pos, height = pack(sizes, width)
    height += height % 2
    regions, body = {}, ""
    for (_, name, svg), (_, w, h) in zip(parts, sizes):
        bx, by, bw, bh = box_of(name)
        x, y = pos[name]
        regions[name] = {"x": x, "y": y, "w": w, "h": h}
        body += (
            f'<svg x="{x}" y="{y}" width="{w}" height="{h}" viewBox="{f(bx)} {f(by)} {f(bw)} {f(bh)}" '
            f'overflow="hidden">{svg}</svg>'
        )
    doc = (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">{body}</svg>'
    )
    return regions, width, height, doc


def attachment_xy(box, bone_y, scale):
    """Centre of a figure-space box relative to a bone at (0, bone_y) in skeleton units."""
    bx, by, bw, bh = box
    cx, cy = bx + bw / 2, by + bh / 2
    return round((cx - CX) * scale, 1), round((H - cy) * scale - bone_y, 1)


HEAD_SLOTS = ("hair_back", "hair_side", "head", "blush", "eyes", "brows", "mouth", "face_acc", "hair_front", "head_acc")

DEFAULT_ATTACHMENT = {"eyes": "eyes_open", "brows": "brows_normal", "mouth": "mouth_smile", "blush": "blush"}
SLOT_COLOUR = {"blush": "ffffffa0", "brows": "ffffffd9"}


def skeleton_doc(parts, regions, scale, animations, extra_skins=None, box_of=part_box, size=(600, 1000)):
    """The skeleton.json object for a figure made of `parts` (slot, attachment, svg)."""
    head_y = round((H - NECK_Y) * scale, 1)
    bones = [
        {"name": "root"},
        {"name": "body", "parent": "root", "x": 0, "y": 0},
        {"name": "head", "parent": "body", "x": 0, "y": head_y},
    ]
    slots, skin, seen = [], {}, []
    for slot, name, _ in parts:
        bone = "head" if slot in HEAD_SLOTS else "body"
        bone_y = head_y if bone == "head" else 0.0
        x, y = attachment_xy(box_of(name), bone_y, scale)
        r = regions[name]
        skin.setdefault(slot, {})[name] = {"region": name, "x": x, "y": y, "width": r["w"], "height": r["h"]}
        if slot not in seen:
            seen.append(slot)
            s = {"name": slot, "bone": bone, "attachment": DEFAULT_ATTACHMENT.get(slot, name)}
            if slot in SLOT_COLOUR:
                s["color"] = SLOT_COLOUR[slot]
            slots.append(s)
    skins = {"default": skin}
    for sname, overrides in (extra_skins or {}).items():
        skins[sname] = overrides
    return {
        "size": {"width": round(size[0] * scale), "height": round(size[1] * scale)},
        "bones": bones,
        "slots": slots,
        "skins": skins,
        "animations": animations,
    }


def ease(keys):
    return [dict(k, curve="ease") for k in keys[:-1]] + [keys[-1]]


def character_animations(scale):
    """Standby (breathing, blinking), Shy and Nothappy, shared by every character."""
    lift = round(3 * scale, 1)
    standby = {
        "duration": 3.2,
        "bones": {
            "body": {"scale": ease([{"time": 0, "x": 1, "y": 1}, {"time": 1.6, "x": 1.004, "y": 1.014}, {"time": 3.2, "x": 1, "y": 1}])},
            "head": {
                "rotate": ease([{"time": 0, "angle": 0}, {"time": 1.6, "angle": 1.2}, {"time": 3.2, "angle": 0}]),
                "translate": ease([{"time": 0, "x": 0, "y": 0}, {"time": 1.6, "x": 0, "y": lift}, {"time": 3.2, "x": 0, "y": 0}]),
            },
        },
        "slots": {
            "eyes": {"attachment": [
                {"time": 0, "name": "eyes_open"}, {"time": 2.3, "name": "eyes_closed"}, {"time": 2.42, "name": "eyes_open"},
                {"time": 2.7, "name": "eyes_closed"}, {"time": 2.8, "name": "eyes_open"}]},
            "blush": {"color": [{"time": 0, "color": SLOT_COLOUR["blush"]}]},
        },
    }
    shy = {
        "duration": 2.4,
        "bones": {
            "body": {"scale": ease([{"time": 0, "x": 1, "y": 1}, {"time": 0.3, "x": 0.99, "y": 0.992}, {"time": 2.0, "x": 0.99, "y": 0.992}, {"time": 2.4, "x": 1, "y": 1}])},
            "head": {
                "rotate": ease([{"time": 0, "angle": 0}, {"time": 0.3, "angle": 6}, {"time": 1.2, "angle": 4.5}, {"time": 2.0, "angle": 6}, {"time": 2.4, "angle": 0}]),
                "translate": ease([{"time": 0, "x": 0, "y": 0}, {"time": 0.3, "x": round(-4 * scale, 1), "y": round(-8 * scale, 1)}, {"time": 2.0, "x": round(-4 * scale, 1), "y": round(-8 * scale, 1)}, {"time": 2.4, "x": 0, "y": 0}]),
            },
        },
        "slots": {
            "eyes": {"attachment": [{"time": 0, "name": "eyes_down"}, {"time": 0.9, "name": "eyes_happy"}, {"time": 1.7, "name": "eyes_down"}, {"time": 2.3, "name": "eyes_open"}]},
            "brows": {"attachment": [{"time": 0, "name": "brows_sad"}, {"time": 2.3, "name": "brows_normal"}]},
            "mouth": {"attachment": [{"time": 0, "name": "mouth_shy"}, {"time": 0.9, "name": "mouth_smile"}, {"time": 1.7, "name": "mouth_shy"}, {"time": 2.3, "name": "mouth_smile"}]},
            "blush": {"attachment": [{"time": 0, "name": "blush_shy"}, {"time": 2.3, "name": "blush"}],
                      "color": ease([{"time": 0, "color": SLOT_COLOUR["blush"]}, {"time": 0.3, "color": "ffffffff"}, {"time": 2.0, "color": "ffffffff"}, {"time": 2.4, "color": SLOT_COLOUR["blush"]}])},
        },
    }
    sway = round(5 * scale, 1)
    nothappy = {
        "duration": 2.4,
        "bones": {
            "head": {
                "rotate": ease([{"time": 0, "angle": 0}, {"time": 0.25, "angle": -5}, {"time": 0.45, "angle": -2.5}, {"time": 0.65, "angle": -5}, {"time": 2.0, "angle": -4}, {"time": 2.4, "angle": 0}]),
                "translate": ease([{"time": 0, "x": 0, "y": 0}, {"time": 0.25, "x": sway, "y": 0}, {"time": 2.0, "x": sway, "y": 0}, {"time": 2.4, "x": 0, "y": 0}]),
            },
            "body": {"rotate": ease([{"time": 0, "angle": 0}, {"time": 0.3, "angle": -1.2}, {"time": 2.0, "angle": -1.2}, {"time": 2.4, "angle": 0}])},
        },
        "slots": {
            "eyes": {"attachment": [{"time": 0, "name": "eyes_half"}, {"time": 1.3, "name": "eyes_closed"}, {"time": 1.42, "name": "eyes_half"}, {"time": 2.3, "name": "eyes_open"}]},
            "brows": {"attachment": [{"time": 0, "name": "brows_angry"}, {"time": 2.3, "name": "brows_normal"}]},
            "mouth": {"attachment": [{"time": 0, "name": "mouth_pout"}, {"time": 2.3, "name": "mouth_smile"}]},
            "blush": {"color": ease([{"time": 0, "color": SLOT_COLOUR["blush"]}, {"time": 0.3, "color": "ffffff30"}, {"time": 2.0, "color": "ffffff30"}, {"time": 2.4, "color": SLOT_COLOUR["blush"]}])},
        },
    }
    return {"Standby": standby, "Shy": shy, "Nothappy": nothappy}


def dump(obj):
    """Stable JSON text."""
    return json.dumps(obj, ensure_ascii=False, indent=1, sort_keys=False) + "\n"
