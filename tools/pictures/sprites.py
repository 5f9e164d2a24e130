"""Title, press prompt, ready banner, butterfly sheet, shoji door, bottom panel,
mouth shapes, studio logo and pause screen."""
import math

import numpy as np
from PIL import Image, ImageFilter

from common import (BRUSH, KLEE, PAL, SANS, SERIF, SERIF_JP, apply_texture, blossom,
                    petal_path, render_svg, save_jpg, save_png, washi)
from flowers import with_shadow

GOLD_GRAD = ('<linearGradient id="{id}" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#fff3c4"/><stop offset="0.45" stop-color="#f2cd6a"/>'
             '<stop offset="0.55" stop-color="#d9a441"/><stop offset="1" stop-color="#a8741f"/>'
             '</linearGradient>')


def make_title():
    # "Vorelin" in gold over a ribbon of kana, with a red seal and a blossom spray.
    W, H = 270, 150
    defs = GOLD_GRAD.format(id="gold")
    defs += ('<filter id="soft" x="-20%" y="-20%" width="140%" height="140%">'
             '<feGaussianBlur stdDeviation="3"/></filter>')
    body = ""
    # soft dark glow behind the letters so that they read on any part of the picture
    body += (f'<text x="135" y="82" font-family="{SERIF}" font-weight="bold" font-style="italic" '
             f'font-size="70" text-anchor="middle" fill="#3a1020" stroke="#3a1020" '
             f'stroke-width="10" opacity="0.45" filter="url(#soft)">Vorelin</text>')
    body += (f'<text x="135" y="80" font-family="{SERIF}" font-weight="bold" font-style="italic" '
             f'font-size="70" text-anchor="middle" fill="#5a1a2c" stroke="#5a1a2c" '
             f'stroke-width="7" stroke-linejoin="round">Vorelin</text>')
    body += (f'<text x="135" y="80" font-family="{SERIF}" font-weight="bold" font-style="italic" '
             f'font-size="70" text-anchor="middle" fill="url(#gold)" stroke="#fff6d6" '
             f'stroke-width="1" stroke-linejoin="round">Vorelin</text>')
    # the ribbon of kana underneath
    body += ('<path d="M28,98 L242,98 L252,110 L242,122 L28,122 L18,110 Z" fill="#b8405e" '
             'stroke="#f2cd6a" stroke-width="2"/>'
             '<path d="M32,102 L238,102" stroke="#e6889f" stroke-width="1"/>')
    body += (f'<text x="135" y="117" font-family="{KLEE}" font-weight="600" font-size="17" '
             f'text-anchor="middle" fill="#fff4f6" letter-spacing="3">あいうえお・アイウエオ</text>')
    # the red seal with 音 (sound)
    body += ('<rect x="228" y="14" width="34" height="34" rx="5" fill="#c9412f" '
             'stroke="#7d1f15" stroke-width="1.5" transform="rotate(6 245 31)"/>')
    body += (f'<text x="245" y="42" font-family="{SERIF_JP}" font-weight="bold" font-size="25" '
             f'text-anchor="middle" fill="#fff1e6" transform="rotate(6 245 31)">音</text>')
    body += blossom(22, 36, 15, rot=10, fill="#fbd3dd", edge="#c9587a")
    body += blossom(44, 22, 9, rot=40, fill="#f8bccb", edge="#c9587a")
    body += blossom(250, 124, 10, rot=20, fill="#fbd3dd", edge="#c9587a")
    img = render_svg(W, H, body, defs, scale=3)
    save_png(img, "image", "title.png")


def make_press():
    W, H = 220, 56
    defs = ('<linearGradient id="t" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#ffe0ea"/>'
            '</linearGradient>')
    body = ('<rect x="8" y="10" width="204" height="36" rx="18" fill="#2a1620" opacity="0.55"/>'
            '<rect x="8" y="10" width="204" height="36" rx="18" fill="none" stroke="#f2cd6a" '
            'stroke-width="1.6"/>')
    body += (f'<text x="110" y="36" font-family="{SANS}" font-weight="bold" font-size="21" '
             f'text-anchor="middle" letter-spacing="2" fill="url(#t)" stroke="#8a2346" '
             f'stroke-width="0.8">PRESS SPACE</text>')
    body += blossom(12, 28, 9, rot=5, fill="#fbd3dd", edge="#c9587a")
    body += blossom(208, 28, 9, rot=40, fill="#fbd3dd", edge="#c9587a")
    save_png(render_svg(W, H, body, defs, scale=4), "image", "press.png")


