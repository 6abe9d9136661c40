#!/usr/bin/env python3
"""Writes the generated levels of content/levels from their recipes below.

A recipe is the course as a list of segments, each laid where the one before it ends: straight
roads (with an S-bend of a given amplitude, a kicker ramp or a boost pad on them), banked turns,
loops, half-pipes and tubes. The script works out where each piece lands, puts coins along the
straights, magnet coins and nitro where the recipe asks, a checkpoint before every loop and tube,
a fail volume under the whole course and the finish at its end. The clock and medal times are
the recipe's own, set from what the autopilot needs (scripts/check-levels.sh checks them).

    scripts/make_levels.py            # rewrites every generated level
"""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROAD = "#50535c"
WIDTH = 10


def direction(heading):
    h = math.radians(heading)
    return (math.sin(h), math.cos(h))


def right_of(heading):
    h = math.radians(heading)
    return (math.cos(h), -math.sin(h))


def at(p, heading, forward, side=0.0):
    d, r = direction(heading), right_of(heading)
    return (p[0] + d[0] * forward + r[0] * side, p[1] + d[1] * forward + r[1] * side)


def v3(p, y=0.0):
    return [round(p[0], 2), y, round(p[1], 2)]


class Course:
    def __init__(self, recipe):
        self.recipe = recipe
        self.p = (0.0, 2.0)
        self.h = 0.0
        self.pieces = [{"type": "box", "position": [0, -0.5, -5.0], "rotation": [0, 0, 0],
                        "size": [10.0, 1.0, 14.0], "colour": "#4a4a4f"}]
        self.roads = 0
        self.route = []
        self.coins, self.magnet, self.nitros, self.checkpoints = [], [], [], []
        self.seen = [self.p]

    def road(self, piece, speed, nitro=False):
        self.pieces.append(piece)
        entry = {"road": self.roads, "speed": speed}
        if nitro:
            entry["nitro"] = True
        self.route.append(entry)
        self.roads += 1

    def checkpoint(self):
        gate = at(self.p, self.h, -3.0)
        self.checkpoints.append({
            "position": v3(gate, 1.5), "rotation": [0, round(self.h, 1), 0],
            "size": [12.0, 3.0, 1.0],
            "respawn": {"position": v3(at(self.p, self.h, -1.0), 1.0),
                        "rotation": [0, round(self.h, 1), 0]}})

    def straight(self, length, bend=0.0, ramp=False, boost=False, magnet=False, nitro=False,
                 speed=60):
        p, h = self.p, self.h
        points = [at(p, h, 0), at(p, h, 10)]
        if bend:
            points += [at(p, h, length * 0.35, bend), at(p, h, length * 0.65, -bend)]
        points += [at(p, h, length - 10), at(p, h, length)]
        self.road({"type": "road", "width": WIDTH, "colour": ROAD,
                   "points": [{"position": v3(q)} for q in points]}, speed, nitro)
        if ramp:
            self.pieces.append({"type": "ramp", "position": v3(at(p, h, length * 0.5), 0.4),
                                "rotation": [0, round(h, 1), 0], "size": [10.0, 0.8, 5.0],
                                "colour": "#c8642a"})
        if boost:
            self.pieces.append({"type": "boostPad", "position": v3(at(p, h, 14), 0.55),
                                "rotation": [0, round(h, 1), 0], "size": [6, 1, 3], "boost": 8,
                                "maxSpeed": 26})
        if not bend and length >= 30:
            self.coins.append({"from": v3(at(p, h, 12), 1.2), "to": v3(at(p, h, length - 12), 1.2),
                               "count": 4})
        if magnet:
            self.magnet.append({"from": v3(at(p, h, 12, 3.5), 1.5),
                                "to": v3(at(p, h, length - 12, 3.5), 1.5), "count": 4})
        if nitro:
            self.nitros.append(v3(at(p, h, 8), 1.0))
        self.p = at(p, h, length)
        self.seen += points

    def turn(self, angle, radius=32, bank=25, speed=55):
        sign = 1 if angle > 0 else -1
        self.road({"type": "road", "preset": "bankedTurn", "position": v3(self.p),
                   "heading": round(self.h, 1), "colour": ROAD, "radius": radius,
                   "angle": angle, "bank": bank, "width": WIDTH, "lead": 10}, speed)
        start = at(self.p, self.h, 10)
        centre = at(start, self.h, 0, sign * radius)
        self.h = (self.h + angle) % 360
        end = at(centre, self.h, 0, -sign * radius)
        for k in range(1, 4):
            self.seen.append(at(centre, self.h - angle * k / 4, 0, -sign * radius))
        self.p = at(end, self.h, 10)
        self.seen.append(self.p)

    def loop(self, radius=9):
        self.checkpoint()
        self.road({"type": "road", "preset": "loop", "position": v3(self.p),
                   "heading": round(self.h, 1), "colour": ROAD, "radius": radius, "width": 8,
                   "lead": 40}, 90, nitro=True)
        self.p = at(self.p, self.h, 80, 10)
        self.seen.append(self.p)

    def pipe(self, kind, length):
        self.checkpoint()
        self.road({"type": "road", "preset": kind, "position": v3(self.p),
                   "heading": round(self.h, 1), "colour": ROAD, "length": length,
                   "width": WIDTH}, 60)
        self.p = at(self.p, self.h, length)
        self.seen.append(self.p)

    def build(self):
        for step in self.recipe["course"]:
            kind, args = step[0], step[1] if len(step) > 1 else {}
            if kind == "straight":
                self.straight(**args)
            elif kind == "turn":
                self.turn(**args)
            elif kind == "loop":
                self.loop(**args)
            else:
                self.pipe(kind, **args)
        # The finish straight, on a wide slab.
        self.straight(30)
        end = self.p
        self.pieces.append({"type": "box", "position": v3(at(end, self.h, 15), -0.5),
                            "rotation": [0, round(self.h, 1), 0], "size": [16.0, 1.0, 30.0],
                            "colour": "#4a4a4f"})
        self.route.append({"position": v3(at(end, self.h, 12), 0.5), "speed": 50})
        self.route.append({"position": v3(at(end, self.h, 26), 0.5), "speed": 40})
        self.seen.append(at(end, self.h, 30))
        return end

    def level(self):
        r = self.recipe
        end = self.build()
        xs = [q[0] for q in self.seen]
        zs = [q[1] for q in self.seen]
        margin = 60
        fail = {"position": [round((min(xs) + max(xs)) / 2, 1), -14.0,
                             round((min(zs) + max(zs)) / 2, 1)],
                "size": [round(max(xs) - min(xs) + 2 * margin, 1), 4.0,
                         round(max(zs) - min(zs) + 2 * margin, 1)]}
        minutes, seconds = divmod(r["clock"], 60)
        amount = r["reward"]
        level = {
            "$schema": "../schema/level.schema.json",
            "level": r["level"], "name": r["name"], "isTimeBased": True,
            "Minutes": minutes, "Seconds": seconds, "GiveReward": True,
            "RewardLevels": [
                {"MinTime": 60, "MaxTime": 100,
                 "RewardInfo": [{"RewardType": "Coins", "RewardAmount": amount * 3 // 10}]},
                {"MinTime": 30, "MaxTime": 59,
                 "RewardInfo": [{"RewardType": "Coins", "RewardAmount": amount // 10}]},
                {"MinTime": 0, "MaxTime": 29,
                 "RewardInfo": [{"RewardType": "Other", "RewardAmount": 0}]}],
            "RewardAmount": amount,
            "medals": r["medals"],
            "ambient": r["ambient"],
            "start": {"position": [0, 1.0, 0], "rotation": [0, 0, 0]},
            "cutScenes": [
                {"camera": [12, 6.0, -12], "lookAt": [0, 1.0, 0],
                 "car": {"position": [0, 1.0, 0], "rotation": [0, 0, 0]}, "seconds": 2.0},
                {"camera": [-14, 8.0, 30], "lookAt": [0, 1.0, 10],
                 "car": {"position": [0, 1.0, 0], "rotation": [0, 0, 0]}, "seconds": 2.0}],
            "pieces": self.pieces,
            "checkpoints": self.checkpoints,
            "failVolumes": [fail],
            "coins": self.coins,
            "objectives": [{"finish": {"position": v3(at(end, self.h, 10), 1.5),
                                       "rotation": [0, round(self.h, 1), 0],
                                       "size": [16, 3.0, 1.0]},
                            "instruction": r["instruction"]}],
            "route": self.route,
        }
        if self.magnet:
            level["magnetCoins"] = self.magnet
        if self.nitros:
            level["nitros"] = self.nitros
        return level


RECIPES = [
    {"level": 11, "name": "Switchback hill", "clock": 150, "reward": 320,
     "medals": {"gold": 45.0, "silver": 54.5, "bronze": 66.0}, "ambient": "ambient_wind",
     "instruction": "Take the switchbacks and the loop to the finish",
     "course": [("straight", {"length": 60, "ramp": True}),
                ("turn", {"angle": 90}),
                ("straight", {"length": 70, "bend": 6, "magnet": True}),
                ("turn", {"angle": -90}),
                ("straight", {"length": 40, "nitro": True}),
                ("loop",),
                ("straight", {"length": 50}),
                ("turn", {"angle": -90, "radius": 40, "bank": 30}),
                ("straight", {"length": 40, "boost": True})]},
    {"level": 12, "name": "Pipe dream", "clock": 150, "reward": 340,
     "medals": {"gold": 42.5, "silver": 51.0, "bronze": 62.5}, "ambient": "ambient_desert",
     "instruction": "Ride the half-pipe and the tube",
     "course": [("straight", {"length": 50, "boost": True}),
                ("halfPipe", {"length": 70}),
                ("straight", {"length": 40, "bend": 5}),
                ("turn", {"angle": -60, "radius": 45}),
                ("straight", {"length": 50, "magnet": True}),
                ("tube", {"length": 60}),
                ("straight", {"length": 40, "ramp": True}),
                ("turn", {"angle": 120, "radius": 36, "bank": 30}),
                ("straight", {"length": 60, "bend": 7})]},
    {"level": 41, "name": "Double loop canyon", "clock": 170, "reward": 380,
     "medals": {"gold": 44.0, "silver": 53.5, "bronze": 65.0}, "ambient": "ambient_desert",
     "instruction": "Loop twice through the canyon",
     "course": [("straight", {"length": 40, "nitro": True}),
                ("loop",),
                ("straight", {"length": 40, "magnet": True}),
                ("turn", {"angle": 90, "radius": 30}),
                ("turn", {"angle": 90, "radius": 30}),
                ("straight", {"length": 60, "bend": 5, "nitro": True}),
                ("loop", {"radius": 10}),
                ("straight", {"length": 40, "boost": True}),
                ("halfPipe", {"length": 50})]},
    {"level": 42, "name": "The long tube", "clock": 170, "reward": 400,
     "medals": {"gold": 41.0, "silver": 50.0, "bronze": 60.5}, "ambient": "ambient_wind",
     "instruction": "Through the tubes and over the kickers",
     "course": [("straight", {"length": 70, "ramp": True, "magnet": True}),
                ("tube", {"length": 90}),
                ("turn", {"angle": -90, "radius": 34}),
                ("straight", {"length": 50, "ramp": True}),
                ("turn", {"angle": 45, "radius": 50, "bank": 15}),
                ("straight", {"length": 80, "bend": 8, "boost": True}),
                ("tube", {"length": 50}),
                ("turn", {"angle": 45, "radius": 50, "bank": 15})]},
    {"level": 13, "name": "Hairpin heights", "clock": 160, "reward": 360,
     "medals": {"gold": 47.5, "silver": 57.5, "bronze": 70.0}, "ambient": "ambient_wind",
     "instruction": "Hold the line through the hairpins",
     "course": [("straight", {"length": 40, "magnet": True, "boost": True}),
                ("turn", {"angle": -90, "radius": 28, "bank": 28}),
                ("turn", {"angle": -90, "radius": 28, "bank": 28}),
                ("straight", {"length": 60, "ramp": True}),
                ("turn", {"angle": 90, "radius": 28, "bank": 28}),
                ("turn", {"angle": 90, "radius": 28, "bank": 28}),
                ("straight", {"length": 50, "bend": 6}),
                ("halfPipe", {"length": 60}),
                ("straight", {"length": 40, "nitro": True}),
                ("loop", {"radius": 9})]},
    {"level": 43, "name": "Tube and twist", "clock": 170, "reward": 420,
     "medals": {"gold": 44.0, "silver": 53.0, "bronze": 65.0}, "ambient": "ambient_desert",
     "instruction": "Out of the tube, round the bend and through the loop",
     "course": [("straight", {"length": 50, "ramp": True}),
                ("tube", {"length": 70}),
                ("straight", {"length": 40, "bend": 7, "magnet": True}),
                ("turn", {"angle": 90, "radius": 40, "bank": 30}),
                ("straight", {"length": 50, "nitro": True}),
                ("loop", {"radius": 9}),
                ("straight", {"length": 60, "boost": True, "ramp": True}),
                ("turn", {"angle": -45, "radius": 60, "bank": 12}),
                ("halfPipe", {"length": 60})]},
]


def main():
    for recipe in RECIPES:
        level = Course(recipe).level()
        path = os.path.join(ROOT, "content", "levels", f"level_{recipe['level']:02d}.json")
        with open(path, "w", encoding="utf-8") as f:
            f.write(json.dumps(level, indent=2) + "\n")
        print(path)


if __name__ == "__main__":
    main()
