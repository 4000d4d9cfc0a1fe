#!/usr/bin/env bash
# Installs what is needed, builds the browser edition and serves its page on
# http://127.0.0.1:8080 (or the port in PORT) until Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build web
bash scripts/build-web.sh
exec node web/serve.mjs build-web/site "${PORT:-8080}"
