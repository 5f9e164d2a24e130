"""Shared helpers of the picture generators: SVG rendering, paper textures, saving.

Every picture is drawn as SVG (rendered by rsvg-convert at a multiple of its final
size and scaled down for smooth edges) or painted with NumPy, then saved without
any metadata so that each run writes the same bytes.
"""
import io
import math
import os
import subprocess

import numpy as np
from PIL import Image, ImageFilter

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "data")

# Fonts of the Debian packages fonts-klee, fonts-noto-cjk, fonts-liberation2 and
# fonts-kouzan-mouhitsu, by the family names fontconfig knows them under.
KLEE = "Klee One"
SERIF_JP = "Noto Serif CJK JP"
SANS_JP = "Noto Sans CJK JP"
SANS = "Liberation Sans"
SERIF = "Liberation Serif"
BRUSH = "KouzanBrushFont"

# The palette shared by every picture: spring blossom, washi paper, ink and gold.
PAL = {
    "ink": "#2a2125",
    "ink2": "#43343a",
    "washi": "#f7f0e1",
    "washi2": "#ecdfc6",
    "sakura": "#f6c3cf",
    "sakura2": "#ee9db3",
    "sakura3": "#d96a8a",
    "rose": "#b8405e",
    "gold": "#d7ad52",
    "gold2": "#f3d98c",
    "gold3": "#9c7328",
    "vermilion": "#c9412f",
    "indigo": "#2e3a66",
    "indigo2": "#4a5a8c",
    "leaf": "#7fa36a",
    "leaf2": "#4f7a4a",
    "sky": "#cfe0ec",
}


