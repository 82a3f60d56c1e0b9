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
if [ ! -f "$build/build.ninja" ]; then
  # Light optimisation: instrumented code builds much faster, and runs nearly as fast.
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Fuzz \
    -DCMAKE_C_FLAGS_FUZZ="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only" \
    -DVANTREL_BUILD_FUZZ=ON -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_BENCH=OFF \
    -DQUICKJS_SOURCE_DIR="$(cat "$cache/quickjs.path")"
fi
cmake --build "$build" --target vantrel_fuzzers --parallel "${VANTREL_FUZZ_JOBS:-${VANTREL_JOBS:-2}}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for corpus in "$here"/fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done
fi
export QT_QPA_PLATFORM=offscreen
# Leaks count as faults; Qt's global caches are let go at exit on purpose.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
for target in "${targets[@]}"; do
  findings="$build/findings/$target"
  work="$build/work/$target"
  mkdir -p "$findings" "$work"
  echo "== $target (${seconds} s)"
  # fuzz/<target>.options: libFuzzer flags of the target, one a line.
  options=()
  if [ -f "$here/fuzz/$target.options" ]; then
    mapfile -t options < <(grep -v -e '^#' -e '^[[:space:]]*$' "$here/fuzz/$target.options")
  fi
  # New inputs go to a scratch folder; the kept corpus only changes by hand.
  if ! "$build/bin/fuzz_$target" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work" "$here/fuzz/corpus/$target"; then
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets failed: ${failed[*]}" >&2
  exit 1
fi
