"""Builders of the interface frames: each takes the sheet's palette and the frame's parameters from
res-src/ui/sheets.json and returns (width, height, svg text).

The shapes follow docs/art.md: bubbles radius 18, cards 16, buttons 12 or pill, one soft shadow,
line icons with round caps, white text only on primary, deep or dark veils.
"""

import os

from svgkit import (FONT, NEUTRAL, diamond, doc, envelope, heart_path, rgrad, rrect, template,
                    text, vgrad)

SVG_DIR = None  # set by ui_sheets.py: res-src/ui/svg


def _c(pal, name):
    """A colour given by role name (palette or neutral) or as a literal "#RRGGBB"."""
    if name is None:
        return None
    if name.startswith("#") or name in ("none", "white", "black"):
        return name
    if name in pal:
        return pal[name]
    return NEUTRAL[name]


def svgfile(pal, file, w=None, h=None, **params):
    """A hand-drawn template from res-src/ui/svg, filled with the palette and the parameters."""
    values = {k: v for k, v in NEUTRAL.items()}
    values.update(pal)
    values.update({k: _c(pal, v) if isinstance(v, str) and v in pal else v for k, v in params.items()})
    values["font"] = FONT
    svg = template(os.path.join(SVG_DIR, file), values)
    return int(w), int(h), svg


def veil_panel(pal, w, h, r=16, fill="#000000", opacity=0.88):
    # Opaque enough that no text behind a toast shows through its own.
    return w, h, doc(w, h, rrect(0, 0, w, h, r, fill, extra=f'fill-opacity="{opacity}"'))


def panel(pal, w, h, r=16, fill="card", stroke=None, sw=1.5, shadow=True, pad=None):
    """A card or frame; with a shadow it keeps a margin of `pad` around the card."""
    pad = (6 if shadow else 1) if pad is None else pad
    f = _c(pal, fill)
    st = _c(pal, stroke)
    body = rrect(pad, pad - (1 if shadow else 0), w - 2 * pad, h - 2 * pad, r, f, st, sw,
                 'filter="url(#shadow)"' if shadow else "")
    return w, h, doc(w, h, body)


def gradient_bar(pal, w, h, top="primary", bottom="deep", r=0):
    defs = vgrad("g", _c(pal, top), _c(pal, bottom))
    return w, h, doc(w, h, rrect(0, 0, w, h, r, "url(#g)"), defs)


def flat(pal, w, h, fill, r=0, opacity=1, divider=None):
    body = rrect(0, 0, w, h, r, _c(pal, fill), extra=f'fill-opacity="{opacity}"')
    if divider:
        body += f'<rect x="0" y="0" width="{w}" height="1" fill="{_c(pal, divider)}"/>'
    return w, h, doc(w, h, body)


def dot(pal, size=24, fill="badge", ring="#FFFFFF"):
    r = size / 2
    return size, size, doc(size, size, f'<circle cx="{r}" cy="{r}" r="{r - 1}" fill="{_c(pal, ring)}"/>'
                           f'<circle cx="{r}" cy="{r}" r="{r - 3}" fill="{_c(pal, fill)}"/>')


def button(pal, w, h, fill="primary", label="", fg="#FFFFFF", size=28, r=None, stroke=None,
           sw=2, pressed=False, shadow=True, grad=True, icon=None):
    """A button: pill by default, with its caption and an optional icon before the caption."""
    r = h / 2 - 4 if r is None else r
    base = _c(pal, fill)
    defs = ""
    if grad and base.startswith("#") and not pressed and fill in ("primary", "accent", "green",
                                                                  "gold", "fail", "diamond"):
        defs = vgrad("bg", _light(base, 0.12), base)
        fillv = "url(#bg)"
    else:
        fillv = base
    y0 = 4 if shadow else 1
    body = rrect(4 if shadow else 1, y0, w - (8 if shadow else 2), h - (10 if shadow else 2), r,
                 fillv, _c(pal, stroke), sw, 'filter="url(#shadow)"' if shadow and not pressed else "")
    cy = y0 + (h - (10 if shadow else 2)) / 2
    if icon == "video":
        body += _video_icon(w / 2 - _text_w(label, size) / 2 - 22, cy, _c(pal, fg))
        body += text(w / 2 + 16, cy, label, size, _c(pal, fg))
    elif icon == "diamond":
        body += diamond(w / 2 - _text_w(label, size) / 2 - 16, cy, 30)
        body += text(w / 2 + 18, cy, label, size, _c(pal, fg))
    elif label:
        body += text(w / 2, cy, label, size, _c(pal, fg))
    return w, h, doc(w, h, body, defs)


