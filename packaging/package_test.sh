#!/usr/bin/env bash
# Builds the .deb from a configured and built tree, checks what it holds and says (lintian
# finds no error and no warning in it), unpacks it into a temporary root and plays it there: the installed `pelmora` launcher, started through
# a symlink from an unrelated folder under a private X server, must show the game's first
# frame and end with status 0 on Escape.
#
#   package_test.sh <build dir> <build's data folder> <the game's frame, WIDTHxHEIGHT>
#
# Every outside command runs under a timeout; the X server, the game and the temporary
# folder are cleaned up whatever happens.
set -euo pipefail

build=$(readlink -f "$1")
built_data=$(readlink -f "$2")
frame=$3

readonly app_id=org.pelmora.Pelmora
readonly training_id=org.pelmora.Zazivuduzevi
# The data files, as the build lists them from the game's own sources.
mapfile -t data_files <"$build/data-files.txt"
readonly data_files
readonly required_depends=(libsdl2-2.0-0 libsdl2-mixer-2.0-0 libc6 libstdc++6)
# The texts' pixels are built into the programs: no font, font library or font lookup.
readonly unwanted_depends=(libsdl2-ttf-2.0-0 libfreetype6 libfontconfig1 fonts-liberation2)
readonly icon_sizes=(48 64 128 256)

readonly first_frame_timeout_s=30
readonly exit_timeout_s=15

work=$(mktemp -d)
xvfb_pid=
game_pid=

