"""Flat illustrated scenes: the backgrounds behind the animated figures and the friend-circle
pictures. A scene is a list of elements (res-src/characters/scenes.json); each element type is one
small drawing function here. Elements are drawn in order in a canvas of the scene's size."""

import math
import random

from colour import mix, shade, tint
from figure import f, flower

FONT = "Noto Sans CJK SC"


def esc(t):
    return t.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def el_sky(e, W, H, rng):
    stops = e.get("stops", [e.get("top", "#9CC8F0"), e.get("bottom", "#FFE9D2")])
    st = "".join(f'<stop offset="{f(i / (len(stops) - 1))}" stop-color="{c}"/>' for i, c in enumerate(stops))
    gid = f"sky{rng.randrange(1 << 30)}"
    return (
        f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">{st}</linearGradient>'
        f'<rect x="{f(e.get("x", 0))}" y="{f(e.get("y", 0))}" width="{f(e.get("w", W))}" height="{f(e.get("h", H))}" fill="url(#{gid})"/>'
    )


def el_rect(e, W, H, rng):
    return f'<rect x="{f(e["x"])}" y="{f(e["y"])}" width="{f(e["w"])}" height="{f(e["h"])}" rx="{f(e.get("r", 0))}" fill="{e["color"]}" opacity="{f(e.get("opacity", 1))}"/>'


def el_wall(e, W, H, rng):
    fy = e.get("floor_y", H * 0.78)
    out = f'<rect width="{W}" height="{H}" fill="{e["color"]}"/>'
    if e.get("stripes"):
        for x in range(0, W, 36):
            out += f'<rect x="{x}" y="0" width="14" height="{f(fy)}" fill="{shade(e["color"], 0.95)}"/>'
    if e.get("tiles"):
        for y in range(0, int(fy), 40):
            for x in range(0, W, 40):
                out += f'<rect x="{x + 1}" y="{y + 1}" width="38" height="38" fill="{tint(e["color"], 0.1)}"/>'
    out += f'<rect x="0" y="{f(fy)}" width="{W}" height="{f(H - fy)}" fill="{e.get("floor", shade(e["color"], 0.8))}"/>'
    if e.get("boards"):
        for y in range(int(fy) + 30, H, 42):
            out += f'<rect x="0" y="{y}" width="{W}" height="3" fill="{shade(e.get("floor", e["color"]), 0.85)}"/>'
    out += f'<rect x="0" y="{f(fy - 6)}" width="{W}" height="8" fill="{shade(e["color"], 0.75)}"/>'
    return out


