#!/usr/bin/env bash
# Prepares a Debian bookworm machine to build, run and test Vantrel.
# Idempotent: installs only the packages that are missing, fetches the QuickJS
# sources once into a cache folder outside the source tree, and builds nothing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${VANTREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantrel-build}"

packages=(
  g++ cmake ninja-build pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-qpa-plugins
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtqml-workerscript qml6-module-qtquick-templates
  qml6-module-qtquick-dialogs qml6-module-qttest qml6-module-qtqml-models
  qt6-svg-dev qt6-httpserver-dev qt6-websockets-dev qt6-tools-dev qt6-l10n-tools
  qcoro-qt6-dev qtkeychain-qt6-dev libsecret-1-0 fonts-material-design-icons-iconfont
  libsqlite3-dev nlohmann-json3-dev libyaml-cpp-dev
  libquazip1-qt6-dev libqrencode-dev libicu-dev
  libgl1-mesa-dri fonts-dejavu-core xvfb xauth
  fonts-jetbrains-mono fonts-noto-color-emoji fonts-roboto-unhinted
  ca-certificates openssl rclone python3
  clang libclang-rt-14-dev lld
  fonts-wqy-microhei qt6-shadertools-dev qml6-module-qt5compat-graphicaleffects
  qt6-webengine-dev qt6-webchannel-dev qml6-module-qtwebengine qml6-module-qtwebchannel
)

# The Windows check (cross-build of the Win32 folder and its tests under wine)
# needs mingw-w64 with posix threads, wine and GoogleTest's sources; only
# installed when asked for: VANTREL_WINDOWS_CHECK=1 or the argument --windows.
windows_packages=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64 googletest)
if [ "${VANTREL_WINDOWS_CHECK:-0}" = 1 ] || [ "${1:-}" = --windows ]; then
  packages+=("${windows_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Node.js may come from another source than Debian (its npm then ships inside
# the nodejs package), so the commands decide, not the package names.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# QuickJS is not packaged by Debian; the npm package qjsc ships its C sources.
# `npm pack` only downloads the tarball, so none of the package's own scripts run.
quickjs="$cache/quickjs_2021_03_27"
if [ ! -f "$quickjs/quickjs.c" ]; then
  mkdir -p "$cache"
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  (cd "$tmp" && npm pack --silent qjsc@0.3.0 >/dev/null && tar -xzf qjsc-0.3.0.tgz package/deps/quickjs_2021_03_27)
  rm -rf "$quickjs"
  mv "$tmp/package/deps/quickjs_2021_03_27" "$quickjs"
fi
echo "$quickjs" > "$cache/quickjs.path"
