#!/usr/bin/env python3
"""Draws the game's 3D models and writes them as glTF 2.0 binary files (content/models/*.glb).

The cars take their sizes from content/cars.json (body, wheel positions, wheel radius, rest
suspension, catalogue colour), so a model always fits the car the physics drives. Every model is
built from a few shapes (lofted bodies, turned profiles, boxes, tubes) with flat or turned
normals, one primitive per material; the files hold nothing outside themselves (one buffer in
the file's own binary chunk, no URIs).

Geometry is worked out in the game's axes (+X right, +Y up, +Z forward) and written in glTF's
(+X left): x is mirrored and every triangle's winding reversed on the way out.

Nodes the game drives, by name: WheelFL, WheelFR, WheelRL, WheelRR (at the wheel centres, axle
along X), Body (the sprung part), BrakeLights (the tail-lamp lenses, under Body) and Exhaust (an
empty node at the pipe's end, pointing backwards, under Body). Props: Coin, Bottle, Arch, Gate,
Crate, Cone, Tower/Hub/Blade (windmill), Arm/Head (hammer).

A few materials carry a base colour texture (the finish banner, the crate's planks, the
nitro bottle's label, the cars' number plates), drawn here with Pillow at 256 x 256 and
embedded in the file as PNG; the corners of those materials carry texture coordinates (0, 0 the
picture's top left corner). The game shows one picture a mesh.

Needs Debian's python3, python3-numpy, python3-pil and fonts-dejavu-core:
scripts/make_models.py [OUT_DIR]
"""

import io
import json
import math
import os
import struct
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAX_CAR_TRIANGLES = 5000


# ----------------------------------------------------------------------------------------------
# Materials


def hex_colour(text):
    text = text.lstrip("#")
    return [int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4)]


def srgb_to_linear(c):
    return [((x + 0.055) / 1.055) ** 2.4 if x > 0.04045 else x / 12.92 for x in c]


class Material:
    """A glTF metallic-roughness material. Colours are given as the game shows them (sRGB);
    the file holds linear factors as glTF asks."""

    def __init__(self, name, colour, metallic=0.0, roughness=0.7, emissive=None, picture=None):
        self.name = name
        self.colour = list(colour)
        self.metallic = metallic
        self.roughness = roughness
        self.emissive = emissive
        self.picture = picture  # a function drawing the base colour texture (a PIL image)

    def to_json(self):
        m = {
            "name": self.name,
            "pbrMetallicRoughness": {
                "baseColorFactor": srgb_to_linear(self.colour) + [1.0],
                "metallicFactor": self.metallic,
                "roughnessFactor": self.roughness,
            },
        }
        if self.emissive:
            m["emissiveFactor"] = srgb_to_linear(self.emissive)
        return m


TYRE = Material("tyre", [0.09, 0.09, 0.10], roughness=0.95)
TRIM = Material("trim", [0.16, 0.16, 0.18], roughness=0.8)
CHROME = Material("chrome", [0.82, 0.84, 0.88], metallic=1.0, roughness=0.2)
RIM = Material("rim", [0.70, 0.72, 0.76], metallic=0.9, roughness=0.3)
GLASS = Material("glass", [0.16, 0.22, 0.30], metallic=0.2, roughness=0.1)
HEADLIGHT = Material("headlight", [1.0, 0.97, 0.82], roughness=0.2, emissive=[1.0, 0.95, 0.8])
BRAKE = Material("brake_light", [0.95, 0.12, 0.10], roughness=0.3, emissive=[0.5, 0.02, 0.02])
INDICATOR = Material("indicator", [1.0, 0.55, 0.1], roughness=0.3)
SEAT = Material("seat", [0.12, 0.11, 0.11], roughness=0.9)
DISC = Material("brake_disc", [0.30, 0.30, 0.32], metallic=0.8, roughness=0.5)
WELL = Material("wheel_well", [0.04, 0.04, 0.045], roughness=1.0)


# ----------------------------------------------------------------------------------------------
# Pictures: the base colour textures, 256 x 256 (the size the game draws them at)

PICTURE_SIDE = 256
BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def srgb8(colour):
    return tuple(int(round(c * 255)) for c in colour)


