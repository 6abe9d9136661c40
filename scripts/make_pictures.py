#!/usr/bin/env python3
"""Draws the game's pictures (car name banners, the rate-us dialog, the locked-mode notices,
the game-over icon, the store icons and the sky choices) into content/resources/ as PNG files.

Usage: make_pictures.py [CONTENT_DIR]. Needs ImageMagick's convert and the DejaVu fonts; the
game itself only reads the PNG files, which are committed, so run this again after changing a
car's name or colour or the store items, and commit what it writes. The output is the same
bytes on every run (no time stamps), so an unchanged picture shows no difference.
"""
import json
import math
import os
import subprocess
import sys

BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
PLAIN = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

# The levels a locked mode waits for (the level selection opens it at this level).
GATE_LEVEL = 5


def hex_rgb(colour):
    colour = colour.lstrip("#")
    return tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))


def rgb_hex(rgb):
    return "#%02x%02x%02x" % tuple(max(0, min(255, round(c))) for c in rgb)


def shade(colour, factor):
    """Lighter above 1 (towards white), darker below."""
    r = hex_rgb(colour)
    if factor >= 1:
        return rgb_hex(c + (255 - c) * (factor - 1) for c in r)
    return rgb_hex(c * factor for c in r)


def convert(args, out):
    # No time stamps or comments, so the file only changes when the picture does.
    subprocess.run(["convert", *args, "-strip", "-define", "png:exclude-chunks=date,time",
                    "PNG32:" + out], check=True)


def caption(text, width, height, font=BOLD, fill="white", shadow=True, points=None):
    """A text centred in width x height with a soft drop shadow, fitted to the box unless
    `points` fixes its size."""
    size = ["-pointsize", str(points)] if points else []
    layer = ["(", "-background", "none", "-fill", fill, "-font", font, "-gravity", "center",
             *size, "-size", f"{width}x{height}", "label:" + text]
    if shadow:
        layer += ["(", "+clone", "-background", "#000000", "-shadow", "75x1.5+2+2", ")",
                  "+swap", "-background", "none", "-layers", "merge", "+repage"]
    return layer + [")"]


def rounded_gradient(width, height, top, bottom, radius, border="#ffffffb0", stroke=3):
    """A rounded rectangle filled top to bottom with a gradient and edged with a light line."""
    return ["-size", f"{width}x{height}", f"gradient:{top}-{bottom}",
            "(", "-size", f"{width}x{height}", "xc:none", "-fill", "white",
            "-draw", f"roundrectangle 0,0,{width - 1},{height - 1},{radius},{radius}", ")",
            "-alpha", "off", "-compose", "CopyOpacity", "-composite", "-compose", "Over",
            "-fill", "none", "-stroke", border, "-strokewidth", str(stroke),
            "-draw", f"roundrectangle {stroke},{stroke},{width - 1 - stroke},{height - 1 - stroke},"
                     f"{radius - stroke},{radius - stroke}", "-stroke", "none"]


