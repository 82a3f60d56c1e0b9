#!/usr/bin/env bash
# Sets the machine up, builds, and starts Vantrel.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
exec "${VANTREL_BUILD_DIR:-$here/build}/bin/vantrel" "$@"
