#!/usr/bin/env bash
# Builds what is needed and opens the casino lobby, from which the games are started.
# Arguments go to the lobby (casino-lobby --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
deps_install "${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# The lobby, every game's program and the generated art, sounds and help.
cmake --build build/release --target casino_product
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): the lobby needs a desktop." >&2
    echo "To run it without one, set QT_QPA_PLATFORM=offscreen." >&2
    exit 1
fi
exec build/release/lobby/app/casino-lobby "$@"
