#!/usr/bin/env python3
"""Draws the pictures of the styles (skins, icons, cursors) into this folder.

Every picture is drawn here for this project from simple shapes: SVG written as text, PNG
written by a small encoder. Run it from anywhere; it rewrites the files it owns and leaves the
palettes alone. The outputs are committed, so the build needs no Python.
"""
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.abspath(__file__))

# Glyph, accent and box colours of each folder's look.
LOOKS = {
    "QorvaStyle": dict(ink="#3a3a3a", soft="#8a8a8a", box="#f6f6f6", edge="#7d7d7d", accent="#2f7fd0",
                       hover="#e8f0fa", press="#d0dff0"),
    "ModernDarkShadow": dict(ink="#e1e1e1", soft="#696969", box="#212121", edge="#606060", accent="#0074d6",
                             hover="#2b2b2b", press="#141414"),
    "ModernLightShadow": dict(ink="#202020", soft="#969696", box="#fdfdfd", edge="#6d6d6d", accent="#0074d6",
                              hover="#f0f0f0", press="#d5d5d5"),
    "ModernMidShadow": dict(ink="#ffffff", soft="#7f7f7f", box="#4b4b4b", edge="#8b8b8b", accent="#0074d6",
                            hover="#555555", press="#272727"),
}


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(full, mode) as f:
        f.write(data)


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'{body}\n</svg>\n')


# ---- PNG encoder --------------------------------------------------------------------------------

def _chunk(kind, payload):
    return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload) & 0xffffffff)


def png_rgba(w, h, pixel):
    """pixel(x, y) -> (r, g, b, a)."""
    rows = b"".join(b"\0" + bytes(c for x in range(w) for c in pixel(x, y)) for y in range(h))
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(rows, 9)) + _chunk(b"IEND", b""))


def png_indexed(w, h, palette, index):
    """An 8-bit indexed image; palette holds (r, g, b, a); index(x, y) -> entry."""
    rows = b"".join(b"\0" + bytes(index(x, y) for x in range(w)) for y in range(h))
    plte = b"".join(bytes(c[:3]) for c in palette)
    trns = bytes(c[3] for c in palette)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0))
            + _chunk(b"PLTE", plte) + _chunk(b"tRNS", trns) + _chunk(b"IDAT", zlib.compress(rows, 9))
            + _chunk(b"IEND", b""))


def hex_rgb(c):
    return tuple(int(c[i:i + 2], 16) for i in (1, 3, 5))


# ---- skins --------------------------------------------------------------------------------------

STATES = ["normal", "normal-hovered", "normal-clicked", "normal-disabled",
          "checked", "checked-hovered", "checked-clicked", "checked-disabled"]


def state_fill(look, state):
    if state.endswith("hovered"):
        return look["hover"]
    if state.endswith("clicked"):
        return look["press"]
    return look["box"]


def checkbox(look, state):
    disabled = state.endswith("disabled")
    edge = look["soft"] if disabled else (look["accent"] if state.endswith("hovered") else look["edge"])
    mark = look["soft"] if disabled else look["ink"]
    body = f'<rect x="0.5" y="0.5" width="12" height="12" rx="2" fill="{state_fill(look, state)}" stroke="{edge}"/>'
    if state.startswith("checked"):
        body += f'\n<path d="M3 6.5 L5.5 9 L10 3.5" fill="none" stroke="{mark}" stroke-width="1.8"/>'
    elif state.startswith("partial"):
        body += f'\n<rect x="3" y="5.5" width="7" height="2" fill="{mark}"/>'
    return svg(13, 13, body)


def radiobutton(look, state):
    disabled = state.endswith("disabled")
    edge = look["soft"] if disabled else (look["accent"] if state.endswith("hovered") else look["edge"])
    mark = look["soft"] if disabled else look["ink"]
    body = f'<circle cx="6.5" cy="6.5" r="6" fill="{state_fill(look, state)}" stroke="{edge}"/>'
    if state.startswith("checked"):
        body += f'\n<circle cx="6.5" cy="6.5" r="3" fill="{mark}"/>'
    return svg(13, 13, body)


