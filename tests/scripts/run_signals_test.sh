#!/usr/bin/env bash
# scripts/run.sh stopped by a signal: the signal reaches the app, the app ends
# through its own exit, and only then is the stand-in service stopped.
# run.sh runs from a copy beside stand-ins for the build, the app and the
# service, which write what happens to them into one events file.
set -euo pipefail
repo="$1"
work="$(mktemp -d)"
events="$work/events"
runner=""
cleanup() {
  # Whatever a failing run left behind, by the process ids it recorded.
  for pid in $runner $(sed -n 's/^pid //p' "$events" 2>/dev/null); do
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- events:" >&2
  cat "$events" >&2 || true
  exit 1
}

mkdir -p "$work/scripts" "$work/bin"
cp "$repo/scripts/run.sh" "$work/scripts/run.sh"
for step in setup build; do
  printf '#!/bin/sh\nexit 0\n' > "$work/scripts/$step.sh"
done
cat > "$work/bin/MarlowenStandin" <<'STANDIN'
#!/usr/bin/env bash
echo "pid $$" >> "$EVENTS"
trap 'echo "service stopped" >> "$EVENTS"; exit 0' TERM
echo "mirrors https://127.0.0.1:9"
while :; do sleep 0.02; done
STANDIN
cat > "$work/bin/vantrel" <<'APP'
#!/usr/bin/env bash
# Its exit takes a moment, as clearing the system proxy does.
trap 'echo "app got TERM" >> "$EVENTS"; sleep 0.3; echo "app exited" >> "$EVENTS"; exit 0' TERM
echo "pid $$" >> "$EVENTS"
echo "app started with $VANTREL_MARLOWEN_MIRRORS" >> "$EVENTS"
while :; do sleep 0.02; done
APP
chmod +x "$work/scripts/"*.sh "$work/bin/"*
: > "$events"

waitFor() {  # waitFor <text> <tenths of a second>
  for _ in $(seq "$2"); do
    grep -q "$1" "$events" && return 0
    sleep 0.1
  done
  return 1
}

EVENTS="$events" VANTREL_BUILD_DIR="$work" bash "$work/scripts/run.sh" > "$work/run.out" 2>&1 &
runner=$!
waitFor "app started with https://127.0.0.1:9" 100 || fail "the app did not start"
app="$(sed -n 's/^pid //p' "$events" | tail -n1)"

kill -TERM "$runner"
for _ in $(seq 100); do
  kill -0 "$runner" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$runner" 2>/dev/null && fail "run.sh did not end"
status=0
wait "$runner" || status=$?

kill -0 "$app" 2>/dev/null && fail "the app is still running"
grep -q "app exited" "$events" || fail "the app did not end through its own exit"
grep -q "service stopped" "$events" || fail "the stand-in service was not stopped"
order="$(grep -E "app exited|service stopped" "$events" | tr '\n' '|')"
[ "$order" = "app exited|service stopped|" ] || fail "the service stopped before the app ended: $order"
[ "$status" -eq 0 ] || fail "run.sh ended with $status, not the app's 0"
echo "ok"
