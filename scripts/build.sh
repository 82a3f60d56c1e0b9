#!/usr/bin/env bash
# Configures (once) and builds the whole project into build/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTREL_BUILD_DIR:-$here/build}"
. "$here/scripts/build_cache.sh"
# Check (see CMakeLists.txt) unless VANTREL_BUILD_TYPE names another; a unity
# build in CI (CI=true), where no compiler cache helps, unless
# VANTREL_UNITY_BUILD says otherwise. A build folder configured otherwise is
# configured again.
type="${VANTREL_BUILD_TYPE:-Check}"
if [ "${CI:-}" = true ]; then unity="${VANTREL_UNITY_BUILD:-ON}"; else unity="${VANTREL_UNITY_BUILD:-OFF}"; fi
if [ ! -f "$build/build.ninja" ] || ! grep -qx "CMAKE_BUILD_TYPE:STRING=$type" "$build/CMakeCache.txt" \
    || ! grep -qx "VANTREL_UNITY_BUILD:BOOL=$unity" "$build/CMakeCache.txt"; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DVANTREL_UNITY_BUILD="$unity" \
    -DQUICKJS_SOURCE_DIR="$(cat "$cache/quickjs.path")"
fi
jobs="${VANTREL_JOBS:-$(nproc)}"
cmake --build "$build" --parallel "$jobs"
