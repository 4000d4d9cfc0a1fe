#!/usr/bin/env bash
# The layer check passes on the project's tree and fails, naming the file and the
# line, on a copy with one include planted the wrong way.
set -euo pipefail
project=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

bash "$project/scripts/check-layers.sh" "$project" >/dev/null

cp -r "$project/src" "$scratch/src"
printf '#include "app/chromaforger.h"\n' >>"$scratch/src/platform/screen.cpp"
line=$(wc -l <"$scratch/src/platform/screen.cpp")
if bash "$project/scripts/check-layers.sh" "$scratch" 2>"$scratch/err"; then
  echo "a wrong-way include passed the check" >&2
  exit 1
fi
grep -qF "src/platform/screen.cpp:$line: includes \"app/chromaforger.h\" from app" "$scratch/err" || {
  echo "the message does not name the file and line:" >&2
  cat "$scratch/err" >&2
  exit 1
}
