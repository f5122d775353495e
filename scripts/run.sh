#!/usr/bin/env bash
# Installs what is needed, builds ZUVA and starts it. On first use the user database next to the
# program is created with one complete example dataset.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZUVA_BUILD_TESTS=OFF -DZUVA_BUILD_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)"

if [ ! -f build/bin/ZUVA_User.db ]; then
  ./build/bin/zuva-cli example --dir build/bin
fi

exec ./build/bin/zuva "$@"
