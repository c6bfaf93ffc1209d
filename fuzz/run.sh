#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz and runs them over their seed corpus.
#   fuzz/run.sh --runs N [target...]      each target for N inputs (the short runs of the tests)
#   fuzz/run.sh --seconds S [target...]   each target for S seconds (make fuzz)
#   fuzz/run.sh --build                   only build
# Targets: records envelope engine_io socket_io web_socket decrypt (all when none is named). Inputs found
# during a run are kept in build-fuzz/found/<target>, never in the checked-in corpus; a crash
# leaves its input in build-fuzz/crashes/<target>, to become a seed once fixed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
all=(records envelope engine_io socket_io web_socket decrypt)

mode="" amount=""
case "${1:-}" in
  --runs|--seconds) mode="$1"; amount="${2:?a number is needed}"; shift 2 ;;
  --build) mode="--build"; shift ;;
  *) echo "usage: $0 --runs N | --seconds S | --build [target...]" >&2; exit 2 ;;
esac
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

cxx="$(command -v clang++-14 || command -v clang++)"
# One build at a time: ctest may start several short runs at once.
mkdir -p "$build"
exec 9>"$build/.build.lock"
flock 9
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log" >&2; exit 1; }
fi
cmake --build "$build" -j2 >"$build/build.log" 2>&1 || { tail -n 80 "$build/build.log" >&2; exit 1; }
flock -u 9
[ "$mode" = "--build" ] && exit 0

# Sanitizer findings fail the run; leaks of the fuzzed code count too.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
for target in "${targets[@]}"; do
  found="$build/found/$target"
  crashes="$build/crashes/$target"
  mkdir -p "$found" "$crashes"
  if [ "$mode" = "--runs" ]; then limit=(-runs="$amount"); else limit=(-max_total_time="$amount"); fi
  echo "fuzz $target: ${mode#--} $amount"
  if ! "$build/fuzz_$target" "${limit[@]}" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$crashes/" -print_final_stats=1 \
        "$found" "$root/fuzz/corpus/$target" 2>"$build/$target.log"; then
    status=1
    tail -n 60 "$build/$target.log" >&2
  fi
  grep -E '^stat::number_of_executed_units|^Done [0-9]+ runs' "$build/$target.log" || true
done
exit $status
