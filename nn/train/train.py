#!/usr/bin/python3
"""Trains one denoise model, resuming from its checkpoint under nn/train/checkpoints/.

    OMP_NUM_THREADS=6 /usr/bin/python3 nn/train/train.py --model low --minutes 60 --threads 6

Stops after the given wall time (or --steps more steps), writing the checkpoint every few minutes
and at the end, so that training can span several sessions. Everything random is seeded, and the
random states travel in the checkpoint.

The saves along the way go to nn/train/checkpoints/running/ (never committed); a run resumes from
there when it finds a checkpoint, else from the committed one. Only the run that ends a training,
started with --final, writes nn/train/checkpoints/<model>.pt, the one file to commit, so that the
history holds one checkpoint per finished training rather than one per run.
"""
import argparse
import math
import os
import signal
import sys
import time

import cv2
import numpy as np
import torch
import torch.nn.functional as F

import multiprocessing as mp

from common import CHECKPOINT_DIR, DEFAULT_WIDTHS, DEGRADE, PATCHES_FILE, Denoiser, widen_state

CROP = 96
BATCH = 16
SEEDS = {"low": 1101, "hard": 2202, "jpeg": 3303}
# JPEG corrections are small next to their uncertainty, where L1 settles on leaving the input alone;
# the squared error keeps pulling towards the mean.
LOSSES = {"low": "l1", "hard": "l1", "jpeg": "l2"}


def annealed_rate(fraction, step, base, restart):
    """--anneal: a cosine from the base rate down to a fiftieth of it over the run's wall time, with the
    200-step warm-up after a fresh optimiser state."""
    lr = base * max(0.02, 0.5 * (1.0 + math.cos(math.pi * min(fraction, 1.0))))
    if 0 < restart <= step < restart + 200:
        lr *= (step - restart + 1) / 200.0
    return lr


def learning_rate(step, base, restart=0):
    """A linear warm-up over 500 steps, constant up to 6k steps, then halved every 6k steps, never below a
    tenth of the base. After the optimiser state was started afresh at step `restart` (> 0), a shorter
    warm-up of 200 steps."""
    if step < 500:
        return base * (step + 1) / 500.0
    lr = base if step < 6000 else max(base * 0.5 ** ((step - 6000) / 6000.0), base * 0.1)
    if 0 < restart <= step < restart + 200:
        lr *= (step - restart + 1) / 200.0
    return lr


def checkpoint_path(model):
    """The committed checkpoint: written only when a training ends (--final)."""
    return os.path.join(CHECKPOINT_DIR, f"{model}.pt")


def running_path(model):
    """The checkpoint of a training under way: every save along the way, never committed."""
    return os.path.join(CHECKPOINT_DIR, "running", f"{model}.pt")


def save(path, net, opt, step, rng_state, seconds, restart, widths):
    state = {
        "net": net.state_dict(),
        "widths": list(widths),
        # The optimiser's moments are stored as bfloat16 to keep the file small: it keeps float32's range,
        # so the tiny second moments do not flush to zero as they would at half precision.
        "opt": {k: {n: (v.bfloat16() if torch.is_tensor(v) and v.dtype == torch.float32 and v.dim() > 0 else v)
                    for n, v in s.items()} for k, s in opt.state_dict()["state"].items()},
        "opt_groups": opt.state_dict()["param_groups"],
        "opt_restart": restart,
        "step": step,
        "numpy_rng": rng_state,
        "torch_rng": torch.get_rng_state(),
        "seconds": seconds,
    }
    tmp = path + ".tmp"
    torch.save(state, tmp)
    os.replace(tmp, path)