def make_practice_hint():
    # The title's second prompt, in the look of the press prompt: P opens the practice set-up.
    W, H = 220, 56
    defs = ('<linearGradient id="t" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#ffe0ea"/>'
            '</linearGradient>')
    body = ('<rect x="8" y="10" width="204" height="36" rx="18" fill="#2a1620" opacity="0.55"/>'
            '<rect x="8" y="10" width="204" height="36" rx="18" fill="none" stroke="#f2cd6a" '
            'stroke-width="1.6"/>')
    body += (f'<text x="110" y="36" font-family="{SANS}" font-weight="bold" font-size="21" '
             f'text-anchor="middle" letter-spacing="2" fill="url(#t)" stroke="#8a2346" '
             f'stroke-width="0.8">P: PRACTICE</text>')
    body += blossom(12, 28, 9, rot=25, fill="#fbd3dd", edge="#c9587a")
    body += blossom(208, 28, 9, rot=60, fill="#fbd3dd", edge="#c9587a")
    save_png(render_svg(W, H, body, defs, scale=4), "image", "practice.png")


def make_ring():
    # The ring drawn around the flower a practice round marks after a miss: white, so that the
    # game tints it; a solid band with a soft glow on both sides.
    W = H = 128
    defs = ('<filter id="glow" x="-20%" y="-20%" width="140%" height="140%">'
            '<feGaussianBlur stdDeviation="4"/></filter>')
    body = ('<circle cx="64" cy="64" r="52" fill="none" stroke="#ffffff" stroke-width="14" '
            'opacity="0.7" filter="url(#glow)"/>'
            '<circle cx="64" cy="64" r="52" fill="none" stroke="#ffffff" stroke-width="7"/>')
    save_png(render_svg(W, H, body, defs, scale=4), "image", "ring.png")


def make_ready():
    W, H = 400, 135
    defs = GOLD_GRAD.format(id="gold")
    defs += ('<linearGradient id="band" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#e25b6f"/><stop offset="0.5" stop-color="#c2334f"/>'
             '<stop offset="1" stop-color="#8e1d3a"/></linearGradient>'
             '<linearGradient id="tail" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#a8294a"/><stop offset="1" stop-color="#6e1430"/>'
             '</linearGradient>')
    body = ""
    # ribbon tails
    body += ('<path d="M6,40 L62,40 L62,112 L6,112 L24,76 Z" fill="url(#tail)" stroke="#4e0c22" stroke-width="2"/>'
             '<path d="M394,40 L338,40 L338,112 L394,112 L376,76 Z" fill="url(#tail)" stroke="#4e0c22" stroke-width="2"/>')
    body += ('<path d="M40,20 Q200,4 360,20 L360,104 Q200,88 40,104 Z" fill="url(#band)" '
             'stroke="url(#gold)" stroke-width="5"/>'
             '<path d="M52,30 Q200,15 348,30" stroke="#f7a3b4" stroke-width="2" fill="none" opacity="0.8"/>'
             '<path d="M52,94 Q200,79 348,94" stroke="#f2cd6a" stroke-width="1.5" fill="none" opacity="0.9"/>')
    body += (f'<text x="178" y="82" font-family="{SANS}" font-weight="bold" font-size="52" '
             f'text-anchor="middle" letter-spacing="4" fill="#4a0c20" opacity="0.5" '
             f'transform="translate(2,3)">READY</text>'
             f'<text x="178" y="82" font-family="{SANS}" font-weight="bold" font-size="52" '
             f'text-anchor="middle" letter-spacing="4" fill="url(#gold)" stroke="#5a1430" '
             f'stroke-width="1.5">READY</text>')
    # the seal with 用意
    body += ('<circle cx="316" cy="62" r="27" fill="#fff6e8" stroke="url(#gold)" stroke-width="3.5"/>')
    body += (f'<text x="316" y="61" font-family="{BRUSH}" font-size="27" text-anchor="middle" '
             f'fill="#2a2125" stroke="#2a2125" stroke-width="1.1">用</text>'
             f'<text x="316" y="85" font-family="{BRUSH}" font-size="27" '
             f'text-anchor="middle" fill="#2a2125" stroke="#2a2125" stroke-width="1.1">意</text>')
    body += blossom(52, 26, 14, rot=12, fill="#fbd3dd", edge="#c9587a")
    body += blossom(348, 106, 12, rot=50, fill="#fbd3dd", edge="#c9587a")
    save_png(render_svg(W, H, body, defs, scale=3), "image", "ready.png")


