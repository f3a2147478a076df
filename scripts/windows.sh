#!/usr/bin/env bash
# The Windows package, cross-built on Debian with mingw-w64:
#   scripts/windows.sh          builds build-windows/pelmora-<version>-windows-x86_64.zip
#   scripts/windows.sh test     also runs the tests under Wine (headless, then real windows on Xvfb)
# SDL2 and SDL2_mixer are built from Debian's own sources, at the versions
# the Linux build uses, once into a cache outside the tree; GoogleTest from /usr/src/googletest.
# The twenty data files and the texts' pixels come from the native build's asset tools (build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-package}
case "$mode" in package|test) ;; *) echo "usage: $0 [package|test]" >&2; exit 2 ;; esac
jobs=$(nproc)
native=$root/build
cross=$root/build-windows
toolchain=$root/packaging/windows/toolchain.cmake

"$root/scripts/setup.sh" windows
if [[ $mode == test ]]; then "$root/scripts/setup.sh" test; fi

# ---- The libraries, from Debian's sources ---------------------------------------------------------

source "$root/scripts/libraries.sh"

# Builds and installs the two libraries and GoogleTest into $1.
build_dependencies() {
  local prefix=$1 work=$1.work sdl
  fresh_sources "$prefix" "$work"
  local configure=(cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPELMORA_DEPENDENCIES="$prefix"
                   -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -Wno-dev)
  sdl=$(unpacked "$work" libsdl2)
  # Only what the game uses: Windows video with the software and Direct3D renderers, the
  # Windows audio drivers and the dummy drivers the tests run on.
  build_library "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
      -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
      -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_XINPUT=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF \
      -DSDL_OFFSCREEN=OFF -DSDL_DISKAUDIO=OFF -DSDL2_DISABLE_UNINSTALL=ON
  build_sound "$work" "$prefix"
  mkdir -p "$work/googletest"
  cp -r /usr/src/googletest/. "$work/googletest/"
  build_library "$work/googletest/" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
  rm -rf "$work"
}

# Keyed by the compiler, GoogleTest's version and the toolchain file besides the shared build.
cached_libraries pelmora-mingw "the Windows libraries" \
  "$(dpkg-query -W -f='${Version}\n' googletest; x86_64-w64-mingw32-g++-posix --version; cat "$toolchain")"

# ---- The game -------------------------------------------------------------------------------------

echo "== the data files, the texts' pixels and the icon (native build)"
build_native "$mode" real_window_test pelmora_data pelmora_text_pixels pelmora_icons

echo "== the Windows programs"
tests=OFF
if [[ $mode == test ]]; then tests=ON; fi
forget_other_libraries "$cross"
cmake -S "$root" -B "$cross" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPELMORA_DEPENDENCIES="$deps" \
      -DPELMORA_NATIVE_BUILD="$native" -DPELMORA_TESTS=$tests -DPELMORA_WERROR=$tests -DPELMORA_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$cross" -j"$jobs"
(cd "$cross" && cpack -G ZIP >/dev/null)
zips=("$cross"/pelmora-*-windows-x86_64.zip)
[[ ${#zips[@]} -eq 1 && -f ${zips[0]} ]] || { echo "expected one package zip in $cross, found: ${zips[*]}" >&2; exit 1; }
zip=${zips[0]}
echo "   $zip ($(stat -c %s "$zip") bytes)"

[[ $mode == test ]] || exit 0

# ---- The tests under Wine -------------------------------------------------------------------------

echo "== the programs import only Windows' own DLLs"
"$root/packaging/windows/check_imports.sh" "$cross/bin/Pelmora.exe" "$cross/bin/Zazivuduzevi.exe"

# A Wine of the build's own, without its debug chatter or crash dialog (a crash dialog would
# hang the run). `err+module` names a missing DLL when a program exits 53.
export WINEPREFIX=$cross/wine WINEDEBUG=-all,err+module WINEDLLOVERRIDES="mscoree,mshtml="
# Wine draws Direct3D with the host's OpenGL, whose shader cache would land in the tester's home.
export MESA_SHADER_CACHE_DISABLE=true
# Wine's own services look for a session message bus; with none named, the message bus library
# would launch one (dbus-x11) that outlives the tests and writes its address in the tester's
# home. Name one that cannot answer.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null
unset WINEARCH
wine=/usr/lib/wine/wine64
if [[ ! -f $WINEPREFIX/.ready ]]; then
  # Made without DISPLAY: no window is needed, and this session ends before any graphical one.
  DISPLAY= "$wine" wineboot -i >/dev/null 2>&1
  DISPLAY= "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.ready"
fi

echo "== the headless tests under Wine"
# A persistent wineserver, its output away from ctest's pipes, so that ctest does not wait on
# Wine's background processes; stopped when this script ends.
# The session's own background programs start here too, with the same output: a test that
# started them would hand them its pipes, and ctest would wait for them.
wineserver -p >/dev/null 2>&1 </dev/null
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
DISPLAY= "$wine" cmd /c exit >/dev/null 2>&1 </dev/null
# Headless: the dummy drivers and SDL's software renderer (Direct3D 11 under Wine reads back zeros).
DISPLAY= SDL_RENDER_DRIVER=software ctest --test-dir "$cross" --output-on-failure -j"$jobs"
wineserver -k >/dev/null 2>&1 || true
wineserver -w || true

echo "== the real-window tests on the unzipped package, under Wine on Xvfb"
unzipped=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$unzipped"' EXIT
unzip -q "$zip" -d "$unzipped"
packages=("$unzipped"/pelmora-*)
[[ ${#packages[@]} -eq 1 && -d ${packages[0]} ]] || { echo "expected one folder in $zip, found: ${packages[*]}" >&2; exit 1; }
# The renderer SDL chooses on Windows (Direct3D 9, Wine's on Xvfb's software OpenGL); each
# test starts and ends a Wine session of its own.
PELMORA_TEST_WINDOWS_PACKAGE=${packages[0]} PELMORA_TEST_WINE=$wine \
  "$native/bin/real_window_test" --gtest_brief=1 --gtest_filter="$(printf 'RealWindowTest.%s:' FirstFrame\* Miss\* \
    Escape\* WithoutStandardError\* Training\* WideScreen\* HeldShot\*)$(printf 'Rows/DesktopTest.*/openbox_%s:' \
    MinimiseAndRestore AnotherWindowAndBack ClosedByTheWindowManager)"
