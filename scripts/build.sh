#!/usr/bin/env bash
# Configures (once) and builds the whole project into build/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTREL_BUILD_DIR:-$here/build}"
cache="${VANTREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantrel-build}"
export CCACHE_DIR="${CCACHE_DIR:-$cache/ccache}"
# Paths relative to the checkout, so every clone shares one cache.
export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=1
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUICKJS_SOURCE_DIR="$(cat "$cache/quickjs.path")"
fi
jobs="${VANTREL_JOBS:-$(nproc)}"
cmake --build "$build" --parallel "$jobs"
