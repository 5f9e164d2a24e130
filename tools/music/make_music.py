#!/usr/bin/env python3
"""Composes and synthesises the game's two pieces of music into OUTDIR (data/sound).

    make_music.py OUTDIR

title.mp3     a looping piece of 16 bars at 84 beats a minute (about 45.7 s) for the title screen
gameover.mp3  a closing phrase of about 5 s for the result screen

Both are in the miyako-bushi mode on D (D, E flat, G, A, B flat), the mode of much koto music,
played by a plucked-string voice (additive partials with fast, pitch-dependent decay and a
plectrum click, koto-like) and a flute voice (a breathy sine with a slight scoop into each note
and delayed vibrato, shakuhachi-like), with a synthetic hall reverb, in stereo at 44100 Hz.

The title piece is rendered with room for the tails of its last notes and their reverb, and those
tails are added back onto its start, so that the end joins the start without a click when the
piece loops. lame (constant 160 kbit/s) records its encoder delay and padding in the stream's
info frame, and the game's MP3 decoder drops them, so the decoded loop is exactly 16 bars long
and its end runs straight into its start: no fade is put at the ends, which would only dip the
join. Noise comes from fixed seeds: every run writes the same files.
"""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 44100


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# Scale tones as MIDI numbers.
D3, Eb3, G3, A3, Bb3 = 50, 51, 55, 57, 58
D4, Eb4, G4, A4, Bb4 = 62, 63, 67, 69, 70
D5, Eb5, G5 = 74, 75, 79
Bb2, A2, G2, Eb2, D2 = 46, 45, 43, 39, 38


def band_noise(rng, n, centre, width):
    """White noise shaped by a Gaussian band (centre and width in Hz), scaled to RMS 1."""
    spectrum = np.fft.rfft(rng.standard_normal(n))
    freqs = np.fft.rfftfreq(n, 1.0 / RATE)
    spectrum *= np.exp(-((freqs - centre) / width) ** 2)
    x = np.fft.irfft(spectrum, n)
    return x / (np.sqrt(np.mean(x ** 2)) + 1e-12)


def koto(rng, note, velocity, ring=2.6):
    """A plucked string: decaying harmonic partials, slightly stretched, with a plectrum click."""
    f0 = midi_hz(note)
    n = int(ring * RATE)
    t = np.arange(n) / RATE
    # The string is pulled a little sharp by the pluck and settles within a few milliseconds.
    phase = 2 * np.pi * np.cumsum(f0 * (1.0 + 0.003 * np.exp(-t * 40.0))) / RATE
    base_decay = 1.1 * (f0 / 220.0) ** 0.5
    out = np.zeros(n)
    pluck_point = 0.17
    for k in range(1, 18):
        stretch = np.sqrt(1.0 + 0.00015 * k * k)
        if f0 * k * stretch > 15000:
            break
        amplitude = abs(np.sin(np.pi * k * pluck_point)) / k ** 0.8
        decay = base_decay * (1.0 + 0.9 * (k - 1))
        out += amplitude * np.sin(k * stretch * phase + 0.7 * k) * np.exp(-t * decay)
    click_len = int(0.012 * RATE)
    click = band_noise(rng, click_len, 3200.0, 1800.0) * np.exp(-np.arange(click_len) / RATE * 400)
    out[:click_len] += 0.08 * click
    # The onset rises over 1.5 ms, click included, so that no note starts with a jump.
    out *= np.minimum(1.0, t / 0.0015)
    return velocity * out


def flute(rng, note, beats_long, beat, velocity):
    """A breathy end-blown flute: a scoop up into the note, vibrato after the onset, breath noise."""
    f0 = midi_hz(note)
    hold = beats_long * beat
    release = 0.22
    n = int((hold + release) * RATE)
    t = np.arange(n) / RATE
    vibrato_depth = 0.006 * np.clip((t - 0.3) / 0.5, 0.0, 1.0)
    scoop = 2.0 ** (-0.6 / 12.0 * np.exp(-t / 0.05))
    f = f0 * scoop * (1.0 + vibrato_depth * np.sin(2 * np.pi * 5.1 * t))
    phase = 2 * np.pi * np.cumsum(f) / RATE
    tone = (np.sin(phase) + 0.28 * np.sin(2 * phase) + 0.09 * np.sin(3 * phase)
            + 0.03 * np.sin(4 * phase))
    attack = 0.5 - 0.5 * np.cos(np.pi * np.clip(t / 0.09, 0.0, 1.0))
    fall = np.clip((hold + release - t) / release, 0.0, 1.0) ** 1.5
    swell = 0.85 + 0.15 * np.sin(np.pi * np.clip(t / max(hold, 0.1), 0.0, 1.0))
    breath = 0.07 * band_noise(rng, n, 2.0 * f0, 0.8 * f0) + 0.025 * band_noise(rng, n, 5000.0, 3000.0)
    chiff = 0.25 * band_noise(rng, n, 2500.0, 1500.0) * np.exp(-t / 0.04)
    return velocity * (tone * swell + breath * swell + chiff) * attack * fall


