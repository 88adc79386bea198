#!/usr/bin/python3
"""Builds the training patch set and the validation photographs from installed Debian packages.

    /usr/bin/python3 nn/train/prepare_data.py

Writes nn/train/data/patches.npy (uint8, N x 128 x 128 x 3, blue-green-red) and
nn/train/data/val/*.png. The photographs listed in VALIDATION never reach the patch set.
"""
import glob
import hashlib
import os
import sys

import cv2
import numpy as np

from common import DATA_DIR, PATCHES_FILE, VAL_DIR

PATCH = 128
STRIDE = 64
# Each photograph is cut at its cleaned size and again at these smaller scales: the same scene at
# other distances, with finer detail per pixel.
SCALES = (1.0, 0.7, 0.5)
SEED = 20261217

PLASMA = "/usr/share/wallpapers/{}/contents/images"
LOMIRI = "/usr/share/backgrounds"
MATE = "/usr/share/backgrounds/mate/nature"
OCV = "/usr/share/doc/opencv-doc/examples/data"
SKI = "/usr/lib/python3/dist-packages/skimage/data"
LANDSCAPES = "/usr/share/stellarium/landscapes"
SCIPY = "/usr/lib/python3/dist-packages/scipy/misc"

# (package, path or plasma wallpaper name)
TRAINING = (
    [("plasma-workspace-wallpapers", "plasma:" + n) for n in (
        "BytheWater", "ColdRipple", "ColorfulCups", "DarkestHour", "EveningGlow", "FallenLeaf", "Grey",
        "Kite", "OneStandsOut", "Path", "summer_1am")]
    + [("mate-backgrounds", f"{MATE}/{n}.jpg") for n in (
        "Aqua", "Blinds", "Dune", "FreshFlower", "Garden", "GreenMeadow", "RainDrops", "Storm", "TwoWings",
        "Wood", "YellowFlower")]
    + [("lomiri-wallpapers-16.04", f"{LOMIRI}/{n}.jpg") for n in (
        "Bridge_by_Sander_Klootwijk", "Dragonfly_by_Bolly", "Picture_0B_by_freespace", "Picture_1A_by_freespace",
        "Wine_by_Jakkub_Mede", "aitzgorri_by_Aitzol_Berasategi", "free_by_Peter_Nerlich",
        "friends_by_Aitzol_Berasategi", "greentock_by_Peter_Nerlich", "life_by_Aitzol_Berasategi",
        "seeding_by_Clements_Engelhardt", "sunset_by_Aitzol_Berasategi")]
    + [("lomiri-wallpapers-20.04", f"{LOMIRI}/Kleiber_by_Lukas_Baubkus.jpg")]
    + [("opencv-doc", f"{OCV}/{n}") for n in (
        "aero1.jpg", "aero3.jpg", "apple.jpg", "basketball1.png", "board.jpg", "butterfly.jpg", "home.jpg",
        "left.jpg", "leuvenA.jpg", "messi5.jpg", "orange.jpg", "squirrel_cls.jpg", "stuff.jpg", "HappyFish.jpg",
        "graf1.png", "ela_original.jpg", "aloeL.jpg", "rubberwhale1.png", "chicky_512.png", "smarties.png")]
    + [("opencv-doc", f"/usr/share/doc/opencv-doc/examples/text/scenetext0{i}.jpg") for i in range(1, 6)]
    + [("python3-skimage", f"{SKI}/{n}") for n in (
        "rocket.jpg", "motorcycle_left.png", "camera.png", "grass.png", "gravel.png", "brick.png")]
    # panoramas of the horizon; their sky is transparent and only fully opaque patches are kept
    + [("stellarium-data", f"{LANDSCAPES}/{n}.png") for n in (
        ["garching/garching-gl1", "garching/garching-gl2", "garching/garching-gl3", "garching/garching-gl4",
         "garching/garching-ground3", "grossmugl/grossmugl_leeberg_crop11.25_2048", "guereins/guereinsb"]
        + [f"guereins/guereins{i}" for i in range(1, 9)] + [f"hurricane/hurricane{i}" for i in range(1, 9)])]
    + [("python3-scipy", f"{SCIPY}/{n}") for n in ("face.dat",)]
)

VALIDATION = [
    ("python3-skimage", f"{SKI}/astronaut.png"),
    ("python3-skimage", f"{SKI}/coffee.png"),
    ("python3-skimage", f"{SKI}/chelsea.png"),
    ("opencv-doc", f"{OCV}/baboon.jpg"),
    ("opencv-doc", f"{OCV}/fruits.jpg"),
    ("opencv-doc", f"{OCV}/building.jpg"),
    ("mate-backgrounds", f"{MATE}/LadyBird.jpg"),
    ("lomiri-wallpapers-16.04", f"{LOMIRI}/picosdeeuropa_by_Aitzol_Berasategi.jpg"),
]


def resolve(path):
    if path.startswith("plasma:"):
        d = PLASMA.format(path[len("plasma:"):])
        files = [f for f in glob.glob(d + "/*") if f.endswith((".jpg", ".png"))]
        return max(files, key=os.path.getsize) if files else None
    return path if os.path.isfile(path) else None