def el_window(e, W, H, rng):
    x, y, w, h = e["x"], e["y"], e["w"], e["h"]
    frame = e.get("frame", "#FFFFFF")
    sky = e.get("sky", ["#A8D4F5", "#E8F4FF"])
    out = el_sky({"stops": sky, "x": x, "y": y, "w": w, "h": h}, W, H, rng)
    content = e.get("content", "none")
    clip = f"wc{rng.randrange(1 << 30)}"
    inner = ""
    if content in ("city_night", "city_dusk", "skyline"):
        lights = "#FFE08A" if content != "skyline" else "#FFFFFF"
        base = shade(sky[-1], 0.45) if content != "city_dusk" else shade(sky[-1], 0.55)
        bx = x
        while bx < x + w:
            bw = rng.randint(24, 52)
            bh = rng.randint(int(h * 0.25), int(h * 0.7))
            inner += f'<rect x="{f(bx)}" y="{f(y + h - bh)}" width="{bw}" height="{bh}" fill="{base}"/>'
            for wy in range(int(y + h - bh + 8), int(y + h - 6), 14):
                for wx in range(int(bx + 5), int(bx + bw - 6), 10):
                    if rng.random() < 0.45:
                        inner += f'<rect x="{wx}" y="{wy}" width="5" height="7" fill="{lights}" opacity="0.85"/>'
            bx += bw + rng.randint(0, 6)
    elif content == "stars":
        for _ in range(40):
            inner += f'<circle cx="{f(x + rng.random() * w)}" cy="{f(y + rng.random() * h)}" r="{f(rng.uniform(0.8, 2.2))}" fill="#FFFFFF" opacity="{f(rng.uniform(0.5, 1))}"/>'
    elif content == "trees":
        for i in range(5):
            cx = x + (i + 0.5) * w / 5 + rng.uniform(-10, 10)
            inner += f'<circle cx="{f(cx)}" cy="{f(y + h * 0.75)}" r="{f(w / 6)}" fill="{e.get("tree", "#8DBF7A")}" opacity="0.9"/>'
    elif content == "rain":
        for _ in range(50):
            rx, ry = x + rng.random() * w, y + rng.random() * h
            inner += f'<path d="M {f(rx)} {f(ry)} l -4 14" stroke="#FFFFFF" stroke-width="1.6" opacity="0.6"/>'
    elif content == "alley":
        inner += f'<rect x="{f(x)}" y="{f(y + h * 0.3)}" width="{f(w * 0.35)}" height="{f(h * 0.7)}" fill="#C9A27A"/><rect x="{f(x + w * 0.65)}" y="{f(y + h * 0.2)}" width="{f(w * 0.35)}" height="{f(h * 0.8)}" fill="#B98F6A"/>'
        inner += f'<circle cx="{f(x + w * 0.5)}" cy="{f(y + h * 0.45)}" r="8" fill="#FFD98A"/>'
        for i in range(3):
            inner += f'<rect x="{f(x + 6)}" y="{f(y + h * 0.4 + i * 30)}" width="18" height="20" fill="#FFD98A" opacity="0.8"/>'
    elif content == "runway":
        inner += f'<rect x="{f(x)}" y="{f(y + h * 0.72)}" width="{f(w)}" height="{f(h * 0.28)}" fill="#4A4E5A"/>'
        for i in range(6):
            inner += f'<rect x="{f(x + i * w / 6 + 6)}" y="{f(y + h * 0.85)}" width="{f(w / 12)}" height="4" fill="#FFFFFF"/>'
        px, py = x + w * 0.6, y + h * 0.58
        inner += f'<path d="M {f(px - 40)} {f(py)} L {f(px + 40)} {f(py)} L {f(px + 48)} {f(py - 6)} L {f(px - 30)} {f(py - 6)} Z M {f(px - 6)} {f(py - 4)} L {f(px - 30)} {f(py - 26)} L {f(px - 18)} {f(py - 26)} L {f(px + 12)} {f(py - 4)} Z" fill="#F4F4F6"/>'
    elif content == "sun":
        inner += f'<circle cx="{f(x + w * 0.7)}" cy="{f(y + h * 0.4)}" r="{f(w * 0.16)}" fill="#FFF2C2" opacity="0.9"/>'
    out += f'<clipPath id="{clip}"><rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"/></clipPath><g clip-path="url(#{clip})">{inner}</g>'
    panes = e.get("panes", 2)
    out += f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" fill="none" stroke="{frame}" stroke-width="10"/>'
    for i in range(1, panes):
        out += f'<rect x="{f(x + w * i / panes - 3)}" y="{f(y)}" width="6" height="{f(h)}" fill="{frame}"/>'
    if e.get("cross", True):
        out += f'<rect x="{f(x)}" y="{f(y + h * 0.45)}" width="{f(w)}" height="6" fill="{frame}"/>'
    if e.get("curtain"):
        c = e["curtain"]
        out += f'<path d="M {f(x - 20)} {f(y - 14)} L {f(x + w * 0.28)} {f(y - 14)} Q {f(x + w * 0.1)} {f(y + h * 0.5)} {f(x + w * 0.2)} {f(y + h + 20)} L {f(x - 20)} {f(y + h + 20)} Z" fill="{c}"/>'
        out += f'<path d="M {f(x + w + 20)} {f(y - 14)} L {f(x + w * 0.72)} {f(y - 14)} Q {f(x + w * 0.9)} {f(y + h * 0.5)} {f(x + w * 0.8)} {f(y + h + 20)} L {f(x + w + 20)} {f(y + h + 20)} Z" fill="{c}"/>'
    return out


SHELF_ITEMS = ("books", "flowers", "jars", "plush", "tools", "cups", "fabric", "bottles", "boxes")


