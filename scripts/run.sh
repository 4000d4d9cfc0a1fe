#!/usr/bin/env bash
# Installs what is needed, builds, and starts the editor in the run folder,
# which holds opcode.dat and the demo ROM DEMO.GB.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build
cmake --preset develop >/dev/null
cmake --build --preset develop -j "$(nproc)"
cd build/run
exec ../bin/chromaforger
