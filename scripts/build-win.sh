#!/usr/bin/env bash
# Cross-builds the Windows side of the platform layer (src/platform/win32) and
# its tests for x86_64 Windows into build-win/, with mingw-w64.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTREL_WIN_BUILD_DIR:-$here/build-win}"
. "$here/scripts/build_cache.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here/win" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake"
fi
cmake --build "$build" --parallel "${VANTREL_JOBS:-$(nproc)}"
