#!/usr/bin/env bash
# Builds the browser edition into build-web/site in two stages: the host build's
# glyph converter and Game Boy files (build/), then the program with Emscripten.
# Expects the packages of install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake --preset develop >/dev/null
cmake --build --preset develop -j "$jobs" --target make_glyphs chromaforger_gameboy
emcmake cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