def butterfly_svg(cx, cy, flap, tilt, s=1.0):
    """One butterfly: flap 1 = wings fully spread, near 0 = wings closed up, seen edge on."""
    k = max(0.12, flap)
    g = f'<g transform="translate({cx:.2f},{cy:.2f}) rotate({tilt:.2f}) scale({s})">'
    for side in (-1, 1):
        g += f'<g transform="scale({side * k:.3f},1)">'
        g += ('<path d="M2,-4 C14,-40 52,-46 60,-30 C66,-18 52,-4 30,2 C18,4 8,2 2,-4 Z" '
              'fill="url(#fw)" stroke="#5a2038" stroke-width="1.6"/>'
              '<path d="M2,2 C20,6 44,12 42,30 C40,44 22,46 12,34 C6,26 2,14 2,2 Z" '
              'fill="url(#hw)" stroke="#5a2038" stroke-width="1.6"/>'
              '<path d="M6,-4 C22,-24 40,-34 56,-30" stroke="#a3476a" stroke-width="1" fill="none"/>'
              '<path d="M6,-2 C22,-10 36,-12 50,-12" stroke="#a3476a" stroke-width="0.9" fill="none"/>'
              '<circle cx="46" cy="-28" r="4" fill="#ffffff" opacity="0.85"/>'
              '<circle cx="54" cy="-22" r="2.5" fill="#ffffff" opacity="0.8"/>'
              '<circle cx="24" cy="30" r="5" fill="#f2cd6a" stroke="#8a5a1a" stroke-width="0.8"/>')
        g += '</g>'
    g += ('<ellipse cx="0" cy="2" rx="3.2" ry="17" fill="#3b2430"/>'
          '<circle cx="0" cy="-16" r="4" fill="#3b2430"/>'
          '<path d="M-1,-18 C-6,-30 -10,-34 -14,-36" stroke="#3b2430" stroke-width="1.3" fill="none"/>'
          '<path d="M1,-18 C6,-30 10,-34 14,-36" stroke="#3b2430" stroke-width="1.3" fill="none"/>'
          '<circle cx="-14" cy="-36" r="1.8" fill="#3b2430"/><circle cx="14" cy="-36" r="1.8" fill="#3b2430"/>')
    return g + '</g>'


