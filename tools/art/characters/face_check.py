"""Checks of each character's animated figure as the conversation shows it: every face part is
drawn and sits on the face, and the three expressions read as different at phone size.

The figure is put together from skeleton.json, skeleton.atlas and skeleton.png the way the engine
draws it (slots in order, the attachment an animation shows at a moment, slot colours), sampled
over the face only, without the bones' small turns. Used by cast_check.py.
"""

import json
import os
import subprocess

FACE_PARTS = ("eyes", "mouth", "brows")
# The expressions at a moment where each holds: Standby at rest, Shy smiling with the full blush,
# Nothappy half-lidded and sulking.
MOMENTS = (("Standby", 0.0), ("Shy", 1.2), ("Nothappy", 1.0))
FACE_CELLS = 24  # the face box shrunk to 24 x 24 cells: about the size it has on a phone
STEP = 3  # figure units between samples


def read_rgba(path):
    """(width, height, bytes) of a PNG, decoded by ffmpeg."""
    probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                            "stream=width,height", "-of", "csv=p=0", path], capture_output=True, text=True)
    if probe.returncode != 0:
        raise RuntimeError(f"[cast:face]: {path}: {probe.stderr.strip()}")
    w, h = (int(v) for v in probe.stdout.strip().split(",")[:2])
    r = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgba", "-"],
                       capture_output=True)
    if r.returncode != 0 or len(r.stdout) != w * h * 4:
        raise RuntimeError(f"[cast:face]: {path}: cannot decode")
    return w, h, r.stdout


class Figure:
    def __init__(self, folder):
        with open(os.path.join(folder, "skeleton.json"), encoding="utf-8") as fh:
            self.sk = json.load(fh)
        with open(os.path.join(folder, "skeleton.atlas"), encoding="utf-8") as fh:
            self.at = json.load(fh)
        self.tw, self.th, self.px = read_rgba(os.path.join(folder, self.at["image"]))
        self.size = self.sk["size"]
        bones = {b["name"]: b for b in self.sk["bones"]}

        def world(name):
            x = y = 0.0
            while name:
                b = bones[name]
                x, y, name = x + b.get("x", 0), y + b.get("y", 0), b.get("parent")
            return x, y

        self.bone_xy = {name: world(name) for name in bones}

    def attachment(self, slot, name):
        return self.sk["skins"]["default"].get(slot["name"], {}).get(name)

    def box(self, slot, att):
        """The attachment's box in figure space (x0, y0, x1, y1), y down from the top."""
        bx, by = self.bone_xy[slot["bone"]]
        cx, cy = bx + att["x"], by + att["y"]
        w, h = att["width"], att["height"]
        left = self.size["width"] / 2 + cx - w / 2
        top = self.size["height"] - (cy + h / 2)
        return left, top, left + w, top + h

    def pixel(self, att, box, x, y):
        """RGBA of the attachment at figure point (x, y), or None outside it."""
        r = self.at["regions"][att["region"]]
        u, v = int(x - box[0]), int(y - box[1])
        if not (0 <= u < r["w"] and 0 <= v < r["h"]):
            return None
        i = ((r["y"] + v) * self.tw + r["x"] + u) * 4
        return self.px[i], self.px[i + 1], self.px[i + 2], self.px[i + 3]

    def opaque_box(self, slot, name):
        """Bounding box in figure space of the attachment's visible pixels, or None if blank."""
        att = self.attachment(slot, name)
        box = self.box(slot, att)
        xs, ys = [], []
        y = box[1]
        while y < box[3]:
            x = box[0]
            while x < box[2]:
                p = self.pixel(att, box, x, y)
                if p and p[3] > 96:
                    xs.append(x)
                    ys.append(y)
                x += 2
            y += 2
        return (min(xs), min(ys), max(xs), max(ys)) if xs else None

    def shown(self, anim, t):
        """[(slot, attachment name, alpha)] the animation shows at time t."""
        a = self.sk["animations"].get(anim, {})
        out = []
        for slot in self.sk["slots"]:
            name = slot.get("attachment")
            alpha = int(slot.get("color", "ffffffff")[6:8], 16) / 255
            keys = a.get("slots", {}).get(slot["name"], {})
            for k in keys.get("attachment", []):
                if k["time"] <= t:
                    name = k["name"]
            for k in keys.get("color", []):
                if k["time"] <= t:
                    alpha = int(k["color"][6:8], 16) / 255
            if name:
                out.append((slot, name, alpha))
        return out

    def render(self, anim, t, area):
        """The figure over grey, sampled every STEP units over area (x0, y0, x1, y1)."""
        layers = []
        for slot, name, alpha in self.shown(anim, t):
            att = self.attachment(slot, name)
            if att:
                layers.append((att, self.box(slot, att), alpha))
        rows = []
        y = area[1]
        while y < area[3]:
            row = []
            x = area[0]
            while x < area[2]:
                c = [128.0, 128.0, 128.0]
                for att, box, alpha in layers:
                    if box[0] <= x < box[2] and box[1] <= y < box[3]:
                        p = self.pixel(att, box, x, y)
                        if p and p[3]:
                            a = p[3] / 255 * alpha
                            c = [c[i] + (p[i] - c[i]) * a for i in range(3)]
                row.append(c)
                x += STEP
            rows.append(row)
            y += STEP
        return rows


