#!/usr/bin/env bash
# The browser's build, with Debian's emscripten:
#   scripts/web.sh          builds build-web/site/ and build-web/pelmora-<version>-web.zip
#   scripts/web.sh play     builds the site and serves it on 127.0.0.1, printing the address
#   scripts/web.sh test     builds the site and runs the browser tests in headless Chromium
#   scripts/web.sh bench    builds the site and measures it in headless Chromium
# SDL2, SDL2_ttf, SDL2_mixer and FreeType are built from Debian's own sources, at the versions
# the Linux build uses, once into a cache outside the tree (emscripten's ports download, and are
# not used). The twenty data files come from the native build's asset tool (build/data).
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

# Source package and version of what the Linux build links.
source_of() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1"; }
sources=("$(source_of libsdl2-dev)" "$(source_of libsdl2-ttf-dev)" "$(source_of libsdl2-mixer-dev)"
         "$(source_of libfreetype-dev)" "$(source_of libbenchmark-dev)")

# Builds and installs the four libraries, and Google Benchmark for measuring in the page, into $1.
build_dependencies() {
  local prefix=$1 work=$1.work
  rm -rf "$prefix" "$work"
  mkdir -p "$work"
  (cd "$work" && apt-get source -qq "${sources[@]}" >/dev/null 2>&1) || {
    echo "apt-get source ${sources[*]} failed" >&2; return 1; }
  # emcmake's default prefix is emscripten's own system folder: always name ours.
  local common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
                -DBUILD_SHARED_LIBS=OFF -Wno-dev)
  one() {  # one <source folder glob> <cmake options...>
    local src
    src=$(echo $1)
    shift
    emcmake cmake -S "$src" -B "$src/_build" "${common[@]}" "$@" >"$src/_build.log" 2>&1 &&
      cmake --build "$src/_build" -j"$jobs" >>"$src/_build.log" 2>&1 &&
      cmake --install "$src/_build" >>"$src/_build.log" 2>&1 || { tail -n 40 "$src/_build.log" >&2; return 1; }
  }
  # Only what the game uses: the browser's video and audio on one thread, no OpenGL (the
  # software renderer draws into the canvas), and the dummy drivers.
  one "$work/libsdl2-[0-9]*/" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
      -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
      -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF \
      -DSDL_VULKAN=OFF -DSDL_OFFSCREEN=OFF -DSDL_DISKAUDIO=OFF -DSDL2_DISABLE_UNINSTALL=ON
  one "$work/freetype-[0-9]*/" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
      -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  one "$work/libsdl2-ttf-[0-9]*/" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  one "$work/libsdl2-mixer-[0-9]*/" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
      -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
      -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
  one "$work/benchmark-[0-9]*/" -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
      -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_LTO=OFF -DGIT_VERSION=0.0.0
  # The libraries' licence texts, for the site.
  mkdir -p "$prefix/licences"
  cp "$work"/libsdl2-[0-9]*/LICENSE.txt "$prefix/licences/SDL2.txt"
  cp "$work"/libsdl2-ttf-[0-9]*/LICENSE.txt "$prefix/licences/SDL2_ttf.txt"
  cp "$work"/libsdl2-mixer-[0-9]*/LICENSE.txt "$prefix/licences/SDL2_mixer.txt"
  cp "$work"/freetype-[0-9]*/docs/FTL.TXT "$prefix/licences/FreeType.txt"
  rm -rf "$work"
}

# The cache is keyed by the source versions, the build lines above and the compiler: any change
# builds a fresh one beside the old.
key=$({ printf '%s\n' "${sources[@]}"; declare -f build_dependencies; emcc --version | sed -n 1p; } |
      sha256sum | cut -c1-16)
deps=${XDG_CACHE_HOME:-$HOME/.cache}/pelmora-emscripten/$key
if [[ ! -f $deps/.complete ]]; then
  echo "== the browser's libraries, from Debian's sources, into $deps"
  start=$SECONDS
  build_dependencies "$deps"
  touch "$deps/.complete"
  echo "   built in $((SECONDS - start)) s"
fi

# ---- The site ---------------------------------------------------------------------------------------

echo "== the data files (native build)"
# The native build is the one scripts/test.sh and scripts/play.sh use; a fresh one here builds
# only what the site needs, and the tests' first-frame tool when they run.
native_options=()
targets=(pelmora_data)
if [[ $mode == test ]]; then
  native_options=(-DPELMORA_TESTS=ON)
  targets+=(first_frame)
elif [[ ! -f $native/CMakeCache.txt ]]; then
  native_options=(-DPELMORA_TESTS=OFF -DPELMORA_BENCH=OFF)
fi
cmake -S "$root" -B "$native" "${native_options[@]}" >/dev/null
cmake --build "$native" -j"$jobs" --target "${targets[@]}"

echo "== the browser's programs and the site"
bench=OFF
if [[ $mode == bench ]]; then bench=ON; fi
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# Libraries of another key: the cached find results would point at the old ones.
if ! grep -qsx "PELMORA_DEPENDENCIES:[A-Z]*=$deps" "$web/CMakeCache.txt"; then rm -rf "$web/CMakeCache.txt" "$web/CMakeFiles"; fi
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

# ---- The browser tests and the benchmark, in headless Chromium -----------------------------------

# puppeteer-core, at the version the lockfile pins, in a folder of the build.
modules=$web/npm
if ! cmp -s "$root/tests/web/package-lock.json" "$modules/package-lock.json"; then
  echo "== puppeteer-core (npm ci)"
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
export PELMORA_SITE=$(echo "$unzipped"/pelmora-*-web)
export PELMORA_DATA_DIR=$native/data

if [[ $mode == bench ]]; then
  echo "== the site measured in headless Chromium"
  export PELMORA_BENCH_DIR=$web/bin
  node "$root/tests/web/bench.js"
  exit
fi

echo "== the browser tests, in headless Chromium"
export PELMORA_FIRST_FRAME=$web/first-frame.ppm
(cd "$native/data" && "$native/bin/first_frame" Pelmora "$PELMORA_FIRST_FRAME")
node --test --test-reporter=spec "$root/tests/web/"
