#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Rovanex need.
# Skips apt-get entirely when everything is present already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6printsupport6 libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n
  libgl-dev libsqlite3-dev libpq-dev sqlite3 libxlsxwriter-dev
  postgresql python3-openpyxl
  xvfb xauth fonts-dejavu-core
  librsvg2-bin pandoc lintian dpkg-dev
  libqrencode-dev qt6-serialport-dev zbar-tools poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Устанавливаются пакеты: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
