"""The girl of the title screen: a chibi-style girl in an indigo yukata with a blossom
pattern, a pink obi, a hair bun with a blossom hairpin, waving with one hand and holding
a round fan in the other. Flat colours with cel shading and a dark line."""
import math

from common import blossom, render_svg, save_png
from flowers import with_shadow

W, H = 320, 413
LINE = "#3a2028"
SKIN, SKIN_SH = "#ffe8da", "#f3c4b2"
HAIR, HAIR_HI = "#33202e", "#6a4560"


def defs():
    return (
        '<linearGradient id="hair" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#4a2e42"/><stop offset="1" stop-color="#261620"/></linearGradient>'
        '<linearGradient id="yukata" x1="0" y1="0" x2="1" y2="1">'
        '<stop offset="0" stop-color="#465a9c"/><stop offset="1" stop-color="#28346a"/></linearGradient>'
        '<linearGradient id="sleeve" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#4a5ea2"/><stop offset="1" stop-color="#2c3872"/></linearGradient>'
        '<linearGradient id="obi" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#f07a98"/><stop offset="0.5" stop-color="#dc4f76"/>'
        '<stop offset="1" stop-color="#b23a60"/></linearGradient>'
        '<linearGradient id="iris" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#3a1a36"/><stop offset="0.55" stop-color="#7a3462"/>'
        '<stop offset="1" stop-color="#d77aa4"/></linearGradient>'
        '<radialGradient id="blush" cx="0.5" cy="0.5" r="0.5">'
        '<stop offset="0" stop-color="#f79aae" stop-opacity="0.75"/>'
        '<stop offset="1" stop-color="#f79aae" stop-opacity="0"/></radialGradient>'
        '<radialGradient id="face" cx="0.5" cy="0.55" r="0.6">'
        '<stop offset="0" stop-color="#fff0e6"/><stop offset="0.8" stop-color="#ffe6d6"/>'
        '<stop offset="1" stop-color="#f8d2c2"/></radialGradient>'
        '<radialGradient id="fan" cx="0.4" cy="0.35" r="0.7">'
        '<stop offset="0" stop-color="#fffaf2"/><stop offset="1" stop-color="#f4dcc8"/></radialGradient>'
        '<linearGradient id="gold" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#fff0b0"/><stop offset="1" stop-color="#c99a3a"/></linearGradient>'
        # yukata outline used for clipping the pattern and the shading
        '<clipPath id="bodyclip"><path d="' + BODY + '"/><path d="' + SLEEVE_L + '"/>'
        '<path d="' + SLEEVE_R + '"/></clipPath>'
    )


BODY = ("M112,236 C96,246 94,290 98,330 C99,352 96,372 92,392 Q160,400 228,392 "
        "C224,372 221,352 222,330 C226,290 224,246 208,236 Q160,228 112,236 Z")
SLEEVE_L = ("M114,240 C90,246 72,276 64,318 C60,340 64,356 80,360 L118,356 "
            "C122,330 120,290 118,262 Z")
SLEEVE_R = ("M206,240 C222,236 240,226 252,206 L270,220 C282,246 280,286 264,310 "
            "C252,326 232,330 216,322 C214,300 210,266 206,240 Z")


