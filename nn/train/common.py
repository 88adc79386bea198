"""Shared pieces of the denoise model training: the network, the degradations and the paths.

Images are handled as float32 arrays in 0..1 with the channels blue, green, red, which is
what the shipped models receive and return.
"""
import math
import os

import cv2
import numpy as np
import torch
import torch.nn as nn
import torch.nn.functional as F

HERE = os.path.dirname(os.path.abspath(__file__))
DATA_DIR = os.path.join(HERE, "data")
PATCHES_FILE = os.path.join(DATA_DIR, "patches.npy")
VAL_DIR = os.path.join(DATA_DIR, "val")
CHECKPOINT_DIR = os.path.join(HERE, "checkpoints")
MODELS_DIR = os.path.normpath(os.path.join(HERE, "..", "models"))

# The three models: training name -> shipped file stem.
MODEL_NAMES = {
    "low": "LowNoise_v2",
    "hard": "HardNoise_v2",
    "jpeg": "JpegNoise_v2",
}

# Models whose graph averages the network's results on the image and on its transpose (NHWCWrapper).
TRANSPOSE_MEAN = {"low": False, "hard": True, "jpeg": False}

# The input side must be a multiple of this (three halvings inside the network).
SIZE_MULTIPLE = 8


class Up2(nn.ConvTranspose2d):
    """A 2x2 stride-2 transposed convolution. Torch's own CPU kernel for it is slow, so training and
    evaluation compute the same map as a 1x1 convolution followed by a depth-to-space shuffle; the
    exported graph keeps the ConvTranspose (`export_mode`)."""

    export_mode = False

    def __init__(self, cin, cout):
        super().__init__(cin, cout, 2, stride=2)

    def forward(self, x):
        if Up2.export_mode:
            return super().forward(x)
        cout = self.out_channels
        w = self.weight.permute(1, 2, 3, 0).reshape(cout * 4, self.in_channels, 1, 1)
        return F.pixel_shuffle(F.conv2d(x, w, self.bias.repeat_interleave(4)), 2)


def conv3(cin, cout, stride=1):
    return nn.Conv2d(cin, cout, 3, stride=stride, padding=1)


class Denoiser(nn.Module):
    """Compact U-Net on NCHW input, predicting a residual that is added to the input.

    Level 1 works at half resolution (a learned 2x2 space-to-depth projection), level 2 at
    a quarter and level 3 at an eighth; skips are added, not concatenated, to keep the
    per-pixel cost low. Only Conv, ConvTranspose, LeakyRelu and Add appear in the graph.
    """

    def __init__(self, c1=32, c2=64, c3=96):
        super().__init__()
        act = lambda: nn.LeakyReLU(0.1, inplace=True)
        self.head = nn.Conv2d(3, c1, 2, stride=2)
        self.enc1 = nn.Sequential(conv3(c1, c1), act(), conv3(c1, c1), act())
        self.down1 = nn.Sequential(conv3(c1, c2, 2), act())
        self.enc2 = nn.Sequential(conv3(c2, c2), act())
        self.down2 = nn.Sequential(conv3(c2, c3, 2), act())
        self.mid = nn.Sequential(conv3(c3, c3), act(), conv3(c3, c3), act(), conv3(c3, c3), act())
        self.up2 = Up2(c3, c2)
        self.dec2 = nn.Sequential(conv3(c2, c2), act())
        self.up1 = Up2(c2, c1)
        self.dec1 = nn.Sequential(conv3(c1, c1), act())
        self.tail = Up2(c1, 3)
        with torch.no_grad():
            self.tail.weight.mul_(0.1)
            self.tail.bias.zero_()

    def forward(self, x):
        e1 = self.enc1(self.head(x))
        e2 = self.enc2(self.down1(e1))
        m = self.mid(self.down2(e2))
        d2 = self.dec2(self.up2(m) + e2)
        d1 = self.dec1(self.up1(d2) + e1)
        return x + self.tail(d1)


