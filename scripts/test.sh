#!/usr/bin/env bash
# Sets the machine up, builds, and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "${VANTREL_BUILD_DIR:-$here/build}"
ctest --output-on-failure --parallel "${VANTREL_JOBS:-$(nproc)}" "$@"
# Then every fuzz target briefly over its corpus, so that a crash in a kept
# input or a quick find fails too. VANTREL_FUZZ_SECONDS=0 leaves it out.
fuzz_seconds="${VANTREL_FUZZ_SECONDS:-20}"
if [ "$fuzz_seconds" -gt 0 ]; then
  "$here/scripts/fuzz.sh" "$fuzz_seconds"
fi