def caption_button(look, kind, state):
    colour = {"normal": look["ink"], "normal-hovered": look["accent"], "normal-clicked": look["accent"],
              "normal-disabled": look["soft"]}[state]
    back = look["press"] if state == "normal-clicked" else "none"
    shapes = {
        "minw": f'<line x1="3" y1="11" x2="13" y2="11" stroke="{colour}" stroke-width="1.5"/>',
        "maxw": f'<rect x="3.5" y="3.5" width="9" height="9" fill="none" stroke="{colour}" stroke-width="1.2"/>',
        "restoresize": (f'<rect x="3.5" y="5.5" width="7" height="7" fill="none" stroke="{colour}"/>\n'
                        f'<path d="M5.5 5.5 V3.5 H12.5 V10.5 H10.5" fill="none" stroke="{colour}"/>'),
        "closew": f'<path d="M4 4 L12 12 M12 4 L4 12" stroke="{colour}" stroke-width="1.5"/>',
    }
    return svg(16, 16, f'<rect width="16" height="16" fill="{back}"/>\n' + shapes[kind])


def glyph(look, name, state="normal"):
    ink = look["soft"] if state == "disabled" else (look["accent"] if state == "checked" else look["ink"])
    acc = look["accent"]
    shapes = {
        "MessageBoxInformation": f'<circle cx="16" cy="16" r="14" fill="{acc}"/><rect x="14.5" y="13" width="3" height="11" fill="#ffffff"/><circle cx="16" cy="9" r="2" fill="#ffffff"/>',
        "MessageBoxWarning": '<path d="M16 2 L30 28 H2 Z" fill="#e8a317"/><rect x="14.5" y="10" width="3" height="10" fill="#202020"/><circle cx="16" cy="24" r="1.8" fill="#202020"/>',
        "MessageBoxCritical": '<circle cx="16" cy="16" r="14" fill="#c8322d"/><path d="M10 10 L22 22 M22 10 L10 22" stroke="#ffffff" stroke-width="3"/>',
        "MessageBoxQuestion": f'<circle cx="16" cy="16" r="14" fill="{acc}"/><path d="M11.5 12 A4.5 4.5 0 1 1 17.5 16 Q16 17 16 19.5" fill="none" stroke="#ffffff" stroke-width="3"/><circle cx="16" cy="24" r="1.8" fill="#ffffff"/>',
        "to_parent": f'<path d="M8 3 L3 8 H6 V13 H10 V8 H13 Z" fill="{ink}"/>',
        "new_folder": f'<path d="M1.5 4.5 H6 L7.5 6 H14.5 V13.5 H1.5 Z" fill="none" stroke="{ink}"/><path d="M8 8 V12 M6 10 H10" stroke="{acc}"/>',
        "view_detail": f'<path d="M2 4 H14 M2 8 H14 M2 12 H14" stroke="{ink}" stroke-width="1.5"/>',
        "view_thumb": f'<rect x="2" y="2" width="5" height="5" fill="{ink}"/><rect x="9" y="2" width="5" height="5" fill="{ink}"/><rect x="2" y="9" width="5" height="5" fill="{ink}"/><rect x="9" y="9" width="5" height="5" fill="{ink}"/>',
        "view_list": f'<path d="M5 4 H14 M5 8 H14 M5 12 H14" stroke="{ink}" stroke-width="1.5"/><path d="M2 4 H3 M2 8 H3 M2 12 H3" stroke="{ink}" stroke-width="1.5"/>',
        "arrow_back": f'<path d="M10 3 L5 8 L10 13" fill="none" stroke="{ink}" stroke-width="2"/>',
        "arrow_forward": f'<path d="M6 3 L11 8 L6 13" fill="none" stroke="{ink}" stroke-width="2"/>',
        "settings": f'<circle cx="8" cy="8" r="4.5" fill="none" stroke="{ink}" stroke-width="2.5" stroke-dasharray="2.4 1.2"/><circle cx="8" cy="8" r="1.6" fill="{ink}"/>',
        "arrow_down": f'<path d="M3 6 H13 L8 11 Z" fill="{ink}"/>',
        "add": f'<path d="M8 3 V13 M3 8 H13" stroke="{ink}" stroke-width="2"/>',
        "open": f'<path d="M2.5 4.5 H7 L8.5 6 H17.5 V15.5 H2.5 Z" fill="none" stroke="{ink}" stroke-width="1.2"/><path d="M4 15 L6.5 9 H19 L16.5 15 Z" fill="{ink}"/>',
        "hand": f'<path d="M6 18 Q3 13 4 10 L6 11 V4 Q7 3 8 4 V10 V2.5 Q9 1.5 10 2.5 V10 V3 Q11 2 12 3 V10 V5 Q13 4 14 5 V13 Q14 18 10 18 Z" fill="{look["box"]}" stroke="{ink}"/>',
        "expander": f'<path d="M4 6 L8 10 L12 6" fill="none" stroke="{ink}" stroke-width="1.5"/>',
        "guide_a": f'<path d="M2 14 L14 2" stroke="{acc}" stroke-width="1.5"/><circle cx="8" cy="8" r="2" fill="{ink}"/>',
        "guide_x": f'<path d="M8 1 V15" stroke="{acc}" stroke-width="1.5"/><path d="M5 8 H11" stroke="{ink}"/>',
        "guide_y": f'<path d="M1 8 H15" stroke="{acc}" stroke-width="1.5"/><path d="M8 5 V11" stroke="{ink}"/>',
        "palette-button-minus": f'<rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="none" stroke="{ink}"/><path d="M3 6 H9" stroke="{ink}" stroke-width="1.5"/>',
        "menuFO": f'<path d="M3 4.5 H13 M3 8 H13 M3 11.5 H13" stroke="{ink}" stroke-width="1.5"/>',
        "menu_c": f'<circle cx="4" cy="8" r="1.3" fill="{ink}"/><circle cx="8" cy="8" r="1.3" fill="{ink}"/><circle cx="12" cy="8" r="1.3" fill="{ink}"/>',
        "expand_to_left": f'<path d="M10 3 L5 8 L10 13" fill="none" stroke="{ink}" stroke-width="1.5"/><path d="M13 3 V13" stroke="{ink}"/>',
        "expand_to_right": f'<path d="M6 3 L11 8 L6 13" fill="none" stroke="{ink}" stroke-width="1.5"/><path d="M3 3 V13" stroke="{ink}"/>',
        "expand_to_top": f'<path d="M3 10 L8 5 L13 10" fill="none" stroke="{ink}" stroke-width="1.5"/><path d="M3 13 H13" stroke="{ink}"/>',
        "expand_to_bottom": f'<path d="M3 6 L8 11 L13 6" fill="none" stroke="{ink}" stroke-width="1.5"/><path d="M3 3 H13" stroke="{ink}"/>',
        "palette-button-plus": f'<rect x="0.5" y="0.5" width="11" height="11" rx="2" fill="none" stroke="{ink}"/><path d="M3 6 H9 M6 3 V9" stroke="{ink}" stroke-width="1.5"/>',
        # Split views: a frame with the "before" half shaded and the divider in the accent colour.
        "split_tabs": f'<path d="M1.5 4.5 V2.5 H6.5 V4.5" fill="none" stroke="{ink}"/><path d="M6.5 4.5 V2.5 H11.5 V4.5" fill="none" stroke="{ink}"/><rect x="1.5" y="4.5" width="13" height="9" fill="none" stroke="{ink}"/><rect x="3" y="6" width="10" height="6" fill="{acc}"/>',
        "split_vert1": f'<rect x="1.5" y="2.5" width="13" height="11" fill="none" stroke="{ink}"/><rect x="2" y="3" width="6" height="10" fill="{ink}" opacity="0.45"/><path d="M8 2 V14" stroke="{acc}" stroke-width="1.5"/>',
        "split_vert2": f'<rect x="1.5" y="2.5" width="13" height="11" fill="none" stroke="{ink}"/><rect x="8" y="3" width="6" height="10" fill="{ink}" opacity="0.45"/><path d="M8 2 V14" stroke="{acc}" stroke-width="1.5"/>',
        "split_hor1": f'<rect x="1.5" y="2.5" width="13" height="11" fill="none" stroke="{ink}"/><rect x="2" y="3" width="12" height="5" fill="{ink}" opacity="0.45"/><path d="M1 8 H15" stroke="{acc}" stroke-width="1.5"/>',
        "split_hor2": f'<rect x="1.5" y="2.5" width="13" height="11" fill="none" stroke="{ink}"/><rect x="2" y="8" width="12" height="5" fill="{ink}" opacity="0.45"/><path d="M1 8 H15" stroke="{acc}" stroke-width="1.5"/>',
        "split_swap": f'<path d="M2 5.5 H12 M9.5 3 L12.5 5.5 L9.5 8" fill="none" stroke="{ink}" stroke-width="1.5"/><path d="M14 10.5 H4 M6.5 8 L3.5 10.5 L6.5 13" fill="none" stroke="{acc}" stroke-width="1.5"/>',
        "split_back_white": f'<rect x="2.5" y="2.5" width="11" height="11" fill="#ffffff" stroke="{ink}"/>',
        "split_back_gray": f'<rect x="2.5" y="2.5" width="11" height="11" fill="#888888" stroke="{ink}"/>',
        "split_back_black": f'<rect x="2.5" y="2.5" width="11" height="11" fill="#000000" stroke="{ink}"/>',
        "split_back_custom": f'<rect x="2.5" y="2.5" width="11" height="11" fill="none" stroke="{ink}"/><path d="M5 11 L11 5" stroke="{acc}" stroke-width="1.5"/><circle cx="11" cy="11" r="1.5" fill="{acc}"/>',
        # Eyedropper: a pipette from the lower left to a bulb at the upper right.
        "eyedropper": f'<path d="M3 17 L2.5 17.5 M3.5 16.5 L11 9" stroke="{ink}" stroke-width="2" stroke-linecap="round"/><path d="M9.5 7.5 L12.5 10.5" stroke="{ink}" stroke-width="2.5"/><path d="M12 8 L15.5 4.5 A2 2 0 0 1 18 7 L14.5 10.5 Z" fill="{acc}"/>',
    }
    size = {"MessageBoxInformation": 32, "MessageBoxWarning": 32, "MessageBoxCritical": 32,
            "MessageBoxQuestion": 32, "open": 20, "hand": 20, "eyedropper": 20, "palette-button-minus": 12,
            "palette-button-plus": 12}.get(name, 16)
    return svg(size, size, shapes[name])


