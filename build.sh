#!/usr/bin/env bash
# build.sh <build-folder> [cmake options...]: configures once and builds incrementally with Ninja.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
dir="$1"; shift
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "$@"
else
  cmake "$dir" "$@" >/dev/null
fi
cmake --build "$dir" --parallel "$(nproc)"
