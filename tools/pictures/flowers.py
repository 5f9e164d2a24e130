"""The five flower pictures that carry the kana glyphs, the score and lives icons,
the spark of the particle bursts and the program icon."""
import io
import math
import struct

import numpy as np
from PIL import Image, ImageFilter

from common import (KLEE, PAL, blossom, petal_path, render_svg, save_png, out_path)

C = 64  # centre of the 128 x 128 flower pictures


def radial(gid, stops, r, cx=C, cy=C, fx=None, fy=None):
    fx = cx if fx is None else fx
    fy = cy if fy is None else fy
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>'
                for o, c, a in stops)
    return (f'<radialGradient id="{gid}" gradientUnits="userSpaceOnUse" cx="{cx}" cy="{cy}" '
            f'r="{r}" fx="{fx}" fy="{fy}">{s}</radialGradient>')


def centre_disc(colour, r=31):
    """The centre the glyph sits on: an opaque core (to 0.72 (r + 9)) that melts into the
    petals. The glyph is drawn at twice the flower's scale, so a 40 px chart cell covers the
    picture's middle 80 x 80 pixels and its ink reaches about 35 pixels from the centre.
    The core's colour is chosen for the glyph tint the game gives this flower (Flower::Tints):
    a contrast of at least 3 : 1 against the tint (the glyph's fill) and, where the tint
    allows it, against the tint times the chart's dark outline as well."""
    defs = radial("core", [(0, colour, 1), (0.72, colour, 1), (1, colour, 0)], r + 9)
    return defs, f'<circle cx="{C}" cy="{C}" r="{r + 9}" fill="url(#core)"/>'


def stamen_ring(n, r0, r1, stem, tip, seed=0, width=0.9, tipr=1.7):
    rng = np.random.default_rng(seed)
    out = ""
    for k in range(n):
        a = 2 * math.pi * k / n + rng.random() * 0.15
        rr = r1 - rng.random() * (r1 - r0) * 0.35
        x0, y0 = C + math.cos(a) * r0, C + math.sin(a) * r0
        x1, y1 = C + math.cos(a) * rr, C + math.sin(a) * rr
        out += (f'<line x1="{x0:.2f}" y1="{y0:.2f}" x2="{x1:.2f}" y2="{y1:.2f}" stroke="{stem}" '
                f'stroke-width="{width}" stroke-linecap="round"/>'
                f'<circle cx="{x1:.2f}" cy="{y1:.2f}" r="{tipr}" fill="{tip}"/>')
    return out


def with_shadow(img, radius=2.5, offset=(1, 2), alpha=0.45):
    """Puts a soft dark shadow under a sprite so that it reads on light and dark scenes."""
    a = img.split()[3]
    sh = Image.new("RGBA", img.size, (40, 20, 30, 0))
    m = a.filter(ImageFilter.GaussianBlur(radius)).point(lambda v: int(v * alpha))
    sh.putalpha(m)
    base = Image.new("RGBA", img.size, (0, 0, 0, 0))
    base.alpha_composite(sh, offset)
    base.alpha_composite(img)
    return base


def sakura():
    # Cherry blossom: five notched petals, pale at the base, pink at the tips.
    R = 60
    defs = radial("pet", [(0, "#fff0f3", 1), (0.5, "#ffe3ea", 1), (0.8, "#f7a9bd", 1),
                          (1, "#e77d9b", 1)], R)
    # The green glyph (luminance 0.57) needs a ground of luminance 0.105 to 0.157 to stand 3 : 1
    # from both its fill and its outline: a deep rose heart of 0.14, wide enough for the ink.
    cd, cdisc = centre_disc("#a84a66", r=37)
    body = ""
    for k in range(5):
        a = k * 72 - 90
        body += (f'<path d="{petal_path(C, C, R, a, width=0.6, notch=0.26)}" fill="url(#pet)" '
                 f'stroke="#c9587a" stroke-width="1.3" stroke-linejoin="round"/>')
        # a fine vein down the middle of the petal
        t = math.radians(a)
        body += (f'<path d="M{C + math.cos(t) * 36:.1f},{C + math.sin(t) * 36:.1f} '
                 f'L{C + math.cos(t) * 50:.1f},{C + math.sin(t) * 50:.1f}" stroke="#e996ad" '
                 f'stroke-width="0.9" stroke-linecap="round"/>')
    body += cdisc + stamen_ring(15, 34, 41, "#f3b6c6", "#fbe08a", seed=1)
    return defs + cd, body


