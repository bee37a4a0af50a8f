#!/usr/bin/env bash
# Builds, starts the local test exchange on 127.0.0.1 and the terminal pointed at it.
# NO_BUILD=1 skips the build; TILLER_CONFIG names another settings file.
set -euo pipefail
source "$(dirname "$0")/common.sh"
[[ "${NO_BUILD:-}" == 1 ]] || "$ROOT/scripts/build.sh"
BIN="$BUILD_DIR/bin"
CONFIG="${TILLER_CONFIG:-$BIN/assets/config}"
EXCHANGE_LOG="$(mktemp)"
"$BIN/tiller-exchange" --host 127.0.0.1 --config "$CONFIG" 2>"$EXCHANGE_LOG" &
EXCHANGE=$!
TAIL=
trap 'kill $EXCHANGE $TAIL 2>/dev/null || true; rm -f "$EXCHANGE_LOG"' EXIT

# The terminal starts only against our own exchange: it must be listening,
# not merely started (another program may hold its port).
for _ in $(seq 1 150); do
  grep -q "messages ws://" "$EXCHANGE_LOG" && break
  if ! kill -0 "$EXCHANGE" 2>/dev/null; then
    cat "$EXCHANGE_LOG" >&2
    echo "run.sh: the test exchange could not start (is one of its ports taken by another program?)." >&2
    echo "run.sh: the terminal was not started." >&2
    exit 1
  fi
  sleep 0.1
done
if ! grep -q "messages ws://" "$EXCHANGE_LOG"; then
  cat "$EXCHANGE_LOG" >&2
  echo "run.sh: the test exchange did not start listening within 15 s; the terminal was not started." >&2
  exit 1
fi
# Its log stays on the console.
tail -n +1 -f "$EXCHANGE_LOG" >&2 &
TAIL=$!
TILLER_CONFIG="$CONFIG" "$BIN/tiller"
