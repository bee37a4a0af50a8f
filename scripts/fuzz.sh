#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh [seconds-per-target]
set -euo pipefail
source "$(dirname "$0")/common.sh"
SECONDS_EACH="${1:-60}"
FUZZ_DIR="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
"$ROOT/scripts/install-deps.sh"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTILLER_FUZZ=ON -DTILLER_TESTS=OFF -DTILLER_BENCH=OFF -DTILLER_GUI=OFF -DTILLER_UNITY="$TILLER_UNITY" -DTILLER_DEBUG_INFO="$TILLER_DEBUG_INFO" >/dev/null
cmake --build "$FUZZ_DIR" -j "$JOBS"
shopt -s nullglob
targets=("$FUZZ_DIR"/bin/fuzz_*)
for t in "${targets[@]}"; do
  name="$(basename "$t")"
  corpus="$FUZZ_DIR/corpus/$name"
  mkdir -p "$corpus"
  seeds="$ROOT/fuzz/seeds/${name#fuzz_}"
  args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  echo "== $name (${SECONDS_EACH}s)"
  "$t" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -print_final_stats=0 "${args[@]}" 2>&1 | tail -n 3
done
