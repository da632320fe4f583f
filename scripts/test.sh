#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL server and runs every
# test on SQLite and on PostgreSQL.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
ROVANEX_BUILD_DIR="${ROVANEX_BUILD_DIR:-$root/build}" "$root/scripts/build.sh"
build="${ROVANEX_BUILD_DIR:-$root/build}"

pgdir="$(mktemp -d /tmp/rovanex-pg.XXXXXX)"
trap '"$root/scripts/pg-test-server.sh" stop "$pgdir"' EXIT
export ROVANEX_TEST_PG_URI="$("$root/scripts/pg-test-server.sh" start "$pgdir")"
echo "PostgreSQL для тестов: $ROVANEX_TEST_PG_URI"

export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j2 --timeout 600 "$@"