def pattern():
    """White and pink blossoms and little water lines over the yukata."""
    out = '<g clip-path="url(#bodyclip)">'
    spots = [(104, 262, 9), (140, 300, 7), (196, 262, 8), (214, 352, 10), (120, 372, 9),
             (168, 350, 7), (80, 330, 9), (254, 250, 9), (240, 300, 8), (150, 384, 6),
             (100, 310, 6), (186, 380, 8), (226, 272, 6), (72, 290, 6), (130, 340, 5)]
    for i, (x, y, r) in enumerate(spots):
        fill = "#f6f2ff" if i % 3 else "#f7b8cb"
        out += blossom(x, y, r, rot=i * 23, fill=fill, edge="#c8c0e8" if i % 3 else "#d9809a",
                       centre="#f3d98c", stamen="#e2a0b6", opacity=0.92)
    for (x, y) in ((118, 284), (178, 330), (206, 372), (92, 352), (250, 282), (150, 264)):
        out += (f'<path d="M{x - 10},{y} q5,-5 10,0 t10,0" stroke="#8ea2d8" stroke-width="1.4" '
                f'fill="none" opacity="0.8"/>')
    # cel shading: the far side of the body and the underside of the sleeves are darker
    out += ('<path d="M60,230 L128,230 C118,290 120,340 116,400 L60,400 Z" fill="#141a40" opacity="0.22"/>'
            '<path d="M64,340 C80,352 100,356 118,352 L118,366 L60,366 Z" fill="#141a40" opacity="0.25"/>'
            '<path d="M216,300 C234,312 252,310 266,300 L270,330 L210,330 Z" fill="#141a40" opacity="0.22"/>')
    out += '</g>'
    return out


def feet():
    out = '<ellipse cx="160" cy="406" rx="78" ry="7" fill="#2a1a2a" opacity="0.22"/>'
    for x in (138, 182):
        out += (f'<rect x="{x - 16}" y="398" width="32" height="8" rx="3" fill="#a8744a" stroke="{LINE}" stroke-width="1.6"/>'
                f'<rect x="{x - 12}" y="405" width="6" height="5" fill="#6a4428"/>'
                f'<rect x="{x + 6}" y="405" width="6" height="5" fill="#6a4428"/>'
                f'<path d="M{x - 11},398 C{x - 10},388 {x + 10},388 {x + 11},398 Z" fill="{SKIN}" stroke="{LINE}" stroke-width="1.6"/>'
                f'<path d="M{x - 9},397 L{x},390 L{x + 9},397" stroke="#d83a4e" stroke-width="3" fill="none" stroke-linecap="round"/>')
    return out


def body():
    out = (f'<path d="{SLEEVE_L}" fill="url(#sleeve)" stroke="{LINE}" stroke-width="2.4" stroke-linejoin="round"/>'
           f'<path d="{BODY}" fill="url(#yukata)" stroke="{LINE}" stroke-width="2.4" stroke-linejoin="round"/>')
    # hem line of the overlapping front panel
    out += (f'<path d="M176,322 C170,350 160,372 150,394" stroke="{LINE}" stroke-width="1.8" fill="none"/>'
            f'<path d="M176,322 C171,350 161,372 151,394" stroke="#6a7cc0" stroke-width="1" fill="none" transform="translate(3,0)"/>')
    out += pattern()
    # neck, the white under-collar and the collar edges ("y" shape, left over right)
    out += (f'<path d="M146,214 L174,214 L176,238 L160,262 L144,238 Z" fill="{SKIN}"/>'
            f'<path d="M146,226 Q160,236 174,226 L174,236 Q160,244 146,236 Z" fill="{SKIN_SH}"/>'
            f'<path d="M134,234 L160,272 L186,234 L178,232 L160,260 L142,232 Z" fill="#fbf7f2" stroke="{LINE}" stroke-width="1.4"/>'
            f'<path d="M186,234 C176,258 158,278 138,296" stroke="{LINE}" stroke-width="2.2" fill="none"/>'
            f'<path d="M130,236 L150,264" stroke="{LINE}" stroke-width="1.6" fill="none"/>')
    # obi with the pink scarf edge above it, woven gold blossoms, its cord and a side bow
    out += (f'<path d="M100,280 Q160,288 220,280 L221,288 Q160,296 99,288 Z" fill="#f9c4d2" stroke="{LINE}" stroke-width="1.6"/>'
            f'<path d="M98,286 Q160,294 222,286 L223,322 Q160,330 97,322 Z" fill="url(#obi)" stroke="{LINE}" stroke-width="2.2"/>'
            f'<path d="M98,293 Q160,301 222,293" stroke="#f8a8bc" stroke-width="1.2" fill="none"/>')
    for x in (114, 138, 186, 208):
        yy = 314 + 3 * (1 - ((x - 160) / 62) ** 2)
        out += blossom(x, yy, 4.2, rot=x, fill="#f3d98c", edge="#b8862e", centre="#fff4c0",
                       stamen="#b8862e", opacity=0.9)
    out += (f'<path d="M98,304 Q160,312 222,304" stroke="#7a3a1a" stroke-width="4.4" fill="none" opacity="0.5"/>'
            f'<path d="M98,303 Q160,311 222,303" stroke="url(#gold)" stroke-width="3.4" fill="none"/>'
            f'<circle cx="160" cy="307" r="4.8" fill="#7ec8b8" stroke="{LINE}" stroke-width="1.2"/>'
            f'<circle cx="158.6" cy="305.6" r="1.5" fill="#e8fff8"/>'
            # the bow: two loops and two hanging ends
            f'<path d="M94,306 C86,322 82,338 88,352 L98,346 C94,334 96,320 100,308 Z" fill="#c24468" stroke="{LINE}" stroke-width="1.6"/>'
            f'<path d="M96,300 C80,284 66,292 70,304 C66,316 80,326 96,312 Z" fill="url(#obi)" stroke="{LINE}" stroke-width="1.8"/>'
            f'<path d="M92,304 C84,298 78,300 76,304" stroke="#b23a60" stroke-width="1.2" fill="none"/>'
            f'<ellipse cx="96" cy="306" rx="5" ry="6.5" fill="#e45e84" stroke="{LINE}" stroke-width="1.6"/>')
    # the pink lining peeping out at the hem
    out += (f'<path d="M94,386 Q160,394 226,386 L228,392 Q160,400 92,392 Z" fill="#f4a3b8" stroke="{LINE}" stroke-width="1.6"/>')
    return out


