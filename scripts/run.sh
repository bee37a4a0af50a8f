#!/usr/bin/env bash
# Builds, starts the local test exchange on 127.0.0.1 and the terminal pointed at it.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$ROOT/scripts/build.sh"
BIN="$BUILD_DIR/bin"
"$BIN/tiller-exchange" --host 127.0.0.1 --config "$BIN/assets/config" &
EXCHANGE=$!
trap 'kill $EXCHANGE 2>/dev/null || true' EXIT
sleep 1
"$BIN/tiller"
