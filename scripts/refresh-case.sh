#!/usr/bin/env bash
# Writes the expected outcome of the cases named (folders of tests/cases) from the
# script driver's run, on purpose, and shows what changed:
#   bash scripts/refresh-case.sh NAME...
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$#" -gt 0 ] || { echo "usage: scripts/refresh-case.sh NAME..." >&2; exit 2; }
cmake --preset develop >/dev/null
cmake --build --preset develop --target case_runner >/dev/null
for name in "$@"; do
  build/bin/case_runner refresh "tests/cases/$name"
done
folders=("${@/#/tests/cases/}")
git add -N "${folders[@]}"
git --no-pager diff --stat -- "${folders[@]}"
git --no-pager diff -- "${folders[@]/%//expected/screen.txt}" "${folders[@]/%//expected/console.txt}"