def el_shelf(e, W, H, rng):
    x, y, w = e["x"], e["y"], e["w"]
    rows, gap = e.get("rows", 3), e.get("gap", 90)
    wood = e.get("color", "#A47551")
    kind = e.get("items", "books")
    pal = e.get("palette", ["#E07A5F", "#3D5A80", "#81B29A", "#F2CC8F", "#9C89B8", "#F4A6A6"])
    out = ""
    for r in range(rows):
        sy = y + r * gap
        cx = x + 4
        while cx < x + w - 10:
            c = pal[rng.randrange(len(pal))]
            if kind == "books":
                bw, bh = rng.randint(10, 20), rng.randint(44, 70)
                out += f'<rect x="{f(cx)}" y="{f(sy - bh)}" width="{bw}" height="{bh}" fill="{c}"/><rect x="{f(cx + 2)}" y="{f(sy - bh + 8)}" width="{bw - 4}" height="3" fill="{tint(c, 0.5)}"/>'
                cx += bw + 1
            elif kind == "flowers":
                out += f'<rect x="{f(cx)}" y="{f(sy - 36)}" width="34" height="36" rx="4" fill="{e.get("pot", "#B7C4CF")}"/>'
                for k in range(3):
                    out += flower(cx + 8 + k * 9, sy - 46 - rng.randint(0, 14), 12, c, "#FFF2A8", shade(c, 0.7))
                cx += 44
            elif kind == "jars":
                bh = rng.randint(34, 54)
                out += f'<rect x="{f(cx)}" y="{f(sy - bh)}" width="26" height="{bh}" rx="6" fill="{tint(c, 0.3)}" opacity="0.9"/><rect x="{f(cx - 1)}" y="{f(sy - bh - 6)}" width="28" height="8" rx="2" fill="{shade(c, 0.7)}"/>'
                cx += 34
            elif kind == "plush":
                out += f'<circle cx="{f(cx + 16)}" cy="{f(sy - 18)}" r="17" fill="{c}"/><circle cx="{f(cx + 5)}" cy="{f(sy - 34)}" r="6" fill="{c}"/><circle cx="{f(cx + 27)}" cy="{f(sy - 34)}" r="6" fill="{c}"/><circle cx="{f(cx + 10)}" cy="{f(sy - 20)}" r="2" fill="#333"/><circle cx="{f(cx + 22)}" cy="{f(sy - 20)}" r="2" fill="#333"/>'
                cx += 40
            elif kind == "tools":
                out += f'<rect x="{f(cx + 6)}" y="{f(sy - 70)}" width="6" height="56" fill="{c}"/><rect x="{f(cx)}" y="{f(sy - 78)}" width="18" height="14" rx="3" fill="#8A8D91"/>'
                cx += 26
            elif kind == "cups":
                out += f'<path d="M {f(cx)} {f(sy - 30)} h 26 l -3 30 h -20 Z" fill="{tint(c, 0.4)}"/><path d="M {f(cx + 26)} {f(sy - 24)} q 10 2 0 14" fill="none" stroke="{tint(c, 0.4)}" stroke-width="3"/>'
                cx += 38
            elif kind == "fabric":
                bh = rng.randint(20, 30)
                out += f'<rect x="{f(cx)}" y="{f(sy - bh)}" width="46" height="{bh}" rx="10" fill="{c}"/><rect x="{f(cx)}" y="{f(sy - bh * 2 - 2)}" width="46" height="{bh}" rx="10" fill="{tint(c, 0.3)}"/>'
                cx += 52
            elif kind == "bottles":
                bh = rng.randint(40, 62)
                out += f'<rect x="{f(cx + 4)}" y="{f(sy - bh)}" width="14" height="{bh}" rx="4" fill="{c}" opacity="0.85"/><rect x="{f(cx + 8)}" y="{f(sy - bh - 10)}" width="6" height="12" fill="{shade(c, 0.6)}"/>'
                cx += 24
            else:
                bw = rng.randint(30, 50)
                out += f'<rect x="{f(cx)}" y="{f(sy - 34)}" width="{bw}" height="34" rx="3" fill="{c}"/>'
                cx += bw + 4
        out += f'<rect x="{f(x - 6)}" y="{f(sy)}" width="{f(w + 12)}" height="9" rx="2" fill="{wood}"/><rect x="{f(x - 6)}" y="{f(sy + 9)}" width="{f(w + 12)}" height="4" fill="{shade(wood, 0.7)}"/>'
    return out


def el_counter(e, W, H, rng):
    y, c = e["y"], e.get("color", "#B98B64")
    top = e.get("top", tint(c, 0.25))
    return f'<rect x="0" y="{f(y)}" width="{W}" height="{f(H - y)}" fill="{c}"/><rect x="0" y="{f(y - 12)}" width="{W}" height="16" fill="{top}"/><rect x="0" y="{f(y + 4)}" width="{W}" height="6" fill="{shade(c, 0.8)}"/>'


def el_glow(e, W, H, rng):
    gid = f"gl{rng.randrange(1 << 30)}"
    return (
        f'<radialGradient id="{gid}"><stop offset="0" stop-color="{e["color"]}" stop-opacity="{f(e.get("opacity", 0.7))}"/>'
        f'<stop offset="1" stop-color="{e["color"]}" stop-opacity="0"/></radialGradient>'
        f'<circle cx="{f(e["x"])}" cy="{f(e["y"])}" r="{f(e["r"])}" fill="url(#{gid})"/>'
    )


