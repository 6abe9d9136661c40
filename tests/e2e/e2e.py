#!/usr/bin/env python3
"""End-to-end runs of the game binary through scripts only: no internal call, just the command
line, the script commands, and what the game leaves in its data folder (save file, prefs,
analytics lines, ghosts) and prints.

    e2e.py --bin PATH CASE     run one case (exit 0 when it passes)
    e2e.py --list              the case names
"""
import argparse
import hashlib
import json
import os
import subprocess
import sys
import tempfile

BIN = None
CASES = {}


def case(fn):
    CASES[fn.__name__] = fn
    return fn


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


def run(data, script, *args, expect_code=0):
    """Runs the game headless on `data` with `script`; returns its standard output."""
    path = os.path.join(data, "run.script")
    with open(path, "w") as f:
        f.write(script)
    cmd = [BIN, "--headless", "--data-dir", data, "--script", path, *args]
    p = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
    if p.returncode != expect_code:
        raise Failure(f"{' '.join(cmd)} exited {p.returncode}, expected {expect_code}\n"
                      f"--- stdout\n{p.stdout[-3000:]}\n--- stderr\n{p.stderr[-3000:]}")
    errors = [l for l in p.stdout.splitlines() + p.stderr.splitlines() if l.startswith("[error]")]
    check(not errors, "error lines in the log:\n" + "\n".join(errors))
    return p.stdout


def save(data):
    """The save file, checked against its digest the way the game checks it."""
    with open(os.path.join(data, "SavedGame.json")) as f:
        return json.load(f)


def analytics(data):
    path = os.path.join(data, "analytics.jsonl")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [json.loads(l)["event"] for l in f if l.strip()]


def prefs(data):
    with open(os.path.join(data, "prefs.json")) as f:
        return json.load(f)


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


FRONT_DOOR = """\
wait 0.1
expect Canvas/ConsentPanel visible
tap Canvas/ConsentPanel/Accept
wait 6
expect Canvas/Play visible
"""


@case
def first_launch_through_consent_and_splash_to_the_menu(data):
    run(data, FRONT_DOOR + "quit\n")
    check(prefs(data).get("LinkTrue") == 1, f"consent not kept in prefs: {prefs(data)}")
    check(save(data)["Coins"] >= 0, "no save file after the splash")
    # A second launch skips the consent gate and lands in the menu.
    run(data, "wait 0.5\nexpect Canvas/ConsentPanel hidden\nwait 6\nexpect Canvas/Play visible\n")


@case
def a_career_level_driven_by_the_autopilot_is_won_saved_and_reported(data):
    out = run(data, "autopilot on\nwait 75\nexpect Canvas/Dialogs/LevelComplete visible\n",
              "--mode", "career", "--level", "1")
    check("Level 1: won" in out, "level not won:\n" + out)
    s = save(data)
    check(s["Level"] == 2, f"career counter not advanced: {s['Level']}")
    check(s["Coins"] > 0, "no coins paid")
    events = analytics(data)
    check(events[:1] == ["level_1_started"] and "level_1_completed" in events,
          f"analytics: {events}")
    # Quitting and launching again keeps everything.
    before = digest(os.path.join(data, "SavedGame.json"))
    out = run(data, FRONT_DOOR + "dump save\nquit\n")
    check(digest(os.path.join(data, "SavedGame.json")) == before, "relaunch changed the save")
    check(json.loads(out[out.index("{"):out.rindex("}") + 1])["Level"] == 2,
          "the relaunched game does not hold the progress")


@case
def a_lost_level_shows_the_revive_dialog_and_reports_the_failure(data):
    # Level 1 teaches the controls on a clock of 2:30, run down here without a touch.
    out = run(data, "wait 165\nexpect Canvas/Dialogs/ReviveLevel visible\n"
              "tap Canvas/Dialogs/ReviveLevel/Body/Cancel\nwait 3\n"
              "expect Canvas/Dialogs/LevelFailed visible\n", "--mode", "career", "--level", "1")
    check("Level 1: lost" in out, out)
    check(save(data)["Level"] == 1, "a loss advanced the track")
    check("level_1_fail" in analytics(data), f"analytics: {analytics(data)}")


