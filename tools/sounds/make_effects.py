#!/usr/bin/env python3
"""Synthesises the game's five sound effects into OUTDIR (data/sound).

    make_effects.py OUTDIR

ready.wav  a temple-gong call at the start of a level: inharmonic partials, slow beating, long decay
eject.wav  a light whoosh as a wave of flowers is thrown up: swept band of noise over a soft pop
right.wav  a bright two-note chime for a right click
wrong.wav  a low, dull falling tone for a wrong flower
nop.wav    a soft tick for a click on nothing

Mono, 16-bit, 44100 Hz. The game is listened to: the spoken kana must be the loudest thing in it,
so every effect is scaled to the highest of three levels it may take: its own peak, well below
full scale; a loudest 50 ms of at most EFFECT_WINDOW_DB; and an RMS over the whole sound of at
most EFFECT_RMS_DB. The kana samples (make_voice.py) have an RMS of -17.1 to -15.6 dBFS and a
loudest 50 ms of -13.5 to -11.4 dBFS, so every effect lies at least 3 dB under the quietest of
them by both measures. The noise comes from a generator with a fixed seed: every run writes the
same files.
"""
import os
import sys
import wave

import numpy as np

RATE = 44100


def seconds(n):
    return np.arange(int(RATE * n)) / RATE


EFFECT_WINDOW_DB = -17.0
EFFECT_RMS_DB = -20.5
WINDOW = int(RATE * 0.05)


def loudest_window_rms(x):
    energy = np.concatenate([[0.0], np.cumsum(x * x)])
    return np.sqrt(np.max(energy[WINDOW:] - energy[:-WINDOW]) / WINDOW)


def write_wav(path, samples, peak):
    gain = min(peak / np.max(np.abs(samples)),
               10 ** (EFFECT_WINDOW_DB / 20) / loudest_window_rms(samples),
               10 ** (EFFECT_RMS_DB / 20) / np.sqrt(np.mean(samples * samples)))
    samples = samples * gain
    data = np.round(samples * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def fades(x, fade_in=0.002, fade_out=0.02):
    a, b = int(RATE * fade_in), int(RATE * fade_out)
    x = x.copy()
    if a:
        x[:a] *= np.linspace(0.0, 1.0, a)
    x[-b:] *= np.linspace(1.0, 0.0, b)
    return x


def one_pole_lowpass(x, cutoff):
    """A first-order low-pass; cutoff may be a number or an array, one value per sample."""
    cutoff = np.broadcast_to(np.asarray(cutoff, dtype=np.float64), x.shape)
    k = 1.0 - np.exp(-2.0 * np.pi * cutoff / RATE)
    y = np.empty_like(x)
    state = 0.0
    for i in range(len(x)):
        state += k[i] * (x[i] - state)
        y[i] = state
    return y


def band_pass(x, centre, q):
    """A state-variable band-pass whose centre frequency may move, one value per sample."""
    centre = np.broadcast_to(np.asarray(centre, dtype=np.float64), x.shape)
    f = 2.0 * np.sin(np.pi * np.minimum(centre, RATE / 6) / RATE)
    damp = 1.0 / q
    low = band = 0.0
    y = np.empty_like(x)
    for i in range(len(x)):
        low += f[i] * band
        high = x[i] - low - damp * band
        band += f[i] * high
        y[i] = band
    return y


def bell(t, frequency, partials, decay):
    """Sum of decaying sines: partials are (ratio, amplitude, decay factor) triples."""
    out = np.zeros_like(t)
    for ratio, amplitude, speed in partials:
        out += amplitude * np.sin(2 * np.pi * frequency * ratio * t) * np.exp(-t * decay * speed)
    return out


def ready(rng):
    t = seconds(1.9)
    # Partials of a struck bronze bowl; each comes as a slightly mistuned pair, which beats slowly.
    partials = [(1.0, 1.0, 1.0), (1.0035, 0.6, 1.0), (1.51, 0.55, 1.6), (2.0, 0.4, 2.0),
                (2.47, 0.3, 2.6), (2.93, 0.22, 3.2), (3.68, 0.14, 4.0), (4.41, 0.08, 5.0)]
    tone = bell(t, 196.0, partials, 1.9)
    hum = 0.35 * np.sin(2 * np.pi * 98.0 * t) * np.exp(-t * 1.4)
    strike = band_pass(rng.standard_normal(len(t)), 900.0, 1.5) * np.exp(-t * 60.0) * 0.5
    x = tone + hum + strike
    attack = np.minimum(1.0, t / 0.004)
    return fades(x * attack, 0.0, 0.25)


def eject(rng):
    t = seconds(0.42)
    sweep = 500.0 * (5.0 ** (t / t[-1]))  # 500 Hz up to 2500 Hz
    air = band_pass(rng.standard_normal(len(t)), sweep, 2.5)
    envelope = np.sin(np.pi * np.minimum(1.0, t / t[-1])) ** 1.5
    whoosh = air * envelope
    pop_pitch = 220.0 * np.exp(-t * 18.0) + 90.0
    pop = np.sin(2 * np.pi * np.cumsum(pop_pitch) / RATE) * np.exp(-t * 45.0)
    return fades(0.8 * whoosh / np.max(np.abs(whoosh)) + 0.5 * pop, 0.001, 0.05)


def right(rng):
    t = seconds(0.8)
    partials = [(1.0, 1.0, 1.0), (2.0, 0.45, 1.8), (3.0, 0.2, 2.6), (4.16, 0.12, 3.5),
                (5.43, 0.06, 4.5)]
    first = bell(t, 1046.5, partials, 5.0)           # C6
    second = np.zeros_like(t)
    delay = int(RATE * 0.075)
    second[delay:] = bell(t[: len(t) - delay], 1568.0, partials, 4.0)  # G6 a moment later
    attack = np.minimum(1.0, t / 0.002)
    return fades((first * 0.8 + second) * attack, 0.0, 0.08)


def wrong(rng):
    t = seconds(0.45)
    pitch = 110.0 * (0.75 ** (t / t[-1]))            # falls by a fourth
    phase = 2 * np.pi * np.cumsum(pitch) / RATE
    # A square-ish buzz of odd harmonics, two voices a little apart, darkened by low-passes.
    buzz = sum(np.sin(k * phase) / k + np.sin(k * phase * 1.012) / k for k in (1, 3, 5, 7, 9))
    dull = one_pole_lowpass(one_pole_lowpass(buzz, 700.0), 900.0)
    envelope = np.minimum(1.0, t / 0.008) * np.exp(-t * 5.0)
    return fades(dull * envelope, 0.0, 0.06)


def nop(rng):
    t = seconds(0.06)
    click = band_pass(rng.standard_normal(len(t)), 2600.0, 3.0) * np.exp(-t * 260.0)
    knock = np.sin(2 * np.pi * 1400.0 * t) * np.exp(-t * 150.0)
    return fades(0.6 * click / np.max(np.abs(click)) + knock, 0.0005, 0.01)


EFFECTS = [  # name, synthesiser, peak
    ("ready.wav", ready, 0.70),
    ("eject.wav", eject, 0.45),
    ("right.wav", right, 0.60),
    ("wrong.wav", wrong, 0.65),
    ("nop.wav", nop, 0.35),
]


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for index, (name, make, peak) in enumerate(EFFECTS):
        rng = np.random.default_rng(1000 + index)
        write_wav(os.path.join(argv[1], name), make(rng), peak)
    print(f"make_effects: {len(EFFECTS)} effects")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
