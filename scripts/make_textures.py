#!/usr/bin/python3
"""Draws the surface textures of the 3D world and the particle sprite into content/textures/
as PNG files.

Usage: make_textures.py [CONTENT_DIR]. Needs Debian's python3-pil and python3-numpy; the game
only reads the PNG files, which are committed, so a build never runs this. Run it again after
changing a texture here and commit what it writes. Every texture comes from a fixed seed and
PIL writes no time stamps, so an unchanged texture gives the same bytes on every run.

Every surface texture is SIZE x SIZE pixels, tiles seamlessly in both directions (the renderer
repeats it) and is drawn in its own colours: the renderer shows a textured surface as the
texture, and a piece's colour only when its texture cannot be read. How a texture is laid on
a surface (metres per repeat) is the game's business; the notes below say what each expects.
"""
import os
import sys

import numpy as np
from PIL import Image

SIZE = 256


def noise(rng, cells, octaves=4, persistence=0.5):
    """Tileable value noise in [0, 1]: `cells` lattice cells across at the coarsest octave,
    doubled at each finer one, bicubically smoothed and wrapped at the edges."""
    total = np.zeros((SIZE, SIZE))
    amplitude, weight = 1.0, 0.0
    for o in range(octaves):
        n = cells * 2 ** o
        if n > SIZE:
            break
        lattice = rng.random((n, n))
        t = np.arange(SIZE) * n / SIZE
        i0 = np.floor(t).astype(int)
        f = t - i0
        f = f * f * (3 - 2 * f)
        i1 = (i0 + 1) % n
        rows0 = lattice[i0 % n]
        rows1 = lattice[i1]
        top = rows0[:, i0 % n] * (1 - f)[None, :] + rows0[:, i1] * f[None, :]
        bottom = rows1[:, i0 % n] * (1 - f)[None, :] + rows1[:, i1] * f[None, :]
        total += amplitude * (top * (1 - f)[:, None] + bottom * f[:, None])
        weight += amplitude
        amplitude *= persistence
    return total / weight


def grain(rng, strength):
    """Per-pixel speckle around 0."""
    return (rng.random((SIZE, SIZE)) - 0.5) * strength


def mix(a, b, t):
    """Colours a and b (RGB 0..255) mixed by t (an array in 0..1) into an image array."""
    a = np.array(a, dtype=float)
    b = np.array(b, dtype=float)
    return a[None, None, :] * (1 - t)[..., None] + b[None, None, :] * t[..., None]


def coords():
    """Pixel centres as fractions of the texture, u across (columns), v down (rows)."""
    c = (np.arange(SIZE) + 0.5) / SIZE
    return np.meshgrid(c, c)


def band(x, lo, hi, soft=0.004):
    """1 inside [lo, hi], easing to 0 over `soft` on either side."""
    return np.clip(np.minimum(x - lo, hi - x) / soft + 0.5, 0, 1)


def asphalt(rng):
    # u runs across the road, with its centre at u = 0 (the texture's left and right edges)
    # and both road edges at u = 0.5, so one repeat spans the road from edge to edge when a
    # road of width w is laid at 1/w repeats per metre from its centre line. v runs along the
    # road, one repeat per 8 m: a 3 m dash of the centre line and a 5 m gap.
    u, v = coords()
    base = 0.35 + 0.4 * noise(rng, 8) + grain(rng, 0.35)
    img = mix((38, 38, 42), (92, 92, 96), np.clip(base, 0, 1))
    wear = noise(rng, 4, octaves=3)
    paint = np.clip(0.75 + 0.5 * (noise(rng, 32, octaves=2) - 0.5), 0, 1) * (0.8 + 0.2 * wear)
    centre = np.maximum(band(u, -0.01, 0.012), band(u, 0.988, 1.01)) * band(v, 0.0, 0.375)
    edges = np.maximum(band(u, 0.43, 0.455), band(u, 0.545, 0.57))
    lines = np.maximum(centre * paint, edges * paint)
    img = img * (1 - lines[..., None]) + mix((232, 230, 220), (232, 230, 220), lines) * lines[..., None]
    return img


