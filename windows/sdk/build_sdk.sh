#!/usr/bin/env bash
# Builds the Windows SDK the client links against, from Debian's source packages with the
# mingw-w64 posix toolchain: SQLite, Qt base (Core, Gui, Widgets, Network with Schannel, Sql with
# the SQLite driver) and rlottie; plus the header-only parts the client uses of QCoro (its task
# and future awaiters) and nlohmann's JSON, taken from the Linux build's -dev packages of the
# same releases.
#   build_sdk.sh PROJECT_DIR     prints the SDK folder on its last line
# The SDK is built once per machine and kept outside the tree, in a folder named by a digest of
# the source versions and the toolchain; a later call finds it and prints it at once. Each step
# remembers the digest of its own recipe, so a changed step is built again and the others are
# kept; an interrupted build goes on where it stopped, and ccache keeps the compiled units.
set -euo pipefail
project="$(cd "${1:?project folder}" && pwd)"
here="$project/windows/sdk"
cache="${RELAVO_WINDOWS_SDK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/relavo/windows-sdk}"
jobs="${RELAVO_SDK_JOBS:-$(nproc)}"
packages=(sqlite3 qt6-base rlottie)

log() { echo "windows-sdk: $*" >&2; }
# shellcheck source=../../scripts/logged_step.sh
source "$project/scripts/logged_step.sh"

"$here/debian_sources.sh" "$cache/sources" "${packages[@]}"
source_of() { ls -d "$cache/sources/$1"-[0-9]* | sort -V | tail -1; }

toolchain="$project/cmake/mingw-w64-x86_64.cmake"
key=$( {
  for p in "${packages[@]}"; do basename "$(source_of "$p")"; done
  x86_64-w64-mingw32-g++-posix -dumpfullversion
  cat "$toolchain"
} | sha256sum | cut -c1-16)
mkdir -p "$cache/$key" "$cache/work-$key"
# Real paths: Qt's build refuses a folder reached through a symbolic link.
sdk=$(realpath "$cache/$key")
work=$(realpath "$cache/work-$key")

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Each step leaves a stamp holding the digest of its recipe (the functions it runs, as this
# script now has them), so a second call skips what is done and redoes what changed.
recipe() {
  { for f in "$@" cmake_project; do declare -f "$f"; done; cat "$here"/patches/*.patch; } |
    sha256sum | cut -c1-16
}
step() {
  local name="$1"
  shift
  local digest
  digest=$(recipe "$@")
  [ "$(cat "$work/$name.done" 2>/dev/null)" = "$digest" ] && return 0
  log "building $name"
  local start=$SECONDS
  logged_step "windows-sdk: $name" "$work/$name.log" "$@"
  log "$name built in $((SECONDS - start)) s"
  echo "$digest" >"$work/$name.done"
}

cmake_project() {
  local name="$1" source="$2"
  shift 2
  cmake -G Ninja -S "$source" -B "$work/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$sdk" "${launcher[@]}" "$@" &&
    cmake --build "$work/$name" -j "$jobs" &&
    cmake --install "$work/$name"
}

# SQLite: the amalgamation is made on this machine (it needs tclsh), then compiled for Windows
# into a static library, which the app library links (and Qt's driver, built with Qt).
build_sqlite() {
  local src out="$work/sqlite"
  src=$(source_of sqlite3)
  rm -rf "$out" && mkdir -p "$out"
  (cd "$out" && "$src/configure" --disable-tcl >/dev/null && make sqlite3.c sqlite3.h) || return 1
  local cc=(x86_64-w64-mingw32-gcc-posix)
  command -v ccache >/dev/null && cc=(ccache "${cc[@]}")
  "${cc[@]}" -O2 -c "$out/sqlite3.c" -o "$out/sqlite3.o" \
    -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_OMIT_LOAD_EXTENSION
  mkdir -p "$sdk/include" "$sdk/lib"
  x86_64-w64-mingw32-ar rcs "$sdk/lib/libsqlite3.a" "$out/sqlite3.o"
  cp "$out/sqlite3.h" "$src/src/sqlite3ext.h" "$sdk/include/" 2>/dev/null ||
    cp "$out/sqlite3.h" "$sdk/include/"
}

# Our fixes to a package's source (patches/<package>-*.patch), applied once.
apply_patches() {
  local package="$1" source patch
  source=$(source_of "$package")
  for patch in "$here"/patches/"$package"-*.patch; do
    [ -f "$patch" ] || continue
    patch -d "$source" -p1 -R -s -f --dry-run <"$patch" >/dev/null 2>&1 && continue
    patch -d "$source" -p1 -s -f <"$patch"
  done
}

# Qt base: only the modules and plug-ins the client uses. Debian's own Qt host tools (moc, rcc,
# uic) of the same version are the host half of the cross build.
build_qtbase() {
  apply_patches qt6-base
  cmake_project qtbase "$(source_of qt6-base)" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF -DBUILD_SHARED_LIBS=ON \
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_tuiotouch=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_testlib=OFF -DFEATURE_xml=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=ON \
    -DFEATURE_jpeg=OFF -DFEATURE_sql=ON -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON \
    -DFEATURE_sql_odbc=OFF -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF \
    -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF \
    -DSQLite3_INCLUDE_DIR="$sdk/include" -DSQLite3_LIBRARY="$sdk/lib/libsqlite3.a"
}

# rlottie: Debian's source takes stb_image and RapidJSON from libstb-dev and rapidjson-dev,
# headers of any architecture, and one of its fixes writes glibc's `ulong`. It builds with
# -Werror, which GCC 12's false alarms on its copy-on-write pointer trip (Debian builds it
# without), and it installs into /usr/lib unless told. Without its thread support: it would
# start one rasteriser thread per processor for a splash and a welcome animation of a few shapes.
build_rlottie() {
  mkdir -p "$work/header-only" &&
    cp -r /usr/include/stb /usr/include/rapidjson "$work/header-only/" &&
    cmake_project rlottie "$(source_of rlottie)" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DBUILD_SHARED_LIBS=ON -DLOTTIE_MODULE=OFF -DLOTTIE_THREAD=OFF -DLOTTIE_TEST=OFF \
      -DLOTTIE_CCACHE=OFF \
      -DLIB_INSTALL_DIR="$sdk/lib" -DCMAKE_CXX_FLAGS="-I$work/header-only -Dulong='unsigned long' $(printf ' -Wno-%s' \
        free-nonheap-object array-bounds stringop-overflow maybe-uninitialized use-after-free)" &&
    # Its install rule names no place for the DLL itself.
    mkdir -p "$sdk/bin" && cp "$work/rlottie/librlottie.dll" "$sdk/bin/"
}

# Header-only, the same releases as the Linux build's.
install_headers() {
  mkdir -p "$sdk/include"
  cp -r /usr/include/nlohmann /usr/include/qcoro6 "$sdk/include/"
}

step sqlite build_sqlite
step qtbase build_qtbase
step rlottie build_rlottie
step headers install_headers
log "ready in $sdk"
echo "$sdk"
