"""The parametric character: layered SVG parts drawn from one appearance table row.

Every part is drawn in the figure's own space: 600 x 1000 units, y down, the face centred on
x = 300, the figure cut at the hips (y = 1000). The same parts make the still pictures (avatar,
portrait, half-length picture) and the skeleton's texture, so both always agree.

Parts, back to front: hair_back, body, hair_side, head, blush, eyes, mouth, face_acc,
hair_front, brows, head_acc. Eyes, brows and mouth have several states (expressions).
"""

import math
import random

import arms
import light
from colour import lift_dark, luminance, mix, shade, tint

W, H, CX = 600, 1000, 300.0

EYE_STATES = ("open", "closed", "happy", "half", "down")
BROW_STATES = ("normal", "angry", "sad")
MOUTH_STATES = ("smile", "open", "pout", "shy")

LINE = 3.0  # the one line weight of every outline
BROW_ALPHA = 0.85  # brows are drawn over the fringe, slightly see-through


# Jaw outlines: where the jaw corner sits (corner_y, jaw_in, jaw_y), the chin's width and
# roundness, and how the face's width and chin length differ from the sex's default.
FACE_SHAPES = {
    "soft": {"corner": 328, "jaw_in": 20, "jaw_y": 372, "chin_w": 38, "round": 6, "w": 0, "chin": 0},
    "square": {"corner": 330, "jaw_in": 14, "jaw_y": 372, "chin_w": 44, "round": 6, "w": 0, "chin": 0},
    "slim": {"corner": 326, "jaw_in": 24, "jaw_y": 376, "chin_w": 34, "round": 8, "w": -2, "chin": 2},
    "round": {"corner": 338, "jaw_in": 10, "jaw_y": 382, "chin_w": 48, "round": 10, "w": 6, "chin": -12},
    "oval": {"corner": 322, "jaw_in": 22, "jaw_y": 382, "chin_w": 36, "round": 8, "w": -3, "chin": 6},
    "long": {"corner": 332, "jaw_in": 18, "jaw_y": 394, "chin_w": 36, "round": 8, "w": -6, "chin": 18},
    "heart": {"corner": 316, "jaw_in": 30, "jaw_y": 384, "chin_w": 24, "round": 10, "w": 3, "chin": 8},
    "angular": {"corner": 342, "jaw_in": 8, "jaw_y": 394, "chin_w": 52, "round": 2, "w": 3, "chin": 10},
}
MALE_FACES = ("square", "angular", "long", "oval", "slim")
FEMALE_FACES = ("soft", "oval", "heart", "round", "slim")
NOSES = ("small", "bridge", "button", "sharp")
CHIN_SHIFT = 8  # how far a turned face's chin moves toward the turn


def f(v):
    """A number as short, deterministic SVG text."""
    s = f"{v:.1f}"
    return s[:-2] if s.endswith(".0") else s


def pt(x, y):
    return f"{f(x)},{f(y)}"


def mirror(svg):
    """The same drawing reflected about the face's centre line."""
    return f'<g transform="matrix(-1 0 0 1 {f(2 * CX)} 0)">{svg}</g>'


# How each layer turns in the three-quarter view: (far half's width, near half's width, shift of
# the centre line toward the turn). The face's features turn most, the hair and body less, so
# the face reads as turned inside its outline.
TURN = {
    "hair_back": (0.94, 1.02, 3),
    "body": (0.9, 1.0, 3),
    "arms": (0.9, 1.0, 3),
    "hair_side": (0.92, 1.02, 4),
    "head": (0.9, 1.03, 5),
    "features": (0.8, 1.02, 19),
    "hair_front": (0.92, 1.03, 7),
    "head_acc": (0.92, 1.03, 7),
}


def turned(L, svg, layer, uid):
    """The drawing with its far half narrowed and its near half kept, about a centre line moved
    toward the turn: the same drawing placed twice, each copy clipped to one half."""
    if not L.turn or not svg:
        return svg
    k_far, k_near, shift = TURN[layer]
    kl, kr = (k_far, k_near) if L.turn < 0 else (k_near, k_far)
    dx = L.turn * shift

    # Each copy is clipped as one flattened layer (the group's opacity makes it one), so the seam
    # shows no layer beneath at its anti-aliased edge.
    def place(k, side):
        return (
            f'<g clip-path="url(#{uid}_{side})" opacity="0.9999"><use href="#{uid}" '
            f'transform="translate({f(CX + dx)} 0) scale({f2(k)} 1) translate({f(-CX)} 0)"/></g>'
        )

    return (
        f'<defs><g id="{uid}">{svg}</g>'
        f'<clipPath id="{uid}_L"><rect x="-2000" y="-2000" width="{f(2000 + CX + dx + 3)}" height="5000"/></clipPath>'
        f'<clipPath id="{uid}_R"><rect x="{f(CX + dx)}" y="-2000" width="4000" height="5000"/></clipPath></defs>'
        + place(kl, "L") + place(kr, "R")
    )


def f2(v):
    return f"{v:.3f}".rstrip("0").rstrip(".")


def near_only(L, one):
    """A left-side drawing and its mirror, leaving out the one on the far side of a turned face."""
    if L.turn < 0:
        return mirror(one)
    if L.turn > 0:
        return one
    return one + mirror(one)


class Look:
    """One character's appearance, with every default filled in."""

    def __init__(self, key, row, params):
        self.key = key
        self.male = key.startswith("boy")
        self.age = int(row.get("age", "24") or 24)
        look = row.get("look", {})
        p = params
        self.rng = random.Random(key)
        self.skin = p.get("skin", "#F3D2BF" if self.male else "#F9DDCD")
        self.face = p.get("face", "square" if self.male else "soft")
        hair = dict(p.get("hair", {}))
        self.hair = lift_dark(hair.get("color", look.get("hair_color", "#3A2A20")))
        self.hair_back = hair.get("back", "short" if self.male else "long_straight")
        self.hair_front = hair.get("front", "short_messy" if self.male else "full")
        self.hair_side = hair.get("side")
        self.hair_len = float(hair.get("length", 700))
        self.streak = hair.get("streak")
        self.part_side = hair.get("part", 1)  # which way side-swept hair falls: 1 right, -1 left
        eyes = dict(p.get("eyes", {}))
        self.eye_shape = eyes.get("shape", "almond" if self.male else "round")
        self.eye_color = eyes.get("color", "#5A3A2A")
        self.eye_tilt = float(eyes.get("tilt", 0))
        brows = dict(p.get("brows", {}))
        self.brow_shape = brows.get("shape", "straight" if self.male else "soft")
        self.brow_thick = float(brows.get("thick", 1.0))
        self.mouth = p.get("mouth", "smile")
        self.lips = p.get("lips")
        self.marks = list(p.get("marks", []))
        self.top = dict(p.get("top", {}))
        self.top.setdefault("color", "#FFFFFF")
        self.top.setdefault("neck", "crew")
        self.outer = dict(p["outer"]) if p.get("outer") else None
        if self.outer is not None:
            self.outer.setdefault("color", look.get("outfit_color", "#555555"))
            self.outer.setdefault("kind", "open")
        self.apron = dict(p["apron"]) if p.get("apron") else None
        self.extras = list(p.get("extras", []))
        self.acc = list(p.get("acc", []))
        self.theme = p.get("theme", look.get("outfit_color", "#FF9EB5"))
        # Derived colours.
        self.skin_line = shade(mix(self.skin, "#B05A48", 0.35), 0.72)
        self.skin_shadow = mix(self.skin, "#E39A8E", 0.38)
        self.hair_shadow = shade(self.hair, 0.68)
        self.hair_line = shade(self.hair, 0.45) if luminance(self.hair) > 0.12 else shade(self.hair, 0.6)
        self.hair_light = tint(self.hair, 0.38 if luminance(self.hair) < 0.2 else 0.3)
        self.lash = shade(mix(self.hair, "#2A1C1C", 0.6), 0.8)
        # Face geometry: the shape sets the jaw and chin; a per-character draw moves the eyes a
        # little so that no two faces are the same template.
        jitter = random.Random(key + ":face")
        self.face = p.get("face", jitter.choice(MALE_FACES if self.male else FEMALE_FACES))
        if self.face not in FACE_SHAPES:
            raise ValueError(f"{key}: unknown face shape '{self.face}'")
        shape = FACE_SHAPES[self.face]
        self.chin = (422.0 if self.male else 408.0) + shape["chin"] + float(p.get("chin", 0))
        self.face_w = (96.0 if self.male else 92.0) + shape["w"] + float(p.get("width", 0))
        self.eye_y = (300.0 if self.male else 302.0) + round(jitter.uniform(-4, 4))
        self.eye_dx = (45.0 if self.male else 44.0) + round(jitter.uniform(-3, 3))
        self.eye_size = float(eyes.get("size", round(jitter.uniform(0.93, 1.05), 2)))
        self.nose = p.get("nose", "bridge" if self.male else "small")
        self.mouth_y = (378.0 if self.male else 374.0) + (self.chin - (422.0 if self.male else 408.0)) * 0.35
        # Men: a thicker neck and broader shoulders, so the silhouette alone reads as a man.
        self.neck_w = 36.0 if self.male else 25.0
        self.shoulder = 178.0 if self.male else 136.0
        # Three-quarter view: the way the face turns (-1 the viewer's left, 1 right, 0 front-on)
        # and what the arms do.
        pose = random.Random(key + ":pose")
        self.turn = int(p.get("turn", pose.choice((-1, 1))))
        if self.turn not in (-1, 0, 1):
            raise ValueError(f"{key}: turn must be -1, 0 or 1")
        self.pose, self.held = arms.parse_pose(key, p.get("pose", "down"))

    def has(self, name):
        return name in self.acc or name in self.extras or name in self.marks


# ----------------------------------------------------------------------------------------------
# Head


def face_path(L):
    """The face's outline. Turned, the chin moves toward the turn and the far side shows its
    cheekbone under a slight dip at the eye, as a face seen three-quarter does."""
    w, c = L.face_w, L.chin
    l, r = CX - w, CX + w
    k = FACE_SHAPES[L.face]
    cy, ji, jy, cw, rd = k["corner"], k["jaw_in"], k["jaw_y"], k["chin_w"], k["round"]
    if L.male:
        # A man's jaw: the corner set wider and the chin broader and flatter.
        ji, cw, rd = ji - 5, cw + 7, min(rd, 3)
    t = L.turn
    chin_x = CX + t * CHIN_SHIFT
    left = f"C {pt(l, cy)} {pt(l + ji, jy)} {pt(chin_x - cw, c - 12)}"
    right = f"C {pt(r - ji, jy)} {pt(r, cy)} {pt(r, 262)}"
    # The far side's contour from the jaw up: out over the cheekbone, in at the eye.
    bone_y = L.eye_y + 34
    if t > 0:
        right = (
            f"C {pt(r - ji, jy)} {pt(r + 4, bone_y + 30)} {pt(r + 6, bone_y)} "
            f"Q {pt(r + 6, L.eye_y + 4)} {pt(r - 4, L.eye_y - 8)} Q {pt(r - 1, 276)} {pt(r, 262)}"
        )
    elif t < 0:
        left = (
            f"Q {pt(l + 1, 276)} {pt(l + 4, L.eye_y - 8)} Q {pt(l - 6, L.eye_y + 4)} {pt(l - 6, bone_y)} "
            f"C {pt(l - 4, bone_y + 30)} {pt(l + ji, jy)} {pt(chin_x - cw, c - 12)}"
        )
    jaw = f"{left} Q {pt(chin_x, c + rd)} {pt(chin_x + cw, c - 12)} {right}"
    return f"M {pt(l, 262)} {jaw} C {pt(r, 168)} {pt(l, 168)} {pt(l, 262)} Z"


def part_nose(L):
    """The nose, moved down with a longer face; men and older faces get more of a bridge."""
    ny = 336 + (L.chin - (422.0 if L.male else 408.0)) * 0.3
    line = f'stroke="{L.skin_line}" stroke-linecap="round" fill="none"'
    if L.nose not in NOSES:
        raise ValueError(f"{L.key}: unknown nose '{L.nose}'")
    if L.nose == "bridge":
        return (
            f'<path d="M {pt(CX - 6, ny - 34)} q 6 18 8 30" {line} stroke-width="2" opacity="0.45"/>'
            f'<path d="M {pt(CX + 4, ny - 2)} q -1 9 -9 12 q -4 1 -6 -2" {line} stroke-width="2.4" opacity="0.8"/>'
        )
    if L.nose == "button":
        return (
            f'<path d="M {pt(CX - 7, ny + 6)} q 7 5 14 0" {line} stroke-width="2.4" opacity="0.75"/>'
            f'<ellipse cx="{f(CX + 2)}" cy="{f(ny - 1)}" rx="4" ry="3" fill="#FFFFFF" opacity="0.45"/>'
        )
    if L.nose == "sharp":
        return (
            f'<path d="M {pt(CX - 2, ny - 22)} L {pt(CX + 6, ny + 4)} L {pt(CX - 4, ny + 9)}" {line} '
            f'stroke-width="2.2" stroke-linejoin="round" opacity="0.75"/>'
        )
    return f'<path d="M {pt(CX + 3, ny)} q -2 9 -8 12" {line} stroke-width="2.4" opacity="0.8"/>'


def part_age_lines(L):
    """Faint smile lines that make thirty-somethings read older than students."""
    out = ""
    if L.age >= 30:
        one = (
            f'<path d="M {pt(CX - 26, L.mouth_y - 28)} q -8 16 -2 30" fill="none" stroke="{L.skin_line}" '
            f'stroke-width="2" stroke-linecap="round" opacity="0.2"/>'
        )
        out += one + mirror(one)
    return out


