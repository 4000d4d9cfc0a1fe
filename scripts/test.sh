#!/usr/bin/env bash
# Installs what is needed, checks the formatting, the include layers and the naming
# rules, builds with warnings as errors under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test there; last, builds the browser
# edition and tests its page in Chromium, from a server of its own on 127.0.0.1.
#
#   scripts/test.sh          what CI runs: clang-tidy on the sources a change touched
#                            (tidy.py keeps the passes), the stress loops as a sample
#   scripts/test.sh --full   clang-tidy on every source, the stress loops in full, and
#                            the develop build's tests besides the sanitizers' run
set -euo pipefail
cd "$(dirname "$0")/.."
full=false
case "${1:-}" in
  --full) full=true ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--full]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh
jobs=$(nproc)
started=$SECONDS
# Compilations are kept by ccache, with the project's folder taken out of what it
# compares, so another clone of the same code compiles only what differs.
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
phase() { echo "== $1 (at $((SECONDS - started)) s)"; }
sources() { find src tests bench loader dist tools \( -name '*.cpp' -o -name '*.h' \) -print0; }

phase format
sources | xargs -0 clang-format --dry-run --Werror

phase layers
bash scripts/check-layers.sh

# clang-tidy reads the compiler flags from a build's compile_commands.json; .clang-tidy
# holds the rules. Headers are checked through the files that include them.
tidy_options=()
[ "$full" = false ] || tidy_options+=(--full)
tidy() {
  local build=$1
  shift
  python3 scripts/tidy.py "$build" --jobs "$jobs" "${tidy_options[@]}" -- \
    --header-filter="$PWD/(src|tests|bench|loader|dist|tools|build[^/]*/include)/" \
    --extra-arg=-Wno-unknown-warning-option "$@"
}
# Prints, NUL-ended, the sources that the host build compiles (host) or the others
# (web): the browser backend's own, which compile for Emscripten alone and are
# checked with the browser build's flags once it is configured.
sources_built_for() {
  find src tests bench loader dist tools -name '*.cpp' | while read -r file; do
    local built_for=web
    if grep -qF "\"file\": \"$PWD/$file\"" build-sanitize/compile_commands.json; then built_for=host; fi
    if [ "$built_for" = "$1" ]; then printf '%s\0' "$file"; fi
  done
}

# The sanitizers' build compiles with the develop build's warnings, so one build and
# one run of the tests covers both; the naming is checked with its flags, once it
# has made the sources it generates.
presets=(sanitize)
[ "$full" = false ] || { presets+=(develop); export CHROMAFORGER_STRESS=full; }
for preset in "${presets[@]}"; do
  phase "$preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  if [ "$preset" = sanitize ]; then
    phase naming
    sources_built_for host | tidy build-sanitize
  fi
  phase "$preset tests"
  # A test that fails is run once more, and fails the run when it fails again: one
  # window test has failed once in many runs on a loaded machine (see CONTRIBUTING).
  ctest --preset "$preset" -j "$jobs" --repeat until-pass:2
done

phase "browser edition build"
bash scripts/build-web.sh
phase "naming of the browser backend"
# What em++ adds to clang for the browser: the target and Emscripten's headers.
sysroot=/usr/share/emscripten/cache/sysroot
sources_built_for web | tidy build-web --extra-arg=--target=wasm32-unknown-emscripten \
  --extra-arg=--sysroot="$sysroot" --extra-arg=-isystem"$sysroot"/include/compat
phase "browser tests"
# The pages are compared with the host programs of the build that ran the tests.
CHROMAFORGER_HOST_BUILD="$PWD/build-sanitize" node --test tests/browser/*.test.mjs
phase done
