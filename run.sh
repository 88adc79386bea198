#!/usr/bin/env bash
# Installs what is missing, builds and starts Hushwright.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./deps/install.sh
./build.sh build -DQORVA_WERROR=ON
if [ -x build/bin/Hushwright ]; then
  exec build/bin/Hushwright "$@"
fi
echo "Built:"
find build/bin build/lib -maxdepth 1 -type f \( -perm -u+x -o -name '*.a' \) -printf '  %P\n' | sort