def cells(img, n):
    """The sampled picture averaged down to n x n cells."""
    h, w = len(img), len(img[0])
    out = []
    for j in range(n):
        for i in range(n):
            ys = range(j * h // n, max(j * h // n + 1, (j + 1) * h // n))
            xs = range(i * w // n, max(i * w // n + 1, (i + 1) * w // n))
            px = [img[y][x] for y in ys for x in xs]
            out.append(tuple(sum(p[k] for p in px) / len(px) for k in range(3)))
    return out


def check_figure(key, folder, lab, min_expression):
    """Problems of one character's figure and the closest pair of expressions (distance)."""
    fig = Figure(folder)
    problems = []
    slots = {s["name"]: s for s in fig.sk["slots"]}
    if "head" not in slots:
        return [f"{key}: the figure has no head"], 0.0
    head = fig.opaque_box(slots["head"], slots["head"]["attachment"])
    if head is None:
        return [f"{key}: the head is blank"], 0.0
    names = fig.sk["skins"]["default"]
    for part in FACE_PARTS:
        if part not in slots:
            problems.append(f"{key}: no {part} on the face")
            continue
        for name in names.get(part, {}):
            b = fig.opaque_box(slots[part], name)
            if b is None:
                problems.append(f"{key}: {name} is blank")
            elif not (head[0] - 4 <= b[0] and b[2] <= head[2] + 4 and head[1] - 4 <= b[1] and b[3] <= head[3] + 4):
                problems.append(f"{key}: {name} lies off the head ({b[0]:.0f},{b[1]:.0f})-({b[2]:.0f},{b[3]:.0f}) "
                                f"outside ({head[0]:.0f},{head[1]:.0f})-({head[2]:.0f},{head[3]:.0f})")
    # The face: from above the brows to the chin, between the cheeks (the head's box holds the
    # skull from its crown and the ears).
    fx0, fx1 = head[0] + (head[2] - head[0]) * 0.12, head[2] - (head[2] - head[0]) * 0.12
    fy0, fy1 = head[1] + (head[3] - head[1]) * 0.2, head[3]
    grids = {anim: [lab(*c) for c in cells(fig.render(anim, t, (fx0, fy0, fx1, fy1)), FACE_CELLS)] for anim, t in MOMENTS}
    closest = None
    for i, (a, _) in enumerate(MOMENTS):
        for b, _ in MOMENTS[i + 1:]:
            d = sum(sum((p[k] - q[k]) ** 2 for k in range(3)) ** 0.5 for p, q in zip(grids[a], grids[b])) / len(grids[a])
            if closest is None or d < closest[0]:
                closest = (d, a, b)
    if closest[0] < min_expression:
        problems.append(f"{key}: {closest[1]} and {closest[2]} look alike on the face ({closest[0]:.2f} apart, "
                        f"at least {min_expression} needed)")
    return problems, closest[0]
