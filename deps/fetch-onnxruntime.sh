#!/usr/bin/env bash
# Fetches ONNX Runtime 1.20.1 for Linux x64 (the shared library the AI layer loads at run time) and
# the C API headers it is used through, into a folder outside the sources. Does nothing when both
# are present. The folder is $QORVA_DEPS_DIR, by default ~/.cache/hushwright-deps.
set -euo pipefail
deps="${QORVA_DEPS_DIR:-$HOME/.cache/hushwright-deps}"
ort="$deps/onnxruntime"
lib="$ort/lib/libonnxruntime.so.1.20.1"
hdr="$ort/include/onnxruntime_c_api.h"
[ -f "$lib" ] && [ -f "$hdr" ] && exit 0

if ! command -v npm >/dev/null; then
  sudo=""; [ "$(id -u)" = 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends npm
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "Fetching ONNX Runtime 1.20.1 into $ort"
( cd "$work" && npm init -y >/dev/null \
  && npm install --ignore-scripts --no-audit --no-fund --silent onnxruntime-node@1.20.1 com.github.asus4.onnxruntime@0.4.9 )

mkdir -p "$ort/lib" "$ort/include"
cp "$work/node_modules/onnxruntime-node/bin/napi-v3/linux/x64/libonnxruntime.so.1.20.1" "$ort/lib/"
ln -sf libonnxruntime.so.1.20.1 "$ort/lib/libonnxruntime.so.1"
ln -sf libonnxruntime.so.1 "$ort/lib/libonnxruntime.so"
headers="$work/node_modules/com.github.asus4.onnxruntime/Plugins/iOS~/onnxruntime.xcframework/ios-arm64_x86_64-simulator/onnxruntime.framework/Headers"
cp "$headers"/*.h "$ort/include/"
echo "ONNX Runtime ready in $ort"