def el_lamp(e, W, H, rng):
    x, y, c = e["x"], e["y"], e.get("color", "#FFD98A")
    return (
        el_glow({"x": x, "y": y + 30, "r": e.get("r", 110), "color": c, "opacity": 0.55}, W, H, rng)
        + f'<rect x="{f(x - 1.5)}" y="0" width="3" height="{f(y)}" fill="#5A4A3A"/>'
        + f'<path d="M {f(x - 30)} {f(y + 30)} Q {f(x)} {f(y - 20)} {f(x + 30)} {f(y + 30)} Z" fill="{e.get("shade", "#E8B04A")}"/>'
        + f'<circle cx="{f(x)}" cy="{f(y + 32)}" r="8" fill="#FFF6D8"/>'
    )


def el_skyline(e, W, H, rng):
    return el_window({"x": -10, "y": e["y"], "w": W + 20, "h": e["h"], "sky": e.get("sky", ["#1B2140", "#3A3F6B"]), "content": e.get("content", "city_night"), "frame": "none", "panes": 1, "cross": False}, W, H, rng).replace('stroke="none" stroke-width="10"', 'stroke="none"')


def el_mountains(e, W, H, rng):
    y, c = e["y"], e["color"]
    pts = [(0, y)]
    x = 0
    while x < W:
        x += rng.randint(50, 110)
        pts.append((x, y - rng.randint(40, e.get("peak", 160))))
        x += rng.randint(40, 90)
        pts.append((x, y - rng.randint(0, 40)))
    d = "M 0 " + f(H) + " " + " ".join(f"L {f(px)} {f(py)}" for px, py in pts) + f" L {W} {f(H)} Z"
    return f'<path d="{d}" fill="{c}"/>'


def el_clouds(e, W, H, rng):
    y, c = e["y"], e.get("color", "#FFFFFF")
    out = f'<rect x="0" y="{f(y)}" width="{W}" height="{f(H - y)}" fill="{c}" opacity="{f(e.get("opacity", 1))}"/>'
    for i in range(9):
        cx = i * W / 8 + rng.uniform(-20, 20)
        out += f'<ellipse cx="{f(cx)}" cy="{f(y + rng.uniform(-6, 10))}" rx="{f(rng.uniform(40, 70))}" ry="{f(rng.uniform(18, 30))}" fill="{c}" opacity="{f(e.get("opacity", 1))}"/>'
    return out


def el_circle(e, W, H, rng):
    return f'<circle cx="{f(e["x"])}" cy="{f(e["y"])}" r="{f(e["r"])}" fill="{e["color"]}" opacity="{f(e.get("opacity", 1))}"/>'


def el_stars(e, W, H, rng):
    x0, y0, w, h = e.get("area", [0, 0, W, H * 0.6])
    out = ""
    for _ in range(e.get("n", 60)):
        out += f'<circle cx="{f(x0 + rng.random() * w)}" cy="{f(y0 + rng.random() * h)}" r="{f(rng.uniform(0.7, 2.4))}" fill="#FFFFFF" opacity="{f(rng.uniform(0.4, 1))}"/>'
    if e.get("milky"):
        out += f'<path d="M {f(x0)} {f(y0 + h * 0.9)} Q {f(x0 + w * 0.5)} {f(y0 + h * 0.2)} {f(x0 + w)} {f(y0)}" fill="none" stroke="#C8D2FF" stroke-width="60" opacity="0.18"/>'
        out += f'<path d="M {f(x0)} {f(y0 + h * 0.9)} Q {f(x0 + w * 0.5)} {f(y0 + h * 0.2)} {f(x0 + w)} {f(y0)}" fill="none" stroke="#FFFFFF" stroke-width="18" opacity="0.18"/>'
    return out


def el_water(e, W, H, rng):
    y = e["y"]
    out = f'<rect x="0" y="{f(y)}" width="{W}" height="{f(H - y)}" fill="{e["color"]}"/>'
    for i in range(14):
        yy = y + 10 + i * (H - y) / 14
        xx = rng.uniform(0, W * 0.6)
        out += f'<rect x="{f(xx)}" y="{f(yy)}" width="{f(rng.uniform(40, 140))}" height="3" rx="1.5" fill="{e.get("shine", "#FFE2A8")}" opacity="0.7"/>'
    return out


