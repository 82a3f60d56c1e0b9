#!/usr/bin/env bash
# Sets the machine up, builds, and starts Vantrel.
#
# Unless VANTREL_MARLOWEN_MIRRORS names the service's mirrors, the stand-in
# service is started on loopback with the demo account (see README.md), the
# app is pointed at it, and it is stopped when the app exits.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
bin="${VANTREL_BUILD_DIR:-$here/build}/bin"

if [ -n "${VANTREL_MARLOWEN_MIRRORS:-}" ]; then
  exec "$bin/vantrel" "$@"
fi

work="$(mktemp -d)"
standin=""
cleanup() {
  if [ -n "$standin" ]; then
    kill "$standin" 2>/dev/null || true
    wait "$standin" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A CA of this run only, and a certificate for 127.0.0.1 signed by it.
(
  cd "$work"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem \
    -days 2 -subj "/CN=Vantrel stand-in CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out server.csr \
    -subj "/CN=127.0.0.1" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > server.ext
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 \
    -extfile server.ext 2>/dev/null
)

"$bin/MarlowenStandin" --seed "$here/tools/standin_service/demo_seed.json" \
  --cert "$work/server.pem" --key "$work/server.key" > "$work/standin.out" &
standin=$!

mirrors=""
for _ in $(seq 100); do
  mirrors="$(sed -n 's/^mirrors //p' "$work/standin.out")"
  [ -n "$mirrors" ] && break
  if ! kill -0 "$standin" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ -z "$mirrors" ]; then
  echo "run.sh: the stand-in service did not start" >&2
  exit 1
fi
echo "run.sh: stand-in service at $mirrors (demo@marlowen.example / marlowen-demo)"
# The service's web pages (the browser sign-in, "Forgot password?", the web
# shop) are the stand-in's too, over HTTPS with this run's CA: the app's
# support chat trusts it on loopback, a browser asks first.
echo "run.sh: its web pages use this run's CA, $work/ca.pem: let the browser accept the certificate of 127.0.0.1 (or import the CA) when it asks"

# The app runs beside this script, which passes a stopping signal on to it:
# the app's own exit clears the system proxy, and the stand-in service is
# stopped only once the app has ended.
app=""
signalled=""
forward() {
  signalled=1
  [ -n "$app" ] && kill -s "$1" "$app" 2>/dev/null || true
}
trap 'forward TERM' TERM
trap 'forward INT' INT
trap 'forward HUP' HUP
VANTREL_MARLOWEN_MIRRORS="$mirrors" VANTREL_TEST_CA_FILE="$work/ca.pem" "$bin/vantrel" "$@" &
app=$!
while :; do
  signalled=""
  status=0
  wait "$app" || status=$?
  # A signal ends the wait early: wait again for the app's own end.
  [ -n "$signalled" ] || break
done
exit "$status"