def concrete(rng):
    # 4 m a repeat; a seam between cast slabs every 2 m.
    u, v = coords()
    base = 0.5 + 0.5 * (noise(rng, 6) - 0.5) + grain(rng, 0.18)
    img = mix((150, 148, 142), (196, 194, 188), np.clip(base, 0, 1))
    pits = (noise(rng, 64, octaves=1) > 0.9) * 0.15
    seams = np.maximum(band(u % 0.5, -0.01, 0.006), band(v % 0.5, -0.01, 0.006))
    shade = 1 - np.clip(pits + 0.35 * seams, 0, 0.6)
    return img * shade[..., None]


def metal(rng):
    # Painted orange steel in 1 m panels (4 a repeat across u), with black and yellow warning
    # stripes along its top edge (v from 0.88 to 1): a ramp laid with one repeat over its
    # length shows them on its lip. Scratches show the grey steel under the paint.
    u, v = coords()
    base = 0.5 + 0.3 * (noise(rng, 4) - 0.5) + grain(rng, 0.08)
    img = mix((170, 78, 30), (214, 112, 46), np.clip(base, 0, 1))
    seams = band(u % 0.25, -0.01, 0.005)
    rivets = (np.hypot((u % 0.25) - 0.03, (v % 0.125) - 0.06) < 0.008) * 0.5
    img = img * (1 - 0.35 * seams[..., None]) + 60 * rivets[..., None]
    scratches = np.clip((noise(rng, 48, octaves=2) - 0.78) * 6, 0, 1)
    img = img * (1 - scratches[..., None]) + mix((120, 120, 124), (150, 150, 154), scratches) * scratches[..., None]
    stripe = ((u + v) * 8) % 1.0 < 0.5
    lip = band(v, 0.88, 1.02)
    stripes = np.where(stripe[..., None], np.array([24, 24, 24.0]), np.array([238, 196, 30.0]))
    stripes = stripes * (0.85 + 0.3 * base[..., None])
    return img * (1 - lip[..., None]) + stripes * lip[..., None]


def wood(rng):
    # Planks along u, eight a repeat (a repeat a metre, so a crate of 1.5 m shows a dozen).
    u, v = coords()
    plank = np.floor(v * 8)
    offsets = rng.random(8)
    tones = 0.75 + 0.35 * rng.random(8)
    along = (u + offsets[plank.astype(int)]) % 1.0
    rings = np.sin((along * 3 + noise(rng, 8, octaves=3) * 2.5) * np.pi * 4) * 0.5 + 0.5
    base = 0.4 + 0.35 * rings + grain(rng, 0.12)
    img = mix((118, 76, 40), (186, 132, 78), np.clip(base, 0, 1)) * tones[plank.astype(int)][..., None]
    gaps = band((v * 8) % 1.0, -0.04, 0.04)
    nails = np.zeros_like(u)
    for x in (0.06, 0.56):
        nails += np.hypot(((u - x) % 1.0) * 8 - 0.0, ((v * 8) % 1.0) - 0.5) < 0.09
    img = img * (1 - 0.65 * gaps[..., None])
    return img * (1 - 0.4 * np.clip(nails, 0, 1)[..., None])


def grass(rng):
    # 8 m a repeat: tufts, clover patches and a few dry spots.
    base = noise(rng, 8) * 0.6 + noise(rng, 64, octaves=2) * 0.4 + grain(rng, 0.3)
    img = mix((52, 98, 34), (112, 160, 60), np.clip(base, 0, 1))
    dry = np.clip((noise(rng, 4) - 0.62) * 4, 0, 1)
    return img * (1 - dry[..., None] * 0.5) + mix((150, 140, 80), (150, 140, 80), dry) * dry[..., None] * 0.5