def el_houses(e, W, H, rng):
    y, c = e["y"], e.get("color", "#8A6A5A")
    out, x = "", -10
    while x < W:
        w = rng.randint(60, 110)
        h = rng.randint(70, 130)
        col = mix(c, "#000000", rng.uniform(0, 0.15))
        out += f'<rect x="{f(x)}" y="{f(y - h)}" width="{w}" height="{h + 400}" fill="{col}"/>'
        out += f'<path d="M {f(x - 6)} {f(y - h)} L {f(x + w / 2)} {f(y - h - 26)} L {f(x + w + 6)} {f(y - h)} Z" fill="{shade(col, 0.7)}"/>'
        for k in range(2):
            lit = e.get("lights") and rng.random() < 0.6
            out += f'<rect x="{f(x + 12 + k * (w - 40))}" y="{f(y - h + 24)}" width="16" height="20" fill="{e.get("lights", "#5A4A4A") if lit else shade(col, 0.6)}"/>'
        x += w
    return out


def el_streetlamp(e, W, H, rng):
    x, y = e["x"], e["y"]
    return (
        el_glow({"x": x + 18, "y": y + 10, "r": 90, "color": "#FFD98A", "opacity": 0.6}, W, H, rng)
        + f'<rect x="{f(x - 3)}" y="{f(y)}" width="6" height="{f(H - y)}" fill="#2B2D31"/>'
        + f'<path d="M {f(x)} {f(y)} q 10 -14 24 0" fill="none" stroke="#2B2D31" stroke-width="5"/><rect x="{f(x + 14)}" y="{f(y)}" width="20" height="12" rx="3" fill="#FFE9A8"/>'
    )


def el_neon(e, W, H, rng):
    c = e["color"]
    size = e.get("size", 40)
    t = esc(e["text"])
    return (
        f'<text x="{f(e["x"])}" y="{f(e["y"])}" font-family="{FONT}" font-weight="bold" font-size="{size}" text-anchor="middle" fill="none" stroke="{c}" stroke-width="8" opacity="0.35">{t}</text>'
        f'<text x="{f(e["x"])}" y="{f(e["y"])}" font-family="{FONT}" font-weight="bold" font-size="{size}" text-anchor="middle" fill="{tint(c, 0.6)}" stroke="{c}" stroke-width="2">{t}</text>'
    )


def el_text(e, W, H, rng):
    return f'<text x="{f(e["x"])}" y="{f(e["y"])}" font-family="{FONT}" font-size="{e.get("size", 24)}" font-weight="{e.get("weight", "normal")}" text-anchor="{e.get("anchor", "middle")}" fill="{e.get("color", "#2B2B2B")}" transform="rotate({f(e.get("rotate", 0))} {f(e["x"])} {f(e["y"])})">{esc(e["text"])}</text>'


def el_frames(e, W, H, rng):
    out = ""
    pal = e.get("palette", ["#F4A6A6", "#A8D5BA", "#A0C4FF", "#FFD6A5"])
    for i in range(e.get("n", 3)):
        x = e["x"] + i * e.get("step", 70)
        y = e["y"] + (i % 2) * 14
        w, h = e.get("w", 52), e.get("h", 64)
        out += f'<rect x="{f(x)}" y="{f(y)}" width="{w}" height="{h}" fill="#FFFFFF" transform="rotate({rng.randint(-6, 6)} {f(x)} {f(y)})"/><rect x="{f(x + 5)}" y="{f(y + 5)}" width="{w - 10}" height="{h - 18}" fill="{pal[i % len(pal)]}" transform="rotate({rng.randint(-6, 6)} {f(x)} {f(y)})"/>'
    return out


def el_monitors(e, W, H, rng):
    x, y = e["x"], e["y"]
    out = ""
    for i in range(e.get("n", 2)):
        mx = x + i * 150
        out += f'<rect x="{f(mx)}" y="{f(y)}" width="136" height="86" rx="6" fill="#15161C"/><rect x="{f(mx + 6)}" y="{f(y + 6)}" width="124" height="72" fill="{e.get("screen", "#2A3A5A")}"/>'
        for k in range(6):
            out += f'<rect x="{f(mx + 14)}" y="{f(y + 14 + k * 10)}" width="{rng.randint(30, 100)}" height="4" fill="{e.get("code", "#7CE0A0")}" opacity="0.8"/>'
        out += f'<rect x="{f(mx + 60)}" y="{f(y + 86)}" width="16" height="20" fill="#15161C"/>'
    return el_glow({"x": x + 140, "y": y + 40, "r": 200, "color": e.get("screen_glow", "#6FA8FF"), "opacity": 0.35}, W, H, rng) + out