def out_path(*parts):
    path = os.path.join(DATA, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def svg_doc(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" '
            f'xmlns:xlink="http://www.w3.org/1999/xlink" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}"><defs>{defs}</defs>{body}</svg>')


def render_svg(w, h, body, defs="", scale=3, size=None):
    """Renders SVG drawn in a w x h coordinate space; returns an RGBA picture of
    `size` (default w x h), rendered `scale` times larger and scaled down."""
    size = size or (w, h)
    doc = svg_doc(w, h, body, defs)
    rw, rh = size[0] * scale, size[1] * scale
    png = subprocess.run(["rsvg-convert", "-w", str(rw), "-h", str(rh), "-f", "png"],
                         input=doc.encode("utf-8"), stdout=subprocess.PIPE,
                         check=True).stdout
    img = Image.open(io.BytesIO(png)).convert("RGBA")
    if scale != 1:
        img = img.resize(size, Image.LANCZOS)
    return img


def bleed_edges(img):
    """Gives fully transparent pixels the colour of the nearest visible ones (alpha stays 0).
    The game filters textures linearly without premultiplied alpha, so black under the
    transparent border would show as a dark fringe around scaled or rotated sprites."""
    a = np.asarray(img, np.float32)
    alpha = a[..., 3:4] / 255.0
    rgb = a[..., :3]
    fill = rgb * 0
    have = np.zeros_like(alpha)
    for radius in (1, 2, 4, 8, 16, 32):
        pm = Image.fromarray(np.clip(rgb * alpha, 0, 255).astype(np.uint8), "RGB")
        am = Image.fromarray((alpha[..., 0] * 255).astype(np.uint8), "L")
        pm = np.asarray(pm.filter(ImageFilter.GaussianBlur(radius)), np.float32)
        am = np.asarray(am.filter(ImageFilter.GaussianBlur(radius)), np.float32)[..., None] / 255.0
        ok = (am > 0.002) & (have == 0)
        fill = np.where(ok, pm / np.maximum(am, 1e-6), fill)
        have = np.where(ok, 1.0, have)
    out = np.where(alpha > 0, rgb, fill)
    a[..., :3] = np.clip(out, 0, 255)
    return Image.fromarray(a.astype(np.uint8), "RGBA")


def save_png(img, *parts):
    path = out_path(*parts)
    if img.mode == "RGBA":
        img = bleed_edges(img)
    img.save(path, format="PNG", optimize=True)
    return path


def save_jpg(img, *parts, quality=92):
    path = out_path(*parts)
    if img.mode != "RGB":
        bg = Image.new("RGB", img.size, (255, 255, 255))
        bg.paste(img, mask=img.split()[3] if img.mode == "RGBA" else None)
        img = bg
    img.save(path, format="JPEG", quality=quality, subsampling=0, optimize=True)
    return path


def smooth_noise(rng, w, h, cell):
    """Value noise: random values on a coarse grid, scaled up smoothly; 0..1."""
    gw, gh = max(2, w // cell + 2), max(2, h // cell + 2)
    grid = rng.random((gh, gw)).astype(np.float32)
    img = Image.fromarray((grid * 255).astype(np.uint8), "L")
    img = img.resize((gw * cell, gh * cell), Image.BICUBIC).crop((0, 0, w, h))
    return np.asarray(img, dtype=np.float32) / 255.0


def washi(w, h, seed, strength=1.0):
    """A washi paper texture as a float array around 1.0 (multiply it into a picture):
    soft blotches, fine grain and long pale fibres."""
    rng = np.random.default_rng(seed)
    tex = np.ones((h, w), np.float32)
    tex += (smooth_noise(rng, w, h, 64) - 0.5) * 0.06 * strength
    tex += (smooth_noise(rng, w, h, 16) - 0.5) * 0.04 * strength
    tex += (rng.random((h, w)).astype(np.float32) - 0.5) * 0.035 * strength
    fib = Image.new("L", (w, h), 0)
    from PIL import ImageDraw
    d = ImageDraw.Draw(fib)
    for _ in range(int(w * h / 900)):
        x, y = rng.random() * w, rng.random() * h
        a = rng.random() * math.pi
        n = 6 + rng.random() * 26
        pts = []
        for k in range(6):
            a += (rng.random() - 0.5) * 0.6
            x += math.cos(a) * n / 6
            y += math.sin(a) * n / 6
            pts.append((x, y))
        d.line(pts, fill=int(60 + rng.random() * 120), width=1)
    fib = fib.filter(ImageFilter.GaussianBlur(0.6))
    tex += np.asarray(fib, np.float32) / 255.0 * 0.05 * strength
    return tex


def apply_texture(img, tex):
    """Multiplies a texture (float array around 1.0) into the colour of a picture."""
    a = np.asarray(img.convert("RGBA"), np.float32)
    a[..., :3] = np.clip(a[..., :3] * tex[..., None], 0, 255)
    return Image.fromarray(a.astype(np.uint8), "RGBA")


def petal_path(cx, cy, r, angle, width=0.62, notch=0.18):
    """Path of one cherry petal pointing outwards at `angle` (degrees), base at the centre,
    with the little notch at its tip."""
    pts = []
    t = math.radians(angle)
    c, s = math.cos(t), math.sin(t)

    def P(u, v):  # u along the petal, v across, in units of r
        return f"{cx + (u * c - v * s) * r:.2f},{cy + (u * s + v * c) * r:.2f}"
    w = width
    pts = (f"M{P(0.05, 0)} C{P(0.25, w * 0.9)} {P(0.85, w * 0.95)} {P(0.97, w * 0.28)} "
           f"L{P(1.0 - notch, 0)} L{P(0.97, -w * 0.28)} "
           f"C{P(0.85, -w * 0.95)} {P(0.25, -w * 0.9)} {P(0.05, 0)} Z")
    return pts


def blossom(cx, cy, r, rot=0, fill="#f6c3cf", edge="#d9809a", centre="#fff4f0",
            stamen="#c2566f", opacity=1.0, notch=0.18):
    """SVG group of a five-petal cherry blossom."""
    petals = "".join(
        f'<path d="{petal_path(cx, cy, r, rot + k * 72 - 90, notch=notch)}" fill="{fill}" '
        f'stroke="{edge}" stroke-width="{r * 0.045:.2f}"/>' for k in range(5))
    st = ""
    for k in range(10):
        a = math.radians(rot + k * 36 + 18)
        x2, y2 = cx + math.cos(a) * r * 0.38, cy + math.sin(a) * r * 0.38
        st += (f'<line x1="{cx:.2f}" y1="{cy:.2f}" x2="{x2:.2f}" y2="{y2:.2f}" '
               f'stroke="{stamen}" stroke-width="{r * 0.03:.2f}"/>'
               f'<circle cx="{x2:.2f}" cy="{y2:.2f}" r="{r * 0.05:.2f}" fill="{stamen}"/>')
    return (f'<g opacity="{opacity}">{petals}<circle cx="{cx}" cy="{cy}" r="{r * 0.2:.2f}" '
            f'fill="{centre}"/>{st}</g>')


def lerp_hex(a, b, t):
    a = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{int(round(x + (y - x) * t)):02x}" for x, y in zip(a, b))