def _text_w(s, size):
    wide = sum(1 for ch in str(s) if ord(ch) > 0x2E80)
    return wide * size + (len(str(s)) - wide) * size * 0.58


def _light(hexcolor, amount):
    r, g, b = (int(hexcolor[i:i + 2], 16) for i in (1, 3, 5))
    mix = lambda c: int(c + (255 - c) * amount)
    return f"#{mix(r):02X}{mix(g):02X}{mix(b):02X}"


def _video_icon(cx, cy, color):
    return (rrect(cx - 15, cy - 11, 22, 22, 5, "none", color, 3)
            + f'<path d="M{cx + 9},{cy - 5} L{cx + 17},{cy - 10} L{cx + 17},{cy + 10} L{cx + 9},{cy + 5} Z" '
            f'fill="{color}" stroke="{color}" stroke-width="2" stroke-linejoin="round"/>')


def caption(pal, w, h, label, size=34, fg="#FFFFFF", outline="deep", icon=None, sub=None):
    """A caption image (text drawn in, for buttons whose caption is a picture)."""
    c = _c(pal, fg)
    o = _c(pal, outline)
    common = f'stroke="{o}" stroke-width="5" stroke-linejoin="round" paint-order="stroke"'
    body = ""
    x = w / 2
    if icon == "diamond":
        x = w / 2 + 22
        body += diamond(x - _text_w(label, size) / 2 - 26, h / 2, 34)
    if icon == "video":
        x = w / 2 + 18
        body += _video_icon(x - _text_w(label, size) / 2 - 26, h / 2, c)
    body += text(x, h / 2, label, size, c, extra=common)
    if sub:
        body += text(w - 6, h - 10, sub, 16, c, anchor="end")
    return w, h, doc(w, h, body)


def header_icon(pal, w, h, icon, color="#FFFFFF", sw=3.5, fill="primary"):
    kind = icon
    c = _c(pal, color)
    cx, cy = w / 2, h / 2
    line = f'fill="none" stroke="{c}" stroke-width="{sw}" stroke-linecap="round" stroke-linejoin="round"'
    if kind == "back":
        body = f'<path d="M{cx + 6},{cy - 13} L{cx - 7},{cy} L{cx + 6},{cy + 13}" {line}/>'
    elif kind == "close":
        body = (f'<circle cx="{cx}" cy="{cy}" r="{min(w, h) / 2 - 3}" fill="#000000" fill-opacity="0.35"/>'
                f'<path d="M{cx - 9},{cy - 9} L{cx + 9},{cy + 9} M{cx + 9},{cy - 9} L{cx - 9},{cy + 9}" {line}/>')
    elif kind == "gear":
        import math
        teeth = " ".join(
            f"M{cx + 12 * math.cos(a):.1f},{cy + 12 * math.sin(a):.1f} L{cx + 17 * math.cos(a):.1f},{cy + 17 * math.sin(a):.1f}"
            for a in [i * math.pi / 4 for i in range(8)])
        body = (f'<circle cx="{cx}" cy="{cy}" r="11" {line}/><circle cx="{cx}" cy="{cy}" r="4.5" {line}/>'
                f'<path d="{teeth}" fill="none" stroke="{c}" stroke-width="5" stroke-linecap="round"/>')
    elif kind == "help":
        body = (f'<circle cx="{cx}" cy="{cy}" r="{min(w, h) / 2 - 3}" {line}/>'
                + text(cx, cy, "?", min(w, h) * 0.55, c))
    elif kind == "plus":
        body = (f'<circle cx="{cx}" cy="{cy}" r="{min(w, h) / 2 - 1}" fill="{c}"/>'
                f'<path d="M{cx - 7},{cy} L{cx + 7},{cy} M{cx},{cy - 7} L{cx},{cy + 7}" fill="none" '
                f'stroke="{_c(pal, "primary")}" stroke-width="3" stroke-linecap="round"/>')
    elif kind == "check":
        body = (f'<circle cx="{cx}" cy="{cy}" r="{min(w, h) / 2 - 2}" fill="{_c(pal, fill)}" stroke="#FFFFFF" stroke-width="3"/>'
                f'<path d="M{cx - 10},{cy} L{cx - 3},{cy + 8} L{cx + 11},{cy - 8}" fill="none" stroke="#FFFFFF" '
                f'stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>')
    elif kind == "arrow_down":
        body = (f'<path d="M{cx},{h - 3} L{cx - w / 2 + 2},{cy} L{cx - w * 0.18},{cy} L{cx - w * 0.18},{3} '
                f'L{cx + w * 0.18},{3} L{cx + w * 0.18},{cy} L{cx + w / 2 - 2},{cy} Z" fill="{c}"/>')
    elif kind == "arrow_right":
        body = f'<path d="M{cx - 5},{cy - 10} L{cx + 5},{cy} L{cx - 5},{cy + 10}" {line}/>'
    elif kind == "girl":
        body = (f'<circle cx="{w / 2}" cy="{w / 2}" r="{w / 2}" fill="#FF6F91"/>'
                f'<circle cx="{cx}" cy="{cy - 3}" r="6" fill="none" stroke="#FFFFFF" stroke-width="2.5"/>'
                f'<path d="M{cx},{cy + 3} L{cx},{cy + 11} M{cx - 4},{cy + 7} L{cx + 4},{cy + 7}" '
                'stroke="#FFFFFF" stroke-width="2.5" stroke-linecap="round"/>')
    elif kind == "boy":
        body = (f'<circle cx="{w / 2}" cy="{w / 2}" r="{w / 2}" fill="#4A90E2"/>'
                f'<circle cx="{cx - 2}" cy="{cy + 2}" r="6" fill="none" stroke="#FFFFFF" stroke-width="2.5"/>'
                f'<path d="M{cx + 2.5},{cy - 2.5} L{cx + 8},{cy - 8} M{cx + 2},{cy - 8} L{cx + 8},{cy - 8} L{cx + 8},{cy - 2}" '
                'fill="none" stroke="#FFFFFF" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round"/>')
    else:
        raise ValueError(f"unknown icon {kind}")
    return w, h, doc(w, h, body)


