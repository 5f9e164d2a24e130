#!/usr/bin/env bash
# Installs what is missing, then configures and builds Vorelin into build/.
# VORELIN_WERROR=ON in the environment makes every compiler warning an error (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORELIN_WERROR="${VORELIN_WERROR:-OFF}" >/dev/null
cmake --build build --parallel "$(nproc)"
