#!/usr/bin/env bash
# Cross-builds the Win32 folder and its tests (scripts/build-win.sh), then runs
# them under wine in a fresh wine prefix inside the build folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTREL_WIN_BUILD_DIR:-$here/build-win}"
"$here/scripts/build-win.sh"

export WINEPREFIX="$build/wineprefix"
# No display: wine's windows (the hot keys' message window) need none, and a
# display that is set but gone would stall it.
unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all
# No Mono or Gecko downloads or prompts while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
started=$(date +%s)
wineboot -i >/dev/null 2>&1 || true
# Until the prefix is written out and its services are down again: tests then
# start against a settled registry and service manager.
wineserver -w || true
status=0
timeout "${VANTREL_WINE_TIMEOUT:-600}" wine "$build/bin/win32_tests.exe" "$@" || status=$?
# The prefix's own processes end with it, so the next run starts clean.
wineserver -k >/dev/null 2>&1 || true
echo "test-win: wine step took $(( $(date +%s) - started )) s"
exit "$status"
