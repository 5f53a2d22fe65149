#!/usr/bin/env python3
# Synthesises the wizard's six sound effects, KORTIE.w00 .. KORTIE.w05, as 16-bit PCM
# mono WAVE files at 22050 Hz, and writes resources/sounds/README.md beside them.
# Everything is computed here from sines and seeded noise, so every run gives the same
# bytes. Each sound starts and ends at silence through a short fade, and peaks well
# below full scale so that many repeats stay pleasant.
"""Usage: tools/gen-sounds.py [OUTPUT_FOLDER]   (default: resources/sounds of this repo)"""

import math
import os
import struct
import sys
import wave

RATE = 22050
PEAK = 0.45          # of full scale: the loudest sample of the loudest sounds
FADE_SECONDS = 0.004  # ramps at both ends, so no sound starts or stops with a click


class tNoise:
    """Deterministic white noise in [-1, 1), independent of Python's random module."""

    def __init__(self, seed):
        self.mState = seed & 0xFFFFFFFF

    def Next(self):
        # xorshift32
        x = self.mState
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.mState = x
        return x / 2147483648.0 - 1.0


def Samples(seconds):
    return int(round(seconds * RATE))


def BandPass(signal, centres, q):
    """A resonant state-variable band-pass whose centre frequency may move per sample."""
    low = band = 0.0
    out = []
    for x, centre in zip(signal, centres):
        f = 2.0 * math.sin(math.pi * min(centre, RATE / 4.0) / RATE)
        high = x - low - band / q
        band += f * high
        low += f * band
        out.append(band)
    return out


def LowPass(signal, cutoff):
    """One-pole low-pass."""
    a = math.exp(-2.0 * math.pi * cutoff / RATE)
    y = 0.0
    out = []
    for x in signal:
        y = (1.0 - a) * x + a * y
        out.append(y)
    return out


def Sweep(freqOf, count, partials=((1.0, 1.0),)):
    """Sine partials following a frequency curve; freqOf(t) gives Hz at t in [0, 1]."""
    phase = 0.0
    out = []
    for i in range(count):
        t = i / max(count - 1, 1)
        f = freqOf(t)
        phase += 2.0 * math.pi * f / RATE
        out.append(sum(gain * math.sin(mult * phase) for mult, gain in partials))
    return out


def Footstep():
    """A short soft footfall: a low thud under a brief scuff of filtered noise."""
    count = Samples(0.110)
    noise = tNoise(0x5EED0001)
    scuff = LowPass([noise.Next() for _ in range(count)], 1400.0)
    thud = Sweep(lambda t: 150.0 - 60.0 * t, count)
    out = []
    for i in range(count):
        s = i / RATE
        thudEnv = math.exp(-s / 0.028)
        scuffEnv = min(1.0, s / 0.004) * math.exp(-s / 0.018)
        out.append(0.9 * thud[i] * thudEnv + 1.6 * scuff[i] * scuffEnv)
    return out


def Swish():
    """A quick swish: noise through a resonant filter sweeping upwards, swelling and fading."""
    count = Samples(0.200)
    noise = tNoise(0x5EED0002)
    raw = [noise.Next() for _ in range(count)]
    centres = [600.0 * (4000.0 / 600.0) ** (i / count) for i in range(count)]
    band = BandPass(raw, centres, 2.5)
    out = []
    for i, x in enumerate(band):
        t = i / count
        out.append(x * math.sin(math.pi * t) ** 1.5)
    return out


def Sparkle():
    """A magic chime: bell-like partials over a bright tinkle that glints upwards."""
    count = Samples(0.200)
    # Two notes a fifth apart (E6, B6) with slightly inharmonic bell partials.
    notes = [(1318.5, 0.0, 1.0), (1975.5, 0.035, 0.7)]
    out = [0.0] * count
    for freq, start, gain in notes:
        first = Samples(start)
        for i in range(first, count):
            s = (i - first) / RATE
            env = min(1.0, s / 0.003) * math.exp(-s / 0.060)
            w = 2.0 * math.pi * freq * s
            out[i] += gain * env * (math.sin(w) + 0.35 * math.sin(2.76 * w) + 0.15 * math.sin(5.40 * w))
    noise = tNoise(0x5EED0003)
    raw = [noise.Next() for _ in range(count)]
    centres = [3500.0 + 1500.0 * i / count for i in range(count)]
    tinkle = BandPass(raw, centres, 12.0)
    for i in range(count):
        s = i / RATE
        out[i] += 0.25 * tinkle[i] * math.exp(-s / 0.040)
    return out