def arms():
    # raised right arm waving, and the sleeve falling away from it
    out = (f'<path d="{SLEEVE_R}" fill="url(#sleeve)" stroke="{LINE}" stroke-width="2.4" stroke-linejoin="round"/>')
    out += ('<g clip-path="url(#bodyclip)">'
            + blossom(258, 256, 8, rot=10, fill="#f6f2ff", edge="#c8c0e8", centre="#f3d98c", stamen="#e2a0b6")
            + blossom(236, 302, 7, rot=40, fill="#f7b8cb", edge="#d9809a", centre="#f3d98c", stamen="#e2a0b6")
            + '<path d="M220,300 C236,316 256,314 268,300 L272,330 L210,330 Z" fill="#141a40" opacity="0.22"/></g>')
    # the pink lining showing at the cuff of the raised sleeve
    out += (f'<path d="M248,210 Q254,198 272,214 Q268,224 258,222 Q250,218 248,210 Z" '
            f'fill="#f4a3b8" stroke="{LINE}" stroke-width="1.8"/>')
    out += (f'<path d="M250,208 C248,196 252,186 258,182 L272,190 C274,198 272,206 268,212 Z" '
            f'fill="{SKIN}" stroke="{LINE}" stroke-width="2"/>')
    # the open hand: palm and four fingers, thumb in
    out += (f'<path d="M256,186 C250,176 252,160 262,152 C270,146 282,150 286,160 C290,172 284,186 272,192 Z" '
            f'fill="{SKIN}" stroke="{LINE}" stroke-width="2" stroke-linejoin="round"/>'
            f'<path d="M262,154 L258,138 Q260,132 265,136 L269,151" fill="{SKIN}" stroke="{LINE}" stroke-width="2" stroke-linejoin="round"/>'
            f'<path d="M269,151 L270,133 Q273,127 277,133 L276,151" fill="{SKIN}" stroke="{LINE}" stroke-width="2" stroke-linejoin="round"/>'
            f'<path d="M276,152 L281,137 Q285,132 288,138 L283,156" fill="{SKIN}" stroke="{LINE}" stroke-width="2" stroke-linejoin="round"/>'
            f'<path d="M283,158 L291,148 Q295,145 297,150 L288,166" fill="{SKIN}" stroke="{LINE}" stroke-width="2" stroke-linejoin="round"/>'
            f'<path d="M256,168 C248,166 244,172 248,178" stroke="{LINE}" stroke-width="1.6" fill="none"/>'
            f'<path d="M262,154 L269,151 L276,152 L283,158" stroke="{SKIN}" stroke-width="2.5" fill="none"/>')
    # motion marks beside the waving hand
    out += (f'<path d="M300,136 q6,10 2,22" stroke="#e77d9b" stroke-width="2.4" fill="none" stroke-linecap="round"/>'
            f'<path d="M306,128 q9,14 3,32" stroke="#e77d9b" stroke-width="2" fill="none" stroke-linecap="round" opacity="0.7"/>')
    return out


