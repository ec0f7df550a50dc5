#!/usr/bin/env python3
"""Writes the short sounds under assets/sounds as 16-bit mono WAV files, made here from sine
waves and noise (no recordings): shots, hits, deaths, the wave warning, its countdown tick
and the end of the game.

    python3 tools/make_sounds.py
"""
import math
import os
import random
import struct
import wave

OUT = os.path.join(os.environ.get("BD_ASSETS_OUT") or os.path.join(os.path.dirname(__file__), "..", "assets"), "sounds")
RATE = 22050


def render(seconds, f, decay=0.0):
    """Samples of f(t) under a short fade in, an exponential decay and a click-free end."""
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.004) * min(1.0, (seconds - t) / 0.01) * math.exp(-decay * t)
        out.append(f(t) * env)
    return out


def sine(hz, t):
    return math.sin(2 * math.pi * hz * t)


def save(name, samples, gain=0.9):
    peak = max(1e-6, max(abs(s) for s in samples))
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s / peak * gain)) * 32767)) for s in samples))


def main():
    os.makedirs(OUT, exist_ok=True)
    rng = random.Random(3)
    noise = lambda: rng.uniform(-1, 1)

    # A short dry pop: a noise burst over a falling thump.
    save("shot", render(0.11, lambda t: 0.6 * noise() * math.exp(-t * 60) + 0.5 * sine(180 - 900 * t, t), 25), 0.55)
    # A hit: a dull knock with a little crackle.
    save("hit", render(0.09, lambda t: 0.7 * sine(320 - 1500 * t, t) + 0.3 * noise(), 35), 0.5)
    # A fall: a low descending groan with a soft thud.
    save("death", render(0.42, lambda t: 0.6 * sine(220 * math.exp(-t * 3), t) + 0.25 * noise() * math.exp(-t * 18), 5), 0.6)
    # The warning: a horn of two rising notes, each with a fifth over it.
    def horn(t):
        hz = 330 if t < 0.22 else 440
        return sine(hz, t) + 0.5 * sine(hz * 1.5, t) + 0.25 * sine(hz * 2, t)
    save("wave", render(0.62, horn, 1.5), 0.7)
    # The countdown tick: a short wooden click.
    save("tick", render(0.05, lambda t: sine(1500, t) * math.exp(-t * 80) + 0.2 * noise() * math.exp(-t * 200), 10), 0.5)
    # The end: three falling notes, the last held.
    def fall(t):
        hz = 392 if t < 0.22 else 311 if t < 0.44 else 233
        return sine(hz, t) + 0.35 * sine(hz * 2, t)
    save("game_over", render(1.1, fall, 1.6), 0.7)
    # An enemy falls: a bright rising blip.
    save("pop", render(0.12, lambda t: sine(520 + 2600 * t, t) * math.exp(-t * 22) + 0.15 * noise() * math.exp(-t * 90), 8), 0.5)
    # The character is hit: a low thump with a crack on top.
    save("hurt", render(0.2, lambda t: 0.8 * sine(140 - 300 * t, t) + 0.35 * noise() * math.exp(-t * 60), 14), 0.7)
    print("wrote sounds to", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