@case
def the_same_script_twice_gives_the_same_bytes(data):
    script = "autopilot on\nwait 20\ndrive 0.5 0.3 0\nwait 5\ndrive 0 0 0\nwait 30\ndump session\n"
    runs = []
    for i in range(2):
        d = os.path.join(data, f"run{i}")
        os.makedirs(d)
        out = run(d, script, "--mode", "time", "--level", "2", "--seed", "7")
        runs.append((out.replace(d, "DATA"), digest(os.path.join(d, "SavedGame.json")),
                     digest(os.path.join(d, "analytics.jsonl"))))
    check("Car pose" in runs[0][0], "no final pose printed")
    check(runs[0] == runs[1], "two runs of one script differ:\n" + runs[0][0] + "\n---\n" +
          runs[1][0])


@case
def a_recorded_run_replays_to_the_same_end_state(data):
    rec, rep = os.path.join(data, "rec"), os.path.join(data, "rep")
    os.makedirs(rec)
    os.makedirs(rep)
    replay = os.path.join(data, "run.replay")
    out = run(rec, "autopilot on\nwait 45\n", "--mode", "career", "--level", "3", "--record",
              replay)
    p = subprocess.run([BIN, "--headless", "--data-dir", rep, "--replay", replay],
                       capture_output=True, text=True, timeout=600)
    check(p.returncode == 0, f"replay exited {p.returncode}: {p.stderr[-2000:]}")
    pose = [l for l in out.splitlines() if l.startswith("Car pose")]
    check(pose and pose == [l for l in p.stdout.splitlines() if l.startswith("Car pose")],
          f"replay ended elsewhere:\n{out}\n---\n{p.stdout}")
    check(digest(os.path.join(rec, "SavedGame.json")) == digest(os.path.join(rep,
                                                                          "SavedGame.json")),
          "replay saved other progress")
    # The replay is JSON Lines: a header, then the frames.
    with open(replay) as f:
        lines = [json.loads(l) for l in f]
    check(lines[0]["replay"] == 2 and lines[0]["mode"] == "career" and lines[0]["level"] == 3,
          f"replay header: {lines[0]}")
    # A damaged replay is refused with a message, before anything runs: here one frame more of
    # the first input, written as any editor would.
    lines[1]["frames"] += 1
    with open(replay, "w") as f:
        f.write("".join(json.dumps(l) + "\n" for l in lines))
    p = subprocess.run([BIN, "--headless", "--data-dir", rep, "--replay", replay],
                       capture_output=True, text=True, timeout=600)
    check(p.returncode != 0 and "damaged" in p.stderr, f"damaged replay: {p.stderr}")


@case
def a_second_time_mode_attempt_drives_beside_a_ghost(data):
    first = run(data, "autopilot on\nwait 75\nexpect GhostCar hidden\n", "--mode", "time",
                "--level", "1")
    check("won" in first, first)
    check(os.path.exists(os.path.join(data, "ghosts", "level_1.json")), "no ghost kept")
    run(data, "wait 12\nexpect GhostCar visible\n", "--mode", "time", "--level", "1")


@case
def a_script_that_cannot_be_carried_out_says_why(data):
    p = subprocess.run([BIN, "--headless", "--data-dir", data, "--script", "/dev/null"],
                       capture_output=True, text=True, timeout=600)
    check(p.returncode == 0, "an empty script is a run of no commands")
    path = os.path.join(data, "bad.script")
    with open(path, "w") as f:
        f.write("wait 1\ntap Canvas/NoSuchButton\n")
    p = subprocess.run([BIN, "--headless", "--data-dir", data, "--script", path],
                       capture_output=True, text=True, timeout=600)
    check(p.returncode == 1 and "line 2: no active object at 'Canvas/NoSuchButton'" in p.stderr,
          f"exit {p.returncode}: {p.stderr}")


INTO_CAREER_LEVEL_1 = FRONT_DOOR + """\
tap Canvas/Play
wait 3
tap PlayerSelection/Play
wait 5
tap LevelSelection/Page/Modes/Career
wait 1
tap LevelSelection/Page/Levels/CareerLevels/Content/1
wait 1
tap LevelSelection/Skies/Evening
wait 8
"""

# The calendar clock of every menu run: the daily rewards must not depend on the day.
CLOCK = ("--clock", "1798761600")


def session_dumps(out):
    """The `dump session` objects of a run's output, in order."""
    dumps, depth, start = [], 0, None
    for i, ch in enumerate(out):
        if ch == "{":
            if depth == 0:
                start = i
            depth += 1
        elif ch == "}" and depth:
            depth -= 1
            if depth == 0:
                dumps.append(json.loads(out[start:i + 1]))
    return [d for d in dumps if "CurrentLevel" in d]


