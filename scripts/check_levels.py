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
import hashlib
import json
import math
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Gold may ask a player to beat the autopilot's best by this share of it, no more: the
# autopilot drives safely, a good driver takes the lines it does not.
GOLD_MARGIN = 0.25
# Share of a timed level's clock the starting car must have left at its finish.
CLOCK_MARGIN = 0.20
# Game seconds a run may take before it counts as undecided.
RUN_SECONDS = 600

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


def route_length(level):
    points = []
    roads = [p for p in level["pieces"] if p.get("type") == "road"]
    for entry in level["route"]:
        if "road" in entry:
            road = roads[entry["road"]]
            points += [p["position"] for p in road.get("points", [])]
        else:
            points.append(entry["position"])
    return sum(math.dist(a, b) for a, b in zip(points, points[1:]))


def layout_key(level):
    """What makes a layout: every piece's kind, place and size, in no particular order."""
    pieces = sorted(json.dumps(p, sort_keys=True) for p in level["pieces"])
    return hashlib.sha256("\n".join(pieces).encode()).hexdigest()


def piece_counts(level):
    counts = {}
    for piece in level["pieces"]:
        kind = piece.get("type", "box")
        if kind == "road" and "preset" in piece:
            kind = piece["preset"]["kind"] if isinstance(piece["preset"], dict) else piece["preset"]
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
    print()
    print(f"{'level':>5} {'route m':>8}  pieces")
    layouts = {}
    for number, level in sorted(levels.items()):
        print(f"{number:>5} {route_length(level):>8.0f}  {piece_counts(level)}")
        key = layout_key(level)
        if key in layouts:
            faults.append(f"levels {layouts[key]} and {number} share a layout")
        layouts[key] = number
    for fault in faults:
        print("FAULT: " + fault, file=sys.stderr)
    print(f"\n{len(jobs)} runs, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