def drum(rng, velocity):
    """A soft low drum: a falling sine with a short thud of low noise."""
    n = int(0.6 * RATE)
    t = np.arange(n) / RATE
    pitch = 62.0 + 50.0 * np.exp(-t * 30.0)
    body = np.sin(2 * np.pi * np.cumsum(pitch) / RATE) * np.exp(-t * 7.0)
    thud = band_noise(rng, n, 180.0, 150.0) * np.exp(-t * 40.0) * 0.3
    return velocity * (body + thud) * np.minimum(1.0, t / 0.002)


def reverb(rng, stereo, seconds=2.2, wet=0.22):
    """A synthetic hall: each channel convolved with exponentially decaying, darkened noise."""
    n_ir = int(seconds * RATE)
    t = np.arange(n_ir) / RATE
    out = stereo.copy()
    size = 1
    while size < stereo.shape[0] + n_ir:
        size *= 2
    for c in range(2):
        ir = band_noise(rng, n_ir, 0.0, 4500.0) * np.exp(-t / 0.42)
        ir[: int(0.012 * RATE)] = 0.0  # a short pre-delay before the hall answers
        ir /= np.sqrt(np.sum(ir ** 2))
        wet_signal = np.fft.irfft(np.fft.rfft(stereo[:, c], size) * np.fft.rfft(ir, size), size)
        out[:, c] += wet * wet_signal[: stereo.shape[0]]
    return out


class Score:
    """Notes placed on a stereo timeline, in beats."""

    def __init__(self, beats, beat, tail):
        self.beat = beat
        self.buffer = np.zeros((int((beats * beat + tail) * RATE), 2))

    def add(self, start_beat, sound, pan):
        start = int(round(start_beat * self.beat * RATE))
        end = min(self.buffer.shape[0], start + len(sound))
        angle = (pan + 1.0) * np.pi / 4.0  # -1 left, 0 centre, 1 right; constant power
        self.buffer[start:end, 0] += np.cos(angle) * sound[: end - start]
        self.buffer[start:end, 1] += np.sin(angle) * sound[: end - start]


# Title piece: the harmonic area of each bar, as the five tones its koto figure runs over.
AREAS = {
    "D": [D3, A3, D4, Eb4, A4],
    "G": [G3, D4, G4, A4, Bb4],
    "Eb": [Eb3, Bb3, Eb4, G4, Bb4],
    "A": [A3, D4, Eb4, A4, D5],
}
TITLE_BARS = ["D", "D", "G", "D", "Eb", "G", "A", "D", "D", "G", "Eb", "G", "D", "Eb", "A", "D"]
# The koto's eighth-note figure over those tones, (tone index, velocity); the second half of the
# piece turns the figure round so that the accompaniment does not run the same way 16 times.
KOTO_FIGURE = [(0, 1.0), (2, 0.55), (1, 0.65), (3, 0.55), (2, 0.75), (4, 0.55), (3, 0.6), (2, 0.5)]
KOTO_FIGURE_B = [(0, 1.0), (1, 0.55), (2, 0.65), (4, 0.6), (3, 0.75), (2, 0.55), (1, 0.6), (2, 0.5)]
# Flute melody: (start beat, length in beats, note).
TITLE_MELODY = [
    (0, 2, A4), (2, 1, Bb4), (3, 1, A4),
    (4, 1.5, G4), (5.5, 0.5, A4), (6, 2, D4),
    (8, 1, Eb4), (9, 1, G4), (10, 1, A4), (11, 1, Bb4),
    (12, 3.5, A4),
    (16, 2, D5), (18, 1, Eb5), (19, 1, D5),
    (20, 1.5, Bb4), (21.5, 0.5, A4), (22, 2, G4),
    (24, 1, A4), (25, 1, Bb4), (26, 1, A4), (27, 1, G4),
    (28, 1, Eb4), (29, 2.5, D4),
    (34, 1, G4), (35, 1, A4),
    (36, 2, Bb4), (38, 1, D5), (39, 1, Bb4),
    (40, 3, A4), (43, 1, G4),
    (44, 1, A4), (45, 1, Bb4), (46, 2, G4),
    (48, 1.5, D5), (49.5, 0.5, Eb5), (50, 1, D5), (51, 1, Bb4),
    (52, 2, A4), (54, 1, G4), (55, 1, Eb4),
    (56, 1, D4), (57, 1, Eb4), (58, 1, G4), (59, 1, A4),
    (60, 3, D4),
]


