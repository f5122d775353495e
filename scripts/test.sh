#!/usr/bin/env bash
# Installs what is needed, builds ZUVA with warnings as errors and runs every test; then builds it
# again with AddressSanitizer and UndefinedBehaviorSanitizer and runs the tests once more.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

# A throwaway PostgreSQL cluster for the tests of the shared store, under /tmp (its unprivileged user may
# not be able to enter the repository), removed on every exit. Both test runs share it. Without it those
# tests skip and say why.
pg_parent="$(mktemp -d /tmp/zuva-pg.XXXXXX)"
chmod 711 "$pg_parent"
# The clean-up never changes the run's exit status: a failure in it would turn a green run red.
trap './scripts/pg-test-cluster.sh stop "$pg_parent/cluster" || true; rm -rf "$pg_parent" || true' EXIT
if ZUVA_TEST_PG="$(./scripts/pg-test-cluster.sh start "$pg_parent/cluster")"; then
  export ZUVA_TEST_PG
  echo "PostgreSQL für die Tests: $ZUVA_TEST_PG"
else
  unset ZUVA_TEST_PG
  echo "WARNUNG: Der PostgreSQL-Testserver ließ sich nicht starten; die Tests des gemeinsamen Speichers werden übersprungen." >&2
fi

echo "== Build with warnings as errors =="
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUVA_WERROR=ON >/dev/null
cmake --build build-test -j "$jobs"
echo "== Tests =="
ctest --test-dir build-test --output-on-failure -j "$jobs"

echo "== Build with AddressSanitizer and UndefinedBehaviorSanitizer =="
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DZUVA_WERROR=ON -DZUVA_SANITIZE=ON -DZUVA_BUILD_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
echo "== Tests under the sanitizers =="
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
