#!/usr/bin/env bash
# Gathers the Windows program into the folder an installer ships: Relavo.exe, and beside the app
# library in data/ its assets, the Qt plug-ins it loads and every DLL that any of them imports
# which Windows does not have (Qt's, rlottie's, the compiler's runtime).
#   deploy_app.sh BUILT_BIN_DIR SDK_DIR OUT_DIR
set -euo pipefail
built="${1:?folder with Relavo.exe and data/}"
sdk="${2:?Windows SDK folder}"
out="${3:?output folder}"

objdump=x86_64-w64-mingw32-objdump
# Where DLLs that Windows lacks are found: the SDK, then the posix toolchain's runtime.
search=("$sdk/bin" "$sdk/lib" /usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib)
# The plug-ins the client loads: the window system, the native style, the tray's .ico and TLS
# (Windows' own). SQLite is in the app library itself.
plugins=(platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qico.dll
         tls/qschannelbackend.dll)

rm -rf "$out.partial"
mkdir -p "$out.partial/data"
cp "$built/Relavo.exe" "$out.partial/"
cp "$built/data/app.dll" "$out.partial/data/"
cp -r "$built/data/assets" "$out.partial/data/"
for plugin in "${plugins[@]}"; do
  mkdir -p "$out.partial/data/$(dirname "$plugin")"
  cp "$sdk/plugins/$plugin" "$out.partial/data/$plugin"
done

find_dll() {
  local dir
  for dir in "${search[@]}"; do
    [ -f "$dir/$1" ] && { echo "$dir/$1"; return 0; }
  done
  return 1
}

# Follows imports until every one is in the folder or is not ours to ship (a system DLL).
pending=("$out.partial/data/app.dll")
while IFS= read -r -d '' plugin; do pending+=("$plugin"); done \
  < <(find "$out.partial/data" -mindepth 2 -name '*.dll' -print0)
while [ ${#pending[@]} -gt 0 ]; do
  file="${pending[0]}"
  pending=("${pending[@]:1}")
  for name in $("$objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    [ -f "$out.partial/data/$name" ] && continue
    if found=$(find_dll "$name"); then
      cp "$found" "$out.partial/data/$name"
      pending+=("$out.partial/data/$name")
    fi
  done
done

rm -rf "$out"
mv "$out.partial" "$out"