def banner(out, width, height, colour, text):
    args = rounded_gradient(width, height, shade(colour, 1.35), shade(colour, 0.7), height // 4)
    args += caption(text, width - 36, height - 18)
    args += ["-gravity", "center", "-composite"]
    convert(args, out)


def star_points(cx, cy, outer, inner, turn=-math.pi / 2):
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / 5
        points.append(f"{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}")
    return " ".join(points)


def star(out, size):
    c = size / 2
    outer = size * 0.47
    inner = outer * 0.45
    convert(["-size", f"{size}x{size}", "xc:none",
             "-fill", "#c77700", "-draw", "polygon " + star_points(c, c + 1.5, outer, inner),
             "-fill", "#ffc21a", "-stroke", "#a35a00", "-strokewidth", "2.5",
             "-draw", "polygon " + star_points(c, c, outer - 2, inner - 1),
             "-stroke", "none", "-fill", "#fff0a0c0",
             "-draw", "polygon " + star_points(c - 2, c - 3, outer * 0.45, inner * 0.45)], out)


def padlock(x, y, s, body, shackle):
    """Draw commands for a padlock whose body's top left corner is at (x, y), s wide."""
    h = s * 0.8
    r = s * 0.32
    cx = x + s / 2
    return ["-fill", "none", "-stroke", shackle, "-strokewidth", str(s * 0.14),
            "-draw", f"arc {cx - r:.1f},{y - r * 1.45:.1f} {cx + r:.1f},{y + r * 0.55:.1f} 180,360",
            "-draw", f"line {cx - r:.1f},{y - r * 0.45:.1f} {cx - r:.1f},{y + 2:.1f}",
            "-draw", f"line {cx + r:.1f},{y - r * 0.45:.1f} {cx + r:.1f},{y + 2:.1f}",
            "-stroke", "#00000060", "-strokewidth", "2", "-fill", body,
            "-draw", f"roundrectangle {x:.1f},{y:.1f} {x + s:.1f},{y + h:.1f} 7,7",
            "-stroke", "none", "-fill", "#1b1b1b",
            "-draw", f"circle {cx:.1f},{y + h * 0.42:.1f} {cx:.1f},{y + h * 0.28:.1f}",
            "-draw", f"rectangle {cx - s * 0.05:.1f},{y + h * 0.42:.1f} "
                     f"{cx + s * 0.05:.1f},{y + h * 0.75:.1f}"]


def notice(out, colour, title, lines):
    width, height = 400, 220
    args = rounded_gradient(width, height, shade(colour, 1.25), shade(colour, 0.55), 22)
    args += padlock(34, 92, 72, "#f2c230", "#d9d9d9")
    args += caption(title, 250, 56, points=34) + ["-gravity", "northwest", "-geometry", "+128+34",
                                       "-composite"]
    args += caption("LOCKED", 250, 30, fill="#ffe680", points=20) + ["-gravity", "northwest", "-geometry",
                                                          "+128+92", "-composite"]
    args += caption(lines, 250, 66, font=PLAIN, points=16) + ["-gravity", "northwest", "-geometry",
                                                   "+128+134", "-composite"]
    convert(args, out)


def lost_icon(out, size):
    c = size / 2
    r = size * 0.45
    k = r * 0.42
    convert(["-size", f"{size}x{size}", "xc:none",
             "-fill", "#d8262c", "-stroke", "#ffffff", "-strokewidth", "3",
             "-draw", f"circle {c},{c} {c + r},{c}",
             "-stroke", "#ffffff", "-strokewidth", str(size * 0.12), "-draw", f"stroke-linecap round line {c - k},{c - k} {c + k},{c + k}",
             "-draw", f"stroke-linecap round line {c + k},{c - k} {c - k},{c + k}"], out)


def car_shape(colour):
    """Draw commands for a side view of a small car in a 64 x 64 picture."""
    dark = shade(colour, 0.6)
    return ["-stroke", dark, "-strokewidth", "1.5", "-fill", colour,
            "-draw", "polygon 6,42 8,32 18,30 24,20 42,20 50,30 58,32 59,42",
            "-stroke", "none", "-fill", "#cfe8ff",
            "-draw", "polygon 26,23 32,23 32,30 21,30",
            "-draw", "polygon 35,23 41,23 47,30 35,30",
            "-fill", "#1c1c1c", "-draw", "circle 18,43 18,36", "-draw", "circle 47,43 47,36",
            "-fill", "#b8b8b8", "-draw", "circle 18,43 18,40", "-draw", "circle 47,43 47,40"]


def tile(colour, size=64):
    return rounded_gradient(size, size, shade(colour, 1.7), shade(colour, 1.2), 12,
                            border=shade(colour, 0.7), stroke=2)


def store_car(out, colour):
    convert(tile("#7fa8d8") + car_shape(colour) +
            ["-fill", "#ffd24a", "-stroke", "#9a6a00", "-strokewidth", "1.5",
             "-draw", "circle 52,13 52,6", "-stroke", "none", "-fill", "#9a6a00",
             "-font", BOLD, "-pointsize", "10", "-gravity", "northwest",
             "-annotate", "+49+7", "$"], out)


def store_generic(out):
    convert(tile("#c7a030") +
            ["-fill", "#e0a800", "-stroke", "#8a5c00", "-strokewidth", "2",
             "-draw", "circle 32,36 32,16",
             "-fill", "#ffd24a", "-draw", "circle 32,32 32,12",
             "-stroke", "none", "-fill", "#8a5c00", "-font", BOLD, "-pointsize", "24",
             "-gravity", "center", "-annotate", "+0-1", "$"], out)


SKIES = {
    # top, horizon, ground and what hangs in it, with the game's own sky colour at the horizon
    "sky_clear": ("#3f7fd6", "#8cc0f2", "#4c8a3a", "sun"),
    "sky_sunrise": ("#7a86c8", "#f2b27f", "#51733b", "rising"),
    "sky_evening": ("#27386e", "#6688cc", "#35553a", "crescent"),
    "sky_overcast": ("#8f9096", "#c4c4c8", "#5a6e4e", "clouds"),
    "sky_night": ("#080b1c", "#2a3150", "#1c2a22", "night"),
    "sky_sunset": ("#6b3a6e", "#e6805a", "#4a4a2e", "setting"),
}


def sky(out, top, horizon, ground, kind, width=120, height=90):
    args = ["-size", f"{width}x{height}", f"gradient:{top}-{horizon}"]
    if kind == "sun":
        args += ["-fill", "#fff6c0", "-draw", "circle 88,24 88,12",
                 "-fill", "#ffffff", "-draw", "ellipse 34,34 16,6 0,360",
                 "-draw", "ellipse 46,30 12,7 0,360"]
    elif kind == "rising":
        args += ["-fill", "#ffd890", "-draw", "circle 60,66 60,48",
                 "-fill", "#fff2c8", "-draw", "circle 60,66 60,54"]
    elif kind == "setting":
        args += ["-fill", "#ff9a50", "-draw", "circle 84,62 84,44",
                 "-fill", "#ffc878", "-draw", "circle 84,62 84,50"]
    elif kind == "crescent":
        args += ["-fill", "#f4f0d8", "-draw", "circle 86,22 86,12",
                 "-fill", "#3a4f8a", "-draw", "circle 91,19 91,10"]
    elif kind == "clouds":
        for x, y, rx, ry in ((26, 22, 24, 10), (56, 18, 26, 12), (92, 26, 26, 10),
                             (40, 38, 30, 9), (82, 42, 28, 8)):
            args += ["-fill", "#e2e2e6", "-draw", f"ellipse {x},{y} {rx},{ry} 0,360",
                     "-fill", "#a8a8ae", "-draw", f"ellipse {x},{y + ry * 0.6:.0f} {rx},"
                                                   f"{ry * 0.35:.0f} 0,360"]
    elif kind == "night":
        for x, y in ((12, 10), (30, 24), (48, 8), (70, 30), (96, 14), (110, 36), (20, 42),
                     (58, 46), (84, 50)):
            args += ["-fill", "#ffffff", "-draw", f"circle {x},{y} {x + 1},{y}"]
        args += ["-fill", "#f4f0d8", "-draw", "circle 88,24 88,15"]
    # Rolling hills along the bottom.
    args += ["-fill", ground, "-draw",
             f"path 'M 0,{height} L 0,70 Q 30,58 60,70 T 120,66 L {width},{height} Z'",
             "-fill", shade(ground, 0.75), "-draw",
             f"path 'M 0,{height} L 0,80 Q 40,70 80,80 T {width},76 L {width},{height} Z'"]
    convert(args, out)


def main(content):
    out = os.path.join(content, "resources")
    os.makedirs(out, exist_ok=True)

    def path(name):
        return os.path.join(out, name + ".png")

    with open(os.path.join(content, "cars.json")) as f:
        cars = json.load(f)["cars"]
    colours = {}
    for i, car in enumerate(cars):
        colour = car.get("colour", "#3a6ed8")
        colours[car["Name"]] = colour
        banner(path(f"car_name_{i}"), 300, 60, colour, car["Name"])

    banner(path("rate_us_headline"), 400, 80, "#2f64c8", "Enjoying Stuntyard?")
    banner(path("rate_us_thanks"), 400, 80, "#2e9a48", "Thanks for rating!")
    star(path("rate_us_star"), 80)

    notice(path("notice_megaramp"), "#d86a1c", "Mega Ramp",
           f"Reach level {GATE_LEVEL} of Special\nto open it")
    notice(path("notice_time"), "#2a7ab8", "Time Trial",
           f"Reach level {GATE_LEVEL} of Mega Ramp\nto open it")
    notice(path("notice_free"), "#3a9a3a", "Free Drive",
           f"Reach level {GATE_LEVEL} of Career\nor Special to open it")
    lost_icon(path("reason_lost"), 64)

    with open(os.path.join(content, "store_items.json")) as f:
        items = json.load(f)["items"]
    store_generic(path("store_item"))
    for item in items:
        icon = item.get("Icon")
        if not icon:
            continue
        # "Street Arrow now" sells the car called Street Arrow.
        car = next((n for n in colours if item["Name"].startswith(n)), None)
        if car:
            store_car(path(icon), colours[car])
        else:
            store_generic(path(icon))

    with open(os.path.join(content, "skies.json")) as f:
        skies = json.load(f)["skies"]
    for entry in skies:
        name = entry["picture"]
        if name in SKIES:
            sky(path(name), *SKIES[name])
        else:
            sys.exit(f"{name}: no drawing for this sky picture; add one to SKIES")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else
         os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