def load(path, net, opt, rng, widths):
    """Returns (step, seconds trained, step at which the optimiser state last started afresh). A checkpoint
    of narrower widths is widened to `widths`, keeping what it computes, and its optimiser starts afresh."""
    st = torch.load(path, map_location="cpu")
    old_widths = tuple(st.get("widths", DEFAULT_WIDTHS))
    rng.bit_generator.state = st["numpy_rng"]
    torch.set_rng_state(st["torch_rng"])
    if old_widths != tuple(widths):
        net.load_state_dict(widen_state(st["net"], net.state_dict()))
        print(f"widened {path} from {old_widths} to {tuple(widths)}: optimiser started afresh", flush=True)
        return st["step"], st.get("seconds", 0.0), st["step"]
    net.load_state_dict(st["net"])
    restart = st.get("opt_restart", 0)
    moments = [v for s in st["opt"].values() for v in s.values() if torch.is_tensor(v) and v.dim() > 0]
    if any(v.dtype == torch.float16 for v in moments):
        # early checkpoints kept the moments at half precision, which flushes the second moments to
        # zero: start the optimiser afresh instead (with a short warm-up)
        restart = st["step"]
        print(f"optimiser state of {path} not usable: started afresh", flush=True)
    else:
        opt.load_state_dict({
            "state": {k: {n: (v.float() if torch.is_tensor(v) and v.dim() > 0 else v) for n, v in s.items()}
                      for k, s in st["opt"].items()},
            "param_groups": st["opt_groups"],
        })
    return st["step"], st.get("seconds", 0.0), restart


def make_batch(patches, rng, degrade):
    idx = rng.integers(0, patches.shape[0], BATCH)
    clean = patches[idx].astype(np.float32) / 255.0
    # dihedral augmentation per sample, brightness and contrast variation
    for i in range(BATCH):
        k = rng.integers(0, 8)
        img = np.rot90(clean[i], k % 4)
        if k >= 4:
            img = img[:, ::-1]
        gain = rng.uniform(0.55, 1.1) if rng.random() < 0.4 else 1.0
        clean[i] = np.clip(img * gain, 0.0, 1.0)
    noisy, levels = degrade(clean, rng)
    # a random crop, taken after the degradation so that JPEG blocks fall at every offset
    y, x = rng.integers(0, clean.shape[1] - CROP + 1, 2)
    clean = np.ascontiguousarray(clean[:, y:y + CROP, x:x + CROP])
    noisy = np.ascontiguousarray(noisy[:, y:y + CROP, x:x + CROP])
    return noisy, clean, levels


def batch_worker(model, rng_state, queue):
    """Makes batches ahead of the training loop in a process of its own. Each batch travels with the
    random state after it, so a checkpoint records the state after the last batch trained on, and a
    resumed run continues the same sequence."""
    cv2.setNumThreads(1)
    patches = np.ascontiguousarray(np.load(PATCHES_FILE, mmap_mode="r"))
    rng = np.random.default_rng()
    rng.bit_generator.state = rng_state
    degrade = DEGRADE[model]
    while True:
        noisy, clean, levels = make_batch(patches, rng, degrade)
        queue.put((noisy, clean, levels, rng.bit_generator.state))


def batch_loss(out, clean, squared, levels=None):
    """The mean L1 or squared error; with per-sample noise levels, a mean weighted by (25 / sigma) for L1 and
    (25 / sigma)^2 for the squared error, which evens out what each noise level asks of the network."""
    diff = out - clean
    per_sample = (diff * diff if squared else diff.abs()).mean(dim=(1, 2, 3))
    if levels is None:
        return per_sample.mean()
    w = torch.from_numpy((25.0 / levels) ** (2 if squared else 1)).to(per_sample.dtype)
    return (per_sample * w).sum() / w.sum()