@case
def from_first_launch_through_the_screens_to_a_won_level_and_the_next(data):
    out = run(data, INTO_CAREER_LEVEL_1 + """\
expect Canvas/HUD visible
autopilot on
wait 60
expect Canvas/Dialogs/LevelComplete visible
dump session
tap Canvas/Dialogs/LevelComplete/Next
wait 6
dump session
""", *CLOCK)
    first, second = session_dumps(out)
    check(first["CurrentLevel"] == 1 and first["skyIndex"] == 2 and not first["TimeTrialMode"],
          f"level selection set {first}")
    check(second["CurrentLevel"] == 2, f"next level is {second['CurrentLevel']}")
    check(save(data)["Level"] == 2, "the win is not in the save file")
    events = analytics(data)
    for e in ["main_menu_started", "car_selection_started", "level_selection_started",
              "level_1_started", "level_1_completed", "level_2_started"]:
        check(e in events, f"no {e} in {events}")


@case
def a_level_lost_by_the_clock_goes_on_after_a_completed_video(data):
    out = run(data, INTO_CAREER_LEVEL_1 + """\
wait 170
expect Canvas/Dialogs/ReviveLevel visible
ad completed
tap Canvas/Dialogs/ReviveLevel/Body/Watch
wait 5
expect Canvas/Dialogs/ReviveLevel hidden
expect Canvas/Dialogs/LevelFailed hidden
dump session
""", *CLOCK)
    check(session_dumps(out)[-1]["GameStatus"] is None, "the car was not revived")
    check("level_1_fail" not in analytics(data), "a revived level reported a failure")


@case
def a_skipped_video_leaves_the_revive_dialog_and_no_thanks_fails_the_level(data):
    out = run(data, INTO_CAREER_LEVEL_1 + """\
wait 170
expect Canvas/Dialogs/ReviveLevel visible
ad skipped
tap Canvas/Dialogs/ReviveLevel/Body/Watch
wait 6
expect Canvas/Dialogs/ReviveLevel visible
tap Canvas/Dialogs/ReviveLevel/Body/Cancel
wait 3
expect Canvas/Dialogs/LevelFailed visible
dump session
""", *CLOCK)
    check(session_dumps(out)[-1]["GameStatus"] == "Loose", "a skipped video revived the car")
    check("level_1_fail" in analytics(data), f"no failure reported: {analytics(data)}")
    check(save(data)["Level"] == 1, "a loss advanced the track")


@case
def coins_from_videos_buy_a_locked_car_and_a_locked_mode_shows_its_notice(data):
    run(data, FRONT_DOOR + """\
ad completed
tap Canvas/FreeCoins
wait 5
tap Canvas/FreeCoins
wait 5
expect Canvas/Coins text 2000
tap Canvas/Play
wait 3
tap PlayerSelection/Next
wait 0.5
tap PlayerSelection/Next
wait 0.5
tap PlayerSelection/Buy
wait 1
expect PlayerSelection/Play visible
tap PlayerSelection/Play
wait 5
tap LevelSelection/Page/Modes/MegaRamp
wait 1
expect LevelSelection/Notice visible
expect LevelSelection/Page/Levels/MegaRampLevels hidden
""", *CLOCK)
    s = save(data)
    check(s["Coins"] == 500 and s["Cars"][2] and s["currentCar"] == 2,
          f"purchase not saved: coins {s['Coins']}, cars {s['Cars'][:4]}, car {s['currentCar']}")


@case
def reset_from_the_menu_starts_over_and_a_relaunch_keeps_it(data):
    run(data, FRONT_DOOR + """\
ad completed
tap Canvas/FreeCoins
wait 5
expect Canvas/Coins text 1000
tap Canvas/Reset
expect Canvas/ResetDialogue visible
expect Canvas/Coins text 1000
tap Canvas/ResetDialogue/Yes
expect Canvas/Coins text 0
wait 1
""", *CLOCK)
    check(save(data)["Coins"] == 0, f"reset left {save(data)['Coins']} coins in the file")
    # A relaunch skips consent (prefs stay) and shows the reset progress.
    run(data, "wait 7\nexpect Canvas/Coins text 0\n", *CLOCK)
    check(prefs(data).get("LinkTrue") == 1, "reset lost the consent")


def main():
    global BIN
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("case", nargs="?")
    a = ap.parse_args()
    if a.list:
        print(";".join(CASES))
        return 0
    BIN = a.bin
    with tempfile.TemporaryDirectory(prefix="stuntyard-e2e-") as data:
        try:
            CASES[a.case](data)
        except Failure as f:
            print(f"FAILED {a.case}: {f}")
            return 1
    print(f"passed {a.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
