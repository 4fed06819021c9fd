#!/usr/bin/env python3
"""The character generator on small fixtures: deterministic output, clear messages on bad input,
the pinyin conversion of the voice lines, voice openers fitted to their stated duration, and a
cast table whose 36 looks differ.

  test_generator.py --gen tools/art/characters --src res-src/characters --npc res/json/npc_data.json --work DIR
"""

import argparse
import filecmp
import json
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
import unittest

ARGS = None

ROW = {
    "name": "测试", "age": "24", "icon": "chara/girl/99/icon.jpg", "icon2": "chara/girl/99/icon2.png",
    "pic": "chara/girl/99/BS.png", "play_animation": "PlayAnimation/girl/99/",
    "sound": ["chara/girl/99/sound.mp3", "3"], "sound2": "chara/girl/99/sound2.mp3",
    "sound_text": "你好，我是小舟。", "sound2_text": "周六见！",
    "look": {"hair_color": "#6B4A32", "outfit_color": "#9DB89A"},
}
LOOK = {"hair": {"back": "long_wavy", "front": "wispy", "length": 700}, "top": {"color": "#FFFFFF", "neck": "collar"},
        "acc": ["ribbon"], "scene": "tiny"}
SCENES = {"tiny": {"elements": [{"type": "sky", "stops": ["#A8D4F5", "#FFE9D2"]}]}}
VOICE = {"variant": "f2", "pitch": 70, "speed": 160}


def load(path):
    with open(path, encoding="utf-8") as fh:
        return json.load(fh)


def write(path, obj):
    with open(path, "w", encoding="utf-8") as fh:
        json.dump(obj, fh, ensure_ascii=False)


class Fixture:
    """A one-character world in a scratch folder."""

    def __init__(self, name, row=None, look=None, scenes=None):
        self.dir = os.path.join(ARGS.work, name)
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)
        self.npc = os.path.join(self.dir, "npc.json")
        self.looks = os.path.join(self.dir, "looks.json")
        self.scenes = os.path.join(self.dir, "scenes.json")
        self.voices = os.path.join(self.dir, "voices.json")
        write(self.npc, {"girl99": row or ROW})
        write(self.looks, {"girl99": look or LOOK})
        write(self.scenes, scenes or SCENES)
        write(self.voices, {"girl99": VOICE})

    def draw(self, out, key="girl99"):
        return subprocess.run([sys.executable, os.path.join(ARGS.gen, "build_character.py"), key, "--npc", self.npc,
                               "--looks", self.looks, "--scenes", self.scenes, "--out", out,
                               "--work", os.path.join(self.dir, "work")], capture_output=True, text=True)

    def speak(self, out, pinyin=None):
        return subprocess.run([sys.executable, os.path.join(ARGS.gen, "voice.py"), "girl99", "--npc", self.npc,
                               "--voices", self.voices, "--pinyin", pinyin or os.path.join(ARGS.src, "pinyin.tsv"),
                               "--out", out, "--work", os.path.join(self.dir, "vwork")], capture_output=True, text=True)


def tree(root):
    return sorted(os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs)


class Determinism(unittest.TestCase):
    def test_same_sources_give_identical_files(self):
        fx = Fixture("determinism")
        a, b = os.path.join(fx.dir, "a"), os.path.join(fx.dir, "b")
        for out in (a, b):
            r = fx.draw(out)
            self.assertEqual(r.returncode, 0, r.stderr)
            r = fx.speak(out)
            self.assertEqual(r.returncode, 0, r.stderr)
        files = tree(a)
        self.assertEqual(files, tree(b))
        self.assertEqual(len(files), 9)  # 3 pictures, bg + 3 skeleton files, 2 voices
        _, mismatch, errors = filecmp.cmpfiles(a, b, files, shallow=False)
        self.assertEqual((mismatch, errors), ([], []))