def el_plant(e, W, H, rng):
    x, y, s = e["x"], e["y"], e.get("s", 1)
    out = f'<path d="M {f(x - 22 * s)} {f(y)} L {f(x + 22 * s)} {f(y)} L {f(x + 16 * s)} {f(y + 40 * s)} L {f(x - 16 * s)} {f(y + 40 * s)} Z" fill="{e.get("pot", "#C97B5A")}"/>'
    for k in range(7):
        a = math.radians(-150 + k * 20)
        out += f'<ellipse cx="{f(x + math.cos(a) * 34 * s)}" cy="{f(y + math.sin(a) * 40 * s)}" rx="{f(9 * s)}" ry="{f(26 * s)}" transform="rotate({f(math.degrees(a) + 90)} {f(x + math.cos(a) * 34 * s)} {f(y + math.sin(a) * 40 * s)})" fill="{e.get("color", "#6FA287")}"/>'
    return out


def el_bouquet(e, W, H, rng):
    x, y, s = e["x"], e["y"], e.get("s", 1)
    pal = e.get("palette", ["#F7A1B5", "#FFFFFF", "#C9A0DC", "#F9D56E"])
    out = f'<path d="M {f(x - 40 * s)} {f(y - 10 * s)} L {f(x + 40 * s)} {f(y - 10 * s)} L {f(x + 10 * s)} {f(y + 90 * s)} L {f(x - 10 * s)} {f(y + 90 * s)} Z" fill="{e.get("wrap", "#F4E3C9")}"/>'
    for k in range(9):
        fx, fy = x + rng.uniform(-44, 44) * s, y - 20 * s + rng.uniform(-40, 10) * s
        out += flower(fx, fy, 20 * s, pal[k % len(pal)], "#FFF2A8", shade(pal[k % len(pal)], 0.75))
    out += f'<path d="M {f(x - 12 * s)} {f(y + 40 * s)} q 12 10 24 0" fill="none" stroke="{e.get("ribbon", "#E76F8A")}" stroke-width="{f(6 * s)}"/>'
    return out


def el_bowl(e, W, H, rng):
    x, y, s = e["x"], e["y"], e.get("s", 1)
    food = e.get("food", "#F2E6C8")
    out = (
        f'<ellipse cx="{f(x)}" cy="{f(y + 50 * s)}" rx="{f(80 * s)}" ry="{f(14 * s)}" fill="#000" opacity="0.12"/>'
        f'<path d="M {f(x - 90 * s)} {f(y)} Q {f(x - 80 * s)} {f(y + 60 * s)} {f(x)} {f(y + 60 * s)} Q {f(x + 80 * s)} {f(y + 60 * s)} {f(x + 90 * s)} {f(y)} Z" fill="{e.get("color", "#FFFFFF")}"/>'
        f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(90 * s)}" ry="{f(20 * s)}" fill="{food}"/>'
        f'<path d="M {f(x - 70 * s)} {f(y + 28 * s)} Q {f(x)} {f(y + 40 * s)} {f(x + 70 * s)} {f(y + 28 * s)}" fill="none" stroke="{e.get("band", "#4A78B0")}" stroke-width="{f(5 * s)}"/>'
    )
    for top in e.get("toppings", []):
        for _ in range(5):
            out += f'<ellipse cx="{f(x + rng.uniform(-60, 60) * s)}" cy="{f(y + rng.uniform(-10, 8) * s)}" rx="{f(9 * s)}" ry="{f(5 * s)}" fill="{top}"/>'
    if e.get("egg"):
        out += f'<ellipse cx="{f(x + 20 * s)}" cy="{f(y - 2 * s)}" rx="{f(24 * s)}" ry="{f(12 * s)}" fill="#FFFFFF"/><circle cx="{f(x + 22 * s)}" cy="{f(y - 3 * s)}" r="{f(9 * s)}" fill="#F6B93B"/>'
    if e.get("steam", True):
        for k in (-30, 0, 30):
            out += f'<path d="M {f(x + k * s)} {f(y - 20 * s)} q {f(-12 * s)} {f(-20 * s)} 0 {f(-40 * s)} q {f(12 * s)} {f(-20 * s)} 0 {f(-40 * s)}" fill="none" stroke="#FFFFFF" stroke-width="{f(5 * s)}" stroke-linecap="round" opacity="0.6"/>'
    return out


