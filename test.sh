#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./deps/install.sh
./build.sh build -DQORVA_WERROR=ON
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
