#!/usr/bin/env bash
# The browser's build, with Debian's emscripten:
#   scripts/web.sh          builds build-web/site/ and build-web/pelmora-<version>-web.zip
#   scripts/web.sh play     builds the site and serves it on 127.0.0.1, printing the address
#   scripts/web.sh test     builds the site and runs the browser tests: Chromium (desktop and a
#                           phone's touch), Firefox ESR and WebKitGTK, served and from disk
#   scripts/web.sh bench    builds the site and measures it in headless Chromium
# SDL2 and SDL2_mixer are built from Debian's own sources, at the versions
# the Linux build uses, once into a cache outside the tree (emscripten's ports download, and are
# not used). The twenty data files and the texts' pixels come from the native build's asset
# tools (build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-site}
case "$mode" in site|play|test|bench) ;; *) echo "usage: $0 [site|play|test|bench]" >&2; exit 2 ;; esac
jobs=$(nproc)
native=$root/build
web=$root/build-web

"$root/scripts/setup.sh" web
# The native build's tests' libraries, for the first-frame tool the browser tests compare with.
if [[ $mode == test ]]; then "$root/scripts/setup.sh" test; fi

# Debian's emscripten runs its optimiser's JavaScript passes on node, which finds their
# modules (acorn) only in Debian's own folder. Its cache is the prebuilt one it ships: EM_CACHE
# stays unset.
export NODE_PATH=/usr/share/nodejs
unset EM_CACHE

# ---- The libraries, from Debian's sources ---------------------------------------------------------

source "$root/scripts/libraries.sh"
sources+=("$(source_of libbenchmark-dev)")

# Builds and installs the two libraries, and Google Benchmark for measuring in the page, into $1.
build_dependencies() {
  local prefix=$1 work=$1.work sdl benchmark
  fresh_sources "$prefix" "$work"
  # emcmake's default prefix is emscripten's own system folder: always name ours.
  local configure=(emcmake cmake -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
                   -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -Wno-dev)
  sdl=$(unpacked "$work" libsdl2)
  benchmark=$(unpacked "$work" benchmark)
  # Only what the game uses: the browser's video and audio on one thread, no OpenGL (the
  # software renderer draws into the canvas), and the dummy drivers. SDL's own iconv, which
  # converts between UTF-8, UTF-16 and UTF-32, rather than the C library's, whose tables
  # for every other encoding would weigh in the download.
  build_library "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
      -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
      -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF \
      -DSDL_VULKAN=OFF -DSDL_OFFSCREEN=OFF -DSDL_DISKAUDIO=OFF -DSDL_SYSTEM_ICONV=OFF -DSDL2_DISABLE_UNINSTALL=ON
  build_sound "$work" "$prefix"
  build_library "$benchmark" -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
      -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_LTO=OFF -DGIT_VERSION=0.0.0
  rm -rf "$work"
}

cached_libraries pelmora-emscripten "the browser's libraries" "$(emcc --version | sed -n 1p)"

# ---- The site ---------------------------------------------------------------------------------------

echo "== the data files and the texts' pixels (native build)"
# The tests' target is the first-frame tool the browser tests compare with.
build_native "$mode" first_frame pelmora_data pelmora_text_pixels

echo "== the browser's programs and the site"
bench=OFF
if [[ $mode == bench ]]; then bench=ON; fi
forget_other_libraries "$web"
emcmake cmake -S "$root" -B "$web" -DCMAKE_BUILD_TYPE=Release -DPELMORA_DEPENDENCIES="$deps" \
      -DPELMORA_NATIVE_BUILD="$native" -DPELMORA_TESTS=OFF -DPELMORA_BENCH=$bench -DPELMORA_WERROR=ON \
      "${launcher[@]}" >/dev/null
# The site and its .zip are written anew each time, so that no .zip of another version stays.
rm -f "$web"/pelmora-*-web.zip
cmake --build "$web" -j"$jobs"
zips=("$web"/pelmora-*-web.zip)
if [[ ${#zips[@]} -ne 1 || ! -f ${zips[0]} ]]; then echo "expected one site .zip in $web, found: ${zips[*]}" >&2; exit 1; fi
zip=${zips[0]}
echo "   $web/site/ and $zip ($(stat -c %s "$zip") bytes)"

[[ $mode == site ]] && exit 0

if [[ $mode == play ]]; then
  exec node "$root/scripts/serve.js" "$web/site" "${2:-8018}"
fi

# ---- The browser tests and the benchmark ----------------------------------------------------------

# puppeteer-core and selenium-webdriver, at the versions the lockfile pins, in a folder of the build.
modules=$web/npm
if ! cmp -s "$root/tests/web/package-lock.json" "$modules/package-lock.json"; then
  echo "== the tests' npm packages (npm ci)"
  rm -rf "$modules"
  mkdir -p "$modules"
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
export NODE_PATH=$modules/node_modules

# The .zip, unzipped: what a player puts on a static host is what is tested.
unzipped=$(mktemp -d)
trap 'rm -rf "$unzipped"' EXIT
unzip -q "$zip" -d "$unzipped"
sites=("$unzipped"/pelmora-*-web)
[[ ${#sites[@]} -eq 1 && -d ${sites[0]} ]] || { echo "expected one folder in $zip, found: ${sites[*]}" >&2; exit 1; }
export PELMORA_SITE=${sites[0]}
export PELMORA_DATA_DIR=$native/data
export PELMORA_GAME_SIZES=$web/game-sizes.json

if [[ $mode == bench ]]; then
  echo "== the site measured in headless Chromium"
  export PELMORA_BENCH_DIR=$web/bin
  node "$root/tests/web/bench.js"
  exit
fi

echo "== the browser tests, in Chromium, Firefox ESR and WebKitGTK"
export PELMORA_FIRST_FRAME=$web/first-frame.ppm
(cd "$native/data" && "$native/bin/first_frame" Pelmora "$PELMORA_FIRST_FRAME")
node --test --test-reporter=tap "$root/tests/web/"
