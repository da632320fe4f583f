#!/usr/bin/env bash
# Installs what is missing, builds (Release), and makes the Debian package
# build/rovanex_<version>_<arch>.deb (or in $ROVANEX_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
ROVANEX_BUILD_TYPE="${ROVANEX_BUILD_TYPE:-Release}" "$root/scripts/build.sh"
build="${ROVANEX_BUILD_DIR:-$root/build}"
cd "$build"
cpack -G DEB
ls -1 "$build"/rovanex_*.deb
