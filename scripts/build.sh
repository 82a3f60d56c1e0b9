#!/usr/bin/env bash
# Configures (once) and builds the whole project into build/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTREL_BUILD_DIR:-$here/build}"
. "$here/scripts/build_cache.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUICKJS_SOURCE_DIR="$(cat "$cache/quickjs.path")"
fi
jobs="${VANTREL_JOBS:-$(nproc)}"
cmake --build "$build" --parallel "$jobs"
