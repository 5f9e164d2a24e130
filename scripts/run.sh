#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
# The game needs a sound device to start. On a machine with no sound card and no sound server
# (a bare server or container), let SDL use its silent driver so the game still runs.
if [ -z "${SDL_AUDIODRIVER:-}" ] && [ ! -e /dev/snd/pcmC0D0p ] \
   && [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ] \
   && [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/pipewire-0" ]; then
  echo "No sound device found: the game runs silent." >&2
  export SDL_AUDIODRIVER=dummy
fi
exec ./vorelin