def chrysanthemum():
    # Chrysanthemum: two rings of narrow golden petals around a cream heart.
    defs = radial("petA", [(0, "#fff3c9", 1), (0.55, "#ffe08a", 1), (0.85, "#f4b23b", 1),
                           (1, "#de8a1e", 1)], 61)
    defs += radial("petB", [(0, "#fff6d8", 1), (0.55, "#ffe7a3", 1), (1, "#f2b94b", 1)], 52)
    cd, cdisc = centre_disc("#fffaea")
    body = ""
    for ring, (n, R, w, fill, off) in enumerate([(22, 61, 4.6, "petA", 0),
                                                  (22, 52, 4.4, "petB", 360 / 44)]):
        for k in range(n):
            a = math.radians(k * 360 / n + off)
            c, s = math.cos(a), math.sin(a)

            def P(u, v):
                return f"{C + u * c - v * s:.2f},{C + u * s + v * c:.2f}"
            body += (f'<path d="M{P(14, 0)} C{P(24, w)} {P(R - 6, w)} {P(R, 0)} '
                     f'C{P(R - 6, -w)} {P(24, -w)} {P(14, 0)} Z" fill="url(#{fill})" '
                     f'stroke="#b86d14" stroke-width="0.8"/>')
    body += cdisc
    body += (f'<circle cx="{C}" cy="{C}" r="32.5" fill="none" stroke="#f0c55a" '
             f'stroke-width="1.2" stroke-dasharray="2 2.2" opacity="0.9"/>')
    return defs + cd, body


def camellia():
    # Camellia: two leaves behind, six round crimson petals, a crown of gold stamens.
    defs = radial("pet", [(0, "#ffd9d6", 1), (0.52, "#f4a19c", 1), (0.7, "#de4b4f", 1),
                          (1, "#a81d33", 1)], 62)
    defs += ('<linearGradient id="leaf" x1="0" y1="0" x2="1" y2="1">'
             '<stop offset="0" stop-color="#5f9a58"/><stop offset="1" stop-color="#2f5a35"/>'
             '</linearGradient>')
    # The mint glyph (luminance 0.50) needs 0.105 to 0.133: a wine-red heart of 0.12.
    cd, cdisc = centre_disc("#a04258", r=37)
    body = ""
    for a in (35, 215):
        t = math.radians(a)
        c, s = math.cos(t), math.sin(t)

        def P(u, v):
            return f"{C + u * c - v * s:.2f},{C + u * s + v * c:.2f}"
        body += (f'<path d="M{P(30, 0)} C{P(42, 14)} {P(56, 12)} {P(63, 0)} '
                 f'C{P(56, -12)} {P(42, -14)} {P(30, 0)} Z" fill="url(#leaf)" '
                 f'stroke="#22442a" stroke-width="1"/>'
                 f'<path d="M{P(33, 0)} L{P(60, 0)}" stroke="#9cc48e" stroke-width="0.8"/>')
    for k in range(6):
        t = math.radians(k * 60 + 10)
        px, py = C + math.cos(t) * 33, C + math.sin(t) * 33
        body += (f'<circle cx="{px:.2f}" cy="{py:.2f}" r="25" fill="url(#pet)" '
                 f'stroke="#8d1a2d" stroke-width="1.2"/>')
    body += cdisc
    body += stamen_ring(26, 34, 42, "#f1d27a", "#e0a726", seed=3, width=1.1, tipr=1.9)
    return defs + cd, body


def plum():
    # Plum blossom: five round rose petals, red calyx tips between them, long stamens.
    defs = radial("pet", [(0, "#fff1f4", 1), (0.5, "#fde0e8", 1), (0.66, "#e65a84", 1),
                          (1, "#a3194a", 1)], 61)
    # The green glyph (luminance 0.36) and its outline (0.002) are only 7.8 : 1 apart, so no
    # ground stands 3 : 1 from both: the heart (0.08) gives the fill its 3 : 1 and the outline
    # 2.5 : 1, the most it can have beside that.
    cd, cdisc = centre_disc("#8a3048", r=37)
    body = ""
    for k in range(5):
        t = math.radians(k * 72 - 90 + 36)
        c, s = math.cos(t), math.sin(t)

        def P(u, v):
            return f"{C + u * c - v * s:.2f},{C + u * s + v * c:.2f}"
        # a small pointed sepal showing between two petals
        body += (f'<path d="M{P(40, -6)} Q{P(50, -3)} {P(55, 0)} Q{P(50, 3)} {P(40, 6)} Z" '
                 f'fill="#8a2a3a" stroke="#5a1624" stroke-width="0.8"/>')
    for k in range(5):
        t = math.radians(k * 72 - 90)
        px, py = C + math.cos(t) * 34, C + math.sin(t) * 34
        body += (f'<circle cx="{px:.2f}" cy="{py:.2f}" r="27" fill="url(#pet)" '
                 f'stroke="#7a1236" stroke-width="1.2"/>')
    body += cdisc
    body += stamen_ring(20, 34, 46, "#e7a0b4", "#e3b43c", seed=4, width=0.8, tipr=1.6)
    return defs + cd, body


