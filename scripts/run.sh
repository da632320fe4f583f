#!/usr/bin/env bash
# Installs what is missing, builds, creates a demo database in the per-user folder if
# there is none, and starts Rovanex.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
ROVANEX_BUILD_TYPE="${ROVANEX_BUILD_TYPE:-Release}" "$root/scripts/build.sh"
build="${ROVANEX_BUILD_DIR:-$root/build}"

db="${XDG_DATA_HOME:-$HOME/.local/share}/Rovanex/Rovanex.db"
if [ ! -e "$db" ]; then
  mkdir -p "$(dirname "$db")"
  "$build/src/rovanex" --create-database "$db" --demo
fi
exec "$build/src/rovanex" "$@"
