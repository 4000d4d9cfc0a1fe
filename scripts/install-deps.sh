#!/usr/bin/env bash
# Installs the Debian packages that Chromaforger needs, and the npm packages of the
# browser edition (the live preview's emulator core) and its tests, by group: build (the host build and the desktop program), test (the
# checks and the desktop tests) and web (the browser edition and its tests). With no
# group named, all of them.
set -euo pipefail
cd "$(dirname "$0")/.."

groups=("$@")
[ "${#groups[@]}" -gt 0 ] || groups=(build test web)
packages=()
for group in "${groups[@]}"; do
  case "$group" in
    build)
      packages+=(build-essential cmake libgtest-dev libgmock-dev libbenchmark-dev
        libsdl2-dev libpng-dev zlib1g-dev console-setup-linux sdcc libmgba-dev
        libx11-dev libxtst6 libxdamage-dev) ;;
    test) packages+=(clang-format clang-tidy python3 ccache xvfb xdotool desktop-file-utils groff-base
      hyperfine) ;;
    web)
      packages+=(emscripten chromium)
      # Node and npm: the machines come with a Node of their own, which has npm; a
      # plain Debian has neither.
      command -v node >/dev/null || packages+=(nodejs)
      command -v npm >/dev/null || packages+=(npm) ;;
    *) echo "install-deps.sh: unknown group $group (build, test, web)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The npm packages as package-lock.json pins them (the preview's emulator core, which
# the site build copies, and playwright-core), once for each change of the lock.
[[ " ${groups[*]} " == *" web "* ]] || exit 0
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
