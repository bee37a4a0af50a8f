#!/usr/bin/env bash
# Installs every system package the project needs. Idempotent: installs only what is missing.
# TILLER_APT_LOCK_WAIT: how many seconds to wait for another package manager
# that holds the package lock (default 900).
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-websockets-dev qt6-webengine-dev qt6-declarative-dev qt6-httpserver-dev qt6-svg-dev libgl-dev
  libssl-dev libsnappy-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-inter xauth xvfb xdotool libxcb1-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run() { "$@"; }
else
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  run() { sudo "$@"; }
fi

# A fresh machine runs its own updates at boot, and two of our scripts may
# start together: while another package manager holds the lock, apt-get
# fails at once. Wait for it instead, saying so, for a bounded time.
LOCK_WAIT="${TILLER_APT_LOCK_WAIT:-900}"
LOCK_DEADLINE=$((SECONDS + LOCK_WAIT))
apt_get() {
  local errors said=0 status
  errors="$(mktemp)"
  while :; do
    status=0
    run env DEBIAN_FRONTEND=noninteractive LC_ALL=C apt-get "$@" 2>"$errors" || status=$?
    if [ "$status" -eq 0 ] || ! grep -qE "Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock" "$errors"; then
      cat "$errors" >&2
      rm -f "$errors"
      return "$status"
    fi
    if [ "$SECONDS" -ge "$LOCK_DEADLINE" ]; then
      cat "$errors" >&2
      rm -f "$errors"
      echo "install-deps.sh: another package manager still holds the package lock after ${LOCK_WAIT} s; giving up." >&2
      echo "install-deps.sh: run the command again once it has finished." >&2
      return "$status"
    fi
    if [ "$said" -eq 0 ]; then
      echo "install-deps.sh: another package manager holds the package lock; waiting for it to finish, at most ${LOCK_WAIT} s ($(sed -n 's/^E: //p' "$errors" | head -n 1))" >&2
      said=1
    fi
    sleep 3
  done
}

apt_get update -q
apt_get install -y -q --no-install-recommends "${missing[@]}"
