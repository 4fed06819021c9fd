#!/usr/bin/env python3
"""Speaks one character's two voice lines with espeak-ng's Mandarin voice.

    voice.py KEY --npc res/json/npc_data.json --voices voices.json --pinyin pinyin.tsv
             --out RES_DIR --work WORK_DIR

sound_text becomes the file of `sound` (fitted to the whole seconds that entry states: faster
within reason, then padded with silence), sound2_text the file of `sound2`. Chinese text is turned
into tone-numbered pinyin with the project's own dictionary; a character missing from it is an
error naming the character.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from common import character_row, fail, load_json, run  # noqa: E402

PUNCT = {"，": ",", "、": ",", "。": ".", "！": "!", "？": "?", "…": ",", "~": ",", "～": ",", "；": ",",
         "：": ",", " ": ",", ",": ",", ".": ".", "!": "!", "?": "?"}
DROP = set("“”\"'《》「」（）()")
RATE = 22050
TEMPO_MIN, TEMPO_MAX = 0.8, 1.35


def load_pinyin(path):
    words = {}
    try:
        with open(path, encoding="utf-8") as fh:
            for n, line in enumerate(fh, 1):
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                if "\t" not in line:
                    fail(f"{path}:{n}: expected 'text<TAB>pinyin'")
                text, py = line.split("\t", 1)
                words[text] = py.split()
    except OSError as e:
        fail(f"cannot read {path}: {e.strerror}")
    return words


def to_pinyin(text, words, where):
    """Longest-match conversion; punctuation becomes pauses."""
    longest = max(len(w) for w in words)
    out, i = [], 0
    while i < len(text):
        ch = text[i]
        if ch in DROP:
            i += 1
            continue
        if ch in PUNCT:
            if out and out[-1] not in ",.!?":
                out.append(PUNCT[ch])
            i += 1
            continue
        for n in range(min(longest, len(text) - i), 0, -1):
            if text[i : i + n] in words:
                out.extend(words[text[i : i + n]])
                i += n
                break
        else:
            fail(f"{where}: no pinyin for '{ch}' (add it to the pinyin table)")
    while out and out[-1] in ",":
        out.pop()
    return " ".join(out).replace(" ,", ",").replace(" .", ".").replace(" !", "!").replace(" ?", "?")


def duration(path):
    return float(run(["soxi", "-D", path]).strip())


def speak(pinyin, v, work, name, target=None):
    """WAV of the line, trimmed; fitted to `target` seconds when given. Returns the WAV path."""
    raw = os.path.join(work, f"{name}.raw.wav")
    run(["espeak-ng", "-v", f"cmn-latn-pinyin+{v['variant']}", "-p", str(v["pitch"]),
         "-s", str(v["speed"]), "-w", raw, pinyin])
    trimmed = os.path.join(work, f"{name}.trim.wav")
    run(["sox", "-D", raw, "-r", str(RATE), "-c", "1", "-b", "16", trimmed,
         "silence", "1", "0.02", "0.3%", "reverse", "silence", "1", "0.02", "0.3%", "reverse"])
    length = duration(trimmed)
    lead, tail = 0.12, 0.18
    effects = []
    if target is not None:
        want = target - 0.2  # comfortably inside the rounding to whole seconds
        natural = length + lead + tail
        if natural > target + 0.25:
            tempo = min(TEMPO_MAX, length / max(0.3, want - lead - tail))
            effects += ["tempo", "-s", f"{tempo:.3f}"]
            length /= tempo
        elif natural < target - 0.3:
            tempo = max(TEMPO_MIN, length / (want - lead - tail))
            if tempo < 0.999:
                effects += ["tempo", "-s", f"{tempo:.3f}"]
                length /= tempo
        tail = max(tail, want - lead - length)
    out = os.path.join(work, f"{name}.wav")
    run(["sox", "-D", trimmed, "-r", str(RATE), "-b", "16", out, *effects, "pad", f"{lead:.3f}", f"{tail:.3f}",
         "gain", "-n", "-1.5"])
    return out


def encode(wav, mp3):
    os.makedirs(os.path.dirname(mp3), exist_ok=True)
    run(["ffmpeg", "-v", "error", "-y", "-i", wav, "-c:a", "libmp3lame", "-b:a", "64k", "-ar", str(RATE),
         "-ac", "1", "-fflags", "+bitexact", "-flags", "+bitexact", "-map_metadata", "-1",
         "-id3v2_version", "0", "-write_id3v1", "0", mp3])


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("key")
    ap.add_argument("--npc", required=True)
    ap.add_argument("--voices", required=True)
    ap.add_argument("--pinyin", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--work", required=True)
    a = ap.parse_args()
    row = character_row(load_json(a.npc), a.key)
    voices = load_json(a.voices)
    if a.key not in voices:
        fail(f"no voice for '{a.key}' in {a.voices}")
    v = voices[a.key]
    words = load_pinyin(a.pinyin)
    work = os.path.join(a.work, a.key)
    os.makedirs(work, exist_ok=True)
    try:
        path, seconds = row["sound"][0], int(row["sound"][1])
    except (KeyError, IndexError, TypeError, ValueError):
        fail(f"{a.key}: 'sound' must be [file, whole seconds as text]")
    for field, name, target, dest in (("sound_text", "sound", seconds, path), ("sound2_text", "sound2", None, row.get("sound2"))):
        text = row.get(field)
        if not text or not dest:
            fail(f"{a.key}: '{field}' and its file are required")
        wav = speak(to_pinyin(text, words, f"{a.key}.{field}"), v, work, name, target)
        got = duration(wav)
        if target is not None and round(got) != target:
            print(f"[art:characters]: {a.key}: voice opener lasts {got:.2f} s, its entry says {target} s "
                  f"(use \"{max(1, round(got))}\")", file=sys.stderr)
        encode(wav, os.path.join(a.out, dest))


if __name__ == "__main__":
    main()