def part_head(L):
    ear = (
        f'<path d="M {pt(CX - L.face_w + 6, 282)} C {pt(CX - L.face_w - 22, 270)} {pt(CX - L.face_w - 22, 330)} '
        f'{pt(CX - L.face_w + 4, 338)}" fill="{L.skin}" stroke="{L.skin_line}" stroke-width="{LINE}" '
        f'stroke-linejoin="round"/>'
        f'<path d="M {pt(CX - L.face_w - 2, 292)} q -8 10 2 26" fill="none" stroke="{L.skin_line}" '
        f'stroke-width="2" stroke-linecap="round" opacity="0.6"/>'
    )
    face = face_path(L)
    body = near_only(L, ear)
    body += f'<path d="{face}" fill="{L.skin}" stroke="{L.skin_line}" stroke-width="{LINE}" stroke-linejoin="round"/>'
    # Soft cel shadow along the jaw.
    body += (
        f'<clipPath id="hd_clip"><path d="{face}"/></clipPath>'
        f'<g clip-path="url(#hd_clip)"><path d="M {pt(CX - 100, 350)} Q {pt(CX - 70, 420)} {pt(CX, 424)} '
        f'Q {pt(CX + 70, 420)} {pt(CX + 100, 350)} L {pt(CX + 100, 440)} L {pt(CX - 100, 440)} Z" '
        f'fill="{L.skin_shadow}" opacity="0.35"/></g>'
    )
    # The nose and what sits by the eyes turn with the features, more than the head's outline;
    # the nose points the way the face turns.
    k_far, _, shift = TURN["features"]
    nose = part_nose(L)
    if L.turn > 0:
        nose = mirror(nose)
    near_face = part_age_lines(L)
    if L.has("dark_circles"):
        for s in (-1, 1):
            x = CX + s * L.eye_dx
            # A soft violet shade under the eye rather than a line, so tired reads tired, not old.
            near_face += (
                f'<path d="M {pt(x - 22, L.eye_y + 22)} q 22 16 44 0 q -22 6 -44 0 Z" fill="#9A7890" opacity="0.3"/>'
            )
    if L.turn:
        extra = L.turn * (shift - TURN["head"][2])
        nose = f'<g transform="translate({f(extra)} 0)">{nose}</g>'
        near_face = f'<g transform="translate({f(extra)} 0)">{near_face}</g>'
    body += nose + near_face
    if L.has("scar_chin"):
        # A small nick on the chin, kept inside the face so it never reads as a stray line on the jaw.
        x = CX + L.turn * CHIN_SHIFT + 12
        body += (
            f'<g clip-path="url(#hd_clip)"><path d="M {pt(x, L.chin - 34)} l 9 7" stroke="{L.skin_line}" stroke-width="2" '
            f'stroke-linecap="round" opacity="0.7"/></g>'
        )
    if L.has("stubble") or L.has("beard"):
        # Stubble shades the jaw, chin and upper lip; a beard is the same ground drawn solid in
        # the hair's colour with a lighter edge, the mouth left clear.
        beard = L.has("beard")
        cx, my = CX + L.turn * CHIN_SHIFT, L.mouth_y
        jaw = (
            f"M {pt(CX - L.face_w - 4, 330)} Q {pt(CX - L.face_w + 10, L.chin - 14)} {pt(cx, L.chin + 8)} "
            f"Q {pt(CX + L.face_w - 10, L.chin - 14)} {pt(CX + L.face_w + 4, 330)} "
            f"Q {pt(CX + L.face_w - 24, my - 4)} {pt(cx + 30, my + 8)} Q {pt(cx, my + 22)} {pt(cx - 30, my + 8)} "
            f"Q {pt(CX - L.face_w + 24, my - 4)} {pt(CX - L.face_w - 4, 330)} Z"
        )
        lip = f"M {pt(cx - 28, my - 6)} Q {pt(cx, my - 22)} {pt(cx + 28, my - 6)} Q {pt(cx, my - 12)} {pt(cx - 28, my - 6)} Z"
        colour = shade(L.hair, 0.9) if beard else mix(L.hair, L.skin_shadow, 0.35)
        op = "0.92" if beard else "0.38"
        body += (
            f'<g clip-path="url(#hd_clip)" opacity="{op}"><path d="{jaw}" fill="{colour}"/><path d="{lip}" fill="{colour}"/>'
            + (f'<path d="{jaw}" fill="none" stroke="{L.hair_line}" stroke-width="2.5" opacity="0.6"/>' if beard else "")
            + "</g>"
        )
    return body


def part_blush(L, shy=False):
    """Cheek blush; the shy one is larger and redder, runs across the nose and has more hatching,
    so that it reads on a phone."""
    op = (0.55 if L.male else 0.72) if shy else (0.08 if L.male else 0.42)
    # At rest a man's cheeks carry only a trace of colour and no hatching: pink cheeks read as a girl.
    rx, ry, n = (30, 14, 4) if shy else (24, 11, 0 if L.male else 3)
    fid = "bl_soft_s" if shy else "bl_soft"
    out = ""
    if shy:
        out += f'<ellipse cx="{f(CX)}" cy="344" rx="{f(L.eye_dx + 20)}" ry="10" fill="#FF6F86" opacity="{f(op * 0.45)}" filter="url(#{fid})"/>'
    for s in (-1, 1):
        x = CX + s * (L.eye_dx + 6)
        out += f'<ellipse cx="{f(x)}" cy="352" rx="{rx}" ry="{ry}" fill="#FF6F86" opacity="{f(op)}" filter="url(#{fid})"/>'
        for i in range(n):
            hx = x - 4 * n + 2 + i * 8
            out += (
                f'<path d="M {pt(hx + 3, 346)} l -5 9" stroke="#E85A72" stroke-width="{2.6 if shy else 2}" '
                f'stroke-linecap="round" opacity="{f(min(1.0, op + 0.25))}"/>'
            )
    return f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="3.5"/></filter>' + out


# ----------------------------------------------------------------------------------------------
# Eyes, brows, mouth


def eye_geometry(L):
    w = (55.0 if L.male else 62.0) * L.eye_size
    h = {"round": 56.0, "almond": 44.0, "narrow": 32.0, "sleepy": 40.0, "sharp": 40.0}.get(L.eye_shape, 48.0)
    if L.male:
        h *= 0.78
    h *= L.eye_size
    tilt = L.eye_tilt + {"sharp": -7.0, "almond": -3.0, "sleepy": 3.0}.get(L.eye_shape, 0.0)
    return w, h, tilt


def one_eye(L, state, uid, glance=0.0):
    """The left eye (viewer's left) centred on (CX - eye_dx, eye_y); `glance` moves the iris
    sideways (the half-lidded look away of a sulk)."""
    ex, ey = CX - L.eye_dx, L.eye_y
    w, h, tilt = eye_geometry(L)
    ox, oy = ex - w / 2, ey + 4 + tilt  # outer corner
    ix, iy = ex + w / 2, ey + 6  # inner corner
    lash_w = (3.4 if L.male else 5.4) * L.eye_size
    lid = L.lash
    if state in ("closed", "happy"):
        if state == "closed":
            d = f"M {pt(ox - 2, oy + 6)} Q {pt(ex, ey + 16)} {pt(ix, iy + 4)}"
        else:
            d = f"M {pt(ox, oy + 10)} Q {pt(ex, ey - 14)} {pt(ix, iy + 8)}"
        out = f'<path d="{d}" fill="none" stroke="{lid}" stroke-width="{f(lash_w)}" stroke-linecap="round"/>'
        if not L.male and state == "closed":
            out += f'<path d="M {pt(ox, oy + 7)} l -9 5" stroke="{lid}" stroke-width="3" stroke-linecap="round"/>'
        return out
    top = ey - h / 2
    if state == "half":
        top = ey - h * 0.12
    elif state == "down":
        top = ey - h * 0.05
    elif L.eye_shape == "sleepy":
        top = ey - h * 0.38
    bot = ey + h / 2
    if state == "half":
        bot = ey + h * 0.36  # the lower lid rises too: a glare, not a drowsy look
    white = (
        f"M {pt(ox, oy)} C {pt(ox + 6, top)} {pt(ix - 10, top - 2)} {pt(ix, iy)} "
        f"C {pt(ix - 6, bot)} {pt(ox + 10, bot + 2)} {pt(ox, oy)} Z"
    )
    ir_x, ir_y = ex + 2 + (glance if state == "half" else 0), ey + 4 + (6 if state == "down" else 0)
    irx, iry = w * 0.34, h * 0.52 if h > 36 else 18.0
    ec = L.eye_color
    out = (
        f'<linearGradient id="{uid}_ig" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="{shade(ec, 0.42)}"/><stop offset="0.55" stop-color="{ec}"/>'
        f'<stop offset="1" stop-color="{tint(ec, 0.45)}"/></linearGradient>'
        f'<clipPath id="{uid}_c"><path d="{white}"/></clipPath>'
        f'<path d="{white}" fill="#FFFFFF"/>'
        f'<g clip-path="url(#{uid}_c)">'
        f'<ellipse cx="{f(ir_x)}" cy="{f(ir_y)}" rx="{f(irx)}" ry="{f(iry)}" fill="url(#{uid}_ig)" '
        f'stroke="{shade(ec, 0.35)}" stroke-width="2"/>'
        f'<ellipse cx="{f(ir_x)}" cy="{f(ir_y + 2)}" rx="{f(irx * 0.45)}" ry="{f(iry * 0.5)}" fill="{shade(ec, 0.25)}"/>'
        f'<path d="M {pt(ox, top - 4)} L {pt(ix, top - 4)} L {pt(ix, top + h * 0.22)} Q {pt(ex, top + h * 0.34)} {pt(ox, top + h * 0.2)} Z" '
        f'fill="{shade(ec, 0.3)}" opacity="0.35"/>'
        f'<circle cx="{f(ir_x - irx * 0.35)}" cy="{f(ir_y - iry * 0.35)}" r="{f(5.5 * L.eye_size)}" fill="#FFFFFF"/>'
        f'<circle cx="{f(ir_x + irx * 0.4)}" cy="{f(ir_y + iry * 0.38)}" r="{f(2.6 * L.eye_size)}" fill="#FFFFFF" opacity="0.9"/>'
        f"</g>"
    )
    # Upper lid: a filled lash wedge, heaviest at the outer corner.
    t0 = lash_w
    out += (
        f'<path d="M {pt(ox - 6, oy + 4)} C {pt(ox + 2, top - 4 - t0 * 0.6)} {pt(ix - 12, top - 5 - t0 * 0.3)} {pt(ix + 2, iy - 2)} '
        f'C {pt(ix - 8, top - 1)} {pt(ox + 8, top + t0 * 0.2)} {pt(ox - 1, oy + 7)} Z" fill="{lid}" stroke="{lid}" '
        f'stroke-width="1.5" stroke-linejoin="round"/>'
    )
    if not L.male:
        out += (
            f'<path d="M {pt(ox - 2, oy + 1)} l -9 -5 M {pt(ox + 2, oy - 5)} l -7 -8" stroke="{lid}" '
            f'stroke-width="3" stroke-linecap="round"/>'
        )
    if L.has("eyeliner"):
        out += f'<path d="M {pt(ox - 4, oy + 3)} l -12 -6" stroke="{lid}" stroke-width="4.5" stroke-linecap="round"/>'
    out += (
        f'<path d="M {pt(ex - 10, bot + 1)} Q {pt(ex + 4, bot + 4)} {pt(ix - 6, bot - 2)}" fill="none" '
        f'stroke="{L.skin_line}" stroke-width="2" stroke-linecap="round" opacity="0.7"/>'
    )
    return out


def part_eyes(L, state):
    g = 9.0 * (L.turn or 1)
    return one_eye(L, state, f"ey{state}L", g) + mirror(one_eye(L, state, f"ey{state}R", -g))


def part_brows(L, state):
    w, h, _ = eye_geometry(L)
    ex = CX - L.eye_dx
    by = L.eye_y - h / 2 - (10 if L.male else 20)
    outer_y, mid_y, inner_y = by + 4, by - 6, by + 2
    if L.brow_shape == "winged":
        outer_y, mid_y = by - 2, by - 8
    elif L.brow_shape == "straight":
        outer_y, mid_y, inner_y = by + 2, by - 3, by
    elif L.brow_shape == "thick":
        outer_y, mid_y, inner_y = by + 3, by - 4, by
    if state == "angry":
        inner_y += 17
        mid_y += 3
        outer_y -= 6
    elif state == "sad":
        inner_y -= 8
        outer_y += 5
    thick = (8.5 if L.male else 4.2) * L.brow_thick * (1.2 if state == "angry" else 1.0)
    x0, x1 = ex - w / 2 + 2, ex + w / 2 - 2
    d = f"M {pt(x0, outer_y)} Q {pt(ex - 4, mid_y)} {pt(x1, inner_y)}"
    col = shade(L.hair, 0.8) if luminance(L.hair) < 0.5 else shade(L.hair, 0.55)
    one = f'<path d="{d}" fill="none" stroke="{col}" stroke-width="{f(thick)}" stroke-linecap="round"/>'
    out = one + mirror(one)
    if state == "angry":
        # The cross-shaped vein of a sulk, on the temple of the near side: it reads on a phone.
        near = -L.turn if L.turn else 1
        mx, my_ = CX + near * (L.face_w - 26), by - 18
        red = "#E5484D"
        k = 1.3 if L.male else 1.1
        for a in (45, 135, 225, 315):
            r_ = math.radians(a)
            px, py = mx + math.cos(r_) * 9 * k, my_ + math.sin(r_) * 9 * k
            out += (
                f'<path d="M {pt(px + math.cos(r_ + 1.2) * 7 * k, py + math.sin(r_ + 1.2) * 7 * k)} '
                f'Q {pt(mx + math.cos(r_) * 3 * k, my_ + math.sin(r_) * 3 * k)} '
                f'{pt(px + math.cos(r_ - 1.2) * 7 * k, py + math.sin(r_ - 1.2) * 7 * k)}" '
                f'fill="none" stroke="{red}" stroke-width="{f(4.5 * k)}" stroke-linecap="round"/>'
            )
    if L.has("scar_brow"):
        out += f'<path d="M {pt(ex - 8, by - 12)} l 6 20" stroke="{L.skin}" stroke-width="3.5" stroke-linecap="round"/>'
    return out


def part_mouth(L, state):
    my = L.mouth_y
    line = shade(mix(L.skin, "#9E3B43", 0.55), 0.8)
    lips = L.lips
    out = ""
    if state == "smile":
        kind = L.mouth
        if kind == "grin":
            out = (
                f'<path d="M {pt(CX - 16, my - 4)} Q {pt(CX, my + 2)} {pt(CX + 16, my - 4)} Q {pt(CX + 10, my + 14)} {pt(CX, my + 14)} '
                f'Q {pt(CX - 10, my + 14)} {pt(CX - 16, my - 4)} Z" fill="#FFFFFF" stroke="{line}" stroke-width="2.6" stroke-linejoin="round"/>'
                f'<path d="M {pt(CX + 6, my - 2)} l 3 6 l 3 -6.5" fill="#FFFFFF" stroke="{line}" stroke-width="1.5"/>'
            )
        elif kind == "smirk":
            out = f'<path d="M {pt(CX - 12, my)} Q {pt(CX + 2, my + 5)} {pt(CX + 15, my - 5)}" fill="none" stroke="{line}" stroke-width="{LINE}" stroke-linecap="round"/>'
        elif kind == "calm":
            out = f'<path d="M {pt(CX - 10, my + 1)} Q {pt(CX, my + 3)} {pt(CX + 10, my + 1)}" fill="none" stroke="{line}" stroke-width="{LINE}" stroke-linecap="round"/>'
        else:
            out = f'<path d="M {pt(CX - 14, my - 2)} Q {pt(CX, my + 9)} {pt(CX + 14, my - 2)}" fill="none" stroke="{line}" stroke-width="{LINE}" stroke-linecap="round"/>'
    elif state == "open":
        out = (
            f'<clipPath id="mo_c"><path d="M {pt(CX - 15, my - 4)} Q {pt(CX, my)} {pt(CX + 15, my - 4)} Q {pt(CX + 11, my + 18)} {pt(CX, my + 18)} Q {pt(CX - 11, my + 18)} {pt(CX - 15, my - 4)} Z"/></clipPath>'
            f'<path d="M {pt(CX - 15, my - 4)} Q {pt(CX, my)} {pt(CX + 15, my - 4)} Q {pt(CX + 11, my + 18)} {pt(CX, my + 18)} Q {pt(CX - 11, my + 18)} {pt(CX - 15, my - 4)} Z" fill="#8C3342"/>'
            f'<g clip-path="url(#mo_c)"><ellipse cx="{f(CX)}" cy="{f(my + 18)}" rx="11" ry="8" fill="#E9707E"/></g>'
            f'<path d="M {pt(CX - 15, my - 4)} Q {pt(CX, my)} {pt(CX + 15, my - 4)} Q {pt(CX + 11, my + 18)} {pt(CX, my + 18)} Q {pt(CX - 11, my + 18)} {pt(CX - 15, my - 4)} Z" fill="none" stroke="{line}" stroke-width="2.6" stroke-linejoin="round"/>'
        )
    elif state == "pout":
        # A sulky, downturned mouth pushed to one side, with the lower lip showing.
        side = 4 * (L.turn or 1)
        out = (
            f'<path d="M {pt(CX - 14 + side, my + 8)} Q {pt(CX + side, my - 6)} {pt(CX + 14 + side, my + 8)}" fill="none" '
            f'stroke="{line}" stroke-width="3.6" stroke-linecap="round"/>'
            f'<path d="M {pt(CX - 6 + side, my + 13)} q 6 3 12 0" fill="none" stroke="{line}" stroke-width="2" '
            f'stroke-linecap="round" opacity="0.55"/>'
        )
    elif state == "shy":
        out = f'<path d="M {pt(CX - 13, my + 3)} q 6.5 -6 13 0 q 6.5 6 13 0" fill="none" stroke="{line}" stroke-width="3" stroke-linecap="round"/>'
    if lips and state in ("smile", "pout", "shy"):
        out = (
            f'<path d="M {pt(CX - 15, my)} Q {pt(CX - 6, my - 6)} {pt(CX, my - 3)} Q {pt(CX + 6, my - 6)} {pt(CX + 15, my)} '
            f'Q {pt(CX, my + 13)} {pt(CX - 15, my)} Z" fill="{lips}" opacity="0.9"/>'
        ) + out
    return out


