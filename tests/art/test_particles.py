#!/usr/bin/env python3
"""particles.py's "like": an effect starts from the keys of the effect it names, its own keys
replace those in place (the plist keeps the base's key order) or come after them; a "like" that
names no effect, or an effect that is itself a "like", is refused.

    test_particles.py PARTICLES_PY
"""

import importlib.util
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__

spec = importlib.util.spec_from_file_location("particles", sys.argv.pop(1))
particles = importlib.util.module_from_spec(spec)
spec.loader.exec_module(particles)

BURST = {"duration": 0.6, "start": [1, 0.5, 0.6, 1], "finish": [1, 0.8, 0.5, 0], "texture": "p_heart.png"}


class Like(unittest.TestCase):
    def test_keys_start_from_the_named_effect(self):
        cases = [
            # own keys, the resolved keys in order
            ({"finish": [0, 0, 1, 0]},
             [("duration", 0.6), ("start", [1, 0.5, 0.6, 1]), ("finish", [0, 0, 1, 0]), ("texture", "p_heart.png")]),
            ({"speed": 300, "duration": 1},
             [("duration", 1), ("start", [1, 0.5, 0.6, 1]), ("finish", [1, 0.8, 0.5, 0]), ("texture", "p_heart.png"),
              ("speed", 300)]),
        ]
        for own, want in cases:
            with self.subTest(own=own):
                effects = particles.resolved({"Burst": BURST, "Copy": {"like": "Burst", **own}})
                self.assertEqual(list(effects["Copy"].items()), want)
                self.assertEqual(effects["Burst"], BURST)

    def test_same_plist_as_the_effect_written_out(self):
        written = dict(BURST, start=[0.3, 0.6, 0.9, 1])
        liked = particles.resolved({"Burst": BURST, "Blue": {"like": "Burst", "start": [0.3, 0.6, 0.9, 1]}})["Blue"]
        self.assertEqual(particles.plist(liked), particles.plist(written))

    def test_refused_likes(self):
        cases = {
            "no such effect": {"Copy": {"like": "Missing"}},
            "a like of a like": {"Burst": BURST, "A": {"like": "Burst"}, "B": {"like": "A"}},
            "itself": {"Loop": {"like": "Loop", "duration": 1}},
        }
        for why, effects in cases.items():
            with self.subTest(why), self.assertRaises(ValueError):
                particles.resolved(effects)


if __name__ == "__main__":
    unittest.main(verbosity=2)
