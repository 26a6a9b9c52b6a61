#!/usr/bin/env bash
# Runs each libFuzzer harness of build/fuzz for a bounded time. Seeds come from assets/ (scene
# and template JSON, the small WAV files) and fuzz/seeds/, copied at run time; what the fuzzer
# adds stays in build/fuzz/corpus/ for the next run, and a failing input lands in
# build/fuzz/findings/ under its harness's name.
#   usage: scripts/fuzz.sh [SECONDS_EACH] [WORKERS_EACH] [HARNESS...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:-60}
workers=${2:-1}
shift $(( $# > 2 ? 2 : $# ))
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(scene_file script wav_file)

build=$root/build/fuzz
mkdir -p "$build/findings"

seed() {
  local dir="$build/seeds/$1"
  rm -rf "$dir" && mkdir -p "$dir"
  case "$1" in
    scene_file) find assets -name '*.json' -exec cp {} "$dir/" \; ;;
    script) cp fuzz/seeds/script/*.json "$dir/" ;;
    # The music files are large; the effects show every header the game ships.
    wav_file) find assets -name '*.wav' -size -16k -exec cp {} "$dir/" \; ;;
  esac
}

failed=0
for harness in "${harnesses[@]}"; do
  binary="$build/fuzz/fuzz_$harness"
  [ -x "$binary" ] || { echo "error: $binary is missing: run 'make fuzz' (or build the fuzz preset) first" >&2; exit 1; }
  corpus="$build/corpus/$harness"
  logs="$build/logs/$harness"
  mkdir -p "$corpus"
  rm -rf "$logs" && mkdir -p "$logs"
  seed "$harness"
  case "$harness" in
    wav_file) options=(-dict="$root/fuzz/wav.dict" -max_len=16384) ;;
    *) options=(-dict="$root/fuzz/json.dict" -max_len=8192) ;;
  esac
  options+=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/findings/$harness-")
  echo "== fuzz_$harness: ${seconds} s on $workers worker(s)"
  status=0
  # Every worker runs the whole time and writes its own log (fuzz-N.log).
  if [ "$workers" -gt 1 ]; then
    (cd "$logs" && "$binary" "${options[@]}" -jobs="$workers" -workers="$workers" "$corpus" "$build/seeds/$harness") \
      >"$logs/main.log" 2>&1 || status=$?
  else
    "$binary" "${options[@]}" "$corpus" "$build/seeds/$harness" >"$logs/fuzz-0.log" 2>&1 || status=$?
  fi
  runs=$(grep -h "stat::number_of_executed_units" "$logs"/fuzz-*.log 2>/dev/null | awk '{s += $2} END {print s + 0}')
  echo "   $runs executions, corpus of $(find "$corpus" -type f | wc -l) inputs"
  if [ "$status" -ne 0 ] || grep -q -E "ERROR: libFuzzer|==ERROR: |runtime error:|deadly signal" "$logs"/*.log; then
    echo "   FAILED: logs in $logs, inputs in $build/findings/" >&2
    grep -h -E -A8 "ERROR: libFuzzer|==ERROR: |runtime error:|deadly signal" "$logs"/*.log | head -30 >&2 || true
    failed=1
  fi
done
exit $failed
