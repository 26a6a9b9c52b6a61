#!/usr/bin/env bash
# `make web-test`: headless Chromium plays the browser build (web/test/page.test.mjs), then
# the page's figures are printed beside the native build's, measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
# The DevTools client, exactly as package-lock.json pins it.
(cd web/test && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
node --test --test-concurrency=1 --test-reporter=spec web/test/page.test.mjs
node web/test/figures.mjs build/web build/release/tiedown
