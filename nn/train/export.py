#!/usr/bin/python3
"""Exports trained models to ONNX, checks them, and writes the enciphered model files.

    /usr/bin/python3 nn/train/export.py [--model low|hard|jpeg ...] [--out nn/models] [--running]

For each model: loads nn/train/checkpoints/<model>.pt, exports the NHWC graph with free height and
width, runs onnx.checker, compares an independent NumPy evaluation of the graph with torch at two
sizes, enciphers the bytes with AES-256-CBC (PKCS#7 padding), deciphers them again to check the
round trip, and writes <out>/<Name>.ox. The key and IV come from cmake/ModelKey.cmake, or from the
environment variables QORVA_MODEL_KEY and QORVA_MODEL_IV when they are set; they are never printed.
"""
import argparse
import io
import os
import re
import sys

import numpy as np
import onnx
import torch
from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

import onnx_eval
from common import (CHECKPOINT_DIR, MODEL_NAMES, MODELS_DIR, TRANSPOSE_MEAN, NHWCWrapper, Up2, macs_per_pixel,
                    net_from_checkpoint, param_count)

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
KEY_FILE = os.path.join(REPO, "cmake", "ModelKey.cmake")
OPSET = 13
MAX_FILE_BYTES = 8 * 1024 * 1024


def read_key():
    """Returns (key, iv) as bytes. The values themselves never reach the output."""
    text = open(KEY_FILE, encoding="utf-8").read() if os.path.exists(KEY_FILE) else ""

    def value(name, digits):
        v = os.environ.get(name)
        if not v:
            m = re.search(r'set\(\s*' + name + r'\s+"([^"]*)"', text)
            v = m.group(1) if m else ""
        if not re.fullmatch(r"[0-9a-fA-F]{%d}" % digits, v):
            raise SystemExit(f"{name}: expected {digits} hex digits (from the environment or {KEY_FILE})")
        return bytes.fromhex(v)

    return value("QORVA_MODEL_KEY", 64), value("QORVA_MODEL_IV", 32)


def encipher(plain, key, iv):
    padder = padding.PKCS7(128).padder()
    data = padder.update(plain) + padder.finalize()
    enc = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
    return enc.update(data) + enc.finalize()


def decipher(data, key, iv):
    dec = Cipher(algorithms.AES(key), modes.CBC(iv)).decryptor()
    padded = dec.update(data) + dec.finalize()
    unpadder = padding.PKCS7(128).unpadder()
    return unpadder.update(padded) + unpadder.finalize()


def looks_plain(data):
    """The loader leaves a file alone when more than 512 of its first 1024 bytes are printable."""
    head = data[:1024]
    return sum(1 for b in head if 0x20 <= b <= 0x7E) > 512


def load_net(model, running=False):
    path = os.path.join(CHECKPOINT_DIR, "running", f"{model}.pt") if running else os.path.join(CHECKPOINT_DIR, f"{model}.pt")
    st = torch.load(path, map_location="cpu")
    net = net_from_checkpoint(st)
    net.eval()
    return net, st["step"], st.get("seconds", 0.0)


def export_bytes(wrapper):
    buf = io.BytesIO()
    Up2.export_mode = True  # the graph holds real ConvTranspose nodes
    with torch.no_grad():
        torch.onnx.export(wrapper, torch.rand(1, 64, 64, 3), buf, opset_version=OPSET,
                          input_names=["input"], output_names=["output"],
                          dynamic_axes={"input": {1: "height", 2: "width"}, "output": {1: "height", 2: "width"}},
                          do_constant_folding=True)
    Up2.export_mode = False
    return buf.getvalue()


def verify_graph(plain, wrapper):
    proto = onnx.load_from_string(plain)
    onnx.checker.check_model(proto, full_check=True)
    inp, out = proto.graph.input[0], proto.graph.output[0]
    assert len(proto.graph.output) == 1
    for vi in (inp, out):
        dims = vi.type.tensor_type.shape.dim
        assert [d.dim_value if d.HasField("dim_value") else d.dim_param for d in dims] == [1, "height", "width", 3], dims
        assert vi.type.tensor_type.elem_type == onnx.TensorProto.FLOAT
    rng = np.random.default_rng(7)
    worst = 0.0
    for h, w in ((64, 64), (48, 80)):
        x = rng.random((1, h, w, 3), dtype=np.float32)
        with torch.no_grad():
            ref = wrapper(torch.from_numpy(x)).numpy()
        got = onnx_eval.run(proto, x)
        assert got.shape == x.shape, got.shape
        worst = max(worst, float(np.abs(got - ref).max()))
    assert worst < 1e-4, f"graph and torch differ by {worst}"
    return worst


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--model", action="append", choices=sorted(MODEL_NAMES))
    ap.add_argument("--out", default=MODELS_DIR)
    ap.add_argument("--running", action="store_true",
                    help="export the checkpoints of the trainings under way (candidates: use with --out)")
    args = ap.parse_args()
    key, iv = read_key()
    os.makedirs(args.out, exist_ok=True)
    for model in args.model or ["low", "hard", "jpeg"]:
        net, step, seconds = load_net(model, args.running)
        wrapper = NHWCWrapper(net, TRANSPOSE_MEAN[model]).eval()
        plain = export_bytes(wrapper)
        worst = verify_graph(plain, wrapper)
        data = encipher(plain, key, iv)
        assert decipher(data, key, iv) == plain
        assert len(data) % 16 == 0 and not looks_plain(data)
        assert len(data) <= MAX_FILE_BYTES, f"{len(data)} bytes"
        path = os.path.join(args.out, MODEL_NAMES[model] + ".ox")
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)
        print(f"{path}: {len(data)} bytes, step {step}, {seconds / 3600:.2f} h trained, "
              f"{param_count(net)} parameters, "
              f"{2 * macs_per_pixel(net) * (2 if TRANSPOSE_MEAN[model] else 1) / 1000:.1f} kFLOP/pixel, "
              f"graph vs torch max diff {worst:.2e}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
