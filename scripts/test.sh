#!/usr/bin/env bash
# Sets the machine up, builds, and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTREL_BUILD_DIR:-$here/build}"
# The Windows check runs unless VANTREL_WINDOWS_CHECK=0.
windows_check="${VANTREL_WINDOWS_CHECK:-1}"
if [ "$windows_check" = 1 ]; then
  "$here/scripts/setup.sh" --windows
else
  "$here/scripts/setup.sh"
fi
"$here/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
# Every phase runs even when an earlier one failed; the last lines name what failed.
failed=()
# Two slots a core: every test takes two but those that mostly wait, the
# pictures and the Qt Quick test sets (tests/CMakeLists.txt).
jobs="${VANTREL_JOBS:-$(nproc)}"
if ! (cd "$build" && ctest --output-on-failure --parallel $((2 * jobs)) "$@"); then
  failed+=("ctest")
fi
# Then the Windows side: cross-built, and its tests run under wine in a fresh
# prefix inside build-win/ (its registry, pipes and services are real).
if [ "$windows_check" = 1 ]; then
  "$here/scripts/test-win.sh" || failed+=("the Windows check (scripts/test-win.sh)")
fi
# Then every fuzz target briefly over its corpus, so that a crash in a kept
# input or a quick find fails too. VANTREL_FUZZ_SECONDS=0 leaves it out.
fuzz_seconds="${VANTREL_FUZZ_SECONDS:-20}"
if [ "$fuzz_seconds" -gt 0 ]; then
  "$here/scripts/fuzz.sh" "$fuzz_seconds" || failed+=("fuzzing (scripts/fuzz.sh)")
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}" >&2
  if [ -s "$build/Testing/Temporary/LastTestsFailed.log" ] && [[ " ${failed[*]} " == *" ctest "* ]]; then
    echo "failed tests:" >&2
    sed 's/^/  /' "$build/Testing/Temporary/LastTestsFailed.log" >&2
  fi
  exit 1
fi
echo "every phase passed"
