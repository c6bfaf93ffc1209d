#!/usr/bin/env bash
# Builds the .deb from the current build, unpacks it into a temporary root and checks what an
# installed system gets: the program with its data folder, the launcher, the desktop entry, the
# icons and the declared dependencies.
set -euo pipefail
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build_dir" && cpack --config CPackConfig.cmake -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/*.deb)
root="$work/root"
dpkg-deb -x "$deb" "$root"

fail=0
need() { [ -e "$root/$1" ] || { echo "missing: /$1"; fail=1; }; }
need opt/relavo/Relavo
need opt/relavo/data/libapp.so
need opt/relavo/data/assets/images/logoNew.ico
need opt/relavo/data/assets/sounds/copy.wav
need usr/bin/relavo
need usr/share/applications/relavo.desktop
for size in 16 24 32 48 64 128 256; do
  icon="usr/share/icons/hicolor/${size}x${size}/apps/relavo.png"
  need "$icon"
  if [ -e "$root/$icon" ]; then
    # A PNG's width and height sit at bytes 16..23 of its header.
    dims=$(od -An -tu1 -j16 -N8 "$root/$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dims" = "${size}x${size}" ] || { echo "icon $size is $dims"; fail=1; }
  fi
done
[ -x "$root/opt/relavo/Relavo" ] || { echo "program not executable"; fail=1; }
[ -x "$root/usr/bin/relavo" ] || { echo "launcher not executable"; fail=1; }
grep -q '/opt/relavo/Relavo' "$root/usr/bin/relavo" || { echo "launcher does not start the program"; fail=1; }

desktop-file-validate "$root/usr/share/applications/relavo.desktop" || fail=1
grep -qx 'Exec=relavo' "$root/usr/share/applications/relavo.desktop" || { echo "Exec is not the launcher"; fail=1; }

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6sql6-sqlite libssl3; do
  case "$depends" in *"$lib"*) ;; *) echo "not declared: $lib (Depends: $depends)"; fail=1 ;; esac
done
# The real-time channel's WebSocket is our own: Qt WebSockets, which the Windows build cannot
# have, must not creep back in.
case "$depends" in *libqt6websockets*) echo "depends on Qt WebSockets: $depends"; fail=1 ;; esac
exit $fail