def fan():
    # the round fan held in the left hand, in front of the sleeve
    out = (f'<path d="M100,334 L64,372" stroke="#8a5a32" stroke-width="4" stroke-linecap="round"/>'
           f'<circle cx="56" cy="380" r="0" />'
           f'<g transform="rotate(-40 66 366)">'
           f'<ellipse cx="66" cy="350" rx="36" ry="32" fill="url(#fan)" stroke="{LINE}" stroke-width="2.2"/>'
           f'<path d="M66,382 L66,320 M66,382 L44,326 M66,382 L88,326 M66,382 L34,346 M66,382 L98,346" '
           f'stroke="#e8d2bc" stroke-width="1" opacity="0.9"/>'
           f'<path d="M34,358 Q66,374 98,358 A36,32 0 0,1 34,358 Z" fill="#e8596c" opacity="0.85"/>'
           f'</g>')
    out += blossom(58, 338, 11, rot=12, fill="#f7b8cb", edge="#d06482", centre="#fff0c0", stamen="#c84e6c")
    out += blossom(80, 352, 7, rot=40, fill="#fbd3dd", edge="#d06482", centre="#fff0c0", stamen="#c84e6c")
    # the handle runs from the fan's base into the hand
    out += (f'<path d="M102,334 L80,354" stroke="{LINE}" stroke-width="6.5" stroke-linecap="round"/>'
            f'<path d="M102,334 L80,354" stroke="#a8744a" stroke-width="3.8" stroke-linecap="round"/>')
    # the pink cuff of the sleeve the arm comes out of, and the hand closed round the handle
    out += (f'<path d="M96,314 Q108,306 122,314 Q118,322 108,322 Q98,321 96,314 Z" fill="#f4a3b8" '
            f'stroke="{LINE}" stroke-width="1.6"/>'
            f'<path d="M98,322 C106,316 118,320 119,330 C120,340 112,347 102,346 C94,345 90,338 91,331 '
            f'C92,326 94,324 98,322 Z" fill="{SKIN}" stroke="{LINE}" stroke-width="2"/>'
            f'<path d="M106,326 Q112,327 116,325 M105,333 Q112,335 118,333 M104,340 Q110,342 115,340" '
            f'stroke="#c98a7a" stroke-width="1.2" fill="none" stroke-linecap="round"/>'
            '')
    return out


