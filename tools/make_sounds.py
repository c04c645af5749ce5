#!/usr/bin/env python3
"""Synthesises the game's sounds into content/sounds/: the door and cupboard
clips, the tap, success and failure sounds, and a soft loop for each chapter.

Python's standard library and Debian's lame only, and deterministic: the same
script writes the same bytes, so the committed clips can be checked against
it. Every clip is a mono MP3 (which the window's mixer and every phone's
browser decode alike) with lame's gapless header, which tells a player how
many samples of the encoder's delay and padding to leave out: a loop joins
its end to its start without a gap. Run from anywhere:
    python3 tools/make_sounds.py [OUT_DIR]
"""
import math
import random
import shutil
import struct
import subprocess
import sys
import tempfile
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


# lame's VBR quality (0 best, 9 smallest): effects keep their transients, the
# soft loops need less. VBR, since only a VBR file carries the gapless header
# at this sample rate (a constant-rate frame is too small to hold it).
EFFECT_QUALITY = 5
LOOP_QUALITY = 7


def write(path, samples, quality):
    """Encodes the clip as a mono VBR MP3 through lame, with its gapless
    header (and no ID3 tag), by way of a 16-bit WAV."""
    lame = shutil.which("lame")
    if not lame:
        sys.exit("make_sounds.py: needs lame (apt-get install lame)")
    with tempfile.TemporaryDirectory() as tmp:
        source = Path(tmp) / "clip.wav"
        with wave.open(str(source), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples))
        subprocess.run([lame, "--quiet", "-m", "m", "-V", str(quality), "-q", "2", "--noreplaygain",
                        str(source), str(path)], check=True)


def tone(freq, seconds, decay, partials=((1, 1.0),), attack=0.004):
    """A struck tone: sine partials (multiple of freq, gain), a quick rise,
    then an exponential fall of `decay` seconds."""
    n = int(seconds * RATE)
    a = max(1, int(attack * RATE))
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, i / a) * math.exp(-t / decay)
        out.append(env * sum(g * math.sin(2 * math.pi * freq * m * t) for m, g in partials))
    return out


BELL = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.05))
SOFT = ((1, 1.0), (2, 0.18), (3, 0.05))


