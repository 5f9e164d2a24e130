#!/usr/bin/env python3
"""Draws the kana chart picture, data/image/chart.png.

    make_chart.py OUT.png

400 x 400 pixels: two blocks of 5 columns x 10 rows of 40 x 40 cells, hiragana at x 0-199 and
katakana at x 200-399. Rows are the consonant rows a, ka, sa, ta, na, ha, ma, ya, ra, wa and
columns the vowels a, i, u, e, o of the traditional fifty-sound chart, whose gaps hold い and え in
the ya row and ゐ, う, ゑ and を in the wa row, so that every glyph is read as the romaji of its cell.

The glyphs are white with alpha, so that a tint colours them, with a dark outline that keeps them
legible over any flower, in Klee One, a textbook face that shows the hand-written stroke forms.
Each glyph is drawn at four times the size and box-filtered down (premultiplied, so the outline
colour does not bleed), centred in its cell on its ink, and kept at least 2 pixels from the cell's
edges so that linear filtering never pulls a neighbour in.
"""
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/klee/KleeOne-SemiBold.ttf"
CELL = 40
OVERSAMPLE = 4
MARGIN = 2.5                # pixels kept clear around the ink in every cell
OUTLINE = 1.75              # outline width in final pixels
OUTLINE_COLOR = (24, 14, 20)

HIRAGANA = ["あいうえお", "かきくけこ", "さしすせそ", "たちつてと", "なにぬねの",
            "はひふへほ", "まみむめも", "やいゆえよ", "らりるれろ", "わゐうゑを"]
KATAKANA = ["アイウエオ", "カキクケコ", "サシスセソ", "タチツテト", "ナニヌネノ",
            "ハヒフヘホ", "マミムメモ", "ヤイユエヨ", "ラリルレロ", "ワヰウヱヲ"]


def glyph_masks(font, glyph, stroke):
    """Fill and fill-plus-outline masks of one glyph, cropped to the outlined ink."""
    left, top, right, bottom = font.getbbox(glyph, stroke_width=stroke)
    size = (right - left + 2, bottom - top + 2)
    fill = Image.new("L", size, 0)
    outlined = Image.new("L", size, 0)
    ImageDraw.Draw(fill).text((1 - left, 1 - top), glyph, font=font, fill=255)
    ImageDraw.Draw(outlined).text((1 - left, 1 - top), glyph, font=font, fill=255,
                                  stroke_width=stroke, stroke_fill=255)
    return np.asarray(fill, dtype=np.float64) / 255.0, np.asarray(outlined, dtype=np.float64) / 255.0


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    big = CELL * OVERSAMPLE
    stroke = int(round(OUTLINE * OVERSAMPLE))
    glyphs = [(block, row, column, text[column])
              for block, rows in enumerate((HIRAGANA, KATAKANA))
              for row, text in enumerate(rows) for column in range(5)]
    # One size for every glyph: the largest whose biggest outlined ink still fits the margins.
    room = (CELL - 2 * MARGIN) * OVERSAMPLE
    probe = ImageFont.truetype(FONT, 100)
    widest = 0.0
    for _, _, _, glyph in glyphs:
        l, t, r, b = probe.getbbox(glyph)
        widest = max(widest, r - l, b - t)
    size = int((room - 2 * stroke - 2) * 100 / widest)
    while True:
        font = ImageFont.truetype(FONT, size)
        if all(max(m.shape) <= room for g in glyphs for m in glyph_masks(font, g[3], stroke)[1:]):
            break
        size -= 1

    width, height = 2 * 5 * big, 10 * big
    fill = np.zeros((height, width))
    outlined = np.zeros((height, width))
    for block, row, column, glyph in glyphs:
        f, o = glyph_masks(font, glyph, stroke)
        # Centre the outlined ink in the cell, on whole oversampled pixels.
        x0 = (block * 5 + column) * big + (big - o.shape[1]) // 2
        y0 = row * big + (big - o.shape[0]) // 2
        fill[y0:y0 + f.shape[0], x0:x0 + f.shape[1]] = np.maximum(
            fill[y0:y0 + f.shape[0], x0:x0 + f.shape[1]], f)
        outlined[y0:y0 + o.shape[0], x0:x0 + o.shape[1]] = np.maximum(
            outlined[y0:y0 + o.shape[0], x0:x0 + o.shape[1]], o)

    def shrink(mask):
        return mask.reshape(height // OVERSAMPLE, OVERSAMPLE, width // OVERSAMPLE,
                            OVERSAMPLE).mean(axis=(1, 3))

    # The outline mask covers the fill, so alpha is its coverage; the colour is white where the
    # fill is and the outline colour elsewhere, weighted by premultiplied coverage.
    alpha = shrink(outlined)
    white = shrink(fill)
    out = np.zeros((height // OVERSAMPLE, width // OVERSAMPLE, 4))
    safe = np.maximum(alpha, 1e-9)
    for c in range(3):
        colour = (white * 255.0 + (alpha - white) * OUTLINE_COLOR[c]) / safe
        out[:, :, c] = np.where(alpha > 0, colour, OUTLINE_COLOR[c])
    out[:, :, 3] = alpha * 255.0
    Image.fromarray(np.round(np.clip(out, 0, 255)).astype(np.uint8), "RGBA").save(argv[1], optimize=True)
    print(f"make_chart: {argv[1]}, Klee One SemiBold at {size / OVERSAMPLE:.2f} px")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
