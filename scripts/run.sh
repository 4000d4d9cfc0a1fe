#!/usr/bin/env bash
# Installs what is needed, builds the editor and starts it. Without arguments it
# starts in the run folder, which holds opcode.dat and the demo ROM DEMO.GB; with
# them (a ROM, --help...) it starts in the caller's folder, so paths mean what the
# caller typed, and the editor still finds the run folder's opcode.dat. Each step
# prints one line; what the steps print goes to build/run.log.
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
log=$project/build/run.log
mkdir -p "$project/build"
: >"$log"

step() {
  local what=$1
  shift
  echo "run.sh: $what"
  if ! (cd "$project" && "$@") >>"$log" 2>&1; then
    echo "run.sh: $what failed; the last lines of $log:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
}

step "installing the packages the build needs" bash scripts/install-deps.sh build
step "configuring the build" cmake --preset develop
# The editor and the run folder's files, not the tests and tools.
step "building the editor (log: $log)" \
  cmake --build --preset develop -j "$(nproc)" --target chromaforger chromaforger_gameboy
if [ "$#" -eq 0 ]; then
  cd "$project/build/run"
fi
exec "$project/build/bin/chromaforger" "$@"
