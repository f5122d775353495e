#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test ZUVA. Runs as root or through sudo;
# packages that are already installed are skipped, so a second call is quick.
set -euo pipefail

packages=(
  build-essential cmake
  qt6-base-dev libqt6opengl6-dev libqt6sql6-sqlite libsqlite3-dev qt6-charts-dev libgl-dev
  libgtest-dev libgmock-dev
  xdg-utils
  # A font for the text of printouts and charts; pdftotext reads the printed PDF files back in the tests.
  fonts-dejavu-core poppler-utils
  # Qt's own dialogs (file, font, printer) in the user's language.
  qt6-translations-l10n
  # The shared store of an office: libpq to talk to PostgreSQL, and a server for the throwaway test cluster.
  libpq-dev postgresql libqt6sql6-psql
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "Es fehlen Pakete (${missing[*]}), und zum Installieren braucht es root oder sudo." >&2
  exit 1
fi

echo "Installiere: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