def title(rng):
    beat = 60.0 / 84.0
    bars = len(TITLE_BARS)
    tail = 4.0
    score = Score(bars * 4, beat, tail)
    for bar, area in enumerate(TITLE_BARS):
        tones = AREAS[area]
        # A low open string on the first beat, its fifth on the third beat of every other bar.
        score.add(bar * 4, koto(rng, tones[0] - 12, 0.9, ring=3.5), 0.0)
        # A soft drum opens every phrase of four bars and marks its third bar.
        if bar % 4 in (0, 2):
            score.add(bar * 4, drum(rng, 0.5 if bar % 4 == 0 else 0.3), 0.1)
        if bar % 2 == 1:
            score.add(bar * 4 + 2, koto(rng, tones[1] - 12, 0.55, ring=3.0), 0.0)
        figure = KOTO_FIGURE if bar < bars // 2 else KOTO_FIGURE_B
        if bar % 4 == 3:
            figure = figure[:6]
        for step, (index, velocity) in enumerate(figure):
            score.add(bar * 4 + step * 0.5, koto(rng, tones[index], 0.45 * velocity), -0.35)
        if bar % 4 == 3 and bar != bars - 1:
            # The fourth bar of a phrase ends on a two-note strike instead of running on.
            score.add(bar * 4 + 3, koto(rng, tones[2], 0.4), -0.35)
            score.add(bar * 4 + 3, koto(rng, tones[4], 0.3), -0.35)
    # A run up the mode in sixteenths at the very end leads back into the first bar.
    for i, note in enumerate([D4, Eb4, G4, A4]):
        score.add(bars * 4 - 1 + i * 0.25, koto(rng, note, 0.32 + 0.05 * i), -0.2)
    for start, length, note in TITLE_MELODY:
        score.add(start, flute(rng, note, length, beat, 0.30), 0.4)
    mixed = reverb(rng, score.buffer)
    loop = int(round(bars * 4 * beat * RATE))
    # Wrap everything that rings past the loop's end around onto its start.
    out = mixed[:loop].copy()
    spill = mixed[loop:]
    out[: len(spill)] += spill
    return out


GAMEOVER_KOTO = [(0, D5), (0.5, Bb4), (1, A4), (1.5, G4), (2, Eb4), (2.5, D4)]
GAMEOVER_FLUTE = [(0, 1.5, A4), (1.5, 1, G4), (2.5, 0.5, Eb4), (3, 2.4, D4)]


def gameover(rng):
    beat = 60.0 / 72.0
    length = 5.0
    score = Score(length / beat, beat, 0.0)
    for start, note in GAMEOVER_KOTO:
        score.add(start, koto(rng, note, 0.45), -0.35)
    for note in (D3 - 12, A3 - 12, D3):
        score.add(3, koto(rng, note, 0.7, ring=3.0), 0.0)
    score.add(3, koto(rng, D4, 0.35, ring=3.0), -0.35)
    for start, long, note in GAMEOVER_FLUTE:
        score.add(start, flute(rng, note, long, beat, 0.30), 0.4)
    out = reverb(rng, score.buffer)
    fade = int(0.9 * RATE)
    out[-fade:] *= (np.linspace(1.0, 0.0, fade) ** 2)[:, None]
    return out


def encode(samples, path, peak=0.84):
    """Scales to the peak and encodes a constant-rate MP3 with lame's info frame."""
    samples = samples * (peak / np.max(np.abs(samples)))
    data = np.round(samples * 32767).astype("<i2")
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "music.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(data.tobytes())
        subprocess.run(["lame", "--quiet", "--cbr", "-b", "160", "-q", "2", "-m", "j",
                        "--noreplaygain", wav, path], check=True)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    music = title(np.random.default_rng(2024))
    encode(music, os.path.join(argv[1], "title.mp3"))
    print(f"make_music: title.mp3, {len(music) / RATE:.2f} s")
    closing = gameover(np.random.default_rng(2025))
    encode(closing, os.path.join(argv[1], "gameover.mp3"))
    print(f"make_music: gameover.mp3, {len(closing) / RATE:.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
