#!/usr/bin/env python3
"""Synthesizes one effect sound from res-src/sound/recipes.json and encodes it as MP3.

  sfx.py --table recipes.json --sound great --out RES/sound/great.mp3 --work DIR

Standard library only: the voices are summed into 16-bit mono PCM at 44.1 kHz (noise from a
fixed seed), written as WAV and encoded by ffmpeg (libmp3lame) without metadata, so the same
recipe always gives the same bytes.
"""

import argparse
import json
import math
import os
import random
import struct
import subprocess
import sys
import wave

RATE = 44100


def osc(wave_kind, phase, rnd):
    if wave_kind == "sine":
        return math.sin(2 * math.pi * phase)
    frac = phase - math.floor(phase)
    if wave_kind == "tri":
        return 4 * abs(frac - 0.5) - 1
    if wave_kind == "square":
        return 1.0 if frac < 0.5 else -1.0
    if wave_kind == "saw":
        return 2 * frac - 1
    return rnd.uniform(-1, 1)


def render(recipe, seed):
    n = int(recipe["length"] * RATE)
    mix = [0.0] * n
    rnd = random.Random(seed)
    for v in recipe["voices"]:
        start, dur = int(v["t"] * RATE), int(v["d"] * RATE)
        f0, f1 = v["f"], v.get("f2", v["f"])
        kind, amp = v["wave"], v["a"]
        atk, rel = max(v.get("atk", 0.005), 1e-4), max(v.get("rel", 0.2), 1e-4)
        vib, vr, trem, lp = v.get("vib", 0), v.get("vr", 5), v.get("trem", 0), v.get("lp", 1.0)
        phase, low = 0.0, 0.0
        for i in range(dur):
            j = start + i
            if j >= n:
                break
            t = i / RATE
            k = i / max(1, dur - 1)
            freq = f0 + (f1 - f0) * k + (vib * math.sin(2 * math.pi * vr * t) if vib else 0)
            phase += freq / RATE
            s = osc(kind, phase, rnd)
            if lp < 1.0:  # one-pole low-pass for softer noise
                low += lp * (s - low)
                s = low * 2
            env = min(1.0, t / atk) * math.exp(-t / rel)
            tail = min(1.0, (dur - i) / (0.004 * RATE))  # no click at the end of a voice
            if trem:
                env *= 0.55 + 0.45 * math.cos(2 * math.pi * trem * t)
            mix[j] += amp * env * tail * s
    if recipe.get("loop"):  # fade the ends so the loop joins without a click
        fade = int(0.01 * RATE)
        for i in range(fade):
            g = i / fade
            mix[i] *= g
            mix[n - 1 - i] *= g
    peak = max(1e-9, max(abs(x) for x in mix))
    gain = recipe.get("peak", 0.8) / peak
    return [int(max(-1.0, min(1.0, x * gain)) * 32767) for x in mix]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--table", required=True)
    ap.add_argument("--sound", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--work", required=True)
    a = ap.parse_args()
    with open(a.table, encoding="utf-8") as f:
        table = json.load(f)
    if a.sound not in table:
        print(f"[art:sfx]: no recipe named {a.sound}", file=sys.stderr)
        sys.exit(1)
    samples = render(table[a.sound], seed=sum(map(ord, a.sound)))
    os.makedirs(a.work, exist_ok=True)
    wav = os.path.join(a.work, a.sound + ".wav")
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack(f"<{len(samples)}h", *samples))
    os.makedirs(os.path.dirname(a.out), exist_ok=True)
    r = subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", wav, "-c:a", "libmp3lame", "-b:a", "96k",
                        "-fflags", "+bitexact", "-flags:a", "+bitexact", "-map_metadata", "-1",
                        "-write_xing", "0", "-id3v2_version", "0", a.out])
    sys.exit(r.returncode)


if __name__ == "__main__":
    main()