def banner_picture():
    """The finish banner, 1024 x 64 (four rows of black and white checks with FINISH on a
    white panel in the middle), folded into four strips of 256 x 64 one under the other: the
    banner's faces show them side by side."""
    w, h, cell = 1024, 64, 16
    banner = Image.new("RGB", (w, h), (245, 245, 245))
    d = ImageDraw.Draw(banner)
    for row in range(h // cell):
        for col in range(w // cell):
            if (row + col) % 2 == 0:
                d.rectangle([col * cell, row * cell, col * cell + cell - 1, row * cell + cell - 1],
                            fill=(14, 14, 14))
    panel = (w // 2 - 176, 4, w // 2 + 175, h - 5)
    d.rectangle(panel, fill=(245, 245, 245), outline=(200, 24, 20), width=4)
    d.text((w // 2, h // 2 + 1), "FINISH", font=ImageFont.truetype(BOLD_FONT, 46),
           fill=(200, 24, 20), anchor="mm")
    folded = Image.new("RGB", (PICTURE_SIDE, PICTURE_SIDE))
    for k in range(4):
        folded.paste(banner.crop((256 * k, 0, 256 * (k + 1), h)), (0, h * k))
    return folded


def planks_picture():
    """Three wooden planks across, with dark gaps between them, grain and a nail at each end
    (a tile: the crate shows one on every face)."""
    rng = np.random.default_rng(7)
    n = PICTURE_SIDE
    y, x = np.mgrid[0:n, 0:n].astype(float)
    plank = np.minimum((y / (n / 3)).astype(int), 2)
    # Grain: stretched bands of noise along each plank, wavy, darker and lighter.
    phase = rng.uniform(0, 2 * math.pi, size=(3, 4))
    grain = np.zeros((n, n))
    for k in range(4):
        freq = 0.16 * (k + 1)
        grain += np.sin(y * freq + np.sin(x / (23.0 + 9 * k) + phase[plank, k]) * 2.4 +
                        phase[plank, (k + 1) % 4]) / (k + 1)
    grain = grain / 2.1
    tone = np.array([1.0, 0.93, 1.05])[plank]
    base = np.array([0.74, 0.52, 0.28])
    rgb = base[None, None, :] * (tone * (0.86 + 0.14 * grain))[:, :, None]
    rgb = rgb * (1.0 + rng.normal(0.0, 0.025, size=(n, n)))[:, :, None]
    # The gaps between planks and at the tile's edge, where the next tile's plank begins.
    for edge in [0, n // 3, 2 * n // 3, n]:
        for dy in range(-2, 3):
            row = (edge + dy) % n
            rgb[row, :, :] *= 0.35 if abs(dy) < 2 else 0.7
    img = Image.fromarray((np.clip(rgb, 0, 1) * 255).astype(np.uint8), "RGB")
    d = ImageDraw.Draw(img)
    for k in range(3):
        cy = int((k + 0.5) * n / 3)
        for cx in (22, n - 23):
            d.ellipse([cx - 4, cy - 4, cx + 4, cy + 4], fill=(70, 60, 52))
            d.ellipse([cx - 2, cy - 3, cx + 1, cy], fill=(150, 140, 130))
    return img


def label_picture():
    """The nitro bottle's label, once round half the bottle: NITRO in bold white on red between
    white lines, big enough to read on a bottle a few dozen pixels tall (drawn 512 x 352 and
    squeezed; the bottle's band is half as long again as it is tall)."""
    w, h = 512, 352
    img = Image.new("RGB", (w, h), (205, 22, 18))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, w, 14], fill=(246, 246, 246))
    d.rectangle([0, h - 15, w, h], fill=(246, 246, 246))
    d.rectangle([0, 30, w, 37], fill=(255, 196, 20))
    d.rectangle([0, h - 38, w, h - 31], fill=(255, 196, 20))
    d.text((w // 2, h // 2 + 4), "NITRO", font=ImageFont.truetype(BOLD_FONT, 150),
           fill=(250, 250, 250), anchor="mm", stroke_width=4, stroke_fill=(90, 0, 0))
    return img.resize((PICTURE_SIDE, PICTURE_SIDE), Image.LANCZOS)


# Each car's racing number, by its place in content/cars.json; the plates share one picture.
RACING_NUMBERS = ["7", "23", "11", "42", "5", "88"]
PLATE_COLUMNS, PLATE_ROWS = 2, 3


def numbers_picture():
    """A sheet of number plates, two across and three down (one per car, in catalogue order):
    a black number on white inside a black edge."""
    img = Image.new("RGB", (PICTURE_SIDE, PICTURE_SIDE), (250, 250, 250))
    d = ImageDraw.Draw(img)
    cw, ch = PICTURE_SIDE / PLATE_COLUMNS, PICTURE_SIDE / PLATE_ROWS
    font = ImageFont.truetype(BOLD_FONT, 66)
    for k, number in enumerate(RACING_NUMBERS):
        x0, y0 = (k % PLATE_COLUMNS) * cw, (k // PLATE_COLUMNS) * ch
        d.rectangle([x0 + 1, y0 + 1, x0 + cw - 2, y0 + ch - 2], outline=(15, 15, 15), width=6)
        d.text((x0 + cw / 2, y0 + ch / 2 + 2), number, font=font, fill=(15, 15, 15), anchor="mm")
    return img


# ----------------------------------------------------------------------------------------------
# Geometry: triangles collected per material, in the game's axes


def normalized(v):
    n = np.linalg.norm(v)
    return v / n if n > 1e-9 else v


def translate(x, y, z):
    m = np.identity(4)
    m[:3, 3] = [x, y, z]
    return m


def rotate(axis, degrees):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    x, y, z = normalized(np.array(axis, dtype=float))
    return np.array([
        [c + x * x * (1 - c), x * y * (1 - c) - z * s, x * z * (1 - c) + y * s, 0],
        [y * x * (1 - c) + z * s, c + y * y * (1 - c), y * z * (1 - c) - x * s, 0],
        [z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, c + z * z * (1 - c), 0],
        [0, 0, 0, 1],
    ])


def scale(x, y, z):
    return np.diag([x, y, z, 1.0])


class Shape:
    """Triangles by material. Every triangle is wound so that cross(b - a, c - a) points out of
    its visible side (checked against a hint of which way is out)."""

    def __init__(self):
        self.parts = {}  # material name -> (material, positions, normals, indices, uvs)

    def _part(self, material):
        if material.name not in self.parts:
            self.parts[material.name] = (material, [], [], [], [])
        return self.parts[material.name]

    def triangle_count(self):
        return sum(len(p[3]) // 3 for p in self.parts.values())

    def add_polygon(self, material, points, outward, matrix=None, normals=None, uvs=None):
        """A flat convex polygon (or, with `normals`, one vertex normal each), fanned from its
        first point; `outward` is any vector pointing out of the visible side; `uvs`: each
        point's texture coordinates (zero without)."""
        pts = [np.array(p, dtype=float) for p in points]
        out = np.array(outward, dtype=float)
        if matrix is not None:
            pts = [(matrix @ np.append(p, 1.0))[:3] for p in pts]
            out = matrix[:3, :3] @ out
            if normals is not None:
                nm = np.linalg.inv(matrix[:3, :3]).T
                normals = [nm @ np.array(n, dtype=float) for n in normals]
        face = np.zeros(3)
        for i in range(1, len(pts) - 1):
            face += np.cross(pts[i] - pts[0], pts[i + 1] - pts[0])
        if np.linalg.norm(face) < 1e-12:
            return
        flip = np.dot(face, out) < 0
        if normals is None:
            n = normalized(face if not flip else -face)
            normals = [n] * len(pts)
        else:
            normals = [normalized(np.array(n, dtype=float)) for n in normals]
        _, positions, norms, indices, coords = self._part(material)
        base = len(positions)
        positions.extend(pts)
        norms.extend(normals)
        coords.extend(uvs if uvs is not None else [(0.0, 0.0)] * len(pts))
        for i in range(1, len(pts) - 1):
            tri = [base, base + i, base + i + 1]
            if flip:
                tri = [tri[0], tri[2], tri[1]]
            indices.extend(tri)

    def merge(self, other, matrix=None):
        """Adds another shape's triangles, moved by `matrix`; a mirroring matrix turns each
        triangle round so it still faces out."""
        m = np.identity(4) if matrix is None else matrix
        nm = np.linalg.inv(m[:3, :3]).T
        mirrored = np.linalg.det(m[:3, :3]) < 0
        for material, positions, normals, indices, uvs in other.parts.values():
            _, p, n, i, t = self._part(material)
            base = len(p)
            p.extend((m @ np.append(q, 1.0))[:3] for q in positions)
            n.extend(normalized(nm @ q) for q in normals)
            t.extend(uvs)
            for t in range(0, len(indices), 3):
                a, b, c = indices[t:t + 3]
                i.extend([base + a, base + c, base + b] if mirrored else
                         [base + a, base + b, base + c])


def box(shape, material, centre, size, matrix=None, skip=()):
    """An axis-aligned box (before `matrix`); `skip` names faces left out ("-y", "+z", ...)."""
    c = np.array(centre, dtype=float)
    h = np.array(size, dtype=float) / 2.0
    for axis in range(3):
        for sign in (-1, 1):
            name = ("-" if sign < 0 else "+") + "xyz"[axis]
            if name in skip:
                continue
            u, v = [a for a in range(3) if a != axis]
            pts = []
            for du, dv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = c.copy()
                p[axis] += sign * h[axis]
                p[u] += du * h[u]
                p[v] += dv * h[v]
                pts.append(p)
            out = np.zeros(3)
            out[axis] = sign
            shape.add_polygon(material, pts, out, matrix)


def pictured_box(shape, material, centre, size, matrix=None):
    """A box whose every face shows the whole of its material's picture, upright on the sides
    (v down the face) and along x and z on the top and bottom."""
    c = np.array(centre, dtype=float)
    h = np.array(size, dtype=float) / 2.0
    for axis in range(3):
        for sign in (-1, 1):
            # (u axis, u direction, v axis, v direction) as a viewer outside the face sees it.
            u_axis, v_axis = (2, 1) if axis == 0 else (0, 1) if axis == 2 else (0, 2)
            u_dir = sign if axis == 0 else -sign if axis == 2 else 1
            v_dir = -1 if axis != 1 else -sign
            pts, uvs = [], []
            for du, dv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = c.copy()
                p[axis] += sign * h[axis]
                p[u_axis] += du * h[u_axis]
                p[v_axis] += dv * h[v_axis]
                pts.append(p)
                uvs.append(((du * u_dir + 1) / 2, (dv * v_dir + 1) / 2))
            out = np.zeros(3)
            out[axis] = sign
            shape.add_polygon(material, pts, out, matrix, uvs=uvs)


def wedge_box(shape, material, centre, size, top_inset_z=(0.0, 0.0), matrix=None):
    """A box whose top face is shorter than its bottom by `top_inset_z` (front, back): a
    bumper or a scoop with sloped ends."""
    cx, cy, cz = centre
    hx, hy, hz = [s / 2.0 for s in size]
    f, b = top_inset_z
    bottom = [(-hx, cy - hy, cz - hz), (hx, cy - hy, cz - hz), (hx, cy - hy, cz + hz),
              (-hx, cy - hy, cz + hz)]
    top = [(-hx, cy + hy, cz - hz + b), (hx, cy + hy, cz - hz + b), (hx, cy + hy, cz + hz - f),
           (-hx, cy + hy, cz + hz - f)]
    bottom = [(x + cx, y, z) for x, y, z in bottom]
    top = [(x + cx, y, z) for x, y, z in top]
    loft_rings(shape, [bottom, top], lambda seg, face: material, matrix, caps=True,
               centre_hint=(cx, cy, cz))


def loft_rings(shape, rings, material_of, matrix=None, caps=True, centre_hint=None):
    """Quads between consecutive closed rings of the same point count, flat shaded; the end
    rings are closed with flat caps. `material_of(segment, face)` picks each quad's material
    (face i joins ring points i and i + 1). Out is away from each ring's centre."""
    rings = [[np.array(p, dtype=float) for p in ring] for ring in rings]
    centres = [sum(r) / len(r) for r in rings]
    for s in range(len(rings) - 1):
        a, b = rings[s], rings[s + 1]
        mid = (centres[s] + centres[s + 1]) / 2.0
        for i in range(len(a)):
            j = (i + 1) % len(a)
            quad = [a[i], a[j], b[j], b[i]]
            centre = sum(quad) / 4.0
            out = centre - mid
            # Drop the axis component of the hint, so a long loft's sides point sideways.
            axis = normalized(centres[s + 1] - centres[s])
            if np.linalg.norm(axis) > 0:
                side = out - np.dot(out, axis) * axis
                if np.linalg.norm(side) > 1e-6:
                    out = side
            # A collapsed quad (two points equal) is drawn as a triangle.
            pts = []
            for p in quad:
                if not pts or np.linalg.norm(p - pts[-1]) > 1e-7:
                    pts.append(p)
            if len(pts) > 3 and np.linalg.norm(pts[0] - pts[-1]) < 1e-7:
                pts.pop()
            if len(pts) >= 3:
                shape.add_polygon(material_of(s, i), pts, out, matrix)
    if caps:
        inner = centres[1] if len(rings) > 1 else centres[0]
        shape.add_polygon(material_of(-1, -1), rings[0], rings[0][0] * 0 + (centres[0] - inner)
                          if len(rings) > 1 else np.array([0, 0, -1.0]), matrix)
        inner = centres[-2] if len(rings) > 1 else centres[-1]
        shape.add_polygon(material_of(len(rings), -1), rings[-1], centres[-1] - inner, matrix)


def lathe(shape, material_of, profile, segments, matrix=None, start=0.0, sweep=360.0,
          smooth=True):
    """Turns a profile of (radius, height) points about the local Y axis. Each band between
    two profile points gets `material_of(band, segment)`; normals are smooth around the axis
    and flat along the profile, so edges of the profile stay crisp."""
    steps = segments
    angles = [math.radians(start + sweep * k / segments) for k in range(steps + 1)]
    for band in range(len(profile) - 1):
        (r0, h0), (r1, h1) = profile[band], profile[band + 1]
        if abs(r0 - r1) < 1e-9 and abs(h0 - h1) < 1e-9:
            continue
        # The profile's own normal in (radius, height): right of the direction of travel.
        dr, dh = r1 - r0, h1 - h0
        pn = normalized(np.array([dh, -dr]))
        for k in range(steps):
            a0, a1 = angles[k], angles[k + 1]
            mat = material_of(band, k)
            pts, nrm = [], []
            for r, h, a in ((r0, h0, a0), (r0, h0, a1), (r1, h1, a1), (r1, h1, a0)):
                pts.append((r * math.cos(a), h, r * math.sin(a)))
            if smooth:
                for a in (a0, a1, a1, a0):
                    nrm.append((pn[0] * math.cos(a), pn[1], pn[0] * math.sin(a)))
            am = (a0 + a1) / 2
            outward = (pn[0] * math.cos(am), pn[1], pn[0] * math.sin(am))
            # Where the profile touches the axis two corners meet: draw a triangle.
            keep = [i for i in range(4) if not (i == 1 and r0 < 1e-9) and
                    not (i == 3 and r1 < 1e-9)]
            pts = [pts[i] for i in keep]
            if smooth:
                nrm = [nrm[i] for i in keep]
            shape.add_polygon(mat, pts, outward, matrix, nrm if smooth else None)


def tube(shape, material, a, b, radius, segments=8):
    """A closed round bar from point a to point b."""
    a = np.array(a, dtype=float)
    b = np.array(b, dtype=float)
    axis = b - a
    length = np.linalg.norm(axis)
    y = axis / length
    helper = np.array([1.0, 0, 0]) if abs(y[0]) < 0.9 else np.array([0, 0, 1.0])
    x = normalized(np.cross(helper, y))
    z = np.cross(x, y)
    m = np.identity(4)
    m[:3, 0], m[:3, 1], m[:3, 2], m[:3, 3] = x, y, z, a
    prof = [(0.0, 0.0), (radius, 0.0), (radius, length), (0.0, length)]
    lathe(shape, lambda band, k: material, prof, segments, m)


def cylinder_x(shape, material, centre, radius, length, segments=12, caps=True):
    """A round bar along X."""
    m = translate(*centre) @ rotate((0, 0, 1), -90)
    prof = [(0.0, -length / 2), (radius, -length / 2), (radius, length / 2), (0.0, length / 2)]
    if not caps:
        prof = prof[1:3]
    lathe(shape, lambda band, k: material, prof, segments, m)


def cylinder_z(shape, material, centre, radius, length, segments=12):
    m = translate(*centre) @ rotate((1, 0, 0), 90)
    prof = [(0.0, -length / 2), (radius, -length / 2), (radius, length / 2), (0.0, length / 2)]
    lathe(shape, lambda band, k: material, prof, segments, m)


# ----------------------------------------------------------------------------------------------
# Cars


def section(hw_bottom, y_bottom, hw_top, y_top, chamfer, hw_mid=None, y_mid=None):
    """A car body's cross-section at one station, as a closed ring (right side first, then the
    left mirrored): a chamfered bottom, an optional shoulder and a chamfered top."""
    c = min(chamfer, (y_top - y_bottom) * 0.3)
    right = [(hw_bottom - c, y_bottom), (hw_bottom, y_bottom + c)]
    if hw_mid is not None:
        right.append((hw_mid, y_mid))
    right += [(hw_top, y_top - c), (hw_top - c, y_top)]
    left = [(-x, y) for x, y in reversed(right)]
    return right + left


def body_loft(shape, paint, stations, chamfer=0.07, underside=TRIM):
    """The painted body from stations (z, y_bottom, y_top, half width at the bottom, at the
    shoulder and at the top, shoulder height) ordered back to front."""
    rings = []
    for st in stations:
        z, yb, yt, hwb, hwm, hwt, ym = st
        ring = section(hwb, yb, hwt, yt, chamfer, hwm, ym)
        rings.append([(x, y, z) for x, y in ring])
    count = len(rings[0])

    def mat(seg, face):
        if face == count - 1:
            return underside
        return paint

    loft_rings(shape, rings, mat)


def greenhouse(shape, paint, stations, glass=GLASS, roof_segments=(1,)):
    """The cabin: stations (z, y_base, y_top, half width at the base, at the top) back to front.
    Sides are glass with painted pillars at every inner station; the top of the segments listed
    in `roof_segments` is the painted roof, the others (windscreen, rear window) glass."""
    rings = []
    for z, yb, yt, hwb, hwt in stations:
        rings.append([(hwb, yb, z), (hwt, yt, z), (-hwt, yt, z), (-hwb, yb, z)])

    def mat(seg, face):
        if face == 1 and seg in roof_segments:
            return paint
        if face == 3:
            return paint
        return glass

    loft_rings(shape, rings, mat, caps=False)
    # Pillars: thin painted strips standing out of the side glass at each inner station.
    for z, yb, yt, hwb, hwt in stations[1:-1]:
        for side in (-1, 1):
            a = np.array([side * (hwb + 0.008), yb, z])
            b = np.array([side * (hwt + 0.008), yt, z])
            d = 0.06
            pts = [a + [0, 0, -d], a + [0, 0, d], b + [0, 0, d], b + [0, 0, -d]]
            shape.add_polygon(paint, pts, [side, 0, 0])
    # The windscreen's and rear window's edges (A and C pillars).
    for end in (0, -1):
        z0, yb0, yt0, hwb0, hwt0 = stations[end]
        z1, yb1, yt1, hwb1, hwt1 = stations[1 if end == 0 else -2]
        for side in (-1, 1):
            a = np.array([side * (hwb0 + 0.008), yb0, z0])
            b = np.array([side * (hwt1 + 0.008), yt1, z1])
            along = normalized(b - a)
            off = normalized(np.cross(along, [side, 0, 0])) * 0.045
            pts = [a - off, a + off, b + off, b - off]
            shape.add_polygon(paint, pts, [side, 0, 0])


def wheel(radius, width, outward, tread=False, spokes=5, rim_colour=RIM, segments=18):
    """A tyre with a spoked rim on its outer face (the side `outward` in x, -1 or 1), centred
    on the origin with the axle along X."""
    s = Shape()
    w = width / 2.0
    sh = min(0.05, radius * 0.15)
    rim_r = radius * 0.64
    # Turned about Y, then Y laid onto +X: the face at height +w is the outer face.
    to_x = rotate((0, 0, 1), -90)
    tyre = [(rim_r, -w), (radius - sh, -w), (radius, -w + sh), (radius, w - sh),
            (radius - sh, w), (rim_r, w)]
    lathe(s, lambda band, k: TYRE, tyre, segments, to_x)
    if tread:
        # Chunky blocks across the tread on every other segment.
        for k in range(0, segments, 2):
            a0 = 360.0 * (k + 0.15) / segments
            prof = [(radius, -w + sh), (radius + 0.035, -w + sh + 0.01),
                    (radius + 0.035, w - sh - 0.01), (radius, w - sh)]
            lathe(s, lambda band, k: TYRE, prof, 1, to_x, a0, 360.0 * 0.7 / segments)
    # The rim: a lip and a dish down to the spokes, a dark disc behind them so the rim cannot
    # be seen through, spokes out from the hub and a chrome hub cap.
    dish = [(rim_r, w), (rim_r * 0.92, w - 0.012), (rim_r * 0.86, w - 0.035)]
    lathe(s, lambda band, k: rim_colour, dish, segments, to_x)
    back = w - 0.055
    lathe(s, lambda band, k: DISC, [(rim_r * 0.9, back), (0.0, back)], 12, to_x)
    hub_r = rim_r * 0.26
    length = rim_r * 0.88 - hub_r * 0.7
    for k in range(spokes):
        m = rotate((1, 0, 0), 360.0 * k / spokes)
        box(s, rim_colour, (w - 0.04, hub_r * 0.7 + length / 2, 0.0),
            (0.03, length, rim_r * 0.2), m, skip=("-x",))
    cap = [(hub_r, 0.0), (hub_r, 0.03), (hub_r * 0.6, 0.05), (0.0, 0.055)]
    lathe(s, lambda band, k: CHROME, cap, 10, translate(w - 0.05, 0, 0) @ to_x)
    if outward > 0:
        return s
    mirrored = Shape()
    mirrored.merge(s, scale(-1, 1, 1))
    return mirrored


def wheel_well(shape, centre, radius, side, width):
    """The dark wheel well seen on the body's side around a wheel's upper half, with a lip
    round its edge; `centre` is where the well's face lies (just inside the tyre's face)."""
    x, y, z = centre
    r = radius + 0.05
    segs = 10
    rim = [(x, y + r * math.sin(math.pi * k / segs), z + r * math.cos(math.pi * k / segs))
           for k in range(segs + 1)]
    for a, b in zip(rim, rim[1:]):
        shape.add_polygon(WELL, [(x, y, z), a, b], (side, 0, 0))
    # The lip: turned about Y, Y laid onto X, upper half only.
    m = translate(x - side * width / 2, y, z) @ rotate((0, 0, 1), -90)
    lip = [(r, 0.0), (r + 0.07, 0.0), (r + 0.07, width), (r, width), (r, 0.0)]
    lathe(shape, lambda band, k: TRIM, lip, segs, m, start=90.0, sweep=180.0, smooth=False)


class CarBuild:
    """What one car's generator fills: the body's shapes, the brake-light lenses and where the
    exhaust ends."""

    def __init__(self, spec):
        self.spec = spec
        t = spec["tuning"]
        self.radius = t["wheelRadius"]
        self.susp = t["suspensionDistance"]
        self.wheels = [np.array(p, dtype=float) - [0, self.susp, 0] for p in t["wheelPositions"]]
        self.size = t["bodySize"]
        self.ground = self.wheels[0][1] - self.radius
        self.front_axle = self.wheels[0][2]
        self.rear_axle = self.wheels[2][2]
        self.track = abs(self.wheels[0][0])
        self.paint = Material("paint", hex_colour(spec["colour"]), metallic=0.4, roughness=0.35)
        self.body = Shape()
        self.lights = Shape()
        self.exhaust = (0.0, 0.0, 0.0)
        self.tyre_width = 0.26
        self.tread = False
        self.spokes = 5
        self.rim = RIM

    def y(self, above_ground):
        return self.ground + above_ground

    def arches(self):
        """Wells and lips over every wheel, just inside the tyres' outer faces."""
        for w in self.wheels:
            side = 1 if w[0] > 0 else -1
            face = abs(w[0]) + self.tyre_width / 2 - 0.025
            wheel_well(self.body, (side * face, w[1], w[2]), self.radius, side, 0.06)

    def lamps(self, z_front, z_back, y_head, y_tail, hw_head, hw_tail, size_head=(0.28, 0.1),
              size_tail=(0.26, 0.1), round_head=None):
        """Head lamps on the front face, brake-light lenses on the back one, at half widths.
        The head lamps are boxes, or round ones when `round_head` gives (radius, depth,
        segments)."""
        for side in (-1, 1):
            if round_head:
                radius, depth, segments = round_head
                cylinder_z(self.body, HEADLIGHT, (side * hw_head, y_head, z_front), radius, depth,
                           segments)
            else:
                box(self.body, HEADLIGHT, (side * hw_head, y_head, z_front),
                    (size_head[0], size_head[1], 0.04))
            box(self.lights, BRAKE, (side * hw_tail, y_tail, z_back),
                (size_tail[0], size_tail[1], 0.04))

    def wheel(self, outward):
        """One of the car's wheels, its rim turned `outward` (-1 left, 1 right)."""
        return wheel(self.radius, self.tyre_width, outward, self.tread, self.spokes, self.rim)

    def pipe(self, x, y, z_end, length=0.35, radius=0.05):
        cylinder_z(self.body, CHROME, (x, y, z_end + length / 2), radius, length, 10)
        cylinder_z(self.body, TRIM, (x, y, z_end + 0.005), radius * 0.7, 0.02, 10)
        self.exhaust = (x, y, z_end)

    def mirrors(self, z, y, hw):
        for side in (-1, 1):
            box(self.body, self.paint, (side * (hw + 0.08), y, z), (0.14, 0.09, 0.07))
            box(self.body, TRIM, (side * (hw + 0.02), y - 0.03, z), (0.05, 0.03, 0.05))


def hatchback(car):
    """Runabout: short bonnet, tall cabin that runs almost to the back, upright hatch."""
    y = car.y
    zf, zr = 1.98, -1.95
    hw = 0.86
    car.body.parts.clear()
    body_loft(car.body, car.paint, [
        (zr, y(0.28), y(0.95), hw - 0.05, hw, hw - 0.06, y(0.55)),
        (zr + 0.15, y(0.24), y(1.02), hw, hw + 0.02, hw - 0.04, y(0.58)),
        (car.rear_axle, y(0.24), y(1.02), hw, hw + 0.03, hw - 0.04, y(0.6)),
        (0.4, y(0.24), y(1.0), hw, hw + 0.03, hw - 0.04, y(0.6)),
        (car.front_axle - 0.35, y(0.24), y(0.9), hw, hw + 0.03, hw - 0.05, y(0.58)),
        (zf - 0.2, y(0.26), y(0.8), hw - 0.02, hw, hw - 0.1, y(0.55)),
        (zf, y(0.32), y(0.66), hw - 0.1, hw - 0.08, hw - 0.18, y(0.5)),
    ])
    greenhouse(car.body, car.paint, [
        (zr + 0.12, y(1.0), y(1.36), hw - 0.06, hw - 0.15),
        (zr + 0.3, y(1.02), y(1.46), hw - 0.05, hw - 0.13),
        (-0.35, y(1.02), y(1.48), hw - 0.05, hw - 0.13),
        (0.3, y(1.0), y(1.45), hw - 0.05, hw - 0.15),
        (1.2, y(0.92), y(0.98), hw - 0.07, hw - 0.1),
    ], roof_segments=(1, 2))
    # Roof spoiler over the hatch.
    wedge_box(car.body, car.paint, (0, y(1.47), zr + 0.3), (1.3, 0.05, 0.26), (0.0, 0.1))
    car.arches()
    # Bumpers, grille, number plate.
    box(car.body, TRIM, (0, y(0.36), zf + 0.03), (1.66, 0.2, 0.16))
    box(car.body, TRIM, (0, y(0.36), zr - 0.03), (1.66, 0.2, 0.16))
    box(car.body, TRIM, (0, y(0.6), zf - 0.005), (0.9, 0.12, 0.04))
    box(car.body, CHROME, (0, y(0.58), zr - 0.01), (0.5, 0.12, 0.03))
    car.lamps(zf - 0.03, zr - 0.015, y(0.62), y(0.82), 0.6, 0.66, (0.26, 0.12), (0.18, 0.2))
    car.mirrors(0.95, y(1.05), hw - 0.04)
    car.pipe(-0.5, y(0.26), zr - 0.08, 0.3, 0.045)


def buggy(car):
    """Dune Hopper: a low open tub with seats, a tube roll cage, the engine out at the back and
    big exposed wheels."""
    y = car.y
    car.tyre_width = 0.34
    car.tread = True
    car.spokes = 6
    zf, zr = 1.75, -1.55
    hw = 0.62
    body_loft(car.body, car.paint, [
        (zr, y(0.4), y(0.75), hw - 0.1, hw - 0.05, hw - 0.1, y(0.6)),
        (car.rear_axle + 0.2, y(0.32), y(0.8), hw, hw, hw - 0.04, y(0.6)),
        (0.6, y(0.3), y(0.78), hw, hw, hw - 0.04, y(0.6)),
        (car.front_axle - 0.25, y(0.34), y(0.68), hw - 0.08, hw - 0.06, hw - 0.12, y(0.55)),
        (zf, y(0.42), y(0.56), hw - 0.28, hw - 0.28, hw - 0.3, y(0.5)),
    ], chamfer=0.05)
    # Cockpit floor and seats.
    box(car.body, SEAT, (0, y(0.8), 0.05), (1.05, 0.04, 1.1))
    for side in (-1, 1):
        box(car.body, SEAT, (side * 0.27, y(0.95), -0.25), (0.4, 0.25, 0.42))
        wedge_box(car.body, SEAT, (side * 0.27, y(1.3), -0.45), (0.4, 0.5, 0.12), (0.03, 0.0))
    # Roll cage: two hoops joined by rails, with a front bar down to the nose.
    cage = TRIM
    r = 0.035
    hoop_back, hoop_front = -0.62, 0.55
    top = y(1.62)
    for z in (hoop_back, hoop_front):
        pts = [(-0.58, y(0.78), z), (-0.5, top - 0.08, z), (-0.4, top, z), (0.4, top, z),
               (0.5, top - 0.08, z), (0.58, y(0.78), z)]
        if z == hoop_front:
            pts = [(p[0] * 0.92, p[1] if p[1] < top - 0.01 else top - 0.04, p[2] + (0.25 if p[1] > y(1.2) else 0.0))
                   for p in pts]
        for a, b in zip(pts, pts[1:]):
            tube(car.body, cage, a, b, r)
    for side in (-1, 1):
        tube(car.body, cage, (side * 0.4, top, hoop_back), (side * 0.368, top - 0.04, hoop_front + 0.25), r)
        tube(car.body, cage, (side * 0.53, y(0.78), hoop_front), (side * 0.2, y(0.66), zf - 0.1), r)
        # Rear struts to the engine frame.
        tube(car.body, cage, (side * 0.4, top, hoop_back), (side * 0.42, y(0.82), zr + 0.1), r)
    tube(car.body, cage, (-0.2, y(0.66), zf - 0.1), (0.2, y(0.66), zf - 0.1), r)
    # Light bar on the cage with four lamps.
    for k in range(4):
        x = -0.3 + 0.2 * k
        cylinder_z(car.body, HEADLIGHT, (x, top + 0.02, hoop_front + 0.32), 0.06, 0.08, 8)
    box(car.body, CHROME, (0, top + 0.02, hoop_front + 0.26), (0.78, 0.05, 0.05))
    # Engine block behind the seats.
    box(car.body, Material("engine", [0.35, 0.35, 0.37], metallic=0.6, roughness=0.5),
        (0, y(0.9), zr + 0.35), (0.7, 0.35, 0.5))
    box(car.body, TRIM, (0, y(1.1), zr + 0.35), (0.5, 0.06, 0.4))
    # Spare tyre on the tail.
    spare = wheel(car.radius * 0.7, 0.2, 1, tread=True, spokes=5, segments=14)
    car.body.merge(spare, translate(0, y(1.05), zr - 0.02) @ rotate((0, 1, 0), 90))
    # Front lamps on the nose, small tail lenses on the back panel.
    car.lamps(zf + 0.02, zr - 0.015, y(0.5), y(0.62), 0.22, 0.42, size_tail=(0.14, 0.1),
              round_head=(0.07, 0.05, 10))
    box(car.body, TRIM, (0, y(0.38), zf + 0.05), (0.9, 0.1, 0.12))
    car.pipe(0.25, y(0.95), zr - 0.12, 0.45, 0.055)


def coupe(car):
    """Street Arrow: low and long, a long bonnet and a fastback running to a ducktail."""
    y = car.y
    zf, zr = 2.12, -2.08
    hw = 0.85
    body_loft(car.body, car.paint, [
        (zr, y(0.3), y(0.74), hw - 0.08, hw - 0.04, hw - 0.12, y(0.55)),
        (zr + 0.2, y(0.22), y(0.8), hw, hw + 0.02, hw - 0.06, y(0.55)),
        (car.rear_axle, y(0.2), y(0.8), hw, hw + 0.04, hw - 0.06, y(0.56)),
        (0.0, y(0.2), y(0.76), hw - 0.02, hw, hw - 0.08, y(0.52)),
        (car.front_axle, y(0.2), y(0.7), hw, hw + 0.03, hw - 0.06, y(0.52)),
        (zf - 0.2, y(0.22), y(0.6), hw - 0.04, hw - 0.02, hw - 0.14, y(0.46)),
        (zf, y(0.28), y(0.46), hw - 0.16, hw - 0.14, hw - 0.24, y(0.4)),
    ])
    greenhouse(car.body, car.paint, [
        (zr + 0.35, y(0.8), y(0.84), hw - 0.1, hw - 0.12),
        (-0.5, y(0.8), y(1.2), hw - 0.08, hw - 0.22),
        (0.15, y(0.79), y(1.22), hw - 0.08, hw - 0.22),
        (0.95, y(0.74), y(0.78), hw - 0.08, hw - 0.12),
    ], roof_segments=(1,))
    # Ducktail lip and a bonnet bulge.
    wedge_box(car.body, car.paint, (0, y(0.82), zr + 0.15), (1.5, 0.06, 0.26), (0.12, 0.0))
    wedge_box(car.body, car.paint, (0, y(0.72), 1.5), (0.7, 0.06, 0.9), (0.3, 0.3))
    car.arches()
    box(car.body, TRIM, (0, y(0.3), zf + 0.02), (1.5, 0.14, 0.14))
    box(car.body, TRIM, (0, y(0.32), zr - 0.02), (1.6, 0.16, 0.14))
    box(car.body, TRIM, (0, y(0.4), zf - 0.004), (0.8, 0.08, 0.04))
    car.lamps(zf - 0.05, zr - 0.01, y(0.5), y(0.62), 0.56, 0.58, (0.34, 0.07), (0.44, 0.08))
    car.mirrors(0.9, y(0.86), hw - 0.06)
    for side in (-1, 1):
        car.pipe(side * 0.35, y(0.24), zr - 0.06, 0.3, 0.045)
    car.exhaust = (0.0, y(0.24), zr - 0.06)


def pickup(car):
    """Brick Hauler: a tall, square cab and a long open bed, a bull bar in front."""
    y = car.y
    car.tyre_width = 0.3
    car.tread = True
    car.spokes = 6
    zf, zr = 2.32, -2.3
    hw = 0.98
    cab_back = -0.35
    # Bonnet and front wings, the cab's lower half and the bed sides as one body.
    body_loft(car.body, car.paint, [
        (zr, y(0.4), y(1.12), hw, hw, hw, y(0.8)),
        (car.rear_axle, y(0.38), y(1.12), hw, hw + 0.02, hw, y(0.8)),
        (cab_back, y(0.38), y(1.12), hw, hw + 0.02, hw, y(0.8)),
        (car.front_axle - 0.4, y(0.38), y(1.12), hw, hw + 0.02, hw - 0.02, y(0.8)),
        (zf - 0.15, y(0.4), y(1.06), hw, hw + 0.01, hw - 0.04, y(0.8)),
        (zf, y(0.46), y(1.0), hw - 0.05, hw - 0.04, hw - 0.08, y(0.8)),
    ], chamfer=0.05)
    # The bed's floor, sunk into the body, with its inner walls darker.
    bed_front, bed_back = cab_back - 0.05, zr + 0.05
    bed_len = bed_front - bed_back
    bed_mid = (bed_front + bed_back) / 2
    liner = Material("bed_liner", [0.12, 0.12, 0.13], roughness=0.95)
    box(car.body, liner, (0, y(1.125), bed_mid), (2 * hw - 0.14, 0.01, bed_len - 0.04))
    for side in (-1, 1):
        box(car.body, car.paint, (side * (hw - 0.04), y(1.2), bed_mid), (0.08, 0.16, bed_len))
    box(car.body, car.paint, (0, y(1.2), bed_back - 0.02), (2 * hw, 0.16, 0.08))
    # Cab.
    greenhouse(car.body, car.paint, [
        (cab_back, y(1.12), y(1.8), hw - 0.02, hw - 0.08),
        (cab_back + 0.25, y(1.12), y(1.82), hw - 0.02, hw - 0.08),
        (0.75, y(1.12), y(1.8), hw - 0.02, hw - 0.1),
        (1.2, y(1.1), y(1.13), hw - 0.04, hw - 0.06),
    ], roof_segments=(0, 1))
    box(car.body, car.paint, (0, y(1.5), cab_back - 0.01), (2 * hw - 0.06, 0.62, 0.03))
    # Roof lights.
    for k in range(3):
        box(car.body, INDICATOR, (-0.25 + 0.25 * k, y(1.85), 0.6), (0.12, 0.05, 0.06))
    car.arches()
    # Bull bar, grille, step bumper.
    box(car.body, CHROME, (0, y(0.8), zf + 0.005), (1.3, 0.36, 0.03))
    for k in range(5):
        box(car.body, TRIM, (0, y(0.66) + 0.07 * k, zf + 0.02), (1.24, 0.025, 0.02))
    for side in (-1, 1):
        tube(car.body, CHROME, (side * 0.55, y(0.35), zf + 0.18), (side * 0.55, y(1.0), zf + 0.18), 0.04)
    tube(car.body, CHROME, (-0.58, y(1.0), zf + 0.18), (0.58, y(1.0), zf + 0.18), 0.04)
    tube(car.body, CHROME, (-0.58, y(0.55), zf + 0.18), (0.58, y(0.55), zf + 0.18), 0.04)
    box(car.body, TRIM, (0, y(0.42), zr - 0.06), (2 * hw - 0.1, 0.14, 0.16))
    car.lamps(zf - 0.04, zr - 0.03, y(0.86), y(0.95), 0.8, 0.9, (0.26, 0.18), (0.12, 0.3))
    car.mirrors(1.05, y(1.3), hw - 0.02)
    car.pipe(0.6, y(0.34), zr - 0.05, 0.3, 0.05)


def racer(car):
    """Slipstream: a low wedge with a cab-forward canopy, side pods and a tall rear wing."""
    y = car.y
    zf, zr = 2.12, -2.1
    hw = 0.9
    car.spokes = 10
    body_loft(car.body, car.paint, [
        (zr, y(0.24), y(0.7), hw - 0.04, hw, hw - 0.14, y(0.5)),
        (car.rear_axle - 0.35, y(0.16), y(0.76), hw, hw + 0.04, hw - 0.08, y(0.52)),
        (car.rear_axle + 0.3, y(0.16), y(0.76), hw, hw + 0.04, hw - 0.1, y(0.52)),
        (-0.4, y(0.16), y(0.68), hw - 0.02, hw, hw - 0.16, y(0.46)),
        (car.front_axle - 0.45, y(0.16), y(0.6), hw - 0.02, hw, hw - 0.14, y(0.44)),
        (car.front_axle, y(0.16), y(0.72), hw, hw + 0.04, hw - 0.08, y(0.5)),
        (zf - 0.15, y(0.16), y(0.5), hw - 0.02, hw, hw - 0.16, y(0.36)),
        (zf, y(0.16), y(0.3), hw - 0.14, hw - 0.12, hw - 0.3, y(0.24)),
    ], chamfer=0.06)
    greenhouse(car.body, car.paint, [
        (-0.95, y(0.68), y(0.74), hw - 0.24, hw - 0.28),
        (-0.55, y(0.67), y(1.08), hw - 0.22, hw - 0.4),
        (0.0, y(0.64), y(1.1), hw - 0.22, hw - 0.4),
        (0.75, y(0.56), y(0.6), hw - 0.22, hw - 0.3),
    ], roof_segments=(1,))
    # Side intakes.
    for side in (-1, 1):
        box(car.body, TRIM, (side * (hw - 0.03), y(0.45), -0.75), (0.1, 0.18, 0.6))
    # The wing on two struts.
    for side in (-1, 1):
        box(car.body, TRIM, (side * 0.45, y(0.9), zr + 0.25), (0.05, 0.36, 0.16))
        box(car.body, car.paint, (side * 0.81, y(1.08), zr + 0.22), (0.03, 0.16, 0.4))
    wedge_box(car.body, TRIM, (0, y(1.1), zr + 0.22), (1.6, 0.05, 0.42), (0.1, 0.0))
    # Splitter, diffuser, stripe.
    box(car.body, TRIM, (0, y(0.17), zf + 0.05), (1.7, 0.04, 0.2))
    box(car.body, TRIM, (0, y(0.28), zr - 0.03), (1.5, 0.2, 0.1))
    car.arches()
    car.lamps(zf - 0.1, zr - 0.01, y(0.36), y(0.6), 0.6, 0.66, (0.3, 0.06), (0.36, 0.06))
    car.pipe(0.0, y(0.34), zr - 0.06, 0.25, 0.06)


def muscle(car):
    """Thunder Box: a long flat bonnet with a scoop, a notchback boot, chrome bumpers and twin
    stripes from nose to tail."""
    y = car.y
    zf, zr = 2.2, -2.2
    hw = 0.94
    car.rim = CHROME
    car.spokes = 8
    body_loft(car.body, car.paint, [
        (zr, y(0.3), y(0.86), hw - 0.02, hw, hw - 0.06, y(0.6)),
        (car.rear_axle, y(0.24), y(0.88), hw, hw + 0.04, hw - 0.06, y(0.62)),
        (-0.3, y(0.24), y(0.88), hw, hw + 0.02, hw - 0.06, y(0.6)),
        (car.front_axle, y(0.24), y(0.86), hw, hw + 0.04, hw - 0.06, y(0.62)),
        (zf, y(0.3), y(0.8), hw - 0.02, hw, hw - 0.06, y(0.6)),
    ], chamfer=0.05)
    greenhouse(car.body, car.paint, [
        (-1.2, y(0.88), y(0.9), hw - 0.1, hw - 0.12),
        (-0.85, y(0.88), y(1.32), hw - 0.1, hw - 0.22),
        (0.05, y(0.88), y(1.34), hw - 0.1, hw - 0.22),
        (0.65, y(0.87), y(0.9), hw - 0.1, hw - 0.12),
    ], roof_segments=(1,))
    wedge_box(car.body, TRIM, (0, y(0.93), 1.3), (0.6, 0.1, 0.7), (0.0, 0.2))
    white = Material("stripe", [0.95, 0.95, 0.95], roughness=0.4)
    for side in (-1, 1):
        x = side * 0.2
        box(car.body, white, (x, y(0.885), 1.45), (0.14, 0.01, 1.5))
        box(car.body, white, (x, y(1.345), -0.4), (0.14, 0.01, 0.9))
        box(car.body, white, (x, y(0.885), -1.7), (0.14, 0.01, 1.0))
        box(car.body, white, (x, y(0.55), zf + 0.004), (0.14, 0.5, 0.01))
    # Boot lip spoiler.
    wedge_box(car.body, car.paint, (0, y(0.91), zr + 0.12), (1.6, 0.05, 0.2), (0.08, 0.0))
    car.arches()
    box(car.body, CHROME, (0, y(0.36), zf + 0.04), (1.86, 0.14, 0.12))
    box(car.body, CHROME, (0, y(0.36), zr - 0.04), (1.86, 0.14, 0.12))
    box(car.body, TRIM, (0, y(0.6), zf + 0.005), (1.3, 0.2, 0.03))
    car.lamps(zf + 0.01, zr - 0.01, y(0.62), y(0.66), 0.72, 0.6, size_tail=(0.5, 0.12),
              round_head=(0.09, 0.04, 12))
    car.mirrors(0.6, y(0.95), hw - 0.08)
    for side in (-1, 1):
        car.pipe(side * 0.7, y(0.28), zr - 0.08, 0.32, 0.05)
    car.exhaust = (0.0, y(0.28), zr - 0.08)


# Which body each catalogue car gets, by name; a new car without one gets the hatchback.
BODIES = {
    "Runabout": hatchback,
    "Dune Hopper": buggy,
    "Street Arrow": coupe,
    "Brick Hauler": pickup,
    "Slipstream": racer,
    "Thunder Box": muscle,
}

WHEEL_NODES = ["WheelFL", "WheelFR", "WheelRL", "WheelRR"]


PLATE = Material("number_plate", [1.0, 1.0, 1.0], roughness=0.5, picture=numbers_picture)


def side_surface(shape, material, y, z):
    """How far out (+x) the material's triangles reach at height y and length z: where a ray
    from the right side along -x first meets them; None when it misses them."""
    _, positions, _, indices, _ = shape.parts[material.name]
    p = np.array(positions)
    t = np.array(indices).reshape(-1, 3)
    a, b, c = p[t[:, 0]], p[t[:, 1]], p[t[:, 2]]
    # Barycentric coordinates of (y, z) in each triangle's shadow on the y-z plane.
    d = (b[:, 1] - c[:, 1]) * (a[:, 2] - c[:, 2]) + (c[:, 2] - b[:, 2]) * (a[:, 1] - c[:, 1])
    ok = np.abs(d) > 1e-12
    d = np.where(ok, d, 1.0)
    wa = ((b[:, 1] - c[:, 1]) * (z - c[:, 2]) + (c[:, 2] - b[:, 2]) * (y - c[:, 1])) / d
    wb = ((c[:, 1] - a[:, 1]) * (z - c[:, 2]) + (a[:, 2] - c[:, 2]) * (y - c[:, 1])) / d
    wc = 1.0 - wa - wb
    hit = ok & (wa >= 0) & (wb >= 0) & (wc >= 0)
    if not hit.any():
        return None
    return float(np.max((wa * a[:, 0] + wb * b[:, 0] + wc * c[:, 0])[hit]))


def number_plates(car, index):
    """The car's racing number on a plate on each door, between the axles where the painted
    side is flattest (the middle of the flattest stretch), leaning with the side and standing a
    centimetre off its furthest point."""
    width, height = 0.5, 0.34
    z0 = (car.front_axle + car.rear_axle) / 2
    zs = [z0 + width * f for f in (-0.5, -0.25, 0.0, 0.25, 0.5)]
    fractions = (-0.5, -0.25, 0.0, 0.25, 0.5)
    candidates = []
    for k in range(80):
        y0 = car.y(0.15) + 0.015 * k
        rows = []
        for f in fractions:
            xs = [side_surface(car.body, car.paint, y0 + f * height, z) for z in zs]
            if any(x is None for x in xs):
                break
            rows.append(max(xs))
        if len(rows) == len(fractions):
            candidates.append((max(rows) - min(rows), y0, rows))
    if not candidates:
        return
    flattest = min(c[0] for c in candidates)
    level = [c for c in candidates if c[0] <= flattest + 0.015]
    _, y0, rows = level[len(level) // 2]
    # A plane leaning from the bottom row to the top one, moved out past every row.
    x_bottom, x_top = rows[0], rows[-1]
    lift = max(x - (x_bottom + (x_top - x_bottom) * (f + 0.5)) for x, f in zip(rows, fractions))
    x_bottom, x_top = x_bottom + lift, x_top + lift
    cell = index % (PLATE_COLUMNS * PLATE_ROWS)
    texel = 0.5 / PICTURE_SIDE
    u0 = (cell % PLATE_COLUMNS) / PLATE_COLUMNS + texel
    u1 = (cell % PLATE_COLUMNS + 1) / PLATE_COLUMNS - texel
    v0 = (cell // PLATE_COLUMNS) / PLATE_ROWS + texel
    v1 = (cell // PLATE_COLUMNS + 1) / PLATE_ROWS - texel
    off = 0.012
    for side in (-1, 1):
        # Read from the left on either side: towards the front on the right, the back on the
        # left.
        back, front = (z0 - width / 2, z0 + width / 2)
        near, far = (back, front) if side > 0 else (front, back)
        pts = [(side * (x_top + off), y0 + height / 2, near),
               (side * (x_top + off), y0 + height / 2, far),
               (side * (x_bottom + off), y0 - height / 2, far),
               (side * (x_bottom + off), y0 - height / 2, near)]
        car.body.add_polygon(PLATE, pts, (side, 0, 0),
                             uvs=[(u0, v0), (u1, v0), (u1, v1), (u0, v1)])


def car_model(spec, index):
    car = CarBuild(spec)
    BODIES.get(spec["Name"], hatchback)(car)
    number_plates(car, index)
    gltf = Gltf()
    right_wheel = car.wheel(1)
    left = gltf.mesh("wheel_left", car.wheel(-1))
    right = gltf.mesh("wheel_right", right_wheel)
    body = gltf.mesh("body", car.body)
    lights = gltf.mesh("brake_lights", car.lights)
    brake = gltf.node("BrakeLights", mesh=lights)
    exhaust = gltf.node("Exhaust", translation=car.exhaust)
    children = [gltf.node("Body", mesh=body, children=[brake, exhaust])]
    for name, at in zip(WHEEL_NODES, car.wheels):
        children.append(gltf.node(name, mesh=left if at[0] < 0 else right, translation=at))
    gltf.scene_root(gltf.node("Car", children=children))
    triangles = (car.body.triangle_count() + car.lights.triangle_count() +
                 4 * right_wheel.triangle_count())
    return gltf, triangles


# ----------------------------------------------------------------------------------------------
# Props and pickups

GOLD = Material("gold", [1.0, 0.78, 0.2], metallic=1.0, roughness=0.3)
GOLD_DARK = Material("gold_dark", [0.93, 0.66, 0.16], metallic=1.0, roughness=0.4)


def coin_face_picture():
    """A coin's face: a raised rim round the edge and a five-pointed star in the middle, lit
    from the upper left (drawn at twice the size and reduced, for smooth edges). The star and
    rim are painted rather than modelled: a coin is a few dozen pixels across in play, and
    forty of them in relief cost the renderer more triangles than the rest of a level."""
    n = PICTURE_SIDE * 2
    c = n / 2
    img = Image.new("RGB", (n, n), (200, 130, 24))
    d = ImageDraw.Draw(img)
    d.ellipse([0, 0, n - 1, n - 1], fill=(255, 212, 70))
    d.ellipse([n * 0.035, n * 0.035, n * 0.965, n * 0.965], fill=(250, 190, 44))
    d.ellipse([n * 0.085, n * 0.085, n * 0.915, n * 0.915], fill=(140, 84, 8))
    d.ellipse([n * 0.1, n * 0.1, n * 0.9, n * 0.9], fill=(226, 150, 28))

    def star_points(radius_out, radius_in, dx, dy):
        pts = []
        for k in range(10):
            r = radius_out if k % 2 == 0 else radius_in
            a = -math.pi / 2 + math.pi * k / 5
            pts.append((c + dx + r * math.cos(a), c + dy + r * math.sin(a)))
        return pts

    # Shadow below right, light above left, then the star's face.
    d.polygon(star_points(n * 0.29, n * 0.12, n * 0.012, n * 0.012), fill=(120, 68, 6))
    d.polygon(star_points(n * 0.29, n * 0.12, -n * 0.008, -n * 0.008), fill=(255, 228, 110))
    d.polygon(star_points(n * 0.275, n * 0.113, 0, 0), fill=(255, 198, 48))
    return img.resize((PICTURE_SIDE, PICTURE_SIDE), Image.LANCZOS)


def coin_model():
    """A gold coin standing on its edge (faces along Z), 0.8 m across and 0.1 m thick: a
    bevelled edge round two flat faces that show the rim and the star."""
    s = Shape()
    R, t, bevel, segments = 0.4, 0.05, 0.035, 16
    face = Material("coin_face", [1.0, 1.0, 1.0], metallic=1.0, roughness=0.3,
                    picture=coin_face_picture)
    prof = [(R - bevel, -t), (R, -t + 0.02), (R, t - 0.02), (R - bevel, t)]
    mats = [GOLD_DARK, GOLD, GOLD_DARK]
    lathe(s, lambda band, k: mats[band], prof, segments, rotate((1, 0, 0), 90))
    r = R - bevel
    for facing in (-1, 1):
        pts, uvs = [], []
        for k in range(segments):
            a = 2 * math.pi * k / segments
            x, y = r * math.cos(a), r * math.sin(a)
            pts.append((x, y, facing * t))
            # Seen from its own side each face shows the picture the right way round.
            uvs.append((0.5 + facing * x / (2 * r), 0.5 - y / (2 * r)))
        s.add_polygon(face, pts, (0, 0, facing), uvs=uvs)
    g = Gltf()
    g.scene_root(g.node("Coin", mesh=g.mesh("coin", s)))
    return g


def nitro_model():
    """A nitro bottle standing up, 0.9 m tall: a blue body with a white band, a chrome neck and
    valve."""
    s = Shape()
    blue = Material("bottle", [0.12, 0.4, 0.95], metallic=0.5, roughness=0.3)
    label = Material("label", [1.0, 1.0, 1.0], roughness=0.5, picture=label_picture)
    r = 0.17
    lathe(s, lambda band, k: blue, [(0.0, -0.45), (r - 0.03, -0.45), (r, -0.42), (r, -0.3)], 18)
    lathe(s, lambda band, k: blue, [(r, 0.06), (r, 0.2), (r * 0.85, 0.28), (r * 0.45, 0.33),
                                    (0.0, 0.335)], 18)
    # The label round the middle: its picture twice round the bottle, upright.
    segments, y0, y1 = 18, -0.3, 0.06
    for k in range(segments):
        a0, a1 = (2 * math.pi * k / segments, 2 * math.pi * (k + 1) / segments)
        u0, u1 = 2.0 * k / segments, 2.0 * (k + 1) / segments
        pts = [(r * math.cos(a0), y1, r * math.sin(a0)), (r * math.cos(a1), y1, r * math.sin(a1)),
               (r * math.cos(a1), y0, r * math.sin(a1)), (r * math.cos(a0), y0, r * math.sin(a0))]
        normals = [(math.cos(a), 0.0, math.sin(a)) for a in (a0, a1, a1, a0)]
        am = (a0 + a1) / 2
        s.add_polygon(label, pts, (math.cos(am), 0.0, math.sin(am)), normals=normals,
                      uvs=[(u0, 0.0), (u1, 0.0), (u1, 1.0), (u0, 1.0)])
    neck = [(0.0, 0.33), (0.05, 0.33), (0.05, 0.4), (0.07, 0.41), (0.07, 0.45), (0.0, 0.45)]
    lathe(s, lambda band, k: CHROME, neck, 10)
    box(s, CHROME, (0.09, 0.43, 0.0), (0.12, 0.03, 0.03))
    cylinder_x(s, Material("valve", [0.9, 0.15, 0.1], roughness=0.4), (0.16, 0.43, 0.0), 0.04,
               0.03, 10)
    g = Gltf()
    g.scene_root(g.node("Bottle", mesh=g.mesh("bottle", s)))
    return g


def striped_post(shape, x, height, width, colours, bands, y0=0.0):
    """A square post from y0 up, in alternating coloured bands."""
    step = height / bands
    for k in range(bands):
        box(shape, colours[k % 2], (x, y0 + step * (k + 0.5), 0.0), (width, step, width),
            skip=(() if k in (0, bands - 1) else ("-y", "+y")))


def checkpoint_model():
    """A checkpoint arch for a gate 10 m wide and 3 m high (origin at the gate's centre): two
    striped posts and a curved top beam, blue and white."""
    s = Shape()
    blue = Material("arch_blue", [0.1, 0.45, 0.95], roughness=0.5)
    white = Material("arch_white", [0.95, 0.95, 0.95], roughness=0.5)
    half_w, half_h = 5.0, 1.5
    post = 0.4
    for side in (-1, 1):
        striped_post(s, side * half_w, 3.0, post, [blue, white], 6, -half_h)
        box(s, TRIM, (side * half_w, -half_h + 0.05, 0.0), (post + 0.3, 0.1, post + 0.3))
    # The arch: segments of a flattened half circle from post top to post top.
    segs = 14
    top0, rise = half_h, 1.0
    pts = []
    for k in range(segs + 1):
        a = math.pi * k / segs
        pts.append((-math.cos(a) * half_w, top0 + math.sin(a) * rise))
    for k in range(segs):
        (x0, y0), (x1, y1) = pts[k], pts[k + 1]
        mat = blue if k % 2 == 0 else white
        d = post / 2
        # Outward along the arch's normal in (x, y).
        n0 = normalized(np.array([x0 / half_w / half_w, (y0 - top0) / rise / rise]))
        n1 = normalized(np.array([x1 / half_w / half_w, (y1 - top0) / rise / rise]))
        inner = [(x0 - n0[0] * d, y0 - n0[1] * d), (x1 - n1[0] * d, y1 - n1[1] * d)]
        outer = [(x0 + n0[0] * d, y0 + n0[1] * d), (x1 + n1[0] * d, y1 + n1[1] * d)]
        ring0 = [(inner[0][0], inner[0][1], -d), (outer[0][0], outer[0][1], -d),
                 (outer[0][0], outer[0][1], d), (inner[0][0], inner[0][1], d)]
        ring1 = [(inner[1][0], inner[1][1], -d), (outer[1][0], outer[1][1], -d),
                 (outer[1][0], outer[1][1], d), (inner[1][0], inner[1][1], d)]
        loft_rings(s, [ring0, ring1], lambda seg, face: mat, caps=False)
    # A sign in the middle of the beam: a white board with a blue flag mark.
    box(s, white, (0.0, top0 + rise - 0.1, 0.0), (2.4, 0.7, 0.1))
    for k in range(3):
        box(s, blue, (-0.6 + 0.6 * k, top0 + rise - 0.1, 0.0), (0.3, 0.3, 0.14))
    g = Gltf()
    g.scene_root(g.node("Arch", mesh=g.mesh("arch", s)))
    return g


def finish_model():
    """The finish gate for a gate 16 m wide and 3 m high (origin at its centre): red and white
    posts holding a checkered banner."""
    s = Shape()
    red = Material("gate_red", [0.9, 0.12, 0.1], roughness=0.5)
    white = Material("gate_white", [0.95, 0.95, 0.95], roughness=0.5)
    black = Material("check_black", [0.05, 0.05, 0.05], roughness=0.6)
    half_w, half_h = 8.0, 1.5
    post = 0.45
    banner_h, banner_y = 1.2, half_h + 0.9
    for side in (-1, 1):
        striped_post(s, side * half_w, 3.0 + 1.5, post, [red, white], 9, -half_h)
        box(s, TRIM, (side * half_w, -half_h + 0.05, 0.0), (post + 0.3, 0.1, post + 0.3))
        cylinder_x(s, CHROME, (side * half_w, -half_h + 4.6, 0.0), 0.16, 0.5, 10)
    width = 2 * half_w - post
    # The banner: a board whose two faces show the picture's four strips side by side, read
    # from the left on either side; its edges are black.
    banner = Material("banner", [1.0, 1.0, 1.0], roughness=0.6, picture=banner_picture)
    top, bottom, depth = banner_y + banner_h / 2, banner_y - banner_h / 2, 0.04
    box(s, black, (0.0, banner_y, 0.0), (width, banner_h, 2 * depth), skip=("-z", "+z"))
    texel = 0.5 / PICTURE_SIDE
    for facing in (-1, 1):
        for k in range(4):
            # Seen from -z the banner runs along +x; from +z along -x.
            x0 = -facing * (-width / 2 + width * k / 4)
            x1 = -facing * (-width / 2 + width * (k + 1) / 4)
            v0, v1 = k / 4 + texel, (k + 1) / 4 - texel
            s.add_polygon(banner, [(x0, top, facing * depth), (x1, top, facing * depth),
                                   (x1, bottom, facing * depth), (x0, bottom, facing * depth)],
                          (0, 0, facing), uvs=[(texel, v0), (1 - texel, v0), (1 - texel, v1),
                                               (texel, v1)])
    box(s, red, (0.0, banner_y + banner_h / 2 + 0.06, 0.0), (width, 0.12, 0.12))
    box(s, red, (0.0, banner_y - banner_h / 2 - 0.06, 0.0), (width, 0.12, 0.12))
    g = Gltf()
    g.scene_root(g.node("Gate", mesh=g.mesh("gate", s)))
    return g


def crate_model():
    """A wooden crate one metre on each side, centred on the origin: planks (its picture), a
    darker frame on every edge and a brace across each side."""
    s = Shape()
    wood = Material("wood", [1.0, 1.0, 1.0], roughness=0.9, picture=planks_picture)
    frame = Material("wood_dark", [0.45, 0.29, 0.13], roughness=0.9)
    pictured_box(s, wood, (0, 0, 0), (0.96, 0.96, 0.96))
    e = 0.1
    for a in (-1, 1):
        for b in (-1, 1):
            box(s, frame, (a * (0.5 - e / 2), b * (0.5 - e / 2), 0), (e, e, 1.0))
            box(s, frame, (a * (0.5 - e / 2), 0, b * (0.5 - e / 2)), (e, 1.0 - 2 * e, e))
            box(s, frame, (0, a * (0.5 - e / 2), b * (0.5 - e / 2)), (1.0 - 2 * e, e, e))
    for axis in range(4):
        m = rotate((0, 1, 0), 90 * axis) @ translate(0, 0, 0.49) @ rotate((0, 0, 1), 45)
        box(s, frame, (0, 0, 0), (1.05, e * 0.9, 0.03), m, skip=("-z",))
    g = Gltf()
    g.scene_root(g.node("Crate", mesh=g.mesh("crate", s)))
    return g


def cone_model():
    """A traffic cone 0.75 m tall standing on the origin: a square black base and an orange
    cone with two white bands."""
    s = Shape()
    orange = Material("cone_orange", [1.0, 0.42, 0.05], roughness=0.6)
    white = Material("cone_white", [0.95, 0.95, 0.95], roughness=0.5)
    box(s, TRIM, (0, 0.02, 0), (0.5, 0.04, 0.5))
    r0, r1, h0, h1 = 0.19, 0.035, 0.04, 0.75
    heights = [0.0, 0.3, 0.42, 0.55, 0.64, 1.0]
    prof = [(r0 + (r1 - r0) * f, h0 + (h1 - h0) * f) for f in heights] + [(0.0, h1)]
    mats = [orange, white, orange, white, orange, orange]
    lathe(s, lambda band, k: mats[band], prof, 16)
    g = Gltf()
    g.scene_root(g.node("Cone", mesh=g.mesh("cone", s)))
    return g


def windmill_model():
    """The windmill's parts, each for the game to size: Blade (one sail bar through the hub,
    one unit long along Y, one wide and one deep, its two sails on opposite sides so that two
    bars crossed make a four-sailed mill), Hub (the nose, one unit across, at the origin) and
    Tower (from the hub down one unit, standing one unit behind it)."""
    sail = Material("sail", [0.88, 0.85, 0.76], roughness=0.8)
    spar = Material("spar", [0.42, 0.27, 0.14], roughness=0.9)
    blade = Shape()
    box(blade, spar, (0, 0, 0), (0.22, 1.0, 1.0))
    for half in (-1, 1):
        # The sail: a cloth panel on a lattice of laths, on the +x side of the upper half and
        # the -x side of the lower one.
        x = half * 0.3
        y = half * 0.28
        box(blade, sail, (x, y, 0.0), (0.36, 0.42, 0.3))
        for j in range(4):
            box(blade, spar, (x, y - 0.18 + 0.12 * j, 0.0), (0.4, 0.025, 0.4))
        box(blade, spar, (half * 0.49, y, 0.0), (0.025, 0.44, 0.4))
    hub = Shape()
    lathe(hub, lambda band, k: spar, [(0.0, -0.5), (0.5, -0.5), (0.5, 0.1), (0.25, 0.45),
                                      (0.0, 0.5)], 12, rotate((1, 0, 0), 90))
    tower = Shape()
    stone = Material("tower", [0.8, 0.76, 0.68], roughness=0.95)
    roof = Material("tower_roof", [0.55, 0.18, 0.12], roughness=0.8)
    # Behind the hub, whose nose looks along -z towards the oncoming cars.
    m = translate(0, 0, 1.0)
    lathe(tower, lambda band, k: stone, [(0.0, -1.0), (0.5, -1.0), (0.32, 0.0), (0.0, 0.0)],
          12, m)
    lathe(tower, lambda band, k: roof, [(0.0, -0.02), (0.42, -0.02), (0.0, 0.2)], 12, m)
    g = Gltf()
    root = g.node("Windmill", children=[
        g.node("Tower", mesh=g.mesh("tower", tower)),
        g.node("Hub", mesh=g.mesh("hub", hub)),
        g.node("Blade", mesh=g.mesh("blade", blade)),
    ])
    g.scene_root(root)
    return g


def hammer_model():
    """The swinging hammer's parts, each for the game to size: Arm (one metre long, from the
    pivot at the origin down -Y) and Head (a mallet one metre on each side, centred)."""
    wood = Material("handle", [0.55, 0.35, 0.18], roughness=0.9)
    steel = Material("steel", [0.45, 0.46, 0.5], metallic=0.9, roughness=0.35)
    arm = Shape()
    tube(arm, wood, (0, 0, 0), (0, -1.0, 0), 0.5, 10)
    head = Shape()
    m = rotate((0, 0, 1), -90)
    lathe(head, lambda band, k: steel if band in (0, 1, 5, 6) else CHROME,
          [(0.0, -0.5), (0.42, -0.5), (0.5, -0.42), (0.5, -0.3), (0.5, 0.3), (0.5, 0.42),
           (0.42, 0.5), (0.0, 0.5)], 16, m)
    g = Gltf()
    g.scene_root(g.node("Hammer", children=[
        g.node("Arm", mesh=g.mesh("arm", arm)),
        g.node("Head", mesh=g.mesh("head", head)),
    ]))
    return g


# ----------------------------------------------------------------------------------------------
# The file: glTF JSON plus one binary chunk


class Gltf:
    def __init__(self):
        self.nodes, self.meshes, self.materials = [], [], []
        self.material_index = {}
        self.images, self.picture_index = [], {}
        self.accessors, self.views = [], []
        self.blob = bytearray()
        self.root = None

    def _view(self, data, target):
        while len(self.blob) % 4:
            self.blob.append(0)
        view = {"buffer": 0, "byteOffset": len(self.blob), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.views.append(view)
        self.blob.extend(data)
        return len(self.views) - 1

    def _picture(self, draw):
        """The texture index of a picture, embedded as PNG the first time it is used."""
        if draw not in self.picture_index:
            out = io.BytesIO()
            draw().convert("RGBA").save(out, format="PNG", optimize=True)
            view = self._view(out.getvalue(), None)
            self.picture_index[draw] = len(self.images)
            self.images.append({"name": draw.__name__, "bufferView": view,
                                "mimeType": "image/png"})
        return self.picture_index[draw]

    def _material(self, m):
        if m.name not in self.material_index:
            self.material_index[m.name] = len(self.materials)
            doc = m.to_json()
            if m.picture:
                doc["pbrMetallicRoughness"]["baseColorTexture"] = {"index": self._picture(
                    m.picture)}
            self.materials.append(doc)
        return self.material_index[m.name]

    def mesh(self, name, shape):
        primitives = []
        for material, positions, normals, indices, uvs in shape.parts.values():
            if not indices:
                continue
            # Into glTF's axes: x mirrored, so each triangle's winding turns round.
            p = np.array(positions, dtype=np.float32) * np.array([-1, 1, 1], dtype=np.float32)
            n = np.array(normals, dtype=np.float32) * np.array([-1, 1, 1], dtype=np.float32)
            idx = np.array(indices, dtype=np.uint32).reshape(-1, 3)[:, [0, 2, 1]].reshape(-1)
            pos_view = self._view(p.tobytes(), 34962)
            self.accessors.append({"bufferView": pos_view, "componentType": 5126,
                                   "count": len(p), "type": "VEC3",
                                   "min": p.min(axis=0).tolist(), "max": p.max(axis=0).tolist()})
            pos = len(self.accessors) - 1
            self.accessors.append({"bufferView": self._view(n.tobytes(), 34962),
                                   "componentType": 5126, "count": len(n), "type": "VEC3"})
            nrm = len(self.accessors) - 1
            small = len(p) < 65536
            data = idx.astype(np.uint16 if small else np.uint32).tobytes()
            self.accessors.append({"bufferView": self._view(data, 34963),
                                   "componentType": 5123 if small else 5125,
                                   "count": len(idx), "type": "SCALAR"})
            ind = len(self.accessors) - 1
            attributes = {"POSITION": pos, "NORMAL": nrm}
            if material.picture:
                t = np.array(uvs, dtype=np.float32)
                self.accessors.append({"bufferView": self._view(t.tobytes(), 34962),
                                       "componentType": 5126, "count": len(t), "type": "VEC2"})
                attributes["TEXCOORD_0"] = len(self.accessors) - 1
            primitives.append({"attributes": attributes, "indices": ind,
                               "material": self._material(material), "mode": 4})
        self.meshes.append({"name": name, "primitives": primitives})
        return len(self.meshes) - 1

    def node(self, name, mesh=None, children=None, translation=None):
        n = {"name": name}
        if mesh is not None:
            n["mesh"] = mesh
        if children:
            n["children"] = children
        if translation is not None and any(abs(v) > 1e-9 for v in translation):
            n["translation"] = [-float(translation[0]), float(translation[1]),
                                float(translation[2])]
        self.nodes.append(n)
        return len(self.nodes) - 1

    def scene_root(self, node):
        self.root = node

    def write(self, path):
        while len(self.blob) % 4:
            self.blob.append(0)
        doc = {
            "asset": {"version": "2.0", "generator": "stuntyard scripts/make_models.py"},
            "scene": 0,
            "scenes": [{"nodes": [self.root]}],
            "nodes": self.nodes,
            "meshes": self.meshes,
            "materials": self.materials,
            "accessors": self.accessors,
            "bufferViews": self.views,
            "buffers": [{"byteLength": len(self.blob)}],
        }
        if self.images:
            doc["images"] = self.images
            doc["textures"] = [{"source": i} for i in range(len(self.images))]
        text = json.dumps(doc, separators=(",", ":")).encode("utf-8")
        text += b" " * ((4 - len(text) % 4) % 4)
        total = 12 + 8 + len(text) + 8 + len(self.blob)
        with open(path, "wb") as f:
            f.write(struct.pack("<4sII", b"glTF", 2, total))
            f.write(struct.pack("<I4s", len(text), b"JSON"))
            f.write(text)
            f.write(struct.pack("<I4s", len(self.blob), b"BIN\0"))
            f.write(bytes(self.blob))


def car_file_name(name):
    return "car_" + name.lower().replace(" ", "_") + ".glb"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "content", "models")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(ROOT, "content", "cars.json")) as f:
        cars = json.load(f)["cars"]
    for index, spec in enumerate(cars):
        gltf, triangles = car_model(spec, index)
        if triangles > MAX_CAR_TRIANGLES:
            sys.exit(f"{spec['Name']}: {triangles} triangles, more than {MAX_CAR_TRIANGLES}")
        name = spec.get("model", car_file_name(spec["Name"])[:-4]) + ".glb"
        gltf.write(os.path.join(out, name))
        print(f"{name}: {triangles} triangles")
    for name, make in (("coin", coin_model), ("nitro", nitro_model),
                       ("checkpoint", checkpoint_model), ("finish", finish_model),
                       ("crate", crate_model), ("cone", cone_model),
                       ("windmill", windmill_model), ("hammer", hammer_model)):
        make().write(os.path.join(out, name + ".glb"))
        print(f"{name}.glb")


if __name__ == "__main__":
    main()
