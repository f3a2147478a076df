#!/usr/bin/env bash
# Builds the game and starts it: scripts/play.sh [Pelmora|Zazivuduzevi]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-Pelmora}
case "$program" in Pelmora|Zazivuduzevi) ;; *) echo "usage: $0 [Pelmora|Zazivuduzevi]" >&2; exit 2 ;; esac

[[ -n ${PELMORA_PACKAGES_READY:-} ]] || "$root/scripts/setup.sh" play
source "$root/scripts/owner.sh"
build_as_clone_owner "$0" "$@"
cmake -S "$root" -B "$root/build" -DPELMORA_BENCH=OFF -DPELMORA_TESTS=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target "$program" pelmora_data
# The game reads its pictures and its sound from the current folder.
cd "$root/build/data"
exec "$root/build/bin/$program"
