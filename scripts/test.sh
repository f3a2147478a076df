#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/setup.sh" test

echo "== build and test"
cmake -S "$root" -B "$root/build" -DPELMORA_TESTS=ON -DPELMORA_BENCH=ON >/dev/null
cmake --build "$root/build" -j"$jobs"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

echo "== the frame benchmark, briefly, so that it keeps running"
"$root/build/bin/frame_bench" --benchmark_min_time=0.01 --benchmark_color=false

echo "== the same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-sanitize" -DPELMORA_TESTS=ON -DPELMORA_BENCH=OFF -DPELMORA_SANITIZE=ON >/dev/null
cmake --build "$root/build-sanitize" -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$root/tests/lsan.supp":print_suppressions=0
# Real-window and packaging tests run once, in the plain build above.
ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs" -LE 'xvfb|package'