# ----------------------------------------------------------------------------------------------
# Hair


def locks_edge(locks, reverse=False):
    """A bottom edge of hair made of pointed locks: locks are (valley_x, valley_y, tip_x, tip_y)
    followed by a final valley; returns path commands continuing from the first valley."""
    pts = locks
    cmds = []
    seq = list(range(len(pts) - 1))
    if reverse:
        # Walk the same locks from right to left.
        rev = []
        for i in reversed(seq):
            vx0, vy0, tx, ty = pts[i]
            vx1, vy1 = pts[i + 1][0], pts[i + 1][1]
            rev.append((vx1, vy1, tx, ty, vx0, vy0))
        for ax, ay, tx, ty, bx, by in rev:
            cmds.append(
                f"C {pt(ax, ay + (ty - ay) * 0.55)} {pt(tx + (ax - tx) * 0.12, ty - 10)} {pt(tx, ty)} "
                f"C {pt(tx + (bx - tx) * 0.1, ty - 14)} {pt(bx, by + (ty - by) * 0.45)} {pt(bx, by)}"
            )
        return " ".join(cmds)
    for i in seq:
        ax, ay, tx, ty = pts[i]
        bx, by = pts[i + 1][0], pts[i + 1][1]
        cmds.append(
            f"C {pt(ax, ay + (ty - ay) * 0.45)} {pt(tx + (ax - tx) * 0.1, ty - 14)} {pt(tx, ty)} "
            f"C {pt(tx + (bx - tx) * 0.12, ty - 10)} {pt(bx, by + (ty - by) * 0.55)} {pt(bx, by)}"
        )
    return " ".join(cmds)


def mirror_locks(locks):
    """The same fringe reflected about the face's centre line, still walking left to right."""
    valleys = [(2 * CX - v[0], v[1]) for v in reversed(locks)]
    tips = [(2 * CX - v[2], v[3]) for v in reversed(locks[:-1])]
    return [(vx, vy, tx, ty) for (vx, vy), (tx, ty) in zip(valleys, tips)] + [(valleys[-1][0], valleys[-1][1], 0, 0)]


def fringe_locks(L):
    """Valley/tip points of the fringe from the left temple to the right temple."""
    r = L.rng
    style = L.hair_front
    side = 6 if style in TIGHT else 12
    left, right = CX - L.face_w - side, CX + L.face_w + side
    locks = []
    if style in ("full", "wispy", "long_fringe", "choppy"):
        n = {"full": 6, "wispy": 8, "long_fringe": 6, "choppy": 7}[style]
        base = {"full": 262, "wispy": 268, "long_fringe": 276, "choppy": 258}[style]
        depth = {"full": (22, 38), "wispy": (40, 62), "long_fringe": (24, 40), "choppy": (30, 50)}[style]
        tips = []
        for i in range(n):
            t = (i + 0.5) / n
            edge = abs(t - 0.5) * 2
            ty = base + 26 * edge**2 + r.uniform(-7, 7) + (14 if style == "choppy" and i % 2 else 0)
            tx = left + (right - left) * t + r.uniform(-5, 5)
            tips.append((tx, ty))
        locks.append((left, 300.0, tips[0][0], tips[0][1]))
        for i in range(1, n):
            x = (tips[i - 1][0] + tips[i][0]) / 2 + r.uniform(-4, 4)
            vy = min(tips[i - 1][1], tips[i][1]) - r.uniform(*depth)
            locks.append((x, vy, tips[i][0], tips[i][1]))
        locks.append((right, 300.0, 0, 0))
    elif style == "side_swept":
        n = 5
        sgn = L.part_side
        tips = []
        for i in range(n):
            t = (i + 0.5) / n
            tt = t if sgn > 0 else 1 - t
            tips.append((left + (right - left) * t + sgn * 14, 236 + 64 * tt + r.uniform(-6, 6)))
        locks.append((left, 300.0, tips[0][0], tips[0][1]))
        for i in range(1, n):
            x = (tips[i - 1][0] + tips[i][0]) / 2 - sgn * 10
            vy = min(tips[i - 1][1], tips[i][1]) - r.uniform(30, 46)
            locks.append((x, vy, tips[i][0], tips[i][1]))
        locks.append((right, 300.0, 0, 0))
    elif style == "parted":
        # Two curtains from a middle parting, tips at the temples.
        locks = [
            (left, 320.0, left + 14, 340.0),
            (left + 30, 250.0, left + 44, 300.0),
            (CX - 40, 196.0, CX - 62, 268.0),
            (CX - 4, 170.0, CX - 22, 236.0),
            (CX + 4, 170.0, CX + 22, 236.0),
            (CX + 40, 196.0, CX + 62, 268.0),
            (right - 30, 250.0, right - 14, 340.0),
            (right, 320.0, 0, 0),
        ]
        # Re-express as valley/tip pairs walking left to right.
        locks = [
            (left, 330.0, left + 8, 350.0),
            (left + 26, 262.0, left + 40, 306.0),
            (CX - 48, 206.0, CX - 20, 246.0),
            (CX, 178.0, CX + 20, 246.0),
            (CX + 48, 206.0, right - 40, 306.0),
            (right - 26, 262.0, right - 8, 350.0),
            (right, 330.0, 0, 0),
        ]
    elif style in ("short_messy", "cowlick", "soft_short"):
        n = 6 if style != "soft_short" else 5
        base = {"short_messy": 250, "cowlick": 254, "soft_short": 262}[style]
        tips = []
        for i in range(n):
            t = (i + 0.5) / n
            edge = abs(t - 0.5) * 2
            lean = (right - left) / n * (0.3 if i % 2 else 0.1) * L.part_side
            tips.append((left + (right - left) * t + lean, base + 24 * edge**2 + r.uniform(-9, 7)))
        locks.append((left, 296.0, tips[0][0], tips[0][1]))
        for i in range(1, n):
            x = (tips[i - 1][0] + tips[i][0]) / 2 + r.uniform(-4, 4)
            vy = min(tips[i - 1][1], tips[i][1]) - r.uniform(26, 44)
            locks.append((x, vy, tips[i][0], tips[i][1]))
        locks.append((right, 296.0, 0, 0))
    elif style in ("swept_back", "side_part"):
        # A clean hairline with the forehead showing; a few loose strands.
        sp = style == "side_part"
        locks = [
            (left, 296.0, left + 4, 300.0),
            (left + 10, 238.0, left + 40, 214.0),
            (CX - 30 if sp else CX - 40, 192.0 if sp else 186.0, CX - 10, 198.0 if sp else 194.0),
            (CX + 6, 186.0, CX + 50, 206.0 if sp else 196.0),
            (right - 40, 200.0, right - 12, 238.0),
            (right, 296.0, 0, 0),
        ]
    elif style == "undercut":
        locks = [
            (left + 6, 250.0, left + 36, 226.0),
            (CX - 50, 200.0, CX - 14, 230.0),
            (CX + 4, 190.0, CX + 60, 246.0),
            (CX + 48, 196.0, right - 10, 252.0),
            (right - 4, 262.0, 0, 0),
        ]
    elif style == "buzz":
        locks = [(left + 4, 250.0, CX, 206.0), (right - 4, 250.0, 0, 0)]
    elif style == "bun_front":  # everything pulled back, smooth hairline
        locks = [
            (left, 290.0, left + 20, 228.0),
            (CX - 20, 194.0, CX, 200.0),
            (CX + 20, 194.0, right - 20, 228.0),
            (right, 290.0, 0, 0),
        ]
    elif style in ("textured", "spiky", "wolf", "crop"):
        # Short locks pointing down and sideways; the forehead shows between them.
        n = {"textured": 5, "spiky": 4, "wolf": 6, "crop": 8}[style]
        base = {"textured": 226, "spiky": 218, "wolf": 250, "crop": 232}[style]
        rise = {"textured": (22, 40), "spiky": (30, 50), "wolf": (30, 52), "crop": (6, 12)}[style]
        tips = []
        for i in range(n):
            t = (i + 0.5) / n
            edge = abs(t - 0.5) * 2
            lean = 12 * L.part_side if style != "crop" else 0
            tips.append((left + (right - left) * t + lean, base + 40 * edge**1.6 + r.uniform(-6, 6)))
        side_y = 300.0 if style != "wolf" else 330.0
        locks.append((left, side_y, tips[0][0], tips[0][1]))
        for i in range(1, n):
            x = (tips[i - 1][0] + tips[i][0]) / 2 + r.uniform(-3, 3)
            vy = min(tips[i - 1][1], tips[i][1]) - r.uniform(*rise)
            locks.append((x, vy, tips[i][0], tips[i][1]))
        locks.append((right, side_y, 0, 0))
    elif style == "curly":
        # A rounded hairline of curls.
        n = 7
        tips = []
        for i in range(n):
            t = (i + 0.5) / n
            edge = abs(t - 0.5) * 2
            tips.append((left + (right - left) * t, 232 + 44 * edge**1.5 + r.uniform(-4, 4)))
        locks.append((left, 300.0, tips[0][0], tips[0][1]))
        for i in range(1, n):
            x = (tips[i - 1][0] + tips[i][0]) / 2
            locks.append((x, min(tips[i - 1][1], tips[i][1]) - 14, tips[i][0], tips[i][1]))
        locks.append((right, 300.0, 0, 0))
    elif style in ("quiff", "slick"):
        # Hair lifted up and back: a clean, high, rounded hairline; the quiff's volume is in its crown.
        high = 204.0 if style == "quiff" else 212.0
        # The parting: a notch in the hairline over one eye.
        px = CX + 44 * L.part_side
        locks = [
            (left, 296.0, left + 6, 284.0),
            (left + 16, 240.0, min(px, CX) - 10, high + 6),
            (px, high - 10, max(px, CX) + 10, high + 6),
            (right - 16, 240.0, right - 6, 284.0),
            (right, 296.0, 0, 0),
        ]
    elif style == "comma":
        # A fringe swept across the forehead from a side parting, its last lock curling in over
        # the far brow. Drawn falling to the right, mirrored for the other side.
        locks = [
            (left, 296.0, left + 6, 262.0),
            (left + 18, 226.0, CX - 54, 212.0),
            (CX - 52, 194.0, CX + 2, 250.0),
            (CX - 10, 204.0, CX + 46, 270.0),
            (CX + 34, 222.0, right - 10, 294.0),
            (right, 302.0, 0, 0),
        ]
        if L.part_side < 0:
            locks = mirror_locks(locks)
    elif style == "curtain":
        # A middle parting with two short curtains falling to the temples.
        locks = [
            (left, 312.0, left + 10, 300.0),
            (left + 24, 250.0, left + 44, 282.0),
            (CX - 52, 208.0, CX - 14, 232.0),
            (CX, 186.0, CX + 14, 232.0),
            (CX + 52, 208.0, right - 44, 282.0),
            (right - 24, 250.0, right - 10, 300.0),
            (right, 312.0, 0, 0),
        ]
    else:
        raise ValueError(f"{L.key}: unknown hair front style '{style}'")
    return locks




# Crown shapes of the styles that give short hair its silhouette: the height of the top, the extra
# width over the temples, the bumps along the outline (spikes, curls) and a lift on the parting
# side (a quiff).
# Short styles whose sides lie close to the head over the temples (no helmet of hair).
TIGHT = ("swept_back", "side_part", "slick", "quiff", "undercut", "crop", "buzz")

CROWNS = {
    "textured": {"top": 118, "w": 24, "bumps": "spiky", "n": 9, "size": 12},
    "spiky": {"top": 104, "w": 26, "bumps": "spiky", "n": 7, "size": 22},
    "curly": {"top": 112, "w": 30, "bumps": "curls", "n": 10, "size": 13},
    "quiff": {"top": 122, "w": 8, "bumps": None, "lift": 16},
    "slick": {"top": 134, "w": 6, "bumps": None},
    "crop": {"top": 132, "w": 8, "bumps": "spiky", "n": 12, "size": 5},
    "curtain": {"top": 126, "w": 24, "bumps": None},
    "comma": {"top": 120, "w": 20, "bumps": None, "lift": 10},
    "wolf": {"top": 114, "w": 30, "bumps": "spiky", "n": 8, "size": 14},
}


def crown_outline(L, spec, l, r):
    """The crown from the left temple to the right one as path commands, with its bumps."""
    top = spec["top"]
    lift = spec.get("lift", 0)
    n = spec.get("n", 8)
    pts_ = []
    for i in range(n + 1):
        a = math.pi * (1 - i / n)
        x = CX + math.cos(a) * (r - CX)
        y = 300 - math.sin(a) ** 0.8 * (300 - top)
        # The lift peaks over the parting side's front.
        peak = CX + 30 * L.part_side
        y -= lift * math.exp(-((x - peak) / 60) ** 2)
        pts_.append((x, y))
    bumps = spec.get("bumps")
    size = spec.get("size", 0)
    cmds = [f"M {pt(l, 300)}"]
    for i in range(1, len(pts_)):
        (x0, y0), (x1, y1) = pts_[i - 1], pts_[i]
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2
        # Outward normal from the crown's centre (CX, 300).
        nx, ny = mx - CX, my - 300
        d = math.hypot(nx, ny) or 1
        nx, ny = nx / d, ny / d
        if bumps == "spiky" and 0 < i < len(pts_):
            jig = L.rng.uniform(0.6, 1.2)
            tx, ty = mx + nx * size * jig + (x1 - x0) * 0.25 * L.part_side, my + ny * size * jig
            cmds.append(f"L {pt(tx, ty)} L {pt(x1, y1)}")
        elif bumps == "curls":
            cx_, cy_ = mx + nx * size, my + ny * size
            cmds.append(f"Q {pt(cx_, cy_)} {pt(x1, y1)}")
        else:
            cmds.append(f"L {pt(x1, y1)}")
    if not bumps:
        # A smooth crown: one curve through the lifted top.
        ymin = min(p[1] for p in pts_)
        xt = min(pts_, key=lambda p: p[1])[0]
        return (
            f"M {pt(l, 300)} C {pt(l - 8, 200)} {pt(xt - 80, ymin)} {pt(xt, ymin)} "
            f"C {pt(xt + 80, ymin)} {pt(r + 8, 200)} {pt(r, 300)}"
        )
    return " ".join(cmds)


