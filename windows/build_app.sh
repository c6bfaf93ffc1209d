#!/usr/bin/env bash
# Cross-builds the Windows program and gathers it into BUILD_DIR/windows-app, the folder an
# installer ships. The Linux build must exist (its tools make the assets).
#   build_app.sh PROJECT_DIR BUILD_DIR
set -euo pipefail
project="$(cd "${1:?project folder}" && pwd)"
build="$(cd "${2:?build folder}" && pwd)"
[ -d "$build/bin/data/assets" ] || { echo "build the Linux program first (make build)" >&2; exit 1; }

sdk=$("$project/windows/sdk/build_sdk.sh" "$project" | tail -1)
cross="$build/windows-app-build"
configure_log="$cross.configure.log"
# ccache takes the precompiled headers when it may ignore their time stamps.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Qt's toolchain file chains to ours; naming ours here keeps the SDK usable from any checkout.
cmake -S "$project" -B "$cross" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_TOOLCHAIN_FILE="$sdk/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$project/cmake/mingw-w64-x86_64.cmake" \
  -DRELAVO_WINDOWS_SDK="$sdk" -DRELAVO_HOST_ASSETS="$build/bin/data/assets" \
  -DRELAVO_WINDOWS_APP_DIR="$build/windows-app" -DRELAVO_WINDOWS_BARE_DIR="$build/windows-bare" \
  >"$configure_log" 2>&1 ||
  { cat "$configure_log" >&2; exit 1; }
cmake --build "$cross"
