"""Colour arithmetic for the character generator (standard library only)."""


def rgb(c):
    """'#RRGGBB' -> (r, g, b) as 0..255 integers."""
    c = c.lstrip("#")
    if len(c) != 6:
        raise ValueError(f"not a #RRGGBB colour: #{c}")
    return tuple(int(c[i : i + 2], 16) for i in (0, 2, 4))


def hexc(r, g, b):
    clamp = lambda v: max(0, min(255, int(round(v))))
    return f"#{clamp(r):02X}{clamp(g):02X}{clamp(b):02X}"


def mix(a, b, t):
    """a blended toward b by t (0 = a, 1 = b)."""
    ra, rb = rgb(a), rgb(b)
    return hexc(*(x + (y - x) * t for x, y in zip(ra, rb)))


def shade(c, k):
    """Darker: each channel multiplied by k (< 1), with a slight warm-to-cool shift like cel shading."""
    r, g, b = rgb(c)
    return hexc(r * k, g * k, b * (k + (1 - k) * 0.15))


def tint(c, k):
    """Lighter: blended toward white by k."""
    return mix(c, "#FFFFFF", k)


def luminance(c):
    r, g, b = (v / 255 for v in rgb(c))
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def lift_dark(c, floor=0.07, toward="#3A3F58"):
    """Very dark colours (black hair, black clothes) get lifted toward a deep blue-grey so that
    their shading stays readable, as illustrators draw 'black'."""
    lum = luminance(c)
    if lum >= floor:
        return c
    return mix(c, toward, 0.45 * (1 - lum / floor) + 0.15)
