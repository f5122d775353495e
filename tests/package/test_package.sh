#!/usr/bin/env bash
# Builds the Debian package from the already built programs, unpacks it into a temporary root as
# dpkg would install it, and runs the unpacked zuva-cli with a fresh home folder: the installed
# program folder is not writable, so the user database must appear in the user's data folder and
# the example must calculate there. Also starts the unpacked program on the offscreen platform.
#
#   test_package.sh <source folder> <build folder>
set -euo pipefail

source_dir="$1"
build_dir="$2"

fail() {
  echo "FEHLER: $*" >&2
  exit 1
}

work="$(mktemp -d)"
program_pid=""
cleanup() {
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The unprivileged user below must reach everything in here.
chmod 0755 "$work"

deb="$("$source_dir/scripts/package.sh" --build-dir "$build_dir" --no-build --output "$work")"
[ -f "$deb" ] || fail "kein Paket gebaut"

# What the package declares and holds.
control="$(dpkg-deb -f "$deb" Package Version Depends)"
for needed in "Package: zuva" "libqt6core6" "libqt6widgets6" "libqt6charts6" "libqt6sql6-sqlite" "libqt6sql6-psql" "qt6-qpa-plugins"; do
  grep -q -- "$needed" <<<"$control" || fail "Steuerdaten ohne $needed: $control"
done
contents="$(dpkg-deb -c "$deb")"
for path in ./usr/lib/zuva/zuva ./usr/lib/zuva/zuva-cli ./usr/lib/zuva/ZUVA_Master.db ./usr/lib/zuva/ZUVA_Handbuch.pdf \
            ./usr/lib/zuva/example/ZUVA.tsv ./usr/bin/zuva ./usr/bin/zuva-cli ./usr/share/applications/zuva.desktop \
            ./usr/share/icons/hicolor/scalable/apps/zuva.svg ./usr/share/doc/zuva/copyright; do
  grep -q -- " $path\( \|$\)" <<<"$contents" || fail "im Paket fehlt $path"
done
if grep -q "ZUVA_User.db" <<<"$contents"; then
  fail "das Paket enthält eine Benutzerdatenbank"
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
home="$work/home"
mkdir -p "$home"

# An installed program folder belongs to root and cannot be written by its users. Running as root,
# the tools run as an unprivileged user instead; otherwise the folder is write-protected.
run_as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || fail "setpriv fehlt (Paket util-linux)"
  chown -R nobody "$home"
  run_as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  chmod -R a-w "$root/usr/lib/zuva"
fi

# A clean environment, but the sanitizers' settings of an instrumented build pass through.
sanitizer_settings=()
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  if [ -n "${!name:-}" ]; then
    sanitizer_settings+=("$name=${!name}")
  fi
done

# Each step of the chain execs the next, so the process started is the program itself.
as_user() {
  exec env -i PATH=/usr/bin:/bin HOME="$home" LC_ALL=C.UTF-8 "${sanitizer_settings[@]}" "${run_as_user[@]}" /usr/bin/env "$@"
}

data="$home/.local/share/ZUVA"
user_db="$data/ZUVA_User.db"

check="$(as_user "$root/usr/bin/zuva-cli" check)" || fail "zuva-cli check: $check"
grep -q "Stammdatenbank: $root/usr/lib/zuva/ZUVA_Master.db" <<<"$check" || fail "check nennt nicht die Stammdatenbank des Pakets: $check"
grep -q "Benutzerdatenbank: $user_db (neu angelegt)" <<<"$check" || fail "check nennt nicht $user_db: $check"
grep -q "Datensätze: 0" <<<"$check" || fail "check: $check"

example="$(as_user "$root/usr/bin/zuva-cli" example)" || fail "zuva-cli example: $example"
grep -q "Beispieldatensatz 1 angelegt und berechnet." <<<"$example" || fail "example: $example"

exported="$(as_user "$root/usr/bin/zuva-cli" export --id 1)" || fail "zuva-cli export: $exported"
rows="$(wc -l <<<"$exported")"
[ "$rows" -gt 100 ] || fail "die Auswertung des Beispiels hat nur $rows Zeilen"
grep -q "Grundsteuer" <<<"$exported" || fail "die Auswertung des Beispiels nennt keine Grundsteuer"

[ -f "$user_db" ] || fail "keine Benutzerdatenbank in $data"
[ ! -e "$root/usr/lib/zuva/ZUVA_User.db" ] || fail "eine Benutzerdatenbank im Programmordner"

# The program itself starts from the package, finds its files and creates its user database in
# the data folder of a second user; it runs until it is stopped.
home="$work/home2"
mkdir -p "$home"
[ "$(id -u)" -ne 0 ] || chown -R nobody "$home"
(as_user QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$home/daten" "$root/usr/bin/zuva") >"$work/zuva.log" 2>&1 &
program_pid=$!
for _ in $(seq 1 100); do
  [ -f "$home/daten/ZUVA/ZUVA_User.db" ] && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.2
done
running=0
kill -0 "$program_pid" 2>/dev/null && running=1
kill "$program_pid" 2>/dev/null || true
wait "$program_pid" 2>/dev/null || true
program_pid=""
[ "$running" -eq 1 ] || fail "zuva hat sich beendet: $(cat "$work/zuva.log")"
[ -f "$home/daten/ZUVA/ZUVA_User.db" ] || fail "zuva hat keine Benutzerdatenbank in \$XDG_DATA_HOME/ZUVA angelegt: $(cat "$work/zuva.log")"

echo "Paket $(basename "$deb") in Ordnung"