def dome_top(L):
    """The crown outline from the left temple over the top to the right temple."""
    top = 132.0 if not L.male else 138.0
    if L.hair_front == "buzz":
        top = 150.0
    w = L.face_w + (6 if L.hair_front in TIGHT else 22)
    if L.hair_back in ("bob", "bob_asym"):
        w += 10
    spec = CROWNS.get(L.hair_front)
    if spec:
        w = L.face_w + spec["w"]
        l, r = CX - w, CX + w
        return l, r, crown_outline(L, spec, l, r)
    l, r = CX - w, CX + w
    return l, r, f"M {pt(l, 300)} C {pt(l - 8, 200)} {pt(CX - 80, top)} {pt(CX, top)} C {pt(CX + 80, top)} {pt(r + 8, 200)} {pt(r, 300)}"


def hair_front_path(L):
    l, r, dome = dome_top(L)
    locks = fringe_locks(L)
    # The fringe runs from the right temple back to the left.
    first = locks[-1]
    edge = locks_edge(locks, reverse=True)
    return f"{dome} L {pt(first[0], first[1])} {edge} L {pt(l, 300)} Z"


def hair_shading(L, path, uid, strands=True, outline=True):
    """Cel shading inside a hair shape: shadow rim above the tips, a glossy ring, strand lines."""
    _, _, _ = dome_top(L)
    out = (
        f'<clipPath id="{uid}_c"><path d="{path}"/></clipPath>'
        f'<mask id="{uid}_m"><rect x="0" y="0" width="{W}" height="{H}" fill="#FFFFFF"/>'
        f'<path d="{path}" transform="translate(0 -16)" fill="#000000"/></mask>'
        f'<path d="{path}" fill="{L.hair}"/>'
        f'<path d="{path}" fill="{L.hair_shadow}" mask="url(#{uid}_m)" opacity="0.9"/>'
        f'<g clip-path="url(#{uid}_c)">'
    )
    # The glossy ring: short tapered strokes along the crown, brighter on light hair.
    op = 0.55 if luminance(L.hair) < 0.15 else 0.7
    for i in range(-3, 4):
        if i == 0:
            continue
        a = math.radians(90 + i * 17)
        x, y = CX + math.cos(a) * 100, 232 - math.sin(a) * 64
        dx, dy = math.cos(a) * 10, -math.sin(a) * 8
        out += (
            f'<path d="M {pt(x - dy * 0.9, y + dx * 0.3 - 10)} L {pt(x + dx * 0.5, y - dy * 0.2 + 14)} '
            f'L {pt(x + dy * 0.9, y - dx * 0.3 - 10)} Z" fill="{L.hair_light}" opacity="{op}"/>'
        )
    if strands:
        for dx in (-60, -22, 18, 56):
            out += (
                f'<path d="M {pt(CX + dx * 0.3, 150)} Q {pt(CX + dx * 1.1, 190)} {pt(CX + dx * 1.3, 250)}" '
                f'fill="none" stroke="{L.hair_line}" stroke-width="2" stroke-linecap="round" opacity="0.45"/>'
            )
    if L.streak:
        out += (
            f'<path d="M {pt(CX + 30, 140)} Q {pt(CX + 70, 200)} {pt(CX + 66, 300)} L {pt(CX + 92, 300)} '
            f'Q {pt(CX + 96, 200)} {pt(CX + 52, 136)} Z" fill="{L.streak}" opacity="0.9"/>'
        )
    out += "</g>"
    if outline:
        out += f'<path d="{path}" fill="none" stroke="{L.hair_line}" stroke-width="{LINE}" stroke-linejoin="round"/>'
    return out


def part_hair_front(L):
    path = hair_front_path(L)
    # Shadow the hair casts on the forehead, clipped to the face.
    out = (
        f'<clipPath id="hf_face"><path d="{face_path(L)}"/></clipPath>'
        f'<g clip-path="url(#hf_face)"><path d="{path}" transform="translate(2 12)" fill="{L.skin_shadow}" opacity="0.55"/></g>'
    )
    if L.hair_front == "buzz":
        buzz = mix(L.hair, L.skin, 0.32)
        out += (
            f'<path d="{path}" fill="{buzz}"/>'
            f'<path d="{path}" fill="none" stroke="{shade(buzz, 0.6)}" stroke-width="{LINE}" stroke-linejoin="round"/>'
        )
        return out
    out += hair_shading(L, path, "hf")
    if L.hair_front in ("swept_back", "side_part", "slick", "quiff"):
        # Combed hair: strands flow up and back from the hairline; a side part shows its line.
        sgn = L.part_side
        flow = ""
        for i in range(6):
            x0 = CX - 78 + i * 31
            y0 = 214 + abs(x0 - CX) * 0.25
            flow += (
                f'<path d="M {pt(x0, y0)} Q {pt(x0 - sgn * 6, y0 - 40)} {pt(x0 - sgn * 26, 140 + abs(x0 - CX) * 0.3)}" '
                f'fill="none" stroke="{L.hair_line}" stroke-width="2.4" stroke-linecap="round" opacity="0.55"/>'
            )
        if L.hair_front == "side_part":
            flow += (
                f'<path d="M {pt(CX + sgn * 44, 202)} Q {pt(CX + sgn * 48, 168)} {pt(CX + sgn * 56, 136)}" fill="none" '
                f'stroke="{mix(L.hair, L.skin, 0.55)}" stroke-width="3.2" stroke-linecap="round"/>'
            )
        out += f'<clipPath id="hf_flow"><path d="{path}"/></clipPath><g clip-path="url(#hf_flow)">{flow}</g>'
    if L.hair_front == "comma":
        # Strands follow the sweep from the parting; the last lock hooks in toward the brow.
        sgn = L.part_side
        flow = ""
        for i, (x0, y0, x1, y1) in enumerate(((-40, 150, 30, 250), (-56, 170, 10, 236), (-20, 140, 70, 262), (0, 132, 92, 276))):
            flow += (
                f'<path d="M {pt(CX + sgn * x0, y0)} Q {pt(CX + sgn * (x0 + x1) / 2 + sgn * 14, (y0 + y1) / 2 - 18)} {pt(CX + sgn * x1, y1)}" '
                f'fill="none" stroke="{L.hair_line}" stroke-width="2.4" stroke-linecap="round" opacity="0.5"/>'
            )
        out += f'<clipPath id="hf_flow"><path d="{path}"/></clipPath><g clip-path="url(#hf_flow)">{flow}</g>'
        tx = CX + sgn * (L.face_w - 10)
        out += (
            f'<path d="M {pt(tx - sgn * 30, 262)} Q {pt(tx - sgn * 4, 276)} {pt(tx - sgn * 6, 298)} Q {pt(tx - sgn * 14, 304)} {pt(tx - sgn * 20, 296)}" '
            f'fill="none" stroke="{L.hair_line}" stroke-width="{LINE}" stroke-linecap="round"/>'
        )
    if L.hair_front == "cowlick" or L.has("ahoge"):
        out += (
            f'<path d="M {pt(CX + 10, 136)} C {pt(CX + 14, 100)} {pt(CX + 48, 96)} {pt(CX + 52, 118)} '
            f'C {pt(CX + 36, 106)} {pt(CX + 24, 116)} {pt(CX + 22, 138)} Z" fill="{L.hair}" stroke="{L.hair_line}" '
            f'stroke-width="{LINE}" stroke-linejoin="round"/>'
        )
    if L.hair_front == "undercut":
        # Shaved sides: the skin above the ears tinted by the stubble of hair, kept inside the face
        # so it never shows as a block beside the head.
        band = (
            f'<path d="M {pt(CX - L.face_w - 8, 240)} Q {pt(CX - L.face_w - 10, 280)} {pt(CX - L.face_w + 2, 306)} '
            f'L {pt(CX - L.face_w + 16, 300)} Q {pt(CX - L.face_w + 8, 270)} {pt(CX - L.face_w + 14, 236)} Z" '
            f'fill="{mix(L.hair, L.skin, 0.55)}" opacity="0.55"/>'
        )
        out += f'<g clip-path="url(#hf_face)">{band}{mirror(band)}</g>'
    return out


def back_shape(L):
    """Outline of the hair behind the head and shoulders, or None."""
    r = L.rng
    style = L.hair_back
    fw = L.face_w
    if style in ("none",):
        return None
    if style == "short":
        w = fw + 16
        return (
            f"M {pt(CX - w, 300)} C {pt(CX - w - 10, 190)} {pt(CX - 80, 136)} {pt(CX, 136)} "
            f"C {pt(CX + 80, 136)} {pt(CX + w + 10, 190)} {pt(CX + w, 300)} "
            f"Q {pt(CX + w - 4, 344)} {pt(CX + w - 18, 360)} L {pt(CX - w + 18, 360)} Q {pt(CX - w + 4, 344)} {pt(CX - w, 300)} Z"
        )
    if style == "cropped":
        # Short back and sides: the hair stops above the ears, which show.
        w = fw + 4
        return (
            f"M {pt(CX - w, 292)} C {pt(CX - w - 10, 190)} {pt(CX - 80, 140)} {pt(CX, 140)} "
            f"C {pt(CX + 80, 140)} {pt(CX + w + 10, 190)} {pt(CX + w, 292)} "
            f"L {pt(CX + fw - 6, 316)} L {pt(CX - fw + 6, 316)} Z"
        )
    if style == "medium":
        # Over the ears and down to the nape, with a few locks at the ends.
        w = fw + 24
        return (
            f"M {pt(CX - w, 290)} C {pt(CX - w - 12, 190)} {pt(CX - 80, 130)} {pt(CX, 130)} "
            f"C {pt(CX + 80, 130)} {pt(CX + w + 12, 190)} {pt(CX + w, 290)} "
            f"C {pt(CX + w + 6, 330)} {pt(CX + w - 2, 362)} {pt(CX + w - 12, 384)} L {pt(CX + w - 26, 366)} "
            f"L {pt(CX + w - 34, 392)} L {pt(CX - w + 34, 392)} L {pt(CX - w + 26, 366)} L {pt(CX - w + 12, 384)} "
            f"C {pt(CX - w + 2, 362)} {pt(CX - w - 6, 330)} {pt(CX - w, 290)} Z"
        )
    if style in ("long_straight", "long_wavy", "shoulder", "shoulder_wavy", "half_down"):
        bottom = L.hair_len
        wave = style in ("long_wavy", "shoulder_wavy")
        spread = 36 + (bottom - 500) * 0.05
        lx, rx = CX - fw - spread, CX + fw + spread
        n = 7
        tips = []
        for i in range(n + 1):
            t = i / n
            x = lx + (rx - lx) * t
            tips.append((x, bottom - 40 - r.uniform(0, 20) - 30 * (1 - abs(t - 0.5) * 2), x + (rx - lx) / n * 0.5, bottom + r.uniform(-16, 12)))
        tips[-1] = (rx, bottom - 40, 0, 0)
        if wave:
            left_side = f"C {pt(lx + 26, 360)} {pt(lx - 30, 430)} {pt(lx + 4, 500)} C {pt(lx + 30, 560)} {pt(lx - 16, 620)} {pt(lx, bottom - 40)}"
            right_side = f"C {pt(rx + 16, 620)} {pt(rx - 30, 560)} {pt(rx - 4, 500)} C {pt(rx + 30, 430)} {pt(rx - 26, 360)} {pt(CX + fw + 16, 240)}"
        else:
            left_side = f"C {pt(lx + 12, 330)} {pt(lx - 4, 420)} {pt(lx, bottom - 40)}"
            right_side = f"C {pt(rx + 4, 420)} {pt(rx - 12, 330)} {pt(CX + fw + 16, 240)}"
        return (
            f"M {pt(CX - fw - 16, 240)} C {pt(CX - fw - 20, 150)} {pt(CX - 60, 128)} {pt(CX, 128)} "
            f"C {pt(CX + 60, 128)} {pt(CX + fw + 20, 150)} {pt(CX + fw + 16, 240)} Z "
            f"M {pt(CX - fw - 16, 240)} {left_side} {locks_edge(tips)} {right_side} "
            f"L {pt(CX - fw - 16, 240)} Z"
        )
    if style in ("bob", "bob_asym"):
        bottom = L.hair_len if L.hair_len < 600 else 430.0
        w = fw + 34
        rb = bottom + (40 if style == "bob_asym" else 0)
        return (
            f"M {pt(CX - w + 8, 250)} C {pt(CX - w, 150)} {pt(CX - 70, 126)} {pt(CX, 126)} C {pt(CX + 70, 126)} {pt(CX + w, 150)} {pt(CX + w - 8, 250)} "
            f"C {pt(CX + w + 6, 320)} {pt(CX + w + 2, rb - 40)} {pt(CX + w - 10, rb)} "
            f"Q {pt(CX + 40, rb + 12)} {pt(CX, bottom + 4)} Q {pt(CX - 40, bottom + 8)} {pt(CX - w + 10, bottom)} "
            f"C {pt(CX - w - 2, bottom - 40)} {pt(CX - w - 6, 320)} {pt(CX - w + 8, 250)} Z"
        )
    if style in ("ponytail_high", "ponytail_low", "bun_high", "bun_low", "bun_messy", "pigtails_low", "half_bun", "man_bun"):
        # The skull behind the face; the tail or bun is drawn by part_hair_back.
        w = fw + 18
        return (
            f"M {pt(CX - w, 300)} C {pt(CX - w - 8, 190)} {pt(CX - 80, 132)} {pt(CX, 132)} "
            f"C {pt(CX + 80, 132)} {pt(CX + w + 8, 190)} {pt(CX + w, 300)} "
            f"Q {pt(CX + w - 6, 350)} {pt(CX + w - 24, 370)} L {pt(CX - w + 24, 370)} Q {pt(CX - w + 6, 350)} {pt(CX - w, 300)} Z"
        )
    if style == "curly":
        return " ".join(
            f"M {pt(x - rr, y)} a {f(rr)} {f(rr)} 0 1 0 {f(2 * rr)} 0 a {f(rr)} {f(rr)} 0 1 0 {f(-2 * rr)} 0 Z"
            for x, y, rr in curls(L)
        )
    raise ValueError(f"{L.key}: unknown hair back style '{style}'")


def curls(L):
    """Curly hair to the shoulders as round curls (x, y, r): over the crown, down both sides and
    behind the neck, a little different for every character."""
    r = random.Random(L.key + ":curls")
    fw = L.face_w
    bottom = min(L.hair_len, 540.0)
    out = []
    for i in range(7):  # the crown
        a = math.pi * (0.08 + 0.84 * i / 6)
        out.append((CX - math.cos(a) * (fw + 8), 236 - math.sin(a) * 96, 38 + r.uniform(-4, 4)))
    for sx in (-1, 1):  # the sides, fuller toward the ends
        n = 4
        for i in range(n):
            t = (i + 1) / n
            y = 250 + (bottom - 290) * t
            out.append((CX + sx * (fw + 14 + 22 * t + r.uniform(-4, 4)), y, 34 + 8 * t + r.uniform(-3, 3)))
    for x in (-60, 0, 60):  # behind the neck
        out.append((CX + x, bottom - 36 + r.uniform(-6, 6), 40))
    return out


def hair_blob(L, d, uid):
    return hair_shading(L, d, uid, strands=False)