def to_tensor(a):
    return torch.from_numpy(a).permute(0, 3, 1, 2).contiguous()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--model", required=True, choices=sorted(DEGRADE))
    ap.add_argument("--minutes", type=float, default=60.0)
    ap.add_argument("--steps", type=int, default=0, help="stop after this many more steps (0: time only)")
    ap.add_argument("--threads", type=int, default=6)
    ap.add_argument("--lr", type=float, default=1e-3)
    ap.add_argument("--init-from", choices=sorted(DEGRADE),
                    help="start a model that has no checkpoint from the weights of another model's checkpoint")
    ap.add_argument("--loss", choices=["l1", "l2"], help="default: per model")
    ap.add_argument("--widths", default=",".join(map(str, DEFAULT_WIDTHS)),
                    help="channels of the three levels; a narrower checkpoint is widened to them")
    ap.add_argument("--anneal", action="store_true",
                    help="cosine learning rate over this run's wall time instead of the step schedule")
    ap.add_argument("--level-weight", action="store_true",
                    help="weight each sample's loss by its noise level: 1/sigma for L1, 1/sigma^2 for L2, so that "
                         "the high sigmas, whose errors are largest, do not take the network's whole effort")
    ap.add_argument("--save-every", type=float, default=4.0, help="minutes between checkpoints")
    ap.add_argument("--final", action="store_true",
                    help="this run ends the training: its last save becomes the committed checkpoint")
    args = ap.parse_args()

    torch.set_num_threads(args.threads)
    seed = SEEDS[args.model]
    torch.manual_seed(seed)
    rng = np.random.default_rng(seed)

    widths = tuple(int(w) for w in args.widths.split(","))
    net = Denoiser(*widths)
    opt = torch.optim.Adam(net.parameters(), lr=args.lr)
    path = running_path(args.model)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    step, seconds, restart = 0, 0.0, 0
    resume = path if os.path.exists(path) else checkpoint_path(args.model)
    if os.path.exists(resume):
        step, seconds, restart = load(resume, net, opt, rng, widths)
        print(f"resumed {resume} at step {step} ({seconds / 3600:.2f} h trained)", flush=True)
    elif args.init_from:
        src = checkpoint_path(args.init_from)
        net.load_state_dict(torch.load(src, map_location="cpu")["net"])
        print(f"started from the weights of {src}", flush=True)

    rng_state = rng.bit_generator.state
    queue = mp.get_context("fork").Queue(maxsize=6)
    worker = mp.get_context("fork").Process(target=batch_worker, args=(args.model, rng_state, queue), daemon=True)
    worker.start()
    squared = (args.loss or LOSSES[args.model]) == "l2"
    # SIGTERM and SIGINT end the run at the next step, with a checkpoint
    stop = []
    for sig in (signal.SIGTERM, signal.SIGINT):
        signal.signal(sig, lambda *_: stop.append(1))
    start = time.time()
    last_save = start
    first_step = step
    run_loss, run_psnr, n = 0.0, 0.0, 0
    ema, skipped = None, 0
    net.train()
    while True:
        now = time.time()
        if stop or now - start >= args.minutes * 60 or (args.steps and step - first_step >= args.steps):
            break
        if args.anneal:
            lr = annealed_rate((now - start) / (args.minutes * 60), step, args.lr, restart)
        else:
            lr = learning_rate(step, args.lr, restart)
        for g in opt.param_groups:
            g["lr"] = lr
        noisy, clean, levels, rng_state = queue.get()
        noisy, clean = to_tensor(noisy), to_tensor(clean)
        out = net(noisy)
        loss = batch_loss(out, clean, squared, levels if args.level_weight else None)
        opt.zero_grad(set_to_none=True)
        # A batch whose loss jumps far above the running mean is skipped: one such step can wreck the
        # optimiser's moments and throw the network far off.
        if ema is not None and step > max(restart, 0) + 200 and loss.item() > 4.0 * ema:
            skipped += 1
            print(f"step {step}: loss {loss.item():.5f} against a mean of {ema:.5f}, skipped", flush=True)
            step += 1
            continue
        ema = loss.item() if ema is None else 0.99 * ema + 0.01 * loss.item()
        loss.backward()
        torch.nn.utils.clip_grad_norm_(net.parameters(), 1.0)
        opt.step()
        step += 1
        with torch.no_grad():
            mse = F.mse_loss(out.clamp(0, 1), clean).item()
        run_loss += loss.item()
        run_psnr += 10 * math.log10(1.0 / max(mse, 1e-10))
        n += 1
        if step % 100 == 0:
            el = time.time() - start
            print(f"step {step} lr {lr:.2e} loss {run_loss / n:.6f} psnr {run_psnr / n:.2f} "
                  f"{el / (step - first_step):.3f} s/step", flush=True)
            run_loss, run_psnr, n = 0.0, 0.0, 0
        if time.time() - last_save >= args.save_every * 60:
            save(path, net, opt, step, rng_state, seconds + time.time() - start, restart, widths)
            last_save = time.time()
    if args.final:
        # The training ends here: the committed checkpoint takes this state, the running one goes.
        save(checkpoint_path(args.model), net, opt, step, rng_state, seconds + time.time() - start, restart, widths)
        if os.path.exists(path):
            os.remove(path)
        path = checkpoint_path(args.model)
    else:
        save(path, net, opt, step, rng_state, seconds + time.time() - start, restart, widths)
    worker.terminate()
    print(f"saved {path} at step {step}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