TAB_ICONS = {
    # 44 x 44 line icons, drawn at (0, 0)
    "talk": ('<path d="M8,8 H36 A4,4 0 0 1 40,12 V29 A4,4 0 0 1 36,33 H18 L10,39 V33 H8 '
             'A4,4 0 0 1 4,29 V12 A4,4 0 0 1 8,8 Z"/>',
             '<circle cx="14" cy="20.5" r="2.2"/><circle cx="22" cy="20.5" r="2.2"/><circle cx="30" cy="20.5" r="2.2"/>'),
    "keep": ('<circle cx="22" cy="14" r="8"/><path d="M6,40 C6,30 13,25 22,25 C31,25 38,30 38,40 Z"/>', ""),
    "find": ('<circle cx="22" cy="22" r="17"/><path d="M29,15 L24.5,24.5 L15,29 L19.5,19.5 Z"/>',
             '<circle cx="22" cy="22" r="2"/>'),
    "shop": ('<path d="M8,15 H36 L34,40 H10 Z"/><path d="M15,19 V12 A7,7 0 0 1 29,12 V19"/>', ""),
}


def tab_icon(pal, w, h, icon, label, on):
    """A tab bar button face: line icon over its label; on = primary, off = grey."""
    color = pal["primary"] if on else NEUTRAL["off"]
    shape, detail = TAB_ICONS[icon]
    fill = pal["light"] if on else "none"
    g = (f'<g transform="translate({w / 2 - 22},8)" fill="{fill}" stroke="{color}" stroke-width="3" '
         f'stroke-linecap="round" stroke-linejoin="round">{shape}'
         f'<g fill="{color}" stroke="none">{detail}</g></g>')
    return w, h, doc(w, h, g + text(w / 2, h - 17, label, 20, color, "bold" if on else "normal"))