def make_butterfly():
    # 36 frames of 200 x 133, five to a row (the last row holds one frame).
    defs = ('<linearGradient id="fw" x1="0" y1="0" x2="1" y2="0">'
            '<stop offset="0" stop-color="#f7a8c0"/><stop offset="0.6" stop-color="#ee7fa2"/>'
            '<stop offset="1" stop-color="#c94c78"/></linearGradient>'
            '<linearGradient id="hw" x1="0" y1="0" x2="1" y2="1">'
            '<stop offset="0" stop-color="#fbd3de"/><stop offset="1" stop-color="#e88cad"/>'
            '</linearGradient>')
    body = ""
    for i in range(36):
        # six wing beats per loop (one every 6 frames) and a figure-of-eight drift that
        # comes back to its start; the path keeps right of the girl's waving hand
        t = i / 36.0
        flap = 0.5 + 0.5 * math.cos(2 * math.pi * 6 * t)
        cx = 135 + 22 * math.sin(2 * math.pi * t)
        cy = 76 + 16 * math.sin(4 * math.pi * t) - 3 * math.cos(2 * math.pi * 6 * t)
        tilt = 12 * math.cos(2 * math.pi * t)
        ox, oy = (i % 5) * 200, (i // 5) * 133
        body += (f'<clipPath id="c{i}"><rect x="0" y="0" width="200" height="133"/></clipPath>'
                 f'<g clip-path="url(#c{i})" transform="translate({ox},{oy})">'
                 f'{butterfly_svg(cx, cy, flap, tilt, 0.62)}</g>')
    img = render_svg(1000, 1064, body, defs, scale=2)
    save_png(with_shadow(img, radius=2, offset=(2, 3), alpha=0.3), "image", "butterfly.png")


def make_door():
    # A shoji panel: dark cedar frame, a lattice over glowing paper, a wooden kick panel
    # and a round pull near the inner (right) edge.
    W, H = 320, 480
    defs = ('<linearGradient id="wood" x1="0" y1="0" x2="1" y2="0">'
            '<stop offset="0" stop-color="#4a2c1c"/><stop offset="0.5" stop-color="#6e4429"/>'
            '<stop offset="1" stop-color="#43271a"/></linearGradient>'
            '<linearGradient id="woodh" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#6e4429"/><stop offset="1" stop-color="#40251a"/>'
            '</linearGradient>'
            '<radialGradient id="paper" cx="0.5" cy="0.4" r="0.8">'
            '<stop offset="0" stop-color="#fff8e6"/><stop offset="1" stop-color="#ecdcbc"/>'
            '</radialGradient>'
            '<linearGradient id="kick" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#7a4b2e"/><stop offset="1" stop-color="#4a2b1a"/>'
            '</linearGradient>'
            '<radialGradient id="pull" cx="0.4" cy="0.35" r="0.7">'
            '<stop offset="0" stop-color="#f6dc90"/><stop offset="1" stop-color="#8a6222"/>'
            '</radialGradient>')
    body = f'<rect x="0" y="0" width="{W}" height="{H}" fill="url(#paper)"/>'
    # the shadow of a blossom branch on the paper
    br = ('<g opacity="0.13" fill="#5a4050" stroke="#5a4050">'
          '<path d="M-10,120 C60,110 120,150 180,140 C220,134 250,100 300,96" fill="none" stroke-width="7"/>'
          '<path d="M120,146 C140,170 150,200 176,214" fill="none" stroke-width="4"/>'
          '<path d="M210,128 C220,110 236,92 248,70" fill="none" stroke-width="3.5"/>')
    for (x, y, r) in ((60, 100, 12), (96, 132, 10), (150, 124, 13), (178, 214, 11),
                      (248, 66, 12), (276, 110, 10), (210, 160, 9), (30, 136, 9)):
        br += blossom(x, y, r, fill="#5a4050", edge="#5a4050", centre="#5a4050",
                      stamen="#5a4050")
    body += br + '</g>'
    # lattice: 3 columns x 6 rows of panes in the upper part
    top, bottom, left, right = 18, 372, 18, 302
    cols, rows = 3, 6
    for c in range(1, cols):
        x = left + (right - left) * c / cols
        body += (f'<rect x="{x - 3:.1f}" y="{top}" width="6" height="{bottom - top}" '
                 f'fill="url(#wood)"/>')
    for r in range(1, rows):
        y = top + (bottom - top) * r / rows
        body += (f'<rect x="{left}" y="{y - 3:.1f}" width="{right - left}" height="6" '
                 f'fill="url(#woodh)"/>')
    # thin highlights on the bars
    for c in range(1, cols):
        x = left + (right - left) * c / cols
        body += (f'<line x1="{x - 2:.1f}" y1="{top}" x2="{x - 2:.1f}" y2="{bottom}" '
                 f'stroke="#9a6a45" stroke-width="0.8"/>')
    # the outer frame and the middle rail
    body += (f'<rect x="0" y="0" width="{W}" height="{H}" fill="none" stroke="url(#wood)" '
             f'stroke-width="36"/>'
             f'<rect x="1" y="1" width="{W - 2}" height="{H - 2}" fill="none" stroke="#2a160e" '
             f'stroke-width="2"/>'
             f'<rect x="{left}" y="{top}" width="{right - left}" height="{bottom - top}" '
             f'fill="none" stroke="#2a160e" stroke-width="1.5"/>'
             f'<rect x="0" y="{bottom}" width="{W}" height="14" fill="url(#woodh)"/>'
             f'<rect x="{left}" y="{bottom + 14}" width="{right - left}" height="{H - 18 - bottom - 14}" '
             f'fill="url(#kick)" stroke="#2a160e" stroke-width="1.5"/>')
    # wood grain on the kick panel
    rng = np.random.default_rng(7)
    for k in range(14):
        y = bottom + 20 + k * 5.2 + rng.random() * 2
        body += (f'<path d="M{left},{y:.1f} C{left + 90},{y + rng.random() * 4 - 2:.1f} '
                 f'{left + 190},{y + rng.random() * 4 - 2:.1f} {right},{y:.1f}" '
                 f'stroke="#3a2114" stroke-width="0.7" fill="none" opacity="0.7"/>')
    # the round pull
    body += ('<circle cx="292" cy="250" r="11" fill="url(#pull)" stroke="#4a3010" stroke-width="1.5"/>'
             '<circle cx="292" cy="250" r="6.5" fill="#3a2410"/>')
    body += blossom(292, 250, 5.5, fill="#f3d98c", edge="#9c7328", centre="#f3d98c",
                    stamen="#9c7328")
    img = render_svg(W, H, body, defs, scale=2)
    img = apply_texture(img, washi(W, H, seed=11, strength=1.2))
    save_jpg(img, "image", "door.jpg")


def make_frame():
    # The bottom panel: a lacquer bar with gold trim, a washi card for the mouth and the
    # romaji on the left, a dark plaque for the time on the right.
    W, H = 660, 70
    defs = GOLD_GRAD.format(id="gold")
    defs += ('<linearGradient id="lac" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#5a2436"/><stop offset="1" stop-color="#2a1019"/>'
             '</linearGradient>'
             '<linearGradient id="card" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#fffaf0"/><stop offset="1" stop-color="#f1e3c8"/>'
             '</linearGradient>'
             '<linearGradient id="plaque" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#3a1826"/><stop offset="1" stop-color="#1c0a12"/>'
             '</linearGradient>')
    body = ""
    # lacquer bar along the bottom, with a soft shadow line over it
    body += ('<rect x="0" y="22" width="660" height="48" fill="#000000" opacity="0.25"/>'
             '<rect x="0" y="25" width="660" height="45" fill="url(#lac)"/>'
             '<rect x="0" y="25" width="660" height="3" fill="url(#gold)"/>')
    # blossom pattern on the bar between the two cards
    for i, x in enumerate(range(262, 520, 42)):
        body += blossom(x, 50 + (i % 2) * 6, 9, rot=i * 17, fill="#8a3a58", edge="#b0587a",
                        centre="#c9748f", stamen="#d48aa2", opacity=0.8)
    # the left card: the mouth window at (40, 9) and the romaji area (90..230, 2..42)
    body += ('<path d="M26,6 Q26,0 32,0 L236,0 Q244,0 244,8 L244,70 L26,70 Z" fill="#1c0a12" '
             'opacity="0.35" transform="translate(2,2)"/>'
             '<path d="M26,6 Q26,0 32,0 L236,0 Q244,0 244,8 L244,70 L26,70 Z" fill="url(#card)" '
             'stroke="url(#gold)" stroke-width="3"/>'
             '<rect x="36" y="5" width="48" height="48" rx="4" fill="url(#gold)" stroke="#7d5316" '
             'stroke-width="1"/>'
             '<rect x="39" y="8" width="42" height="42" fill="#5a2436"/>'
             '<path d="M92,50 L234,50" stroke="#d8b98a" stroke-width="1.2"/>')
    body += blossom(232, 60, 7, rot=20, fill="#f6c3cf", edge="#c9587a")
    # the right plaque: the time at (545, 13), about 80 x 28
    body += ('<path d="M528,10 Q528,4 534,4 L640,4 Q646,4 646,10 L646,70 L528,70 Z" '
             'fill="url(#plaque)" stroke="url(#gold)" stroke-width="3"/>'
             '<path d="M534,46 L640,46" stroke="#7a4058" stroke-width="1"/>')
    body += blossom(534, 10, 7, rot=0, fill="#f6c3cf", edge="#c9587a")
    save_png(render_svg(W, H, body, defs, scale=3), "image", "frame.png")


def make_mouths():
    # The mouth for each vowel, as a learner sees a speaker's lips, one 40 x 40 cell each on a
    # soft cheek tone, in the order a, i, u, e, o:
    #   a  jaw dropped, lips wide open in a tall oval: the most open vowel;
    #   i  lips spread wide and nearly closed, corners drawn up;
    #   u  Japanese u is unrounded [ɯ]: the lips stay relaxed and close together, only a little
    #      spread, over a narrow, flat opening; nothing like the rounded, pushed-out o, and
    #      narrower and less drawn-up than i;
    #   e  half open and spread, between a and i;
    #   o  lips rounded into a small, deep circle.
    shapes = {  # half-width, upper depth, lower depth, corner lift
        "a": (11, 5, 13, 0), "i": (14, 2.5, 4.5, -2.5), "u": (9, 1.2, 2.2, 0),
        "e": (13, 3.5, 8, -1), "o": (8, 7, 10, 0)}
    defs = ('<radialGradient id="cheek" cx="0.5" cy="0.45" r="0.7">'
            '<stop offset="0" stop-color="#fff1e8"/><stop offset="1" stop-color="#f7d6c8"/>'
            '</radialGradient>'
            '<linearGradient id="lip" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#ee8a9a"/><stop offset="1" stop-color="#c8506a"/>'
            '</linearGradient>')
    body = ""
    for i, v in enumerate("aiueo"):
        hw, up, dn, lift = shapes[v]
        ox, cx, cy = i * 40, i * 40 + 20, 21
        body += (f'<rect x="{ox}" y="0" width="40" height="40" fill="url(#cheek)"/>'
                 f'<ellipse cx="{ox + 7}" cy="11" rx="4.5" ry="2.5" fill="#f6a9b6" opacity="0.55"/>'
                 f'<ellipse cx="{ox + 33}" cy="11" rx="4.5" ry="2.5" fill="#f6a9b6" opacity="0.55"/>')
        L, R = cx - hw, cx + hw
        yc = cy + lift
        if v == "o":
            # rounded: the lips ring the opening evenly
            outer = (f'M{L - 3},{cy} C{L - 3},{cy - up - 4} {R + 3},{cy - up - 4} {R + 3},{cy} '
                     f'C{R + 3},{cy + dn + 4} {L - 3},{cy + dn + 4} {L - 3},{cy} Z')
            inner = (f'M{L},{cy} C{L},{cy - up} {R},{cy - up} {R},{cy} '
                     f'C{R},{cy + dn} {L},{cy + dn} {L},{cy} Z')
        else:
            # spread: the opening narrows to the corners of the lips
            outer = (f'M{L - 3},{yc} C{L + hw * 0.5},{cy - up - 4} {R - hw * 0.5},{cy - up - 4} {R + 3},{yc} '
                     f'C{R - hw * 0.4},{cy + dn + 4} {L + hw * 0.4},{cy + dn + 4} {L - 3},{yc} Z')
            inner = (f'M{L},{yc} C{L + hw * 0.5},{cy - up} {R - hw * 0.5},{cy - up} {R},{yc} '
                     f'C{R - hw * 0.4},{cy + dn} {L + hw * 0.4},{cy + dn} {L},{yc} Z')
        body += (f'<path d="{outer}" fill="url(#lip)" stroke="#8a2c44" stroke-width="0.8"/>'
                 f'<path d="{inner}" fill="#5a1424"/>'
                 f'<clipPath id="m{i}"><path d="{inner}"/></clipPath>'
                 f'<g clip-path="url(#m{i})">'
                 f'<rect x="{L - 2}" y="{cy - up - 2}" width="{2 * hw + 4}" height="{min(up + 1.8, 4.2)}" fill="#ffffff"/>'
                 f'<ellipse cx="{cx}" cy="{cy + dn + 1}" rx="{hw * 0.7}" ry="{max(2.0, dn * 0.55)}" fill="#e2687c"/>'
                 f'</g>'
                 f'<path d="M{cx - hw * 0.5},{cy - up - 2.3} Q{cx},{cy - up - 3.4} {cx + hw * 0.5},{cy - up - 2.3}" '
                 f'stroke="#ffd0d8" stroke-width="0.8" fill="none" opacity="0.8"/>'
                 f'<rect x="{ox + 0.5}" y="0.5" width="39" height="39" fill="none" stroke="#e8bfae" stroke-width="1"/>')
    save_jpg(render_svg(200, 40, body, defs, scale=4), "image", "mouse.jpg", quality=95)


def make_logo():
    # The studio mark: a V of two blossom petals inside an ink brush circle,
    # with the studio name below, on white.
    W, H = 300, 400
    defs = GOLD_GRAD.format(id="gold")
    defs += ('<linearGradient id="ring" x1="0" y1="0" x2="1" y2="1">'
             '<stop offset="0" stop-color="#2a2125"/><stop offset="1" stop-color="#5a2a3e"/>'
             '</linearGradient>'
             '<linearGradient id="wing" x1="0" y1="0" x2="1" y2="1">'
             '<stop offset="0" stop-color="#ee9db3"/><stop offset="1" stop-color="#b8405e"/>'
             '</linearGradient>')
    body = f'<rect width="{W}" height="{H}" fill="#ffffff"/>'
    # a brush circle (enso), open at the upper right
    body += ('<path d="M205,70 C240,96 258,140 250,186 C238,250 180,286 122,276 '
             'C64,266 32,212 42,156 C52,100 104,62 160,62" fill="none" stroke="url(#ring)" '
             'stroke-width="16" stroke-linecap="round"/>'
             '<path d="M160,62 C176,62 190,64 200,68" fill="none" stroke="url(#ring)" '
             'stroke-width="7" stroke-linecap="round"/>')
    # the V: two long blossom petals leaning apart from one point, a gold bud between them
    for side in (-1, 1):
        body += (f'<g transform="translate(150,238) rotate({side * 24})">'
                 '<path d="M0,0 C-26,-40 -28,-100 -6,-140 L0,-128 L6,-140 C28,-100 26,-40 0,0 Z" '
                 'fill="url(#wing)" stroke="#7d2440" stroke-width="2.4" stroke-linejoin="round"/>'
                 '<path d="M0,-10 C-4,-50 -4,-90 0,-120" stroke="#fbe0e7" stroke-width="2" fill="none" '
                 'opacity="0.8"/></g>')
    body += ('<circle cx="150" cy="120" r="10" fill="url(#gold)" stroke="#7d5316" stroke-width="1.5"/>'
             '<circle cx="147" cy="117" r="3" fill="#fff8d8"/>')
    body += (f'<text x="150" y="338" font-family="{SANS}" font-weight="bold" font-size="54" '
             f'text-anchor="middle" letter-spacing="10" fill="#2a2125">VESK</text>'
             f'<rect x="60" y="352" width="180" height="2" fill="url(#gold)"/>'
             f'<text x="150" y="376" font-family="{SANS}" font-size="15" text-anchor="middle" '
             f'letter-spacing="5" fill="#8a5d6a">GAMES STUDIO</text>')
    save_jpg(render_svg(W, H, body, defs, scale=3), "image", "vesk.jpg", quality=95)


# The kana of the game in the order of its chart: rows a, ka, sa, ta, na, ha, ma, ya, ra, wa and
# columns a, i, u, e, o. None marks a gap of the traditional chart (the game repeats the vowel
# there). Each cell: hiragana, katakana, romaji; where two spellings are in use, both, the one
# the game shows first.
PAUSE_CHART = [
    [("あ", "ア", "a"), ("い", "イ", "i"), ("う", "ウ", "u"), ("え", "エ", "e"), ("お", "オ", "o")],
    [("か", "カ", "ka"), ("き", "キ", "ki"), ("く", "ク", "ku"), ("け", "ケ", "ke"), ("こ", "コ", "ko")],
    [("さ", "サ", "sa"), ("し", "シ", "si/shi"), ("す", "ス", "su"), ("せ", "セ", "se"), ("そ", "ソ", "so")],
    [("た", "タ", "ta"), ("ち", "チ", "ti/chi"), ("つ", "ツ", "tu/tsu"), ("て", "テ", "te"), ("と", "ト", "to")],
    [("な", "ナ", "na"), ("に", "ニ", "ni"), ("ぬ", "ヌ", "nu"), ("ね", "ネ", "ne"), ("の", "ノ", "no")],
    [("は", "ハ", "ha"), ("ひ", "ヒ", "hi"), ("ふ", "フ", "hu/fu"), ("へ", "ヘ", "he"), ("ほ", "ホ", "ho")],
    [("ま", "マ", "ma"), ("み", "ミ", "mi"), ("む", "ム", "mu"), ("め", "メ", "me"), ("も", "モ", "mo")],
    [("や", "ヤ", "ya"), None, ("ゆ", "ユ", "yu"), None, ("よ", "ヨ", "yo")],
    [("ら", "ラ", "ra"), ("り", "リ", "ri"), ("る", "ル", "ru"), ("れ", "レ", "re"), ("ろ", "ロ", "ro")],
    # ゐ ゑ を are said as the vowels, as the game speaks and shows them
    [("わ", "ワ", "wa"), ("ゐ", "ヰ", "i"), None, ("ゑ", "ヱ", "e"), ("を", "ヲ", "o")],
]


def make_pause():
    # Drawn over the whole screen while a game is paused: the pause title, how to go on, and the
    # learner's reference, the chart of every kana of the game in both scripts with its romaji,
    # on a washi card over the dark blossom ground of the game's other cards. At 640 x 480 every
    # glyph is set at 30 px (20 to 26 px of ink) and every romaji at 13 to 16 px.
    W, H = 640, 480
    defs = GOLD_GRAD.format(id="gold")
    defs += ('<radialGradient id="bg" cx="0.5" cy="0.45" r="0.75">'
             '<stop offset="0" stop-color="#5a2c44"/><stop offset="1" stop-color="#1e0e18"/>'
             '</radialGradient>'
             '<linearGradient id="card" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#fffaf0"/><stop offset="1" stop-color="#efdfc2"/>'
             '</linearGradient>')
    body = f'<rect width="{W}" height="{H}" fill="url(#bg)"/>'
    rng = np.random.default_rng(21)
    for _ in range(40):
        x, y, r = rng.random() * W, rng.random() * H, 5 + rng.random() * 14
        body += blossom(x, y, r, rot=rng.random() * 72, fill="#f6c3cf", edge="#d9809a",
                        opacity=0.08 + rng.random() * 0.12)
    body += ('<rect x="12" y="8" width="616" height="464" rx="10" fill="#000000" opacity="0.35" '
             'transform="translate(3,4)"/>'
             '<rect x="12" y="8" width="616" height="464" rx="10" fill="url(#card)" '
             'stroke="url(#gold)" stroke-width="4"/>'
             '<rect x="20" y="16" width="600" height="448" rx="6" fill="none" stroke="#d8b98a" '
             'stroke-width="1"/>')
    # the title line: 一時停止 (pause), PAUSE, and the keys that resume
    body += (f'<text x="34" y="49" font-family="{SERIF_JP}" font-weight="bold" font-size="20" '
             f'letter-spacing="5" fill="#b8405e">一時停止</text>'
             f'<text x="320" y="55" font-family="{SERIF}" font-weight="bold" font-size="42" '
             f'text-anchor="middle" letter-spacing="6" fill="#2a2125">PAUSE</text>'
             f'<text x="606" y="39" font-family="{SANS}" font-weight="bold" font-size="13" '
             f'text-anchor="end" fill="#6a4050">Press SPACE or ESC</text>'
             f'<text x="606" y="55" font-family="{SANS}" font-weight="bold" font-size="13" '
             f'text-anchor="end" fill="#6a4050">to resume</text>'
             f'<rect x="34" y="64" width="572" height="2" fill="url(#gold)"/>')
    # the chart: ten rows of 37 px from y 70, five columns of 114 px from x 35
    top, row_h, left, col_w = 70, 37, 35, 114
    for r, row in enumerate(PAUSE_CHART):
        y = top + r * row_h
        if r % 2 == 0:
            body += (f'<rect x="{left - 6}" y="{y}" width="{5 * col_w + 12}" height="{row_h}" '
                     f'fill="#f1e2c6" opacity="0.7"/>')
        for c, cell in enumerate(row):
            x = left + c * col_w
            if c:
                body += (f'<path d="M{x - 3},{y + 6} L{x - 3},{y + row_h - 6}" stroke="#d8b98a" '
                         f'stroke-width="1"/>')
            if cell is None:
                body += f'<circle cx="{x + 52}" cy="{y + row_h / 2:.1f}" r="1.6" fill="#c9b08a"/>'
                continue
            hira, kata, romaji = cell
            base = y + 29
            body += (f'<text x="{x + 18}" y="{base}" font-family="{KLEE}" font-weight="600" '
                     f'font-size="30" text-anchor="middle" fill="#2a2125">{hira}</text>'
                     f'<text x="{x + 49}" y="{base}" font-family="{KLEE}" font-weight="600" '
                     f'font-size="30" text-anchor="middle" fill="#2e3a66">{kata}</text>')
            spellings = romaji.split("/")
            if len(spellings) == 1:
                body += (f'<text x="{x + 69}" y="{y + 24}" font-family="{SANS}" font-weight="bold" '
                         f'font-size="16" fill="#b8405e">{romaji}</text>')
            else:
                body += (f'<text x="{x + 69}" y="{y + 16}" font-family="{SANS}" font-weight="bold" '
                         f'font-size="13" fill="#b8405e">{spellings[0]}</text>'
                         f'<text x="{x + 69}" y="{y + 31}" font-family="{SANS}" font-weight="bold" '
                         f'font-size="13" fill="#b8405e">{spellings[1]}</text>')
    # the foot line: the scripts' colours and the sounds of the old w-row kana
    body += (f'<text x="320" y="457" font-family="{SANS}" font-size="12" text-anchor="middle" '
             f'fill="#6a4050">hiragana in ink, katakana in indigo  ·  '
             f'<tspan font-family="{KLEE}" font-weight="600">ゐ ゑ を</tspan> are said i, e, o</text>')
    img = render_svg(W, H, body, defs, scale=2)
    save_jpg(apply_texture(img, washi(W, H, seed=31, strength=0.5)), "image", "pause.jpg",
             quality=95)


def make_all():
    make_title()
    make_press()
    make_practice_hint()
    make_ring()
    make_ready()
    make_butterfly()
    make_door()
    make_frame()
    make_mouths()
    make_logo()
    make_pause()
