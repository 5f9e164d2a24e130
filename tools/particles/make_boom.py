#!/usr/bin/env python3
"""Writes the spark burst around a caught flower, data/particle/boom.psi.

    make_boom.py OUT.psi

A particle description is 128 bytes, little-endian, no header: an ignored word, the emission rate
(int32), then floats, with one byte (plus three of filler) for the relative-direction flag.

The burst: the emitter runs 0.15 s at 360 particles a second (about 54 sparks), thrown in every
direction at 90-260 pixels a second, slowed by a pull back towards the flower and a light gravity,
shrinking as they go; they live 0.35-0.8 s, so the last spark is gone within a second of the
catch. A negative start red keeps the spark sprite's own red tint and animates only the alpha,
from opaque to transparent.
"""
import math
import struct
import sys

FIELDS = [  # (name, struct code, value), in file order
    ("sprite", "I", 0),                 # ignored: the drawing sprite is given at construction
    ("emissionRate", "i", 360),
    ("emitterLifetime", "f", 0.15),
    ("minLife", "f", 0.35),
    ("maxLife", "f", 0.8),
    ("direction", "f", 0.0),
    ("spread", "f", 2.0 * math.pi),
    ("relative", "B", 0),
    ("filler", "3x", None),
    ("minSpeed", "f", 90.0),
    ("maxSpeed", "f", 260.0),
    ("minGravity", "f", 40.0),
    ("maxGravity", "f", 140.0),
    ("minRadialAccel", "f", -160.0),
    ("maxRadialAccel", "f", -60.0),
    ("minTangentialAccel", "f", -40.0),
    ("maxTangentialAccel", "f", 40.0),
    ("startSize", "f", 0.9),
    ("endSize", "f", 0.15),
    ("sizeJitter", "f", 0.4),
    ("startSpin", "f", 2.0),
    ("endSpin", "f", 6.0),
    ("spinJitter", "f", 0.5),
    ("startColor", "4f", (-1.0, 1.0, 1.0, 1.0)),
    ("endColor", "4f", (1.0, 1.0, 1.0, 0.0)),
    ("colorJitter", "f", 0.0),
    ("alphaJitter", "f", 0.25),
]


def pack():
    layout = "<" + "".join(code for _, code, _ in FIELDS)
    values = []
    for _, code, value in FIELDS:
        if value is None:
            continue
        values.extend(value if isinstance(value, tuple) else [value])
    data = struct.pack(layout, *values)
    assert len(data) == 128, len(data)
    return data


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], "wb") as f:
        f.write(pack())
    print(f"make_boom: {argv[1]}, 128 bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
