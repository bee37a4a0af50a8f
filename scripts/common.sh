# Shared by the build scripts.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
JOBS="${JOBS:-$(nproc)}"
export CCACHE_BASEDIR="$ROOT"
# Worktrees and fresh clones share cached objects although debug info names another folder.
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# CI builds from nothing: compiling in batches parses the Qt headers once per
# batch instead of once per file. Off for a developer, whose edits would
# recompile whole batches.
if [ "${CI:-}" = true ]; then TILLER_UNITY="${TILLER_UNITY:-ON}"; fi
TILLER_UNITY="${TILLER_UNITY:-OFF}"
# Nor does CI need full debug information, which slows every compile and link.
if [ "${CI:-}" = true ]; then TILLER_DEBUG_INFO="${TILLER_DEBUG_INFO:-OFF}"; fi
TILLER_DEBUG_INFO="${TILLER_DEBUG_INFO:-ON}"
