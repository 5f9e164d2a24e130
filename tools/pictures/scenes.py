"""Full-screen scenes: the title background and the ten level backgrounds.

One flat, painterly style: layered shapes with gradients, atmospheric haze towards the
distance, a washi grain over everything, and a calm, low-contrast finish so that the
flowers and the glyphs read on top. The level backgrounds carry two lacquer plaques in the
top corners, of the bottom panel's make, under the game's counters (see hud_plaques).
"""
import math

import numpy as np
from PIL import Image, ImageFilter

from common import apply_texture, blossom, lerp_hex, render_svg, save_jpg, washi

W, H = 640, 480


class Scene:
    """Collects the SVG of one scene; ids of gradients are made unique per scene."""

    def __init__(self, seed):
        self.defs = []
        self.body = []
        self.n = 0
        self.rng = np.random.default_rng(seed)

    def gid(self):
        self.n += 1
        return f"g{self.n}"

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, units=""):
        g = self.gid()
        s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>'
                    for o, c, a in stops)
        u = f' gradientUnits="{units}"' if units else ""
        self.defs.append(f'<linearGradient id="{g}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}"{u}>'
                         f'{s}</linearGradient>')
        return f"url(#{g})"

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, units=""):
        g = self.gid()
        s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>'
                    for o, c, a in stops)
        u = f' gradientUnits="{units}"' if units else ""
        self.defs.append(f'<radialGradient id="{g}" cx="{cx}" cy="{cy}" r="{r}"{u}>{s}'
                         f'</radialGradient>')
        return f"url(#{g})"

    def add(self, s):
        self.body.append(s)

    # -- building blocks -------------------------------------------------------------
    def sky(self, stops):
        self.add(f'<rect width="{W}" height="{H}" fill="{self.lin([(o, c, 1) for o, c in stops])}"/>')

    def glow(self, cx, cy, r, colour, a=0.8):
        f = self.rad([(0, colour, a), (0.35, colour, a * 0.45), (1, colour, 0)], units="userSpaceOnUse",
                     cx=cx, cy=cy, r=r)
        self.add(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{f}"/>')

    def ridge(self, base, amp, colour, top_colour=None, waves=4, rough=0.25, x0=-10, x1=W + 10,
              bottom=H + 10, opacity=1.0):
        ph = self.rng.random(6) * 2 * math.pi
        pts = []
        for i in range(0, 101):
            x = x0 + (x1 - x0) * i / 100
            t = x / W
            y = base - amp * (0.6 * math.sin(t * waves * math.pi + ph[0]) * 0.5 + 0.5
                              + rough * math.sin(t * waves * 3.1 * math.pi + ph[1])
                              + rough * 0.5 * math.sin(t * waves * 7.3 * math.pi + ph[2]))
            pts.append(f"{x:.1f},{y:.1f}")
        fill = colour if top_colour is None else self.lin([(0, top_colour, 1), (1, colour, 1)])
        self.add(f'<path d="M{x0},{bottom} L' + " L".join(pts) +
                 f' L{x1},{bottom} Z" fill="{fill}" opacity="{opacity}"/>')

    def mist(self, y, h, colour, a=0.6):
        f = self.lin([(0, colour, 0), (0.5, colour, a), (1, colour, 0)])
        self.add(f'<rect x="0" y="{y}" width="{W}" height="{h}" fill="{f}"/>')

    def cloud(self, cx, cy, w, colour, a=0.7):
        f = self.lin([(0, colour, a), (1, colour, a * 0.5)])
        parts = ""
        n = 5
        for k in range(n):
            x = cx - w / 2 + w * (k + 0.5) / n
            r = w / n * (0.8 + 0.5 * math.sin(k * 1.7 + cx))
            parts += f'<ellipse cx="{x:.1f}" cy="{cy - r * 0.3:.1f}" rx="{r:.1f}" ry="{r * 0.6:.1f}"/>'
        parts += f'<rect x="{cx - w / 2:.1f}" y="{cy - 4:.1f}" width="{w:.1f}" height="8" rx="4"/>'
        self.add(f'<g fill="{f}">{parts}</g>')

    def petals(self, n, colour="#f8c8d4", a=0.5, size=(3, 6), area=(0, 0, W, 400)):
        out = ""
        for _ in range(n):
            x = area[0] + self.rng.random() * (area[2] - area[0])
            y = area[1] + self.rng.random() * (area[3] - area[1])
            s = size[0] + self.rng.random() * (size[1] - size[0])
            rot = self.rng.random() * 360
            out += (f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="{s:.1f}" ry="{s * 0.55:.1f}" '
                    f'transform="rotate({rot:.0f} {x:.1f} {y:.1f})" opacity="{a * (0.5 + self.rng.random() * 0.5):.2f}"/>')
        self.add(f'<g fill="{colour}">{out}</g>')

    def canopy(self, cx, cy, rx, ry, shades, n=70, a=1.0, flowers=True):
        """A blossom tree crown: overlapping puffs, darker below and lighter on top, with
        a soft shadow under each puff and little flowers dotted over the lit ones."""
        puffs = []
        for _ in range(n):
            ang = self.rng.random() * 2 * math.pi
            d = math.sqrt(self.rng.random())
            x = cx + math.cos(ang) * rx * d
            y = cy + math.sin(ang) * ry * d
            r = (rx + ry) * (0.10 + self.rng.random() * 0.12)
            k = min(len(shades) - 1, max(0, int((1 - (y - cy + ry) / (2 * ry)) * len(shades)
                                                + self.rng.random() * 1.2 - 0.6)))
            puffs.append((y, x, r, k))
        puffs.sort()                      # upper puffs first: the lower ones overlap them
        out = ""
        dark = lerp_hex(shades[0], "#5a2a40", 0.35)
        for y, x, r, k in puffs:
            out += (f'<circle cx="{x:.1f}" cy="{y + r * 0.18:.1f}" r="{r:.1f}" fill="{dark}" opacity="0.35"/>'
                    f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="{shades[k]}"/>')
            if k >= len(shades) - 2:
                hi = lerp_hex(shades[-1], "#ffffff", 0.45)
                out += (f'<circle cx="{x - r * 0.25:.1f}" cy="{y - r * 0.3:.1f}" r="{r * 0.45:.1f}" '
                        f'fill="{hi}" opacity="0.45"/>')
        for _ in range(n // 2 if flowers else 0):
            y, x, r, k = puffs[int(self.rng.random() * len(puffs))]
            bx = x + (self.rng.random() - 0.5) * r
            by = y + (self.rng.random() - 0.5) * r
            br = max(1.5, r * 0.16)
            out += blossom(bx, by, br, rot=self.rng.random() * 72,
                           fill=lerp_hex(shades[-1], "#ffffff", 0.5), edge=shades[1],
                           centre=lerp_hex(shades[-1], "#ffffff", 0.6), stamen=shades[0],
                           opacity=0.8)
        self.add(f'<g opacity="{a}">{out}</g>')

    def trunk(self, x, y, h, colour, w=10, lean=0.0, branches=3):
        top = (x + lean * h, y - h)
        self.add(f'<path d="M{x - w},{y} C{x - w * 0.6},{y - h * 0.4} {top[0] - w * 0.3},{top[1] + h * 0.3} '
                 f'{top[0]},{top[1]} C{top[0] + w * 0.3},{top[1] + h * 0.3} {x + w * 0.6},{y - h * 0.4} '
                 f'{x + w},{y} Z" fill="{colour}"/>')
        for b in range(branches):
            t = 0.45 + 0.18 * b
            bx, by = x + lean * h * t, y - h * t
            side = -1 if b % 2 == 0 else 1
            ex, ey = bx + side * h * (0.35 + 0.1 * b), by - h * 0.25
            self.add(f'<path d="M{bx:.1f},{by:.1f} Q{(bx + ex) / 2:.1f},{by - 6:.1f} {ex:.1f},{ey:.1f}" '
                     f'stroke="{colour}" stroke-width="{w * 0.45:.1f}" fill="none" stroke-linecap="round"/>')

    def pagoda(self, x, base, s, colour, roof=None, tiers=5, light=None):
        roof = roof or colour
        out = ""
        y = base
        body_w = 30 * s
        for k in range(tiers):
            bw = body_w * (1 - 0.08 * k)
            th = 16 * s * (1 - 0.04 * k)
            out += f'<rect x="{x - bw / 2:.1f}" y="{y - th:.1f}" width="{bw:.1f}" height="{th:.1f}" fill="{colour}"/>'
            if light:
                out += (f'<rect x="{x - bw * 0.2:.1f}" y="{y - th * 0.75:.1f}" width="{bw * 0.4:.1f}" '
                        f'height="{th * 0.45:.1f}" fill="{light}"/>')
            y -= th
            rw = bw * 1.9
            out += (f'<path d="M{x - rw / 2:.1f},{y + 2 * s:.1f} Q{x - rw * 0.3:.1f},{y - 1 * s:.1f} '
                    f'{x - bw * 0.35:.1f},{y - 6 * s:.1f} L{x + bw * 0.35:.1f},{y - 6 * s:.1f} '
                    f'Q{x + rw * 0.3:.1f},{y - 1 * s:.1f} {x + rw / 2:.1f},{y + 2 * s:.1f} '
                    f'Q{x},{y - 1 * s:.1f} {x - rw / 2:.1f},{y + 2 * s:.1f} Z" fill="{roof}"/>')
            y -= 6 * s
        out += (f'<rect x="{x - 1.2 * s:.1f}" y="{y - 26 * s:.1f}" width="{2.4 * s:.1f}" height="{26 * s:.1f}" fill="{roof}"/>')
        for k in range(5):
            out += f'<ellipse cx="{x}" cy="{y - 6 * s - k * 4 * s:.1f}" rx="{3 * s:.1f}" ry="{1 * s:.1f}" fill="{roof}"/>'
        self.add(out)

    def torii(self, x, base, s, colour, dark="#2a1a1a"):
        h = 90 * s
        out = (f'<rect x="{x - 30 * s:.1f}" y="{base - h:.1f}" width="{7 * s:.1f}" height="{h:.1f}" fill="{colour}"/>'
               f'<rect x="{x + 23 * s:.1f}" y="{base - h:.1f}" width="{7 * s:.1f}" height="{h:.1f}" fill="{colour}"/>'
               f'<rect x="{x - 38 * s:.1f}" y="{base - h * 0.78:.1f}" width="{76 * s:.1f}" height="{6 * s:.1f}" fill="{colour}"/>'
               f'<path d="M{x - 50 * s:.1f},{base - h - 2 * s:.1f} Q{x},{base - h + 6 * s:.1f} {x + 50 * s:.1f},'
               f'{base - h - 2 * s:.1f} L{x + 46 * s:.1f},{base - h - 10 * s:.1f} Q{x},{base - h - 3 * s:.1f} '
               f'{x - 46 * s:.1f},{base - h - 10 * s:.1f} Z" fill="{dark}"/>'
               f'<rect x="{x - 44 * s:.1f}" y="{base - h - 2 * s:.1f}" width="{88 * s:.1f}" height="{6 * s:.1f}" fill="{colour}"/>'
               f'<rect x="{x - 33 * s:.1f}" y="{base - 8 * s:.1f}" width="{13 * s:.1f}" height="{8 * s:.1f}" fill="{dark}"/>'
               f'<rect x="{x + 20 * s:.1f}" y="{base - 8 * s:.1f}" width="{13 * s:.1f}" height="{8 * s:.1f}" fill="{dark}"/>')
        self.add(out)

    def hall(self, x, base, s, wall, roof, post):
        """A temple hall: a long wall with posts under a wide curved roof."""
        w = 160 * s
        out = (f'<rect x="{x - w / 2:.1f}" y="{base - 40 * s:.1f}" width="{w:.1f}" height="{40 * s:.1f}" fill="{wall}"/>'
               f'<rect x="{x - w / 2:.1f}" y="{base - 40 * s:.1f}" width="{w:.1f}" height="{9 * s:.1f}" fill="#000000" opacity="0.18"/>')
        for k in range(7):
            px = x - w / 2 + w * k / 6
            out += f'<rect x="{px - 2 * s:.1f}" y="{base - 40 * s:.1f}" width="{4 * s:.1f}" height="{40 * s:.1f}" fill="{post}"/>'
        out += (f'<path d="M{x - w * 0.72:.1f},{base - 36 * s:.1f} Q{x - w * 0.45:.1f},{base - 44 * s:.1f} '
                f'{x - w * 0.32:.1f},{base - 70 * s:.1f} L{x + w * 0.32:.1f},{base - 70 * s:.1f} '
                f'Q{x + w * 0.45:.1f},{base - 44 * s:.1f} {x + w * 0.72:.1f},{base - 36 * s:.1f} '
                f'Q{x},{base - 46 * s:.1f} {x - w * 0.72:.1f},{base - 36 * s:.1f} Z" fill="{roof}"/>'
                f'<rect x="{x - w * 0.34:.1f}" y="{base - 74 * s:.1f}" width="{w * 0.68:.1f}" height="{5 * s:.1f}" fill="{roof}"/>'
                # the stone plinth and the steps up to the hall
                f'<rect x="{x - w / 2 - 6 * s:.1f}" y="{base - 3 * s:.1f}" width="{w + 12 * s:.1f}" height="{7 * s:.1f}" fill="#8d877e"/>'
                f'<rect x="{x - 16 * s:.1f}" y="{base + 4 * s:.1f}" width="{32 * s:.1f}" height="{4 * s:.1f}" fill="#9d978e"/>')
        self.add(out)

    def render(self, haze=0.0, haze_colour=(235, 225, 230), top_shade=0.22, seed=0,
               contrast=0.85, vignette=0.14):
        img = render_svg(W, H, "".join(self.body), "".join(self.defs), scale=2)
        a = np.asarray(img.convert("RGB"), np.float32)
        mean = a.reshape(-1, 3).mean(0)
        a = mean + (a - mean) * contrast                      # calm the contrast
        a = a * (1 - haze) + np.array(haze_colour, np.float32) * haze
        # darken the top edge a little so that the pale score and lives counts read
        yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
        shade = top_shade * np.clip(1 - yy / 70.0, 0, 1) ** 1.5
        corner = 0.18 * np.exp(-(((xx - 60) / 120) ** 2 + ((yy - 20) / 45) ** 2))
        corner += 0.14 * np.exp(-(((xx - 600) / 70) ** 2 + ((yy - 20) / 40) ** 2))
        # a soft vignette holds the eye on the middle of the screen
        rr = ((xx - W / 2) / (W / 2)) ** 2 + ((yy - H * 0.45) / (H / 2)) ** 2
        a *= (1 - shade - corner - vignette * np.clip(rr - 0.25, 0, None) / 1.5)[..., None]
        # long, faint horizontal strokes, as of a wide brush laying down the washes
        rng = np.random.default_rng(seed + 200)
        strokes = rng.random((H // 3 + 2, W // 48 + 2)).astype(np.float32)
        strokes = Image.fromarray((strokes * 255).astype(np.uint8), "L").resize(
            ((W // 48 + 2) * 48, (H // 3 + 2) * 3), Image.BICUBIC).crop((0, 0, W, H))
        strokes = strokes.filter(ImageFilter.GaussianBlur(1.2))
        tex = washi(W, H, seed=seed + 100, strength=0.9)
        tex += (np.asarray(strokes, np.float32) / 255.0 - 0.5) * 0.05
        img = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "RGB").convert("RGBA")
        return apply_texture(img, tex)


SAKURA = ["#e995ad", "#f2b1c3", "#f7c8d4", "#fbdde5"]
SAKURA_DUSK = ["#a8597a", "#c07390", "#d68fa8", "#e6a9be"]


def scene_title():
    s = Scene(1)
    s.sky([(0, "#9fc4e4"), (0.45, "#d6e3f0"), (0.7, "#fbe3e8")])
    s.glow(520, 230, 220, "#fff4d8", 0.7)
    s.cloud(470, 110, 150, "#ffffff", 0.55)
    s.cloud(600, 170, 110, "#ffffff", 0.45)
    # far mountains and the snow peak
    s.ridge(300, 70, "#b7c3dc", "#a3b1d2", waves=2, rough=0.15)
    s.add('<path d="M380,310 L470,210 Q480,200 492,210 L600,310 Z" fill="#a6b3d4"/>'
          '<path d="M446,238 L470,210 Q480,200 492,210 L516,236 L500,232 L488,242 L474,232 L460,244 Z" '
          'fill="#f6f8fc"/>')
    s.mist(262, 64, "#fdeef0", 0.6)
    s.ridge(345, 40, "#9fbf8c", "#b9d3a2", waves=3, rough=0.12)
    s.pagoda(548, 330, 1.1, "#7a3a3a", roof="#4a2a30", tiers=5, light="#e9c9a0")
    s.canopy(600, 320, 60, 26, SAKURA, n=50)
    s.ridge(395, 30, "#86b06f", "#a6c98a", waves=2, rough=0.1)
    s.canopy(470, 372, 50, 22, SAKURA, n=40)
    # the big tree behind the girl, its crown over the upper left
    bark = s.lin([(0, "#4a2e30", 1), (0.6, "#6e4844", 1), (1, "#4a2e30", 1)], x1=0, y1=0, x2=1, y2=0)
    s.add(f'<path d="M22,480 C40,400 44,320 58,250 C66,210 80,180 100,160 L118,172 C96,196 86,230 82,270 '
          f'C76,330 78,410 84,480 Z" fill="{bark}"/>')
    limbs = ("M98,166 C140,120 200,96 280,70", "M70,240 C40,200 20,170 -10,150",
             "M104,164 C110,120 120,80 150,30", "M210,90 C250,96 300,110 340,104",
             "M140,120 C150,90 190,60 230,40")
    for k, d in enumerate(limbs):
        s.add(f'<path d="{d}" stroke="#553538" stroke-width="{12 - k * 1.6:.1f}" fill="none" '
              f'stroke-linecap="round"/>')
    s.canopy(150, 110, 190, 105, SAKURA, n=130)
    s.canopy(60, 190, 90, 60, SAKURA, n=44)
    # meadow with little flowers
    s.ridge(440, 22, "#7faa62", "#98c27a", waves=1.5, rough=0.08)
    for _ in range(60):
        x, y = s.rng.random() * W, 420 + s.rng.random() * 60
        s.add(blossom(x, y, 2 + s.rng.random() * 2.5, rot=s.rng.random() * 72, fill="#ffffff",
                      edge="#f3b6c6", centre="#f7e08a", stamen="#e7a0b4", opacity=0.8))
    s.petals(70, area=(0, 0, W, 460), size=(3, 5.5), a=0.8)
    return s.render(contrast=1.0, top_shade=0.0, seed=1, vignette=0.1)


def bg_dawn_pagoda():
    s = Scene(10)
    s.sky([(0, "#6b6790"), (0.35, "#c98f9e"), (0.6, "#f1c2a4"), (0.8, "#f6dcc0")])
    s.glow(380, 300, 200, "#ffe7c0", 0.8)
    s.cloud(140, 120, 180, "#f6cdbf", 0.5)
    s.cloud(470, 90, 160, "#eab6b8", 0.45)
    s.ridge(300, 60, "#9d88a8", "#8e7aa0", waves=2.5, rough=0.18)
    s.mist(250, 90, "#f6d8cc", 0.7)
    s.ridge(340, 50, "#7d6c8c", "#8a7898", waves=3, rough=0.2)
    s.pagoda(430, 345, 1.5, "#4a3448", roof="#3a2638", tiers=5)
    s.mist(320, 60, "#efcfc6", 0.6)
    s.ridge(390, 30, "#5e5068", waves=2, rough=0.12)
    s.canopy(80, 330, 110, 60, SAKURA_DUSK, n=80)
    s.canopy(590, 350, 90, 50, SAKURA_DUSK, n=60)
    s.petals(40, colour="#f7c9d3", a=0.5)
    return s.render(contrast=0.8, haze=0.06, seed=10)


def bg_temple_garden():
    s = Scene(20)
    s.sky([(0, "#8fb0c8"), (0.5, "#d9e4e6")])
    s.ridge(220, 50, "#8aa58a", "#9db89a", waves=3, rough=0.25)
    s.hall(320, 300, 1.6, "#d9c9a8", "#4a4a52", "#7a3a2e")
    s.canopy(80, 200, 110, 80, ["#6f9468", "#82a878", "#97b98a"], n=80, flowers=False)
    s.canopy(560, 210, 110, 80, SAKURA, n=90)
    # raked gravel with its circles around two stones
    s.add(f'<rect x="0" y="300" width="{W}" height="{H - 300}" fill="{s.lin([(0, "#d9d0bc", 1), (1, "#c4baa4", 1)])}"/>')
    lines = ""
    for k in range(22):
        y = 308 + k * 8
        lines += f'<path d="M0,{y} L{W},{y}" stroke="#b2a890" stroke-width="1.6"/>'
    for (cx, cy, r) in ((200, 360, 26), (470, 390, 32)):
        for k in range(4):
            lines += (f'<ellipse cx="{cx}" cy="{cy}" rx="{r + 10 + k * 9}" ry="{(r + 10 + k * 9) * 0.4:.1f}" '
                      f'fill="#d2c9b4" stroke="#b2a890" stroke-width="1.6"/>')
        lines += (f'<ellipse cx="{cx}" cy="{cy - 6}" rx="{r}" ry="{r * 0.6:.1f}" fill="#7d7a78"/>'
                  f'<ellipse cx="{cx - 6}" cy="{cy - 12}" rx="{r * 0.6:.1f}" ry="{r * 0.3:.1f}" fill="#9a9896"/>')
    s.add(lines)
    # stone lantern
    s.add('<g fill="#8d8a86"><rect x="600" y="250" width="12" height="50"/><rect x="590" y="240" width="32" height="14"/>'
          '<rect x="594" y="222" width="24" height="18"/><path d="M582,224 L606,206 L630,224 Z"/>'
          '<rect x="586" y="296" width="40" height="8"/></g><rect x="600" y="226" width="12" height="10" fill="#f2dca0"/>')
    s.petals(30)
    return s.render(contrast=0.8, haze=0.05, seed=20)


def bg_bamboo():
    s = Scene(30)
    s.sky([(0, "#9cbf94"), (0.6, "#d4e4c2"), (1, "#b8cfa0")])
    s.glow(380, 170, 200, "#fbf6d8", 0.55)
    for layer, (col, wmin, n, a) in enumerate([("#a6c49a", 6, 30, 0.7), ("#7fa874", 9, 18, 0.85),
                                               ("#5a8a56", 13, 10, 1.0)]):
        for _ in range(n):
            x = s.rng.random() * W
            w = wmin + s.rng.random() * wmin * 0.6
            lean = (s.rng.random() - 0.5) * 30
            f = s.lin([(0, lerp_hex(col, "#ffffff", 0.25), 1), (0.4, col, 1),
                       (1, lerp_hex(col, "#203820", 0.3), 1)], x1=0, y1=0, x2=1, y2=0)
            s.add(f'<path d="M{x:.1f},{H} L{x + lean:.1f},-10 L{x + lean + w:.1f},-10 L{x + w:.1f},{H} Z" '
                  f'fill="{f}" opacity="{a}"/>')
            y = 20 + s.rng.random() * 60
            while y < H:
                xx = x + lean * (1 - y / H)
                s.add(f'<rect x="{xx - 1:.1f}" y="{y:.1f}" width="{w + 2:.1f}" height="2.2" '
                      f'fill="{lerp_hex(col, "#ffffff", 0.35)}" opacity="{a}"/>')
                y += 60 + s.rng.random() * 40
        s.mist(100 + layer * 80, 200, "#eef4e0", 0.35)
    # the grove floor, with the bases of the nearest stalks in its shade
    s.add(f'<rect x="0" y="360" width="{W}" height="{H - 360}" fill="{s.lin([(0, "#6f8f5a", 0), (0.4, "#5f7f4c", 0.7), (1, "#4a6a3e", 0.9)])}"/>')
    # light shafts
    for k in range(4):
        x = 120 + k * 140
        s.add(f'<path d="M{x},0 L{x + 60},0 L{x + 180},{H} L{x + 80},{H} Z" fill="#fffbe0" opacity="0.12"/>')
    # leaves
    for _ in range(60):
        x, y = s.rng.random() * W, s.rng.random() * 200
        rot = s.rng.random() * 360
        s.add(f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="14" ry="3" fill="#6f9a5e" opacity="0.7" '
              f'transform="rotate({rot:.0f} {x:.1f} {y:.1f})"/>')
    s.petals(20)
    return s.render(contrast=0.85, haze=0.04, haze_colour=(220, 232, 210), seed=30)


def bg_river_bridge():
    s = Scene(40)
    s.sky([(0, "#8eb4d6"), (0.5, "#d4e3ee"), (0.62, "#f2e4e6")])
    s.cloud(160, 90, 170, "#ffffff", 0.6)
    s.cloud(500, 130, 140, "#ffffff", 0.5)
    s.ridge(250, 50, "#a8bccd", waves=2, rough=0.15)
    s.ridge(285, 30, "#8fae8a", "#a5c19b", waves=3, rough=0.15)
    s.canopy(90, 250, 120, 40, SAKURA, n=70)
    s.canopy(560, 255, 110, 40, SAKURA, n=60)
    # the river
    s.add(f'<rect x="0" y="290" width="{W}" height="{H - 290}" fill="{s.lin([(0, "#b8d0de", 1), (1, "#7ea2bc", 1)])}"/>')
    for _ in range(40):
        y = 300 + s.rng.random() * 180
        x = s.rng.random() * W
        s.add(f'<rect x="{x:.1f}" y="{y:.1f}" width="{20 + s.rng.random() * 60:.1f}" height="1.5" fill="#eaf4f8" opacity="0.5"/>')
    # the river banks the bridge rests on
    s.add('<path d="M-10,300 L150,300 Q170,304 178,318 L-10,330 Z" fill="#7f9a76"/>'
          '<path d="M650,300 L490,300 Q470,304 462,318 L650,330 Z" fill="#7f9a76"/>'
          '<path d="M140,316 L182,316 L186,328 L136,330 Z" fill="#8a8478"/>'
          '<path d="M500,316 L458,316 L454,328 L504,330 Z" fill="#8a8478"/>')

    def arch(t, end, rise):
        # a point of the quadratic arch from x 160 to 480 whose middle is `rise` above `end`
        return 160 + 320 * t, end - 2 * t * (1 - t) * rise * 2

    def bridge(refl):
        g = ('<g transform="translate(0,640) scale(1,-1)" opacity="0.28">' if refl else "<g>")
        deck_top = " L".join("%.1f,%.1f" % arch(i / 40, 306, 50) for i in range(41))
        deck_bot = " L".join("%.1f,%.1f" % arch(1 - i / 40, 320, 44) for i in range(41))
        g += f'<path d="M{deck_top} L{deck_bot} Z" fill="#b8433a" stroke="#6a2420" stroke-width="1.2"/>'
        g += ('<path d="M' + " L".join("%.1f,%.1f" % arch(i / 40, 318, 46) for i in range(41)) +
              '" stroke="#8a2e28" stroke-width="2" fill="none"/>')
        rail = " L".join("%.1f,%.1f" % arch(i / 40, 286, 50) for i in range(41))
        for k in range(11):
            t = k / 10
            x, yb = arch(t, 306, 50)
            _, yt = arch(t, 286, 50)
            g += f'<rect x="{x - 2.2:.1f}" y="{yt:.1f}" width="4.4" height="{yb - yt:.1f}" fill="#c9503f"/>'
        g += f'<path d="M{rail}" stroke="#d65a46" stroke-width="4.5" fill="none" stroke-linecap="round"/>'
        g += ('<path d="M' + " L".join("%.1f,%.1f" % arch(i / 40, 296, 50) for i in range(41)) +
              '" stroke="#c14a3a" stroke-width="2" fill="none"/>')
        for t in (0, 1):
            x, yt = arch(t, 286, 50)
            g += (f'<rect x="{x - 3.5:.1f}" y="{yt - 6:.1f}" width="7" height="{306 - yt + 6:.1f}" fill="#b8433a"/>'
                  f'<path d="M{x - 4:.1f},{yt - 6:.1f} Q{x:.1f},{yt - 18:.1f} {x + 4:.1f},{yt - 6:.1f} Z" fill="#d7ad52"/>')
        return g + '</g>'
    s.add(bridge(True))
    s.add(bridge(False))
    s.petals(60, area=(0, 280, W, 480), a=0.6)
    s.petals(20)
    return s.render(contrast=0.8, haze=0.05, seed=40)


def bg_fuji():
    s = Scene(50)
    s.sky([(0, "#7ea6d2"), (0.55, "#c9dcec"), (0.7, "#f3e0e6")])
    s.cloud(120, 250, 200, "#ffffff", 0.5)
    # the peak with its flaring, slightly hollow slopes; the snow is clipped to its outline
    fuji = "M60,330 Q250,250 292,120 Q320,94 348,120 Q390,250 580,330 Z"
    s.defs.append(f'<clipPath id="fujiclip"><path d="{fuji}"/></clipPath>')
    s.add(f'<path d="{fuji}" fill="#6f86b0"/><path d="{fuji}" fill="url(#fujishade)"/>'
          '<path d="M200,178 L380,90 L440,178 L384,168 L370,188 L352,166 L336,194 '
          'L318,168 L300,190 L284,166 L262,186 Z" fill="#f8fafd" clip-path="url(#fujiclip)"/>'
          '<path d="M320,100 L340,190 L352,166 L370,188 L384,168 L440,178 L380,90 Z" fill="#d8e0ee" '
          'clip-path="url(#fujiclip)" opacity="0.8"/>')
    s.defs.append('<linearGradient id="fujishade" x1="0" y1="0" x2="1" y2="0">'
                  '<stop offset="0" stop-color="#ffffff" stop-opacity="0.12"/>'
                  '<stop offset="0.55" stop-color="#000000" stop-opacity="0"/>'
                  '<stop offset="1" stop-color="#1a2040" stop-opacity="0.18"/></linearGradient>')
    s.mist(280, 70, "#f4e6ec", 0.8)
    s.ridge(345, 25, "#7e9a86", "#94ae98", waves=3, rough=0.2)
    # the lake and the mirrored peak
    s.add(f'<rect x="0" y="345" width="{W}" height="{H - 345}" fill="{s.lin([(0, "#b9cde2", 1), (1, "#8aa6c6", 1)])}"/>'
          '<path d="M140,345 Q270,380 292,440 Q320,462 348,440 Q370,380 500,345 Z" fill="#8ea6c8" opacity="0.6"/>')
    for _ in range(30):
        y, x = 350 + s.rng.random() * 130, s.rng.random() * W
        s.add(f'<rect x="{x:.1f}" y="{y:.1f}" width="{30 + s.rng.random() * 50:.1f}" height="1.4" fill="#eef4fa" opacity="0.5"/>')
    # blossom branches framing the top
    s.add('<path d="M-10,40 C80,50 160,30 230,60" stroke="#5a3a40" stroke-width="7" fill="none"/>'
          '<path d="M650,70 C560,60 500,90 440,80" stroke="#5a3a40" stroke-width="6" fill="none"/>')
    s.canopy(110, 45, 130, 35, SAKURA, n=70)
    s.canopy(560, 70, 110, 30, SAKURA, n=55)
    s.petals(30)
    return s.render(contrast=0.8, haze=0.04, seed=50)


def bg_night_street():
    s = Scene(60)
    s.sky([(0, "#1c1c3c"), (0.6, "#3a2d52"), (1, "#52385a")])
    for _ in range(60):
        x, y = s.rng.random() * W, s.rng.random() * 160
        s.add(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{0.6 + s.rng.random():.1f}" fill="#fff6e0" opacity="{0.3 + s.rng.random() * 0.4:.2f}"/>')
    s.add('<circle cx="520" cy="70" r="26" fill="#fbf1d4"/>')
    s.glow(520, 70, 90, "#f6e6c0", 0.35)
    # two rows of town houses meeting at the far end of the street
    for side in (-1, 1):
        for k in range(5):
            t = k / 5
            depth = 1 - t * 0.75
            x_near = 320 + side * (320 - 30) * depth
            x_far = 320 + side * (320 - 30) * (depth - 0.15)
            top = 200 - 150 * depth
            bot = 330 + 120 * depth
            wall = lerp_hex("#3b2c3a", "#6a4a52", t)
            s.add(f'<path d="M{x_near:.1f},{top:.1f} L{x_far:.1f},{top + 30 * depth:.1f} '
                  f'L{x_far:.1f},{bot - 40 * depth:.1f} L{x_near:.1f},{bot:.1f} Z" fill="{wall}"/>')
            s.add(f'<path d="M{x_near + side * 20:.1f},{top - 10:.1f} L{x_far - side * 5:.1f},{top + 22 * depth:.1f} '
                  f'L{x_far:.1f},{top + 34 * depth:.1f} L{x_near:.1f},{top + 12:.1f} Z" fill="#241a28"/>')
            # lattice windows glowing
            wx = (x_near * 0.6 + x_far * 0.4)
            wl, ww = min(wx, x_far) - 2, abs(x_far - wx) * 0.9
            wy, wh = top + 60 * depth, 70 * depth
            s.glow(wl + ww / 2, wy + wh / 2, max(ww, wh) * 0.9, "#f0a860", 0.25)
            s.add(f'<rect x="{wl:.1f}" y="{wy:.1f}" width="{ww:.1f}" height="{wh:.1f}" fill="#e8a860" opacity="0.6"/>')
            # the wooden lattice in front of the lit paper
            bars = max(3, int(ww / 5))
            for j in range(1, bars):
                bx = wl + ww * j / bars
                s.add(f'<rect x="{bx - 0.8:.1f}" y="{wy:.1f}" width="1.6" height="{wh:.1f}" fill="#3a2a30" opacity="0.8"/>')
            s.add(f'<rect x="{wl:.1f}" y="{wy:.1f}" width="{ww:.1f}" height="{wh:.1f}" fill="none" '
                  f'stroke="#2a1e26" stroke-width="2"/>')
            # a shop curtain hanging under the eaves, split into panels
            ny = top + 30 * depth
            nh = 24 * depth
            ncol = ["#2e3a66", "#8a2a3a", "#3a5a4a"][k % 3]
            s.add(f'<rect x="{wl:.1f}" y="{ny:.1f}" width="{ww:.1f}" height="{nh:.1f}" fill="{ncol}" opacity="0.9"/>')
            for j in range(1, 3):
                bx = wl + ww * j / 3
                s.add(f'<rect x="{bx - 0.7:.1f}" y="{ny + nh * 0.35:.1f}" width="1.4" height="{nh * 0.65:.1f}" fill="#1a1220"/>')
            s.add(blossom(wl + ww / 2, ny + nh * 0.45, nh * 0.28, fill="#f2e6d8", edge="#f2e6d8",
                          centre=ncol, stamen=ncol, opacity=0.8))
    s.add(f'<path d="M0,{H} L290,330 L350,330 L{W},{H} Z" fill="{s.lin([(0, "#4a3a48", 1), (1, "#6a5260", 1)])}"/>')
    # strings of paper lanterns
    for row, (y0, sag) in enumerate(((120, 30), (200, 20))):
        pts = []
        for k in range(13):
            t = k / 12
            x = 20 + 600 * t
            y = y0 + sag * 4 * t * (1 - t) - row * 0
            pts.append((x, y))
        s.add('<path d="M' + " L".join(f"{x:.1f},{y:.1f}" for x, y in pts) +
              '" stroke="#1a1020" stroke-width="1.2" fill="none"/>')
        for x, y in pts[1:-1]:
            r = 9 - row * 2
            s.glow(x, y + r, r * 4, "#ffb060", 0.35)
            s.add(f'<ellipse cx="{x:.1f}" cy="{y + r + 2:.1f}" rx="{r * 0.8:.1f}" ry="{r:.1f}" fill="{s.rad([(0, "#fff0c0", 1), (0.6, "#ff9a48", 1), (1, "#c8402a", 1)])}"/>'
                  f'<rect x="{x - r * 0.4:.1f}" y="{y:.1f}" width="{r * 0.8:.1f}" height="2.5" fill="#2a1a20"/>'
                  f'<rect x="{x - r * 0.4:.1f}" y="{y + 2 * r + 1:.1f}" width="{r * 0.8:.1f}" height="2.5" fill="#2a1a20"/>')
    s.petals(30, colour="#e8b0c4", a=0.35)
    return s.render(contrast=0.9, haze=0.0, top_shade=0.1, seed=60)


def bg_torii_path():
    s = Scene(70)
    s.sky([(0, "#6f9a78"), (1, "#a9c4a0")])
    s.canopy(320, 60, 420, 120, ["#4e7a52", "#5e8a5e", "#72a070", "#88b482"], n=160, flowers=False)
    s.glow(320, 250, 120, "#fff4d0", 0.7)
    # stone path into the distance
    s.add(f'<path d="M220,{H} L300,250 L340,250 L420,{H} Z" fill="{s.lin([(0, "#b7ad9c", 1), (1, "#8f8676", 1)])}"/>')
    s.add(f'<path d="M0,{H} L0,300 L300,250 L220,{H} Z" fill="#5f8a5a"/>'
          f'<path d="M{W},{H} L{W},300 L340,250 L420,{H} Z" fill="#5f8a5a"/>')
    # a tunnel of gates in perspective: equal gates at equal steps along the path, the
    # eye at half their height, so that they shrink towards the point where the path ends
    for k in range(14, -1, -1):
        d = 1.15 + k * 0.75
        sc = 3.4 / d
        base = 250 + 45 * sc
        fade = min(1.0, (d - 1.15) / 9.0)
        col = lerp_hex("#d9553a", "#e3b49a", fade)
        s.torii(320, base, sc, col, dark=lerp_hex("#2a1a1a", "#a08a80", fade))
    s.petals(25)
    return s.render(contrast=0.75, haze=0.08, haze_colour=(228, 226, 210), seed=70)


def bg_koi_pond():
    s = Scene(80)
    s.add(f'<rect width="{W}" height="{H}" fill="{s.rad([(0, "#7fb8b4", 1), (1, "#3f7a80", 1)], cx=0.5, cy=0.45, r=0.75)}"/>')
    for _ in range(18):
        x, y, r = s.rng.random() * W, s.rng.random() * H, 20 + s.rng.random() * 50
        s.add(f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="{r:.1f}" ry="{r * 0.5:.1f}" fill="none" stroke="#c8e8e0" stroke-width="1.2" opacity="0.35"/>')
    # koi, seen from above
    for _ in range(6):
        x, y = 60 + s.rng.random() * 520, 60 + s.rng.random() * 330
        rot = s.rng.random() * 360
        col = ["#f07a3a", "#ffffff", "#e84a3a", "#f6c040"][int(s.rng.random() * 4)]
        spot = "#e04a30" if col in ("#ffffff", "#f6c040") else "#ffffff"
        s.add(f'<g transform="translate({x:.1f},{y:.1f}) rotate({rot:.0f})" opacity="0.8">'
              f'<path d="M-30,0 C-18,-13 10,-14 28,0 C10,14 -18,13 -30,0 Z" fill="#2a4a50" opacity="0.35" transform="translate(3,4)"/>'
              f'<path d="M8,-9 L0,-19 L-4,-9 Z M8,9 L0,19 L-4,9 Z" fill="{col}" opacity="0.8"/>'
              f'<path d="M-30,0 C-18,-13 10,-14 28,0 C10,14 -18,13 -30,0 Z" fill="{col}"/>'
              f'<path d="M-28,0 L-46,-11 L-41,0 L-46,11 Z" fill="{col}" opacity="0.9"/>'
              f'<ellipse cx="4" cy="-3" rx="9" ry="5" fill="{spot}" opacity="0.85"/>'
              f'<ellipse cx="-14" cy="2" rx="6" ry="4" fill="{spot}" opacity="0.7"/>'
              f'<circle cx="22" cy="-3" r="1.3" fill="#2a2125"/><circle cx="22" cy="3" r="1.3" fill="#2a2125"/></g>')
    # lily pads with a few flowers
    for _ in range(14):
        x, y, r = s.rng.random() * W, s.rng.random() * H, 14 + s.rng.random() * 22
        a0 = s.rng.random() * 2 * math.pi
        # a round pad with its notch: the long way round from one side of the cut to the other
        p1 = (x + r * math.cos(a0 - 0.25), y + r * math.sin(a0 - 0.25))
        p2 = (x + r * math.cos(a0 + 0.25), y + r * math.sin(a0 + 0.25))
        pad = (f'M{x:.1f},{y:.1f} L{p1[0]:.1f},{p1[1]:.1f} A{r:.1f},{r:.1f} 0 1,0 '
               f'{p2[0]:.1f},{p2[1]:.1f} Z')
        s.add(f'<path d="{pad}" fill="#3f6a48" opacity="0.5" transform="translate(2,3)"/>'
              f'<path d="{pad}" fill="#6aa064" stroke="#44784a" stroke-width="1.2"/>'
              f'<path d="M{x:.1f},{y:.1f} L{x - r * 0.8 * math.cos(a0):.1f},{y - r * 0.8 * math.sin(a0):.1f}" '
              f'stroke="#8ec07e" stroke-width="1"/>')
        a0 = math.degrees(a0)
        if s.rng.random() < 0.3:
            s.add(blossom(x, y, r * 0.5, rot=a0, fill="#f8d6e0", edge="#d98aa2"))
    s.petals(90, area=(0, 0, W, H), a=0.6, size=(3, 5))
    # overhanging blossom at the top corners
    s.canopy(40, 10, 140, 60, SAKURA, n=60)
    s.canopy(620, 0, 120, 50, SAKURA, n=50)
    return s.render(contrast=0.75, haze=0.06, haze_colour=(200, 226, 222), seed=80)


def bg_rice_field():
    s = Scene(90)
    s.sky([(0, "#6f7fae"), (0.35, "#d9a58e"), (0.55, "#f4cfa2")])
    s.glow(440, 220, 170, "#fff0c0", 0.8)
    s.cloud(170, 90, 180, "#f2c2b0", 0.5)
    s.cloud(520, 120, 130, "#eab4b0", 0.45)
    s.ridge(225, 50, "#8a7fa2", waves=2, rough=0.12)
    s.mist(200, 50, "#f4d2b8", 0.6)
    s.ridge(252, 30, "#5f7e5e", "#6f8e66", waves=3, rough=0.2)
    # a farmhouse with a thatched roof under a blossom tree
    s.add('<rect x="150" y="230" width="60" height="24" fill="#7a5a46"/>'
          '<path d="M138,234 L180,202 L222,234 Z" fill="#5a4232"/>'
          '<path d="M150,222 L210,222" stroke="#7a6048" stroke-width="2"/>'
          '<rect x="170" y="238" width="14" height="12" fill="#f2c880" opacity="0.85"/>')
    s.canopy(250, 232, 40, 18, SAKURA, n=30)
    s.canopy(560, 240, 34, 14, SAKURA, n=24)
    # terraced paddies: water mirroring the evening sky, green levees, rows of young rice,
    # the bands growing taller towards us
    y = 256
    k = 0
    while y < H:
        h = 9 + k * 8
        water = s.lin([(0, "#e8b896", 1), (0.5, "#b696a8", 1), (1, "#8a84aa", 1)])
        wave = 4 + k
        s.add(f'<path d="M-10,{y:.1f} Q{160 + k * 37 % 200},{y - wave:.1f} 320,{y + 2:.1f} T{W + 10},{y:.1f} '
              f'L{W + 10},{y + h:.1f} L-10,{y + h:.1f} Z" fill="{water}"/>')
        # the glow of the sun in the water
        s.add(f'<rect x="{400 - k * 6}" y="{y + h * 0.3:.1f}" width="{80 + k * 12}" height="{max(1.5, h * 0.12):.1f}" '
              f'fill="#fff4d0" opacity="0.5"/>')
        step = max(7, 20 - 2 * k)
        for j in range(-1, int(W / step) + 1):
            x = j * step + (k % 2) * step / 2
            ht = 2 + k * 1.3
            s.add(f'<path d="M{x:.1f},{y + h - 2:.1f} l-{ht * 0.4:.1f},-{ht:.1f} M{x:.1f},{y + h - 2:.1f} '
                  f'l0,-{ht * 1.1:.1f} M{x:.1f},{y + h - 2:.1f} l{ht * 0.4:.1f},-{ht:.1f}" '
                  f'stroke="#6f9a4e" stroke-width="{0.8 + k * 0.12:.2f}" opacity="0.85"/>')
        s.add(f'<path d="M-10,{y + h:.1f} Q{160 + k * 37 % 200},{y + h - wave:.1f} 320,{y + h + 2:.1f} T{W + 10},{y + h:.1f}" '
              f'stroke="#5f7e46" stroke-width="{3.5 + k * 1.2:.1f}" fill="none"/>')
        y += h + 3
        k += 1
    s.petals(20)
    return s.render(contrast=0.85, haze=0.04, seed=90)


def bg_castle_dusk():
    s = Scene(100)
    s.sky([(0, "#3e3a6a"), (0.4, "#8a5a86"), (0.65, "#e09a8a"), (0.8, "#f3c79a")])
    s.glow(470, 300, 180, "#ffd8a0", 0.6)
    s.cloud(150, 110, 200, "#c9849a", 0.45)
    s.cloud(480, 150, 160, "#e6a6a6", 0.4)
    s.ridge(320, 40, "#6e5a7e", waves=2, rough=0.15)
    # stone base and three tiers of the keep
    s.add('<path d="M244,340 Q262,310 270,270 L410,270 Q418,310 436,340 Z" fill="#5a4a5a"/>')
    # courses of the stone base, curving out at the foot
    for j in range(1, 7):
        y = 270 + j * 10
        t = (y - 270) / 70
        xl = 270 - 26 * t ** 2
        s.add(f'<path d="M{xl:.1f},{y} L{680 - xl:.1f},{y}" stroke="#48384a" stroke-width="1.2"/>')
        for i in range(8):
            x = xl + (680 - 2 * xl) * (i + 0.5 * (j % 2)) / 8
            s.add(f'<path d="M{x:.1f},{y - 10} L{x:.1f},{y}" stroke="#48384a" stroke-width="1"/>')
    col, roof = "#e9dfe0", "#3a3346"
    gables = []
    for k, (w, h) in enumerate(((130, 34), (100, 30), (70, 26))):
        y = 270 - sum(hh + 12 for _, hh in ((130, 34), (100, 30), (70, 26))[:k])
        s.add(f'<rect x="{340 - w / 2}" y="{y - h}" width="{w}" height="{h}" fill="{col}"/>'
              f'<path d="M{340 - w / 2 - 20},{y - h + 2} Q{340 - w / 2},{y - h - 4} {340 - w * 0.3},{y - h - 14} '
              f'L{340 + w * 0.3},{y - h - 14} Q{340 + w / 2},{y - h - 4} {340 + w / 2 + 20},{y - h + 2} Z" fill="{roof}"/>')
        for j in range(3):
            s.add(f'<rect x="{340 - w * 0.3 + j * w * 0.25:.1f}" y="{y - h * 0.7:.1f}" width="6" height="8" fill="#f2c070" opacity="0.8"/>')
        if k < 2:
            # a triangular gable rising out of the roof of the lower tiers, in front of the
            # wall of the tier above (drawn after all of them)
            gy = y - h - 6
            gables.append(f'<path d="M{340 - 26},{gy + 2} L340,{gy - 20} L{340 + 26},{gy + 2} Z" fill="{roof}"/>'
                          f'<path d="M{340 - 17},{gy} L340,{gy - 14} L{340 + 17},{gy} Z" fill="{col}"/>'
                          f'<circle cx="340" cy="{gy - 5}" r="2.2" fill="#d7ad52"/>')
    s.add("".join(gables))
    s.add('<path d="M316,146 Q340,128 364,146 Z" fill="#3a3346"/><rect x="334" y="128" width="12" height="6" fill="#d7ad52"/>')
    s.mist(320, 50, "#e7a9a4", 0.5)
    s.ridge(360, 26, "#4a3a52", waves=3, rough=0.2)
    s.canopy(90, 330, 120, 55, SAKURA_DUSK, n=80)
    s.canopy(570, 340, 100, 50, SAKURA_DUSK, n=70)
    s.add(f'<rect x="0" y="380" width="{W}" height="{H - 380}" fill="#3a2e44"/>')
    s.petals(40, colour="#e8b0c4", a=0.5)
    return s.render(contrast=0.85, haze=0.04, top_shade=0.1, seed=100)


def hud_plaques():
    """The two dark lacquer plaques under the counters the play screen prints at the top: the
    score (pale pink, from x 43, y 6, 27 px high) with the best score under it (dusky rose,
    from x 11, y 36, 19 px high) on the left, the lives (pale pink, from x 608, y 6) on the
    right, with the icons beside them. The best-score tint is a mid tone, so only a near-black
    ground gives it a contrast of 3 : 1 whatever scene lies behind; the pale counts then read at
    over 10 : 1. The trim and the inner line keep clear of every counter, also of a score of
    six digits; a soft shadow lifts the plaques off the scene, and they carry the washi grain
    of everything else."""
    defs = ('<linearGradient id="hudlac" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#34162a"/><stop offset="1" stop-color="#1a0a12"/>'
            '</linearGradient>'
            '<linearGradient id="hudgold" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#f3d98c"/><stop offset="1" stop-color="#9c7328"/>'
            '</linearGradient>'
            '<filter id="hudsoft" x="-20%" y="-20%" width="140%" height="140%">'
            '<feGaussianBlur stdDeviation="3"/></filter>')
    left = "M-4,-4 L168,-4 L168,56 Q168,70 154,70 L-4,70 Z"
    right = "M644,-4 L562,-4 L562,34 Q562,48 576,48 L644,48 Z"
    body = ""
    for d in (left, right):
        body += (f'<path d="{d}" fill="#12060c" opacity="0.45" filter="url(#hudsoft)" '
                 f'transform="translate(2,3)"/>'
                 f'<path d="{d}" fill="url(#hudlac)" stroke="url(#hudgold)" stroke-width="2.5"/>')
    # a thin line of the trim's colour inside the lacquer, and a blossom on each plaque's corner
    body += ('<path d="M-4,64 L152,64 Q162,64 162,54 L162,-4" fill="none" stroke="#7a4058" '
             'stroke-width="1"/>'
             '<path d="M644,42 L578,42 Q568,42 568,32 L568,-4" fill="none" stroke="#7a4058" '
             'stroke-width="1"/>')
    body += blossom(162, 64, 7, rot=10, fill="#f6c3cf", edge="#c9587a")
    body += blossom(568, 42, 6, rot=40, fill="#f6c3cf", edge="#c9587a")
    img = render_svg(W, H, body, defs, scale=2)
    return apply_texture(img, washi(W, H, seed=300, strength=0.6))


def with_hud(scene, plaques):
    out = scene.copy()
    out.alpha_composite(plaques)
    return out


BACKGROUNDS = [bg_dawn_pagoda, bg_temple_garden, bg_bamboo, bg_river_bridge, bg_fuji,
               bg_night_street, bg_torii_path, bg_koi_pond, bg_rice_field, bg_castle_dusk]


def make_all():
    save_jpg(scene_title(), "image", "screen.jpg")
    plaques = hud_plaques()
    for i, fn in enumerate(BACKGROUNDS):
        save_jpg(with_hud(fn(), plaques), "image", "bg", f"bg_{i + 1}.jpg", quality=90)
