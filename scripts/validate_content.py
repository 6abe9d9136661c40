#!/usr/bin/env python3
"""Checks the shipped content against its JSON Schemas with an independent validator.

Usage: validate_content.py CONTENT_DIR. Prints one line per fault (file, JSON path, what is
wrong) and exits 1 if there is any. It also makes sure each schema refuses an obviously broken
file, so a schema that accepts everything cannot pass unnoticed.
"""
import copy
import glob
import json
import math
import os
import sys

import jsonschema


def validator(path):
    with open(path) as f:
        schema = json.load(f)
    cls = jsonschema.validators.validator_for(schema)
    cls.check_schema(schema)
    return cls(schema)


def faults(check, document):
    for error in sorted(check.iter_errors(document), key=lambda e: list(e.absolute_path)):
        where = "$" + "".join(f"[{p}]" if isinstance(p, int) else f".{p}" for p in error.absolute_path)
        yield f"{where}: {error.message}"


def road_faults(level):
    """What a schema cannot say about roads: neighbouring points apart, and route entries that
    name a road the level has."""
    roads = [p for p in level.get("pieces", []) if isinstance(p, dict) and p.get("type") == "road"]
    for r, road in enumerate(roads):
        points = road.get("points", [])
        for i in range(1, len(points)):
            a, b = points[i - 1].get("position"), points[i].get("position")
            if a and b and sum((x - y) ** 2 for x, y in zip(a, b)) < 0.05 ** 2:
                yield f"road {r} point {i}: on top of the point before it"
    for i, entry in enumerate(level.get("route", [])):
        if isinstance(entry, dict) and "road" in entry and entry["road"] >= len(roads):
            yield f"$.route[{i}].road: names road {entry['road']} of {len(roads)}"


# How far beyond a road's edge, or the route's end, a car that leaves the course must still
# fall into a fail volume: a car leaving at 150 km/h from road height falls past the volumes'
# usual top (9 m down) about 50 m on, a slower one much sooner.
CATCH_MARGIN = 50.0
CATCH_STEP = 2.5
DRIVABLE = ("box", "ramp", "megaRamp")


def footprint(thing):
    """Centre (x, z), half sizes (x, z) and yaw in radians of a placed box seen from above."""
    x, _, z = thing["position"]
    sx, _, sz = thing["size"]
    yaw = math.radians(thing.get("rotation", [0, 0, 0])[1])
    return x, z, sx / 2, sz / 2, yaw


def inside(point, box):
    x, z, hx, hz, yaw = box
    dx, dz = point[0] - x, point[1] - z
    # A yaw turns +z toward +x.
    lx = dx * math.cos(yaw) - dz * math.sin(yaw)
    lz = dx * math.sin(yaw) + dz * math.cos(yaw)
    return abs(lx) <= hx + 1e-6 and abs(lz) <= hz + 1e-6


def around(box, margin):
    """Points over the box grown by margin on every side, on a grid of CATCH_STEP."""
    x, z, hx, hz, yaw = box
    nx = max(1, math.ceil(2 * (hx + margin) / CATCH_STEP))
    nz = max(1, math.ceil(2 * (hz + margin) / CATCH_STEP))
    for i in range(nx + 1):
        for j in range(nz + 1):
            lx = -hx - margin + i * 2 * (hx + margin) / nx
            lz = -hz - margin + j * 2 * (hz + margin) / nz
            yield (x + lx * math.cos(yaw) + lz * math.sin(yaw), z - lx * math.sin(yaw) + lz * math.cos(yaw))


def uncaught(level):
    """Where a car leaving the course would fall for ever: one line per piece or route end."""
    volumes = [(footprint(v), v["position"][1] + v["size"][1] / 2) for v in level.get("failVolumes", [])]
    places = [(f"$.pieces[{i}]", footprint(p), p["position"][1] - p["size"][1] / 2)
              for i, p in enumerate(level["pieces"])
              if p["type"] in DRIVABLE and p.get("mass", 0) == 0]
    places += [(f"$.landingZones[{i}]", footprint(z), z["position"][1] - z["size"][1] / 2)
               for i, z in enumerate(level.get("landingZones", []))]
    end = level["route"][-1]["position"]
    places.append(("the route's end", (end[0], end[2], 0.0, 0.0, 0.0), end[1]))
    for where, box, bottom in places:
        for point in around(box, CATCH_MARGIN):
            if not any(inside(point, v) and top < bottom for v, top in volumes):
                yield f"{where}: no fail volume below ({point[0]:.1f}, {point[1]:.1f}), {CATCH_MARGIN:.0f} m around it"
                break