def part_hair_back(L):
    d = back_shape(L)
    if d is None:
        return None
    out = ""
    style = L.hair_back
    if style == "ponytail_high":
        tail = (
            f"M {pt(CX + 40, 150)} C {pt(CX + 150, 110)} {pt(CX + 200, 200)} {pt(CX + 180, 330)} "
            f"C {pt(CX + 170, 430)} {pt(CX + 200, 520)} {pt(CX + 170, 600)} C {pt(CX + 150, 520)} {pt(CX + 120, 470)} {pt(CX + 128, 380)} "
            f"C {pt(CX + 136, 280)} {pt(CX + 120, 210)} {pt(CX + 60, 196)} Z"
        )
        out += hair_blob(L, tail, "hbt")
    elif style == "ponytail_low":
        tail = (
            f"M {pt(CX + 60, 330)} C {pt(CX + 140, 350)} {pt(CX + 150, 460)} {pt(CX + 170, 560)} "
            f"C {pt(CX + 180, 620)} {pt(CX + 150, 660)} {pt(CX + 140, 700)} C {pt(CX + 120, 620)} {pt(CX + 110, 520)} {pt(CX + 80, 440)} Z"
        )
        out += hair_blob(L, tail, "hbt")
    elif style in ("bun_high", "bun_messy"):
        by = 118.0 if style == "bun_high" else 122.0
        rr = 50.0 if style == "bun_high" else 58.0
        bun = f"M {pt(CX - rr, by)} A {f(rr)} {f(rr * 0.86)} 0 1 1 {pt(CX + rr, by)} A {f(rr)} {f(rr * 0.86)} 0 1 1 {pt(CX - rr, by)} Z"
        out += hair_blob(L, bun, "hbb")
        if style == "bun_messy":
            for a in (-40, 30, 150):
                x, y = CX + math.cos(math.radians(a)) * rr, by - math.sin(math.radians(a)) * rr * 0.8
                out += f'<path d="M {pt(x, y)} q {f(math.cos(math.radians(a)) * 22)} -18 {f(math.cos(math.radians(a)) * 30)} 6" fill="none" stroke="{L.hair_line}" stroke-width="{LINE}" stroke-linecap="round"/>'
    elif style == "man_bun":
        # A small knot tied at the crown, set back the way the face turns from, with its band.
        bx = CX - L.turn * 22
        bun = f"M {pt(bx - 34, 124)} A 34 28 0 1 1 {pt(bx + 34, 124)} A 34 28 0 1 1 {pt(bx - 34, 124)} Z"
        out += hair_blob(L, bun, "hbb")
        out += (
            f'<path d="M {pt(bx - 26, 146)} Q {pt(bx, 156)} {pt(bx + 26, 146)}" fill="none" '
            f'stroke="{shade(L.hair, 0.35)}" stroke-width="8" stroke-linecap="round"/>'
        )
    elif style == "bun_low":
        bun = f"M {pt(CX + 64, 356)} A 46 40 0 1 1 {pt(CX + 150, 356)} A 46 40 0 1 1 {pt(CX + 64, 356)} Z"
        out += hair_blob(L, bun, "hbb")
    elif style == "half_bun":
        bun = f"M {pt(CX - 38, 132)} A 38 32 0 1 1 {pt(CX + 38, 132)} A 38 32 0 1 1 {pt(CX - 38, 132)} Z"
        out += hair_blob(L, bun, "hbb")
        saved = L.hair_back
        L.hair_back = "shoulder_wavy" if L.hair_len > 0 and L.male else "long_straight"
        d = back_shape(L)
        L.hair_back = saved
    if style == "curly":
        # One outline round the curls (each curl's own edge hidden under the fill), then a curl
        # mark in each for texture.
        out += f'<path d="{d}" fill="none" stroke="{L.hair_line}" stroke-width="{f(2 * LINE)}"/>'
        out += hair_shading(L, d, "hb", strands=False, outline=False)
        for x, y, rr in curls(L):
            out += (
                f'<path d="M {pt(x - rr * 0.45, y + rr * 0.1)} q {f(rr * 0.2)} {f(rr * 0.5)} {f(rr * 0.55)} {f(rr * 0.15)} '
                f'q {f(rr * 0.2)} {f(-rr * 0.35)} {f(-rr * 0.15)} {f(-rr * 0.45)}" fill="none" stroke="{L.hair_line}" '
                f'stroke-width="2.2" stroke-linecap="round" opacity="0.5"/>'
            )
        return out
    out += hair_shading(L, d, "hb", strands=False)
    return out


def part_hair_side(L):
    """Locks in front of the shoulders: long side locks, pigtails, a drape."""
    style = L.hair_side
    if not style:
        return None
    if style == "pigtails":
        one = (
            f"M {pt(CX - 100, 330)} C {pt(CX - 150, 360)} {pt(CX - 160, 430)} {pt(CX - 150, 500)} "
            f"C {pt(CX - 146, 540)} {pt(CX - 120, 560)} {pt(CX - 112, 590)} C {pt(CX - 104, 540)} {pt(CX - 92, 500)} {pt(CX - 100, 440)} "
            f"C {pt(CX - 104, 400)} {pt(CX - 96, 370)} {pt(CX - 84, 350)} Z"
        )
        tie = f'<ellipse cx="{f(CX - 102)}" cy="340" rx="14" ry="10" fill="{tint(L.theme, 0.15)}" stroke="{shade(L.theme, 0.6)}" stroke-width="2.5"/>'
        return hair_blob(L, one, "hsl") + tie + mirror(hair_blob(L, one, "hsr") + tie)
    if style == "tail":
        # Long hair tied at the nape and brought forward over the near shoulder.
        sx = -L.turn or 1
        fw = L.face_w
        one = (
            f"M {pt(CX - fw + 8, 318)} C {pt(CX - fw - 26, 350)} {pt(CX - fw - 40, 400)} {pt(CX - fw - 30, 450)} "
            f"C {pt(CX - fw - 22, 500)} {pt(CX - fw - 40, 540)} {pt(CX - fw - 30, 590)} "
            f"C {pt(CX - fw - 12, 560)} {pt(CX - fw - 4, 530)} {pt(CX - fw - 8, 480)} "
            f"C {pt(CX - fw - 10, 430)} {pt(CX - fw + 2, 390)} {pt(CX - fw + 26, 352)} Z"
        )
        tie = (
            f'<path d="M {pt(CX - fw - 26, 392)} Q {pt(CX - fw - 12, 402)} {pt(CX - fw + 2, 394)}" fill="none" '
            f'stroke="{shade(L.hair, 0.35)}" stroke-width="9" stroke-linecap="round"/>'
        )
        drawing = hair_blob(L, one, "hst") + tie
        if L.male:
            # A man's tail is short and thick: squeezed toward the nape it ends at the collarbone.
            x0 = CX - L.face_w
            drawing = f'<g transform="translate({f(x0)} 318) scale(1.3 0.62) translate({f(-x0)} -318)">{drawing}</g>'
        return drawing if sx > 0 else mirror(drawing)
    if style in ("locks", "long_locks"):
        end = 470.0 if style == "locks" else 560.0
        one = (
            f"M {pt(CX - L.face_w - 8, 250)} C {pt(CX - L.face_w - 30, 320)} {pt(CX - L.face_w - 26, 400)} {pt(CX - L.face_w - 4, end)} "
            f"C {pt(CX - L.face_w + 6, end - 60)} {pt(CX - L.face_w + 14, 330)} {pt(CX - L.face_w + 16, 262)} Z"
        )
        return hair_blob(L, one, "hsl") + mirror(hair_blob(L, one, "hsr"))
    if style == "strands":
        # A thin loose lock down each cheek from the temple, outlined like the rest of the hair.
        x0 = CX - L.face_w + 4
        one = (
            f"M {pt(x0 - 6, 246)} C {pt(x0 - 16, 300)} {pt(x0 - 8, 350)} {pt(x0 + 5, 396)} "
            f"C {pt(x0 + 2, 350)} {pt(x0 + 2, 300)} {pt(x0 + 10, 250)} Z"
        )
        return hair_blob(L, one, "hsl") + mirror(hair_blob(L, one, "hsr"))
    raise ValueError(f"{L.key}: unknown side hair '{style}'")


# ----------------------------------------------------------------------------------------------
# Body and clothes


def silhouette(L):
    s, n = L.shoulder, L.neck_w
    return (
        f"M {pt(CX - n - 4, 446)} C {pt(CX - n - 40, 462)} {pt(CX - s + 30, 468)} {pt(CX - s + 6, 500)} "
        f"C {pt(CX - s - 14, 528)} {pt(CX - s - 20, 590)} {pt(CX - s - 24, 660)} L {pt(CX - s - 34, 1004)} "
        f"L {pt(CX + s + 34, 1004)} L {pt(CX + s + 24, 660)} C {pt(CX + s + 20, 590)} {pt(CX + s + 14, 528)} {pt(CX + s - 6, 500)} "
        f"C {pt(CX + s - 30, 468)} {pt(CX + n + 40, 462)} {pt(CX + n + 4, 446)} Z"
    )


def neckline_hole(L, kind):
    n = L.neck_w
    if kind == "crew":
        return f"M {pt(CX - n - 10, 452)} Q {pt(CX, 496)} {pt(CX + n + 10, 452)} Z"
    if kind == "scoop":
        return f"M {pt(CX - n - 30, 456)} Q {pt(CX, 560)} {pt(CX + n + 30, 456)} Z"
    if kind in ("v", "collar", "deep_v"):
        depth = {"v": 540, "collar": 530, "deep_v": 600}[kind]
        return f"M {pt(CX - n - 8, 450)} L {pt(CX, depth)} L {pt(CX + n + 8, 450)} Z"
    if kind == "tank":
        return f"M {pt(CX - n - 44, 462)} Q {pt(CX, 580)} {pt(CX + n + 44, 462)} Z"
    if kind in ("turtle", "high", "stand"):
        return ""
    raise ValueError(f"{L.key}: unknown neckline '{kind}'")


def garment(L, colour, hole, uid, pattern=None, print_text=None, print_colour=None, print_size=110):
    sil = silhouette(L)
    base = colour
    line = shade(lift_dark(base, 0.09), 0.55)
    out = f'<path d="{sil} {hole}" fill="{lift_dark(base, 0.05)}" fill-rule="evenodd"/>'
    clip = f'<clipPath id="{uid}_c"><path d="{sil} {hole}" clip-rule="evenodd"/></clipPath>'
    out = clip + out
    inner = ""
    if pattern == "stripes":
        for y in range(470, 1010, 28):
            inner += f'<rect x="0" y="{y}" width="{W}" height="11" fill="{tint(base, 0.0) if luminance(base) < 0.5 else "#3D5A80"}" opacity="0.85"/>'
    elif pattern == "plaid":
        dark = shade(base, 0.55)
        for x in range(100, 520, 46):
            inner += f'<rect x="{x}" y="440" width="14" height="570" fill="{dark}" opacity="0.55"/>'
        for y in range(470, 1010, 46):
            inner += f'<rect x="80" y="{y}" width="440" height="14" fill="{dark}" opacity="0.55"/>'
        for x in range(122, 520, 46):
            inner += f'<rect x="{x}" y="440" width="3" height="570" fill="#F3E6C8" opacity="0.6"/>'
    elif pattern == "ribbed":
        for x in range(100, 520, 14):
            inner += f'<rect x="{x}" y="440" width="4" height="570" fill="{shade(base, 0.8)}" opacity="0.5"/>'
    if print_text:
        inner += (
            f'<text x="{f(CX)}" y="720" font-family="Noto Sans CJK SC" font-weight="bold" font-size="{print_size}" '
            f'text-anchor="middle" fill="{print_colour or "#FFFFFF"}">{print_text}</text>'
        )
    # Cel shading: the arms' inner edges and a shadow under the chest.
    s = L.shoulder
    inner += (
        f'<path d="M {pt(CX - s + 16, 620)} C {pt(CX - s + 30, 760)} {pt(CX - s + 30, 880)} {pt(CX - s + 34, 1004)} L {pt(CX - s - 40, 1004)} L {pt(CX - s - 40, 600)} Z" fill="{shade(base, 0.78)}" opacity="0.4"/>'
        f'<path d="M {pt(CX + s - 16, 620)} C {pt(CX + s - 30, 760)} {pt(CX + s - 30, 880)} {pt(CX + s - 34, 1004)} L {pt(CX + s + 40, 1004)} L {pt(CX + s + 40, 600)} Z" fill="{shade(base, 0.78)}" opacity="0.4"/>'
        f'<path d="M {pt(CX - s + 20, 470)} Q {pt(CX, 456)} {pt(CX + s - 20, 470)} L {pt(CX + s, 500)} Q {pt(CX, 484)} {pt(CX - s, 500)} Z" fill="{tint(base, 0.25)}" opacity="0.35"/>'
    )
    out += f'<g clip-path="url(#{uid}_c)">{inner}</g>'
    out += f'<path d="{sil} {hole}" fill="none" stroke="{line}" stroke-width="{LINE}" stroke-linejoin="round"/>'
    # Arm lines.
    for sx in (-1, 1):
        out += (
            f'<path d="M {pt(CX + sx * (s - 18), 640)} C {pt(CX + sx * (s - 30), 760)} {pt(CX + sx * (s - 30), 880)} {pt(CX + sx * (s - 34), 1004)}" '
            f'fill="none" stroke="{line}" stroke-width="{LINE}" stroke-linecap="round"/>'
        )
    return out


def collar_flaps(L, colour, depth=530):
    n = L.neck_w
    line = shade(colour, 0.6)
    one = (
        f'<path d="M {pt(CX - n - 4, 438)} L {pt(CX - n - 34, 478)} L {pt(CX - 6, depth - 18)} L {pt(CX - 2, 470)} Z" '
        f'fill="{colour}" stroke="{line}" stroke-width="{LINE}" stroke-linejoin="round"/>'
    )
    return one + mirror(one)