def note(name):
    """A note's frequency: "A4" is 440 Hz, "C#5", "Bb3" as written."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}[name[0]]
    rest = name[1:]
    if rest[0] in "#b":
        steps += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 440.0 * 2 ** ((steps + 12 * (int(rest) - 4)) / 12)


def tap_sound():
    """A soft, short wooden tick: a high tone that dies in a few hundredths of
    a second over a breath of filtered noise."""
    rng = random.Random(7)
    tick = tone(1760, 0.07, 0.012, ((1, 1.0), (2.7, 0.3)), attack=0.001)
    noise = lowpass([rng.uniform(-1, 1) * math.exp(-i / (0.004 * RATE)) for i in range(int(0.03 * RATE))], 2500.0)
    return mix((0.0, tick, 1.0), (0.0, noise, 0.5))


def success_sound():
    """Three bright notes rising to the octave, the last one ringing on."""
    return mix((0.0, tone(note("C5"), 0.5, 0.18, BELL), 0.8), (0.11, tone(note("E5"), 0.5, 0.18, BELL), 0.8),
               (0.22, tone(note("G5"), 0.5, 0.2, BELL), 0.8), (0.33, tone(note("C6"), 0.9, 0.35, BELL), 0.9))


def failure_sound():
    """Two dull notes falling a tritone, the second slowly sinking: kind,
    not harsh, since the player gets another try."""
    n = int(0.8 * RATE)
    sink = [math.sin(2 * math.pi * note("E3") * (i / RATE) * (1 - 0.03 * i / n)) * math.exp(-i / (0.3 * RATE))
            * min(1.0, i / 80) for i in range(n)]
    return lowpass(mix((0.0, tone(note("Bb3"), 0.4, 0.12, SOFT), 0.9), (0.2, sink, 1.0)), 1800.0)


# The chapters' loops: each a slow chord held under a few soft notes, in the
# chapter's own key and pace. (beats a loop, seconds a beat, the chord, the
# tune as (beat, note) pairs)
LOOPS = {
    # The heroine's room in the morning: an open C major, a little restless.
    "music_ch1": (8, 0.6, ("C3", "G3", "E4", "B4"), ((0, "E5"), (2, "G5"), (3, "D5"), (4, "C5"), (6, "B4"))),
    # The two boys' kitchen: a light F major, quicker.
    "music_ch2": (8, 0.5, ("F3", "C4", "A4", "G4"), ((0, "C5"), (1, "A4"), (2, "F5"), (4, "G5"), (5, "A5"), (6, "C5"))),
    # Night, back for the file: A minor, slow and low.
    "music_ch3": (6, 0.8, ("A2", "E3", "C4", "B3"), ((0, "E4"), (2, "C4"), (3, "B3"), (5, "A3"))),
    # Chapter 4: D dorian, patient.
    "music_ch4": (8, 0.6, ("D3", "A3", "F4", "C5"), ((0, "A4"), (2, "B4"), (4, "C5"), (6, "E5"))),
    # The circuit: E minor, ticking plucks over a steady chord.
    "music_ch5": (8, 0.45, ("E3", "B3", "G4", "D5"), ((0, "B4"), (1, "E5"), (2, "B4"), (3, "G4"), (4, "B4"),
                                                      (5, "E5"), (6, "F#5"), (7, "D5"))),
    # The ending: a warm G major that opens up.
    "music_ch6": (8, 0.65, ("G2", "D3", "B3", "F#4"), ((0, "D5"), (2, "B4"), (3, "A4"), (4, "G4"), (6, "D5"),
                                                       (7, "E5"))),
}


def seamless(freq, n):
    """The nearest frequency that fits a whole number of cycles into n
    samples, so that a loop of n samples ends where it began."""
    return max(1, round(freq * n / RATE)) * RATE / n


def loop(beats, beat_s, chord, tune):
    """A loop of exactly beats x beat_s seconds that joins its end to its
    start: the chord's partials and its slow swell fit whole cycles into it,
    and each note's ring runs on past the end into the start."""
    n = int(round(beats * beat_s * RATE))
    out = [0.0] * n
    swell = seamless(1 / (beats * beat_s), n)  # one slow breath a loop
    for k, name in enumerate(chord):
        f = seamless(note(name), n)
        drift = seamless(0.5 + 0.17 * k, n)  # each voice wavers on its own
        for i in range(n):
            t = i / RATE
            amp = 0.55 + 0.25 * math.sin(2 * math.pi * swell * t + k) + 0.08 * math.sin(2 * math.pi * drift * t)
            out[i] += 0.22 * amp * (math.sin(2 * math.pi * f * t) + 0.2 * math.sin(4 * math.pi * f * t))
    out = lowpass(out + out, 1400.0)[n:]  # filtered twice round, so the filter's own start is gone
    for beat, name in tune:
        ring = tone(note(name), 2.2, 0.5, SOFT, attack=0.01)
        start = int(round(beat * beat_s * RATE))
        for i, v in enumerate(ring):
            out[(start + i) % n] += 0.35 * v
    top = max(abs(s) for s in out)
    return [s / top * 0.2 for s in out]  # soft: well under every effect


def clips():
    """Every clip as (name, samples, lame's quality, whether it loops)."""
    for name, samples in door_clips():
        yield name, normalise(samples), EFFECT_QUALITY, False
    yield "sfx_tap", normalise(tap_sound(), peak=0.5, fade=0.005), EFFECT_QUALITY, False
    yield "sfx_success", normalise(success_sound(), peak=0.7), EFFECT_QUALITY, False
    yield "sfx_failure", normalise(failure_sound(), peak=0.55), EFFECT_QUALITY, False
    for name, shape in LOOPS.items():
        yield name, loop(*shape), LOOP_QUALITY, True


def door_clips():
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
    for name, samples, quality, loops in clips():
        file = out / f"{name}.mp3"
        write(file, samples, quality)
        print(f"{file}: {len(samples) / RATE:.2f} s{' loop' if loops else ''}, {file.stat().st_size} bytes")


if __name__ == "__main__":
    main()
