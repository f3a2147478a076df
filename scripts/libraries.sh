# shellcheck shell=bash
# What scripts/windows.sh and scripts/web.sh do alike, sourced by both after they set root, jobs
# and native: SDL2 and SDL2_mixer built from Debian's own sources, at the
# versions the Linux build links, into a cache outside the tree, and the native build that makes
# the data files. Each script keeps its own compiler, SDL2's own options and what it adds.

# Source package and version of what the Linux build links.
source_of() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1"; }
# The sources both systems build; a script adds its own.
sources=("$(source_of libsdl2-dev)" "$(source_of libsdl2-mixer-dev)")

# fresh_sources <prefix> <work>: empties both folders and unpacks every package of sources into <work>.
fresh_sources() {
  rm -rf "$1" "$2"
  mkdir -p "$2"
  (cd "$2" && apt-get source -qq "${sources[@]}" >/dev/null 2>&1) || {
    echo "apt-get source ${sources[*]} failed" >&2; return 1; }
}

# unpacked <work> <package>: the one folder apt-get source unpacked the package into,
# <package>-<version>/ (none or two is an error, never a guess).
unpacked() {
  local found=("$1/$2"-[0-9]*/)
  [[ ${#found[@]} -eq 1 && -d ${found[0]} ]] || {
    echo "expected one source folder of $2 in $1, found: ${found[*]}" >&2; return 1; }
  printf '%s' "${found[0]}"
}

# build_library <source folder> <cmake options...>: configures with the caller's "${configure[@]}"
# (its cmake command with the compiler, prefix and common options), builds and installs, all
# into <source folder>/_build.log, whose end is shown when a step fails.
build_library() {
  local src=$1
  shift
  "${configure[@]}" -S "$src" -B "$src/_build" "$@" >"$src/_build.log" 2>&1 &&
    cmake --build "$src/_build" -j"$jobs" >>"$src/_build.log" 2>&1 &&
    cmake --install "$src/_build" >>"$src/_build.log" 2>&1 || { tail -n 40 "$src/_build.log" >&2; return 1; }
}

# build_sound <work> <prefix>: SDL2_mixer (WAVE only), built on the SDL2 already in <prefix>,
# and the licence texts of both, for the package.
build_sound() {
  local work=$1 prefix=$2 sdl mixer
  sdl=$(unpacked "$work" libsdl2) && mixer=$(unpacked "$work" libsdl2-mixer) || return 1
  build_library "$mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
      -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
      -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON || return 1
  mkdir -p "$prefix/licences"
  cp "$sdl/LICENSE.txt" "$prefix/licences/SDL2.txt" &&
    cp "$mixer/LICENSE.txt" "$prefix/licences/SDL2_mixer.txt"
}

# cached_libraries <cache folder> <what> <compiler>: sets deps to the caller's libraries in
# ~/.cache/<cache folder>/<key>, running the caller's build_dependencies <prefix> there first
# unless a finished one is there. The key covers the source versions, the text of the functions
# that build (the build lines, shared and the caller's own) and <compiler> (its version and
# whatever else it builds with): any change builds a fresh one beside the old.
cached_libraries() {
  local key start
  key=$({ printf '%s\n' "${sources[@]}"; declare -f build_dependencies fresh_sources unpacked build_library build_sound
          printf '%s\n' "$3"; } | sha256sum | cut -c1-16)
  deps=${XDG_CACHE_HOME:-$HOME/.cache}/$1/$key
  if [[ ! -f $deps/.complete ]]; then
    echo "== $2, from Debian's sources, into $deps"
    start=$SECONDS
    build_dependencies "$deps"
    touch "$deps/.complete"
    echo "   built in $((SECONDS - start)) s"
  fi
}

# build_native <mode> <tests' target> <targets...>: the data files and the texts' pixels from
# the native build, the one scripts/test.sh and scripts/play.sh use. A fresh one builds only
# what the package needs; in mode test it builds with the tests, and the tests' target too.
build_native() {
  local mode=$1 tests_target=$2 options=()
  shift 2
  local targets=("$@")
  if [[ $mode == test ]]; then
    options=(-DPELMORA_TESTS=ON)
    targets+=("$tests_target")
  elif [[ ! -f $native/CMakeCache.txt ]]; then
    options=(-DPELMORA_TESTS=OFF -DPELMORA_BENCH=OFF)
  fi
  cmake -S "$root" -B "$native" "${options[@]}" >/dev/null
  cmake --build "$native" -j"$jobs" --target "${targets[@]}"
}

# ccache for the game's own build, where there is one.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

# forget_other_libraries <build folder>: drops its CMake cache when it was made with libraries
# of another key, whose cached find results would point at the old ones.
forget_other_libraries() {
  if ! grep -qsx "PELMORA_DEPENDENCIES:[A-Z]*=$deps" "$1/CMakeCache.txt"; then rm -rf "$1/CMakeCache.txt" "$1/CMakeFiles"; fi
}
