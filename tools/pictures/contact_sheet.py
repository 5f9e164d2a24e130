#!/usr/bin/env python3
"""Contact sheet of every picture under data/ and composites of how the screens will
look (title screen, a play screen, the door transition), written to tools/out/."""
import glob
import os
import subprocess
import sys

try:
    import numpy as np
    from PIL import Image, ImageDraw, ImageFont
except ImportError:
    system = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(system) and os.path.exists(system):
        os.execv(system, [system] + sys.argv)
    raise

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "data")
OUT = os.path.join(ROOT, "tools", "out")
TINTS = [0xFF62E200, 0xFFB40097, 0xFF35D2AB, 0xFF00BB3F, 0xFF2219B2]


def font(path, size):
    try:
        return ImageFont.truetype(path, size)
    except OSError:
        return ImageFont.load_default()


def font_file(pattern):
    """The file fontconfig picks for a font pattern (the faces of the Debian font packages)."""
    try:
        return subprocess.run(["fc-match", "-f", "%{file}", pattern], stdout=subprocess.PIPE,
                              check=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return ""


KLEE = font_file("Klee One:semibold")
BRUSHF = font_file("KouzanBrushFont")
BOLD = font_file("Liberation Sans:bold")


def load(*parts):
    path = os.path.join(DATA, *parts)
    if not os.path.exists(path):
        return None
    return Image.open(path).convert("RGBA")


def checker(w, h, s=8):
    yy, xx = np.mgrid[0:h, 0:w]
    c = np.where(((xx // s) + (yy // s)) % 2 == 0, 200, 150).astype(np.uint8)
    return Image.fromarray(np.stack([c, c, c, np.full_like(c, 255)], -1), "RGBA")


def contact_sheet():
    files = sorted(glob.glob(os.path.join(DATA, "image", "**", "*.*"), recursive=True))
    files += sorted(glob.glob(os.path.join(DATA, "particle", "*.png")))
    cells = []
    for f in files:
        im = Image.open(f).convert("RGBA")
        im.thumbnail((320, 320))
        cells.append((os.path.relpath(f, DATA), im))
    cols, cw, ch = 4, 330, 345
    rows = (len(cells) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * cw, rows * ch), (60, 60, 66, 255))
    d = ImageDraw.Draw(sheet)
    for i, (name, im) in enumerate(cells):
        x, y = (i % cols) * cw + 5, (i // cols) * ch + 5
        sheet.alpha_composite(checker(*im.size), (x, y))
        sheet.alpha_composite(im, (x, y))
        d.text((x, y + 325), name, fill=(255, 255, 255, 255))
    sheet.save(os.path.join(OUT, "contact_sheet.png"))


def paste(dst, im, x, y):
    if im is not None:
        dst.alpha_composite(im, (x, y)) if x >= 0 and y >= 0 else dst.paste(
            im, (x, y), im)


def title_screen(frame_index=0):
    scr = Image.new("RGBA", (640, 480), (0, 0, 0, 255))
    bg = load("image", "screen.jpg")
    if bg:
        scr.alpha_composite(bg.resize((640, 480)))
    bf = load("image", "butterfly.png")
    if bf:
        fx, fy = (frame_index % 5) * 200, (frame_index // 5) * 133
        scr.alpha_composite(bf.crop((fx, fy, fx + 200, fy + 133)), (200, 100))
    for name, x, y in (("title.png", 360, 36), ("girl.png", 29, 67), ("press.png", 410, 420)):
        im = load("image", name)
        if im:
            scr.alpha_composite(im.crop((0, 0, min(im.width, 640 - x), min(im.height, 480 - y))),
                                (x, y))
    return scr


def glyph(ch, size, tint):
    """A kana like the chart's: white letter with a dark outline, multiplied by a tint."""
    im = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    f = font(KLEE, int(size * 0.8))
    d.text((size / 2, size / 2), ch, font=f, anchor="mm", fill=(255, 255, 255, 255),
           stroke_width=max(2, size // 18), stroke_fill=(20, 20, 20, 255))
    a = np.asarray(im, np.float32)
    t = [(tint >> 16) & 255, (tint >> 8) & 255, tint & 255]
    for c in range(3):
        a[..., c] *= t[c] / 255.0
    return Image.fromarray(a.astype(np.uint8), "RGBA")


def draw_rotated(dst, im, cx, cy, angle_deg, scale):
    w, h = int(im.width * scale), int(im.height * scale)
    im = im.resize((w, h), Image.LANCZOS).rotate(-angle_deg, resample=Image.BICUBIC,
                                                  expand=True)
    dst.alpha_composite(im, (int(cx - im.width / 2), int(cy - im.height / 2)))


def play_screen(level):
    scr = Image.new("RGBA", (640, 480), (0, 0, 0, 255))
    bg = load("image", "bg", f"bg_{level}.jpg")
    if bg:
        scr.alpha_composite(bg.resize((640, 480)))
    d = ImageDraw.Draw(scr)
    usr = font(BOLD, 24)
    sc, li = load("image", "score.png"), load("image", "combo.png")
    if sc:
        scr.alpha_composite(sc.resize((25, 25), Image.LANCZOS), (10, 10))
    d.text((45, 6), "1234", font=usr, fill=(0xFF, 0xD7, 0xEA, 255))
    d.text((10, 36), "BEST: 5678", font=font(BOLD, 16), fill=(0x8A, 0x6C, 0x6C, 255))
    if li:
        scr.alpha_composite(li.resize((25, 25), Image.LANCZOS), (575, 10))
    d.text((610, 6), "5", font=usr, fill=(0xFF, 0xD7, 0xEA, 255))
    fr = load("image", "frame.png")
    if fr:
        scr.paste(fr, (-10, 410), fr)
    d = ImageDraw.Draw(scr)
    d.text((535, 423), "01:23", font=usr, fill=(0xFF, 0xD7, 0xEA, 255))
    d.text((530, 170), "x 3", font=font(BOLD, 30), fill=(255, 230, 120, 255),
           stroke_width=2, stroke_fill=(120, 40, 0, 255))
    mo = load("image", "mouse.jpg")
    col = (level - 1) % 5
    if mo:
        scr.alpha_composite(mo.crop((40 * col, 0, 40 * col + 40, 40)), (30, 419))
    d.text((80, 412), ["ka", "si", "tu", "ne", "ho"][col], font=font(BRUSHF, 36),
           fill=(0, 0, 0, 255))
    kana = "かしつねほアキステノ"
    for i in range(3):
        k = (level * 3 + i) % 5
        fl = load("image", "flower", f"flower_{k + 1}.png")
        scale = 1.2 + 0.15 * i
        x, y = 160 * (i + 1), 170 + 60 * ((i + level) % 3)
        ang = (-35 + 30 * i + level * 11) % 70 - 35
        if fl:
            draw_rotated(scr, fl, x, y, ang, scale * 0.5)
        draw_rotated(scr, glyph(kana[(level + i) % 10], 40, TINTS[k]), x, y, ang, scale)
    # spark burst, tinted red and added
    pa = load("particle", "particles.png")
    if pa:
        sp = np.asarray(pa.crop((32, 32, 64, 64)), np.float32)
        base = np.asarray(scr, np.float32)
        rng = np.random.default_rng(level)
        for _ in range(25):
            px, py = int(420 + rng.normal() * 30), int(300 + rng.normal() * 30)
            a = sp[..., 3:4] / 255.0 * 0.8
            base[py:py + 32, px:px + 32, :3] += a * np.array([255, 0, 0], np.float32)
        scr = Image.fromarray(np.clip(base, 0, 255).astype(np.uint8), "RGBA")
    return scr


def door_screen(position):
    scr = title_screen()
    door = load("image", "door.jpg")
    if door:
        scr.alpha_composite(door, (position - 320, 0)) if position >= 320 else scr.paste(
            door, (position - 320, 0))
        m = door.transpose(Image.FLIP_LEFT_RIGHT)
        scr.paste(m, (640 - position, 0))
    return scr


def grid(images, cols, scale=1.0):
    w, h = int(images[0].width * scale), int(images[0].height * scale)
    rows = (len(images) + cols - 1) // cols
    out = Image.new("RGBA", (cols * w, rows * h), (0, 0, 0, 255))
    for i, im in enumerate(images):
        out.alpha_composite(im.resize((w, h), Image.LANCZOS), ((i % cols) * w, (i // cols) * h))
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    contact_sheet()
    title_screen(0).save(os.path.join(OUT, "title_screen.png"))
    grid([title_screen(i) for i in range(0, 36, 4)], 3, 0.5).save(
        os.path.join(OUT, "title_frames.png"))
    for lv in range(1, 11):
        play_screen(lv).save(os.path.join(OUT, f"play_{lv}.png"))
    grid([play_screen(lv) for lv in range(1, 11)], 2, 0.5).save(os.path.join(OUT, "play_all.png"))
    door_screen(320).save(os.path.join(OUT, "doors_closed.png"))
    door_screen(200).save(os.path.join(OUT, "doors_closing.png"))
    for name, x, y in (("vesk.jpg", 170, 40), ("pause.jpg", 0, 0)):
        scr = Image.new("RGBA", (640, 480), (255, 255, 255, 255))
        im = load("image", name)
        if im:
            scr.alpha_composite(im.resize((640, 480)) if name == "pause.jpg" else im, (x, y))
        scr.save(os.path.join(OUT, name.replace(".jpg", "_screen.png")))
    rd = load("image", "ready.png")
    if rd:
        scr = play_screen(1)
        scr.alpha_composite(rd.resize((400, 135)), (130, 150))
        scr.save(os.path.join(OUT, "ready_screen.png"))
    # the flowers large, on dark and light ground, with a glyph each
    fl = Image.new("RGBA", (5 * 140, 2 * 140), (0, 0, 0, 255))
    d = ImageDraw.Draw(fl)
    d.rectangle((0, 140, 700, 280), fill=(240, 232, 214, 255))
    d.rectangle((0, 0, 700, 140), fill=(70, 80, 100, 255))
    for k in range(5):
        im = load("image", "flower", f"flower_{k + 1}.png")
        for row in range(2):
            if im:
                fl.alpha_composite(im, (k * 140 + 6, row * 140 + 6))
            g = glyph("あかさたな"[k], 40, TINTS[k]).resize((64, 64), Image.LANCZOS)
            fl.alpha_composite(g, (k * 140 + 6 + 32, row * 140 + 6 + 32))
    fl.save(os.path.join(OUT, "flowers.png"))
    print("contact sheet and composites in tools/out/")


if __name__ == "__main__":
    main()
