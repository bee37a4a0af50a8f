#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into build/.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DTILLER_UNITY="$TILLER_UNITY" -DTILLER_DEBUG_INFO="$TILLER_DEBUG_INFO" "$@" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"
