#!/usr/bin/env bash
# Installs the Debian packages a build needs, only those that are missing.
# Usage: scripts/setup.sh play|test|windows|web
set -euo pipefail

# The game's libraries; the asset tools' (librsvg, cairo, FreeType) and the font the build
# renders the game's texts from, which the programs need only while they are built.
play_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libx11-dev
  librsvg2-dev libcairo2-dev libfreetype-dev fonts-liberation2
)
test_packages=(
  "${play_packages[@]}"
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-apps x11-utils imagemagick
  openbox metacity fluxbox weston xwayland wmctrl pulseaudio dbus-x11
  clang libclang-rt-14-dev
  dpkg-dev desktop-file-utils appstream file lintian git
)
# The Windows package: mingw-w64 (its -posix compilers), Debian's sources of the libraries,
# Wine for the tests, zip for the package; the native build makes the data files.
windows_packages=(
  "${play_packages[@]}"
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  googletest dpkg-dev wine wine64 zip unzip
)
# The browser's build: Debian's emscripten and binaryen, Debian's sources of the libraries
# (and of Google Benchmark, for measuring in the page),
# the three browser engines of the tests (Chromium, Firefox ESR, and WebKitGTK through its
# WebDriver, whose MiniBrowser runs under Xvfb), zip for the site's archive; npm (for the tests'
# puppeteer-core and selenium-webdriver) only where no npm command is there already (Node.js
# from elsewhere brings its own).
web_packages=(
  "${play_packages[@]}"
  emscripten binaryen chromium firefox-esr webkit2gtk-driver xvfb xauth dpkg-dev zip unzip libbenchmark-dev
)
if ! command -v npm >/dev/null 2>&1; then web_packages+=(npm); fi

case "${1:-}" in
  play) wanted=("${play_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  windows) wanted=("${windows_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  *) echo "usage: $0 play|test|windows|web" >&2; exit 2 ;;
esac

# `apt-get source` needs a deb-src entry for the Debian release the build runs on.
source_list=/etc/apt/sources.list.d/pelmora-src.sources
if [[ ($1 == windows || $1 == web) && ! -f $source_list ]] &&
   ! grep -rqsE '^deb-src|^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "apt-get source needs a deb-src entry; add one as root (e.g. $source_list)" >&2
    exit 1
  fi
  . /etc/os-release
  # The security archive too: the libraries installed may be its updates.
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\nTypes: deb-src\nURIs: http://deb.debian.org/debian-security\nSuites: %s-security\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$VERSION_CODENAME" "$VERSION_CODENAME" "$VERSION_CODENAME" >"$source_list"
  echo "Added $source_list"
  apt-get update -qq
fi

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  # As root, apt-get itself; otherwise through sudo; failing that, the exact command to run.
  command_line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
  if [[ $(id -u) -eq 0 ]]; then
    as_root=()
  elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them as root with: $command_line" >&2
    exit 1
  fi
  echo "Installing${as_root:+ through sudo}: ${missing[*]}"
  # Another apt-get (an unattended upgrade, a second build) may hold the lock: wait for it.
  apt=(apt-get -o DPkg::Lock::Timeout=900)
  if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" update -qq ||
     ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "These Debian packages could not be installed: ${missing[*]}" >&2
    echo "Install them as root with: $command_line" >&2
    exit 1
  fi
fi