def shipped_level_faults(path, level):
    """What a shipped level needs beyond any level file: a number inside one of the tracks,
    the file named after it, and medal times in order."""
    number = level.get("level")
    if not isinstance(number, int) or not (1 <= number <= 55 or number == 96):
        yield f"$.level: {number} is outside every track (career 1-20, mega ramp 21-35, special 36-55, free 96)"
    elif os.path.basename(path) != f"level_{number:02d}.json":
        yield f"$.level: {number} does not match the file name"
    medals = level.get("medals")
    if not isinstance(medals, dict):
        yield "$.medals: a shipped level needs its medal times"
    elif not medals.get("gold", 0) < medals.get("silver", 0) < medals.get("bronze", 0):
        yield "$.medals: gold, silver and bronze are not each slower than the one before"


def main(content):
    level_check = validator(os.path.join(content, "schema", "level.schema.json"))
    car_check = validator(os.path.join(content, "schema", "cars.schema.json"))
    bad = 0
    store_check = validator(os.path.join(content, "schema", "store_items.schema.json"))
    rewards_check = validator(os.path.join(content, "schema", "daily_rewards.schema.json"))
    files = [(os.path.join(content, "cars.json"), car_check)]
    files += [(os.path.join(content, "store_items.json"), store_check)]
    files += [(os.path.join(content, "daily_rewards.json"), rewards_check)]
    files += [(p, level_check) for p in sorted(glob.glob(os.path.join(content, "levels", "*.json")))]
    sky_check = validator(os.path.join(content, "schema", "skies.schema.json"))
    flow_check = validator(os.path.join(content, "schema", "scene_flow.schema.json"))
    files += [(os.path.join(content, "skies.json"), sky_check)]
    files += [(os.path.join(content, "scene_flow.json"), flow_check)]
    with open(os.path.join(content, "skies.json")) as f:
        sky_names = {sky.get("name") for sky in json.load(f).get("skies", [])}
    samples = {}
    for path, check in files:
        with open(path) as f:
            document = json.load(f)
        samples.setdefault(id(check), (check, document))
        found = list(faults(check, document))
        if check is level_check:
            found += list(road_faults(document))
            found += list(shipped_level_faults(path, document))
            if isinstance(document, dict) and "sky" in document and document["sky"] not in sky_names:
                found.append(f"$.sky: no sky named {document['sky']!r} in skies.json")
            if not found:
                found = list(uncaught(document))
        for line in found:
            print(f"{os.path.relpath(path, content)}: {line}")
            bad += 1
    # A car has one price, wherever it is sold.
    with open(os.path.join(content, "cars.json")) as f:
        car_list = json.load(f)["cars"]
    with open(os.path.join(content, "store_items.json")) as f:
        for i, item in enumerate(json.load(f)["items"]):
            car = item["AmountToGive"]
            if item["ItemKey"] == "Car" and car < len(car_list) and item["Price"] != car_list[car]["Price"]:
                print(f"store_items.json: $.items[{i}].Price: {item['Price']}, but car {car} costs "
                      f"{car_list[car]['Price']} in cars.json")
                bad += 1
    if not any(check is level_check for _, check in files):
        print("no level files found")
        bad += 1
    # Each schema must refuse a file with a plain fault in it.
    level = copy.deepcopy(samples[id(level_check)][1])
    level["pieces"].append({"type": "tube", "position": [0, 0, 0], "size": [1, 1, 1]})
    road = copy.deepcopy(samples[id(level_check)][1])
    road["pieces"].append({"type": "road", "points": [{"position": [0, 0, 0], "bank": 95},
                                                     {"position": [0, 0, 20]}]})
    cars = copy.deepcopy(samples[id(car_check)][1])
    cars["cars"][0]["Speed"] = 101
    store = copy.deepcopy(samples[id(store_check)][1])
    store["items"][0]["ItemKey"] = "Gems"
    rewards = copy.deepcopy(samples[id(rewards_check)][1])
    rewards["daily"][0]["reward"] = -1
    skies = copy.deepcopy(samples[id(sky_check)][1])
    skies["skies"] = []
    flow = copy.deepcopy(samples[id(flow_check)][1])
    flow["LevelSelection"]["NextScene"] = "Garage"
    if not list(uncaught({"pieces": level["pieces"], "route": level["route"], "failVolumes": []})):
        print("the fail-volume check accepts a level without fail volumes")
        bad += 1
    for check, broken, what in ((sky_check, skies, "an empty sky list"), (flow_check, flow, "an unknown scene"),
                                (level_check, level, "an unknown piece type"), (car_check, cars, "an attribute of 101"),
                (level_check, road, "a road banked past upright"),
                                (store_check, store, "an item that is not a car"),
                                (rewards_check, rewards, "a negative reward")):
        if not list(check.iter_errors(broken)):
            print(f"the schema accepts {what}")
            bad += 1
    print(f"{len(files)} files checked, {bad} faults")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "content"))