class BadInput(unittest.TestCase):
    CASES = [
        ("unknown hair style", dict(look=dict(LOOK, hair={"back": "mohawk", "front": "wispy"})), "unknown hair back style 'mohawk'"),
        ("unknown accessory", dict(look=dict(LOOK, acc=["tiara"])), "unknown accessory 'tiara'"),
        ("unknown scene", dict(look=dict(LOOK, scene="moon")), "scene 'moon'"),
        ("unknown scene element", dict(scenes={"tiny": {"elements": [{"type": "volcano"}]}}), "unknown scene element 'volcano'"),
        ("bad colour", dict(look=dict(LOOK, top={"color": "white"})), "not a #RRGGBB colour"),
        ("unknown pose", dict(look=dict(LOOK, pose="dance")), "unknown pose 'dance'"),
        ("unknown held object", dict(look=dict(LOOK, pose="hold:sword")), "unknown object 'sword'"),
    ]

    def test_bad_tables_fail_with_one_clear_line(self):
        for name, kw, expected in self.CASES:
            with self.subTest(name):
                fx = Fixture("bad_" + name.replace(" ", "_"), **kw)
                r = fx.draw(os.path.join(fx.dir, "out"))
                self.assertEqual(r.returncode, 1)
                self.assertIn(expected, r.stderr)
                self.assertTrue(r.stderr.startswith("[art:characters]: "), r.stderr)
                self.assertNotIn("Traceback", r.stderr)

    def test_missing_character_and_broken_json(self):
        fx = Fixture("bad_key")
        r = fx.draw(os.path.join(fx.dir, "out"), key="girl100")
        self.assertEqual(r.returncode, 1)
        self.assertIn("no character 'girl100'", r.stderr)
        with open(fx.looks, "w") as fh:
            fh.write("{ not json")
        r = fx.draw(os.path.join(fx.dir, "out"))
        self.assertEqual(r.returncode, 1)
        self.assertIn("bad JSON", r.stderr)
        self.assertNotIn("Traceback", r.stderr)


class Pinyin(unittest.TestCase):
    def setUp(self):
        sys.path.insert(0, ARGS.gen)
        import voice

        self.voice = voice
        self.words = voice.load_pinyin(os.path.join(ARGS.src, "pinyin.tsv"))

    def test_words_win_over_single_characters(self):
        cases = [
            ("那只碗", "na4 zhi1 wan3"),       # measure word, not 'only'
            ("休息", "xiu1 xi5"),              # neutral tone
            ("对不起", "dui4 bu5 qi3"),
            ("不是", "bu2 shi4"),              # 不 before a fourth tone
            ("你好！！", "ni3 hao3!"),          # repeated punctuation is one pause
            ("“您好”。", "nin2 hao3."),         # quotes are dropped
        ]
        for text, want in cases:
            with self.subTest(text):
                self.assertEqual(self.voice.to_pinyin(text, self.words, "test"), want)

    def test_every_voice_line_of_the_cast_converts(self):
        npc = load(ARGS.npc)
        for key, row in npc.items():
            for field in ("sound_text", "sound2_text"):
                with self.subTest(f"{key}.{field}"):
                    self.assertTrue(self.voice.to_pinyin(row[field], self.words, key))

    def test_unknown_character_is_named(self):
        fx = Fixture("pinyin_missing", row=dict(ROW, sound_text="你好，龘。"))
        r = fx.speak(os.path.join(fx.dir, "out"))
        self.assertEqual(r.returncode, 1)
        self.assertIn("no pinyin for '龘'", r.stderr)


class VoiceFit(unittest.TestCase):
    def probe(self, path):
        return float(subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path],
                                    capture_output=True, text=True, check=True).stdout)

    def test_opener_is_fitted_to_its_stated_seconds(self):
        # A short line stretched or padded up, a long one sped up: both land on the stated value.
        for text, seconds in (("你好。", "3"), ("嗨~你好呀，我是夏栀，很高兴认识你！芍药开啦，我在店里等你哦~", "6")):
            with self.subTest(seconds):
                fx = Fixture("fit_" + seconds, row=dict(ROW, sound_text=text, sound=["chara/girl/99/sound.mp3", seconds]))
                out = os.path.join(fx.dir, "out")
                r = fx.speak(out)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(round(self.probe(os.path.join(out, "chara/girl/99/sound.mp3"))), int(seconds))

    def test_check_reports_a_wrong_stated_duration(self):
        fx = Fixture("fit_wrong", row=dict(ROW, sound_text="嗨~你好呀，我是夏栀，很高兴认识你！芍药开啦，我在店里等你哦~",
                                           sound=["chara/girl/99/sound.mp3", "1"]))
        out = os.path.join(fx.dir, "out")
        r = fx.speak(out)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("its entry says 1 s", r.stderr)
        r = subprocess.run([sys.executable, os.path.join(ARGS.gen, "check_voices.py"), "--npc", fx.npc, "--res", out],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 1)
        self.assertIn('entry says "1"', r.stderr)


