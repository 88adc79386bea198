"""A small NumPy evaluator for the ONNX graphs these models export to (Transpose, Conv,
ConvTranspose, Relu, LeakyRelu, Add, Mul, Constant, Identity), used to check an exported file
independently of torch."""
import numpy as np
import onnx
from onnx import numpy_helper


def _attrs(node):
    return {a.name: onnx.helper.get_attribute_value(a) for a in node.attribute}


def _conv(x, w, b, a):
    if a.get("group", 1) != 1 or any(d != 1 for d in a.get("dilations", [1, 1])):
        raise NotImplementedError("grouped or dilated Conv")
    if a.get("auto_pad", b"NOTSET") not in (b"NOTSET", "NOTSET"):
        raise NotImplementedError("auto_pad")
    kh, kw = w.shape[2:]
    sh, sw = a.get("strides", [1, 1])
    pt, pl, pb, pr = a.get("pads", [0, 0, 0, 0])
    x = np.pad(x, ((0, 0), (0, 0), (pt, pb), (pl, pr)))
    n, c, h, wd = x.shape
    oh, ow = (h - kh) // sh + 1, (wd - kw) // sw + 1
    out = np.zeros((n, w.shape[0], oh, ow), dtype=np.float64)
    for dy in range(kh):
        for dx in range(kw):
            patch = x[:, :, dy:dy + sh * (oh - 1) + 1:sh, dx:dx + sw * (ow - 1) + 1:sw]
            out += np.einsum("nchw,oc->nohw", patch, w[:, :, dy, dx])
    if b is not None:
        out += b[None, :, None, None]
    return out


def _conv_transpose(x, w, b, a):
    kh, kw = w.shape[2:]
    if list(a.get("strides", [1, 1])) != [kh, kw] or any(a.get("pads", [0, 0, 0, 0])) \
            or a.get("group", 1) != 1 or any(a.get("output_padding", [0, 0])):
        raise NotImplementedError("only ConvTranspose with kernel == stride and no padding")
    n, c, h, wd = x.shape
    # out[n, o, y*kh + i, x*kw + j] = sum_c x[n, c, y, x] * w[c, o, i, j]
    out = np.einsum("nchw,coij->nohiwj", x, w).reshape(n, w.shape[1], h * kh, wd * kw)
    if b is not None:
        out = out + b[None, :, None, None]
    return out


def run(model_bytes_or_proto, x):
    """Runs the graph on one input array and returns its first output (float64)."""
    m = model_bytes_or_proto
    if isinstance(m, (bytes, bytearray)):
        m = onnx.load_from_string(bytes(m))
    g = m.graph
    vals = {t.name: numpy_helper.to_array(t).astype(np.float64) for t in g.initializer}
    inputs = [i.name for i in g.input if i.name not in vals]
    vals[inputs[0]] = np.asarray(x, dtype=np.float64)
    for node in g.node:
        a = _attrs(node)
        ins = [vals[i] if i else None for i in node.input]
        op = node.op_type
        if op == "Transpose":
            r = np.transpose(ins[0], a["perm"])
        elif op == "Conv":
            r = _conv(ins[0], ins[1], ins[2] if len(ins) > 2 else None, a)
        elif op == "ConvTranspose":
            r = _conv_transpose(ins[0], ins[1], ins[2] if len(ins) > 2 else None, a)
        elif op == "Relu":
            r = np.maximum(ins[0], 0.0)
        elif op == "LeakyRelu":
            r = np.where(ins[0] >= 0.0, ins[0], a.get("alpha", 0.01) * ins[0])
        elif op == "Add":
            r = ins[0] + ins[1]
        elif op == "Mul":
            r = ins[0] * ins[1]
        elif op == "Constant":
            r = numpy_helper.to_array(a["value"]).astype(np.float64)
        elif op == "Identity":
            r = ins[0]
        else:
            raise NotImplementedError(f"operator {op}")
        vals[node.output[0]] = r
    return vals[g.output[0].name]
