#!/usr/bin/env bash
# Configures and builds into build/ (or $ROVANEX_BUILD_DIR) with ccache.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ROVANEX_BUILD_DIR:-$root/build}"
type="${ROVANEX_BUILD_TYPE:-RelWithDebInfo}"
export CCACHE_DIR="${CCACHE_DIR:-$root/.cache/ccache}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
cmake --build "$build" -j"$(nproc)"