def sand(rng):
    # 8 m a repeat: wind ripples across v.
    u, v = coords()
    warp = noise(rng, 4, octaves=2)
    ripples = np.sin((v * 24 + warp * 3) * 2 * np.pi) * 0.5 + 0.5
    base = 0.45 + 0.25 * ripples + 0.3 * (noise(rng, 16) - 0.5) + grain(rng, 0.25)
    return mix((168, 138, 92), (210, 184, 134), np.clip(base, 0, 1))


def snow(rng):
    # 8 m a repeat: soft drifts with a blue tint in the hollows and a glitter of crystals.
    base = noise(rng, 6) * 0.8 + grain(rng, 0.12)
    img = mix((196, 210, 230), (250, 252, 255), np.clip(base, 0, 1))
    sparkle = (rng.random((SIZE, SIZE)) > 0.996)[..., None] * 30
    return np.clip(img + sparkle, 0, 255)


def dirt(rng):
    # 8 m a repeat: packed earth with pebbles and tyre-worn darker patches.
    base = noise(rng, 8) * 0.7 + grain(rng, 0.4) * 0.6
    img = mix((92, 66, 44), (150, 114, 80), np.clip(base, 0, 1))
    pebbles = np.clip((noise(rng, 64, octaves=1) - 0.8) * 8, 0, 1)
    img = img * (1 - pebbles[..., None]) + mix((150, 144, 134), (150, 144, 134), pebbles) * pebbles[..., None]
    worn = np.clip((noise(rng, 3) - 0.55) * 3, 0, 1)
    return img * (1 - 0.25 * worn[..., None])


def checker(rng):
    # A finish line's chequers: eight squares a repeat each way.
    u, v = coords()
    squares = ((np.floor(u * 8) + np.floor(v * 8)) % 2).astype(float)
    dirt_ = noise(rng, 16, octaves=2) * 0.15 + grain(rng, 0.06)
    return mix((22, 22, 24), (240, 240, 236), squares) * (0.92 + dirt_)[..., None]


def water(rng):
    # 8 m a repeat: deep blue with lighter ripple crests (the game scrolls it to make it flow).
    u, v = coords()
    warp = noise(rng, 4, octaves=2)
    crests = np.sin((v * 10 + warp * 4 + np.sin(u * 2 * np.pi * 2) * 0.3) * 2 * np.pi) * 0.5 + 0.5
    base = 0.35 * noise(rng, 8) + 0.45 * crests ** 3 + grain(rng, 0.08)
    return mix((20, 62, 120), (90, 160, 210), np.clip(base, 0, 1))


def particle():
    """A soft round puff, white, its alpha falling smoothly from the middle to nothing at the
    edge; the renderer tints it (smoke grey, dust brown, a flame's orange)."""
    size = 64
    c = (np.arange(size) + 0.5) / size * 2 - 1
    x, y = np.meshgrid(c, c)
    r = np.clip(np.hypot(x, y), 0, 1)
    rng = np.random.default_rng(11)
    lumps = 0.85 + 0.15 * rng.random((size, size))
    alpha = (1 - r * r) ** 2 * lumps
    rgba = np.zeros((size, size, 4))
    rgba[..., :3] = 255
    rgba[..., 3] = np.clip(alpha, 0, 1) * 255
    return rgba


SURFACES = {
    "asphalt": asphalt,
    "concrete": concrete,
    "metal": metal,
    "wood": wood,
    "grass": grass,
    "sand": sand,
    "snow": snow,
    "dirt": dirt,
    "checker": checker,
    "water": water,
}


def save(array, path, mode):
    Image.fromarray(np.clip(np.round(array), 0, 255).astype(np.uint8), mode).save(path, optimize=True)


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    out = os.path.join(content, "textures")
    os.makedirs(out, exist_ok=True)
    for i, (name, draw) in enumerate(SURFACES.items()):
        save(draw(np.random.default_rng(1000 + i)), os.path.join(out, name + ".png"), "RGB")
    save(particle(), os.path.join(out, "particle.png"), "RGBA")


if __name__ == "__main__":
    main()
