#!/usr/bin/env bash
# Builds the Debian package zuva_<version>_<architecture>.deb: the program folder /usr/lib/zuva
# (zuva, zuva-cli, ZUVA_Master.db, ZUVA_Handbuch.pdf, example/), the launchers /usr/bin/zuva and
# /usr/bin/zuva-cli, a desktop entry and an icon; its dependencies are the Debian packages of the
# libraries the programs use, as dpkg-shlibdeps finds them, and the Qt plugins they load.
#
#   scripts/package.sh [--build-dir DIR] [--no-build] [--output DIR]
#
#   --build-dir DIR  the build tree to package (default: build-package, a release build)
#   --no-build       package DIR as it is, without building (the programs, the reference
#                    database and the manual must be there)
#   --output DIR     where the package is written (default: the repository folder)
#
# Install it with: sudo apt install ./zuva_<version>_<architecture>.deb
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$repo/build-package"
output="$repo"
build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir="$(realpath -m "$2")"; shift 2 ;;
    --no-build) build=0; shift ;;
    --output) output="$(realpath -m "$2")"; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "Unbekannte Option: $1 (siehe --help)" >&2; exit 2 ;;
  esac
done

for tool in dpkg-deb dpkg-shlibdeps strip; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "Es fehlt $tool (Pakete dpkg-dev und binutils; ./scripts/install-deps.sh installiert sie)." >&2
    exit 1
  fi
done

if [ "$build" -eq 1 ]; then
  "$repo/scripts/install-deps.sh"
  cmake -S "$repo" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DZUVA_BUILD_TESTS=OFF -DZUVA_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build_dir" -j "$(nproc)" --target zuva zuva-cli zuva_master_db zuva_manual
fi
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  echo "Im Ordner $build_dir liegt kein Build (CMakeCache.txt fehlt)." >&2
  exit 1
fi

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")"
arch="$(dpkg --print-architecture)"
package="$output/zuva_${version}_${arch}.deb"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/root"

DESTDIR="$root" cmake --install "$build_dir" --prefix /usr >/dev/null
program="$root/usr/lib/zuva"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$program/zuva" "$program/zuva-cli"

gzip -9n "$root/usr/share/man/man1/zuva.1" "$root/usr/share/man/man1/zuva-cli.1"
doc="$root/usr/share/doc/zuva"
{
  echo "zuva ($version) stable; urgency=medium"
  echo
  echo "  * Version $version."
  echo
  echo " -- ZUVA - Lumora <zuva@lumora.example>  $(date -R)"
} | gzip -9n >"$doc/changelog.gz"

# Everything belongs to root and is readable by all; only the programs are executable.
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$program/zuva" "$program/zuva-cli"

# The libraries the programs link, as Debian packages with their minimum versions.
mkdir -p "$work/debian"
printf 'Source: zuva\n\nPackage: zuva\nArchitecture: any\n' >"$work/debian/control"
shlibs="$(cd "$work" && dpkg-shlibdeps -O -e"$program/zuva" -e"$program/zuva-cli" 2>/dev/null \
  | sed -n 's/^shlibs:Depends=//p')"
if [ -z "$shlibs" ]; then
  echo "dpkg-shlibdeps hat keine Abhängigkeiten gefunden." >&2
  exit 1
fi
rm -rf "$work/debian"
# Loaded at run time, so dpkg-shlibdeps cannot see them: the window system plugins, the SQLite
# and PostgreSQL drivers of Qt Sql, xdg-open for the manual, and the font of printouts and charts.
depends="$shlibs, qt6-qpa-plugins, libqt6sql6-sqlite, libqt6sql6-psql, xdg-utils, fonts-dejavu-core"

mkdir -p "$root/DEBIAN"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/md5sums"
cat >"$root/DEBIAN/control" <<CONTROL
Package: zuva
Version: $version
Architecture: $arch
Maintainer: ZUVA - Lumora <zuva@lumora.example>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Recommends: qt6-translations-l10n
Section: misc
Priority: optional
Description: Folgekosten und Einnahmen von Wohnbaugebieten für Gemeinden
 ZUVA - Lumora schätzt Jahr für Jahr über zwanzig Jahre, was ein geplantes
 Wohnbaugebiet die Gemeinde kostet und einbringt: Straßen, Kanal, Wasser und
 andere Leitungen, Grünflächen, Anschlussgebühren, Aufschließungsabgabe,
 Grundsteuer, Finanzausgleich, soziale Infrastruktur und Zinsen, aufgeteilt
 auf die Kostenträger.
 .
 Das Paket enthält das Programm, das Befehlszeilenwerkzeug zuva-cli, eine
 Stammdatenbank mit Beispielwerten und das Handbuch.
CONTROL

mkdir -p "$output"
dpkg-deb --build --root-owner-group -Zxz "$root" "$package" >/dev/null
echo "$package"
