#!/usr/bin/env bash
# A quote window's cost, then and now: bench/then_and_now/quote_windows.cpp
# built against two versions of the terminal and run in turn, pinned to one
# core. A machine's speed drifts from day to day (the same build can take
# twice as long on another day): the ratio of two versions run together is
# what a change is judged by.
#
# THEN defaults to c23f276, the terminal before its quote windows repainted
# only what changed; NOW to HEAD. Each is checked out in a worktree of its
# own under WORK (default ${TMPDIR:-/tmp}/tiller-then-and-now) and only the
# benchmark and what it links are built there (the first time about a
# quarter of an hour with 8 cores). Prints each run's per-window figures
# (ms of each second of the main thread, 0 to 10 windows), then for each
# window count the medians and THEN / NOW.
#
# Usage:  bench/then_and_now.sh [-r ROUNDS] [-c CORE] [-j JOBS] [THEN [NOW]]
#   e.g.  bench/then_and_now.sh -r 3 -c 3
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
ROUNDS=3
CORE=0
JOBS="$(nproc)"
while getopts "r:c:j:" o; do
  case "$o" in
    r) ROUNDS="$OPTARG" ;;
    c) CORE="$OPTARG" ;;
    j) JOBS="$OPTARG" ;;
    *) sed -n 2,17p "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
THEN="$(git -C "$ROOT" rev-parse --short "${1:-c23f276}^{commit}")"
NOW="$(git -C "$ROOT" rev-parse --short "${2:-HEAD}^{commit}")"
WORK="${WORK:-${TMPDIR:-/tmp}/tiller-then-and-now}"
SOURCE="$ROOT/bench/then_and_now/quote_windows.cpp"
TARGET=bench_app_quote_windows_then_and_now
mkdir -p "$WORK"

build() {
  local rev="$1" tree="$WORK/$1"
  if [ ! -d "$tree" ]; then
    git -C "$ROOT" worktree add --detach "$tree" "$rev" >/dev/null
  fi
  cp "$SOURCE" "$tree/bench/app_quote_windows_then_and_now.cpp"
  if [ ! -f "$tree/build/build.ninja" ]; then
    cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILLER_UNITY=OFF \
      -DTILLER_TESTS=OFF -DTILLER_FUZZ=OFF >"$WORK/$rev.cmake.log"
  fi
  echo "building $rev in $tree (log: $WORK/$rev.build.log)" >&2
  ninja -C "$tree/build" -j "$JOBS" "$TARGET" >"$WORK/$rev.build.log"
}

build "$THEN"
build "$NOW"

RESULTS="$WORK/results.txt"
: >"$RESULTS"
for round in $(seq 1 "$ROUNDS"); do
  for rev in "$THEN" "$NOW"; do
    load="$(cut -d' ' -f1 /proc/loadavg)"
    (cd "$WORK/$rev" && QT_QPA_PLATFORM=offscreen taskset -c "$CORE" "build/bin/$TARGET" 2>/dev/null || true) |
      { grep -E '^BM_' || echo "round $round: $rev gave no figures" >&2; } | while read -r line; do
        n="$(echo "$line" | sed -E 's/.*windows:([0-9]+).*/\1/')"
        w="$(echo "$line" | grep -oE 'per_window=[0-9.]+' | cut -d= -f2 || true)"
        [ -n "$w" ] || continue
        echo "$round $rev $n $w $load" | tee -a "$RESULTS" |
          awk '{printf "round %s  %-9s load %-5s  %2s windows: %6.2f ms/s a window\n", $1, $2, $5, $3, $4}'
      done
  done
done

echo
echo "medians, ms of each second a window (goal: under 5):"
for n in 1 5 10; do
  med() { awk -v r="$1" -v n="$n" '$2 == r && $3 == n {print $4}' "$RESULTS" | sort -g |
            awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]}'; }
  t="$(med "$THEN")"; w="$(med "$NOW")"
  [ -n "$t" ] && [ -n "$w" ] || continue
  awk -v n="$n" -v t="$t" -v w="$w" -v a="$THEN" -v b="$NOW" \
    'BEGIN {printf "%2d windows: %s %6.2f   %s %6.2f   %s / %s = %.1f\n", n, a, t, b, w, a, b, t / w}'
done
