#!/bin/sh
# Installs what training, export and evaluation need (Debian 12, as root), then builds the patch set.
set -e
apt-get install -y --no-install-recommends \
    python3-torch python3-numpy python3-onnx python3-cryptography python3-opencv python3-skimage \
    python3-scipy opencv-doc plasma-workspace-wallpapers mate-backgrounds lomiri-wallpapers-16.04 \
    lomiri-wallpapers-20.04 stellarium-data
cd "$(dirname "$0")"
/usr/bin/python3 prepare_data.py
