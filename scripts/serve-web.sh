#!/usr/bin/env bash
# `make serve-web`: serves the browser build to the local network until Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."
(cd web/test && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
exec node web/test/serve.mjs "$1" "$2"
