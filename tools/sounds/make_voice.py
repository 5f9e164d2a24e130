#!/usr/bin/env python3
"""Speaks the 44 kana samples with espeak-ng's Japanese voice into OUTDIR (data/sound/jp).

    make_voice.py OUTDIR

Each kana of kana_ipa.tsv is spoken from the kana itself, so that し, ち, つ and ふ come out as
shi, chi, tsu and fu. The IPA that espeak-ng reports for the kana must match the table (a changed
voice would otherwise go unnoticed); a mismatch stops the run. Every sample then has its leading
and trailing silence cut, short fades at both ends against clicks, and one common gain so that
all have the same loudness (RMS of the voiced part) with no peak above -1 dBFS. Mono, 16-bit,
22050 Hz, as the voice speaks.
"""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
RATE = 22050
SPEED = 120          # words per minute: slower than espeak-ng's 175, clearer for learners
PITCH = 50           # espeak-ng's default pitch
PEAK_LIMIT = 0.89    # -1 dBFS
FRAME = int(RATE * 0.005)


def read_table():
    table = []
    with open(os.path.join(HERE, "kana_ipa.tsv"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            name, kana, ipa = line.rstrip("\n").split("\t")
            table.append((name, kana, ipa))
    return table


def espeak(args):
    return subprocess.run(["espeak-ng", "-v", "ja", "-s", str(SPEED), "-p", str(PITCH)] + args,
                          check=True, capture_output=True).stdout


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getnchannels() != 1 or w.getsampwidth() != 2 or w.getframerate() != RATE:
            raise SystemExit(f"make_voice: unexpected espeak-ng output format in {path}")
        return np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0


def write_wav(path, samples):
    data = np.round(np.clip(samples, -1.0, 32767 / 32768) * 32768).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def frame_rms(x):
    n = len(x) // FRAME
    return np.sqrt(np.mean(x[: n * FRAME].reshape(n, FRAME) ** 2, axis=1))


def trim(x):
    """Cuts the silence around the sound: frames quieter than -40 dB below the loudest frame."""
    rms = frame_rms(x)
    active = np.nonzero(rms > rms.max() * 0.01)[0]
    start = max(0, active[0] * FRAME - int(RATE * 0.010))
    end = min(len(x), (active[-1] + 1) * FRAME + int(RATE * 0.030))
    y = x[start:end].copy()
    fade_in, fade_out = int(RATE * 0.004), int(RATE * 0.025)
    y[:fade_in] *= np.linspace(0.0, 1.0, fade_in)
    y[-fade_out:] *= np.linspace(1.0, 0.0, fade_out) ** 2
    return y


def loudness(x):
    """RMS of the voiced part: the frames within 20 dB of the loudest one."""
    rms = frame_rms(x)
    voiced = rms[rms > rms.max() * 0.1]
    return float(np.sqrt(np.mean(voiced ** 2)))


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    out = argv[1]
    table = read_table()
    mismatches = []
    sounds = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, kana, ipa in table:
            heard = espeak(["-q", "--ipa", kana]).decode("utf-8").strip()
            if heard != ipa:
                mismatches.append(f"{name} {kana}: espeak-ng gives {heard!r}, the table {ipa!r}")
            path = os.path.join(tmp, "kana.wav")
            espeak(["-w", path, kana])
            sounds.append((name, trim(read_wav(path))))
    if mismatches:
        raise SystemExit("make_voice: the voice does not speak the kana as the table says:\n  " +
                         "\n  ".join(mismatches))
    # One loudness for all: the highest common RMS at which no sample peaks above the limit.
    target = min(PEAK_LIMIT * loudness(x) / np.max(np.abs(x)) for _, x in sounds)
    for name, x in sounds:
        y = x * (target / loudness(x))
        if len(y) >= RATE:
            raise SystemExit(f"make_voice: {name} is {len(y) / RATE:.2f} s long, not under 1 s")
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_wav(path, y)
    print(f"make_voice: {len(sounds)} samples, voiced RMS {20 * np.log10(target):.1f} dBFS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
