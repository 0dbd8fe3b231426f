#!/usr/bin/env bash
# Installs the Debian packages the program needs to build, run and test,
# when any of them is missing. Called by run.sh and test.sh.
set -euo pipefail
PKGS=(
  g++ cmake ninja-build pkg-config ccache lld
  qt6-base-dev qt6-charts-dev qt6-multimedia-dev qt6-translations-l10n
  libsqlite3-dev sqlite3
  fonts-wine fonts-liberation
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libx11-dev
  cups printer-driver-cups-pdf poppler-utils
  openbox xdotool imagemagick xinput xclip x11-utils python3
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Instalando paquetes: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  # sudo drops the caller's environment: the setting goes through env.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi
