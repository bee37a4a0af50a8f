#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$ROOT/scripts/build.sh" "$@"
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS" --timeout 300
# The pictures of every page keep working: tiller-shots once into a temporary folder.
if [ -x "$BUILD_DIR/bin/tiller-shots" ]; then
  shots="$(mktemp -d)"
  trap 'rm -rf "$shots"' EXIT
  QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bin/tiller-shots" "$shots"
fi
