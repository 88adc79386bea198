#!/usr/bin/python3
"""scikit-image's non-local means for bench_nn_models, on one raw RGB image.

    skimage_nl_means.py INPUT WIDTH HEIGHT SIGMA OUTPUT_PREFIX K...

INPUT holds WIDTH x HEIGHT x 3 bytes, or, when its name ends in ".f32", as many float32 values on the
8-bit scale that may lie beyond 0..255 (noise that was not clipped). For each K the image is denoised with h = K * SIGMA and the
given noise sigma (8-bit scale), patch 5, distance 6, fast mode, as nn/train/evaluate.py does; the
result, rounded and clipped to 8 bits, goes to OUTPUT_PREFIX-<index of K>.rgb, and one line
"<index> <seconds>" is printed for it.
"""
import sys
import time

import numpy as np
from skimage.restoration import denoise_nl_means


def main(argv):
    if len(argv) < 7:
        print(__doc__, file=sys.stderr)
        return 2
    path, width, height, sigma, prefix = argv[1], int(argv[2]), int(argv[3]), float(argv[4]), argv[5]
    image = np.fromfile(path, dtype=np.float32 if path.endswith(".f32") else np.uint8)
    if image.size != width * height * 3:
        print(f"{path}: {image.size} values, expected {width * height * 3}", file=sys.stderr)
        return 1
    pixels = image.reshape(height, width, 3).astype(np.float64) / 255.0
    for index, k in enumerate(float(a) for a in argv[6:]):
        start = time.perf_counter()
        result = denoise_nl_means(pixels, h=k * sigma / 255.0, sigma=sigma / 255.0, fast_mode=True, patch_size=5,
                                  patch_distance=6, channel_axis=-1)
        seconds = time.perf_counter() - start
        np.clip(np.round(result * 255.0), 0, 255).astype(np.uint8).tofile(f"{prefix}-{index}.rgb")
        print(index, f"{seconds:.6f}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
