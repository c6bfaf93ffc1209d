#!/usr/bin/env bash
# Builds the Windows installer from the gathered program with makensis.
#   build_installer.sh APP_DIR PRODUCT_VERSION OUT_FILE
set -euo pipefail
app="$(cd "${1:?the gathered program folder}" && pwd)"
version="${2:?product version, e.g. 1.0.0+1}"
out="${3:?installer file}"
[ -f "$app/Relavo.exe" ] && [ -f "$app/data/app.dll" ] ||
  { echo "$app holds no Windows program: run make windows first" >&2; exit 1; }
command -v makensis >/dev/null || { echo "makensis is missing: scripts/bootstrap.sh installs nsis" >&2; exit 1; }

# 1.0.0+1 -> 1.0.0.1, the four numbers of a Windows version.
numbers="${version%%+*}"
build="0"
[ "$version" != "$numbers" ] && build="${version#*+}"
numbers="$numbers.$build"

mkdir -p "$(dirname "$out")"
makensis -V2 -NOCD \
  -DAPP_DIR="$app" -DVERSION="$version" -DVERSION_NUMBERS="$numbers" \
  -DICON="$app/data/assets/images/logoNew.ico" -DOUT_FILE="$(cd "$(dirname "$out")" && pwd)/$(basename "$out")" \
  "$(dirname "$0")/relavo.nsi"