def el_cup(e, W, H, rng):
    x, y, s = e["x"], e["y"], e.get("s", 1)
    out = (
        f'<ellipse cx="{f(x)}" cy="{f(y + 6 * s)}" rx="{f(110 * s)}" ry="{f(30 * s)}" fill="{e.get("saucer", "#FFFFFF")}"/>'
        f'<path d="M {f(x - 80 * s)} {f(y - 80 * s)} Q {f(x - 80 * s)} {f(y)} {f(x)} {f(y)} Q {f(x + 80 * s)} {f(y)} {f(x + 80 * s)} {f(y - 80 * s)} Z" fill="{e.get("color", "#FFFFFF")}"/>'
        f'<path d="M {f(x + 78 * s)} {f(y - 66 * s)} q {f(36 * s)} {f(4 * s)} {f(8 * s)} {f(46 * s)}" fill="none" stroke="{e.get("color", "#FFFFFF")}" stroke-width="{f(10 * s)}"/>'
        f'<ellipse cx="{f(x)}" cy="{f(y - 80 * s)}" rx="{f(80 * s)}" ry="{f(20 * s)}" fill="#B07A4A"/>'
    )
    art = e.get("art", "heart")
    if art == "swan":
        out += f'<path d="M {f(x - 30 * s)} {f(y - 78 * s)} q {f(30 * s)} {f(14 * s)} {f(50 * s)} 0 q {f(-10 * s)} {f(-14 * s)} {f(6 * s)} {f(-16 * s)} q {f(-24 * s)} {f(-6 * s)} {f(-22 * s)} {f(14 * s)} q {f(-20 * s)} {f(-4 * s)} {f(-34 * s)} {f(2 * s)} Z" fill="#FFF6E8"/>'
    else:
        out += f'<path d="M {f(x)} {f(y - 68 * s)} c {f(-30 * s)} {f(-14 * s)} {f(-20 * s)} {f(-30 * s)} 0 {f(-18 * s)} c {f(20 * s)} {f(-12 * s)} {f(30 * s)} {f(4 * s)} 0 {f(18 * s)} Z" fill="#FFF6E8"/>'
    return out


def el_cat(e, W, H, rng):
    x, y, s, c = e["x"], e["y"], e.get("s", 1), e.get("color", "#F2A65A")
    out = (
        f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(70 * s)}" ry="{f(40 * s)}" fill="{c}"/>'
        f'<circle cx="{f(x - 58 * s)}" cy="{f(y - 20 * s)}" r="{f(30 * s)}" fill="{c}"/>'
        f'<path d="M {f(x - 82 * s)} {f(y - 36 * s)} l {f(4 * s)} {f(-26 * s)} l {f(16 * s)} {f(16 * s)} Z M {f(x - 50 * s)} {f(y - 46 * s)} l {f(10 * s)} {f(-22 * s)} l {f(8 * s)} {f(24 * s)} Z" fill="{c}"/>'
        f'<path d="M {f(x + 66 * s)} {f(y + 4 * s)} q {f(40 * s)} {f(-10 * s)} {f(30 * s)} {f(-50 * s)}" fill="none" stroke="{c}" stroke-width="{f(12 * s)}" stroke-linecap="round"/>'
    )
    if e.get("asleep", True):
        out += f'<path d="M {f(x - 72 * s)} {f(y - 20 * s)} q 5 4 10 0 M {f(x - 52 * s)} {f(y - 20 * s)} q 5 4 10 0" fill="none" stroke="#3A2A20" stroke-width="{f(2.5 * s)}"/>'
    else:
        out += f'<circle cx="{f(x - 68 * s)}" cy="{f(y - 22 * s)}" r="{f(4 * s)}" fill="#2B2B2B"/><circle cx="{f(x - 48 * s)}" cy="{f(y - 22 * s)}" r="{f(4 * s)}" fill="#2B2B2B"/>'
    for k in range(3):
        out += f'<path d="M {f(x - 10 * s + k * 22 * s)} {f(y - 36 * s)} q {f(6 * s)} {f(16 * s)} 0 {f(30 * s)}" fill="none" stroke="{shade(c, 0.75)}" stroke-width="{f(5 * s)}"/>'
    return out


def el_paper(e, W, H, rng):
    x, y, w, h = e["x"], e["y"], e["w"], e["h"]
    out = f'<g transform="rotate({f(e.get("rotate", 0))} {f(x + w / 2)} {f(y + h / 2)})"><rect x="{f(x + 6)}" y="{f(y + 8)}" width="{f(w)}" height="{f(h)}" fill="#000" opacity="0.12"/><rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(e.get("r", 4))}" fill="{e.get("color", "#FFFDF6")}"/>'
    ty = y + 40
    for line in e.get("lines", []):
        out += f'<text x="{f(x + 20)}" y="{f(ty)}" font-family="{FONT}" font-size="{e.get("size", 22)}" fill="{e.get("ink", "#3A3A3A")}">{esc(line)}</text>'
        ty += e.get("size", 22) * 1.6
    for _ in range(e.get("scribble", 0)):
        out += f'<rect x="{f(x + 20)}" y="{f(ty)}" width="{f(rng.uniform(w * 0.3, w - 40))}" height="4" rx="2" fill="{e.get("ink", "#3A3A3A")}" opacity="0.5"/>'
        ty += 18
    return out + "</g>"


