#!/usr/bin/python3
"""Draws every skin image and the program icon and writes them under resource/.

Needs Python 3 with Pillow (Debian: python3-pil). Only used to regenerate the
committed files; the builds and tests do not run it. The output is the same,
byte for byte, on every run with the same Pillow.

    /usr/bin/python3 tools/make_skins.py [resource folder]
"""

import io
import os
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

SS = 4  # supersampling factor for anti-aliased shapes

# ---- palette ---------------------------------------------------------------------

KEY = (255, 0, 255)            # cut away by the window region; must stay exact
EDGE = (10, 11, 13)
PANEL_TOP = (46, 50, 57)
PANEL_BOTTOM = (27, 30, 35)
PANEL_HIGHLIGHT = (78, 85, 96)
PAGE_FILL = (31, 34, 40)
PAGE_BORDER = (62, 68, 78)
ACCENT = (126, 206, 255)
ACCENT_DEEP = (70, 150, 215)
SILVER_TOP = (238, 242, 247)
SILVER_BOTTOM = (196, 206, 218)
BUTTON_TOP = (72, 78, 88)
BUTTON_BOTTOM = (46, 50, 57)
BUTTON_BORDER = (100, 108, 120)
HOVER_TOP = (88, 96, 108)
HOVER_BOTTOM = (56, 61, 70)
DISABLED_FILL = (60, 62, 66)
DISABLED_BORDER = (76, 78, 82)
GLYPH = (204, 209, 216)
FIELD = (13, 15, 18)

# ---- layout the panel's coordinates call for ----------------------------------------

BACKGROUND_SIZE = (572, 312)
PANEL_BOX = (6, 6, 566, 302)          # rounded outline of the main window
PANEL_RADIUS = 14
PAGE_BOX = (13, 94, 557, 259)         # tab pages: 544 x 165 at (13, 94)
TAB_SIZE = (120, 35)                  # tabs at top 59, edge to edge from left 15
TAB_LEFT, TAB_TOP = 15, 59
BUTTON_SIZE = (120, 30)               # Apply at (419, 258), Default at (281, 258)
CLOSE_SIZE = (22, 22)                 # at (527, 19)
CLOSE_POS = (527, 19)
CHECK_SIZE = (17, 17)
EDIT_SIZE = (100, 22)                 # key boxes at (145, 178) and (382, 178)
DROP_SIZE = (20, 22)
LIST_PANEL_WIDTH = EDIT_SIZE[0] + DROP_SIZE[0]
STATUS_GLYPH_SIZE = (32, 32)          # at (18, 258), text from left 86
BADGE_SIZE = (128, 48)

# the six modifier boxes of the hot-key page, then Show and Startup of the settings page
CHECK_POSITIONS = [(44, 154), (44, 181), (44, 208), (281, 154), (281, 184), (281, 214),
                   (44, 119), (44, 148)]
KEY_BOX_POSITIONS = [(145, 178), (382, 178)]
STATUS_BUTTON_POS = (120, 110)

# ---- drawing helpers --------------------------------------------------------------


def coverage(size, draw_shape):
    """Anti-aliased coverage mask: draw_shape(draw, scale) paints 255 on a supersampled L image."""
    big = Image.new("L", (size[0] * SS, size[1] * SS), 0)
    draw_shape(ImageDraw.Draw(big), SS)
    return big.resize(size, Image.BOX)


