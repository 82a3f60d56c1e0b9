#!/usr/bin/env bash
# Sets the machine up, builds, and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "${VANTREL_BUILD_DIR:-$here/build}"
ctest --output-on-failure --parallel "${VANTREL_JOBS:-$(nproc)}" "$@"
