#!/usr/bin/env python3
"""Synthesises the game's door and cupboard sounds into content/sounds/.

Standard library only, and deterministic: the same script writes the same
bytes, so the committed clips can be checked against it. Run from anywhere:
    python3 tools/make_sounds.py [OUT_DIR]
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def resonator(signal, freq, damping):
    """A two-pole band-pass: rings at `freq` Hz, dying away by `damping` per second."""
    r = math.exp(-damping / RATE)
    c = 2 * r * math.cos(2 * math.pi * freq / RATE)
    y1 = y2 = 0.0
    out = []
    for x in signal:
        y = x + c * y1 - r * r * y2
        out.append(y * (1 - r))
        y2, y1 = y1, y
    return out


def lowpass(signal, cutoff):
    a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    y = 0.0
    out = []
    for x in signal:
        y += a * (x - y)
        out.append(y)
    return out


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(*layers):
    """Adds (offset_seconds, samples, gain) layers into one clip."""
    length = max(int(off * RATE) + len(s) for off, s, _ in layers)
    out = [0.0] * length
    for off, s, gain in layers:
        start = int(off * RATE)
        for i, v in enumerate(s):
            out[start + i] += v * gain
    return out


def click(rng, seconds=0.012, bright=3200.0):
    """A latch or catch: a short burst of noise through a bright resonance."""
    n = int(seconds * RATE)
    burst = [rng.uniform(-1, 1) * math.exp(-i / (n / 5)) for i in range(n)]
    return resonator(burst + silence(0.03), bright, 90.0)


def creak(rng, seconds, f_from, f_to, body):
    """Wood on a hinge: stick-slip pulses at a wandering rate, each ringing the
    panel's resonances; louder in the middle of the swing."""
    n = int(seconds * RATE)
    pulses = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / n
        rate = f_from + (f_to - f_from) * t
        rate *= 1 + 0.18 * math.sin(2 * math.pi * 3.1 * t * seconds) + rng.uniform(-0.06, 0.06)
        phase += rate / RATE
        if phase >= 1:
            phase -= 1
            pulses[i] = rng.uniform(0.7, 1.0)
    rings = [resonator(pulses, f, 60.0) for f in body]
    envelope = [math.sin(math.pi * min(1.0, i / n)) ** 0.7 for i in range(n)]
    return [sum(r[i] for r in rings) * envelope[i] for i in range(n)]


def thud(rng, seconds, freq):
    """A panel meeting its frame: a low, quickly dying tone under dull noise."""
    n = int(seconds * RATE)
    tone = [math.sin(2 * math.pi * freq * i / RATE * (1 - 0.25 * i / n)) * math.exp(-i / (0.06 * RATE))
            for i in range(n)]
    noise = lowpass([rng.uniform(-1, 1) * math.exp(-i / (0.025 * RATE)) for i in range(n)], 900.0)
    return [tone[i] + 0.8 * noise[i] for i in range(n)]


def knock(rng, seconds, freqs):
    """A small wooden door shutting: a few short, damped wooden partials."""
    n = int(seconds * RATE)
    hit = [rng.uniform(-1, 1) * math.exp(-i / 40) for i in range(n)]
    return [sum(v) for v in zip(*(resonator(hit, f, 22.0 + f / 20) for f in freqs))]


def whoosh(rng, seconds):
    n = int(seconds * RATE)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 500.0)
    return [noise[i] * (i / n) ** 2 for i in range(n)]


def dc_block(signal):
    """Takes away the offset the resonators leave, which speakers only thump on."""
    x1 = y1 = 0.0
    out = []
    for x in signal:
        y1 = x - x1 + 0.995 * y1
        x1 = x
        out.append(y1)
    return out


def normalise(samples, peak=0.85, fade=0.01):
    samples = dc_block(samples)
    top = max(abs(s) for s in samples) or 1.0
    n = len(samples)
    f = int(fade * RATE)
    out = []
    for i, s in enumerate(samples):
        g = min(1.0, (n - 1 - i) / f) if f else 1.0
        out.append(s / top * peak * g)
    return out


def write(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples))


def clips():
    rng = random.Random(20240607)
    yield "sfx_door_open", mix((0.0, click(rng), 0.9), (0.05, creak(rng, 0.85, 38, 22, (620, 1350, 2400)), 1.0))
    yield "sfx_door_close", mix((0.0, whoosh(rng, 0.18), 0.35), (0.17, thud(rng, 0.45, 68), 1.0),
                                (0.2, click(rng, 0.01, 2600), 0.7))
    yield "sfx_cupboard_open", mix((0.0, click(rng, 0.008, 4200), 0.8),
                                   (0.03, creak(rng, 0.42, 60, 40, (980, 2100, 3300)), 1.0))
    # The small door bounces once on its frame before it stays shut.
    yield "sfx_cupboard_close", mix((0.0, knock(rng, 0.3, (310, 520, 870)), 1.0), (0.02, click(rng, 0.008, 3800), 0.5),
                                    (0.07, knock(rng, 0.25, (330, 560)), 0.3))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content" / "sounds"
    out.mkdir(parents=True, exist_ok=True)
    for name, samples in clips():
        samples = normalise(samples)
        write(out / f"{name}.wav", samples)
        print(f"{out / name}.wav: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