def morning_glory():
    # Morning glory: a violet trumpet with a white star running out from its heart.
    pts = []
    for k in range(5):
        for j in range(12):
            a = math.radians(k * 72 - 90 + j * 6)
            bump = 1.0 + 0.04 * math.sin(math.pi * j / 12)
            pts.append((C + math.cos(a) * 60 * bump, C + math.sin(a) * 60 * bump))
    rim = "M" + " L".join(f"{x:.2f},{y:.2f}" for x, y in pts) + " Z"
    defs = radial("pet", [(0, "#ffffff", 1), (0.45, "#f4efff", 1), (0.62, "#a987ec", 1),
                          (0.85, "#6a44c6", 1), (1, "#4b2a9c", 1)], 61)
    cd, cdisc = centre_disc("#fdfbff", r=31)
    body = (f'<path d="{rim}" fill="url(#pet)" stroke="#3a1f7a" stroke-width="1.4" '
            f'stroke-linejoin="round"/>')
    for k in range(5):
        t = math.radians(k * 72 - 90 + 36)
        c, s = math.cos(t), math.sin(t)

        def P(u, v):
            return f"{C + u * c - v * s:.2f},{C + u * s + v * c:.2f}"
        body += (f'<path d="M{P(20, -6)} Q{P(45, -1.5)} {P(59, 0)} Q{P(45, 1.5)} {P(20, 6)} Z" '
                 f'fill="#ffffff" opacity="0.85"/>')
        body += (f'<path d="M{P(24, 0)} L{P(58, 0)}" stroke="#d9ccff" stroke-width="0.8"/>')
    body += cdisc
    body += (f'<circle cx="{C}" cy="{C}" r="35" fill="none" stroke="#e9defe" '
             f'stroke-width="1.5" opacity="0.8"/>')
    return defs + cd, body


FLOWERS = [sakura, chrysanthemum, camellia, plum, morning_glory]


def make_flowers():
    for i, fn in enumerate(FLOWERS):
        defs, body = fn()
        img = render_svg(128, 128, body, defs, scale=4)
        save_png(with_shadow(img), "image", "flower", f"flower_{i + 1}.png")


def make_score_icon():
    # A gold coin with a cherry blossom stamped into it.
    defs = ('<radialGradient id="g" cx="0.38" cy="0.32" r="0.8">'
            '<stop offset="0" stop-color="#fff4c2"/><stop offset="0.45" stop-color="#f1c85a"/>'
            '<stop offset="1" stop-color="#a8741f"/></radialGradient>'
            '<linearGradient id="rim" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#fde49a"/><stop offset="1" stop-color="#7d5316"/>'
            '</linearGradient>')
    body = ('<circle cx="32" cy="33" r="30" fill="#3a2410"/>'
            '<circle cx="32" cy="32" r="28.5" fill="url(#rim)" stroke="#5a3a10" stroke-width="1.5"/>'
            '<circle cx="32" cy="32" r="23" fill="url(#g)" stroke="#8a5d1a" stroke-width="1.5"/>')
    # the blossom stamped deep into the face, so that it still shows at 25 pixels
    body += blossom(32, 33.5, 19, fill="#7a4c10", edge="#7a4c10", centre="#7a4c10",
                    stamen="#7a4c10", notch=0.22, opacity=0.55)
    body += blossom(32, 32, 19, fill="#c7862a", edge="#6a420e", centre="#fff1b8",
                    stamen="#fff1b8", notch=0.22)
    body += '<ellipse cx="22" cy="17" rx="9" ry="4" fill="#ffffff" opacity="0.55" transform="rotate(-30 22 17)"/>'
    save_png(render_svg(64, 64, body, defs, scale=4), "image", "score.png")


