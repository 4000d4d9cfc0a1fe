#!/usr/bin/env bash
# Installs what is needed, checks the formatting and the naming rules, builds with
# warnings as errors, runs every test, then does the same under AddressSanitizer
# and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
sources() { find src tests bench loader dist \( -name '*.cpp' -o -name '*.h' \) -print0; }

echo "== format"
sources | xargs -0 clang-format --dry-run --Werror

echo "== naming"
# clang-tidy reads the compiler flags from the develop build's compile_commands.json;
# .clang-tidy holds the rules. Headers are checked through the files that include them.
cmake --preset develop >/dev/null
find src tests bench loader dist -name '*.cpp' -print0 |
  xargs -0 -P "$jobs" -n 2 clang-tidy -p build --quiet \
    --header-filter="$PWD/(src|tests|bench|loader|dist)/" --extra-arg=-Wno-unknown-warning-option \
    2> >(grep -v 'warnings generated' >&2)

for preset in develop sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
