#!/usr/bin/python3
"""Builds the training patch set and the validation photographs from installed Debian packages.

    /usr/bin/python3 nn/train/prepare_data.py

Writes nn/train/data/patches.npy (uint8, N x 128 x 128 x 3, blue-green-red) and
nn/train/data/val/*.png. The photographs listed in VALIDATION never reach the patch set.
"""
import glob
import os
import sys

import cv2
import numpy as np

from common import DATA_DIR, PATCHES_FILE, VAL_DIR

PATCH = 128
STRIDE = 112
SEED = 20261217

PLASMA = "/usr/share/wallpapers/{}/contents/images"
LOMIRI = "/usr/share/backgrounds"
MATE = "/usr/share/backgrounds/mate/nature"
OCV = "/usr/share/doc/opencv-doc/examples/data"
SKI = "/usr/lib/python3/dist-packages/skimage/data"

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


def load_clean(path):
    """Reads a photograph as 3-channel uint8 and scales it down enough to hide its own noise and
    compression: JPEG sources at least by 1.5, everything so that the short side is at most 1200."""
    img = cv2.imread(path, cv2.IMREAD_COLOR)
    if img is None:
        raise RuntimeError(f"cannot read {path}")
    h, w = img.shape[:2]
    f = max(1.0, min(h, w) / 1200.0)
    if path.lower().endswith((".jpg", ".jpeg")):
        f = max(f, 1.5)
    if f > 1.0:
        img = cv2.resize(img, (int(round(w / f)), int(round(h / f))), interpolation=cv2.INTER_AREA)
    return img


def main():
    rng = np.random.default_rng(SEED)
    val_paths = {p for _, p in VALIDATION}
    os.makedirs(VAL_DIR, exist_ok=True)
    missing = []

    patches = []
    for pkg, p in TRAINING:
        f = resolve(p)
        if f is None:
            missing.append((pkg, p))
            continue
        assert f not in val_paths
        img = load_clean(f)
        h, w = img.shape[:2]
        n0 = len(patches)
        for y in range(0, h - PATCH + 1, STRIDE):
            for x in range(0, w - PATCH + 1, STRIDE):
                pt = img[y:y + PATCH, x:x + PATCH]
                # flat patches teach little: keep a third of them
                if pt.std() < 3.0 and rng.random() > 0.33:
                    continue
                patches.append(pt)
        print(f"{len(patches) - n0:5d} patches  {w}x{h}  {f}")

    arr = np.stack(patches).astype(np.uint8)
    np.save(PATCHES_FILE, arr)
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
