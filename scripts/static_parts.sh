#!/usr/bin/env bash
# Builds SQLite and rlottie from Debian's source packages (the releases the system's libraries
# come from) as static, position-independent archives, each function in a section of its own, for
# the program's library on Linux to link: only what it calls comes along, and the linker lays that
# out in the order of the start. rlottie is built without its thread support, which would start one
# rasteriser thread per processor for a splash and a welcome animation of a few shapes.
#   static_parts.sh PROJECT_DIR     prints the folder holding lib/ on its last line
# Built once per machine, kept outside the tree in a folder named by a digest of the sources and of
# this script; a later call finds it and prints it at once. The sources are the ones the Windows
# SDK downloads, in the same place.
set -euo pipefail
project="$(cd "${1:?project folder}" && pwd)"
sdk_cache="${RELAVO_WINDOWS_SDK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/relavo/windows-sdk}"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/relavo/static-parts"
jobs="$(nproc)"
packages=(sqlite3 rlottie)

log() { echo "static-parts: $*" >&2; }
# shellcheck source=logged_step.sh
source "$project/scripts/logged_step.sh"

source_of() { ls -d "$sdk_cache/sources/$1"-[0-9]* 2>/dev/null | sort -V | tail -1; }
if [ -z "$(source_of sqlite3)" ] || [ -z "$(source_of rlottie)" ]; then
  "$project/windows/sdk/debian_sources.sh" "$sdk_cache/sources" "${packages[@]}"
fi

key=$( {
  for p in "${packages[@]}"; do basename "$(source_of "$p")"; done
  gcc -dumpfullversion
  cat "$0"
} | sha256sum | cut -c1-16)
out="$cache/$key"
if [ -f "$out/done" ]; then
  echo "$out"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Only the newest build is kept.
rm -rf "$cache"
mkdir -p "$out/lib"
sections=(-fPIC -ffunction-sections -fdata-sections)
cc=(gcc)
command -v ccache >/dev/null && cc=(ccache gcc)

# SQLite: the amalgamation (made with tclsh), with the options of Debian's library that change
# what the program sees: deleted content overwritten, LIKE never matching a blob, no lookaside
# memory per connection, the same limits.
build_sqlite() {
  (cd "$work" && mkdir sqlite && cd sqlite &&
    "$(source_of sqlite3)/configure" --disable-tcl && make sqlite3.c)
  "${cc[@]}" -O2 -fno-strict-aliasing "${sections[@]}" -c "$work/sqlite/sqlite3.c" \
    -o "$work/sqlite/sqlite3.o" \
    -DSQLITE_THREADSAFE=1 -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA \
    -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_USE_URI=1 \
    -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_MAX_VARIABLE_NUMBER=250000 \
    -DSQLITE_OMIT_LOAD_EXTENSION
  ar rcs "$out/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
}

# rlottie: its build uses -Werror, which GCC 12's false alarms on its copy-on-write pointer trip
# (Debian builds it without); and it defines LOT_BUILD, under which its header declares what its
# sources define, only for a shared library.
build_rlottie() {
  local warnings
  warnings=$(printf ' -Wno-%s' free-nonheap-object array-bounds stringop-overflow \
    maybe-uninitialized use-after-free)
  cmake -G Ninja -S "$(source_of rlottie)" -B "$work/rlottie" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DLOTTIE_MODULE=OFF -DLOTTIE_THREAD=OFF -DLOTTIE_TEST=OFF \
    -DLOTTIE_CCACHE=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DCMAKE_C_FLAGS="${sections[*]}" -DCMAKE_CXX_FLAGS="${sections[*]} -DLOT_BUILD$warnings" \
    $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
      -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake --build "$work/rlottie" -j "$jobs" --target rlottie
  cp "$(find "$work/rlottie" -name librlottie.a | head -1)" "$out/lib/"
}

log "building SQLite and rlottie"
start=$SECONDS
logged_step "static-parts: SQLite" "$out/sqlite.log" build_sqlite
logged_step "static-parts: rlottie" "$out/rlottie.log" build_rlottie
log "built in $((SECONDS - start)) s"
touch "$out/done"
echo "$out"
