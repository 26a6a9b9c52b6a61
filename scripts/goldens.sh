#!/usr/bin/env bash
# Renders every tests/goldens/NAME.script.json offscreen into tests/goldens/NAME.png, as the
# golden-image test does (fixed seed, fixed frame time, a fresh data folder each, the script's
# "$scene", "$size", "$adSdk" and "$adSettings" if it has them). Run after a deliberate change
# to the look, then look at every image before committing it.
#   usage: scripts/goldens.sh BINARY
set -euo pipefail
binary=$(realpath "$1")
cd "$(dirname "$0")/../tests/goldens"
for script in *.script.json; do
  name=${script%.script.json}
  args=(--headless --seed 1 --script "$script")
  scene=$(jq -r '."$scene" // empty' "$script")
  size=$(jq -r '."$size" // empty' "$script")
  [ -n "$scene" ] && args+=(--scene "$(pwd)/$scene")
  [ -n "$size" ] && args+=(--screenshot-size "$size")
  while read -r setting; do [ -n "$setting" ] && args+=(--ad-setting "$setting"); done < <(jq -r '."$adSettings" // [] | .[]' "$script")
  # Screens with ads need the SDK started: a made-up key of the right shape, never a real one.
  key=""
  [ "$(jq -r '."$adSdk" // false' "$script")" = "true" ] && key=$(printf 'k%.0s' $(seq 86))
  data=$(mktemp -d)
  TIEDOWN_AD_SDK_KEY=$key "$binary" "${args[@]}" --data-dir "$data" >/dev/null || { rm -rf "$data"; echo "error: $script failed" >&2; exit 1; }
  rm -rf "$data"
  echo "tests/goldens/$name.png"
done