def outer_layer(L, o):
    kind = o["kind"]
    c = lift_dark(o["color"], 0.06)
    line = shade(lift_dark(c, 0.09), 0.55)
    s = L.shoulder
    n = L.neck_w
    gap = float(o.get("gap", 44))
    lapel = o.get("lapel", "none")
    out = ""
    if kind in ("open", "wrap"):
        inner_edge = f"L {pt(CX - n - 6, 452)} C {pt(CX - gap + 10, 560)} {pt(CX - gap, 700)} {pt(CX - gap, 1004)}"
        if kind == "wrap":
            inner_edge = f"L {pt(CX - n - 6, 452)} C {pt(CX - 10, 560)} {pt(CX + 60, 700)} {pt(CX + 110, 820)} L {pt(CX + 130, 1004)}"
        one = (
            f"M {pt(CX - n - 6, 448)} C {pt(CX - n - 40, 462)} {pt(CX - s + 30, 466)} {pt(CX - s + 4, 500)} "
            f"C {pt(CX - s - 16, 528)} {pt(CX - s - 22, 590)} {pt(CX - s - 26, 660)} L {pt(CX - s - 36, 1006)} "
            f"L {pt(CX - gap, 1006) if kind == 'open' else pt(CX + 130, 1006)} "
            + ("" if kind == "wrap" else f"L {pt(CX - gap, 1004)} C {pt(CX - gap, 700)} {pt(CX - gap + 10, 560)} {pt(CX - n - 6, 452)} Z")
        )
        if kind == "wrap":
            one += f" L {pt(CX + 110, 820)} C {pt(CX + 60, 700)} {pt(CX - 10, 560)} {pt(CX - n - 6, 452)} Z"
        _ = inner_edge
        panel = f'<path d="{one}" fill="{c}" stroke="{line}" stroke-width="{LINE}" stroke-linejoin="round"/>'
        shadow = (
            f'<clipPath id="ol_c"><path d="{one}"/></clipPath><g clip-path="url(#ol_c)">'
            f'<path d="M {pt(CX - s + 16, 620)} C {pt(CX - s + 30, 760)} {pt(CX - s + 30, 880)} {pt(CX - s + 34, 1006)} L {pt(CX - s - 40, 1006)} L {pt(CX - s - 40, 600)} Z" fill="{shade(c, 0.72)}" opacity="0.6"/>'
            f'<path d="M {pt(CX - gap - 14, 560)} L {pt(CX - gap + 4, 560)} L {pt(CX - gap + 4, 1006)} L {pt(CX - gap - 14, 1006)} Z" fill="{shade(c, 0.8)}" opacity="0.5"/>'
            f"</g>"
            f'<path d="M {pt(CX - s + 18, 640)} C {pt(CX - s + 30, 760)} {pt(CX - s + 30, 880)} {pt(CX - s + 34, 1004)}" fill="none" stroke="{line}" stroke-width="{LINE}" stroke-linecap="round"/>'
        )
        if o.get("pattern") == "plaid":
            dark = shade(c, 0.55)
            shadow += f'<g clip-path="url(#ol_c)">' + "".join(
                f'<rect x="{x}" y="440" width="14" height="570" fill="{dark}" opacity="0.55"/>' for x in range(60, 300, 46)
            ) + "".join(
                f'<rect x="40" y="{y}" width="300" height="14" fill="{dark}" opacity="0.55"/>' for y in range(470, 1010, 46)
            ) + "".join(
                f'<rect x="{x}" y="440" width="3" height="570" fill="#F3E6C8" opacity="0.5"/>' for x in range(82, 300, 46)
            ) + "</g>"
        if o.get("pattern") == "ribbed":
            shadow += f'<g clip-path="url(#ol_c)">' + "".join(
                f'<rect x="{x}" y="440" width="4" height="570" fill="{shade(c, 0.82)}" opacity="0.55"/>' for x in range(100, 300, 14)
            ) + "</g>"
        lap = ""
        if lapel == "notch":
            lap = (
                f'<path d="M {pt(CX - n - 6, 450)} L {pt(CX - n - 40, 480)} L {pt(CX - n - 26, 530)} L {pt(CX - n - 44, 548)} '
                f'L {pt(CX - gap + 4, 640)} C {pt(CX - gap + 8, 560)} {pt(CX - n, 500)} {pt(CX - n - 6, 450)} Z" '
                f'fill="{shade(c, 0.88)}" stroke="{line}" stroke-width="{LINE}" stroke-linejoin="round"/>'
            )
        elif lapel == "shawl":
            lap = (
                f'<path d="M {pt(CX - n - 6, 448)} C {pt(CX - n - 40, 500)} {pt(CX - gap - 20, 600)} {pt(CX - gap - 2, 700)} '
                f'L {pt(CX - gap + 4, 690)} C {pt(CX - gap + 8, 580)} {pt(CX - n, 500)} {pt(CX - n - 6, 450)} Z" '
                f'fill="{tint(c, 0.1)}" stroke="{line}" stroke-width="{LINE}" stroke-linejoin="round"/>'
            )
        elif lapel == "hood":
            lap = (
                f'<path d="M {pt(CX - n - 8, 446)} C {pt(CX - n - 70, 440)} {pt(CX - n - 70, 500)} {pt(CX - n - 40, 520)} '
                f'L {pt(CX - gap + 6, 580)} L {pt(CX - n - 2, 470)} Z" fill="{shade(c, 0.85)}" stroke="{line}" stroke-width="{LINE}" stroke-linejoin="round"/>'
                f'<path d="M {pt(CX - gap + 20, 520)} L {pt(CX - gap + 24, 640)}" stroke="{tint(c, 0.5)}" stroke-width="4" stroke-linecap="round"/>'
            )
        elif lapel == "ribbed":
            lap = (
                f'<path d="M {pt(CX - n - 6, 446)} C {pt(CX - gap, 500)} {pt(CX - gap - 2, 560)} {pt(CX - gap, 1004)} L {pt(CX - gap + 14, 1004)} '
                f'C {pt(CX - gap + 12, 560)} {pt(CX - gap + 14, 500)} {pt(CX - n + 8, 446)} Z" fill="{shade(c, 0.85)}"/>'
            )
        if o.get("quilted"):
            shadow += f'<g clip-path="url(#ol_c)">' + "".join(
                f'<path d="M 60 {y} Q 200 {y + 14} 300 {y}" fill="none" stroke="{shade(c, 0.6)}" stroke-width="3" opacity="0.8"/>' for y in range(560, 1000, 70)
            ) + "</g>"
        left = panel + shadow + lap
        if kind == "wrap":
            # The wrap's right front crosses over the left.
            return mirror(left.replace("ol_c", "ol_cm")) + left
        return left + mirror(left.replace("ol_c", "ol_cm"))
    if kind == "closed":
        sil = silhouette(L)
        neck = o.get("neck", "stand")
        hole = neckline_hole(L, "v" if neck == "v" else "crew") if neck not in ("stand", "high") else ""
        out = garment(L, c, hole, "oc")
        if o.get("zip", True):
            out += f'<path d="M {pt(CX, 470)} L {pt(CX, 1004)}" stroke="{shade(c, 0.5)}" stroke-width="3"/>'
            out += f'<rect x="{f(CX - 5)}" y="520" width="10" height="22" rx="3" fill="#C9CCD2" stroke="{shade(c, 0.5)}" stroke-width="2"/>'
        if neck == "stand":
            out += (
                f'<path d="M {pt(CX - n - 10, 420)} L {pt(CX - n - 14, 470)} Q {pt(CX, 484)} {pt(CX + n + 14, 470)} L {pt(CX + n + 10, 420)} '
                f'Q {pt(CX, 432)} {pt(CX - n - 10, 420)} Z" fill="{shade(c, 0.9)}" stroke="{line}" stroke-width="{LINE}" stroke-linejoin="round"/>'
            )
        if o.get("quilted"):
            out += f'<clipPath id="oq_c"><path d="{sil}"/></clipPath><g clip-path="url(#oq_c)">' + "".join(
                f'<path d="M 60 {y} Q 300 {y + 22} 540 {y}" fill="none" stroke="{shade(c, 0.6)}" stroke-width="3" opacity="0.8"/>' for y in range(560, 1000, 70)
            ) + "</g>"
        return out
    if kind == "vest":
        one = (
            f"M {pt(CX - n - 12, 452)} L {pt(CX - s + 40, 470)} C {pt(CX - s + 50, 560)} {pt(CX - s + 36, 660)} {pt(CX - s + 40, 1004)} "
            f"L {pt(CX, 1004)} L {pt(CX, 620)} Z"
        )
        panel = f'<path d="{one}" fill="{c}" stroke="{line}" stroke-width="{LINE}" stroke-linejoin="round"/>'
        rib = "".join(f'<path d="M {pt(x, 640)} L {pt(x, 1004)}" stroke="{shade(c, 0.82)}" stroke-width="4" opacity="0.6"/>' for x in range(int(CX - s + 60), int(CX - 10), 16))
        return panel + rib + mirror(panel + rib)
    if kind == "tied":
        # Sleeves of a jumpsuit tied around the waist.
        return (
            f'<path d="M {pt(CX - s - 30, 860)} Q {pt(CX, 900)} {pt(CX + s + 30, 860)} L {pt(CX + s + 34, 930)} Q {pt(CX, 970)} {pt(CX - s - 34, 930)} Z" '
            f'fill="{c}" stroke="{line}" stroke-width="{LINE}" stroke-linejoin="round"/>'
            f'<path d="M {pt(CX - 30, 900)} q 20 -20 40 4 q -10 40 -30 96 l -26 -4 q 14 -50 16 -96 Z" fill="{shade(c, 0.85)}" stroke="{line}" stroke-width="{LINE}" stroke-linejoin="round"/>'
        )
    raise ValueError(f"{L.key}: unknown outer layer '{kind}'")


def apron(L, a):
    c = a["color"]
    line = shade(lift_dark(c, 0.09), 0.55)
    top = float(a.get("top", 560))
    d = (
        f"M {pt(CX - 62, top)} L {pt(CX + 62, top)} C {pt(CX + 66, top + 100)} {pt(CX + 90, top + 170)} {pt(CX + 118, top + 190)} "
        f"L {pt(CX + 124, 1006)} L {pt(CX - 124, 1006)} L {pt(CX - 118, top + 190)} C {pt(CX - 90, top + 170)} {pt(CX - 66, top + 100)} {pt(CX - 62, top)} Z"
    )
    out = (
        f'<path d="M {pt(CX - 56, top + 4)} L {pt(CX - L.neck_w - 6, 452)} M {pt(CX + 56, top + 4)} L {pt(CX + L.neck_w + 6, 452)}" '
        f'stroke="{c}" stroke-width="9" stroke-linecap="round"/>'
        f'<path d="{d}" fill="{c}" stroke="{line}" stroke-width="{LINE}" stroke-linejoin="round"/>'
        f'<rect x="{f(CX - 50)}" y="{f(top + 230)}" width="100" height="70" rx="8" fill="{shade(c, 0.88)}" stroke="{line}" stroke-width="2.5"/>'
    )
    if a.get("smudges"):
        for (x, y, r, col) in ((CX - 40, top + 120, 9, "#E7A0B4"), (CX + 36, top + 200, 7, "#8FB3D9"), (CX - 10, top + 330, 6, "#F2C46D")):
            out += f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{r}" ry="{f(r * 0.7)}" fill="{col}" opacity="0.85"/>'
    return out


def tie(L, colour, stripes=False):
    line = shade(colour, 0.55)
    out = (
        f'<path d="M {pt(CX - 12, 478)} L {pt(CX + 12, 478)} L {pt(CX + 9, 500)} L {pt(CX + 20, 700)} L {pt(CX, 730)} L {pt(CX - 20, 700)} L {pt(CX - 9, 500)} Z" '
        f'fill="{colour}" stroke="{line}" stroke-width="2.5" stroke-linejoin="round"/>'
    )
    if stripes:
        out += f'<path d="M {pt(CX - 14, 560)} L {pt(CX + 14, 530)} M {pt(CX - 17, 620)} L {pt(CX + 17, 590)}" stroke="{tint(colour, 0.5)}" stroke-width="5"/>'
    return out


def part_body(L):
    n = L.neck_w
    # Neck with the chin's shadow; the chest skin shows through necklines.
    out = (
        f'<path d="M {pt(CX - n, 380)} L {pt(CX - n, 460)} Q {pt(CX, 480)} {pt(CX + n, 460)} L {pt(CX + n, 380)} Z" fill="{L.skin}" stroke="{L.skin_line}" stroke-width="{LINE}"/>'
        f'<path d="M {pt(CX - n - 30, 450)} Q {pt(CX, 440)} {pt(CX + n + 30, 450)} L {pt(CX + n + 60, 640)} L {pt(CX - n - 60, 640)} Z" fill="{L.skin}"/>'
        f'<path d="M {pt(CX - n, 396)} Q {pt(CX, 432)} {pt(CX + n, 396)} L {pt(CX + n, 380)} L {pt(CX - n, 380)} Z" fill="{L.skin_shadow}" opacity="0.8"/>'
        f'<path d="M {pt(CX - 40, 486)} q 16 6 30 2 M {pt(CX + 40, 486)} q -16 6 -30 2" fill="none" stroke="{L.skin_line}" stroke-width="2" stroke-linecap="round" opacity="0.5"/>'
    )
    if L.male:
        # The throat: a deeper shadow under the jaw, an Adam's apple and the neck's side muscles.
        out += (
            f'<path d="M {pt(CX - n, 396)} Q {pt(CX, 446)} {pt(CX + n, 396)} L {pt(CX + n, 380)} L {pt(CX - n, 380)} Z" fill="{L.skin_shadow}" opacity="0.6"/>'
            f'<path d="M {pt(CX - 3, 444)} q 4 -7 8 0" fill="none" stroke="{L.skin_line}" stroke-width="2.2" stroke-linecap="round" opacity="0.55"/>'
            f'<path d="M {pt(CX - n + 6, 420)} q 10 26 24 40 M {pt(CX + n - 6, 420)} q -10 26 -24 40" fill="none" '
            f'stroke="{L.skin_line}" stroke-width="2" stroke-linecap="round" opacity="0.35"/>'
        )
    t = L.top
    neck = t["neck"]
    if neck == "tank" and not L.outer:
        pass
    out += garment(L, t["color"], neckline_hole(L, neck), "tp", t.get("pattern"), t.get("print"), t.get("print_color"), t.get("print_size", 110))
    if neck == "collar":
        out += collar_flaps(L, t.get("collar_color", t["color"]))
    if neck in ("turtle", "high"):
        c = lift_dark(t["color"], 0.05)
        top_y = 410 if neck == "turtle" else 424
        out += (
            f'<path d="M {pt(CX - n - 8, top_y)} L {pt(CX - n - 12, 470)} Q {pt(CX, 486)} {pt(CX + n + 12, 470)} L {pt(CX + n + 8, top_y)} '
            f'Q {pt(CX, top_y + 12)} {pt(CX - n - 8, top_y)} Z" fill="{c}" stroke="{shade(lift_dark(c, 0.09), 0.55)}" stroke-width="{LINE}" stroke-linejoin="round"/>'
        )
        if neck == "turtle":
            out += f'<path d="M {pt(CX - n - 6, 440)} Q {pt(CX, 452)} {pt(CX + n + 6, 440)}" fill="none" stroke="{shade(lift_dark(c, 0.09), 0.6)}" stroke-width="2"/>'
    if t.get("buttons") == "double":
        for y in (560, 640, 720):
            for dx in (-34, 34):
                out += f'<circle cx="{f(CX + dx)}" cy="{y}" r="7" fill="{shade(t["color"], 0.8)}" stroke="{shade(t["color"], 0.55)}" stroke-width="2"/>'
    elif t.get("buttons") == "single":
        for y in range(560, 1000, 90):
            out += f'<circle cx="{f(CX)}" cy="{y}" r="5" fill="{shade(t["color"], 0.78)}"/>'
    if t.get("pocket"):
        out += f'<path d="M {pt(CX + 50, 580)} h 54 v 50 q -27 8 -54 0 Z" fill="none" stroke="{shade(t["color"], 0.6)}" stroke-width="2.5" stroke-linejoin="round"/>'
    if t.get("stripes_reflective"):
        out += (
            f'<clipPath id="rs_c"><path d="{silhouette(L)}"/></clipPath><g clip-path="url(#rs_c)">'
            f'<rect x="0" y="760" width="{W}" height="20" fill="#F28C28"/><rect x="0" y="784" width="{W}" height="8" fill="#D9DDE3"/>'
            f"</g>"
        )
    if L.outer:
        out += outer_layer(L, L.outer)
        if L.outer.get("collar_color"):
            out += collar_flaps(L, L.outer["collar_color"])
    if L.apron:
        out += apron(L, L.apron)
    for ex in L.extras:
        out += body_extra(L, ex)
    return out