class NHWCWrapper(nn.Module):
    """The shipped contract: [1, H, W, 3] blue-green-red floats in, the same shape out.

    With transpose_mean the graph also runs the network on the transposed image and returns the mean of
    the two results: twice the work, for a cleaner estimate (the two runs' errors are partly independent).
    Both runs share one set of weights."""

    def __init__(self, net, transpose_mean=False):
        super().__init__()
        self.net = net
        self.transpose_mean = transpose_mean

    def forward(self, x):
        y = self.net(x.permute(0, 3, 1, 2)).permute(0, 2, 3, 1)
        if self.transpose_mean:
            y = (y + self.net(x.permute(0, 3, 2, 1)).permute(0, 3, 2, 1)) * 0.5
        return y


def macs_per_pixel(net, size=64):
    """Multiply-accumulates per input pixel, counted over the convolution layers."""
    total = 0

    def hook(mod, inp, out):
        nonlocal total
        if isinstance(mod, nn.ConvTranspose2d):
            # every input pixel feeds k*k outputs with cin*cout products each
            n, c, h, w = inp[0].shape
            total += h * w * c * mod.out_channels * mod.kernel_size[0] * mod.kernel_size[1]
        else:
            n, c, h, w = out.shape
            total += h * w * c * mod.in_channels * mod.kernel_size[0] * mod.kernel_size[1]

    hooks = [m.register_forward_hook(hook) for m in net.modules() if isinstance(m, (nn.Conv2d, nn.ConvTranspose2d))]
    with torch.no_grad():
        net(torch.zeros(1, 3, size, size))
    for h in hooks:
        h.remove()
    return total / (size * size)


DEFAULT_WIDTHS = (32, 64, 96)


def net_from_checkpoint(state):
    """The network of a checkpoint, at the widths it was trained with."""
    net = Denoiser(*state.get("widths", DEFAULT_WIDTHS))
    net.load_state_dict(state["net"])
    return net


def widen_state(old, new):
    """Copies the weights of a narrower network into a wider one so that both compute the same function:
    each old weight keeps its place, the connections from new channels into old ones start at zero, and
    the new channels keep their fresh random start (their way out is zero, so they learn from there)."""
    out = {}
    for name, w_new in new.items():
        w_old = old[name]
        w = w_new.clone()
        if w.dim() == 1:  # bias
            w[:w_old.shape[0]] = w_old
        elif name.startswith(("up", "tail")):  # transposed convolution: [in, out, k, k]
            w[:, :w_old.shape[1]] = 0
            w[:w_old.shape[0], :w_old.shape[1]] = w_old
        else:  # convolution: [out, in, k, k]
            w[:w_old.shape[0]] = 0
            w[:w_old.shape[0], :w_old.shape[1]] = w_old
        out[name] = w
    return out


def param_count(net):
    return sum(p.numel() for p in net.parameters())


# ---------------------------------------------------------------------------------------------
# Degradations. Each takes a clean batch (N, H, W, 3) float32 in 0..1 and a numpy Generator and
# returns the degraded batch. Noisy samples are either quantised to 8 bits, as a camera or a decoder
# would deliver them, or left as floats beyond 0..1, as 16-bit, float and developed RAW images carry
# their noise.

def _quantise(x):
    return np.round(np.clip(x, 0.0, 1.0) * 255.0) / 255.0


def _correlated(rng, shape, blur):
    """Unit-variance Gaussian noise, spatially correlated by a Gaussian blur of the given sigma."""
    n = rng.standard_normal(shape).astype(np.float32)
    if blur <= 0:
        return n
    out = cv2.GaussianBlur(n, (0, 0), blur, borderType=cv2.BORDER_REFLECT)
    return out / max(float(out.std()), 1e-6)


def _luma(img):
    return 0.114 * img[..., 0] + 0.587 * img[..., 1] + 0.299 * img[..., 2]