def make_lives_icon():
    # A glossy sakura-pink heart with a dark rim, readable at 25 pixels.
    heart = ("M32,56 C26,50 6,38 6,22 C6,12 13,6 21,6 C26,6 30,9 32,13 "
             "C34,9 38,6 43,6 C51,6 58,12 58,22 C58,38 38,50 32,56 Z")
    defs = ('<radialGradient id="h" cx="0.38" cy="0.3" r="0.85">'
            '<stop offset="0" stop-color="#ffd3de"/><stop offset="0.45" stop-color="#f0648d"/>'
            '<stop offset="1" stop-color="#a3163f"/></radialGradient>')
    body = (f'<path d="{heart}" fill="#3b0a1a" transform="translate(0,1.5)"/>'
            f'<path d="{heart}" fill="url(#h)" stroke="#5c0c25" stroke-width="3" '
            f'stroke-linejoin="round"/>'
            '<path d="M14,20 C14,14 18,11 23,11" stroke="#ffffff" stroke-width="4" '
            'stroke-linecap="round" fill="none" opacity="0.8"/>')
    body += blossom(40, 34, 8, fill="#ffffff", edge="#f3a0b8", centre="#ffe27a",
                    stamen="#f48fb1", opacity=0.95)
    save_png(render_svg(64, 64, body, defs, scale=4), "image", "combo.png")


def make_particles():
    # A soft white spark in the cell (32, 32)-(64, 64); the game tints it and adds it.
    img = np.zeros((64, 64, 4), np.float32)
    yy, xx = np.mgrid[0:32, 0:32].astype(np.float32)
    dx, dy = xx - 15.5, yy - 15.5
    r = np.sqrt(dx * dx + dy * dy)
    glow = np.exp(-(r / 6.0) ** 2) * 0.9 + np.exp(-(r / 11.0) ** 2) * 0.35
    ray = (np.exp(-(dx / 1.3) ** 2) + np.exp(-(dy / 1.3) ** 2)) * np.exp(-(r / 13.0) ** 2) * 0.45
    a = np.clip(glow + ray, 0, 1) * np.clip((15.5 - r) / 3.0, 0, 1)
    img[32:, 32:, :3] = 255
    img[32:, 32:, 3] = a * 255
    save_png(Image.fromarray(img.astype(np.uint8), "RGBA"), "particle", "particles.png")


def icon_picture(size):
    """The program icon: a cherry blossom carrying the kana あ."""
    R = 31
    defs = ('<radialGradient id="pet" gradientUnits="userSpaceOnUse" cx="32" cy="32" r="31">'
            '<stop offset="0" stop-color="#fff4f7"/><stop offset="0.5" stop-color="#ffe0e9"/>'
            '<stop offset="0.85" stop-color="#f293b0"/><stop offset="1" stop-color="#d9587f"/>'
            '</radialGradient>')
    petals = [petal_path(32, 32, R, k * 72 - 90, width=0.72, notch=0.2) for k in range(5)]
    # outlines first, then the fills over them: only the outer edge of the flower is lined
    body = "".join(f'<path d="{p}" fill="#a3305a" stroke="#a3305a" stroke-width="3.2" '
                   f'stroke-linejoin="round"/>' for p in petals)
    body += "".join(f'<path d="{p}" fill="url(#pet)"/>' for p in petals)
    body += '<circle cx="32" cy="32" r="19" fill="#fff8fa"/>'
    # the kana fills most of the picture; at 16 pixels it is drawn heavier
    heavy = 1.0 if size >= 32 else 2.0
    body += (f'<text x="32" y="44" font-family="{KLEE}" font-weight="600" font-size="34" '
             f'text-anchor="middle" fill="#2219b2" stroke="#140c50" stroke-width="{heavy}" '
             f'stroke-linejoin="round">あ</text>')
    return render_svg(64, 64, body, defs, scale=max(1, 1024 // size) if size < 256 else 2,
                      size=(size, size))


def make_icon():
    entries = []
    for size in (16, 32, 48, 256):
        img = icon_picture(size)
        if size == 256:
            buf = io.BytesIO()
            img.save(buf, format="PNG", optimize=True)
            entries.append((size, buf.getvalue()))
            continue
        px = np.asarray(img, np.uint8)
        bgra = px[::-1, :, [2, 1, 0, 3]].tobytes()          # rows bottom-up, BGRA
        row = ((size + 31) // 32) * 4                        # AND mask rows, 32-bit padded
        mask = bytearray()
        for y in range(size - 1, -1, -1):
            bits = bytearray(row)
            for x in range(size):
                if px[y, x, 3] < 128:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        head = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                           len(bgra) + len(mask), 0, 0, 0, 0)
        entries.append((size, head + bgra + bytes(mask)))
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for size, blob in entries:
        s = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for _, blob in entries:
        out += blob
    with open(out_path("icon", "vorelin.ico"), "wb") as f:
        f.write(out)


def make_all():
    make_flowers()
    make_score_icon()
    make_lives_icon()
    make_particles()
    make_icon()
