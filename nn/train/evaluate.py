#!/usr/bin/python3
"""Scores the three models against classic denoisers on the validation photographs.

    OMP_NUM_THREADS=6 /usr/bin/python3 nn/train/evaluate.py [--threads 6] [--no-skimage] [--no-peers] [--running]

Conditions: Gaussian noise of sigma 15, 25 and 50 (8-bit scale, fixed seeds), once with the noisy
image rounded and clipped to 8 bits and once left unclipped in floats (as 16-bit, float and developed
RAW images carry it), and JPEG quality 20. Every result is rounded to 8 bits before PSNR and SSIM are
taken. The peers that take 8-bit images only (OpenCV's) get the unclipped noise clipped and rounded;
scikit-image's denoiser takes it as it is. --running also scores the checkpoints of the trainings under
way (checkpoints/running/) beside the committed ones. Each classic denoiser is tuned per condition: the parameter with the best
mean PSNR over the validation set is kept (an optimistic setting for the peers). Peer scores are
cached in nn/train/data/peers.json, since they never change.
"""
import argparse
import glob
import json
import os
import sys
import time

import cv2
import numpy as np
import torch
import torch.nn.functional as F
from skimage.metrics import structural_similarity

from common import CHECKPOINT_DIR, DATA_DIR, SIZE_MULTIPLE, TRANSPOSE_MEAN, VAL_DIR, NHWCWrapper, net_from_checkpoint

CONDITIONS = ["sigma15", "sigma25", "sigma50", "sigma15u", "sigma25u", "sigma50u", "jpeg20"]
NOISE_SEED = 424242
PEER_CACHE = os.path.join(DATA_DIR, "peers.json")


def load_val():
    files = sorted(glob.glob(os.path.join(VAL_DIR, "*.png")))
    if not files:
        raise SystemExit("no validation photographs: run prepare_data.py first")
    return [(os.path.splitext(os.path.basename(f))[0], cv2.imread(f, cv2.IMREAD_COLOR)) for f in files]


def sigma_of(cond):
    return float(cond[5:].rstrip("u"))


def degrade(cond, img, index):
    """uint8 for the clipped conditions, float32 on the 8-bit scale (beyond 0..255) for the unclipped ones
    (the same noise as the clipped condition of the same sigma)."""
    if cond.startswith("sigma"):
        sigma = sigma_of(cond)
        rng = np.random.default_rng(NOISE_SEED + 1000 * int(sigma) + index)
        noisy = img.astype(np.float64) + sigma * rng.standard_normal(img.shape)
        if cond.endswith("u"):
            return noisy.astype(np.float32)
        return np.clip(np.round(noisy), 0, 255).astype(np.uint8)
    q = int(cond[4:])
    ok, enc = cv2.imencode(".jpg", img, [cv2.IMWRITE_JPEG_QUALITY, q])
    return cv2.imdecode(enc, cv2.IMREAD_COLOR)


def as_u8(img):
    return img if img.dtype == np.uint8 else np.clip(np.round(img), 0, 255).astype(np.uint8)


def psnr(a, b):
    mse = np.mean((a.astype(np.float64) - b.astype(np.float64)) ** 2)
    return 10 * np.log10(255.0 ** 2 / max(mse, 1e-12))


def ssim(a, b):
    return structural_similarity(a, b, channel_axis=-1, data_range=255)


def peer_methods(cond):
    """Parameter grids per classic method for one condition: name -> list of (label, function)."""
    s = sigma_of(cond) if cond.startswith("sigma") else 5.0
    out = {}
    out["cv2.fastNlMeansDenoisingColored"] = [
        (f"h={h:.1f}", (lambda h: lambda im: cv2.fastNlMeansDenoisingColored(as_u8(im), None, h, h, 7, 21))(h))
        for h in [f * s for f in (0.4, 0.55, 0.7, 0.85, 1.0, 1.2)]]
    out["cv2.bilateralFilter"] = [
        (f"sc={sc:.0f},ss={ss}", (lambda sc, ss: lambda im: cv2.bilateralFilter(as_u8(im), -1, sc, ss))(sc, ss))
        for sc in [f * s for f in (1.0, 1.5, 2.0, 3.0)] for ss in (1.5, 3.0)]

    def nlm(k):
        from skimage.restoration import denoise_nl_means

        def run(im):
            f = im.astype(np.float64) / 255.0
            r = denoise_nl_means(f, h=k * s / 255.0, sigma=s / 255.0, fast_mode=True, patch_size=5,
                                 patch_distance=6, channel_axis=-1)
            return np.clip(np.round(r * 255.0), 0, 255).astype(np.uint8)
        return run
    out["skimage.denoise_nl_means"] = [(f"h={k}*sigma", nlm(k)) for k in (0.45, 0.6, 0.8, 1.0)]
    return out


