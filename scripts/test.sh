#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite. Without a display the tests
# run under a virtual X server, at 24 bits per pixel.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
if [ -n "${DISPLAY:-}" ]; then
  ctest --output-on-failure --parallel "$jobs"
else
  xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure --parallel "$jobs"
fi
