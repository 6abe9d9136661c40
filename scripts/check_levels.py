#!/usr/bin/env python3
"""Plays every shipped level with the autopilot in every mode that plays it, with the starting
car and with the slowest and fastest cars, in parallel processes, and prints one table.

Fails (exit 1) when the starting car cannot win a level, when a level's gold time is faster than
the autopilot's best by more than GOLD_MARGIN or its clock leaves the starting car less than
CLOCK_MARGIN of it, or when two levels share a layout. Usage:

    scripts/check_levels.py [--binary build/release/stuntyard] [--jobs N] [--levels 3,21]
"""
import argparse
import concurrent.futures
import copy
import itertools
import json
import math
import os
import re
import subprocess
import sys
import tempfile

from make_levels import jump_length

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Gold may ask a player to beat the autopilot's best by this share of it, no more: the
# autopilot drives safely, a good driver takes the lines it does not.
GOLD_MARGIN = 0.25
# Share of a timed level's clock the starting car must have left at its finish.
CLOCK_MARGIN = 0.20
# Game seconds a run may take before it counts as undecided.
RUN_SECONDS = 600
# How far two levels' pieces may lie from the same relative places, as a share of the layout's
# spread, and still be one layout: a resized copy with a steeper slope is still a copy.
LAYOUT_TOLERANCE = 0.05

OUTCOME = re.compile(
    r"Level (\d+): (won|lost), (?:time left (\d+):(\d+)|no clock), coins \d+, revives \d+, "
    r"raced (\d+):(\d+)\.(\d)")


def modes_of(number):
    """The (mode, number within the track) pairs that play a global level number."""
    if 1 <= number <= 20:
        return [("career", number), ("time", number)]
    if 21 <= number <= 35:
        return [("mega", number - 20)]
    if 36 <= number <= 95:
        return [("special", number - 35)]
    return [("free", None)]


def cars_to_check():
    """The starting car and the slowest and fastest cars of the catalogue, by their Speed."""
    with open(os.path.join(ROOT, "content", "cars.json"), encoding="utf-8") as f:
        cars = json.load(f)["cars"]
    by_speed = sorted(range(len(cars)), key=lambda i: (cars[i]["Speed"], i))
    picks = [("start", 0), ("slowest", by_speed[0]), ("fastest", by_speed[-1])]
    return [(role, index, cars[index]["Name"]) for role, index in picks]


def clock_of(level):
    return level["Minutes"] * 60 + level["Seconds"] if level.get("isTimeBased") else None


def run_one(binary, mode, k, car):
    with tempfile.TemporaryDirectory() as data:
        command = [binary, "--headless", "--data-dir", data, "--mode", mode, "--autopilot",
                   "--car", str(car), "--seconds", str(RUN_SECONDS)]
        if k is not None:
            command += ["--level", str(k)]
        done = subprocess.run(command, capture_output=True, text=True, check=False)
    match = None
    for line in done.stdout.splitlines():
        match = OUTCOME.match(line) or match
    if not match:
        return {"result": "undecided", "raced": None, "left": None}
    left = None if match.group(3) is None else int(match.group(3)) * 60 + int(match.group(4))
    raced = int(match.group(5)) * 60 + int(match.group(6)) + int(match.group(7)) / 10
    return {"result": match.group(2), "raced": raced, "left": left}


def road_length(road):
    """Metres along a road: through its points, or along the stunt its preset expands to."""
    if "points" in road:
        points = [p["position"] for p in road["points"]]
        return sum(math.dist(a, b) for a, b in zip(points, points[1:]))
    kind, lead = road["preset"], road.get("lead", 10)
    radius = road.get("radius", 10)
    if kind == "loop":
        return 2 * lead + 2 * math.pi * radius
    if kind == "bankedTurn":
        return 2 * lead + math.radians(abs(road.get("angle", 90))) * radius
    if kind == "jump":
        return jump_length(road.get("speed", 80), lead)
    return road.get("length", 40)


def route_length(level):
    """Metres the autopilot's route runs: along each road it names, and straight between the
    points it gives."""
    roads = [p for p in level["pieces"] if p.get("type") == "road"]
    total, last = 0.0, None
    for entry in level["route"]:
        if "road" in entry:
            road = roads[entry["road"]]
            first = road["points"][0]["position"] if "points" in road else road["position"]
            if last is not None:
                total += math.dist(last, first)
            total += road_length(road)
            last = road["points"][-1]["position"] if "points" in road else None
        else:
            if last is not None:
                total += math.dist(last, entry["position"])
            last = entry["position"]
    return total


def piece_kind(piece):
    kind = piece.get("type", "box")
    if kind == "road" and "preset" in piece:
        kind = piece["preset"]
    return kind


def piece_anchor(piece):
    if "position" in piece:
        return piece["position"]
    points = [p["position"] if isinstance(p, dict) else p for p in piece["points"]]
    return [sum(axis) / len(points) for axis in zip(*points)]


def layout_of(level):
    """A level's layout as what stays the same when it is moved, turned, mirrored or resized:
    the kinds of its pieces and, for every two of them, their distance apart as a share of
    the layout's spread about its middle."""
    items = [(piece_kind(p), piece_anchor(p)) for p in level["pieces"]]
    middle = [sum(a[i] for _, a in items) / len(items) for i in range(3)]
    spread = math.sqrt(sum(math.dist(a, middle) ** 2 for _, a in items) / len(items)) or 1.0
    apart = {}
    for (kind_a, a), (kind_b, b) in itertools.combinations(items, 2):
        apart.setdefault(tuple(sorted((kind_a, kind_b))), []).append(math.dist(a, b) / spread)
    return sorted(k for k, _ in items), {pair: sorted(d) for pair, d in apart.items()}


