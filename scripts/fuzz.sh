#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan, UBSan) into build-fuzz/ and runs each
# for the given number of seconds (default 60) over its corpus in fuzz/corpus.
# A crash, leak or sanitizer report stops the run with the failing input kept
# in build-fuzz/findings/<target>/.
#   scripts/fuzz.sh [seconds] [target …]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTREL_FUZZ_BUILD_DIR:-$here/build-fuzz}"
. "$here/scripts/build_cache.sh"
seconds="${1:-60}"
shift || true
# A unity build in CI, as scripts/build.sh does.
if [ "${CI:-}" = true ]; then unity="${VANTREL_UNITY_BUILD:-ON}"; else unity="${VANTREL_UNITY_BUILD:-OFF}"; fi
if [ ! -f "$build/build.ninja" ] || ! grep -qx "VANTREL_UNITY_BUILD:BOOL=$unity" "$build/CMakeCache.txt"; then
  # Light optimisation: instrumented code builds much faster, and runs nearly as fast.
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Fuzz -DVANTREL_UNITY_BUILD="$unity" \
    -DCMAKE_C_FLAGS_FUZZ="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only" \
    -DVANTREL_BUILD_FUZZ=ON -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_BENCH=OFF \
    -DQUICKJS_SOURCE_DIR="$(cat "$cache/quickjs.path")"
fi
cmake --build "$build" --target vantrel_fuzzers --parallel "${VANTREL_FUZZ_JOBS:-${VANTREL_JOBS:-$(nproc)}}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for corpus in "$here"/fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done
fi
export QT_QPA_PLATFORM=offscreen
# Leaks count as faults; Qt's global caches are let go at exit on purpose.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Each target is single-threaded, so they run side by side, as many at once as
# the build's jobs; each one's result is printed when it ends (the whole
# output stays in build-fuzz/logs/).
logs="$build/logs"
mkdir -p "$logs"
run_target() {
  local target=$1
  local findings="$build/findings/$target" work="$build/work/$target"
  mkdir -p "$findings" "$work"
  # fuzz/<target>.options: libFuzzer flags of the target, one a line.
  local options=()
  if [ -f "$here/fuzz/$target.options" ]; then
    mapfile -t options < <(grep -v -e '^#' -e '^[[:space:]]*$' "$here/fuzz/$target.options")
  fi
  # New inputs go to a scratch folder; the kept corpus only changes by hand.
  "$build/bin/fuzz_$target" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$findings/" "$work" "$here/fuzz/corpus/$target" > "$logs/$target.log" 2>&1
}
jobs_at_once="${VANTREL_FUZZ_JOBS:-${VANTREL_JOBS:-$(nproc)}}"
declare -A running=()
failed=()
finish_one() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  local target=${running[$pid]}
  unset "running[$pid]"
  echo "== $target (${seconds} s)"
  # A passing target prints its totals; a failing one its whole log.
  if [ "$status" -ne 0 ]; then
    cat "$logs/$target.log"
    failed+=("$target")
  else
    grep -E '^(Done |stat::)' "$logs/$target.log" || true
  fi
}
for target in "${targets[@]}"; do
  while [ ${#running[@]} -ge "$jobs_at_once" ]; do finish_one; done
  run_target "$target" &
  running[$!]=$target
done
while [ ${#running[@]} -gt 0 ]; do finish_one; done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets failed: ${failed[*]}" >&2
  exit 1
fi
