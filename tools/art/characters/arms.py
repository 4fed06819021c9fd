"""Arms and hands of the figure, and the poses they make.

A pose says what each arm does: `down` (hanging, part of the body's outline), `bent` (the forearm
comes across the chest), `raised` (the hand up beside the face). The body is drawn with both arms
down and then cut to the torso on the sides whose arm is drawn here instead, so every garment,
jacket and extra keeps working unchanged.

Poses (`pose` in the looks table): `down`, `wave` (open hand beside the face), `peace` (two fingers
up beside the face), `crossed` (arms folded), `hold` (hand on the chest) and `hold:OBJECT` with
OBJECT one of `cup`, `phone`, `book`, `flower`, `mic`.

Sides: -1 is the viewer's left, 1 the viewer's right. The near arm is on the side away from where
the figure turns its face.
"""

import math

from colour import lift_dark, mix, shade, tint

CX = 300.0
LINE = 3.0
POSES = ("down", "wave", "peace", "crossed", "hold")
OBJECTS = ("none", "cup", "phone", "book", "flower", "mic")
FOLD_Y = 640.0  # where folded arms' elbows sit (the shoulders are at 486)


def f(v):
    s = f"{v:.1f}"
    return s[:-2] if s.endswith(".0") else s


def pt(x, y):
    return f"{f(x)},{f(y)}"


def parse_pose(key, value):
    """'hold:cup' -> ('hold', 'cup'); unknown names stop the build."""
    name, _, obj = str(value).partition(":")
    if name not in POSES:
        raise ValueError(f"{key}: unknown pose '{value}'")
    obj = obj or "none"
    if obj not in OBJECTS:
        raise ValueError(f"{key}: unknown object '{obj}' in pose '{value}'")
    return name, obj


def arm_states(L):
    """{side: 'down' | 'bent' | 'raised'} for the pose."""
    near = -L.turn if L.turn else 1
    states = {-1: "down", 1: "down"}
    if L.pose in ("wave", "peace"):
        states[near] = "raised"
    elif L.pose == "crossed":
        states = {-1: "bent", 1: "bent"}
    elif L.pose == "hold":
        states[near] = "bent"
    return states


def torso_edge(L, sx):
    """The torso's outline on one side below the shoulder, where a drawn arm replaces the hanging
    one (path commands from the shoulder point down to the hem)."""
    s = L.shoulder
    x = lambda d: CX + sx * d
    return (
        f"C {pt(x(s - 4), 560)} {pt(x(s - 14), 620)} {pt(x(s - 18), 690)} "
        f"L {pt(x(s - 26), 1004)}"
    )


def sleeve_colour(L):
    if L.outer and L.outer.get("kind") in ("open", "wrap", "closed"):
        return lift_dark(L.outer["color"], 0.06)
    if L.top.get("neck") == "tank" and not L.outer:
        return L.skin
    return lift_dark(L.top["color"], 0.05)