class FaceCheck(unittest.TestCase):
    """The cast check's look at a figure's face passes a drawn character in each kind of pose and
    names what is wrong with a broken one."""

    @classmethod
    def setUpClass(cls):
        sys.path.insert(0, ARGS.gen)
        import cast_check
        import face_check

        cls.lab, cls.fc = staticmethod(cast_check.lab), face_check
        cls.folders = {}
        for pose, turn in (("wave", -1), ("crossed", 1), ("hold:cup", 0)):
            fx = Fixture(f"face_{pose.replace(':', '_')}", look=dict(LOOK, pose=pose, turn=turn))
            out = os.path.join(fx.dir, "res")
            r = fx.draw(out)
            assert r.returncode == 0, r.stderr
            cls.folders[pose] = os.path.join(out, ROW["play_animation"])

    def check(self, folder):
        return self.fc.check_figure("girl99", folder, self.lab, 4.5)

    def broken(self, pose, change):
        """A copy of a drawn figure with its skeleton.json changed."""
        src = self.folders[pose]
        dst = src.rstrip("/") + "_broken"
        shutil.rmtree(dst, ignore_errors=True)
        shutil.copytree(src, dst)
        sk = load(os.path.join(dst, "skeleton.json"))
        change(sk)
        write(os.path.join(dst, "skeleton.json"), sk)
        return dst

    def test_drawn_figures_pass(self):
        for pose, folder in self.folders.items():
            problems, closest = self.check(folder)
            self.assertEqual(problems, [], pose)
            self.assertGreater(closest, 4.5, pose)

    def test_a_face_part_off_the_head_is_named(self):
        def move(sk):
            sk["skins"]["default"]["mouth"]["mouth_pout"]["y"] -= 300

        problems, _ = self.check(self.broken("wave", move))
        self.assertTrue(any("mouth_pout lies off the head" in p for p in problems), problems)

    def test_a_missing_face_part_is_named(self):
        def drop(sk):
            sk["slots"] = [s for s in sk["slots"] if s["name"] != "eyes"]

        problems, _ = self.check(self.broken("crossed", drop))
        self.assertIn("girl99: no eyes on the face", problems)

    def test_expressions_that_look_alike_fail(self):
        def same_face(sk):
            sk["animations"]["Nothappy"]["slots"] = {}

        problems, _ = self.check(self.broken("hold:cup", same_face))
        self.assertTrue(any("Standby and Nothappy look alike" in p for p in problems), problems)


class LookAlikes(unittest.TestCase):
    def test_one_head_on_two_backgrounds_fails_the_head_check_only(self):
        # The same person drawn twice, once on yellow and once on dark blue: the avatars differ by their
        # backgrounds alone, which the comparison without backgrounds sees through.
        sys.path.insert(0, ARGS.gen)
        import cast_check

        drawn = []
        for theme in ("#FFD84A", "#3A4C8C"):
            fx = Fixture(f"lookalike_{theme[1:]}", look=dict(LOOK, theme=theme))
            out = os.path.join(fx.dir, "res")
            r = fx.draw(out)
            self.assertEqual(r.returncode, 0, r.stderr)
            drawn.append(out)
        icons = [cast_check.cells(os.path.join(d, ROW["icon2"])) for d in drawn]
        heads = [cast_check.head_cells(os.path.join(d, ROW["pic"])) for d in drawn]
        self.assertGreater(cast_check.distance(*icons), cast_check.MIN_DISTANCE)
        self.assertLess(cast_check.distance(*heads), cast_check.MIN_HEAD)


class CastTable(unittest.TestCase):
    def test_every_character_has_a_distinct_look_and_a_known_scene(self):
        npc = load(ARGS.npc)
        looks = load(os.path.join(ARGS.src, "looks.json"))
        scenes = load(os.path.join(ARGS.src, "scenes.json"))
        self.assertEqual(set(npc), set(looks))
        seen = {}
        for key, p in looks.items():
            self.assertIn(p.get("scene"), scenes, key)
            hair = p.get("hair", {})
            colour = hair.get("color", npc[key]["look"]["hair_color"]).upper()
            sig = (hair.get("back"), hair.get("front"), hair.get("side"), colour, p["top"]["color"].upper(),
                   (p.get("outer") or {}).get("kind"), tuple(sorted(p.get("acc", []) + p.get("extras", []))))
            self.assertNotIn(sig, seen, f"{key} looks exactly like {seen.get(sig)}")
            seen[sig] = key
        # At least twelve hairstyles for each sex (the back, the fringe and any side locks).
        for sex in ("girl", "boy"):
            hairs = [p.get("hair", {}) for k, p in looks.items() if k.startswith(sex)]
            styles = {(h.get("back"), h.get("front"), h.get("side")) for h in hairs}
            self.assertGreaterEqual(len(styles), 12, sex)


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--gen", required=True)
    ap.add_argument("--src", required=True)
    ap.add_argument("--npc", required=True)
    ap.add_argument("--work", required=True)
    ARGS, rest = ap.parse_known_args()
    os.makedirs(ARGS.work, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
