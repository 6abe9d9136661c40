#!/usr/bin/env python3
"""Writes the generated levels of content/levels from their recipes below.

A recipe is the course as a list of segments, each laid where the one before it ends: straight
roads (with an S-bend of a given amplitude, a climb or a drop, a kicker ramp, a boost pad, loose
crates or a swinging hammer on them), banked turns, loops, half-pipes and tubes (straight or
turning), jumps over a gap and gaps bridged by a moving platform. The script works out where each
piece lands, puts coins along the straights, magnet coins and nitro where the recipe asks, a
checkpoint before every loop, tube, jump and platform, a fail volume under the whole course and
the finish at its end; a recipe may also give the ground, the scenery around the course and the
sky (special levels 1 to 10 are lit by the game's own sky for each, which their recipes name
again, so the file says what is drawn). The clock and medal times are
the recipe's own, set from what the autopilot needs (scripts/check-levels.sh checks them).

    scripts/make_levels.py            # rewrites every generated level
"""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROAD = "#50535c"
WIDTH = 10



def reward_bands(amount):
    """The clock bands of a course's reward: most for finishing with 60 % of the clock left."""
    return [
        {"MinTime": 60, "MaxTime": 100,
         "RewardInfo": [{"RewardType": "Coins", "RewardAmount": amount * 3 // 10}]},
        {"MinTime": 30, "MaxTime": 59,
         "RewardInfo": [{"RewardType": "Coins", "RewardAmount": amount // 10}]},
        {"MinTime": 0, "MaxTime": 29,
         "RewardInfo": [{"RewardType": "Other", "RewardAmount": 0}]}]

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


def jump_length(speed, lead):
    """Metres from a jump preset's start to its end: the kicker, the flight at speed km/h off
    an 18 degree lip, the landing slope and the lead either side, as the game lays them."""
    v = max(speed, 10) / 3.6
    alpha, beta = math.radians(18), math.radians(24)
    reach = v * v * math.sin(2 * alpha) / 9.81
    knuckle = 0.85 * reach
    ta, tb = math.tan(alpha), math.tan(beta)
    a, b, c = ta / reach, ta + tb, knuckle * tb
    touchdown = (b + math.sqrt(max(b * b - 4 * a * c, 0))) / (2 * a)
    height = max(1.5, (touchdown - knuckle) * tb / 0.55)
    rise = 12 * (1 - math.cos(alpha))
    lip = lead + 12 * math.sin(alpha) + (height - rise) / ta
    return lip + knuckle + height / tb + 6 + lead


class Course:
    def __init__(self, recipe):
        self.recipe = recipe
        self.p = (0.0, 2.0)
        self.h = 0.0
        self.y = 0.0
        self.pieces = [{"type": "box", "position": [0, -0.5, -5.0], "rotation": [0, 0, 0],
                        "size": [10.0, 1.0, 14.0], "colour": "#4a4a4f"}]
        self.roads = 0
        self.route = []
        self.coins, self.magnet, self.nitros, self.checkpoints = [], [], [], []
        self.hurdles, self.props, self.waypoints = [], [], []
        self.seen = [self.p]

    def road(self, piece, speed, nitro=False, jump=False):
        self.pieces.append(piece)
        entry = {"road": self.roads, "speed": speed}
        if nitro:
            entry["nitro"] = True
        if jump:
            entry["jump"] = True
        self.route.append(entry)
        self.roads += 1

    def lift(self, q, y=None):
        """A point of the course at the course's height (or y) above it."""
        return v3(q, round(self.y + (0.0 if y is None else y), 2))

    def checkpoint(self):
        gate = at(self.p, self.h, -3.0)
        self.checkpoints.append({
            "position": self.lift(gate, 1.5), "rotation": [0, round(self.h, 1), 0],
            "size": [12.0, 3.0, 1.0],
            "respawn": {"position": self.lift(at(self.p, self.h, -1.0), 1.0),
                        "rotation": [0, round(self.h, 1), 0]}})

    def straight(self, length, bend=0.0, ramp=False, boost=False, magnet=False, nitro=False,
                 speed=60, climb=0.0, width=WIDTH, hurdles=0, hammer=False, windmill=0):
        p, h, y0 = self.p, self.h, self.y
        points = [at(p, h, 0), at(p, h, 10)]
        if bend:
            points += [at(p, h, length * 0.35, bend), at(p, h, length * 0.65, -bend)]
        points += [at(p, h, length - 10), at(p, h, length)]
        # A climb or a drop runs level for the first and last 10 m, so the pieces either side
        # meet it square.
        heights = [0.0, 0.0] + [climb * (i + 1) / (len(points) - 3)
                                for i in range(len(points) - 4)] + [climb, climb]
        road = {"type": "road", "width": width, "colour": ROAD,
                "points": [{"position": v3(q, round(y0 + dy, 2)) if (climb or y0) else v3(q)}
                           for q, dy in zip(points, heights)]}
        self.road(road, speed, nitro)
        if ramp:
            self.pieces.append({"type": "ramp", "position": self.lift(at(p, h, length * 0.5), 0.4),
                                "rotation": [0, round(h, 1), 0], "size": [10.0, 0.8, 5.0],
                                "colour": "#c8642a"})
        if boost:
            self.pieces.append({"type": "boostPad", "position": self.lift(at(p, h, 14), 0.55),
                                "rotation": [0, round(h, 1), 0], "size": [6, 1, 3], "boost": 8,
                                "maxSpeed": 26})
        if not bend and not climb and length >= 30:
            self.coins.append({"from": self.lift(at(p, h, 12), 1.2),
                               "to": self.lift(at(p, h, length - 12), 1.2), "count": 4})
        if magnet:
            self.magnet.append({"from": self.lift(at(p, h, 12, 3.5), 1.5),
                                "to": self.lift(at(p, h, length - 12, 3.5), 1.5), "count": 4})
        if nitro:
            self.nitros.append(self.lift(at(p, h, 8), 1.0))
        for i in range(hurdles):
            # Crates across the lane, to one side and then the other, for the car to shove.
            along = 20 + (length - 40) * (i + 0.5) / hurdles
            self.hurdles.append({"type": "box", "position": self.lift(at(p, h, along,
                                                                          2.2 if i % 2 else -2.2),
                                                                       0.6),
                                 "rotation": [0, round(h, 1), 0], "size": [2.4, 1.2, 1.2],
                                 "colour": "#a0703a", "mass": 40})
        if hammer:
            # Swinging across the road at its middle, the head just above a car's roof at rest.
            self.props.append({"kind": "hammer", "position": self.lift(at(p, h, length * 0.5), 6.5),
                               "rotation": [0, round(h, 1), 0], "size": [1.4, 1.4, 1.4],
                               "arm": 4.5, "force": 3.0, "animSpeed": 1.0, "swingDegrees": 55.0,
                               "periodSeconds": 2.4})
        if windmill:
            # Beside the road (right for 1, left for -1), its blades sweeping down past the edge.
            self.props.append({"kind": "windmill",
                               "position": self.lift(at(p, h, length * 0.5, windmill * 13), 9.0),
                               "rotation": [0, round(h, 1), 0], "size": [1.2, 11.0, 0.6],
                               "colour": "#d8d0c0", "force": 4.0, "animSpeed": 1.0,
                               "degreesPerSecond": 50.0})
        self.p = at(p, h, length)
        self.y = round(y0 + climb, 2)
        self.seen += points

    def turn(self, angle, radius=32, bank=25, speed=55):
        sign = 1 if angle > 0 else -1
        self.road({"type": "road", "preset": "bankedTurn", "position": self.lift(self.p),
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

    def loop(self, radius=9, boost=False):
        self.checkpoint()
        if boost:
            # On the lead-in, so even the slowest car reaches the loop at its speed.
            self.pieces.append({"type": "boostPad", "position": self.lift(at(self.p, self.h, 12), 0.55),
                                "rotation": [0, round(self.h, 1), 0], "size": [6, 1, 3],
                                "boost": 8, "maxSpeed": 27})
        self.road({"type": "road", "preset": "loop", "position": self.lift(self.p),
                   "heading": round(self.h, 1), "colour": ROAD, "radius": radius, "width": 8,
                   "lead": 40}, 90, nitro=True)
        self.p = at(self.p, self.h, 80, 10)
        self.seen.append(self.p)

    def pipe(self, kind, length, angle=0, radius=60, speed=60):
        self.checkpoint()
        piece = {"type": "road", "preset": kind, "position": self.lift(self.p),
                 "heading": round(self.h, 1), "colour": ROAD, "length": length, "width": WIDTH}
        if angle:
            piece.update({"angle": angle, "radius": radius})
            # Along an arc of the turn: length / radius radians of it.
            sign = 1 if angle > 0 else -1
            centre = at(self.p, self.h, 0, sign * radius)
            sweep = math.degrees(length / radius) * sign
            for k in range(1, 5):
                self.seen.append(at(centre, self.h + sweep * k / 4, 0, -sign * radius))
            self.h = (self.h + sweep) % 360
            self.p = at(centre, self.h, 0, -sign * radius)
        else:
            self.p = at(self.p, self.h, length)
        self.road(piece, speed)
        self.seen.append(self.p)

    def jump(self, speed=70, lead=15):
        """A kicker, a gap and a landing slope laid for a car leaving the lip at speed."""
        self.checkpoint()
        self.road({"type": "road", "preset": "jump", "position": self.lift(self.p),
                   "heading": round(self.h, 1), "colour": ROAD, "width": WIDTH, "lead": lead,
                   "speed": speed}, speed, jump=True)
        self.p = at(self.p, self.h, jump_length(speed, lead))
        self.seen.append(self.p)

    def platform(self, gap=10, travel=3.0, rate=1.5):
        """A gap bridged by a platform that slides to and fro across the road."""
        self.checkpoint()
        middle = at(self.p, self.h, gap / 2)
        self.pieces.append({"type": "movingPlatform", "size": [WIDTH + 2 * travel + 2, 0.5, gap + 2],
                            "points": [self.lift(at(middle, self.h, 0, -travel), -0.25),
                                       self.lift(at(middle, self.h, 0, travel), -0.25)],
                            "speed": rate, "wait": 0.5})
        self.route.append({"position": self.lift(middle, 0.5), "speed": 45})
        self.p = at(self.p, self.h, gap)
        self.seen.append(self.p)

    def build(self):
        marks = []
        for step in self.recipe["course"]:
            kind, args = step[0], step[1] if len(step) > 1 else {}
            marks.append((kind, len(self.seen) - 1))
            if kind == "straight":
                self.straight(**args)
            elif kind == "turn":
                self.turn(**args)
            elif kind == "loop":
                self.loop(**args)
            elif kind == "jump":
                self.jump(**args)
            elif kind == "platform":
                self.platform(**args)
            else:
                self.pipe(kind, **args)
        self.check_apart(marks)
        # The finish straight, on a wide slab.
        self.straight(30)
        end = self.p
        self.pieces.append({"type": "box", "position": self.lift(at(end, self.h, 15), -0.5),
                            "rotation": [0, round(self.h, 1), 0], "size": [16.0, 1.0, 30.0],
                            "colour": "#4a4a4f"})
        self.route.append({"position": self.lift(at(end, self.h, 12), 0.5), "speed": 50})
        self.route.append({"position": self.lift(at(end, self.h, 26), 0.5), "speed": 40})
        self.seen.append(at(end, self.h, 30))
        return end

    def check_apart(self, marks):
        """Stops the script when the course runs into itself: two segments that are not
        neighbours (nor the two ends of a platform's gap) closer than a road's width and a bit."""
        spans = []
        for k, (kind, first) in enumerate(marks):
            last = marks[k + 1][1] if k + 1 < len(marks) else len(self.seen) - 1
            points = []
            for a, b in zip(self.seen[first:last], self.seen[first + 1:last + 1]):
                n = max(1, int(math.dist(a, b) / 4))
                points += [(a[0] + (b[0] - a[0]) * t / n, a[1] + (b[1] - a[1]) * t / n)
                           for t in range(n + 1)]
            spans.append((kind, points))
        for i, (kind_i, points_i) in enumerate(spans):
            for j in range(i + 2, len(spans)):
                if j == i + 2 and spans[i + 1][0] == "platform":
                    continue
                if any(math.dist(a, b) < WIDTH + 4 for a in points_i for b in spans[j][1]):
                    raise SystemExit(f"level {self.recipe['level']}: segment {i} ({kind_i}) runs "
                                     f"into segment {j} ({spans[j][0]})")

    def level(self):
        r = self.recipe
        end = self.build()
        xs = [q[0] for q in self.seen]
        zs = [q[1] for q in self.seen]
        # Wide enough to catch a car thrown off anywhere, at any speed; a few early levels keep
        # the volume they were widened to by hand.
        margin = r.get("margin", 150)
        fail = r.get("fail") or {
            "position": [round((min(xs) + max(xs)) / 2, 1), -14.0,
                         round((min(zs) + max(zs)) / 2, 1)],
            "size": [round(max(xs) - min(xs) + 2 * margin, 1), 4.0,
                     round(max(zs) - min(zs) + 2 * margin, 1)]}
        minutes, seconds = divmod(r["clock"], 60)
        amount = r["reward"]
        level = {
            "$schema": "../schema/level.schema.json",
            "level": r["level"], "name": r["name"], "isTimeBased": True,
            "Minutes": minutes, "Seconds": seconds, "GiveReward": True,
            "RewardLevels": reward_bands(amount),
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
            "objectives": [{"finish": {"position": self.lift(at(end, self.h, 10), 1.5),
                                       "rotation": [0, round(self.h, 1), 0],
                                       "size": [16, 3.0, 1.0]},
                            "instruction": r["instruction"]}],
            "route": self.route,
        }
        if self.magnet:
            level["magnetCoins"] = self.magnet
        if self.nitros:
            level["nitros"] = self.nitros
        if self.hurdles:
            level["hurdles"] = self.hurdles
        if self.props:
            level["props"] = self.props
        if "sky" in r:
            level["sky"] = r["sky"]
        if "ground" in r:
            # The ground is the top of the void: a car that falls is lost as it reaches it.
            level["ground"] = {"material": r["ground"], "height": -12}
            lo = [round(min(xs) - 90), round(min(zs) - 90)]
            hi = [round(max(xs) + 90), round(max(zs) + 90)]
            level["scenery"] = {
                "scatter": [{"kinds": r["scenery"], "count": r.get("count", 70),
                             "seed": r["level"] * 37, "min": lo, "max": hi, "clearance": 10}],
                "horizon": {"kind": r.get("horizon", "hill"), "count": 16,
                            "radius": round(max(max(xs) - min(xs), max(zs) - min(zs)) / 2 + 320)}}
        return level


RECIPES = [
    {"level": 11, "name": "Switchback hill", "clock": 150, "reward": 320,
     "fail": {"position": [90.0, -14.0, 197.0], "size": [578.0, 4.0, 668.0]},
     "medals": {"gold": 45.0, "silver": 54.5, "bronze": 66.0}, "ambient": "ambient_wind",
     "ground": "grass", "scenery": ["pine", "tree", "rock", "bush"], "horizon": "hill",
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
     "fail": {"position": [-71.5, -14.0, 176.5], "size": [593.1, 4.0, 658.9]},
     "medals": {"gold": 42.5, "silver": 51.0, "bronze": 62.5}, "ambient": "ambient_desert",
     "ground": "sand", "scenery": ["cactus", "rock", "bush", "cactus"],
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
    {"level": 41, "name": "Double loop canyon", "clock": 170, "reward": 380, "sky": "Sunset",
     "margin": 60,
     "medals": {"gold": 44.0, "silver": 53.5, "bronze": 65.0}, "ambient": "ambient_desert",
     "ground": "sand", "scenery": ["rock", "rock", "cactus"], "horizon": "hill",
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
    {"level": 42, "name": "The long tube", "clock": 170, "reward": 400, "sky": "Clear",
     "fail": {"position": [-124.2, -14.0, 200.8], "size": [698.4, 4.0, 707.6]},
     "medals": {"gold": 41.0, "silver": 50.0, "bronze": 60.5}, "ambient": "ambient_wind",
     "ground": "grass", "scenery": ["tree", "bush", "fence", "tree"],
     "instruction": "Through the tubes and over the kickers",
     "course": [("straight", {"length": 70, "ramp": True, "magnet": True}),
                ("tube", {"length": 90}),
                ("turn", {"angle": -90, "radius": 34}),
                ("straight", {"length": 50, "ramp": True}),
                ("turn", {"angle": 45, "radius": 50, "bank": 15}),
                ("straight", {"length": 80, "bend": 8, "boost": True, "speed": 45}),
                ("tube", {"length": 50}),
                ("turn", {"angle": 45, "radius": 50, "bank": 15})]},
    {"level": 13, "name": "Hairpin heights", "clock": 160, "reward": 360,
     "margin": 60,
     "medals": {"gold": 47.5, "silver": 57.5, "bronze": 70.0}, "ambient": "ambient_wind",
     "ground": "dirt", "scenery": ["rock", "pine", "rock", "bush"], "horizon": "hill",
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
    {"level": 43, "name": "Tube and twist", "clock": 170, "reward": 420, "sky": "Night",
     "fail": {"position": [140.0, -14.0, 152.0], "size": [710.0, 4.0, 610.0]},
     "medals": {"gold": 44.0, "silver": 53.0, "bronze": 65.0}, "ambient": "ambient_desert",
     "ground": "dirt", "scenery": ["rock", "bush", "fence", "stand"], "horizon": "tower",
     "instruction": "Out of the tube, round the bend and through the loop",
     "course": [("straight", {"length": 50, "ramp": True}),
                ("tube", {"length": 70}),
                ("straight", {"length": 40, "bend": 7, "magnet": True}),
                ("turn", {"angle": 90, "radius": 40, "bank": 30}),
                ("straight", {"length": 50, "nitro": True, "speed": 80}),
                ("loop", {"radius": 9}),
                ("straight", {"length": 60, "boost": True, "ramp": True}),
                ("turn", {"angle": -45, "radius": 60, "bank": 12}),
                ("halfPipe", {"length": 60})]},
    {"level": 14, "name": "Quarry climb", "clock": 140, "reward": 380,
     "medals": {"gold": 48.0, "silver": 58.0, "bronze": 70.5}, "ambient": "ambient_wind",
     "ground": "dirt", "scenery": ["rock", "rock", "bush", "pine"], "horizon": "hill",
     "instruction": "Climb out of the quarry and take the kicker at the top",
     "course": [("straight", {"length": 50, "boost": True}),
                ("straight", {"length": 70, "climb": 8}),
                ("turn", {"angle": 90, "radius": 34, "bank": 28}),
                ("straight", {"length": 60, "hurdles": 3}),
                ("turn", {"angle": 90, "radius": 34, "bank": 28}),
                ("straight", {"length": 70, "climb": 6, "magnet": True}),
                ("straight", {"length": 50, "ramp": True}),
                ("turn", {"angle": -90, "radius": 40, "bank": 25}),
                ("straight", {"length": 80, "climb": -14, "nitro": True}),
                ("halfPipe", {"length": 60, "angle": 60, "radius": 60})]},
    {"level": 15, "name": "First flight", "clock": 145, "reward": 400,
     "medals": {"gold": 50.0, "silver": 60.5, "bronze": 73.5}, "ambient": "ambient_desert",
     "ground": "sand", "scenery": ["cactus", "rock", "cactus", "bush"],
     "instruction": "Clear the gaps: full speed off every kicker",
     "course": [("straight", {"length": 60, "boost": True}),
                ("jump", {"speed": 60}),
                ("straight", {"length": 40, "magnet": True}),
                ("turn", {"angle": -90, "radius": 36, "bank": 26}),
                ("straight", {"length": 50, "nitro": True}),
                ("jump", {"speed": 75}),
                ("straight", {"length": 40, "bend": 6}),
                ("turn", {"angle": 120, "radius": 38, "bank": 30}),
                ("straight", {"length": 40}),
                ("platform", {"gap": 10}),
                ("straight", {"length": 40, "ramp": True})]},
    {"level": 16, "name": "Crate smasher", "clock": 140, "reward": 420,
     "medals": {"gold": 48.5, "silver": 58.5, "bronze": 71.5}, "ambient": "ambient_wind",
     "ground": "grass", "scenery": ["tree", "tree", "bush", "fence"],
     "instruction": "Shove the crates aside and duck the hammers",
     "course": [("straight", {"length": 70, "hurdles": 4}),
                ("turn", {"angle": 90, "radius": 30, "bank": 28}),
                ("straight", {"length": 60, "hammer": True}),
                ("turn", {"angle": 90, "radius": 30, "bank": 28}),
                ("straight", {"length": 60, "hurdles": 3, "magnet": True}),
                ("turn", {"angle": -90, "radius": 30, "bank": 28}),
                ("straight", {"length": 40, "nitro": True}),
                ("halfPipe", {"length": 50}),
                ("straight", {"length": 60, "hammer": True, "boost": True}),
                ("turn", {"angle": -90, "radius": 36, "bank": 25}),
                ("straight", {"length": 50, "hurdles": 2})]},
    {"level": 17, "name": "Corkscrew tubes", "clock": 140, "reward": 440,
     "medals": {"gold": 49.0, "silver": 59.5, "bronze": 72.0}, "ambient": "ambient_desert",
     "ground": "sand", "scenery": ["rock", "cactus", "rock"],
     "instruction": "Follow the tubes round their bends",
     "course": [("straight", {"length": 50, "boost": True}),
                ("tube", {"length": 80, "angle": 90, "radius": 50}),
                ("straight", {"length": 40, "magnet": True}),
                ("halfPipe", {"length": 70, "angle": -90, "radius": 45}),
                ("straight", {"length": 50, "climb": 5, "nitro": True}),
                ("jump", {"speed": 65}),
                ("tube", {"length": 90, "angle": -120, "radius": 43}),
                ("straight", {"length": 80, "ramp": True}),
                ("turn", {"angle": 60, "radius": 60, "bank": 32}),
                ("halfPipe", {"length": 50})]},
    {"level": 18, "name": "Ferry crossing", "clock": 130, "reward": 460,
     "medals": {"gold": 45.0, "silver": 54.5, "bronze": 66.0}, "ambient": "ambient_wind",
     "ground": "water", "scenery": ["rock"], "count": 20,
     "instruction": "Ride the ferries across and jump the channel",
     "course": [("straight", {"length": 50}),
                ("platform", {"gap": 10}),
                ("straight", {"length": 40, "bend": 5}),
                ("platform", {"gap": 12, "travel": 2.0}),
                ("straight", {"length": 40, "nitro": True}),
                ("turn", {"angle": 90, "radius": 34, "bank": 26}),
                ("straight", {"length": 50, "magnet": True}),
                ("jump", {"speed": 70}),
                ("straight", {"length": 40}),
                ("turn", {"angle": -90, "radius": 34, "bank": 26}),
                ("straight", {"length": 40, "boost": True}),
                ("platform", {"gap": 10, "rate": 2.0}),
                ("straight", {"length": 40, "hurdles": 2})]},
    {"level": 19, "name": "Big air", "clock": 190, "reward": 480,
     "medals": {"gold": 65.5, "silver": 79.5, "bronze": 96.5}, "ambient": "ambient_wind",
     "ground": "grass", "scenery": ["pine", "pine", "rock", "tree"],
     "instruction": "Three big jumps and a loop: keep the nose level in the air",
     "course": [("straight", {"length": 60, "boost": True}),
                ("jump", {"speed": 80}),
                ("straight", {"length": 40, "climb": 6}),
                ("turn", {"angle": 90, "radius": 40, "bank": 28}),
                ("straight", {"length": 60, "nitro": True, "magnet": True}),
                ("jump", {"speed": 85}),
                ("turn", {"angle": 90, "radius": 40, "bank": 28}),
                ("straight", {"length": 50, "climb": -6, "hurdles": 2}),
                ("straight", {"length": 40, "nitro": True}),
                ("tube", {"length": 60, "angle": 45, "radius": 70}),
                ("straight", {"length": 50}),
                ("jump", {"speed": 90}),
                ("straight", {"length": 60})]},
    {"level": 20, "name": "Stunt master", "clock": 190, "reward": 600,
     "medals": {"gold": 65.5, "silver": 79.5, "bronze": 96.5}, "ambient": "ambient_desert",
     "ground": "dirt", "scenery": ["rock", "bush", "tree", "stand"],
     "instruction": "Every stunt in the yard: finish it to master the career",
     "course": [("straight", {"length": 60, "boost": True, "hurdles": 2}),
                ("jump", {"speed": 75}),
                ("turn", {"angle": -90, "radius": 34, "bank": 28}),
                ("tube", {"length": 70, "angle": 60, "radius": 60}),
                ("straight", {"length": 50, "hammer": True}),
                ("platform", {"gap": 10}),
                ("straight", {"length": 40, "climb": 6, "magnet": True}),
                ("turn", {"angle": 120, "radius": 36, "bank": 30}),
                ("straight", {"length": 40, "nitro": True}),
                ("tube", {"length": 60}),
                ("straight", {"length": 50, "ramp": True}),
                ("halfPipe", {"length": 60, "angle": -60, "radius": 55}),
                ("straight", {"length": 50, "climb": -6}),
                ("jump", {"speed": 85}),
                ("straight", {"length": 70, "hurdles": 2})]},
    {"level": 44, "name": "Kicker garden", "clock": 200, "reward": 440,
     "medals": {"gold": 69.5, "silver": 84.0, "bronze": 102.0}, "ambient": "ambient_wind",
     "ground": "grass", "scenery": ["tree", "bush", "tree", "fence"],
     "instruction": "Five kickers, each faster than the one before",
     "course": [("straight", {"length": 50}),
                ("jump", {"speed": 55}),
                ("straight", {"length": 40, "magnet": True}),
                ("jump", {"speed": 62}),
                ("turn", {"angle": 90, "radius": 36, "bank": 28}),
                ("straight", {"length": 50, "boost": True}),
                ("jump", {"speed": 70}),
                ("straight", {"length": 40}),
                ("turn", {"angle": -90, "radius": 36, "bank": 28}),
                ("straight", {"length": 50, "nitro": True}),
                ("jump", {"speed": 78}),
                ("straight", {"length": 50}),
                ("jump", {"speed": 85})]},
    {"level": 45, "name": "Sunset ridge", "clock": 155, "reward": 460,
     "medals": {"gold": 53.0, "silver": 64.0, "bronze": 78.0}, "ambient": "ambient_wind",
     "ground": "grass", "scenery": ["pine", "pine", "rock"], "horizon": "hill",
     "instruction": "Up the ridge by its hairpins and down the other side",
     "course": [("straight", {"length": 60, "boost": True}),
                ("straight", {"length": 80, "climb": 10}),
                ("turn", {"angle": 180, "radius": 30, "bank": 30}),
                ("straight", {"length": 80, "climb": 10, "magnet": True}),
                ("turn", {"angle": -180, "radius": 30, "bank": 30}),
                ("straight", {"length": 60, "ramp": True}),
                ("straight", {"length": 100, "climb": -20, "nitro": True}),
                ("turn", {"angle": 90, "radius": 45, "bank": 26}),
                ("straight", {"length": 60, "hurdles": 2})]},
    {"level": 46, "name": "Crate storm", "clock": 145, "reward": 480, "sky": "Overcast",
     "medals": {"gold": 50.0, "silver": 60.5, "bronze": 73.5}, "ambient": "ambient_wind",
     "ground": "dirt", "scenery": ["rock", "fence", "bush"],
     "instruction": "Plough through the crate stacks on the narrow lanes",
     "course": [("straight", {"length": 80, "hurdles": 5, "width": 8}),
                ("turn", {"angle": -60, "radius": 40, "bank": 24}),
                ("straight", {"length": 70, "hurdles": 4, "width": 8, "boost": True}),
                ("turn", {"angle": 120, "radius": 34, "bank": 28}),
                ("straight", {"length": 60, "width": 8, "magnet": True}),
                ("turn", {"angle": -60, "radius": 40, "bank": 24}),
                ("straight", {"length": 90, "hurdles": 6, "width": 8, "nitro": True}),
                ("turn", {"angle": 90, "radius": 36, "bank": 26}),
                ("straight", {"length": 70, "hurdles": 4, "width": 8, "boost": True}),
                ("halfPipe", {"length": 50})]},
    {"level": 47, "name": "Hammer gauntlet", "clock": 135, "reward": 500, "sky": "Evening",
     "medals": {"gold": 46.5, "silver": 56.5, "bronze": 68.5}, "ambient": "ambient_desert",
     "ground": "sand", "scenery": ["cactus", "rock", "stand"],
     "instruction": "Time your run under the swinging hammers",
     "course": [("straight", {"length": 60, "hammer": True}),
                ("straight", {"length": 60, "bend": 5, "magnet": True}),
                ("turn", {"angle": 90, "radius": 32, "bank": 28}),
                ("straight", {"length": 60, "hammer": True, "boost": True}),
                ("straight", {"length": 60, "hammer": True}),
                ("turn", {"angle": 90, "radius": 32, "bank": 28}),
                ("straight", {"length": 50, "ramp": True}),
                ("straight", {"length": 60, "hammer": True, "nitro": True}),
                ("turn", {"angle": -90, "radius": 40, "bank": 25}),
                ("straight", {"length": 60, "hammer": True})]},
    {"level": 48, "name": "Night tubes", "clock": 135, "reward": 520, "sky": "Night",
     "medals": {"gold": 46.5, "silver": 56.5, "bronze": 68.5}, "ambient": "ambient_wind",
     "ground": "concrete", "scenery": ["tower"], "count": 24, "horizon": "tower",
     "instruction": "Through the city's tubes by night",
     "course": [("straight", {"length": 50, "boost": True}),
                ("tube", {"length": 70, "angle": -60, "radius": 67}),
                ("straight", {"length": 40}),
                ("tube", {"length": 80, "angle": 90, "radius": 51}),
                ("straight", {"length": 40, "magnet": True}),
                ("tube", {"length": 60}),
                ("straight", {"length": 50, "nitro": True}),
                ("tube", {"length": 90, "angle": -90, "radius": 57}),
                ("straight", {"length": 50, "ramp": True}),
                ("tube", {"length": 50, "angle": 45, "radius": 64}),
                ("straight", {"length": 40, "magnet": True}),
                ("tube", {"length": 70, "angle": -70, "radius": 57})]},
    {"level": 49, "name": "Canyon pipes", "clock": 125, "reward": 540, "sky": "Sunrise",
     "medals": {"gold": 43.5, "silver": 52.5, "bronze": 64.0}, "ambient": "ambient_desert",
     "ground": "sand", "scenery": ["rock", "rock", "cactus"], "horizon": "hill",
     "instruction": "Surf the half-pipes down the canyon at dawn",
     "course": [("straight", {"length": 60, "climb": 12}),
                ("halfPipe", {"length": 90, "angle": 90, "radius": 57}),
                ("straight", {"length": 60, "climb": -6, "magnet": True}),
                ("halfPipe", {"length": 80, "angle": -90, "radius": 51}),
                ("straight", {"length": 50, "boost": True}),
                ("halfPipe", {"length": 70}),
                ("straight", {"length": 60, "climb": -6, "nitro": True}),
                ("halfPipe", {"length": 100, "angle": 120, "radius": 48}),
                ("straight", {"length": 50, "ramp": True})]},
    {"level": 50, "name": "Ferry harbour", "clock": 150, "reward": 560, "sky": "Sunset",
     "medals": {"gold": 52.0, "silver": 63.0, "bronze": 76.5}, "ambient": "ambient_wind",
     "ground": "water", "scenery": ["rock"], "count": 24,
     "instruction": "Hop from ferry to ferry across the harbour",
     "course": [("straight", {"length": 40}),
                ("platform", {"gap": 10}),
                ("straight", {"length": 30}),
                ("platform", {"gap": 12, "travel": 2.5, "rate": 1.2}),
                ("straight", {"length": 40, "magnet": True}),
                ("turn", {"angle": -90, "radius": 32, "bank": 26}),
                ("straight", {"length": 40, "boost": True}),
                ("platform", {"gap": 10, "rate": 2.0}),
                ("straight", {"length": 40}),
                ("turn", {"angle": -90, "radius": 32, "bank": 26}),
                ("straight", {"length": 30, "nitro": True}),
                ("platform", {"gap": 14, "travel": 2.0}),
                ("straight", {"length": 40, "hurdles": 2}),
                ("turn", {"angle": 90, "radius": 34, "bank": 26}),
                ("straight", {"length": 40}),
                ("platform", {"gap": 12, "travel": 3.0, "rate": 1.8}),
                ("straight", {"length": 40, "magnet": True}),
                ("jump", {"speed": 65})]},
    {"level": 51, "name": "Boost highway", "clock": 190, "reward": 580, "sky": "Clear",
     "medals": {"gold": 66.0, "silver": 80.0, "bronze": 97.0}, "ambient": "ambient_desert",
     "ground": "sand", "scenery": ["cactus", "bush", "rock"],
     "instruction": "Flat out down the highway and over its big jumps",
     "course": [("straight", {"length": 100, "boost": True, "magnet": True}),
                ("jump", {"speed": 80}),
                ("straight", {"length": 90, "boost": True}),
                ("turn", {"angle": 45, "radius": 90, "bank": 16}),
                ("straight", {"length": 100, "nitro": True}),
                ("jump", {"speed": 85}),
                ("straight", {"length": 80, "boost": True}),
                ("turn", {"angle": -45, "radius": 90, "bank": 16}),
                ("straight", {"length": 80}),
                ("jump", {"speed": 75})]},
    {"level": 52, "name": "Mountain pass", "clock": 210, "reward": 600, "sky": "Overcast",
     "medals": {"gold": 73.0, "silver": 88.5, "bronze": 107.5}, "ambient": "ambient_wind",
     "ground": "snow", "scenery": ["pine", "pine", "rock"], "horizon": "hill",
     "instruction": "Climb the pass through the clouds and jump back down",
     "course": [("straight", {"length": 60, "boost": True}),
                ("straight", {"length": 90, "climb": 10}),
                ("turn", {"angle": 120, "radius": 32, "bank": 30}),
                ("straight", {"length": 90, "climb": 10, "magnet": True}),
                ("turn", {"angle": -120, "radius": 32, "bank": 30}),
                ("straight", {"length": 90, "climb": 10}),
                ("turn", {"angle": 120, "radius": 32, "bank": 30}),
                ("straight", {"length": 60, "nitro": True}),
                ("jump", {"speed": 70}),
                ("straight", {"length": 100, "climb": -15}),
                ("jump", {"speed": 75}),
                ("straight", {"length": 100, "climb": -15})]},
    {"level": 53, "name": "Windmill farm", "clock": 150, "reward": 620, "sky": "Evening",
     "medals": {"gold": 51.5, "silver": 62.5, "bronze": 75.5}, "ambient": "ambient_wind",
     "ground": "grass", "scenery": ["fence", "tree", "bush", "fence"],
     "instruction": "Wind through the farm under the turning sails",
     "course": [("straight", {"length": 70, "windmill": 1, "boost": True}),
                ("straight", {"length": 70, "windmill": -1, "bend": 6}),
                ("turn", {"angle": 75, "radius": 40, "bank": 26}),
                ("straight", {"length": 70, "windmill": 1, "magnet": True}),
                ("straight", {"length": 60, "climb": 6, "windmill": -1}),
                ("jump", {"speed": 65}),
                ("turn", {"angle": -105, "radius": 36, "bank": 28}),
                ("straight", {"length": 70, "windmill": -1, "nitro": True}),
                ("halfPipe", {"length": 60, "angle": 60, "radius": 57}),
                ("straight", {"length": 60, "climb": -6, "windmill": 1})]},
    {"level": 54, "name": "Night rally", "clock": 155, "reward": 640, "sky": "Night",
     "medals": {"gold": 54.5, "silver": 66.0, "bronze": 80.0}, "ambient": "ambient_wind",
     "ground": "dirt", "scenery": ["pine", "tree", "rock", "bush"],
     "instruction": "Weave the forest lanes in the dark",
     "course": [("straight", {"length": 80, "bend": 8}),
                ("turn", {"angle": -90, "radius": 30, "bank": 25}),
                ("straight", {"length": 70, "bend": -7, "magnet": True}),
                ("straight", {"length": 50, "ramp": True, "hurdles": 2}),
                ("turn", {"angle": 90, "radius": 30, "bank": 25}),
                ("straight", {"length": 80, "bend": 8, "width": 8}),
                ("turn", {"angle": 90, "radius": 30, "bank": 25}),
                ("straight", {"length": 60, "hammer": True, "nitro": True}),
                ("jump", {"speed": 65}),
                ("straight", {"length": 60, "hurdles": 2})]},
    {"level": 55, "name": "Grand finale", "clock": 210, "reward": 800, "sky": "Sunrise",
     "medals": {"gold": 72.0, "silver": 87.0, "bronze": 106.0}, "ambient": "ambient_desert",
     "ground": "grass", "scenery": ["tree", "pine", "rock", "stand"], "horizon": "hill",
     "instruction": "The last course of all: every stunt, one run",
     "course": [("straight", {"length": 60, "boost": True}),
                ("jump", {"speed": 70}),
                ("tube", {"length": 70, "angle": -90, "radius": 45}),
                ("straight", {"length": 50, "hammer": True}),
                ("platform", {"gap": 10}),
                ("straight", {"length": 50, "climb": 8, "hurdles": 2}),
                ("turn", {"angle": 180, "radius": 34, "bank": 30}),
                ("straight", {"length": 60, "magnet": True}),
                ("halfPipe", {"length": 80, "angle": -90, "radius": 51}),
                ("straight", {"length": 50, "ramp": True}),
                ("straight", {"length": 60, "climb": -8, "nitro": True}),
                ("jump", {"speed": 85}),
                ("straight", {"length": 50}),
                ("turn", {"angle": -90, "radius": 40, "bank": 28}),
                ("tube", {"length": 50}),
                ("straight", {"length": 60, "hurdles": 3})]},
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