def limb_outline(points, widths):
    """A tapering limb through `points` (widths at each point) as a closed path: both sides offset
    along the averaged normals, round at both ends."""
    n = len(points)
    normals = []
    for i in range(n):
        a = points[max(i - 1, 0)]
        b = points[min(i + 1, n - 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        d = math.hypot(dx, dy) or 1.0
        normals.append((-dy / d, dx / d))
    left = [(x + nx * w / 2, y + ny * w / 2) for (x, y), (nx, ny), w in zip(points, normals, widths)]
    right = [(x - nx * w / 2, y - ny * w / 2) for (x, y), (nx, ny), w in zip(points, normals, widths)]
    r0, r1 = widths[0] / 2, widths[-1] / 2
    d = f"M {pt(*left[0])} " + " ".join(f"L {pt(*p)}" for p in left[1:])
    d += f" A {f(r1)} {f(r1)} 0 0 0 {pt(*right[-1])} " + " ".join(f"L {pt(*p)}" for p in reversed(right[:-1]))
    d += f" A {f(r0)} {f(r0)} 0 0 0 {pt(*left[0])} Z"
    return d


def stroke_limb(points, width, colour, line, light=None, taper=0.84):
    """A sleeve from its first point to its last, narrowing to `taper` of its width, with an
    outline, a cel shadow along its lower edge and a soft fold at each bend."""
    widths = [width * (1 - (1 - taper) * i / max(1, len(points) - 1)) for i in range(len(points))]
    d = limb_outline(points, widths)
    lit = limb_outline(points, [w * 0.7 for w in widths])
    out = (
        f'<path d="{d}" fill="{shade(colour, 0.8)}" stroke="{line}" stroke-width="{f(LINE)}" stroke-linejoin="round"/>'
        f'<path d="{lit}" fill="{colour}" transform="translate(-3 -4)"/>'
    )
    for (x0, y0), (x1, y1), (x2, y2), w in zip(points, points[1:], points[2:], widths[1:]):
        # A fold across the bend, on the inside of the turn.
        a = math.atan2(y2 - y0, x2 - x0) + math.pi / 2
        fx, fy = x1 + math.cos(a) * w * 0.1, y1 + math.sin(a) * w * 0.1
        out += (
            f'<path d="M {pt(fx - math.cos(a) * w * 0.3, fy - math.sin(a) * w * 0.3)} '
            f'q {f(math.cos(a - 0.6) * w * 0.2)} {f(math.sin(a - 0.6) * w * 0.2)} {f(math.cos(a) * w * 0.55)} {f(math.sin(a) * w * 0.55)}" '
            f'fill="none" stroke="{line}" stroke-width="2" stroke-linecap="round" opacity="0.55"/>'
        )
    return out


def below_shoulders(L, uid):
    """A clip that keeps what lies below the shoulder line, so that upper arms start at the
    shoulder's own outline."""
    s, n = L.shoulder, L.neck_w
    return (
        f'<clipPath id="{uid}"><path d="M {pt(-100, 1100)} L {pt(-100, 560)} L {pt(CX - s - 100, 560)} L {pt(CX - s + 6, 500)} '
        f'C {pt(CX - s + 30, 468)} {pt(CX - n - 40, 462)} {pt(CX - n - 4, 446)} L {pt(CX + n + 4, 446)} '
        f'C {pt(CX + n + 40, 462)} {pt(CX + s - 30, 468)} {pt(CX + s - 6, 500)} L {pt(CX + s + 100, 560)} '
        f'L {pt(700, 560)} L {pt(700, 1100)} Z"/></clipPath>'
    )


def finger(x0, y0, x1, y1, w):
    return (x0, y0, x1, y1, w)


def draw_fingers(fingers, palm, skin, line):
    """Fingers (segments) and a palm (path d) as one outlined skin shape."""
    outline = "".join(
        f'<path d="M {pt(a, b)} L {pt(c, d)}" stroke="{line}" stroke-width="{f(w + 2 * LINE)}" stroke-linecap="round"/>'
        for a, b, c, d, w in fingers
    )
    fill = "".join(
        f'<path d="M {pt(a, b)} L {pt(c, d)}" stroke="{skin}" stroke-width="{f(w)}" stroke-linecap="round"/>'
        for a, b, c, d, w in fingers
    )
    out = ""
    if palm:
        out += f'<path d="{palm}" fill="{line}" stroke="{line}" stroke-width="{f(2 * LINE)}" stroke-linejoin="round"/>'
    out += outline
    if palm:
        out += f'<path d="{palm}" fill="{skin}"/>'
    out += fill
    return out


def hand_open(L, x, y, angle, peace=False):
    """An open hand, palm to the viewer, wrist at (x, y), fingers pointing along `angle`
    (degrees, 0 = up). The thumb sits toward the face."""
    k = 1.5 if L.male else 1.32
    line = L.skin_line
    thumb_side = -1 if x > CX else 1  # toward the centre line
    palm = (
        f"M {pt(-15, 0)} C {pt(-19, -14)} {pt(-19, -30)} {pt(-16, -38)} L {pt(16, -38)} "
        f"C {pt(19, -30)} {pt(18, -12)} {pt(14, 0)} Z"
    )
    if peace:
        fingers = [
            finger(-9, -36, -14, -70, 9.5), finger(2, -37, 6, -72, 9.5),  # the V
            finger(9, -34, 8, -44, 9), finger(15, -28, 13, -38, 8.5),  # folded
        ]
    else:
        fingers = [
            finger(-12, -36, -17, -60, 8.6), finger(-4, -37, -5, -66, 9),
            finger(5, -37, 6, -64, 9), finger(13, -34, 17, -55, 8.2),
        ]
    fingers.append(finger(-14, -10, -30, -30, 10))  # the thumb
    if thumb_side > 0:
        fingers = [(-a, b, -c, d, w) for a, b, c, d, w in fingers]
        palm = (
            f"M {pt(15, 0)} C {pt(19, -14)} {pt(19, -30)} {pt(16, -38)} L {pt(-16, -38)} "
            f"C {pt(-19, -30)} {pt(-18, -12)} {pt(-14, 0)} Z"
        )
    body = draw_fingers(fingers, palm, L.skin, line)
    # Crease lines: the base of the fingers and the thumb's root.
    body += (
        f'<path d="M {pt(-10, -30)} q 10 4 20 0" fill="none" stroke="{line}" stroke-width="1.6" stroke-linecap="round" opacity="0.45"/>'
        f'<path d="M {pt(-8 * thumb_side, -8)} q {f(6 * thumb_side)} -10 {f(2 * thumb_side)} -20" fill="none" stroke="{line}" stroke-width="1.6" '
        f'stroke-linecap="round" opacity="0.4"/>'
    )
    return f'<g transform="translate({f(x)} {f(y)}) rotate({f(angle)}) scale({f(k)})">{body}</g>'


def hand_fist(L, x, y, angle, flip=1):
    """A hand curled round something, seen from the back: the four fingers wrap over it from the
    knuckles down, the thumb comes round on top; wrist at (x, y), the fingers pointing along
    `angle` (degrees, 0 = up); flip = -1 mirrors it."""
    k = 1.45 if L.male else 1.28
    line = L.skin_line
    palm = f"M {pt(-16, 2)} C {pt(-22, -12)} {pt(-20, -30)} {pt(-10, -36)} L {pt(12, -36)} C {pt(22, -30)} {pt(22, -10)} {pt(15, 2)} Z"
    # Curled fingers: from the knuckles over the top, their tips ending in front of the palm.
    fingers = [finger(-11, -38, -11, -18, 9.6), finger(-2, -40, -2, -16, 9.8), finger(7, -40, 7, -17, 9.6),
               finger(15, -35, 15, -19, 8.6)]
    body = draw_fingers(fingers, palm, L.skin, line)
    shadow = mix(L.skin, L.skin_line, 0.35)
    # The gaps between the fingers and their tips.
    body += "".join(
        f'<path d="M {pt(x0, -40)} L {pt(x0, -17)}" stroke="{line}" stroke-width="1.7" stroke-linecap="round" opacity="0.7"/>'
        for x0 in (-6.5, 2.5, 11.2)
    )
    body += "".join(
        f'<path d="M {pt(x0 - 3.5, -16)} q 3.5 3 7 0" fill="none" stroke="{shadow}" stroke-width="1.6" stroke-linecap="round"/>'
        for x0 in (-11, -2, 7)
    )
    # The thumb, along the side toward the body and over the first finger.
    thumb = [finger(-19, -6, -12, -30, 9.4)]
    body += draw_fingers(thumb, None, L.skin, line)
    body += f'<path d="M {pt(-13.5, -27)} q 2 -3 4 -1" fill="none" stroke="{shadow}" stroke-width="1.5" stroke-linecap="round"/>'
    return f'<g transform="translate({f(x)} {f(y)}) rotate({f(angle)}) scale({f(k * flip)} {f(k)})">{body}</g>'


def fingers_on(L, x, y, angle):
    """The hand of folded arms: the back of the hand and four fingers resting on a sleeve, the
    thumb tucked along the fingers."""
    k = 1.45 if L.male else 1.28
    line = L.skin_line
    fingers = [finger(-13, 0, -14, -22, 9), finger(-4, 0, -4, -27, 9.5), finger(5, 0, 6, -26, 9.5), finger(14, 0, 15, -20, 8.5)]
    palm = f"M {pt(-18, 14)} C {pt(-19, 4)} {pt(-16, -2)} {pt(-12, -2)} L {pt(14, -2)} C {pt(19, 2)} {pt(20, 8)} {pt(18, 14)} Z"
    body = draw_fingers(fingers, palm, L.skin, line)
    shadow = mix(L.skin, L.skin_line, 0.35)
    body += "".join(
        f'<path d="M {pt(x0, 0)} L {pt(x0, -14)}" stroke="{line}" stroke-width="1.6" stroke-linecap="round" opacity="0.6"/>'
        for x0 in (-8.5, 0.5, 10)
    )
    # Knuckles on the back of the hand.
    body += f'<path d="M {pt(-12, 4)} q 4 -2 8 0 m 2 0 q 4 -2 8 0 m 2 0 q 4 -2 8 0" fill="none" stroke="{shadow}" stroke-width="1.5" stroke-linecap="round"/>'
    body += draw_fingers([finger(-20, 12, -21, -8, 8.6)], None, L.skin, line)
    return f'<g transform="translate({f(x)} {f(y)}) rotate({f(angle)}) scale({f(k)})">{body}</g>'


def held_object(L, obj, x, y):
    """The object held in the hand at (x, y) (drawn behind the curled fingers)."""
    if obj == "cup":
        sleeve = L.theme
        return (
            f'<path d="M {pt(x - 26, y - 56)} L {pt(x + 26, y - 56)} L {pt(x + 20, y + 30)} L {pt(x - 20, y + 30)} Z" fill="#FFFFFF" stroke="#8C7B6E" stroke-width="{LINE}" stroke-linejoin="round"/>'
            f'<path d="M {pt(x - 24, y - 30)} L {pt(x + 24, y - 30)} L {pt(x + 22, y)} L {pt(x - 22, y)} Z" fill="{sleeve}" stroke="{shade(sleeve, 0.6)}" stroke-width="2"/>'
            f'<path d="M {pt(x - 30, y - 56)} L {pt(x + 30, y - 56)} L {pt(x + 26, y - 70)} L {pt(x - 26, y - 70)} Z" fill="#5C3B28" stroke="#3A2418" stroke-width="2.5" stroke-linejoin="round"/>'
            f'<path d="M {pt(x - 4, y - 82)} q 6 -10 0 -18 M {pt(x + 8, y - 80)} q 6 -10 0 -18" fill="none" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round" opacity="0.8"/>'
        )
    if obj == "phone":
        return (
            f'<rect x="{f(x - 22)}" y="{f(y - 80)}" width="44" height="86" rx="8" fill="#2B2D31" stroke="#111114" stroke-width="{LINE}"/>'
            f'<rect x="{f(x - 18)}" y="{f(y - 75)}" width="36" height="74" rx="5" fill="{tint(L.theme, 0.2)}"/>'
            f'<path d="M {pt(x - 10, y - 60)} l 20 0 M {pt(x - 10, y - 50)} l 14 0" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round"/>'
        )
    if obj == "book":
        c = mix(L.theme, "#7A4E3A", 0.5)
        return (
            f'<g transform="rotate(-8 {f(x)} {f(y)})"><rect x="{f(x - 46)}" y="{f(y - 96)}" width="78" height="112" rx="4" fill="{c}" stroke="{shade(c, 0.55)}" stroke-width="{LINE}"/>'
            f'<rect x="{f(x + 26)}" y="{f(y - 92)}" width="8" height="104" fill="#F4EEDD" stroke="{shade(c, 0.55)}" stroke-width="2"/>'
            f'<rect x="{f(x - 34)}" y="{f(y - 80)}" width="50" height="14" rx="2" fill="{tint(c, 0.5)}"/></g>'
        )
    if obj == "flower":
        out = f'<path d="M {pt(x, y + 10)} C {pt(x - 4, y - 40)} {pt(x + 6, y - 70)} {pt(x + 2, y - 100)}" fill="none" stroke="#4E8A4A" stroke-width="5" stroke-linecap="round"/>'
        out += f'<path d="M {pt(x + 2, y - 60)} q 22 -10 26 -30 q -22 4 -26 30 Z" fill="#6FA65E" stroke="#3E6B36" stroke-width="2"/>'
        for i in range(5):
            a = math.radians(i * 72 - 90)
            px, py = x + 2 + math.cos(a) * 12, y - 112 + math.sin(a) * 12
            out += f'<circle cx="{f(px)}" cy="{f(py)}" r="11" fill="#FF8FA8" stroke="#C2506C" stroke-width="2"/>'
        return out + f'<circle cx="{f(x + 2)}" cy="{f(y - 112)}" r="7" fill="#FFD45C"/>'
    if obj == "mic":
        return (
            f'<rect x="{f(x - 9)}" y="{f(y - 60)}" width="18" height="80" rx="7" fill="#2B2D31" stroke="#111114" stroke-width="2.5"/>'
            f'<circle cx="{f(x)}" cy="{f(y - 72)}" r="20" fill="#9AA0A8" stroke="#3A3D44" stroke-width="{LINE}"/>'
            f'<path d="M {pt(x - 14, y - 80)} l 28 0 M {pt(x - 17, y - 70)} l 34 0 M {pt(x - 13, y - 60)} l 26 0" stroke="#5B6068" stroke-width="2"/>'
        )
    return ""


def part_arms(L):
    """The drawn arms of the pose, or None when both arms hang (they are part of the body)."""
    states = arm_states(L)
    if all(v == "down" for v in states.values()):
        return None
    s = L.shoulder
    c = sleeve_colour(L)
    line = shade(lift_dark(c, 0.09), 0.55)
    light = tint(c, 0.35)
    up_w = 60.0 if L.male else 50.0
    fore_w = 52.0 if L.male else 44.0
    near = -L.turn if L.turn else 1
    far = -near
    out = ""
    cuffs = ""

    def shoulder(sx):
        return (CX + sx * (s - 30), 486.0)

    def cuff(p, q, w):
        # A cuff band where the sleeve meets the hand.
        ang = math.atan2(q[1] - p[1], q[0] - p[0])
        cx_, cy_ = q[0] - math.cos(ang) * 8, q[1] - math.sin(ang) * 8
        return (
            f'<path d="M {pt(cx_ - math.cos(ang) * 4, cy_ - math.sin(ang) * 4)} L {pt(cx_ + math.cos(ang) * 4, cy_ + math.sin(ang) * 4)}" '
            f'stroke="{line}" stroke-width="{f(w + 2 * LINE + 2)}" stroke-linecap="butt"/>'
            f'<path d="M {pt(cx_ - math.cos(ang) * 3, cy_ - math.sin(ang) * 3)} L {pt(cx_ + math.cos(ang) * 3, cy_ + math.sin(ang) * 3)}" '
            f'stroke="{shade(c, 0.88)}" stroke-width="{f(w + 2)}" stroke-linecap="butt"/>'
        )

    if L.pose == "crossed":
        # Far arm first: upper arm down the side, forearm across under the near one.
        out += below_shoulders(L, "ar_sh") + '<g clip-path="url(#ar_sh)">'
        # Folded at the lower chest: the elbows come forward, so the upper arms look shorter.
        for sx in (far, near):
            sh = shoulder(sx)
            el = (CX + sx * (s + 4), FOLD_Y)
            out += stroke_limb([sh, (CX + sx * (s + 10), (486.0 + FOLD_Y) / 2), el], up_w, c, line, light, taper=0.95)
        out += "</g>"
        fe = (CX + far * (s + 4), FOLD_Y)
        fw = (CX + near * (s - 40), FOLD_Y - 18)
        out += stroke_limb([fe, (CX, FOLD_Y + 10), fw], fore_w, shade(c, 0.92), line)
        ne = (CX + near * (s + 4), FOLD_Y + 2)
        nw = (CX + far * (s - 44), FOLD_Y - 50)
        out += stroke_limb([ne, (CX + near * 30, FOLD_Y - 22), nw], fore_w, c, line, light)
        # The near hand's fingers rest on the far upper arm.
        out += fingers_on(L, CX + far * (s - 20), FOLD_Y - 38, far * 78)
        return out

    for sx in (-1, 1):
        state = states[sx]
        if state == "down":
            continue
        sh = shoulder(sx)
        if state == "raised":
            el = (CX + sx * (s + 44), 676.0)
            wr = (CX + sx * (s + 2), 452.0)
            out += (below_shoulders(L, f"ar_sh{sx + 1}") + f'<g clip-path="url(#ar_sh{sx + 1})">'
                    + stroke_limb([sh, (CX + sx * (s + 20), 600.0), el], up_w, c, line, light, taper=0.95) + "</g>")
            out += stroke_limb([el, wr], fore_w, c, line, light)
            cuffs += cuff(el, wr, fore_w)
            ang = math.degrees(math.atan2(wr[0] - el[0], -(wr[1] - el[1]))) * 0.5
            out += cuffs + hand_open(L, wr[0], wr[1] + 6, ang, peace=L.pose == "peace")
            cuffs = ""
        else:  # bent: the forearm across the chest, the hand holding something
            el = (CX + sx * (s + 4), 700.0)
            wr = (CX + sx * 38, 650.0)
            out += (below_shoulders(L, f"ar_sh{sx + 1}") + f'<g clip-path="url(#ar_sh{sx + 1})">'
                    + stroke_limb([sh, (CX + sx * (s + 10), 610.0), el], up_w, c, line, light, taper=0.95) + "</g>")
            out += stroke_limb([el, (CX + sx * (s - 40), 690.0), wr], fore_w, c, line, light)
            out += cuff((CX + sx * (s - 40), 690.0), wr, fore_w)
            hx, hy = CX + sx * 14, 628.0
            out += held_object(L, L.held, hx, hy)
            if L.held == "none":
                # Flat hand on the chest, fingers toward the far shoulder.
                out += hand_open(L, wr[0] - sx * 6, wr[1] + 2, -sx * 62)
            else:
                out += hand_fist(L, hx + sx * 6, hy + 22, -sx * 8, flip=sx)
    return out