def draw_style_folder(style, full):
    look = LOOKS[style]
    base = f"Styles/{style}/"
    for state in STATES:
        write(base + f"skin/checkbox-{state}.svg", checkbox(look, state))
        write(base + f"skin/radiobutton-{state}.svg", radiobutton(look, state))
    for state in ["partial", "partial-hovered", "partial-clicked", "partial-disabled"]:
        write(base + f"skin/checkbox-{state}.svg", checkbox(look, state))
    for kind in ["minw", "maxw", "restoresize", "closew"]:
        for state in ["normal", "normal-hovered", "normal-clicked", "normal-disabled"]:
            write(base + f"skin/top-icon-{kind}-{state}.svg", caption_button(look, kind, state))
    for name in ["MessageBoxInformation", "MessageBoxWarning", "MessageBoxCritical", "MessageBoxQuestion",
                 "to_parent", "new_folder", "view_detail", "view_thumb", "view_list", "arrow_back",
                 "arrow_forward", "settings"]:
        write(base + f"std/{name}-normal.svg", glyph(look, name))
    for folder in ["components", "topbar"]:
        for state in ["normal", "disabled", "checked"]:
            write(base + f"{folder}/arrow_down-{state}.svg", glyph(look, "arrow_down", state))
    write(base + "components/add-normal.svg", glyph(look, "add"))
    write(base + "topbar/open-normal.svg", glyph(look, "open"))
    write(base + "tools/hand-normal.svg", glyph(look, "hand"))
    write(base + "Docking/expander-normal.svg", glyph(look, "expander"))
    for name in ["guide_a", "guide_x", "guide_y"]:
        write(base + f"other/{name}-normal.svg", glyph(look, name))
    for name in ["palette-button-minus", "palette-button-plus"]:
        write(base + f"skin/{name}-normal.svg", glyph(look, name))
    # Title-bar menu of dialogs, roll-up box menu and the roll-up bar's arrows.
    write(base + "skin/menuFO-normal.svg", glyph(look, "menuFO"))
    write(base + "Docking/menu_c-normal.svg", glyph(look, "menu_c"))
    for side in ["left", "right", "top", "bottom"]:
        write(base + f"png/expand_to_{side}-normal.svg", glyph(look, f"expand_to_{side}"))
    for name in ["split_tabs", "split_vert1", "split_vert2", "split_hor1", "split_hor2", "split_swap",
                 "split_back_white", "split_back_gray", "split_back_black", "split_back_custom"]:
        write(base + f"splitmodes/{name}-normal.svg", glyph(look, name))
    write(base + "tools/eyedropper-normal.svg", glyph(look, "eyedropper"))
    if not full:
        return  # the raster skins below are recoloured by the styles: one copy serves every look

    # Size grip: three diagonal rows of dots, 16 x 16 (the style reads its height less 5).
    for suffix, colour in [("", look["soft"]), ("-hover", look["accent"]), ("-clicked", look["ink"]),
                           ("-disabled", look["edge"])]:
        rgb = hex_rgb(colour)

        def grip(x, y, rgb=rgb):
            on = x >= 4 and y >= 4 and (x + y) >= 22 and (x % 4) in (1, 2) and (y % 4) in (1, 2)
            return rgb + (255,) if on else (0, 0, 0, 0)
        write(base + f"skin/win/statusbar-resizeico{suffix}.png", png_rgba(16, 16, grip))

    # Tool-bar handle dots: indexed, entries 1..3 are recoloured by the style (shade, mid, light).
    dots = [(0, 0, 0, 0), (90, 90, 90, 170), (150, 150, 150, 170), (235, 235, 235, 255)]
    dot = [[1, 2], [2, 3]]
    write(base + "skin/toolbar-handle-simple.png", png_indexed(2, 2, dots, lambda x, y: dot[y][x]))
    write(base + "skin/toolbar-handle.png", png_indexed(3, 3, dots,
                                                         lambda x, y: 0 if x == 2 or y == 2 else dot[y][x]))

    # Slider groove brushes: 1 x 6 vertical ramps.
    for name, top, bottom in [("slider_brush", (210, 210, 210), (160, 160, 160)),
                              ("slider_grey_brush", (150, 150, 150), (110, 110, 110)),
                              ("slider_left_brush", (126, 126, 126), (96, 96, 96)),
                              ("slider_right_brush", (40, 40, 40), (30, 30, 30)),
                              ("slider_blue_brush", (40, 140, 230), (0, 100, 200))]:
        def ramp(x, y, top=top, bottom=bottom):
            t = y / 5
            return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
        write(base + f"skin/{name}.png", png_rgba(1, 6, ramp))