def evaluate_peers(val, noisy, use_skimage):
    cache = json.load(open(PEER_CACHE)) if os.path.exists(PEER_CACHE) else {}
    names = [n for n, _ in val]
    for cond in CONDITIONS:
        cached = cache.setdefault(cond, {})
        for method, grid in peer_methods(cond).items():
            grid_labels = [label for label, _ in grid]
            if method in cached and cached[method]["images"] == names and cached[method].get("grid") == grid_labels:
                continue
            if method.startswith("skimage") and not use_skimage:
                continue
            best = None
            for label, fn in grid:
                t0 = time.time()
                outs = [fn(noisy[cond][i]) for i in range(len(val))]
                dt = time.time() - t0
                p = float(np.mean([psnr(o, c) for o, (_, c) in zip(outs, val)]))
                if best is None or p > best["psnr"]:
                    best = {"param": label, "psnr": p, "outs": outs, "seconds": dt}
            best["ssim"] = float(np.mean([ssim(o, c) for o, (_, c) in zip(best.pop("outs"), val)]))
            best["images"] = names
            best["grid"] = grid_labels
            cached[method] = best
            print(f"  tuned {method} for {cond}: {best['param']}", file=sys.stderr, flush=True)
    json.dump(cache, open(PEER_CACHE, "w"), indent=1)
    return cache


def run_model(net, img, transpose_mean=False):
    """The model on a whole photograph (uint8, or float on the 8-bit scale), as the shipped graph computes it
    (NHWC, padded to the size multiple)."""
    x = torch.from_numpy(img.astype(np.float32) / 255.0).permute(2, 0, 1)[None]
    h, w = x.shape[2:]
    ph, pw = (-h) % SIZE_MULTIPLE, (-w) % SIZE_MULTIPLE
    if ph or pw:
        x = F.pad(x, (0, pw, 0, ph), mode="reflect")
    with torch.no_grad():
        y = NHWCWrapper(net, transpose_mean)(x.permute(0, 2, 3, 1))[0, :h, :w].numpy()
    return np.clip(np.round(y * 255.0), 0, 255).astype(np.uint8)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--threads", type=int, default=6)
    ap.add_argument("--no-skimage", action="store_true", help="skip the slow scikit-image peer")
    ap.add_argument("--no-peers", action="store_true", help="score the models only")
    ap.add_argument("--running", action="store_true", help="score the checkpoints of the trainings under way too")
    ap.add_argument("--models", default="low,hard,jpeg", help="the models to score")
    args = ap.parse_args()
    torch.set_num_threads(args.threads)
    cv2.setNumThreads(args.threads)

    val = load_val()
    noisy = {c: [degrade(c, img, i) for i, (_, img) in enumerate(val)] for c in CONDITIONS}
    mp = sum(img.shape[0] * img.shape[1] for _, img in val) / 1e6
    print(f"validation: {len(val)} photographs, {mp:.2f} MP: {', '.join(n for n, _ in val)}")

    rows = {c: [] for c in CONDITIONS}
    for c in CONDITIONS:
        rows[c].append(("input (noisy / decoded JPEG)", "",
                        np.mean([psnr(as_u8(n), img) for n, (_, img) in zip(noisy[c], val)]),
                        np.mean([ssim(as_u8(n), img) for n, (_, img) in zip(noisy[c], val)]), None))
    if not args.no_peers:
        peers = evaluate_peers(val, noisy, not args.no_skimage)
        for c in CONDITIONS:
            for method, r in peers[c].items():
                rows[c].append((method, r["param"], r["psnr"], r["ssim"], mp / r["seconds"]))

    stems = {"low": "LowNoise_v2", "hard": "HardNoise_v2", "jpeg": "JpegNoise_v2"}
    runs = []
    for model in args.models.split(","):
        runs.append((model, stems[model], os.path.join(CHECKPOINT_DIR, f"{model}.pt")))
        if args.running:
            runs.append((model, stems[model] + " running", os.path.join(CHECKPOINT_DIR, "running", f"{model}.pt")))
    for model, stem, path in runs:
        if not os.path.exists(path):
            continue
        st = torch.load(path, map_location="cpu")
        net = net_from_checkpoint(st)
        net.eval()
        for c in CONDITIONS:
            t0 = time.time()
            outs = [run_model(net, n, TRANSPOSE_MEAN[model]) for n in noisy[c]]
            dt = time.time() - t0
            rows[c].append((f"{stem} (step {st['step']})", "",
                            np.mean([psnr(o, img) for o, (_, img) in zip(outs, val)]),
                            np.mean([ssim(o, img) for o, (_, img) in zip(outs, val)]), mp / dt))

    print(f"\nMP/s: models through torch with {args.threads} threads on whole photographs; peers with "
          f"OpenCV's {args.threads} threads (scikit-image single-threaded)\n")
    for c in CONDITIONS:
        print(f"### {c}\n")
        print("| method | parameter | PSNR dB | SSIM | MP/s |\n|---|---|---|---|---|")
        for name, param, p, s, speed in rows[c]:
            print(f"| {name} | {param} | {p:.2f} | {s:.4f} | {'' if speed is None else f'{speed:.2f}'} |")
        peer_best = max((r[2] for r in rows[c][1:] if not r[0].startswith(("Low", "Hard", "Jpeg"))), default=None)
        print(f"\nbest peer: {peer_best:.2f} dB\n" if peer_best is not None else "")
    return 0


if __name__ == "__main__":
    sys.exit(main())
