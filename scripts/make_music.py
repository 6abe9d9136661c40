#!/usr/bin/env python3
"""Writes the game's music: content/sounds/music_menu.wav (the menus) and
content/sounds/music_drive.wav (the levels). Each is a loop whose end joins its start: every
note is written modulo the loop's length, so a note ringing past the end sounds at the start.

Only Python's standard library; run from the repository's root:

    python3 scripts/make_music.py

The WAV files are committed, so a build needs no redraw. Mono, 16-bit, 22,050 Hz."""

import array
import math
import os
import random
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")

NOTES = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9,
         "A#": 10, "B": 11}


def freq(name, octave):
    """Equal temperament from A4 = 440 Hz."""
    semis = NOTES[name] + 12 * (octave + 1) - 69
    return 440.0 * 2.0 ** (semis / 12.0)


class Track:
    def __init__(self, seconds):
        self.n = int(seconds * RATE)
        self.buf = [0.0] * self.n

    def add(self, start, samples):
        at = int(start * RATE)
        for i, s in enumerate(samples):
            self.buf[(at + i) % self.n] += s

    def write(self, path, gain):
        peak = max(1e-6, max(abs(s) for s in self.buf))
        scale = gain / peak
        data = array.array("h", (int(max(-1.0, min(1.0, s * scale)) * 32767) for s in self.buf))
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(data.tobytes())


def tone(f, seconds, shape="sine", attack=0.005, decay=4.0, volume=1.0, detune=0.0):
    out = []
    n = int(seconds * RATE)
    phase = 0.0
    phase2 = 0.0
    step = f / RATE
    step2 = f * (1.0 + detune) / RATE
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-decay * t)
        # The last few milliseconds fade so the note ends without a click.
        env *= min(1.0, (n - i) / (0.004 * RATE))
        if shape == "sine":
            v = math.sin(2 * math.pi * phase)
        elif shape == "triangle":
            v = 4.0 * abs(phase - 0.5) - 1.0
        elif shape == "square":
            v = 0.6 if phase < 0.5 else -0.6
        else:  # a soft saw: a few harmonics only
            v = sum(math.sin(2 * math.pi * phase * k) / k for k in range(1, 6)) * 0.6
        if detune:
            v = 0.5 * v + 0.5 * math.sin(2 * math.pi * phase2)
            phase2 = (phase2 + step2) % 1.0
        out.append(v * env * volume)
        phase = (phase + step) % 1.0
    return out


def kick(volume=1.0):
    out = []
    phase = 0.0
    for i in range(int(0.25 * RATE)):
        t = i / RATE
        f = 50.0 + 90.0 * math.exp(-30.0 * t)
        phase += f / RATE
        out.append(math.sin(2 * math.pi * phase) * math.exp(-9.0 * t) * volume)
    return out


def noise(seconds, decay, volume, rng, bright=True):
    out = []
    low = 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        x = rng.uniform(-1.0, 1.0)
        low += 0.3 * (x - low)
        v = x - low if bright else low
        out.append(v * math.exp(-decay * t) * volume)
    return out


def menu_music():
    """Calm: 96 beats a minute, eight bars of A minor, F, C, G, each twice; a pad, a bass on
    the beat, a plucked arpeggio in eighths and a soft hat on the off-beats."""
    beat = 60.0 / 96.0
    bars = [("A", "minor"), ("F", "major"), ("C", "major"), ("G", "major")] * 2
    track = Track(len(bars) * 4 * beat)
    rng = random.Random(7)
    for b, (root, kind) in enumerate(bars):
        third = 3 if kind == "minor" else 4
        names = list(NOTES)
        r = NOTES[root]
        chord = [names[r], names[(r + third) % 12], names[(r + 7) % 12]]
        bar = b * 4 * beat
        for name in chord:
            track.add(bar, tone(freq(name, 4), 4 * beat, "sine", attack=0.4, decay=0.35,
                                volume=0.16, detune=0.004))
        for q in range(4):
            track.add(bar + q * beat, tone(freq(root, 2), beat * 0.9, "saw", decay=2.5,
                                           volume=0.35))
        pattern = [0, 1, 2, 1, 0, 2, 1, 2]
        for e, idx in enumerate(pattern):
            octave = 5 if e % 4 != 3 else 6
            track.add(bar + e * beat / 2, tone(freq(chord[idx], octave), beat * 0.7,
                                               "triangle", decay=5.0, volume=0.22))
            if e % 2 == 1:
                track.add(bar + e * beat / 2, noise(0.05, 60.0, 0.05, rng))
    return track


def drive_music():
    """Driving: 128 beats a minute, eight bars of E minor, C, G, D; a kick on every beat, a
    snare on two and four, sixteenth hats, an eighth-note bass and a square lead riff."""
    beat = 60.0 / 128.0
    bars = [("E", "minor"), ("C", "major"), ("G", "major"), ("D", "major")] * 2
    track = Track(len(bars) * 4 * beat)
    rng = random.Random(11)
    names = list(NOTES)
    riff = [0, 2, 1, 2, 0, 2, 1, 0]
    for b, (root, kind) in enumerate(bars):
        third = 3 if kind == "minor" else 4
        r = NOTES[root]
        chord = [names[r], names[(r + third) % 12], names[(r + 7) % 12]]
        bar = b * 4 * beat
        for q in range(4):
            track.add(bar + q * beat, kick(0.9))
            if q % 2 == 1:
                track.add(bar + q * beat, noise(0.18, 18.0, 0.45, rng, bright=False))
        for s in range(16):
            track.add(bar + s * beat / 4, noise(0.03, 90.0, 0.12 if s % 2 else 0.06, rng))
        for e in range(8):
            octave = 2 if e % 2 == 0 else 3
            track.add(bar + e * beat / 2, tone(freq(root, octave), beat * 0.45, "saw",
                                               decay=6.0, volume=0.38))
        # The lead plays in the second half of the loop only, so the loop breathes.
        if b >= 4:
            for e, idx in enumerate(riff):
                track.add(bar + e * beat / 2, tone(freq(chord[idx], 5), beat * 0.4, "square",
                                                   decay=7.0, volume=0.16))
        for name in chord:
            track.add(bar, tone(freq(name, 4), 4 * beat, "sine", attack=0.05, decay=0.8,
                                volume=0.07))
    return track


def main():
    os.makedirs(OUT, exist_ok=True)
    menu_music().write(os.path.join(OUT, "music_menu.wav"), 0.7)
    drive_music().write(os.path.join(OUT, "music_drive.wav"), 0.75)


if __name__ == "__main__":
    main()