def rrect_mask(size, box, radius, corners=None):
    def shape(draw, s):
        x0, y0, x1, y1 = (round(v * s) for v in box)
        x1, y1 = x1 - 1, y1 - 1
        r = min(round(radius * s), (x1 - x0) // 2, (y1 - y0) // 2)
        if r <= 0:
            draw.rectangle((x0, y0, x1, y1), fill=255)
            return
        draw.rounded_rectangle((x0, y0, x1, y1), r, fill=255)
        # square corners: top-left, top-right, bottom-right, bottom-left
        squares = ((x0, y0, x0 + r, y0 + r), (x1 - r, y0, x1, y0 + r),
                   (x1 - r, y1 - r, x1, y1), (x0, y1 - r, x0 + r, y1))
        for rounded, square in zip(corners or (True,) * 4, squares):
            if not rounded:
                draw.rectangle(square, fill=255)
    return coverage(size, shape)


def ring_mask(size, box, radius, width, corners=None):
    """The band of the given width just inside a rounded rectangle's outline."""
    outer = rrect_mask(size, box, radius, corners)
    x0, y0, x1, y1 = box
    inner = rrect_mask(size, (x0 + width, y0 + width, x1 - width, y1 - width), max(radius - width, 0),
                       corners)
    return ImageChops.subtract(outer, inner)


def vgradient(size, top, bottom, y0=0, y1=None):
    """RGBA fill from top colour at row y0 to bottom colour at row y1 - 1."""
    y1 = size[1] if y1 is None else y1
    img = Image.new("RGBA", size)
    span = max(y1 - y0 - 1, 1)
    for y in range(size[1]):
        t = min(max((y - y0) / span, 0.0), 1.0)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        img.paste(colour + (255,), (0, y, size[0], y + 1))
    return img


def solid(size, colour):
    return Image.new("RGBA", size, tuple(colour) + (255,))


def paint(target, fill, mask, opacity=1.0):
    """Source-over of fill (an image or a colour) through mask onto target, in place."""
    if not isinstance(fill, Image.Image):
        fill = solid(target.size, fill)
    alpha = mask if opacity >= 1.0 else mask.point(lambda v: round(v * opacity))
    layer = fill.copy()
    layer.putalpha(ImageChops.multiply(fill.getchannel("A"), alpha))
    target.alpha_composite(layer)


def stroke_mask(size, points, width):
    def shape(draw, s):
        draw.line([(x * s, y * s) for x, y in points], fill=255, width=round(width * s), joint="curve")
        r = width * s / 2
        for x, y in (points[0], points[-1]):
            draw.ellipse((x * s - r, y * s - r, x * s + r, y * s + r), fill=255)
    return coverage(size, shape)


def ellipse_mask(size, box):
    def shape(draw, s):
        x0, y0, x1, y1 = box
        draw.ellipse((x0 * s, y0 * s, x1 * s - 1, y1 * s - 1), fill=255)
    return coverage(size, shape)


def polygon_mask(size, points):
    def shape(draw, s):
        draw.polygon([(x * s, y * s) for x, y in points], fill=255)
    return coverage(size, shape)


def transparent(size):
    return Image.new("RGBA", size, (0, 0, 0, 0))


# ---- the main window ----------------------------------------------------------------


def draw_emblem(img, x, y, size, frame=True):
    """A small display over a row of keys: the program's mark, also used for the icon."""
    w = img.size
    if frame:
        box = (x, y, x + size, y + size)
        paint(img, vgradient(w, (58, 64, 74), (24, 27, 31), y, y + size), rrect_mask(w, box, size * 0.22))
        paint(img, ACCENT, ring_mask(w, box, size * 0.22, max(size / 24, 1)))
    u = size / 16.0
    screen = (x + 3 * u, y + 3.5 * u, x + 13 * u, y + 10 * u)
    paint(img, ACCENT, ring_mask(w, screen, 1.2 * u, max(u, 1)))
    paint(img, ACCENT, rrect_mask(w, (x + 5 * u, y + 5.5 * u, x + 11 * u, y + 8 * u), 0.6 * u), 0.85)
    for i in range(4):
        kx = x + (3.5 + 2.6 * i) * u
        paint(img, GLYPH, rrect_mask(w, (kx, y + 11.5 * u, kx + 1.8 * u, y + 13 * u), 0.4 * u))


def draw_panel(size):
    img = solid(size, EDGE)
    w = size
    x0, y0, x1, y1 = PANEL_BOX
    paint(img, vgradient(w, PANEL_TOP, PANEL_BOTTOM, y0, y1), rrect_mask(w, (x0 + 1, y0 + 1, x1 - 1, y1 - 1),
                                                                         PANEL_RADIUS - 1))
    paint(img, PANEL_HIGHLIGHT, ring_mask(w, (x0 + 1, y0 + 1, x1 - 1, y1 - 1), PANEL_RADIUS - 1, 1), 0.8)
    # title band: a faint accent rule under the mark, ending before the close button
    rule = rrect_mask(w, (54, 31, 300, 32), 0)
    fade = Image.linear_gradient("L").rotate(90, expand=True).transpose(Image.FLIP_LEFT_RIGHT)
    fade = fade.resize((246, 1))
    faded = Image.new("L", w, 0)
    faded.paste(fade, (54, 31))
    paint(img, ACCENT, ImageChops.multiply(rule, faded), 0.45)
    draw_emblem(img, 18, 16, 30)
    # the page frame: the pages are copies of this area with their own details added
    px0, py0, px1, py1 = PAGE_BOX
    page_corners = (False, False, True, True)
    paint(img, PAGE_BORDER, rrect_mask(w, PAGE_BOX, 6, page_corners))
    paint(img, vgradient(w, PAGE_FILL, (26, 29, 34), py0, py1),
          rrect_mask(w, (px0 + 1, py0 + 1, px1 - 1, py1 - 1), 5, page_corners))
    paint(img, ACCENT, rrect_mask(w, (px0, py0, px1, py0 + 2), 0))
    return img


def cut_outline(img):
    """Opaque RGB: panel pixels inside the rounded outline, exact key colour outside."""
    inside = rrect_mask(img.size, PANEL_BOX, PANEL_RADIUS).point(lambda v: 255 if v >= 128 else 0)
    out = Image.new("RGB", img.size, KEY)
    out.paste(img.convert("RGB"), (0, 0), inside)
    return out, inside


def make_background():
    rgb, inside = cut_outline(draw_panel(BACKGROUND_SIZE))
    # no panel pixel may be taken for the key colour
    key_pixels = ImageChops.difference(rgb, Image.new("RGB", rgb.size, KEY)).convert("L")
    hit = ImageChops.multiply(key_pixels.point(lambda v: 255 if v == 0 else 0), inside)
    assert hit.getbbox() is None, "a panel pixel has the key colour"
    return rgb, inside


def make_shadow(inside):
    """Soft dark halo around the outline, a little lower than the panel."""
    mask = Image.new("L", inside.size, 0)
    mask.paste(inside, (0, 2))
    halo = mask.filter(ImageFilter.GaussianBlur(3.5)).point(lambda v: round(v * 150 / 255))
    img = Image.new("RGBA", inside.size, (0, 0, 0, 0))
    img.putalpha(halo)
    return img


def page_area(background):
    return background.crop(PAGE_BOX).convert("RGBA")


def to_page(x, y):
    return x - PAGE_BOX[0], y - PAGE_BOX[1]


def make_hot_key_page(background):
    img = page_area(background)
    w = img.size
    # header band behind the two column titles
    x0, y0 = to_page(22, 114)
    x1, y1 = to_page(548, 139)
    paint(img, (44, 49, 57), rrect_mask(w, (x0, y0, x1, y1), 5))
    paint(img, ACCENT, rrect_mask(w, (x0, y1 - 1, x1, y1), 0), 0.25)
    # divider between the keyboard-switch column and the display column
    dx, dy0 = to_page(272, 148)
    _, dy1 = to_page(0, 246)
    paint(img, PAGE_BORDER, rrect_mask(w, (dx, dy0, dx + 1, dy1), 0))
    return img.convert("RGB")


def make_other_page(background):
    img = page_area(background)
    w = img.size
    # a faint mark in the lower right, clear of every control of the settings and about pages
    cx, cy = to_page(500, 214)
    for radius, opacity in ((34, 0.10), (24, 0.14), (14, 0.18)):
        paint(img, ACCENT, ring_mask(w, (cx - radius, cy - radius, cx + radius, cy + radius), radius, 2),
              opacity)
    return img.convert("RGB")


def check_page_matches_background(background, page, rects):
    """Skinned controls blend over the background, not over the page shown under them:
    under each of the page's controls the page must equal the background."""
    rects = rects + [(PAGE_BOX[0], PAGE_BOX[3] - 2, PAGE_BOX[2], PAGE_BOX[3])]  # under Apply, Default
    for left, top, right, bottom in rects:
        px0, py0 = to_page(left, top)
        px1, py1 = to_page(right, bottom)
        a = page.crop((px0, py0, px1, py1))
        b = background.crop((left, top, right, bottom))
        assert ImageChops.difference(a, b).getbbox() is None, ("page differs under", left, top)


def hot_key_page_controls():
    rects = [(x, y, x + CHECK_SIZE[0], y + CHECK_SIZE[1]) for x, y in CHECK_POSITIONS[:6]]
    rects += [(x + EDIT_SIZE[0], y, x + EDIT_SIZE[0] + DROP_SIZE[0], y + DROP_SIZE[1])
              for x, y in KEY_BOX_POSITIONS]
    return rects


def other_page_controls():
    rects = [(x, y, x + CHECK_SIZE[0], y + CHECK_SIZE[1]) for x, y in CHECK_POSITIONS[6:]]
    sx, sy = STATUS_BUTTON_POS
    rects.append((sx, sy, sx + BUTTON_SIZE[0], sy + BUTTON_SIZE[1]))
    return rects


# ---- tabs, buttons, check boxes -------------------------------------------------------


def make_tab(ticked):
    size = TAB_SIZE
    img = transparent(size)
    box = (1, 0, size[0] - 1, size[1] + 8)   # the bottom corners fall below the image
    corners = (True, True, False, False)
    if ticked:
        paint(img, ACCENT_DEEP, rrect_mask(size, box, 7, corners))
        paint(img, vgradient(size, SILVER_TOP, SILVER_BOTTOM, 2, size[1]),
              rrect_mask(size, (2, 1, size[0] - 2, size[1] + 8), 6, corners))
        face = rrect_mask(size, (2, 1, size[0] - 2, size[1] + 8), 6, corners)
        paint(img, ACCENT, ImageChops.multiply(face, rrect_mask(size, (0, 0, size[0], 4), 0)))
    else:
        paint(img, (70, 77, 88), rrect_mask(size, box, 7, corners))
        paint(img, vgradient(size, (50, 55, 63), (36, 40, 46), 1, size[1]),
              rrect_mask(size, (2, 1, size[0] - 2, size[1] + 8), 6, corners))
    return img


def make_button(size, state, radius=6):
    img = transparent(size)
    outer = (0, 0, size[0], size[1])
    inner = (1, 1, size[0] - 1, size[1] - 1)
    if state == "normal":
        paint(img, BUTTON_BORDER, rrect_mask(size, outer, radius))
        paint(img, vgradient(size, BUTTON_TOP, BUTTON_BOTTOM), rrect_mask(size, inner, radius - 1))
        paint(img, (120, 128, 140), rrect_mask(size, (radius, 1, size[0] - radius, 2), 0))
    elif state == "hover":
        paint(img, ACCENT, rrect_mask(size, outer, radius))
        paint(img, vgradient(size, HOVER_TOP, HOVER_BOTTOM), rrect_mask(size, inner, radius - 1))
        paint(img, ACCENT, ring_mask(size, inner, radius - 1, 1), 0.35)
    elif state == "pressed":
        paint(img, ACCENT_DEEP, rrect_mask(size, outer, radius))
        paint(img, vgradient(size, SILVER_BOTTOM, SILVER_TOP), rrect_mask(size, inner, radius - 1))
        paint(img, (150, 160, 172), rrect_mask(size, (radius, 1, size[0] - radius, 2), 0))
    else:
        paint(img, DISABLED_BORDER, rrect_mask(size, outer, radius))
        paint(img, DISABLED_FILL, rrect_mask(size, inner, radius - 1))
    return img


def make_close(state):
    size = CLOSE_SIZE
    img = transparent(size)
    fills = {"normal": ((60, 65, 73), (92, 99, 110), GLYPH),
             "hover": ((206, 62, 62), (240, 120, 120), (255, 255, 255)),
             "pressed": ((140, 36, 36), (206, 62, 62), (240, 214, 214))}
    fill, border, cross = fills[state]
    paint(img, border, ellipse_mask(size, (1, 1, 21, 21)))
    paint(img, fill, ellipse_mask(size, (2, 2, 20, 20)))
    shift = 0.7 if state == "pressed" else 0.0
    for a, b in (((7.5, 7.5), (14.5, 14.5)), ((14.5, 7.5), (7.5, 14.5))):
        pts = [(a[0] + shift, a[1] + shift), (b[0] + shift, b[1] + shift)]
        paint(img, cross, stroke_mask(size, pts, 1.8))
    return img


def make_check(checked, state):
    size = CHECK_SIZE
    img = transparent(size)
    outer = (0, 0, 17, 17)
    inner = (1, 1, 16, 16)
    tick = [(4.2, 8.8), (7.2, 11.8), (12.8, 5.2)]
    if not checked:
        border, fill = {"normal": ((112, 120, 132), FIELD),
                        "hover": (ACCENT, (26, 32, 40)),
                        "disabled": ((66, 69, 74), (40, 42, 46))}[state]
        paint(img, border, rrect_mask(size, outer, 3))
        paint(img, fill, rrect_mask(size, inner, 2))
        if state == "hover":
            paint(img, ACCENT, ring_mask(size, inner, 2, 1), 0.3)
    else:
        border, top, bottom, mark = {
            "normal": (ACCENT_DEEP, ACCENT, ACCENT_DEEP, (14, 20, 28)),
            "hover": ((235, 247, 255), (176, 228, 255), (104, 184, 240), (10, 14, 20)),
            "disabled": ((66, 69, 74), (72, 76, 82), (60, 63, 68), (36, 38, 42))}[state]
        paint(img, border, rrect_mask(size, outer, 3))
        paint(img, vgradient(size, top, bottom, 1, 16), rrect_mask(size, inner, 2))
        paint(img, mark, stroke_mask(size, tick, 2.0))
    return img


# ---- key box ------------------------------------------------------------------------


def make_edit(enabled):
    size = EDIT_SIZE
    img = transparent(size)
    corners = (True, False, False, True)
    box = (0, 0, size[0] + 6, size[1])       # the right edge runs under the drop button
    if enabled:
        paint(img, BUTTON_BORDER, rrect_mask(size, box, 4, corners))
        paint(img, FIELD, rrect_mask(size, (1, 1, size[0] + 6, size[1] - 1), 3, corners))
        paint(img, (4, 5, 6), rrect_mask(size, (3, 1, size[0], 2), 0))
    else:
        paint(img, (62, 65, 70), rrect_mask(size, box, 4, corners))
        paint(img, (38, 40, 44), rrect_mask(size, (1, 1, size[0] + 6, size[1] - 1), 3, corners))
    return img


def make_drop_button(state):
    size = DROP_SIZE
    img = transparent(size)
    corners = (False, True, True, False)
    outer = (0, 0, size[0], size[1])
    inner = (1, 1, size[0] - 1, size[1] - 1)
    looks = {"normal": (BUTTON_BORDER, vgradient(size, BUTTON_TOP, BUTTON_BOTTOM), GLYPH),
             "hover": (ACCENT, vgradient(size, HOVER_TOP, HOVER_BOTTOM), ACCENT),
             "pressed": (ACCENT_DEEP, vgradient(size, SILVER_BOTTOM, SILVER_TOP), (22, 26, 32)),
             "disabled": (DISABLED_BORDER, solid(size, (52, 54, 58)), (92, 95, 100))}
    border, fill, chevron = looks[state]
    paint(img, border, rrect_mask(size, outer, 4, corners))
    paint(img, fill, rrect_mask(size, inner, 3, corners))
    dy = 0.6 if state == "pressed" else 0.0
    paint(img, chevron, polygon_mask(size, [(5.5, 9 + dy), (14.5, 9 + dy), (10, 14 + dy)]))
    return img


def list_strip_row(width):
    """One row of the drop-down's frame: border, fill, the list's own black, fill, border."""
    row = [FIELD] * width
    row[0] = row[-1] = BUTTON_BORDER
    for x in range(4, width - 4):
        row[x] = (0, 0, 0)
    return row


def make_list_middle():
    img = Image.new("RGB", (LIST_PANEL_WIDTH, 4))
    row = list_strip_row(LIST_PANEL_WIDTH)
    img.putdata(row * 4)
    return img


def make_list_bottom():
    width = LIST_PANEL_WIDTH
    img = Image.new("RGB", (width, 6))
    row = list_strip_row(width)
    fill_row = [BUTTON_BORDER] + [FIELD] * (width - 2) + [BUTTON_BORDER]
    img.putdata(row * 4 + fill_row + [BUTTON_BORDER] * width)
    return img


# ---- status pictures -------------------------------------------------------------------


def make_online():
    size = STATUS_GLYPH_SIZE
    img = transparent(size)
    paint(img, (90, 214, 150), ring_mask(size, (3, 3, 29, 29), 13, 1.5), 0.45)
    paint(img, vgradient(size, (104, 226, 160), (40, 160, 96), 6, 26), ellipse_mask(size, (6, 6, 26, 26)))
    paint(img, (255, 255, 255), stroke_mask(size, [(11, 16.5), (14.5, 20), (21, 12.5)], 2.4))
    return img


def make_warning():
    size = STATUS_GLYPH_SIZE
    img = transparent(size)
    tri = [(16, 4.5), (29, 27.5), (3, 27.5)]
    paint(img, (120, 78, 10), polygon_mask(size, tri))
    paint(img, vgradient(size, (255, 206, 84), (232, 150, 30), 6, 27),
          polygon_mask(size, [(16, 7), (26.8, 26.2), (5.2, 26.2)]))
    paint(img, (36, 26, 8), stroke_mask(size, [(16, 12.5), (16, 19)], 2.6))
    paint(img, (36, 26, 8), ellipse_mask(size, (14.6, 21.4, 17.4, 24.2)))
    return img


def make_osd_badge():
    """The status window: keyboard, arrow, display: the keys now go to the device."""
    size = BADGE_SIZE
    img = transparent(size)
    box = (3, 3, size[0] - 3, size[1] - 3)
    glow = rrect_mask(size, box, 14).filter(ImageFilter.GaussianBlur(2)).point(lambda v: round(v * 0.55))
    paint(img, (0, 0, 0), glow)
    body = rrect_mask(size, box, 14)
    paint(img, vgradient(size, (40, 44, 51), (18, 20, 24), 3, size[1] - 3), body, 0.9)
    paint(img, ACCENT, ring_mask(size, box, 14, 1.5))
    # keyboard
    kb = (16, 16, 52, 34)
    paint(img, GLYPH, ring_mask(size, kb, 3, 1.5))
    for row, y in enumerate((20, 25)):
        for i in range(5 - row):
            x = 20 + i * 6 + row * 3
            paint(img, GLYPH, rrect_mask(size, (x, y, x + 4, y + 3), 0.8))
    paint(img, GLYPH, rrect_mask(size, (25, 29.5, 43, 31.5), 0.8))
    # arrow
    paint(img, ACCENT, stroke_mask(size, [(59, 25), (72, 25)], 2.2))
    paint(img, ACCENT, polygon_mask(size, [(71, 20), (78, 25), (71, 30)]))
    # display
    screen = (85, 13, 113, 32)
    paint(img, ACCENT, ring_mask(size, screen, 2.5, 1.6))
    paint(img, ACCENT, rrect_mask(size, (89, 17, 109, 28), 1), 0.55)
    paint(img, ACCENT, rrect_mask(size, (97, 32, 101, 35), 0))
    paint(img, ACCENT, rrect_mask(size, (92, 35, 106, 37), 1))
    return img


# ---- icon -----------------------------------------------------------------------------


def make_icon_image(side):
    img = transparent((side, side))
    inset = 0 if side <= 16 else side / 32
    draw_emblem(img, inset, inset, side - 2 * inset)
    return img


def ico_entry_dib(img):
    """32-bit BGRA DIB with its AND mask, as an ICO file stores an image."""
    w, h = img.size
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in range(h - 1, -1, -1):   # bottom-up
        row = bytearray()
        for x in range(w):
            r, g, b, a = img.getpixel((x, y))
            row += bytes((b, g, r, a))
        rows.append(bytes(row))
    mask_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        bits = bytearray(mask_stride)
        for x in range(w):
            if img.getpixel((x, y))[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + b"".join(rows) + bytes(mask)


def write_ico(path, images):
    entries = [ico_entry_dib(img) for img in images]
    out = io.BytesIO()
    out.write(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for img, data in zip(images, entries):
        w, h = img.size
        out.write(struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset))
        offset += len(data)
    for data in entries:
        out.write(data)
    with open(path, "wb") as f:
        f.write(out.getvalue())


# ---- output ---------------------------------------------------------------------------


def save_png(img, path):
    img.save(path, format="PNG", optimize=False, compress_level=9)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                             os.pardir, "resource")
    folders = {name: os.path.join(root, name)
               for name in ("background", "status", "tab", "button", "checkbox", "combobox")}
    for folder in folders.values():
        os.makedirs(folder, exist_ok=True)

    def out(folder, name):
        return os.path.join(folders[folder], name)

    background, inside = make_background()
    save_png(background, out("background", "DV_bg02.png"))
    save_png(make_shadow(inside), out("background", "DV_bg02_shadow.png"))

    hot_key_page = make_hot_key_page(background)
    other_page = make_other_page(background)
    check_page_matches_background(background, hot_key_page, hot_key_page_controls())
    check_page_matches_background(background, other_page, other_page_controls())
    save_png(hot_key_page, out("tab", "tab_bg01.png"))
    save_png(other_page, out("tab", "tab_bg02.png"))
    for name in ("hot_key", "setting", "about"):
        save_png(make_tab(False), out("tab", name + "_n.png"))
        save_png(make_tab(True), out("tab", name + "_o.png"))

    for suffix, state in (("n", "normal"), ("o", "hover"), ("d", "pressed"), ("un", "disabled")):
        save_png(make_button(BUTTON_SIZE, state), out("button", "button_%s.png" % suffix))
        save_png(make_drop_button(state), out("combobox", "down_button_%s.png" % suffix))
    for suffix, state in (("n", "normal"), ("o", "hover"), ("d", "pressed")):
        save_png(make_close(state), out("button", "x_%s.png" % suffix))

    for suffix, state in (("n", "normal"), ("o", "hover"), ("un", "disabled")):
        save_png(make_check(False, state), out("checkbox", "check_%s.png" % suffix))
        save_png(make_check(True, state), out("checkbox", "check_c_%s.png" % suffix))

    save_png(make_edit(True), out("combobox", "combobox_bg01.png"))
    save_png(make_edit(False), out("combobox", "combobox_bg01_un.png"))
    make_list_middle().save(out("combobox", "combo_bg_middle.bmp"), format="BMP")
    make_list_bottom().save(out("combobox", "combo_bg_down.bmp"), format="BMP")

    save_png(make_online(), out("status", "on.png"))
    save_png(make_warning(), out("status", "warning.png"))
    save_png(make_osd_badge(), out("status", "osd001.png"))

    write_ico(os.path.join(root, "icon.ico"), [make_icon_image(side) for side in (16, 32, 48)])


if __name__ == "__main__":
    main()