def cursor_svg(body):
    # White outline under black strokes, so the pointer shows on any picture.
    return svg(24, 24, body.replace("STROKE", 'stroke="#ffffff" stroke-width="3"') + "\n"
               + body.replace("STROKE", 'stroke="#000000" stroke-width="1.2"'))


def draw_cursors():
    plus = '<path d="M18 15 V21 M15 18 H21" fill="none" STROKE/>'
    arrows = {
        "split_hor": '<path d="M12 2 V22 M4 12 H9 M15 12 H20 M6 9 L3 12 L6 15 M18 9 L21 12 L18 15" fill="none" STROKE/>',
        "split_ver": '<path d="M2 12 H22 M12 4 V9 M12 15 V20 M9 6 L12 3 L15 6 M9 18 L12 21 L15 18" fill="none" STROKE/>',
        "size_hor": '<path d="M3 12 H21 M6 9 L3 12 L6 15 M18 9 L21 12 L18 15" fill="none" STROKE/>',
        "size_ver": '<path d="M12 3 V21 M9 6 L12 3 L15 6 M9 18 L12 21 L15 18" fill="none" STROKE/>',
        "move": '<path d="M12 2 V22 M2 12 H22 M9 5 L12 2 L15 5 M9 19 L12 22 L15 19 M5 9 L2 12 L5 15 M19 9 L22 12 L19 15" fill="none" STROKE/>',
        "move_pivot": '<path d="M12 2 V22 M2 12 H22" fill="none" STROKE/><circle cx="12" cy="12" r="4" fill="none" STROKE/>',
        "rotate": '<path d="M5 12 A7 7 0 1 1 12 19 M9 16 L12 19 L9 22" fill="none" STROKE/>',
        "slider": '<path d="M2 6 H22 M2 6 L5 3 M2 6 L5 9 M22 6 L19 3 M22 6 L19 9 M12 6 V20" fill="none" STROKE/>',
        "copy": '<path d="M3 2 V17 L7 13 L10 20 L12 19 L9 12 H14 Z" fill="none" STROKE/>',
    }
    for name, body in arrows.items():
        write(f"cursors/{name}_cursor.svg", cursor_svg(body))
    for name in ["split_hor", "split_ver", "size_hor", "size_ver"]:
        write(f"cursors/{name}_copy_cursor.svg", cursor_svg(arrows[name] + plus))
    write("cursors/copy_rotate_cursor.svg", cursor_svg(arrows["rotate"] + plus))

    # Hand and zoom pointers as 24 x 24 PNG masks.
    def disc(cx, cy, r, x, y):
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    def hand(closed):
        # Palm with four fingers (curled when closed) and a thumb, white with a black outline.
        def inside(x, y):
            palm = 6 <= x <= 18 and 11 <= y <= 20 and not (x == 6 and y == 20) and not (x == 18 and y == 20)
            top = 9 if closed else 3
            fingers = any(fx <= x <= fx + 2 and top <= y <= 11 for fx in (7, 10, 13, 16) if fx + 2 <= 18)
            thumb = (3 <= x <= 6 and 12 - (0 if closed else 3) <= y <= 15 and x + y >= 14)
            return palm or fingers or thumb

        def px(x, y):
            if not inside(x, y):
                return (0, 0, 0, 0)
            edge = any(not inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            gap = not closed and y < 11 and x in (9, 12, 15)
            return (0, 0, 0, 255) if edge or gap else (255, 255, 255, 255)
        return px

    def zoom(sign):
        def px(x, y):
            ring = disc(10, 10, 7, x, y) and not disc(10, 10, 5.5, x, y)
            handle = x == y and 15 <= x <= 21 or x == y + 1 and 15 <= x <= 21
            mark = (y == 10 and 7 <= x <= 13) or (sign == "+" and x == 10 and 7 <= y <= 13)
            if ring or handle or (mark and sign):
                return (0, 0, 0, 255)
            if disc(10, 10, 5.5, x, y):
                return (255, 255, 255, 200)
            return (0, 0, 0, 0)
        return px
    # Eyedropper pointer: a pipette whose tip, the hot spot (2, 15), touches the picked pixel.
    def eyedrop(x, y):
        def segment_distance(ax, ay, bx, by):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            return ((x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2) ** 0.5
        shaft = segment_distance(2, 15, 20, 7)
        bulb = segment_distance(21, 6.5, 26, 4)
        if bulb <= 2.6 or shaft <= 1.3:
            return (0, 0, 0, 255) if (bulb > 1.6 and shaft > 0.6) or x <= 3 else (255, 255, 255, 255)
        if bulb <= 3.6 or shaft <= 2.3:
            return (0, 0, 0, 255)
        return (0, 0, 0, 0)
    write("cursors/EyeDrop_32x32.png", png_rgba(32, 32, eyedrop))
    write("cursors/HandOpen.png", png_rgba(24, 24, hand(False)))
    write("cursors/HandClose.png", png_rgba(24, 24, hand(True)))
    write("cursors/ZoomIn.png", png_rgba(24, 24, zoom("+")))
    write("cursors/ZoomOut.png", png_rgba(24, 24, zoom("-")))
    write("cursors/ZoomNone.png", png_rgba(24, 24, zoom("")))


if __name__ == "__main__":
    draw_style_folder("QorvaStyle", True)
    for style in ["ModernDarkShadow", "ModernLightShadow", "ModernMidShadow"]:
        draw_style_folder(style, False)
    draw_cursors()