def _sensor_noise(rng, img, sigma, chroma_ratio, blur_l, blur_c, shot_share):
    """Luminance plus chroma noise whose variance grows with the signal (shot noise) on top of a floor."""
    h, w, _ = img.shape
    lum = _luma(img)[..., None]
    # variance = sigma^2 * ((1 - shot_share) + shot_share * signal / 0.5): equal to sigma^2 at mid-grey
    scale = sigma * np.sqrt((1.0 - shot_share) + shot_share * np.clip(lum, 0.0, 1.0) / 0.5)
    nl = _correlated(rng, (h, w), blur_l)[..., None]
    nc = np.stack([_correlated(rng, (h, w), blur_c) for _ in range(3)], axis=-1)
    nc -= nc.mean(axis=-1, keepdims=True)  # chroma only: no change of the channel mean
    noise = nl + chroma_ratio * nc * np.sqrt(1.5)
    return img + scale * noise / np.sqrt(1.0 + chroma_ratio ** 2)


def _noise_degrader(sigma_range, draw_sensor_params, log_sigma=False, gaussian_share=0.6, float_share=0.5):
    """Gaussian noise (gaussian_share of the samples) or sensor-like noise of a sigma drawn from the range;
    the sensor noise's chroma ratio, luminance blur, chroma blur and shot share come from
    draw_sensor_params(rng). With log_sigma the sigma is drawn uniformly on a log scale, so that each
    doubling of the noise gets the same share. float_share of the samples keep their noise unclipped and
    unrounded (float images); the others are clipped and rounded to 8 bits. Returns the noisy batch and
    each sample's sigma (8-bit scale)."""
    def degrade(batch, rng):
        out = np.empty_like(batch)
        levels = np.empty(len(batch), np.float32)
        for i, img in enumerate(batch):
            if log_sigma:
                levels[i] = math.exp(rng.uniform(math.log(sigma_range[0]), math.log(sigma_range[1])))
            else:
                levels[i] = rng.uniform(*sigma_range)
            sigma = levels[i] / 255.0
            if rng.random() < gaussian_share:
                noisy = img + sigma * rng.standard_normal(img.shape).astype(np.float32)
            else:
                noisy = _sensor_noise(rng, img, sigma, *draw_sensor_params(rng))
            out[i] = noisy if rng.random() < float_share else _quantise(noisy)
        return out, levels
    return degrade


degrade_low = _noise_degrader((2.0, 20.0), lambda rng: (
    rng.uniform(0.2, 1.0), rng.choice([0.0, 0.0, rng.uniform(0.3, 0.6)]), rng.uniform(0.0, 1.0), rng.uniform(0.0, 0.9)))

degrade_hard = _noise_degrader((18.0, 60.0), lambda rng: (
    rng.uniform(0.5, 1.6), rng.uniform(0.0, 0.9), rng.uniform(0.5, 2.0), rng.uniform(0.2, 0.9)), log_sigma=True,
    gaussian_share=0.9)


def jpeg_roundtrip(img, quality):
    u8 = np.round(np.clip(img, 0.0, 1.0) * 255.0).astype(np.uint8)
    ok, enc = cv2.imencode(".jpg", u8, [cv2.IMWRITE_JPEG_QUALITY, int(quality)])
    assert ok
    return cv2.imdecode(enc, cv2.IMREAD_COLOR).astype(np.float32) / 255.0


def degrade_jpeg(batch, rng):
    """JPEG round trips of quality 10..70, half of them after mild noise. No noise level: returns None
    in its place."""
    out = np.empty_like(batch)
    for i, img in enumerate(batch):
        if rng.random() < 0.5:
            img = _quantise(img + rng.uniform(0.0, 6.0) / 255.0 * rng.standard_normal(img.shape).astype(np.float32))
        out[i] = jpeg_roundtrip(img, rng.integers(10, 71))
    return out, None


DEGRADE = {"low": degrade_low, "hard": degrade_hard, "jpeg": degrade_jpeg}
