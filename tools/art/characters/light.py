"""The cast's one lighting: a key light from the upper left. Every large layer gets a soft cel
shadow band inside its edge on the side away from the light, and a thin rim light along that
same edge, just inside the outline (a back light catching the silhouette).

Both are worked out from the layer's own shape by an SVG filter, so every hairstyle, garment
and pose is lit the same way without each drawing its shading by hand.
"""

# Per layer: (shadow band width, shadow opacity, rim width, rim opacity, how far the light is
# above: the share of the band that also runs along the bottom edge), in figure units. The body
# and arms get none along the bottom, where the figure is cut at the hips.
LAYERS = {
    "hair_back": (20, 0.24, 5, 0.5, 0.35),
    "hair_side": (12, 0.22, 4, 0.45, 0.35),
    "hair_front": (16, 0.22, 5, 0.55, 0.35),
    "body": (34, 0.2, 6, 0.6, 0.0),
    "arms": (18, 0.2, 5, 0.6, 0.0),
    "head": (16, 0.14, 4, 0.38, 0.35),
}
SHADOW = "#3A2446"  # a cool violet, as cel shadows are painted
RIM = "#FFF6EA"  # a warm white
OUTLINE = 2.4  # the rim stays inside the outline: the shape is eroded by this much first


def lit(svg, layer, uid):
    """The layer's drawing with its shadow band and rim light, or the drawing as it is."""
    if not svg or layer not in LAYERS:
        return svg
    band, band_op, rim, rim_op, above = LAYERS[layer]
    return (
        f'<filter id="{uid}" x="-5%" y="-5%" width="110%" height="110%" color-interpolation-filters="sRGB">'
        # The inside of the outline.
        f'<feMorphology in="SourceAlpha" operator="erode" radius="{OUTLINE}" result="inner"/>'
        # Shadow band: the inside minus itself moved toward the light.
        f'<feOffset in="inner" dx="{-band}" dy="{-band * above:.1f}" result="moved"/>'
        f'<feComposite in="inner" in2="moved" operator="out" result="band"/>'
        f'<feGaussianBlur in="band" stdDeviation="2.2" result="soft"/>'
        f'<feComposite in="soft" in2="inner" operator="in" result="softin"/>'
        f'<feFlood flood-color="{SHADOW}" flood-opacity="{band_op}"/>'
        f'<feComposite in2="softin" operator="in" result="shadow"/>'
        # Rim: a thin crescent along the same edge.
        f'<feOffset in="inner" dx="{-rim}" dy="{-rim * above:.1f}" result="moved2"/>'
        f'<feComposite in="inner" in2="moved2" operator="out" result="edge"/>'
        f'<feGaussianBlur in="edge" stdDeviation="0.8" result="edgesoft"/>'
        f'<feComposite in="edgesoft" in2="inner" operator="in" result="edgein"/>'
        f'<feFlood flood-color="{RIM}" flood-opacity="{rim_op}"/>'
        f'<feComposite in2="edgein" operator="in" result="rim"/>'
        f'<feMerge><feMergeNode in="SourceGraphic"/><feMergeNode in="shadow"/><feMergeNode in="rim"/></feMerge>'
        f"</filter>"
        f'<g filter="url(#{uid})">{svg}</g>'
    )
