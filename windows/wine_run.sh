#!/usr/bin/env bash
# Runs the Windows tests under Wine in a prefix of their own inside the build folder.
#   wine_run.sh PREFIX boot         create the prefix once (later calls find it ready)
#   wine_run.sh PREFIX run EXE ...  run a Windows program in it; its exit code is ours
# Exits with 77 (a skipped test) when Wine cannot start on this machine.
set -uo pipefail
prefix="${1:?prefix folder}"
action="${2:?boot or run}"
shift 2

skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}

wine=$(command -v wine || true)
[ -n "$wine" ] || { [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64; }
[ -n "$wine" ] || skip "Wine is not installed (scripts/bootstrap.sh installs it)"
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

export WINEPREFIX="$prefix"
# Wine links the Windows user's Documents, Desktop, ... to folders of the home: a home of its own
# keeps whatever a test writes there inside the build folder.
export HOME="$prefix-home"
mkdir -p "$HOME"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko installers, no menu entries in the user's desktop: nothing leaves the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Headless: nothing here needs a window on a screen.
unset DISPLAY WAYLAND_DISPLAY

ready="$prefix/.relavo-ready"
case "$action" in
boot)
  [ -f "$ready" ] && exit 0
  rm -rf "$prefix" "$HOME"
  mkdir -p "$prefix" "$HOME"
  if ! "$wine" wineboot --init >"$prefix/../wineboot.log" 2>&1; then
    skip "Wine cannot start: wineboot failed (see $(dirname "$prefix")/wineboot.log)"
  fi
  # Windows can be made without an X display: Wine's null graphics driver.
  "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 ||
    skip "Wine cannot start: its registry cannot be written"
  # The registry is written to disk when the server ends; wait for it.
  "$wineserver" -w 2>/dev/null || true
  [ -f "$prefix/system.reg" ] || skip "Wine cannot start: the prefix has no registry"
  touch "$ready"
  ;;
run)
  [ -f "$ready" ] || skip "no Wine prefix (the wine_prefix test did not create one)"
  exe="${1:?program}"
  shift
  exec "$wine" "$exe" "$@"
  ;;
*)
  echo "unknown action $action" >&2
  exit 2
  ;;
esac
