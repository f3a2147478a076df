#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

[[ -n ${PELMORA_PACKAGES_READY:-} ]] || "$root/scripts/setup.sh" test
source "$root/scripts/owner.sh"
build_as_clone_owner "$0" "$@"

echo "== build and test"
cmake -S "$root" -B "$root/build" -DPELMORA_TESTS=ON -DPELMORA_BENCH=ON -DPELMORA_WERROR=ON >/dev/null
cmake --build "$root/build" -j"$jobs"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

echo "== the frame benchmark, briefly, so that it keeps running"
"$root/build/bin/frame_bench" --benchmark_min_time=0.01 --benchmark_color=false

echo "== the same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-sanitize" -DPELMORA_TESTS=ON -DPELMORA_BENCH=OFF -DPELMORA_SANITIZE=ON -DPELMORA_WERROR=ON >/dev/null
cmake --build "$root/build-sanitize" -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$root/tests/lsan.supp":print_suppressions=0
# Real-window and packaging tests run once, in the plain build above.
ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs" -LE 'xvfb|package'

echo "== the picture-loading fuzzer, for a minute"
# Built by clang with libFuzzer and both sanitizers, seeded with small valid pictures of every
# layout. Any crash, sanitizer report or broken promise fails the run and leaves its input in
# build-fuzz/findings: add it to tests/fuzz/regressions, which every build's tests replay.
fuzz="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -DPELMORA_FUZZ=ON -DPELMORA_TESTS=OFF -DPELMORA_BENCH=OFF -DPELMORA_WERROR=ON >/dev/null
cmake --build "$fuzz" -j"$jobs" --target picture_fuzzer make_picture_seeds
rm -rf "$fuzz/corpus" "$fuzz/findings"
mkdir -p "$fuzz/findings"
"$fuzz/bin/make_picture_seeds" "$fuzz/corpus"
if ! "$fuzz/bin/picture_fuzzer" -max_total_time=60 -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$fuzz/findings/" "$fuzz/corpus" >"$fuzz/fuzz.log" 2>&1; then
  tail -n 60 "$fuzz/fuzz.log"
  echo "the picture-loading fuzzer found a fault; its input is in $fuzz/findings" >&2
  exit 1
fi
grep -E '^Done|stat::number_of_executed_units' "$fuzz/fuzz.log"

echo "== the Windows package, and its tests under Wine"
bash "$root/scripts/windows.sh" test

echo "== the browser's site, and its tests in headless Chromium"
bash "$root/scripts/web.sh" test
