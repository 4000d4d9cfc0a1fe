#!/usr/bin/env bash
# Installs what is needed, checks the formatting and the naming rules, builds with
# warnings as errors, runs every test, then does the same under AddressSanitizer
# and UndefinedBehaviorSanitizer; last, builds the browser edition and tests its
# page in Chromium, from a server of its own on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
sources() { find src tests bench loader dist tools \( -name '*.cpp' -o -name '*.h' \) -print0; }

echo "== format"
sources | xargs -0 clang-format --dry-run --Werror

echo "== layers"
bash scripts/check-layers.sh

echo "== naming"
# clang-tidy reads the compiler flags from a build's compile_commands.json; .clang-tidy
# holds the rules. Headers are checked through the files that include them.
tidy() {
  local build=$1
  shift
  xargs -0 -P "$jobs" -n 2 clang-tidy -p "$build" --quiet \
    --header-filter="$PWD/(src|tests|bench|loader|dist|tools|build[^/]*/include)/" --extra-arg=-Wno-unknown-warning-option "$@" \
    2> >(grep -v 'warnings generated' >&2)
}
# Prints, NUL-ended, the sources that the host build compiles (host) or the others
# (web): the browser backend's own, which compile for Emscripten alone and are
# checked with the browser build's flags once it is configured.
sources_built_for() {
  find src tests bench loader dist tools -name '*.cpp' | while read -r file; do
    local built_for=web
    if grep -qF "\"file\": \"$PWD/$file\"" build/compile_commands.json; then built_for=host; fi
    if [ "$built_for" = "$1" ]; then printf '%s\0' "$file"; fi
  done
}
cmake --preset develop >/dev/null
sources_built_for host | tidy build

for preset in develop sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
echo "== browser edition build"
bash scripts/build-web.sh
echo "== naming of the browser backend"
# What em++ adds to clang for the browser: the target and Emscripten's headers.
sysroot=/usr/share/emscripten/cache/sysroot
sources_built_for web | tidy build-web --extra-arg=--target=wasm32-unknown-emscripten \
  --extra-arg=--sysroot="$sysroot" --extra-arg=-isystem"$sysroot"/include/compat
echo "== browser tests"
node --test tests/browser/*.test.mjs