def share_layout(a, b):
    """Two layouts are one when their pieces are the same kinds, as many of each, placed alike
    up to LAYOUT_TOLERANCE of the spread."""
    kinds_a, apart_a = a
    kinds_b, apart_b = b
    if kinds_a != kinds_b:
        return False
    return all(abs(x - y) <= LAYOUT_TOLERANCE
               for pair in apart_a for x, y in zip(apart_a[pair], apart_b[pair]))


def moved_copy(level, scale, shift):
    """The level's pieces turned a quarter about the vertical, resized by scale and moved."""
    def place(p):
        x, y, z = p
        return [z * scale + shift[0], y * scale + shift[1], -x * scale + shift[2]]
    pieces = copy.deepcopy(level["pieces"])
    for piece in pieces:
        if "position" in piece:
            piece["position"] = place(piece["position"])
        for i, point in enumerate(piece.get("points", [])):
            if isinstance(point, dict):
                point["position"] = place(point["position"])
            else:
                piece["points"][i] = place(point)
    return {"pieces": pieces}


def layout_check_faults(levels):
    """The sharing test must see through a turn, a resize and a move, and must still tell a
    level from itself with one piece moved: a test that passes or fails everything cannot go
    unnoticed."""
    level = max(levels.values(), key=lambda l: len(l["pieces"]))
    copy_of = moved_copy(level, 1.6, (120.0, 4.0, -40.0))
    if not share_layout(layout_of(level), layout_of(copy_of)):
        yield f"the layout check misses a turned and resized copy of level {level['level']}"
    changed = copy.deepcopy(level)
    anchor = piece_anchor(changed["pieces"][-1])
    changed["pieces"][-1] = dict(changed["pieces"][-1], position=[anchor[0] + 200, anchor[1],
                                                                  anchor[2]])
    changed["pieces"][-1].pop("points", None)
    if share_layout(layout_of(level), layout_of(changed)):
        yield f"the layout check takes level {level['level']} with a piece moved for itself"


def piece_counts(level):
    counts = {}
    for piece in level["pieces"]:
        kind = piece_kind(piece)
        counts[kind] = counts.get(kind, 0) + 1
    for key in ("coins", "magnetCoins", "nitros", "hurdles", "props", "checkpoints"):
        if level.get(key):
            counts[key] = len(level[key])
    return " ".join(f"{k}:{v}" for k, v in sorted(counts.items()))


def time_text(seconds):
    return "-" if seconds is None else f"{int(seconds // 60)}:{seconds % 60:04.1f}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "stuntyard"))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--levels", default="", help="comma-separated global numbers")
    args = parser.parse_args()

    folder = os.path.join(ROOT, "content", "levels")
    levels = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".json"):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                level = json.load(f)
            levels[level["level"]] = level
    if args.levels:
        wanted = {int(n) for n in args.levels.split(",")}
        levels = {n: l for n, l in levels.items() if n in wanted}
    cars = cars_to_check()

    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for number in levels:
            for mode, k in modes_of(number):
                for role, car, _ in cars:
                    jobs[(number, mode, role)] = pool.submit(run_one, args.binary, mode, k, car)
    faults = []
    print(f"{'level':>5} {'mode':8} {'car':8} {'result':9} {'time':>7} {'margin':>7} "
          f"{'gold':>7} {'silver':>7} {'bronze':>7}")
    for number, level in sorted(levels.items()):
        medals = level.get("medals")
        for mode, _ in modes_of(number):
            # Only time mode plays a career level on its clock.
            clock = clock_of(level) if mode != "career" or level.get("isTimeBased") else None
            best = None
            for role, _, _ in cars:
                run = jobs[(number, mode, role)].result()
                margin = None
                if clock and run["left"] is not None:
                    margin = run["left"] / clock
                if run["result"] == "won" and run["raced"] is not None:
                    best = run["raced"] if best is None else min(best, run["raced"])
                print(f"{number:>5} {mode:8} {role:8} {run['result']:9} "
                      f"{time_text(run['raced']):>7} "
                      f"{'-' if margin is None else f'{margin:.0%}':>7} "
                      f"{time_text(medals and medals['gold']):>7} "
                      f"{time_text(medals and medals['silver']):>7} "
                      f"{time_text(medals and medals['bronze']):>7}")
                if role != "start":
                    continue
                if run["result"] != "won":
                    faults.append(f"level {number} {mode}: the starting car does not win "
                                  f"({run['result']})")
                elif margin is not None and margin < CLOCK_MARGIN:
                    faults.append(f"level {number} {mode}: the clock leaves {margin:.0%} "
                                  f"(at least {CLOCK_MARGIN:.0%})")
            if medals and best is not None and medals["gold"] < best * (1 - GOLD_MARGIN):
                faults.append(f"level {number} {mode}: gold {time_text(medals['gold'])} is more "
                              f"than {GOLD_MARGIN:.0%} faster than the autopilot's best "
                              f"{time_text(best)}")
    faults += [f"level {n}: no medal times" for n, l in sorted(levels.items()) if "medals" not in l]
    if len(levels) > 1:
        faults += list(layout_check_faults(levels))
    print()
    print(f"{'level':>5} {'route m':>8}  pieces")
    layouts = {}
    for number, level in sorted(levels.items()):
        print(f"{number:>5} {route_length(level):>8.0f}  {piece_counts(level)}")
        layouts[number] = layout_of(level)
    for a, b in itertools.combinations(sorted(layouts), 2):
        if share_layout(layouts[a], layouts[b]):
            faults.append(f"levels {a} and {b} share a layout")
    for fault in faults:
        print("FAULT: " + fault, file=sys.stderr)
    print(f"\n{len(jobs)} runs, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
