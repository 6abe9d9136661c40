#!/usr/bin/env python3
"""Writes the mega ramp levels (21 to 35) and the free yard (96) of content/levels.

A mega ramp course is driven high above the ground: it starts on a tower, runs a course of
kicker jumps over gaps, loops, tubes, half-pipes, banked turns, boost pads, climbs and tube
drops, and ends with the level's own finale: a mega ramp that throws the car into a pit, a
half-pipe or onto a moving lift below, where the finish is.

In mega ramp mode the first landing after a long flight on a surface of the landing layer brakes
the car for the rest of the run, so every piece of the course before the finale is laid off
that layer ("ground": false) and only the finale's landing is on it. Jumps run along +z, where
the attitude correction holds the car level in the air; turns in between bring the course back
to +z before each jump.

    scripts/make_mega_levels.py            # rewrites every level it makes
    scripts/make_mega_levels.py 23 96      # only these
"""
import json
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_levels import at, reward_bands, v3  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROAD = "#50535c"
RAMP = "#c8642a"
WIDTH = 12
LOOP_WIDTH = 8
G = 9.81
# Where the void starts: every piece stays above it, the ground is drawn at it.
VOID_TOP = -9.5
KICKER_DEGREES = 18.0


def jump_length(speed, lead):
    """Metres from a jump preset's start to its end, as the game shapes it for `speed`."""
    v = max(speed, 10.0) / 3.6
    alpha = math.radians(KICKER_DEGREES)
    beta = alpha + math.radians(6.0)
    reach = v * v * math.sin(2 * alpha) / G
    knuckle = 0.85 * reach
    ta, tb = math.tan(alpha), math.tan(beta)
    a, b, c = ta / reach, ta + tb, knuckle * tb
    touchdown = (b + math.sqrt(max(b * b - 4 * a * c, 0.0))) / (2 * a)
    height = max(1.5, (touchdown - knuckle) * tb / 0.55)
    rise = 12.0 * (1 - math.cos(alpha))
    lip = lead + 12.0 * math.sin(alpha) + (height - rise) / ta
    foot = lip + knuckle + height / tb
    return lip, foot + 6.0 + lead, height