def bubble(pal, part, side, w=372, fill="card", stroke="divider"):
    """One slice (u, m, d) of a speech bubble; the tail points to the avatar at the top."""
    top, mid, bot = 32, 26, 30
    total = top + mid + bot
    f, s = _c(pal, fill), _c(pal, stroke)
    r = 18
    x0, x1 = 12, w - 2
    if side == "r":
        x0, x1 = 2, w - 12
    y0, y1 = 2, total - 3
    tail = (f"M{x0 + 1},{y0 + 16} L{x0 - 10},{y0 + 20} L{x0 + 1},{y0 + 28}" if side == "l"
            else f"M{x1 - 1},{y0 + 16} L{x1 + 10},{y0 + 20} L{x1 - 1},{y0 + 28}")
    sw = 1.5 if stroke else 0
    body_shape = (f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="{r}" fill="{f}" '
                  + (f'stroke="{s}" stroke-width="{sw}"' if stroke else "") + "/>")
    tail_shape = (f'<path d="{tail}" fill="{f}" ' + (f'stroke="{s}" stroke-width="{sw}" ' if stroke else "")
                  + 'stroke-linejoin="round"/>')
    # cover the tail's join with the body so the hairline only runs around the outside
    join = (f'<rect x="{x0 + 0.8 if side == "l" else x1 - 4.8}" y="{y0 + 15}" width="4" height="14" fill="{f}"/>')
    full = (f'<g filter="url(#bshadow)">{tail_shape}{body_shape}</g>{join}')
    defs = ('<filter id="bshadow" x="-10%" y="-10%" width="120%" height="130%">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="1.2"/><feOffset dy="1" result="b"/>'
            '<feComponentTransfer><feFuncA type="linear" slope="0.10"/></feComponentTransfer>'
            '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
    y, h = {"u": (0, top), "m": (top, mid), "d": (top + mid, bot)}[part]
    svg = doc(w, total, full, defs)
    svg = svg.replace(f'height="{total}" viewBox="0 0 {w} {total}"', f'height="{h}" viewBox="0 {y} {w} {h}"', 1)
    return w, h, svg


def heart(pal, w, h, fill, shine=True, stroke=None, opacity=1):
    c = _c(pal, fill)
    defs = vgrad("hg", _light(c, 0.25), c) if c.startswith("#") else ""
    body = (f'<path d="{heart_path(w / 2, h / 2 + 1, w - 6)}" fill="{"url(#hg)" if defs else c}" '
            f'fill-opacity="{opacity}" ' + (f'stroke="{_c(pal, stroke)}" stroke-width="3" ' if stroke else "")
            + 'stroke-linejoin="round"/>')
    if shine:
        body += (f'<ellipse cx="{w * 0.32}" cy="{h * 0.32}" rx="{w * 0.09}" ry="{h * 0.06}" fill="#FFFFFF" '
                 f'opacity="0.7" transform="rotate(-35 {w * 0.32} {h * 0.32})"/>')
    return w, h, doc(w, h, body, defs)


def broken_heart(pal, w, h, fill="fail"):
    c = _c(pal, fill)
    hp = heart_path(w / 2, h / 2 + 1, w - 6)
    crack = f"M{w / 2},{h * 0.2} L{w * 0.44},{h * 0.42} L{w * 0.56},{h * 0.55} L{w * 0.47},{h * 0.85}"
    body = (f'<path d="{hp}" fill="{c}"/>'
            f'<path d="{crack}" fill="none" stroke="#FFFFFF" stroke-width="{w * 0.06}" stroke-linecap="round" stroke-linejoin="round"/>')
    return w, h, doc(w, h, body)


def impress_plate(pal, w, h):
    """The plate behind the impression heart: a soft white disc with a ring and an empty heart."""
    body = (f'<circle cx="{w / 2}" cy="{h / 2}" r="{w / 2 - 6}" fill="#FFFFFF" filter="url(#shadow)"/>'
            f'<circle cx="{w / 2}" cy="{h / 2}" r="{w / 2 - 12}" fill="none" stroke="{NEUTRAL["divider"]}" stroke-width="2"/>'
            f'<path d="{heart_path(w / 2, h / 2 + 1, w * 0.62)}" fill="#E9E9EE"/>')
    return w, h, doc(w, h, body)


def bar(pal, w, h, fill, track=False):
    """A progress bar fill or track, fully rounded."""
    r = h / 2
    if track:
        body = rrect(0.5, 0.5, w - 1, h - 1, r, "#E9E9EE", "#D8D8DE", 1)
    else:
        c = _c(pal, fill)
        defs = vgrad("pg", _light(c, 0.3), c)
        return w, h, doc(w, h, rrect(0, 0, w, h, r, "url(#pg)")
                         + rrect(h * 0.4, h * 0.18, w - h * 0.8, h * 0.22, h * 0.11, "#FFFFFF", extra='fill-opacity="0.35"'),
                         defs)
    return w, h, doc(w, h, body)


def glow(pal, w, h, color="#FFFFFF", core="#FFFFFF"):
    defs = rgrad("gl", _c(pal, color), _c(pal, color), 1, 0)
    body = (f'<circle cx="{w / 2}" cy="{h / 2}" r="{w / 2}" fill="url(#gl)"/>'
            f'<circle cx="{w / 2}" cy="{h / 2}" r="{w * 0.12}" fill="{_c(pal, core)}"/>')
    return w, h, doc(w, h, body, defs)


def digits(pal, w, h, glyph_w, glyph_h, chars, fill="primary", outline="#FFFFFF"):
    """A bitmap digit font strip: glyphs of glyph_w x glyph_h side by side from '0'."""
    body = ""
    c, o = _c(pal, fill), _c(pal, outline)
    for i, ch in enumerate(chars):
        body += text(i * glyph_w + glyph_w / 2, glyph_h / 2, ch, glyph_h * 0.95, c,
                     extra=f'stroke="{o}" stroke-width="4" paint-order="stroke" stroke-linejoin="round"')
    return w, h, doc(w, h, body)


def sms_card(pal, w, h, amount, price, tint, tag=None):
    """A shop card: envelopes and the amount on the left, the price on a pill on the right."""
    t = _c(pal, tint)
    defs = vgrad("cg", _light(t, 0.82), _light(t, 0.6), 0, 0, 1, 1) + vgrad("pg", _light(t, 0.15), t)
    body = rrect(6, 5, w - 12, h - 14, 16, "url(#cg)", extra='filter="url(#shadow)"')
    body += f'<circle cx="{w - 90}" cy="{20}" r="70" fill="#FFFFFF" opacity="0.25"/>'
    n = 1 + min(2, int(amount) // 50)
    for i in range(n):
        body += envelope(92 + i * 14, h / 2 - 6 - i * 8, 96, "#FFFFFF", t)
    body += text(190, h / 2 - 28, f"{amount}条短信", 40, NEUTRAL["text"], anchor="start")
    body += text(190, h / 2 + 22, "与心动的TA多聊几句", 22, NEUTRAL["muted"], "normal", anchor="start")
    body += rrect(w - 200, h / 2 - 33, 170, 60, 30, "url(#pg)")
    body += diamond(w - 164, h / 2 - 3, 32, "#FFFFFF", "#FFFFFF", "#DDE6FF")
    body += text(w - 98, h / 2 - 3, str(price), 32, "#FFFFFF")
    if tag:
        body += rrect(6, 5, 110, 38, 16, _c(pal, "badge"))
        body += f'<rect x="6" y="24" width="110" height="19" fill="{_c(pal, "badge")}"/>'
        body += f'<rect x="6" y="5" width="20" height="38" fill="{_c(pal, "badge")}"/>'
        body += text(61, 24, tag, 22, "#FFFFFF")
    return w, h, doc(w, h, body, defs)


def video_card(pal, w, h, title, line, amount, button_label):
    """The free-diamonds card: watch a video, get diamonds (its texts drawn in)."""
    defs = (vgrad("cg", "#6A5CFF", "#A55CFF", 0, 0, 1, 1) + vgrad("bg", "#FFD86B", "#FFB400"))
    body = rrect(6, 5, w - 12, h - 14, 16, "url(#cg)", extra='filter="url(#shadow)"')
    body += f'<circle cx="{w - 60}" cy="30" r="90" fill="#FFFFFF" opacity="0.12"/>'
    body += f'<circle cx="70" cy="{h - 20}" r="60" fill="#FFFFFF" opacity="0.10"/>'
    big = h > 250
    cx, cy = (130, h / 2 - 10)
    body += f'<circle cx="{cx}" cy="{cy}" r="{62 if big else 54}" fill="#FFFFFF" opacity="0.18"/>'
    body += diamond(cx, cy, 96 if big else 80)
    body += text(cx + 40, cy + 42, f"x{amount}", 34, "#FFFFFF",
                 extra='stroke="#5B3FD0" stroke-width="5" paint-order="stroke"')
    body += text(250, 60 if big else h / 2 - 40, title, 40 if big else 36, "#FFFFFF", anchor="start")
    body += text(250, 108 if big else h / 2 + 4, line, 22, "#EDE6FF", "normal", anchor="start")
    by = h - 90 if big else h / 2 + 30
    bw = 220
    body += rrect(250, by, bw, 60, 30, "url(#bg)")
    body += _video_icon(296, by + 30, "#7A3E00")
    body += text(250 + bw / 2 + 18, by + 30, button_label, 26, "#7A3E00")
    return w, h, doc(w, h, body, defs)


def subtab(pal, w, h, label, selected, icon=None):
    """A shop sub-tab: selected filled with primary, not selected white with a grey caption."""
    if selected:
        defs = vgrad("g", pal["primary"], pal["deep"])
        body = rrect(2, 2, w - 4, h - 4, 12, "url(#g)")
        fg = "#FFFFFF"
    else:
        defs = ""
        body = rrect(2, 2, w - 4, h - 4, 12, "#FFFFFF", NEUTRAL["divider"], 1.5)
        fg = NEUTRAL["muted"]
    if icon == "diamond":
        body += diamond(38, h / 2, 28, "#FFFFFF" if selected else "#8FA8F0", "#FFFFFF", "#DDE6FF")
        body += text(w / 2 + 16, h / 2, label, 26, fg)
    elif icon == "sms":
        body += envelope(38, h / 2, 30, "#FFFFFF" if selected else "#C8C8CC", pal["primary"] if selected else "#FFFFFF")
        body += text(w / 2 + 16, h / 2, label, 26, fg)
    else:
        body += text(w / 2, h / 2, label, 26, fg)
    return w, h, doc(w, h, body, defs)


def counter_pill(pal, w, h):
    """The header's counter background: a white translucent pill."""
    return w, h, doc(w, h, rrect(1, 1, w - 2, h - 2, h / 2 - 1, "#FFFFFF", extra='fill-opacity="0.92"'))


def icon_sms(pal, w, h):
    return w, h, doc(w, h, envelope(w / 2, h / 2, w - 4, pal["primary"], "#FFFFFF"))


def icon_diamond(pal, w, h, **colors):
    return w, h, doc(w, h, diamond(w / 2, h / 2 + 1, w - 2, **colors))


def mark(pal, w, h, good):
    """The answer marks: a ring with a tick in the skin's primary, or a red ring with a cross, with
    a sticker rim."""
    c = _c(pal, "primary") if good else NEUTRAL["fail"]
    r = w / 2 - 8
    body = (f'<circle cx="{w / 2}" cy="{h / 2}" r="{r + 4}" fill="#FFFFFF" filter="url(#shadow)"/>'
            f'<circle cx="{w / 2}" cy="{h / 2}" r="{r - 6}" fill="none" stroke="{c}" stroke-width="{w * 0.07}"/>')
    line = f'fill="none" stroke="{c}" stroke-width="{w * 0.11}" stroke-linecap="round" stroke-linejoin="round"'
    cx, cy, s = w / 2, h / 2, w / 100
    if good:
        body += f'<path d="M{cx - 22 * s},{cy + 1 * s} L{cx - 6 * s},{cy + 17 * s} L{cx + 24 * s},{cy - 16 * s}" {line}/>'
    else:
        body += f'<path d="M{cx - 17 * s},{cy - 17 * s} L{cx + 17 * s},{cy + 17 * s} M{cx + 17 * s},{cy - 17 * s} L{cx - 17 * s},{cy + 17 * s}" {line}/>'
    return w, h, doc(w, h, body)


def prompt(pal, w, h, title, lines, arrow="up"):
    """A spotlight prompt picture: a white rounded note with a pointer and its explanation."""
    body_y = 26 if arrow == "up" else 4
    bh = h - 30
    body = rrect(6, body_y, w - 12, bh, 18, "#FFFFFF", pal["primary"], 3)
    ax = w / 2
    if arrow == "up":
        body += f'<path d="M{ax - 18},{body_y + 1.5} L{ax},{body_y - 20} L{ax + 18},{body_y + 1.5} Z" fill="#FFFFFF" stroke="{pal["primary"]}" stroke-width="3" stroke-linejoin="round"/>'
        body += f'<rect x="{ax - 16}" y="{body_y + 1.5}" width="32" height="4" fill="#FFFFFF"/>'
    else:
        yb = body_y + bh
        body += f'<path d="M{ax - 18},{yb - 1.5} L{ax},{yb + 20} L{ax + 18},{yb - 1.5} Z" fill="#FFFFFF" stroke="{pal["primary"]}" stroke-width="3" stroke-linejoin="round"/>'
        body += f'<rect x="{ax - 16}" y="{yb - 5.5}" width="32" height="4" fill="#FFFFFF"/>'
    body += text(w / 2, body_y + 36, title, 28, pal["deep"])
    for i, ln in enumerate(lines):
        body += text(w / 2, body_y + 78 + i * 34, ln, 22, NEUTRAL["text"], "normal")
    return w, h, doc(w, h, body)


def background(pal, w, h, top, bottom, hearts=True, seed=1):
    """A full-screen soft backdrop: a gradient with floating translucent hearts and bokeh."""
    import random
    rnd = random.Random(seed)
    defs = vgrad("bgg", _c(pal, top), _c(pal, bottom))
    body = f'<rect width="{w}" height="{h}" fill="url(#bgg)"/>'
    for _ in range(26):
        x, y, r = rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(10, 70)
        body += f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r:.0f}" fill="#FFFFFF" opacity="{rnd.uniform(0.05, 0.18):.2f}"/>'
    if hearts:
        for _ in range(14):
            x, y, s = rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(24, 90)
            rot = rnd.uniform(-25, 25)
            body += (f'<path d="{heart_path(x, y, s)}" fill="#FFFFFF" opacity="{rnd.uniform(0.12, 0.3):.2f}" '
                     f'transform="rotate({rot:.0f} {x:.0f} {y:.0f})"/>')
    return w, h, doc(w, h, body, defs)


def login_bg(pal, w, h):
    """The start-up and first-login backdrop: the game's name over a soft rose-to-blue sky."""
    _, _, base = background(pal, w, h, "#FFD1DC", "#CFE3FF", True, 7)
    inner = base[base.index("</defs>") + 7:-6]
    defs = vgrad("bgg", "#FFD1DC", "#CFE3FF") + vgrad("tg", "#FF6F91", "#C06CFF")
    # The name sits at the top: the first-login figure stands in the middle of this backdrop.
    title = (f'<path d="{heart_path(w / 2 - 150, 118, 64)}" fill="url(#tg)" filter="url(#shadow)"/>'
             f'<path d="M{w / 2 - 167},119 L{w / 2 - 154},128 L{w / 2 - 135},108" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>'
             + text(w / 2 + 30, 140, "心动来信", 64, "#FFFFFF",
                    extra='stroke="#E0527A" stroke-width="7" paint-order="stroke" stroke-linejoin="round"')
             + text(w / 2 + 30, 186, "HEARTLINE", 22, "#FFFFFF", extra='letter-spacing="8"'))
    return w, h, doc(w, h, inner + title, defs)


BUILDERS = {
    "svg": svgfile,
    "veil_panel": veil_panel,
    "panel": panel,
    "gradient_bar": gradient_bar,
    "flat": flat,
    "dot": dot,
    "button": button,
    "caption": caption,
    "icon": header_icon,
    "tab_icon": tab_icon,
    "bubble": bubble,
    "heart": heart,
    "broken_heart": broken_heart,
    "impress_plate": impress_plate,
    "bar": bar,
    "glow": glow,
    "digits": digits,
    "sms_card": sms_card,
    "video_card": video_card,
    "subtab": subtab,
    "counter_pill": counter_pill,
    "icon_sms": icon_sms,
    "icon_diamond": icon_diamond,
    "mark": mark,
    "prompt": prompt,
    "background": background,
    "login_bg": login_bg,
}


def build(pal, spec):
    """(w, h, svg) for one frame spec {"kind": ..., params...}."""
    params = {k: v for k, v in spec.items() if k not in ("kind", "cap", "name")}
    kind = spec.get("kind", "svg")
    if kind not in BUILDERS:
        raise ValueError(f"unknown frame kind {kind}")
    return BUILDERS[kind](pal, **params)