def el_screen(e, W, H, rng):
    x, y, w, h = e["x"], e["y"], e["w"], e["h"]
    out = f'<rect x="{f(x - 12)}" y="{f(y - 12)}" width="{f(w + 24)}" height="{f(h + 24)}" rx="12" fill="#15161C"/><rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" fill="{e.get("color", "#1E2433")}"/>'
    ty = y + 36
    for line in e.get("lines", []):
        out += f'<text x="{f(x + 16)}" y="{f(ty)}" font-family="{FONT}" font-size="{e.get("size", 20)}" fill="{e.get("ink", "#7CE0A0")}">{esc(line)}</text>'
        ty += e.get("size", 20) * 1.5
    return out


def el_person(e, W, H, rng):
    """A small flat figure seen from afar (back view)."""
    x, y, s, c = e["x"], e["y"], e.get("s", 1), e.get("color", "#3D5A80")
    return (
        f'<circle cx="{f(x)}" cy="{f(y - 70 * s)}" r="{f(14 * s)}" fill="{e.get("hair", "#2B2222")}"/>'
        f'<path d="M {f(x - 20 * s)} {f(y - 54 * s)} h {f(40 * s)} l {f(6 * s)} {f(54 * s)} h {f(-52 * s)} Z" fill="{c}"/>'
    )


def el_poly(e, W, H, rng):
    d = "M " + " L ".join(f"{f(px)} {f(py)}" for px, py in e["points"]) + " Z"
    return f'<path d="{d}" fill="{e["color"]}" opacity="{f(e.get("opacity", 1))}"/>'


def el_path(e, W, H, rng):
    return f'<path d="{e["d"]}" fill="{e.get("fill", "none")}" stroke="{e.get("stroke", "none")}" stroke-width="{f(e.get("width", 3))}" stroke-linecap="round" stroke-linejoin="round" opacity="{f(e.get("opacity", 1))}"/>'


def el_ellipse(e, W, H, rng):
    return f'<ellipse cx="{f(e["x"])}" cy="{f(e["y"])}" rx="{f(e["rx"])}" ry="{f(e["ry"])}" fill="{e["color"]}" opacity="{f(e.get("opacity", 1))}" transform="rotate({f(e.get("rotate", 0))} {f(e["x"])} {f(e["y"])})"/>'


def el_rain(e, W, H, rng):
    out = ""
    for _ in range(e.get("n", 80)):
        x, y = rng.random() * W, rng.random() * H
        out += f'<path d="M {f(x)} {f(y)} l -5 18" stroke="{e.get("color", "#FFFFFF")}" stroke-width="1.8" opacity="0.45"/>'
    return out


def el_veil(e, W, H, rng):
    return f'<rect width="{W}" height="{H}" fill="{e["color"]}" opacity="{f(e.get("opacity", 0.2))}"/>'


def el_use(e, W, H, rng):
    raise ValueError("'use' elements are expanded by the scene loader")


ELEMENTS = {
    name[3:]: fn for name, fn in globals().items() if name.startswith("el_") and callable(fn)
}


def render(scene, W, H, seed, scenes=None, blur=0.0):
    """SVG document of a scene: elements drawn in order, optionally softened."""
    rng = random.Random(seed)
    body = ""
    for e in scene:
        kind = e.get("type")
        if kind == "use":
            if scenes is None or e["scene"] not in scenes:
                raise ValueError(f"scene '{e.get('scene')}' not found")
            sw, sh = scenes[e["scene"]].get("size", [452, 800])
            inner = "".join(ELEMENTS[sub["type"]](sub, sw, sh, rng) for sub in scenes[e["scene"]]["elements"])
            body += f'<g transform="{e.get("transform", "")}">{inner}</g>'
            continue
        if kind not in ELEMENTS:
            raise ValueError(f"unknown scene element '{kind}'")
        body += ELEMENTS[kind](e, W, H, rng)
    if blur > 0:
        body = f'<filter id="soft" x="0" y="0" width="1" height="1"><feGaussianBlur stdDeviation="{f(blur)}" edgeMode="duplicate"/></filter><g filter="url(#soft)">{body}</g>'
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">{body}</svg>'