def body_extra(L, name):
    n = L.neck_w
    s = L.shoulder
    if name.startswith("tie:"):
        return tie(L, name[4:])
    if name.startswith("scarf:"):
        a, b = name[6:].split(",")
        return (
            f'<path d="M {pt(CX - n - 10, 452)} Q {pt(CX, 490)} {pt(CX + n + 10, 452)} L {pt(CX + n + 14, 470)} Q {pt(CX, 510)} {pt(CX - n - 14, 470)} Z" fill="{a}" stroke="{shade(a, 0.6)}" stroke-width="2.5"/>'
            f'<path d="M {pt(CX + 6, 486)} L {pt(CX + 46, 560)} L {pt(CX + 26, 576)} Z M {pt(CX + 2, 488)} L {pt(CX - 18, 580)} L {pt(CX + 8, 582)} Z" fill="{a}" stroke="{shade(a, 0.6)}" stroke-width="2.5" stroke-linejoin="round"/>'
            f'<circle cx="{f(CX + 4)}" cy="490" r="10" fill="{b}" stroke="{shade(a, 0.6)}" stroke-width="2.5"/>'
            f'<path d="M {pt(CX + 30, 548)} l 8 12 M {pt(CX - 8, 560)} l 10 2" stroke="{b}" stroke-width="3"/>'
        )
    if name.startswith("epaulettes:"):
        c = name[11:]
        out = ""
        for sx in (-1, 1):
            x = CX + sx * (s - 50)
            out += f'<g transform="rotate({f(sx * 10)} {f(x)} 488)"><rect x="{f(x - 34)}" y="478" width="68" height="22" rx="4" fill="#1E2A44"/>'
            for i in range(4):
                out += f'<rect x="{f(x - 28 + i * 14)}" y="481" width="7" height="16" fill="{c}"/>'
            out += "</g>"
        return out
    if name == "stethoscope":
        return (
            f'<path d="M {pt(CX - n - 14, 456)} C {pt(CX - 90, 560)} {pt(CX - 60, 660)} {pt(CX - 30, 690)} M {pt(CX + n + 14, 456)} C {pt(CX + 90, 560)} {pt(CX + 70, 640)} {pt(CX + 60, 700)}" '
            f'fill="none" stroke="#2B3038" stroke-width="6" stroke-linecap="round"/>'
            f'<circle cx="{f(CX + 60)}" cy="712" r="16" fill="#C9CED6" stroke="#2B3038" stroke-width="3"/>'
        )
    if name == "camera_strap":
        return (
            f'<path d="M {pt(CX - s + 40, 480)} L {pt(CX + s - 70, 860)}" stroke="#6B4A30" stroke-width="16" stroke-linecap="round"/>'
            f'<path d="M {pt(CX - s + 40, 480)} L {pt(CX + s - 70, 860)}" stroke="#8A6544" stroke-width="4" stroke-dasharray="10 8"/>'
            f'<rect x="{f(CX + 40)}" y="820" width="120" height="80" rx="10" fill="#2B2D31" stroke="#15161A" stroke-width="3"/>'
            f'<rect x="{f(CX + 40)}" y="836" width="120" height="10" fill="#9A9DA3"/><circle cx="{f(CX + 100)}" cy="866" r="26" fill="#3A3D44" stroke="#C9CCD2" stroke-width="4"/>'
            f'<circle cx="{f(CX + 100)}" cy="866" r="12" fill="#5B7DB0"/>'
        )
    if name == "tape":
        return (
            f'<path d="M {pt(CX - n - 16, 446)} C {pt(CX - 70, 560)} {pt(CX - 66, 700)} {pt(CX - 62, 820)} L {pt(CX - 44, 820)} C {pt(CX - 48, 700)} {pt(CX - 52, 560)} {pt(CX - n, 452)} Z" fill="#F2D34B" stroke="#B89B1E" stroke-width="2"/>'
            f'<path d="M {pt(CX + n + 16, 446)} C {pt(CX + 70, 560)} {pt(CX + 66, 660)} {pt(CX + 62, 760)} L {pt(CX + 44, 760)} C {pt(CX + 48, 660)} {pt(CX + 52, 560)} {pt(CX + n, 452)} Z" fill="#F2D34B" stroke="#B89B1E" stroke-width="2"/>'
        )
    if name == "choker":
        return f'<path d="M {pt(CX - n - 1, 424)} Q {pt(CX, 440)} {pt(CX + n + 1, 424)}" fill="none" stroke="#15151A" stroke-width="7"/>'
    if name in ("chain", "pick_necklace"):
        out = f'<path d="M {pt(CX - n - 8, 452)} Q {pt(CX, 540)} {pt(CX + n + 8, 452)}" fill="none" stroke="#D7DAE0" stroke-width="4" stroke-dasharray="6 3"/>'
        if name == "pick_necklace":
            out += f'<path d="M {pt(CX - 12, 512)} L {pt(CX + 12, 512)} Q {pt(CX + 10, 530)} {pt(CX, 540)} Q {pt(CX - 10, 530)} {pt(CX - 12, 512)} Z" fill="#D64545" stroke="#7A1E1E" stroke-width="2"/>'
        return out
    if name == "badge":
        return (
            f'<path d="M {pt(CX + 74, 560)} l 0 30" stroke="#5B6B86" stroke-width="3"/>'
            f'<rect x="{f(CX + 50)}" y="590" width="50" height="66" rx="6" fill="#FFFFFF" stroke="#5B6B86" stroke-width="2.5"/>'
            f'<rect x="{f(CX + 58)}" y="600" width="34" height="26" rx="3" fill="#A9C7E8"/><rect x="{f(CX + 58)}" y="634" width="34" height="5" fill="#5B6B86"/>'
        )
    if name == "lanyard":
        return (
            f'<path d="M {pt(CX - n - 6, 452)} L {pt(CX - 6, 640)} M {pt(CX + n + 6, 452)} L {pt(CX + 6, 640)}" stroke="#2F6FB5" stroke-width="7"/>'
            f'<rect x="{f(CX - 32)}" y="640" width="64" height="84" rx="7" fill="#FFFFFF" stroke="#2F6FB5" stroke-width="3"/>'
            f'<rect x="{f(CX - 22)}" y="652" width="44" height="30" rx="3" fill="#C9D8EA"/><rect x="{f(CX - 22)}" y="692" width="44" height="6" fill="#2F6FB5"/>'
        )
    if name == "rabbit_badge":
        return (
            f'<g transform="translate({f(CX - 92)} 600)"><ellipse cx="-10" cy="-26" rx="7" ry="18" fill="#FFFFFF" stroke="#E0A0B0" stroke-width="2.5"/>'
            f'<ellipse cx="10" cy="-26" rx="7" ry="18" fill="#FFFFFF" stroke="#E0A0B0" stroke-width="2.5"/>'
            f'<rect x="-30" y="-10" width="60" height="40" rx="14" fill="#FFFFFF" stroke="#E0A0B0" stroke-width="2.5"/>'
            f'<text x="0" y="17" font-family="Noto Sans CJK SC" font-size="14" text-anchor="middle" fill="#D9607A">苗苗老师</text></g>'
        )
    if name == "paw_pin":
        return (
            f'<g transform="translate({f(CX - 84)} 590)"><circle r="15" fill="#F6C85F" stroke="#B8862B" stroke-width="2"/>'
            f'<circle cx="0" cy="4" r="5" fill="#7A4E2A"/><circle cx="-6" cy="-5" r="2.6" fill="#7A4E2A"/><circle cx="0" cy="-8" r="2.6" fill="#7A4E2A"/><circle cx="6" cy="-5" r="2.6" fill="#7A4E2A"/></g>'
        )
    if name == "walkie":
        return (
            f'<rect x="{f(CX + 70)}" y="600" width="36" height="70" rx="6" fill="#2B2D31" stroke="#111" stroke-width="2.5"/>'
            f'<rect x="{f(CX + 94)}" y="570" width="6" height="34" rx="2" fill="#2B2D31"/><rect x="{f(CX + 76)}" y="612" width="24" height="16" rx="2" fill="#7FC8A9"/>'
        )
    if name == "towel":
        return (
            f'<path d="M {pt(CX + 60, 462)} C {pt(CX + 120, 460)} {pt(CX + 170, 480)} {pt(CX + s - 10, 500)} L {pt(CX + s + 8, 700)} L {pt(CX + s - 50, 720)} '
            f'L {pt(CX + s - 60, 540)} C {pt(CX + 120, 520)} {pt(CX + 80, 510)} {pt(CX + 50, 500)} Z" fill="#F4F1E8" stroke="#A9A49A" stroke-width="{LINE}" stroke-linejoin="round"/>'
            f'<path d="M {pt(CX + s - 56, 600)} L {pt(CX + s + 2, 588)} M {pt(CX + s - 54, 620)} L {pt(CX + s + 4, 608)}" stroke="#D9534F" stroke-width="4"/>'
        )
    if name in ("headphones_neck", "headset_neck"):
        c = "#2B2D31" if name == "headphones_neck" else "#1B1B22"
        glow = "" if name == "headphones_neck" else f'<circle cx="{f(CX - 60)}" cy="466" r="6" fill="#FF7BB0"/><circle cx="{f(CX + 60)}" cy="466" r="6" fill="#FF7BB0"/>'
        return (
            f'<path d="M {pt(CX - 64, 462)} Q {pt(CX, 520)} {pt(CX + 64, 462)}" fill="none" stroke="{c}" stroke-width="9"/>'
            f'<ellipse cx="{f(CX - 64)}" cy="462" rx="22" ry="26" fill="{c}" stroke="#111" stroke-width="2"/>'
            f'<ellipse cx="{f(CX + 64)}" cy="462" rx="22" ry="26" fill="{c}" stroke="#111" stroke-width="2"/>' + glow
        )
    if name == "head_torch":
        return (
            f'<path d="M {pt(CX - n - 8, 450)} Q {pt(CX, 520)} {pt(CX + n + 8, 450)}" fill="none" stroke="#2B2D31" stroke-width="8"/>'
            f'<rect x="{f(CX - 20)}" y="486" width="40" height="26" rx="6" fill="#3A3D44"/><circle cx="{f(CX)}" cy="499" r="8" fill="#FF4D4D"/>'
        )
    if name == "action_cam":
        return (
            f'<path d="M {pt(CX - s + 40, 500)} L {pt(CX - 30, 640)} M {pt(CX + s - 40, 500)} L {pt(CX + 30, 640)}" stroke="#2B2D31" stroke-width="12"/>'
            f'<rect x="{f(CX - 34)}" y="620" width="68" height="50" rx="8" fill="#2B2D31"/><circle cx="{f(CX)}" cy="645" r="15" fill="#4C5E7A" stroke="#C9CCD2" stroke-width="3"/>'
        )
    if name == "jersey_trim":
        return (
            f'<path d="M {pt(CX - n - 12, 452)} Q {pt(CX, 500)} {pt(CX + n + 12, 452)}" fill="none" stroke="#FFFFFF" stroke-width="8"/>'
        )
    if name == "logo_pink":
        return f'<path d="M {pt(CX + 40, 560)} l 30 -10 l 30 10 l -10 40 l -20 10 l -20 -10 Z" fill="#FF6FA8" stroke="#B8326A" stroke-width="2.5"/>'
    if name == "flame_print":
        return (
            f'<path d="M {pt(CX, 780)} C {pt(CX - 60, 760)} {pt(CX - 50, 690)} {pt(CX - 20, 660)} C {pt(CX - 20, 700)} {pt(CX, 700)} {pt(CX, 640)} '
            f'C {pt(CX + 30, 680)} {pt(CX + 60, 700)} {pt(CX + 40, 740)} C {pt(CX + 36, 770)} {pt(CX + 20, 780)} {pt(CX, 780)} Z" fill="#FF7A2F" stroke="#C2410C" stroke-width="3"/>'
            f'<path d="M {pt(CX, 772)} C {pt(CX - 24, 760)} {pt(CX - 20, 730)} {pt(CX - 6, 712)} C {pt(CX, 735)} {pt(CX + 16, 730)} {pt(CX + 18, 750)} C {pt(CX + 16, 766)} {pt(CX + 8, 772)} {pt(CX, 772)} Z" fill="#FFD23F"/>'
        )
    if name == "pixel_print":
        out = f'<g transform="translate({f(CX + 50)} 600)">'
        for (x, y, c) in ((2, 0, "#F5E7A1"), (1, 1, "#FFFFFF"), (2, 1, "#FFFFFF"), (3, 1, "#FFFFFF"), (2, 2, "#E45B5B"), (2, 3, "#FFFFFF"), (2, 4, "#E45B5B"), (1, 5, "#FFFFFF"), (2, 5, "#FFFFFF"), (3, 5, "#FFFFFF")):
            out += f'<rect x="{x * 9}" y="{y * 9}" width="9" height="9" fill="{c}"/>'
        return out + "</g>"
    if name == "wings_pin":
        return f'<path d="M {pt(CX - 120, 560)} q 20 -10 30 0 q 10 -10 30 0 l -30 10 Z" fill="#E7C66B" stroke="#9C7A22" stroke-width="2"/>'
    if name == "pocket_pen":
        return f'<rect x="{f(CX + 66)}" y="560" width="7" height="34" rx="2" fill="#2F6FB5"/><rect x="{f(CX + 78)}" y="566" width="7" height="28" rx="2" fill="#D64545"/>'
    raise ValueError(f"{L.key}: unknown body extra '{name}'")


# ----------------------------------------------------------------------------------------------
# Accessories on the face and head


def part_face_acc(L):
    out = ""
    w, h, _ = eye_geometry(L)
    for a in L.acc:
        if a.startswith("glasses"):
            kind = a.split(":")[1] if ":" in a else "round"
            col = {"round": "#6B4A32", "square": "#1E1E22", "thick": "#111115", "thin": "#9AA0A8", "round_black": "#15151A"}.get(kind, "#333")
            sw = {"thick": 6.5, "square": 5, "thin": 2.6}.get(kind, 3.6)
            one = ""
            ex = CX - L.eye_dx
            if kind in ("round", "round_black"):
                one = f'<circle cx="{f(ex + 2)}" cy="{f(L.eye_y + 4)}" r="{f(w * 0.58)}" fill="#FFFFFF" fill-opacity="0.12" stroke="{col}" stroke-width="{sw}"/>'
            else:
                one = f'<rect x="{f(ex - w * 0.62)}" y="{f(L.eye_y - h * 0.5)}" width="{f(w * 1.24)}" height="{f(h * 1.0 + 12)}" rx="{f(8 if kind != "thin" else 12)}" fill="#FFFFFF" fill-opacity="0.12" stroke="{col}" stroke-width="{sw}"/>'
            one += f'<path d="M {pt(ex - w * 0.25, L.eye_y - 6)} l 14 -14" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round" opacity="0.6"/>'
            out += one + mirror(one)
            out += f'<path d="M {pt(CX - 14, L.eye_y)} Q {pt(CX, L.eye_y - 8)} {pt(CX + 14, L.eye_y)}" fill="none" stroke="{col}" stroke-width="{sw}"/>'
        elif a == "mask_chin":
            # Pulled down under the chin: the mouth stays free (the expressions need it).
            top = L.mouth_y + 18
            out += (
                f'<path d="M {pt(CX - L.face_w + 4, 330)} L {pt(CX - 66, top + 4)} M {pt(CX + L.face_w - 4, 330)} L {pt(CX + 66, top + 4)}" '
                f'stroke="#1B1B20" stroke-width="3"/>'
                f'<path d="M {pt(CX - 70, top)} Q {pt(CX, top + 14)} {pt(CX + 70, top)} L {pt(CX + 56, L.chin + 16)} '
                f'Q {pt(CX, L.chin + 40)} {pt(CX - 56, L.chin + 16)} Z" '
                f'fill="#1B1B20" stroke="#0A0A0C" stroke-width="{LINE}" stroke-linejoin="round"/>'
                f'<path d="M {pt(CX - 50, top + 16)} Q {pt(CX, top + 28)} {pt(CX + 50, top + 16)}" fill="none" stroke="#3A3A44" stroke-width="2.5"/>'
            )
    return out or None