cleanup() {
  if [[ -n $game_pid ]] && kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  if [[ -n $xvfb_pid ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "== $*"; }

(( ${#data_files[@]} > 0 )) || fail "$build/data-files.txt lists no data files"

# --- the package --------------------------------------------------------------------------

step "cpack builds the .deb"
if ! timeout 240 cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack did not build the package"
fi
debs=("$work"/out/pelmora_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one pelmora_*.deb, found: ${debs[*]}"
deb=${debs[0]}

step "control fields"
field() { timeout 30 dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == pelmora ]] || fail "Package is '$(field Package)', not pelmora"
[[ $(field Section) == games ]] || fail "Section is '$(field Section)', not games"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] ||
  fail "Architecture is '$(field Architecture)'"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
  fail "Maintainer is '$(field Maintainer)', not 'Name <address>'"
# Depends: "a (>= 1), b | c, d" -> one package name a line.
depends=$(field Depends | tr ',|' '\n\n' | sed -e 's/(.*)//' -e 's/^ *//' -e 's/ *$//')
for name in "${required_depends[@]}"; do
  grep -qxF "$name" <<<"$depends" || fail "Depends does not name $name: $(field Depends)"
done
for name in "${unwanted_depends[@]}"; do
  ! grep -qxF "$name" <<<"$depends" || fail "Depends names $name: $(field Depends)"
done

step "lintian: no error, no warning"
if ! timeout 240 lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log" >&2
  fail "lintian finds fault with the package"
fi

step "every file in place, nothing else"
expected=(
  usr/games/pelmora usr/games/pelmora-training
  usr/lib/games/pelmora/Pelmora usr/lib/games/pelmora/Zazivuduzevi
  "usr/share/applications/$app_id.desktop" "usr/share/applications/$training_id.desktop"
  "usr/share/metainfo/$app_id.metainfo.xml"
  usr/share/doc/pelmora/copyright usr/share/doc/pelmora/changelog.gz
  usr/share/man/man6/pelmora.6.gz usr/share/man/man6/pelmora-training.6.gz)
for f in "${data_files[@]}"; do expected+=("usr/share/games/pelmora/$f"); done
for n in "${icon_sizes[@]}"; do expected+=("usr/share/icons/hicolor/${n}x$n/apps/$app_id.png"); done
executables=(usr/games/pelmora usr/games/pelmora-training
  usr/lib/games/pelmora/Pelmora usr/lib/games/pelmora/Zazivuduzevi)

# One line per member: "<mode> <owner> <path>"; paths may hold spaces.
timeout 30 dpkg-deb --fsys-tarfile "$deb" | tar -tv --numeric-owner --quoting-style=literal |
  sed -E 's#^([^ ]+) +([^ ]+) +[^ ]+ +[^ ]+ +[^ ]+ +\./#\1 \2 #' >"$work/members"
grep -v '^d' "$work/members" | cut -d' ' -f3- | sort >"$work/files"
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
diff -u "$work/expected" "$work/files" >&2 || fail "the package's files differ from the list above (- missing, + extra)"
if grep -v ' 0/0 ' "$work/members" >&2; then fail "members above are not owned by root"; fi
while read -r mode _ path; do
  want=-rw-r--r--
  [[ $mode == d* ]] && want=drwxr-xr-x
  for x in "${executables[@]}"; do [[ $path == "$x" ]] && want=-rwxr-xr-x; done
  [[ $mode == "$want" ]] || fail "$path has mode $mode, not $want"
done <"$work/members"

root="$work/root"
timeout 60 dpkg-deb -x "$deb" "$root"
for f in "${data_files[@]}"; do
  cmp -s "$built_data/$f" "$root/usr/share/games/pelmora/$f" || fail "'$f' differs from the build's"
done

# --- what the desktop reads -----------------------------------------------------------------

step "desktop entries, metainfo and icon"
apps="$root/usr/share/applications"
key() { sed -n "s/^$1=//p" "$entry"; }  # the value of a key of the current $entry
for entry in "$apps/$app_id.desktop" "$apps/$training_id.desktop"; do
  timeout 30 desktop-file-validate "$entry" || fail "$(basename "$entry") is not a valid desktop entry"
  [[ $(key Terminal) == false ]] || fail "$(basename "$entry"): Terminal is not false"
  [[ ";$(key Categories)" == *";Game;"* ]] || fail "$(basename "$entry"): not in the Game category"
  # By its installed path: root's PATH has no /usr/games.
  exec_path=$(key Exec)
  [[ $exec_path == /usr/games/* && -x $root$exec_path ]] ||
    fail "$(basename "$entry"): Exec=$exec_path is no installed launcher's path"
  [[ $(key Icon) == "$app_id" ]] || fail "$(basename "$entry"): Icon is '$(key Icon)', not $app_id"
done
timeout 60 appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the metainfo does not validate"
grep -q '<content_rating type="oars-1.1">' "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the metainfo has no OARS content rating"
grep -q '<screenshot type="default">' "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the metainfo has no default screenshot"
for n in "${icon_sizes[@]}"; do
  icon="$root/usr/share/icons/hicolor/${n}x$n/apps/$app_id.png"
  # width, height, format, and how much the picture varies (0 for a blank one).
  facts=$(timeout 30 identify -format '%w %h %m %[fx:standard_deviation]' "$icon") ||
    fail "icon ${n}x$n cannot be read"
  read -r w h format spread <<<"$facts"
  [[ $w == "$n" && $h == "$n" && $format == PNG ]] || fail "icon ${n}x$n is a ${w}x$h $format"
  awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || fail "icon ${n}x$n is blank (spread $spread)"
done

# --- the launchers' own errors ------------------------------------------------------------

step "a launcher without its data folder or program stops with a clear error"
lonely="$work/lonely"
mkdir -p "$lonely/games"
cp "$root/usr/games/pelmora" "$lonely/games/"
for missing in "data folder" "program"; do
  if out=$(cd "$work" && timeout 10 "$lonely/games/pelmora" 2>&1); then
    fail "the launcher ran with its $missing missing"
  fi
  [[ $(wc -l <<<"$out") -eq 1 && $out == *"$missing"* ]] ||
    fail "with its $missing missing, the launcher said: $out"
  mkdir -p "$lonely/share/games/pelmora"  # the next case has the data folder
done

# --- the installed game under its own X server ---------------------------------------------

step "the installed pelmora shows its first frame and quits on Escape"
# Xvfb picks a free display number itself and writes it to fd 3 once it accepts clients;
# its root is plain black (-br), so only the game can make the screen vary. The screen is the
# frame's own size at 16 bits: the frame shows unscaled.
Xvfb -displayfd 3 -screen 0 "${frame}x16" -nolisten tcp -br 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
  sleep 0.1
done
[[ -s $work/display ]] || fail "Xvfb gave no display number within 10 s"
export DISPLAY=":$(head -n1 "$work/display")"

# Started through a symlink, from a folder that has nothing to do with the game.
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere/bin"
ln -s "$root/usr/games/pelmora" "$elsewhere/bin/pelmora"
(cd "$elsewhere" && SDL_AUDIODRIVER=dummy exec bin/pelmora) >"$work/game.log" 2>&1 &
game_pid=$!

# The first frame: the screen stops being one flat colour.
shown=
mean='?' spread='?' colours='?'
deadline=$((SECONDS + first_frame_timeout_s))
while ((SECONDS < deadline)); do
  kill -0 "$game_pid" 2>/dev/null || { cat "$work/game.log" >&2; fail "the game ended before its first frame"; }
  # mean brightness, its spread, and the number of distinct colours
  if timeout 10 xwd -root -silent >"$work/screen.xwd" 2>/dev/null &&
    facts=$(timeout 30 convert "xwd:$work/screen.xwd" -depth 8 \
      -format '%[fx:mean] %[fx:standard_deviation] %k' info:); then
    read -r mean spread colours <<<"$facts"
    if awk -v m="$mean" -v s="$spread" -v k="$colours" 'BEGIN { exit !(m > 0.05 && s > 0.05 && k >= 16) }'; then
      shown=yes
      break
    fi
  fi
  sleep 0.25
done
[[ -n $shown ]] || fail "no frame within ${first_frame_timeout_s} s (mean $mean, spread $spread, $colours colours)"

timeout 10 xdotool key Escape || fail "xdotool could not press Escape"
deadline=$((SECONDS + exit_timeout_s))
while ((SECONDS < deadline)) && kill -0 "$game_pid" 2>/dev/null; do sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within ${exit_timeout_s} s of Escape"
status=0
wait "$game_pid" || status=$?
game_pid=
[[ $status -eq 0 ]] || { cat "$work/game.log" >&2; fail "the game ended with status $status after Escape"; }

echo "PASS"