def read_scipy_face(path):
    """SciPy's bundled photograph of a raccoon's face: bz2-compressed raw RGB, 1024 x 768."""
    import bz2
    with open(path, "rb") as f:
        raw = bz2.decompress(f.read())
    arr = np.frombuffer(raw, dtype=np.uint8).reshape(768, 1024, 3)
    return np.ascontiguousarray(arr[..., ::-1])


def read_image(path):
    """3-channel uint8 plus an opacity mask (None when the file has no alpha)."""
    if path.endswith("face.dat"):
        return read_scipy_face(path), None
    img = cv2.imread(path, cv2.IMREAD_UNCHANGED)
    if img is None:
        raise RuntimeError(f"cannot read {path}")
    if img.dtype != np.uint8:
        img = (img / 257.0).round().astype(np.uint8)
    if img.ndim == 2:
        return cv2.cvtColor(img, cv2.COLOR_GRAY2BGR), None
    if img.shape[2] == 4:
        return np.ascontiguousarray(img[..., :3]), img[..., 3] == 255
    return img, None


def load_clean(path):
    """Reads a photograph as 3-channel uint8 and scales it down enough to hide its own noise and
    compression: JPEG sources at least by 1.5, everything so that the short side is at most 1200."""
    img, _ = load_clean_masked(path)
    return img


def shrink(img, f):
    h, w = img.shape[:2]
    return cv2.resize(img, (int(round(w / f)), int(round(h / f))), interpolation=cv2.INTER_AREA)


def load_clean_masked(path):
    """load_clean with the opacity mask at the same scale (None without alpha)."""
    img, mask = read_image(path)
    h, w = img.shape[:2]
    f = max(1.0, min(h, w) / 1200.0)
    if path.lower().endswith((".jpg", ".jpeg")):
        f = max(f, 1.5)
    if f > 1.0:
        img = shrink(img, f)
        if mask is not None:
            mask = shrink(mask.astype(np.uint8) * 255, f) == 255
    return img, mask


def is_kodak(path):
    """The Kodak set measures the models elsewhere: none of its photographs or crops may be trained on."""
    return "kodim" in os.path.basename(path).lower()


def main():
    rng = np.random.default_rng(SEED)
    val_paths = {p for _, p in VALIDATION}
    os.makedirs(VAL_DIR, exist_ok=True)
    missing = []

    val_real = {os.path.realpath(p) for p in val_paths}
    val_digests = set()
    for _, p in VALIDATION:
        if os.path.isfile(p):
            val_digests.add(hashlib.sha256(open(p, "rb").read()).hexdigest())

    patches = []
    for pkg, p in TRAINING:
        f = resolve(p)
        if f is None:
            missing.append((pkg, p))
            continue
        # neither a validation photograph (by path or by content) nor any Kodak photograph
        assert f not in val_paths and os.path.realpath(f) not in val_real, f
        assert hashlib.sha256(open(f, "rb").read()).hexdigest() not in val_digests, f
        assert not is_kodak(f), f
        full, full_mask = load_clean_masked(f)
        n0 = len(patches)
        for scale in SCALES:
            img, mask = full, full_mask
            if scale < 1.0:
                img = shrink(full, 1.0 / scale)
                if mask is not None:
                    mask = shrink(mask.astype(np.uint8) * 255, 1.0 / scale) == 255
            h, w = img.shape[:2]
            for y in range(0, h - PATCH + 1, STRIDE):
                for x in range(0, w - PATCH + 1, STRIDE):
                    if mask is not None and not mask[y:y + PATCH, x:x + PATCH].all():
                        continue
                    pt = img[y:y + PATCH, x:x + PATCH]
                    # flat patches teach little: keep a third of them
                    if pt.std() < 3.0 and rng.random() > 0.33:
                        continue
                    patches.append(pt)
        print(f"{len(patches) - n0:5d} patches  {full.shape[1]}x{full.shape[0]}  {f}")

    arr = np.stack(patches).astype(np.uint8)
    # a new file in place of the old one: a training under way keeps its mapping of the old one
    tmp = PATCHES_FILE + ".tmp.npy"
    np.save(tmp, arr)
    os.replace(tmp, PATCHES_FILE)
    print(f"{arr.shape[0]} patches -> {PATCHES_FILE}")

    for pkg, p in VALIDATION:
        if not os.path.isfile(p):
            missing.append((pkg, p))
            continue
        img = load_clean(p)
        h, w = img.shape[:2]
        # a centred crop of at most 768 x 512 (either orientation), sides multiples of 16
        cw, ch = (768, 512) if w >= h else (512, 768)
        cw, ch = min(cw, w) // 16 * 16, min(ch, h) // 16 * 16
        x0, y0 = (w - cw) // 2, (h - ch) // 2
        name = os.path.splitext(os.path.basename(p))[0]
        cv2.imwrite(os.path.join(VAL_DIR, name + ".png"), img[y0:y0 + ch, x0:x0 + cw])
        print(f"validation {name}: {cw}x{ch}")

    if missing:
        for pkg, p in missing:
            print(f"missing: {p} (install {pkg}; see setup.sh)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    os.makedirs(DATA_DIR, exist_ok=True)
    sys.exit(main())
