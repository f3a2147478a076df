#!/usr/bin/env bash
# Builds the .deb of the last commit twice, in two folders of different names and depths, one
# after the other with different umasks, and checks that the two packages are the same bytes.
# Only what the package needs is built (no tests, no benchmark).
#
#   reproducible_test.sh <source folder, a git checkout>
#
# Exit status 77 (skipped) when the source folder is no git checkout.
set -euo pipefail

src=$(readlink -f "$1")
git -C "$src" rev-parse --verify -q HEAD >/dev/null || { echo "not a git checkout: $src"; exit 77; }
jobs=$(nproc)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

folders=("$work/a" "$work/second/build-tree/of-the-same-commit")
umasks=(022 002)
started=
for i in 0 1; do
  tree=${folders[$i]}
  # The second build starts at another second than the first, whatever the machine's speed.
  while [[ $(date +%s) == "$started" ]]; do sleep 0.1; done
  started=$(date +%s)
  echo "== build $((i + 1)) in $tree, umask ${umasks[$i]}, at $(date -u +%T)"
  mkdir -p "$tree"
  git -C "$src" archive --format=tar HEAD | tar -x -C "$tree"
  (
    umask "${umasks[$i]}"
    cmake -S "$tree" -B "$tree/build" -DPELMORA_TESTS=OFF -DPELMORA_BENCH=OFF >"$work/configure$i.log" 2>&1 ||
      { cat "$work/configure$i.log" >&2; exit 1; }
    cmake --build "$tree/build" -j"$jobs" >"$work/build$i.log" 2>&1 || { tail -n 40 "$work/build$i.log" >&2; exit 1; }
    cpack --config "$tree/build/CPackConfig.cmake" -B "$tree/out" >"$work/cpack$i.log" 2>&1 ||
      { cat "$work/cpack$i.log" >&2; exit 1; }
  ) || fail "build $((i + 1)) failed"
done

debs=()
for tree in "${folders[@]}"; do
  found=("$tree"/out/pelmora_*.deb)
  [[ ${#found[@]} -eq 1 && -f ${found[0]} ]] || fail "expected one pelmora_*.deb in $tree/out"
  debs+=("${found[0]}")
done

if ! cmp "${debs[0]}" "${debs[1]}"; then
  # Say where: the control fields, then every member whose bytes differ.
  for i in 0 1; do
    mkdir -p "$work/x$i"
    dpkg-deb -R "${debs[$i]}" "$work/x$i"
    dpkg-deb --fsys-tarfile "${debs[$i]}" | tar -tv --full-time --numeric-owner >"$work/members$i"
  done
  diff -u "$work/members0" "$work/members1" >&2 || true
  diff -r "$work/x0" "$work/x1" >&2 || true
  fail "the two builds give different packages"
fi
echo "PASS: both builds give $(basename "${debs[0]}"), $(stat -c %s "${debs[0]}") bytes, sha256 $(sha256sum "${debs[0]}" | cut -c1-16)"
