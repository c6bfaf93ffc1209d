#!/usr/bin/env bash
# Cross-builds the Windows host, the Win32 units and their tests with mingw-w64.
#   cross_build.sh SOURCE_DIR BUILD_DIR ICON PRODUCT_VERSION [QT_HEADERS]
set -euo pipefail
source_dir="${1:?source folder}"
build_dir="${2:?build folder}"
icon="${3:?program icon}"
version="${4:?product version}"
qt_headers="${5:-}"

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1; then
  echo "The mingw-w64 cross compiler is missing: scripts/bootstrap.sh installs it." >&2
  exit 1
fi
cmake -S "$source_dir/windows" -B "$build_dir" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DRELAVO_ICON="$icon" -DRELAVO_PRODUCT_VERSION="$version" \
  -DRELAVO_QT_HEADERS="$qt_headers" >"$build_dir.configure.log" 2>&1 ||
  { cat "$build_dir.configure.log" >&2; exit 1; }
cmake --build "$build_dir" -j2