class MegaCourse:
    def __init__(self, recipe):
        self.recipe = recipe
        self.y = float(recipe["tower"])
        self.p = (0.0, 0.0)
        self.h = 0.0
        self.pieces = []
        self.roads = 0
        self.route = []
        self.coins, self.magnet, self.nitros, self.checkpoints = [], [], [], []
        self.hurdles, self.props = [], []
        self.landing, self.finish = [], None
        self.seen = []
        self.lowest = self.y
        # The height profile of the last straight laid, while it is the last segment.
        self.profile = None
        self.narrow_next = False
        self.start_deck()

    # -- helpers ----------------------------------------------------------------------------

    def add(self, piece):
        if piece["type"] not in ("boostPad", "movingPlatform", "seesaw"):
            piece.setdefault("ground", False)
        self.pieces.append(piece)

    def road(self, piece, speed, nitro=False, jump=False):
        piece["ground"] = piece.get("ground", False)
        self.pieces.append(piece)
        entry = {"road": self.roads, "speed": speed}
        if nitro:
            entry["nitro"] = True
        if jump:
            entry["jump"] = True
        self.route.append(entry)
        self.roads += 1

    def mark(self, *points):
        self.seen += list(points)

    def pillar(self, q, y):
        # A concrete column from the ground up to just under the road; looks only.
        height = y - 0.4 - VOID_TOP
        if height > 2.0:
            self.add({"type": "cylinder", "position": v3(q, round(VOID_TOP + height / 2, 2)),
                      "size": [1.6, round(height, 2), 1.6], "colour": "#8a8a90",
                      "material": "concrete"})

    def checkpoint(self, back=0.0):
        # `back`: metres before the hard part, when it needs a run-up from a standing start;
        # then the gate stands on the straight before it, at that straight's height there.
        gate_y = respawn_y = self.y
        if back and self.profile:
            ys, length = self.profile
            gate_y, respawn_y = ys(max(0.0, length - 4.0 - back)), ys(max(0.0, length - 6.0 - back))
        gate = at(self.p, self.h, -4.0 - back)
        self.checkpoints.append({
            "position": v3(gate, round(gate_y + 1.5, 2)), "rotation": [0, round(self.h, 1), 0],
            "size": [12.0, 3.0, 1.0],
            "respawn": {"position": v3(at(self.p, self.h, -6.0 - back), round(respawn_y + 1.0, 2)),
                        "rotation": [0, round(self.h, 1), 0]}})

    def start_deck(self):
        # The tower the run starts on: a concrete column with a deck on top.
        y = self.y
        self.add({"type": "box", "position": [0, round((y + VOID_TOP + 0.5) / 2, 2), -12.0],
                  "size": [14.0, round(y - VOID_TOP - 0.5, 2), 24.0], "colour": "#6a6a80",
                  "material": "concrete"})
        self.mark((-7.0, -24.0), (7.0, 0.0))

    # -- course segments ---------------------------------------------------------------------

    def straight(self, length, rise=0.0, bend=0.0, boost=False, nitro=False, magnet=False,
                 coins=True, hurdles=0, speed=68, width=WIDTH):
        p, h, y = self.p, self.h, self.y
        ys = lambda s: round(y + rise * (0.5 - 0.5 * math.cos(math.pi * s / length)), 2)
        stations = [0, 10]
        if bend:
            stations += [length * 0.35, length * 0.65]
        elif length >= 80:
            stations += [length * 0.5]
        stations += [length - 10, length]
        sides = {length * 0.35: bend, length * 0.65: -bend}
        points = [(at(p, h, s, sides.get(s, 0.0)), ys(s)) for s in stations]
        road = [{"position": v3(q, qy)} for q, qy in points]
        if self.narrow_next:
            # Out of a loop: widen back from the loop's width.
            road[0]["width"] = LOOP_WIDTH
            self.narrow_next = False
        self.last_road = {"type": "road", "width": width, "colour": ROAD, "points": road}
        self.road(self.last_road, speed, nitro)
        if boost:
            self.add({"type": "boostPad", "position": v3(at(p, h, 14), ys(14) + 0.5),
                      "rotation": [0, round(h, 1), 0], "size": [6, 1, 3], "boost": 8,
                      "maxSpeed": 30})
        if coins and not bend and length >= 30:
            self.coins.append({"from": v3(at(p, h, 14), ys(14) + 1.2),
                               "to": v3(at(p, h, length - 12), ys(length - 12) + 1.2),
                               "count": max(3, int(length // 30))})
        if magnet:
            self.magnet.append({"from": v3(at(p, h, 12, 3.5), ys(12) + 1.5),
                                "to": v3(at(p, h, length - 12, 3.5), ys(length - 12) + 1.5),
                                "count": 4})
        if nitro:
            self.nitros.append(v3(at(p, h, 8), ys(8) + 1.0))
        for k in range(hurdles):
            s = length * (0.3 + 0.4 * k / max(1, hurdles - 1))
            side = 2.5 if k % 2 == 0 else -2.5
            self.hurdles.append({"type": "box", "position": v3(at(p, h, s, side), ys(s) + 0.6),
                                 "rotation": [0, round(h, 1), 0], "size": [1.2, 1.2, 1.2],
                                 "mass": 40, "colour": "#a07840", "ground": False})
        for s in range(20, int(length) - 5, 40):
            self.pillar(at(p, h, s), ys(s))
        self.p = at(p, h, length)
        self.y = ys(length)
        self.profile = (ys, length)
        self.lowest = min(self.lowest, y, self.y)
        self.mark(*(q for q, _ in points))

    def turn(self, angle, radius=55, bank=30, speed=50):
        # Wide and leaning: the fastest car comes into a turn well over the route's speed.
        radius = max(radius, 50)
        sign = 1 if angle > 0 else -1
        self.road({"type": "road", "preset": "bankedTurn", "position": v3(self.p, self.y),
                   "heading": round(self.h, 1), "colour": ROAD, "radius": radius,
                   "angle": angle, "bank": bank, "width": WIDTH, "lead": 10}, speed)
        start = at(self.p, self.h, 10)
        centre = at(start, self.h, 0, sign * radius)
        self.h = (self.h + angle) % 360
        end = at(centre, self.h, 0, -sign * radius)
        for k in range(0, 5):
            self.mark(at(centre, self.h - angle * k / 4, 0, -sign * radius))
        self.pillar(at(centre, self.h - angle / 2, 0, -sign * radius), self.y)
        self.p = at(end, self.h, 10)
        self.mark(self.p)

    def loop(self, radius=9, speed=None):
        self.checkpoint()
        # At its entry a car needs 1.1 x sqrt(5 g (r - 0.6)) to stay on the road over the top.
        need = 1.1 * math.sqrt(5 * G * (radius - 0.6)) * 3.6
        speed = speed or max(90, round(need + 12))
        # A loop is narrower than the course: the road before it narrows to meet it.
        if self.profile:
            self.last_road["points"][-1]["width"] = LOOP_WIDTH
        # The straight before it is the run-up: a heavy car needs all of it to reach that speed.
        if self.route and "road" in self.route[-1]:
            self.route[-1]["speed"] = max(self.route[-1]["speed"], speed)
        self.road({"type": "road", "preset": "loop", "position": v3(self.p, self.y),
                   "heading": round(self.h, 1), "colour": ROAD, "radius": radius, "width": LOOP_WIDTH,
                   "lead": 40}, speed, nitro=True)
        # Its far side moves over by the width and 2 m, so the exit clears the entry.
        self.p = at(self.p, self.h, 80, LOOP_WIDTH + 2)
        self.mark(self.p, at(self.p, self.h, -80, -LOOP_WIDTH - 2))
        self.narrow_next = True
        self.pillar(at(self.p, self.h, -20, 0), self.y)

    def pipe(self, kind, length, angle=0, radius=60, speed=65):
        self.checkpoint()
        piece = {"type": "road", "preset": kind, "position": v3(self.p, self.y),
                 "heading": round(self.h, 1), "colour": "#3f5b73" if kind == "tube" else ROAD,
                 "length": length, "width": WIDTH}
        if angle:
            # A turning pipe bends by its length over its radius.
            length = round(radius * math.radians(abs(angle)), 1)
            piece.update({"angle": angle, "radius": radius, "length": length})
        self.road(piece, speed)
        if angle:
            sign = 1 if angle > 0 else -1
            arc = math.radians(abs(angle))
            steps = 4
            for k in range(1, steps + 1):
                theta = arc * k / steps
                self.mark(at(self.p, self.h, radius * math.sin(theta),
                             sign * radius * (1 - math.cos(theta))))
            self.p = self.seen[-1]
            self.h = (self.h + angle) % 360
        else:
            self.p = at(self.p, self.h, length)
            self.mark(self.p)

    def tube_drop(self, drop, length=90, speed=60):
        """A closed tube that dives `drop` metres: the car slides down inside it."""
        self.checkpoint()
        p, h, y = self.p, self.h, self.y
        stations = [0, 10, 20, length * 0.5, length - 20, length - 10, length]
        pipes = [0, 1, 1, 1, 1, 1, 0]

        def depth(s):
            t = min(1.0, max(0.0, (s - 10) / (length - 20)))
            return round(y - drop * (t * t * (3 - 2 * t)), 2)
        self.road({"type": "road", "width": WIDTH, "colour": "#3f5b73",
                   "points": [{"position": v3(at(p, h, s), depth(s)), "pipe": k}
                              for s, k in zip(stations, pipes)]}, speed)
        self.p = at(p, h, length)
        self.y = depth(length)
        self.lowest = min(self.lowest, self.y)
        self.mark(p, self.p)

    def jump(self, speed, lead=12):
        """A kicker, a gap and a landing slope shaped for `speed` km/h at the lip."""
        self.checkpoint()
        lip, length, height = jump_length(speed, lead)
        self.pieces.append({"type": "road", "preset": "jump", "position": v3(self.p, self.y),
                            "heading": round(self.h, 1), "colour": RAMP, "speed": speed,
                            "width": WIDTH, "lead": lead, "ground": False})
        # One road of the level: the autopilot drives the kicker and the landing beyond it.
        self.route.append({"road": self.roads, "speed": speed, "jump": True})
        self.roads += 1
        self.coins.append({"from": v3(at(self.p, self.h, lip + 8), self.y + height + 2.5),
                           "to": v3(at(self.p, self.h, length - lead - 14),
                                    self.y + height + 2.5),
                           "count": 4, "arc": round(min(8.0, height + 2.0), 1)})
        self.pillar(at(self.p, self.h, lip - 2), self.y + height - 1)
        self.p = at(self.p, self.h, length)
        self.mark(self.p)

    # -- finales -------------------------------------------------------------------------------

    def finale(self, kind="pit", height=None, length=None, speed=110, zone=(16, 40), lead=40,
               lift=0.0):
        """The level's last big air: a mega ramp from the course's height down to the ground,
        its lip, and the landing below with the finish on it."""
        self.checkpoint(back=40.0)
        h = self.h
        height = height or self.y
        length = length or round(height * 3.0)
        bottom = self.y - height
        self.add({"type": "megaRamp", "position": v3(at(self.p, h, length / 2),
                                                     round(bottom + height / 2, 2)),
                  "rotation": [0, round(h, 1), 0], "size": [12, round(height, 2), length],
                  "colour": RAMP})
        lip_y = bottom + height * 0.1
        self.route.append({"position": v3(at(self.p, h, 2), self.y), "speed": speed,
                           "jump": True})
        self.route.append({"position": v3(at(self.p, h, length * 0.4), bottom + height * 0.5),
                           "speed": speed, "jump": True})
        self.route.append({"position": v3(at(self.p, h, length - 4), lip_y), "speed": speed,
                           "jump": True})
        land_y = bottom - 6.0 + lift

        def touch(kmh):
            # Where a car leaving the lip at `kmh` comes down, launched at the lip's angle.
            v = kmh / 3.6
            angle = math.atan(height * 0.1 / (length * 0.2))
            vx, vy = v * math.cos(angle), v * math.sin(angle)
            t = (vy + math.sqrt(vy * vy + 2 * G * (lip_y - land_y))) / G
            return length + vx * t
        # Long enough for a car slowed by a revive just before the ramp and for one that comes
        # in a little over the run-up's speed.
        near, far = touch(speed * 0.55) - 6, touch(speed * 1.15) + 10
        zw, zl = zone[0], max(zone[1], round(far - near))
        centre = near + zl * 0.5
        self.lowest = min(self.lowest, land_y - 1)
        if kind == "pit":
            self.landing.append({"position": v3(at(self.p, h, centre), land_y - 0.5),
                                 "rotation": [0, round(h, 1), 0], "size": [zw, 1.0, zl]})
        elif kind == "halfpipe":
            start, end = at(self.p, h, centre - zl / 2 - 6), at(self.p, h, centre + zl / 2 + 6)
            self.pieces.append({"type": "road", "width": zw, "colour": ROAD, "ground": True,
                                "points": [{"position": v3(start, land_y), "pipe": 0.5},
                                           {"position": v3(end, land_y), "pipe": 0.5}]})
            self.roads += 1
        elif kind == "platform":
            low, high = land_y - 0.25, land_y + 2.75
            self.pieces.append({"type": "movingPlatform", "size": [zw, 0.5, zl],
                                "points": [v3(at(self.p, h, centre), low),
                                           v3(at(self.p, h, centre), high)],
                                "speed": 1.0, "wait": 1.5, "colour": "#d9b333"})
            self.landing.append({"position": v3(at(self.p, h, centre + zl / 2 + 8), land_y - 0.5),
                                 "rotation": [0, round(h, 1), 0], "size": [zw, 1.0, 16]})
        # The finish covers most of the landing, so wherever the car comes down it is in.
        self.finish = {"position": v3(at(self.p, h, centre + 2), land_y + 2.5),
                       "rotation": [0, round(h, 1), 0], "size": [zw + 2, 6.0, zl - 6]}
        self.route.append({"position": v3(at(self.p, h, centre), land_y), "speed": 40})
        self.route.append({"position": v3(at(self.p, h, centre + zl / 2), land_y), "speed": 30})
        self.mark(at(self.p, h, centre + zl / 2 + 16, zw), at(self.p, h, centre - zl / 2, -zw))
        self.coins.append({"from": v3(at(self.p, h, length + 6), lip_y + 3),
                           "to": v3(at(self.p, h, touch(speed) - 6), land_y + 3),
                           "count": 5, "arc": 6})

    # -- the level ------------------------------------------------------------------------

    def build(self):
        for step in self.recipe["course"]:
            kind, args = step[0], step[1] if len(step) > 1 else {}
            if kind in ("halfPipe", "tube"):
                self.pipe(kind, **args)
            else:
                getattr(self, kind if kind != "drop" else "tube_drop")(**args)
            if kind != "straight":
                self.profile = None

    def level(self):
        r = self.recipe
        self.build()
        xs = [q[0] for q in self.seen]
        zs = [q[1] for q in self.seen]
        margin = 70
        fail = {"position": [round((min(xs) + max(xs)) / 2, 1), VOID_TOP - 3.0,
                             round((min(zs) + max(zs)) / 2, 1)],
                "size": [round(max(xs) - min(xs) + 2 * margin, 1), 6.0,
                         round(max(zs) - min(zs) + 2 * margin, 1)]}
        # The clock and the medals from the autopilot's runs (scripts/check-levels.sh): the
        # starting car's time and the best of the cars it checks.
        start, best = r["par"]
        clock = int(math.ceil((start * 2.6 + 12) / 10.0) * 10)
        minutes, seconds = divmod(clock, 60)
        medals = {"gold": round(best * 0.9, 1), "silver": round(start * 1.12, 1),
                  "bronze": round(start * 1.35, 1)}
        amount = r["reward"]
        top = self.recipe["tower"] + 1.0
        level = {
            "$schema": "../schema/level.schema.json",
            "level": r["level"], "name": r["name"], "isTimeBased": True,
            "Minutes": minutes, "Seconds": seconds, "GiveReward": True,
            "RewardLevels": reward_bands(amount),
            "RewardAmount": amount,
            "medals": medals,
            "ambient": "ambient_mega",
            "ground": {"material": r.get("ground", "dirt"), "height": VOID_TOP},
            "start": {"position": [0, top, -14.0], "rotation": [0, 0, 0]},
            "cutScenes": [
                {"camera": [14, top + 6, -28], "lookAt": [0, top, -14.0],
                 "car": {"position": [0, top, -14.0], "rotation": [0, 0, 0]}, "seconds": 2.0},
                {"camera": [-18, top + 10, 40], "lookAt": [0, top - 4, 20],
                 "car": {"position": [0, top, -14.0], "rotation": [0, 0, 0]}, "seconds": 2.5}],
            "pieces": self.pieces,
            "checkpoints": self.checkpoints,
            "failVolumes": [fail],
            "coins": self.coins,
            "landingZones": self.landing,
            "objectives": [{"finish": self.finish, "instruction": r["instruction"]}],
            "route": [{"position": [0, top - 0.5, -4.0], "speed": 60}] + self.route,
            "scenery": {
                "scatter": [{"kinds": r.get("scenery", ["tree", "pine", "rock", "bush"]),
                             "count": 60, "seed": r["level"] * 37,
                             "min": [round(min(xs) - 120), round(min(zs) - 80)],
                             "max": [round(max(xs) + 120), round(max(zs) + 120)],
                             "clearance": 10}],
                "horizon": {"kind": r.get("horizon", "hill"), "count": 16, "radius": 700}},
        }
        for key, items in (("magnetCoins", self.magnet), ("nitros", self.nitros),
                           ("hurdles", self.hurdles), ("props", self.props)):
            if items:
                level[key] = items
        if not self.landing:
            del level["landingZones"]
        return level


RECIPES = [
    {"level": 21, "name": "First drop", "tower": 14, "reward": 150, "par": (45.8, 36.0),
     "instruction": "Jump the gap, then drop off the mega ramp into the pit",
     "course": [("straight", {"length": 90}),
                ("turn", {"angle": 60}),
                ("straight", {"length": 50, "magnet": True}),
                ("turn", {"angle": -60}),
                ("straight", {"length": 80, "boost": True}),
                ("jump", {"speed": 70}),
                ("straight", {"length": 90, "nitro": True}),
                ("finale", {"speed": 100})]},
    {"level": 22, "name": "Gap road", "tower": 10, "reward": 170, "par": (62.1, 50.2),
     "ground": "sand", "scenery": ["cactus", "rock", "bush"],
     "instruction": "Clear both gaps and climb to the big ramp",
     "course": [("straight", {"length": 100, "boost": True}),
                ("jump", {"speed": 75}),
                ("straight", {"length": 110, "bend": 4}),
                ("straight", {"length": 90, "boost": True}),
                ("jump", {"speed": 80}),
                ("turn", {"angle": -45, "radius": 50}),
                ("turn", {"angle": 45, "radius": 50}),
                ("straight", {"length": 140, "rise": 10, "magnet": True}),
                ("straight", {"length": 70, "nitro": True}),
                ("finale", {"speed": 105})]},
    {"level": 23, "name": "Loop launch", "tower": 18, "reward": 190, "par": (64.7, 58.1),
     "instruction": "Loop the loop, then let the mega ramp throw you",
     "course": [("straight", {"length": 80, "nitro": True}),
                ("loop", {"radius": 9}),
                ("straight", {"length": 60, "magnet": True}),
                ("turn", {"angle": 90, "radius": 34}),
                ("straight", {"length": 40}),
                ("turn", {"angle": -90, "radius": 34}),
                ("straight", {"length": 80, "boost": True}),
                ("jump", {"speed": 80}),
                ("straight", {"length": 70, "nitro": True}),
                ("loop", {"radius": 10}),
                ("straight", {"length": 80}),
                ("finale", {"speed": 105})]},
    {"level": 24, "name": "Tube dive", "tower": 40, "reward": 210, "par": (61.0, 46.8),
     "ground": "snow", "scenery": ["pine", "pine", "rock"],
     "instruction": "Dive down the tubes and fly the gap",
     "course": [("straight", {"length": 60}),
                ("drop", {"drop": 16, "length": 110}),
                ("straight", {"length": 90, "boost": True}),
                ("jump", {"speed": 80}),
                ("straight", {"length": 50, "magnet": True}),
                ("turn", {"angle": -90, "radius": 36}),
                ("turn", {"angle": 90, "radius": 36}),
                ("straight", {"length": 40}),
                ("drop", {"drop": 10, "length": 90}),
                ("straight", {"length": 80, "nitro": True}),
                ("finale", {"speed": 105})]},
    {"level": 25, "name": "Half-pipe catch", "tower": 16, "reward": 230, "par": (57.0, 45.2),
     "ground": "grass",
     "instruction": "Ride the half-pipes and land in the last one",
     "course": [("straight", {"length": 70, "boost": True}),
                ("halfPipe", {"length": 90}),
                ("straight", {"length": 100, "bend": 4}),
                ("halfPipe", {"length": 110, "angle": 90, "radius": 60}),
                ("straight", {"length": 40}),
                ("turn", {"angle": -90, "radius": 40}),
                ("straight", {"length": 90, "boost": True}),
                ("jump", {"speed": 85}),
                ("straight", {"length": 90, "rise": 8, "nitro": True}),
                ("finale", {"kind": "halfpipe", "speed": 105, "zone": (16, 40)})]},
    {"level": 26, "name": "Jump chain", "tower": 20, "reward": 250, "par": (72.5, 60.3),
     "ground": "dirt",
     "instruction": "Three gaps in a row: hold your speed",
     "course": [("straight", {"length": 110, "boost": True, "nitro": True}),
                ("jump", {"speed": 80}),
                ("straight", {"length": 40}),
                ("jump", {"speed": 85}),
                ("straight", {"length": 50, "boost": True}),
                ("jump", {"speed": 90}),
                ("straight", {"length": 50, "magnet": True}),
                ("turn", {"angle": 120, "radius": 40, "bank": 30}),
                ("turn", {"angle": -120, "radius": 40, "bank": 30}),
                ("straight", {"length": 110, "rise": 10, "nitro": True}),
                ("finale", {"speed": 110})]},
    {"level": 27, "name": "Lift landing", "tower": 24, "reward": 270, "par": (60.1, 47.8),
     "ground": "sand", "scenery": ["cactus", "rock", "rock"],
     "instruction": "Fly onto the moving lift at the bottom",
     "course": [("straight", {"length": 80, "magnet": True}),
                ("turn", {"angle": -90, "radius": 30, "bank": 30}),
                ("straight", {"length": 60, "hurdles": 3}),
                ("turn", {"angle": 90, "radius": 30, "bank": 30}),
                ("straight", {"length": 90, "boost": True}),
                ("jump", {"speed": 85}),
                ("straight", {"length": 60, "nitro": True}),
                ("loop", {"radius": 10}),
                ("straight", {"length": 100, "rise": 6}),
                ("finale", {"kind": "platform", "speed": 105, "zone": (18, 40)})]},
    {"level": 28, "name": "Switchback air", "tower": 22, "reward": 290, "par": (87.0, 71.9),
     "ground": "grass", "scenery": ["tree", "tree", "bush"],
     "instruction": "Jump between the switchbacks",
     "course": [("straight", {"length": 100, "boost": True}),
                ("jump", {"speed": 85}),
                ("turn", {"angle": 90, "radius": 30, "bank": 30}),
                ("straight", {"length": 50, "hurdles": 2}),
                ("turn", {"angle": -90, "radius": 30, "bank": 30}),
                ("straight", {"length": 90, "boost": True}),
                ("jump", {"speed": 90}),
                ("turn", {"angle": -90, "radius": 30, "bank": 30}),
                ("straight", {"length": 50, "magnet": True}),
                ("turn", {"angle": 90, "radius": 30, "bank": 30}),
                ("straight", {"length": 100, "boost": True}),
                ("jump", {"speed": 95}),
                ("straight", {"length": 80, "nitro": True}),
                ("finale", {"speed": 110})]},
    {"level": 29, "name": "Pipeline", "tower": 36, "reward": 310, "par": (62.4, 48.6),
     "ground": "dirt",
     "instruction": "Through the pipeline and off the top",
     "course": [("straight", {"length": 60}),
                ("tube", {"length": 110}),
                ("straight", {"length": 40, "magnet": True}),
                ("tube", {"length": 120, "angle": -90, "radius": 70}),
                ("straight", {"length": 40}),
                ("drop", {"drop": 12, "length": 100}),
                ("straight", {"length": 90, "boost": True}),
                ("jump", {"speed": 90}),
                ("straight", {"length": 40}),
                ("halfPipe", {"length": 100, "angle": 90, "radius": 70}),
                ("straight", {"length": 90, "nitro": True}),
                ("finale", {"speed": 110})]},
    {"level": 30, "name": "Double loop drop", "tower": 30, "reward": 330, "par": (65.4, 55.3),
     "ground": "snow", "scenery": ["pine", "pine", "rock"],
     "instruction": "Two loops, a long gap and the drop",
     "course": [("straight", {"length": 80, "nitro": True}),
                ("loop", {"radius": 10}),
                ("straight", {"length": 50}),
                ("loop", {"radius": 11}),
                ("straight", {"length": 60, "magnet": True}),
                ("turn", {"angle": 90, "radius": 40, "bank": 30}),
                ("turn", {"angle": -90, "radius": 40, "bank": 30}),
                ("straight", {"length": 120, "boost": True}),
                ("jump", {"speed": 100}),
                ("straight", {"length": 80, "nitro": True}),
                ("finale", {"speed": 115})]},
    {"level": 31, "name": "Sky stairs", "tower": 12, "reward": 350, "par": (68.8, 58.1),
     "ground": "grass",
     "instruction": "Climb the stairs of jumps to the top ramp",
     "course": [("straight", {"length": 90, "boost": True}),
                ("jump", {"speed": 80}),
                ("straight", {"length": 110, "rise": 10}),
                ("straight", {"length": 60, "boost": True}),
                ("jump", {"speed": 85}),
                ("straight", {"length": 110, "rise": 10, "magnet": True}),
                ("straight", {"length": 60, "boost": True}),
                ("jump", {"speed": 90}),
                ("straight", {"length": 110, "rise": 10, "hurdles": 2}),
                ("straight", {"length": 70, "nitro": True}),
                ("finale", {"speed": 115})]},
    {"level": 32, "name": "Canyon run", "tower": 28, "reward": 370, "par": (76.3, 61.5),
     "ground": "sand", "scenery": ["cactus", "rock", "rock"], "horizon": "hill",
     "instruction": "Down the canyon's pipes and over its gaps",
     "course": [("straight", {"length": 70, "boost": True}),
                ("halfPipe", {"length": 120, "angle": -90, "radius": 70}),
                ("straight", {"length": 50}),
                ("turn", {"angle": 90, "radius": 40, "bank": 30}),
                ("straight", {"length": 100, "boost": True}),
                ("jump", {"speed": 95}),
                ("straight", {"length": 40}),
                ("tube", {"length": 100, "angle": 60, "radius": 80}),
                ("straight", {"length": 40, "magnet": True}),
                ("turn", {"angle": -60, "radius": 50}),
                ("straight", {"length": 100, "boost": True}),
                ("jump", {"speed": 100}),
                ("straight", {"length": 80, "nitro": True}),
                ("finale", {"speed": 115})]},
    {"level": 33, "name": "Island hop", "tower": 26, "reward": 390, "par": (81.3, 68.7),
     "ground": "grass", "scenery": ["tree", "bush", "rock"],
     "instruction": "Hop the islands and land on the small one",
     "course": [("straight", {"length": 110, "boost": True}),
                ("jump", {"speed": 95}),
                ("straight", {"length": 50}),
                ("jump", {"speed": 90}),
                ("turn", {"angle": 90, "radius": 36, "bank": 30}),
                ("straight", {"length": 60, "hurdles": 3}),
                ("turn", {"angle": -90, "radius": 36, "bank": 30}),
                ("straight", {"length": 110, "boost": True}),
                ("jump", {"speed": 105}),
                ("straight", {"length": 60, "nitro": True}),
                ("loop", {"radius": 10}),
                ("straight", {"length": 90}),
                ("finale", {"speed": 110, "zone": (12, 30)})]},
    {"level": 34, "name": "Thunder lift", "tower": 48, "reward": 420, "par": (77.6, 60.1),
     "ground": "dirt", "horizon": "tower",
     "instruction": "From the top of the tower down to the lift",
     "course": [("straight", {"length": 60}),
                ("drop", {"drop": 14, "length": 110}),
                ("straight", {"length": 60, "nitro": True}),
                ("loop", {"radius": 11}),
                ("straight", {"length": 60, "magnet": True}),
                ("turn", {"angle": -90, "radius": 40, "bank": 30}),
                ("halfPipe", {"length": 90}),
                ("turn", {"angle": 90, "radius": 40, "bank": 30}),
                ("straight", {"length": 120, "boost": True}),
                ("jump", {"speed": 105}),
                ("straight", {"length": 50}),
                ("drop", {"drop": 8, "length": 80}),
                ("straight", {"length": 80, "nitro": True}),
                ("finale", {"kind": "platform", "speed": 115, "zone": (16, 40)})]},
    {"level": 35, "name": "The big one", "tower": 50, "reward": 500, "par": (86.5, 72.1),
     "ground": "grass", "horizon": "tower",
     "instruction": "Everything at once, and the biggest ramp of all",
     "course": [("straight", {"length": 60, "boost": True}),
                ("drop", {"drop": 12, "length": 100}),
                ("straight", {"length": 100, "boost": True}),
                ("jump", {"speed": 95}),
                ("straight", {"length": 40}),
                ("jump", {"speed": 100}),
                ("straight", {"length": 60, "nitro": True}),
                ("loop", {"radius": 11}),
                ("straight", {"length": 50, "magnet": True}),
                ("halfPipe", {"length": 100, "angle": -60, "radius": 80}),
                ("turn", {"angle": 60, "radius": 50}),
                ("straight", {"length": 120, "boost": True, "hurdles": 2}),
                ("jump", {"speed": 110}),
                ("straight", {"length": 90, "nitro": True}),
                ("finale", {"speed": 120})]},
]



def free_yard():
    """The free yard (level 96): a big grass field to play on with one of every kind of piece,
    and the gate that ends the free drive in its far corner, well away from the start."""
    pieces, hurdles, coins, magnet, nitros, props = [], [], [], [], [], []

    def ramp(x, z, size, yaw=0, colour=RAMP):
        pieces.append({"type": "ramp", "position": [x, round(size[1] / 2, 2), z],
                       "rotation": [0, yaw, 0], "size": list(size), "colour": colour})

    def box(x, y, z, size, colour="#6a6a80", material="concrete", yaw=0):
        pieces.append({"type": "box", "position": [x, y, z], "rotation": [0, yaw, 0],
                       "size": list(size), "colour": colour, "material": material})

    # The field: grass 440 m square; the start at its south end.
    box(0, -0.5, 160, (440, 1.0, 440), "#6a7a5a", "grass")
    # The start lane up the middle: a boost pad, a kicker, the hammer and a road jump.
    pieces.append({"type": "boostPad", "position": [0, 0.55, 22], "rotation": [0, 0, 0],
                   "size": [6, 1, 3], "boost": 8, "maxSpeed": 24})
    ramp(0, 62, (10, 1.2, 7))
    coins.append({"from": [0, 1.2, 10], "to": [0, 1.2, 50], "count": 6})
    coins.append({"from": [0, 2.5, 70], "to": [0, 2.5, 90], "count": 5, "arc": 2})
    nitros.append([0, 1.0, 40])
    # The windmill turns beside the lane, the hammer swings across it.
    props.append({"kind": "windmill", "position": [22.0, 7.0, 110.0], "rotation": [0, 0, 0],
                  "size": [1.2, 11.0, 0.6], "colour": "#d8d0c0", "force": 6.0,
                  "animSpeed": 1.0, "degreesPerSecond": 60.0})
    props.append({"kind": "hammer", "position": [0.0, 6.0, 120.0], "rotation": [0, 0, 0],
                  "size": [1.6, 1.6, 1.6], "arm": 4.5, "force": 5.0, "animSpeed": 1.5,
                  "swingDegrees": 55.0, "periodSeconds": 2.5})
    pieces.append({"type": "road", "preset": "jump", "position": [0, 0.05, 160], "heading": 0,
                   "speed": 60, "width": 10, "lead": 10, "colour": RAMP})
    coins.append({"from": [0, 1.2, 230], "to": [0, 1.2, 320], "count": 8})
    magnet.append({"from": [6, 1.5, 240], "to": [6, 1.5, 310], "count": 5})

    # West: a field of kickers of every size, each with its landing ramp.
    for row, (size, gap) in enumerate((((8, 1.2, 6), 10), ((10, 2.5, 10), 18),
                                       ((12, 4.0, 16), 28))):
        z = 30 + row * 70
        for col, x in enumerate((-60, -95, -130)):
            ramp(x, z, size, 0)
            ramp(x, z + size[2] + gap + col * 4, size, 180)
    # The mega ramp: a climb to a deck 16 m up, the ramp down and the field to land on.
    pieces.append({"type": "road", "width": 12, "wall": 0.8, "colour": ROAD,
                   "points": [{"position": [-180, 0.05, -20]}, {"position": [-180, 0.05, -5]},
                              {"position": [-180, 8.0, 60]}, {"position": [-180, 15.6, 120]},
                              {"position": [-180, 16.0, 135]}]})
    box(-180, 8.0, 145, (14, 16, 20))
    pieces.append({"type": "megaRamp", "position": [-180, 8.0, 179], "rotation": [0, 0, 0],
                   "size": [12, 16, 48], "colour": RAMP})
    coins.append({"from": [-180, 6.0, 215], "to": [-180, 3.0, 250], "count": 6, "arc": 4})
    # Seesaws in a row, each resting its near end on the grass.
    for k, x in enumerate((-60, -80, -100)):
        pieces.append({"type": "seesaw", "position": [x, 1.46, 260 + 10 * k],
                       "rotation": [-11.5, 0, 0], "size": [4, 0.12, 14]})
    # A wall of crates to drive through.
    for k in range(12):
        hurdles.append({"type": "box", "position": [-130 + 2.2 * (k % 6), 0.6 + 1.2 * (k // 6),
                                                    320], "size": [1.2, 1.2, 1.2], "mass": 40,
                        "colour": "#a07840"})

    # East: the loop, the tube, the half-pipe, a banked hairpin and the lift decks.
    pieces.append({"type": "boostPad", "position": [60, 0.55, 10], "rotation": [0, 0, 0],
                   "size": [6, 1, 3], "boost": 10, "maxSpeed": 28})
    pieces.append({"type": "road", "preset": "loop", "position": [60, 0.05, 20], "heading": 0,
                   "radius": 10, "width": 8, "lead": 25, "colour": ROAD})
    pieces.append({"type": "road", "preset": "tube", "position": [110, 0.05, 0], "heading": 0,
                   "length": 90, "width": 12, "colour": "#3f5b73"})
    pieces.append({"type": "road", "preset": "halfPipe", "position": [160, 0.05, 0],
                   "heading": 0, "angle": -60, "radius": 90, "length": 110, "width": 12,
                   "colour": ROAD})
    pieces.append({"type": "road", "preset": "bankedTurn", "position": [70, 0.05, 140],
                   "heading": 0, "angle": 180, "radius": 25, "bank": 35, "width": 10,
                   "lead": 8, "colour": ROAD})
    # Two decks with a platform running between them, and a lift up to the first.
    box(80, 2.0, 240, (16, 4, 16))
    box(150, 2.0, 240, (16, 4, 16))
    ramp(80, 223, (10, 4, 18))
    # Each end of the shuttle's run and the lift stand flush with a deck's edge.
    pieces.append({"type": "movingPlatform", "size": [10, 0.5, 10],
                   "points": [[93, 3.75, 240], [137, 3.75, 240]], "speed": 4, "wait": 2})
    pieces.append({"type": "movingPlatform", "size": [8, 0.5, 8],
                   "points": [[162, 0.25, 240], [162, 3.75, 240]], "speed": 1.5, "wait": 2})
    nitros.append([150, 5.0, 240])
    coins.append({"from": [100, 5.0, 240], "to": [130, 5.0, 240], "count": 5})
    # Rocks of concrete to steer round.
    for k, (x, z) in enumerate(((40, 100), (-40, 200), (45, 300), (-30, 120), (150, 320))):
        pieces.append({"type": "sphere" if k % 2 else "cylinder", "position": [x, 1.5, z],
                       "size": [3, 3, 3], "colour": "#b0b0b8"})

    magnet.append({"from": [60, 1.5, 350], "to": [120, 1.5, 350], "count": 5})
    gate = [195, 1.5, 355]
    route = [{"position": [0, 0.5, 30], "speed": 60}, {"position": [0, 1.5, 62], "speed": 60},
             {"position": [0, 0.5, 100], "speed": 50}, {"position": [0, 0.5, 150], "speed": 60},
             {"road": 0, "speed": 60, "jump": True},
             {"position": [0, 0.5, 320], "speed": 60}, {"position": [20, 0.5, 345], "speed": 45},
             {"position": [120, 0.5, 355], "speed": 60}, {"position": [205, 0.5, 355],
                                                         "speed": 40}]
    return {
        "$schema": "../schema/level.schema.json",
        "level": 96, "name": "Free yard", "isTimeBased": False, "Minutes": 0, "Seconds": 0,
        "GiveReward": False, "RewardAmount": 50,
        "medals": {"gold": 32.0, "silver": 45.5, "bronze": 55.0},
        "ambient": "ambient_yard",
        "ground": {"material": "grass", "height": -9},
        "start": {"position": [0, 1.0, 0], "rotation": [0, 0, 0]},
        "cutScenes": [
            {"camera": [12, 6.0, -12], "lookAt": [0, 1.0, 0],
             "car": {"position": [0, 1.0, 0], "rotation": [0, 0, 0]}, "seconds": 2.0},
            {"camera": [-30, 18.0, 60], "lookAt": [-60, 2.0, 120],
             "car": {"position": [0, 1.0, 0], "rotation": [0, 0, 0]}, "seconds": 2.5},
            {"camera": [40, 26.0, 170], "lookAt": [110, 3.0, 235],
             "car": {"position": [0, 1.0, 0], "rotation": [0, 0, 0]}, "seconds": 2.5}],
        "pieces": pieces,
        "failVolumes": [{"position": [0.0, -12.0, 160.0], "size": [560.0, 6.0, 560.0]}],
        "coins": coins, "magnetCoins": magnet, "nitros": nitros, "hurdles": hurdles,
        "props": props,
        "objectives": [{"finish": {"position": gate, "rotation": [0, 90, 0],
                                   "size": [14, 3.0, 1.0]},
                        "instruction": "Drive anywhere; the gate in the far corner ends the run"}],
        "route": route,
        "scenery": {
            "scatter": [{"kinds": ["tree", "tree", "bush", "rock", "pine"], "count": 90,
                         "seed": 673, "min": [-300, -140], "max": [300, 460], "clearance": 8}],
            "horizon": {"kind": "hill", "count": 16, "radius": 520},
            "items": [{"kind": "stand", "position": [-235, -9, 160], "yaw": 90},
                      {"kind": "stand", "position": [235, -9, 160], "yaw": 270}]},
    }

def main():
    wanted = {int(n) for n in sys.argv[1:]}
    for recipe in RECIPES:
        if wanted and recipe["level"] not in wanted:
            continue
        level = MegaCourse(recipe).level()
        path = os.path.join(ROOT, "content", "levels", f"level_{recipe['level']:02d}.json")
        with open(path, "w", encoding="utf-8") as f:
            f.write(json.dumps(level, indent=2) + "\n")
        print(path)
    if not wanted or 96 in wanted:
        path = os.path.join(ROOT, "content", "levels", "level_96.json")
        with open(path, "w", encoding="utf-8") as f:
            f.write(json.dumps(free_yard(), indent=2) + "\n")
        print(path)


if __name__ == "__main__":
    main()
