#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds with warnings as errors,
# runs every test, then does the same under AddressSanitizer and
# UndefinedBehaviorSanitizer; last, builds the browser edition and tests its page
# in Chromium, from a server of its own on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
echo "== format"
find src tests bench loader \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror
jobs=$(nproc)
for preset in develop sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
echo "== browser edition build"
bash scripts/build-web.sh
echo "== browser tests"
node --test tests/browser/*.test.mjs
