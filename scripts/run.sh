#!/usr/bin/env bash
# Builds what is needed and opens the casino lobby, from which the games are started.
# Arguments go to the lobby (casino-lobby --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
deps_install "${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=(casino-lobby blackjack)
# The generated art, sounds and help, where this checkout builds them.
if ninja -C build/release -t targets all 2>/dev/null | grep -qE '(^|/)casino_data: phony'; then
    targets+=(casino_data)
fi
cmake --build build/release --target "${targets[@]}"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): the lobby needs a desktop." >&2
    echo "To run it without one, set QT_QPA_PLATFORM=offscreen." >&2
    exit 1
fi
exec build/release/lobby/app/casino-lobby "$@"
