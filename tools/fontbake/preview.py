#!/usr/bin/env python3
"""Draws text with a baked "[VELFONT]" font the way the game prints it, for looking at a font.

Each letter's top-left corner goes on the pen; the pen moves by pre shift, then by width plus post
shift, all times the scale. The tint multiplies the atlas colours, as the game's vertex colour does.

usage: preview.py FONT.fnt OUT.png [--tint AARRGGBB] [--scale S] [--background RRGGBB] TEXT...
"""
import os
import sys

from PIL import Image


def load_font(path):
    with open(path, "rb") as f:
        lines = [l for l in f.read().replace(b"\r", b"\n").split(b"\n") if l]
    if not lines or lines[0] != b"[VELFONT]":
        raise ValueError("not a [VELFONT] file: " + path)
    atlas, letters = None, {}
    for line in lines[1:]:
        text = line.decode("latin-1")
        if text.startswith("Bitmap"):
            name = text.split("=", 1)[1].strip().split()[0]
            atlas = Image.open(os.path.join(os.path.dirname(path), name)).convert("RGBA")
        elif text.startswith("Char") and "=" in text:
            fields = [v.strip() for v in text.split("=", 1)[1].split(",")]
            letters[int(fields[0], 16)] = [int(v) for v in fields[1:7]]
    return atlas, letters


def main(argv):
    args, tint, scale, background = [], 0xFFFFFFFF, 1.0, (96, 110, 90)
    i = 1
    while i < len(argv):
        if argv[i] == "--tint":
            tint = int(argv[i + 1], 16); i += 2
        elif argv[i] == "--scale":
            scale = float(argv[i + 1]); i += 2
        elif argv[i] == "--background":
            v = int(argv[i + 1], 16); background = (v >> 16 & 255, v >> 8 & 255, v & 255); i += 2
        else:
            args.append(argv[i]); i += 1
    if len(args) < 3:
        sys.stderr.write(__doc__)
        return 2
    atlas, letters = load_font(args[0])
    height = max(l[3] for l in letters.values())
    lines = args[2:]
    canvas = Image.new("RGBA", (int(16 + 40 * height * scale), int(8 + len(lines) * (height * scale + 6))),
                       background + (255,))
    tr, tg, tb, ta = (tint >> 16 & 255) / 255, (tint >> 8 & 255) / 255, (tint & 255) / 255, (tint >> 24 & 255) / 255
    for row, text in enumerate(lines):
        px, py = 8.0, 4 + row * (height * scale + 6)
        for ch in text.encode("latin-1"):
            letter = letters.get(ch, letters.get(63))
            if not letter:
                continue
            x, y, w, h, pre, post = letter
            px += pre * scale
            cell = atlas.crop((x, y, x + w, y + h))
            if scale != 1.0:
                cell = cell.resize((max(1, round(w * scale)), max(1, round(h * scale))), Image.BILINEAR)
            r, g, b, a = cell.split()
            cell = Image.merge("RGBA", (r.point(lambda v: v * tr), g.point(lambda v: v * tg),
                                        b.point(lambda v: v * tb), a.point(lambda v: v * ta)))
            canvas.alpha_composite(cell, (int(px), int(py)))
            px += (w + post) * scale
    canvas.save(args[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