def flower(x, y, r, petal, centre, line):
    out = ""
    for i in range(5):
        a = math.radians(i * 72 - 90)
        out += f'<ellipse cx="{f(x + math.cos(a) * r * 0.55)}" cy="{f(y + math.sin(a) * r * 0.55)}" rx="{f(r * 0.5)}" ry="{f(r * 0.38)}" transform="rotate({f(i * 72)} {f(x + math.cos(a) * r * 0.55)} {f(y + math.sin(a) * r * 0.55)})" fill="{petal}" stroke="{line}" stroke-width="2"/>'
    return out + f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r * 0.25)}" fill="{centre}"/>'


def part_head_acc(L):
    out = ""
    fw = L.face_w
    for a in L.acc:
        if a == "gardenia_clip":
            out += flower(CX + fw - 6, 206, 30, "#FFFDF5", "#F4D35E", "#C9C2A8")
        elif a == "strawberry_clip":
            out += (
                f'<path d="M {pt(CX + fw - 26, 196)} q 22 -8 30 8 q -2 28 -16 36 q -16 -10 -14 -44 Z" fill="#E5484D" stroke="#9B1C22" stroke-width="2.5"/>'
                f'<path d="M {pt(CX + fw - 26, 196)} l 6 -10 l 8 8 l 8 -8 l 6 12 Z" fill="#4CAF50"/>'
                + "".join(f'<circle cx="{f(CX + fw - 18 + dx)}" cy="{f(214 + dy)}" r="1.8" fill="#FFE08A"/>' for dx, dy in ((0, 0), (8, 6), (-2, 12), (10, 18)))
            )
        elif a == "ribbon":
            x, y = CX - fw + 10, 330
            out += (
                f'<path d="M {pt(x, y)} l -30 -18 l -2 36 Z M {pt(x, y)} l 30 -18 l 2 36 Z" fill="{tint(L.theme, 0.2)}" stroke="{shade(L.theme, 0.6)}" stroke-width="2.5" stroke-linejoin="round"/>'
                f'<circle cx="{f(x)}" cy="{f(y)}" r="8" fill="{L.theme}" stroke="{shade(L.theme, 0.6)}" stroke-width="2.5"/>'
                f'<path d="M {pt(x - 4, y + 6)} l -10 40 M {pt(x + 4, y + 6)} l 8 38" stroke="{tint(L.theme, 0.2)}" stroke-width="7" stroke-linecap="round"/>'
            )
        elif a == "pencil_bun":
            out += (
                f'<g transform="rotate(-30 {f(CX)} 110)"><rect x="{f(CX - 90)}" y="104" width="170" height="12" rx="2" fill="#F2C14E" stroke="#9C7A22" stroke-width="2"/>'
                f'<path d="M {pt(CX + 80, 104)} l 18 6 l -18 6 Z" fill="#E8C9A0" stroke="#9C7A22" stroke-width="2"/><rect x="{f(CX - 98)}" y="104" width="10" height="12" fill="#E27D8F"/></g>'
            )
        elif a == "wood_pin":
            out += (
                f'<g transform="rotate(-20 {f(CX)} 120)"><rect x="{f(CX - 110)}" y="116" width="230" height="9" rx="4" fill="#8B5A2B" stroke="#5A3A1A" stroke-width="2"/>'
                f'<circle cx="{f(CX + 122)}" cy="120" r="9" fill="#6FA287" stroke="#3F6B55" stroke-width="2"/></g>'
            )
        elif a == "magnifier_band":
            out += (
                f'<path d="M {pt(CX - fw - 14, 230)} Q {pt(CX, 150)} {pt(CX + fw + 14, 230)}" fill="none" stroke="#2B2D31" stroke-width="12"/>'
                f'<rect x="{f(CX - 54)}" y="162" width="108" height="34" rx="10" fill="#3A3D44" stroke="#15161A" stroke-width="2.5"/>'
                f'<circle cx="{f(CX - 26)}" cy="179" r="13" fill="#A9C7E8" stroke="#C9CCD2" stroke-width="3"/><circle cx="{f(CX + 26)}" cy="179" r="13" fill="#A9C7E8" stroke="#C9CCD2" stroke-width="3"/>'
            )
        elif a == "cat_headset":
            out += (
                f'<path d="M {pt(CX - fw - 16, 290)} C {pt(CX - fw - 20, 150)} {pt(CX + fw + 20, 150)} {pt(CX + fw + 16, 290)}" fill="none" stroke="#1B1B22" stroke-width="13"/>'
                f'<path d="M {pt(CX - 64, 168)} l -14 -46 l 44 24 Z M {pt(CX + 64, 168)} l 14 -46 l -44 24 Z" fill="#1B1B22" stroke="#FF7BB0" stroke-width="4" stroke-linejoin="round"/>'
                f'<ellipse cx="{f(CX - fw - 14)}" cy="300" rx="20" ry="30" fill="#1B1B22" stroke="#FF7BB0" stroke-width="3"/>'
                f'<ellipse cx="{f(CX + fw + 14)}" cy="300" rx="20" ry="30" fill="#1B1B22" stroke="#FF7BB0" stroke-width="3"/>'
            )
        elif a == "headband":
            out += f'<path d="M {pt(CX - fw - 6, 222)} Q {pt(CX, 176)} {pt(CX + fw + 6, 222)}" fill="none" stroke="#FFFFFF" stroke-width="16"/><path d="M {pt(CX - fw - 6, 222)} Q {pt(CX, 176)} {pt(CX + fw + 6, 222)}" fill="none" stroke="#2EC4B6" stroke-width="5"/>'
        elif a in ("cap", "cap_back"):
            col = "#17171B" if a == "cap" else "#3D5A3D"
            out += (
                f'<path d="M {pt(CX - fw - 18, 226)} C {pt(CX - fw - 18, 120)} {pt(CX + fw + 18, 120)} {pt(CX + fw + 18, 226)} Q {pt(CX, 206)} {pt(CX - fw - 18, 226)} Z" '
                f'fill="{col}" stroke="{shade(col, 0.5)}" stroke-width="{LINE}" stroke-linejoin="round"/>'
                f'<path d="M {pt(CX - 40, 140)} Q {pt(CX, 128)} {pt(CX + 40, 140)}" fill="none" stroke="{tint(col, 0.2)}" stroke-width="3"/>'
            )
            if a == "cap":
                out += f'<path d="M {pt(CX - fw - 10, 222)} Q {pt(CX, 196)} {pt(CX + fw + 10, 222)} Q {pt(CX + 40, 262)} {pt(CX, 262)} Q {pt(CX - 40, 262)} {pt(CX - fw - 10, 222)} Z" fill="{shade(col, 0.9)}" stroke="{shade(col, 0.5)}" stroke-width="{LINE}"/>'
            else:
                out += f'<rect x="{f(CX - 30)}" y="214" width="60" height="12" rx="5" fill="{shade(col, 0.8)}"/>'
        elif a == "pilot_cap":
            # A peaked uniform cap: a crown wider than the band, gold braid and badge, a glossy visor.
            navy, band, gold = "#1E2A44", "#11151F", "#E2BE5E"
            out += (
                f'<path d="M {pt(CX - fw - 8, 236)} L {pt(CX - fw - 14, 198)} C {pt(CX - fw - 56, 176)} {pt(CX - fw - 40, 126)} {pt(CX, 118)} '
                f'C {pt(CX + fw + 40, 126)} {pt(CX + fw + 56, 176)} {pt(CX + fw + 14, 198)} L {pt(CX + fw + 8, 236)} Z" '
                f'fill="{navy}" stroke="{shade(navy, 0.5)}" stroke-width="{LINE}" stroke-linejoin="round"/>'
                f'<path d="M {pt(CX - fw - 30, 170)} C {pt(CX - 60, 138)} {pt(CX + 60, 138)} {pt(CX + fw + 30, 170)}" fill="none" '
                f'stroke="{tint(navy, 0.3)}" stroke-width="5" stroke-linecap="round" opacity="0.8"/>'
                f'<path d="M {pt(CX - fw - 14, 198)} Q {pt(CX, 186)} {pt(CX + fw + 14, 198)} L {pt(CX + fw + 8, 236)} Q {pt(CX, 224)} {pt(CX - fw - 8, 236)} Z" '
                f'fill="{band}" stroke="{shade(band, 0.5)}" stroke-width="2"/>'
                f'<path d="M {pt(CX - fw - 6, 232)} Q {pt(CX, 220)} {pt(CX + fw + 6, 232)}" fill="none" stroke="{gold}" stroke-width="4"/>'
                f'<path d="M {pt(CX - 40, 190)} q 20 -10 34 6 q -18 2 -34 -6 Z M {pt(CX + 40, 190)} q -20 -10 -34 6 q 18 2 34 -6 Z" fill="{gold}"/>'
                f'<circle cx="{f(CX)}" cy="196" r="10" fill="{gold}" stroke="{shade(gold, 0.6)}" stroke-width="2"/>'
                f'<path d="M {pt(CX - fw + 2, 232)} Q {pt(CX, 218)} {pt(CX + fw - 2, 232)} Q {pt(CX + 56, 266)} {pt(CX, 266)} '
                f'Q {pt(CX - 56, 266)} {pt(CX - fw + 2, 232)} Z" fill="#0B0D12" stroke="#000000" stroke-width="2"/>'
                f'<path d="M {pt(CX - 44, 240)} Q {pt(CX, 232)} {pt(CX + 44, 240)}" fill="none" stroke="#5A6070" stroke-width="3" stroke-linecap="round"/>'
            )
        elif a in ("earrings_pearl", "earrings_bean", "hoop", "ear_cuff"):
            x, y = CX - fw - 6, 344
            if a == "earrings_pearl":
                one = f'<circle cx="{f(x)}" cy="{f(y)}" r="7" fill="#FFF9F0" stroke="#CFC6B8" stroke-width="2"/>'
            elif a == "earrings_bean":
                one = f'<ellipse cx="{f(x)}" cy="{f(y + 4)}" rx="6" ry="8" fill="#6B4226" stroke="#3E2514" stroke-width="2"/><path d="M {pt(x, y - 2)} q 3 6 0 12" stroke="#3E2514" stroke-width="1.5" fill="none"/>'
            elif a == "hoop":
                one = f'<circle cx="{f(x)}" cy="{f(y + 6)}" r="10" fill="none" stroke="#D7DAE0" stroke-width="3"/>'
            else:
                one = f'<path d="M {pt(x - 8, 300)} q -8 12 0 26 M {pt(x - 6, 314)} l -6 3" fill="none" stroke="#D7DAE0" stroke-width="4" stroke-linecap="round"/>'
            out += near_only(L, one) if a != "hoop" else (one if L.turn >= 0 else mirror(one))
        elif a.startswith("glasses") or a == "mask_chin":
            pass
        else:
            raise ValueError(f"{L.key}: unknown accessory '{a}'")
    return out or None


# ----------------------------------------------------------------------------------------------
# Assembly

# Region of each part in figure space: (x, y, w, h). Generous boxes; the skeleton packs them.
def part_box(L, name):
    if name == "hair_back":
        style = L.hair_back
        if style == "ponytail_high":
            return (170, 70, 340, 560)
        if style == "ponytail_low":
            return (170, 110, 310, 620)
        if style in ("bun_high", "bun_messy", "half_bun") and L.hair_len < 500:
            return (170, 40, 260, 360)
        if style in ("long_straight", "long_wavy", "shoulder", "shoulder_wavy", "half_down", "half_bun"):
            bottom = L.hair_len + 30
            return (100, 40, 400, int(bottom - 40))
        if style == "bun_low":
            return (170, 110, 300, 300)
        if style == "curly":
            return (100, 60, 400, int(min(L.hair_len, 540.0) + 30 - 60))
        return (170, 60, 260, 500)
    if name == "body":
        return (60, 370, 480, 630)
    if name == "hair_side":
        return (110, 230, 380, 380)
    if name == "arms":
        return (40, 360, 520, 640)
    if name in ("head", "hair_front", "head_acc"):
        return (150, 60, 300, 410)
    if name == "face_acc":
        return (170, 230, 260, 230)
    if name.startswith("blush"):
        return (200, 316, 200, 68)
    if name.startswith("eyes"):
        return (200, 240, 200, 110)
    if name.startswith("brows"):
        return (200, 200, 200, 80)
    if name.startswith("mouth"):
        return (260, 350, 80, 50)
    raise KeyError(name)


def parts(L):
    """Every part as (slot, attachment name, svg) in drawing order; missing parts are left out."""
    out = []

    def add(slot, name, svg, layer):
        if svg:
            out.append((slot, name, light.lit(turned(L, svg, layer, f"tw_{name}"), layer, f"lt_{name}")))

    add("hair_back", "hair_back", part_hair_back(L), "hair_back")
    add("body", "body", torso_cut(L, part_body(L)), "body")
    add("hair_side", "hair_side", part_hair_side(L), "hair_side")
    add("arms", "arms", arms.part_arms(L), "arms")
    add("head", "head", part_head(L), "head")
    add("blush", "blush", part_blush(L), "features")
    add("blush", "blush_shy", part_blush(L, shy=True), "features")
    for s in EYE_STATES:
        add("eyes", f"eyes_{s}", part_eyes(L, s), "features")
    for s in MOUTH_STATES:
        add("mouth", f"mouth_{s}", part_mouth(L, s), "features")
    add("face_acc", "face_acc", part_face_acc(L), "features")
    add("hair_front", "hair_front", part_hair_front(L), "hair_front")
    # Brows show through the fringe, as anime drawings do; the slot is drawn a little transparent.
    for s in BROW_STATES:
        add("brows", f"brows_{s}", part_brows(L, s), "features")
    add("head_acc", "head_acc", part_head_acc(L), "head_acc")
    return out


def torso_cut(L, body):
    """The body drawn with both arms hanging, cut to the torso on the sides whose arm the pose
    draws itself, with the torso's outline there."""
    states = arms.arm_states(L)
    cut = [sx for sx, v in states.items() if v != "down"]
    if not cut:
        return body
    s = L.shoulder
    # Everything above the shoulder point stays; below it, what lies inside the torso's edge.
    clips = ""
    for sx in cut:
        x = lambda d: CX + sx * d
        clips += (
            f'<clipPath id="tc_{sx + 1}"><path d="M {pt(x(-400), -100)} L {pt(x(400), -100)} L {pt(x(400), 500)} '
            f'L {pt(x(s - 6), 500)} {arms.torso_edge(L, sx)} L {pt(x(s - 26), 1100)} L {pt(x(-400), 1100)} Z"/></clipPath>'
        )
    inner = body
    for sx in cut:
        inner = f'<g clip-path="url(#tc_{sx + 1})">{inner}</g>'
    c = arms.sleeve_colour(L)
    line = shade(lift_dark(c, 0.09), 0.55)
    edges = "".join(
        f'<path d="M {pt(CX + sx * (s - 6), 500)} {arms.torso_edge(L, sx)}" fill="none" stroke="{line}" '
        f'stroke-width="{LINE}" stroke-linecap="round"/>'
        for sx in cut
    )
    return clips + inner + edges


def compose(L, eyes="open", brows="normal", mouth="smile", blush=0.7):
    """The whole figure in one pose as SVG body text (figure space)."""
    chosen = {"eyes": f"eyes_{eyes}", "brows": f"brows_{brows}", "mouth": f"mouth_{mouth}", "blush": "blush"}
    body = ""
    for slot, name, svg in parts(L):
        if slot in chosen and name != chosen[slot]:
            continue
        if slot == "blush":
            body += f'<g opacity="{f(blush)}">{svg}</g>'
        elif slot == "brows":
            body += f'<g opacity="{f(BROW_ALPHA)}">{svg}</g>'
        else:
            body += f'<g id="p_{name}">{svg}</g>'
    return body
