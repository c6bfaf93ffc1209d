#!/usr/bin/env bash
# Gathers the bare Qt window of the start and memory benchmark: the program beside the same Qt
# DLLs, compiler runtime and window-system and style plug-ins that the Windows program ships.
#   deploy_bare.sh BARE_EXE APP_DIR OUT_DIR
set -euo pipefail
exe="${1:?bare_qt_start.exe}"
app="${2:?folder of the Windows program}"
out="${3:?output folder}"

rm -rf "$out"
mkdir -p "$out"
cp "$exe" "$out/"
cp "$app"/data/Qt6*.dll "$app"/data/libgcc*.dll "$app"/data/libstdc++*.dll "$app"/data/libwinpthread*.dll \
  "$out/"
cp -r "$app/data/platforms" "$app/data/styles" "$out/"
