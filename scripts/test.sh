#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: an optimised build with gcc, then
# a clang build with address and undefined-behaviour sanitizers, and the fuzz targets for
# a bounded time each.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
deps_install "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-20}

echo "== release build (gcc) =="
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== sanitizer build (clang, address + undefined behaviour) =="
CC=clang CXX=clang++ cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCASINO_SANITIZE=ON -DCASINO_FUZZ=ON -DCASINO_BENCH=OFF >/dev/null
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp":print_suppressions=0 \
    ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

echo "== fuzzing (${fuzz_seconds}s per target) =="
for binary in $(find build/sanitize/fuzz -type f -name 'fuzz_*' -perm -u+x | sort); do
    name=$(basename "$binary")
    folder=$(basename "$(dirname "$binary")")
    corpus=build/sanitize/corpus-$name
    mkdir -p "$corpus"
    if [ -d "fuzz/$folder/seeds" ]; then cp -n "fuzz/$folder/seeds/"* "$corpus"/ 2>/dev/null || true; fi
    log=build/sanitize/$name.log
    "$binary" -max_total_time="$fuzz_seconds" -print_final_stats=1 "$corpus" 2>"$log" ||
        { tail -n 40 "$log"; exit 1; }
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$name: ${runs:-?} inputs run, no failure"
done
echo "All tests passed."