def head():
    out = ""
    # back hair (a soft bob down to the shoulders) and the bun
    out += (f'<circle cx="232" cy="42" r="30" fill="url(#hair)" stroke="{LINE}" stroke-width="2.4"/>'
            f'<path d="M214,34 C222,22 240,20 250,32" stroke="{HAIR_HI}" stroke-width="3" fill="none" stroke-linecap="round"/>'
            f'<path d="M218,52 C228,60 244,58 252,48" stroke="#1c1018" stroke-width="1.6" fill="none"/>')
    out += (f'<path d="M64,150 C54,70 100,24 160,24 C220,24 266,70 256,150 C262,196 258,226 246,250 '
            f'C232,244 222,236 214,224 L106,224 C98,236 88,244 74,250 C62,226 58,196 64,150 Z" '
            f'fill="url(#hair)" stroke="{LINE}" stroke-width="2.4" stroke-linejoin="round"/>')
    # face
    out += (f'<path d="M88,132 C86,190 118,226 160,226 C202,226 234,190 232,132 C232,86 200,62 160,62 '
            f'C120,62 88,86 88,132 Z" fill="url(#face)" stroke="{LINE}" stroke-width="2.4"/>')
    # ears peeking out
    for sx in (-1, 1):
        x = 160 + sx * 72
        out += (f'<path d="M{x},{150} C{x + sx * 12},{146} {x + sx * 14},{170} {x + sx * 2},{178}" '
                f'fill="{SKIN}" stroke="{LINE}" stroke-width="2"/>')
    # shadow of the fringe on the forehead
    out += (f'<path d="M92,120 C120,136 200,136 228,120 L228,146 C200,134 120,134 92,146 Z" fill="{SKIN_SH}" opacity="0.55"/>')
    # eyes
    for cx, d in ((126, -1), (194, 1)):
        # d points to the outer corner of the eye: the lash line rises towards it
        lash = (f'<g transform="translate({cx},0) scale({d},1) translate({-cx},0)">'
                f'<path d="M{cx - 19},{152} Q{cx - 4},{134} {cx + 17},{145} L{cx + 22},{140} '
                f'Q{cx + 20},{148} {cx + 16},{151} Q{cx - 2},{141} {cx - 17},{156} Z" fill="{LINE}"/>'
                f'<path d="M{cx + 14},{148} L{cx + 21},{153}" stroke="{LINE}" stroke-width="2" stroke-linecap="round"/></g>')
        out += (f'<ellipse cx="{cx}" cy="160" rx="16" ry="19" fill="#ffffff"/>'
                f'<ellipse cx="{cx + d}" cy="162" rx="13" ry="17" fill="url(#iris)"/>'
                f'<ellipse cx="{cx + d}" cy="163" rx="6" ry="8.5" fill="#2a1020"/>'
                f'<ellipse cx="{cx + d}" cy="170" rx="9" ry="5" fill="#f3a6c6" opacity="0.55"/>'
                f'<circle cx="{cx - 5}" cy="153" r="5.2" fill="#ffffff"/>'
                f'<circle cx="{cx + 6}" cy="170" r="2.4" fill="#ffffff"/>'
                f'<circle cx="{cx + 7}" cy="152" r="1.6" fill="#ffffff" opacity="0.9"/>'
                + lash +
                f'<path d="M{cx - 9},{181} Q{cx + 1},{184} {cx + 10},{180}" stroke="#a0606a" stroke-width="1.4" fill="none"/>')
    # brows, nose, mouth and blush
    out += (f'<path d="M112,130 Q124,124 136,128" stroke="#5a3442" stroke-width="2" fill="none" stroke-linecap="round"/>'
            f'<path d="M184,128 Q196,124 208,130" stroke="#5a3442" stroke-width="2" fill="none" stroke-linecap="round"/>'
            f'<path d="M159,186 L161,188" stroke="#d49a8a" stroke-width="2" stroke-linecap="round"/>'
            f'<path d="M146,197 Q160,199 174,197 Q170,214 160,214 Q150,214 146,197 Z" fill="#b83a54" stroke="{LINE}" stroke-width="1.8" stroke-linejoin="round"/>'
            f'<path d="M151,207 Q160,202 169,207 Q166,213 160,213 Q154,213 151,207 Z" fill="#f27e94"/>'
            f'<ellipse cx="104" cy="186" rx="17" ry="9" fill="url(#blush)"/>'
            f'<ellipse cx="216" cy="186" rx="17" ry="9" fill="url(#blush)"/>')
    for bx in (98, 210):
        for k in range(3):
            out += (f'<path d="M{bx + k * 5},{190} l3,-6" stroke="#ee8aa0" stroke-width="1.3" stroke-linecap="round"/>')
    # fringe: pointed locks across the forehead, and the side locks framing the face
    fringe = ("M80,160 C70,96 104,40 160,40 C216,40 250,96 240,160 "
              "L233,132 Q228,122 222,112 Q218,128 212,138 Q206,118 196,104 Q192,122 184,132 "
              "Q178,114 166,100 Q162,118 152,130 Q148,112 138,104 Q132,124 124,134 "
              "Q118,118 108,112 Q104,126 96,134 Q90,146 80,160 Z")
    out += f'<path d="{fringe}" fill="url(#hair)" stroke="{LINE}" stroke-width="2.4" stroke-linejoin="round"/>'
    out += (f'<path d="M88,128 C76,170 80,208 70,240 C86,232 98,206 100,170 C100,154 96,140 88,128 Z" '
            f'fill="url(#hair)" stroke="{LINE}" stroke-width="2.2" stroke-linejoin="round"/>'
            f'<path d="M232,128 C244,170 240,208 250,240 C234,232 222,206 220,170 C220,154 224,140 232,128 Z" '
            f'fill="url(#hair)" stroke="{LINE}" stroke-width="2.2" stroke-linejoin="round"/>')
    # the shine on the hair: a ring of light broken by the locks, and fine strands
    ring = ""
    for k in range(7):
        x0 = 100 + k * 17.5
        y0 = 80 - 22 * math.sin(math.pi * (k + 0.5) / 7)
        ring += (f'<path d="M{x0:.1f},{y0 + 4:.1f} Q{x0 + 8:.1f},{y0 - 3:.1f} {x0 + 15:.1f},{y0 + 2:.1f} '
                 f'L{x0 + 11:.1f},{y0 + 7:.1f} Q{x0 + 7:.1f},{y0 + 4:.1f} {x0 + 3:.1f},{y0 + 8:.1f} Z" '
                 f'fill="{HAIR_HI}" opacity="0.95"/>')
    out += ring
    out += (f'<path d="M126,46 Q112,70 108,104 M150,42 Q142,70 140,98 M178,44 Q186,72 188,100 '
            f'M204,52 Q220,76 224,108" stroke="#1c1018" stroke-width="1.3" fill="none" opacity="0.7"/>'
            f'<path d="M78,170 Q72,200 74,236 M246,170 Q252,200 248,236" stroke="#4e3248" '
            f'stroke-width="1.4" fill="none" opacity="0.8"/>')
    # hairpin: a spray of blossoms with dangling beads over the bun
    out += (f'<path d="M206,64 L240,96" stroke="url(#gold)" stroke-width="3" stroke-linecap="round"/>'
            f'<path d="M244,70 L246,110 M252,66 L256,102" stroke="#caa04a" stroke-width="1.2"/>'
            f'<circle cx="246" cy="112" r="3.5" fill="#e8596c" stroke="{LINE}" stroke-width="1"/>'
            f'<circle cx="256" cy="104" r="3" fill="#f2cd6a" stroke="{LINE}" stroke-width="1"/>')
    out += blossom(242, 62, 15, rot=8, fill="#fbd3dd", edge="#c9587a", centre="#fff4c0", stamen="#c24468")
    out += blossom(218, 76, 11, rot=40, fill="#f7b0c4", edge="#c9587a", centre="#fff4c0", stamen="#c24468")
    out += blossom(262, 80, 9, rot=20, fill="#ffffff", edge="#d9809a", centre="#fff4c0", stamen="#c24468")
    return out


def make_all():
    body_svg = feet() + head_back_placeholder() + body() + fan() + head() + arms()
    img = render_svg(W, H, body_svg, defs(), scale=3)
    save_png(with_shadow(img, radius=3, offset=(2, 3), alpha=0.3), "image", "girl.png")


def head_back_placeholder():
    return ""
