#!/usr/bin/env bash
# Builds what is needed and starts the product. The lobby window comes later; for now this
# starts the main client as a headless relay daemon that modules bind to for offline play.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
deps_install "${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target casino-relayd casino-testmodule
echo "Starting the headless main client (relay daemon); no lobby window exists yet."
echo "Modules started now bind to it. Stop it with Ctrl+C."
exec build/release/lobby/daemon/casino-relayd "$@"
