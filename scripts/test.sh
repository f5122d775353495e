#!/usr/bin/env bash
# Installs what is needed, builds ZUVA with warnings as errors and runs every test; then builds it
# again with AddressSanitizer and UndefinedBehaviorSanitizer and runs the tests once more.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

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
