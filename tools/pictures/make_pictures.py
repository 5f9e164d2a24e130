#!/usr/bin/env python3
"""Regenerates every picture of the game under data/ (image/, particle/, icon/).

Needs Python 3 with PIL and NumPy, rsvg-convert and the fonts installed by
scripts/install-deps.sh --data. Every run writes the same files.
"""
import os
import sys

try:
    import numpy  # noqa: F401
    import PIL  # noqa: F401
except ImportError:
    # The Debian interpreter carries python3-pil and python3-numpy; use it when the
    # python3 found first on the PATH is another one.
    system = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(system) and os.path.exists(system):
        os.execv(system, [system] + sys.argv)
    raise

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import flowers  # noqa: E402
import girl  # noqa: E402
import scenes  # noqa: E402
import sprites  # noqa: E402

STEPS = [flowers.make_all, sprites.make_all, scenes.make_all, girl.make_all]


def main():
    for step in STEPS:
        step()
        print(f"made {step.__module__}")


if __name__ == "__main__":
    main()