def Bump():
    """A soft boing: a low tone whose pitch drops while it wobbles, dying away quickly."""
    count = Samples(0.240)
    wobble = lambda t: 1.0 + 0.08 * math.sin(2.0 * math.pi * 22.0 * t * 0.240) * (1.0 - t)
    tone = Sweep(lambda t: (230.0 - 110.0 * t) * wobble(t), count, ((1.0, 1.0), (2.0, 0.25)))
    out = []
    for i, x in enumerate(tone):
        s = i / RATE
        out.append(x * min(1.0, s / 0.006) * math.exp(-s / 0.075))
    return out


def Whoop(fromHz, toHz, seconds, popAtEnd):
    """A gliding whistle-like tone; the glide is exponential so it sounds even."""
    count = Samples(seconds)
    freqOf = lambda t: fromHz * (toHz / fromHz) ** (t ** 0.8)
    tone = Sweep(freqOf, count, ((1.0, 1.0), (2.0, 0.18), (3.0, 0.06)))
    out = []
    for i, x in enumerate(tone):
        t = i / count
        env = min(1.0, t / 0.08) * (1.0 - t) ** (0.5 if popAtEnd else 1.2)
        out.append(x * env)
    if popAtEnd:
        # A bright pop as the wizard appears.
        popCount = Samples(0.060)
        pop = Sweep(lambda t: 1600.0 - 500.0 * t, popCount, ((1.0, 1.0), (2.0, 0.3)))
        start = count - Samples(0.020)
        out.extend([0.0] * (start + popCount - count))
        for i in range(popCount):
            s = i / RATE
            out[start + i] += 0.7 * pop[i] * min(1.0, s / 0.002) * math.exp(-s / 0.015)
    return out


def Finish(samples, peak):
    """Scales the loudest sample to peak and fades both ends to silence."""
    loudest = max(abs(x) for x in samples) or 1.0
    scaled = [x * peak / loudest for x in samples]
    fade = min(Samples(FADE_SECONDS), len(scaled) // 2)
    for i in range(fade):
        g = 0.5 - 0.5 * math.cos(math.pi * i / fade)
        scaled[i] *= g
        scaled[-1 - i] *= g
    scaled[0] = scaled[-1] = 0.0
    return scaled


def WriteWave(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(x * 32767))))) for x in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


# Name, when it plays, synthesis, peak. Steady tones sound louder than noisy bursts of
# the same peak, so the whoops are scaled down.
SOUNDS = [
    ("KORTIE.w00", "a step phase: a soft footfall", Footstep, PEAK),
    ("KORTIE.w01", "turning: a short swish", Swish, PEAK),
    ("KORTIE.w02", "a conjure phase with the cloud: a magic chime", Sparkle, PEAK * 0.9),
    ("KORTIE.w03", "a step blocked by the scene's edge: a soft boing", Bump, PEAK * 0.9),
    ("KORTIE.w04", "hiding: a descending whoop", lambda: Whoop(950.0, 240.0, 0.340, False), PEAK * 0.7),
    ("KORTIE.w05", "showing: an ascending whoop ending in a pop", lambda: Whoop(280.0, 1050.0, 0.300, True), PEAK * 0.7),
]

README = """# The wizard's sounds

`KORTIE.w00` … `KORTIE.w05` are WAVE files (16-bit PCM, mono, {rate} Hz) despite
their extension. The program plays them from its own folder, where a user may
replace them.

| File | When it plays | Length |
|------|---------------|--------|
{rows}

They are original work, synthesised from sines and seeded noise by
`tools/gen-sounds.py` (Python 3, standard library only), and are dedicated to the
public domain under CC0 1.0
(https://creativecommons.org/publicdomain/zero/1.0/).

To regenerate them (the output is the same on every run), from the repository root:

    python3 tools/gen-sounds.py

Do not edit these files by hand: change the script and run it again.
"""


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "sounds")
    os.makedirs(folder, exist_ok=True)
    rows = []
    for name, purpose, make, peak in SOUNDS:
        samples = Finish(make(), peak)
        WriteWave(os.path.join(folder, name), samples)
        millis = round(1000 * len(samples) / RATE)
        rows.append("| `{}` | {} | {} ms |".format(name, purpose, millis))
        print("{}: {} ms".format(name, millis))
    with open(os.path.join(folder, "README.md"), "w", encoding="utf-8") as f:
        f.write(README.format(rate=RATE, rows="\n".join(rows)))


if __name__ == "__main__":
    main()
