"""The designer's tools on a real short run: plot-run draws a timeline and its events, sweep
splits its values and seeds as documented and runs every combination."""
import csv
import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BINARY = os.environ.get("BD_APP_BINARY", os.path.join(ROOT, "build", "basedefence"))
TOOLS = os.path.join(ROOT, "tools")


def load(name):
    loader = importlib.machinery.SourceFileLoader(name.replace("-", "_"), os.path.join(TOOLS, name))
    found = importlib.util.spec_from_loader(loader.name, loader)
    module = importlib.util.module_from_spec(found)
    loader.exec_module(module)
    return module


def is_png(path):
    with open(path, "rb") as f:
        return f.read(8) == b"\x89PNG\r\n\x1a\n"


class PlotRun(unittest.TestCase):
    def test_draws_a_bot_run_and_refuses_a_broken_timeline(self):
        with tempfile.TemporaryDirectory() as d:
            t, e, png = (os.path.join(d, n) for n in ("t.csv", "e.jsonl", "t.png"))
            subprocess.run([BINARY, "--headless", "--quiet", "--scene", "Level1", "--bot", "--seconds", "30",
                            "--timeline", t, "--events", e], check=True)
            subprocess.run([sys.executable, os.path.join(TOOLS, "plot-run"), t, "--events", e, "-o", png], check=True)
            self.assertTrue(is_png(png))
            with open(t, "a") as f:
                f.write("31.000,x\n")
            bad = subprocess.run([sys.executable, os.path.join(TOOLS, "plot-run"), t, "-o", png],
                                 capture_output=True, text=True)
            self.assertNotEqual(bad.returncode, 0)
            self.assertIn("is not a number", bad.stderr)


class Sweep(unittest.TestCase):
    sweep = load("sweep")

    def test_values_and_seeds_split_as_written(self):
        cases = [
            ("30,45,60", ["30", "45", "60"]),
            ("[5,10,25,100],[1,2,3,4]", ["[5,10,25,100]", "[1,2,3,4]"]),
            ('"a,b",c', ['"a,b"', "c"]),
            ("7", ["7"]),
        ]
        for text, values in cases:
            self.assertEqual(self.sweep.split_values(text), values, text)
        self.assertEqual(self.sweep.parse_seeds("1-3,7"), [1, 2, 3, 7])
        for bad in ["3-1", "x", "1-"]:
            with self.assertRaises(Exception, msg=bad):
                self.sweep.parse_seeds(bad)

    def test_the_picture_names_only_the_fields_that_vary(self):
        settings = [(("Spawner.WaveStartDelay", "30"), ("GameManager.barriersHP", "20")),
                    (("Spawner.WaveStartDelay", "40"), ("GameManager.barriersHP", "20"))]
        labels, held = self.sweep.short_labels(settings)
        self.assertEqual(labels, ["WaveStartDelay=30", "WaveStartDelay=40"])
        self.assertEqual(held, "barriersHP=20")
        both = settings + [(("Spawner.WaveStartDelay", "30"), ("GameManager.barriersHP", "5"))]
        labels, held = self.sweep.short_labels(both)
        self.assertEqual(labels[2], "WaveStartDelay=30\nbarriersHP=5")
        self.assertEqual(held, "")
        self.assertEqual(self.sweep.short_labels([()]), (["stock"], ""))

    def test_runs_every_combination_and_names_a_bad_setting(self):
        with tempfile.TemporaryDirectory() as d:
            out = os.path.join(d, "s")
            run = subprocess.run([sys.executable, os.path.join(TOOLS, "sweep"), "--binary", BINARY, "--seeds", "1-2",
                                  "--set", "Spawner.WaveStartDelay=10,20", "--set", "GameManager.beginCoin=0,100",
                                  "--seconds", "25", "--jobs", "4", "-o", out], capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            with open(out + ".csv", newline="") as f:
                rows = list(csv.DictReader(f))
            self.assertEqual(len(rows), 8)
            combos = {(r["Spawner.WaveStartDelay"], r["GameManager.beginCoin"]) for r in rows}
            self.assertEqual(combos, {("10", "0"), ("10", "100"), ("20", "0"), ("20", "100")})
            for r in rows:
                # Waves every 10 s end every run well within 25 s; a run ends at its game over.
                if r["Spawner.WaveStartDelay"] == "10" and r["game_over"] == "True":
                    self.assertLess(float(r["survival_s"]), 25)
                self.assertLessEqual(float(r["survival_s"]), 25)
            self.assertTrue(is_png(out + ".png"))
            self.assertIn("median survival", run.stdout)

            bad = subprocess.run([sys.executable, os.path.join(TOOLS, "sweep"), "--binary", BINARY, "--seeds", "1",
                                  "--set", "Spawner.NoSuchField=1", "--seconds", "5", "-o", out],
                                 capture_output=True, text=True)
            self.assertNotEqual(bad.returncode, 0)
            self.assertIn("Spawner has no field 'NoSuchField'", bad.stderr)


class LabelCheck(unittest.TestCase):
    check = load("label-check")

    @staticmethod
    def label(colour, rim=(0, 0, 0, 0), rim_width=0):
        return {"color": list(colour) + [1], "rim": list(rim), "rimWidth": rim_width, "min": [10, 10], "max": [50, 30]}

    def test_contrast_is_that_of_the_letters_against_what_lies_behind_them(self):
        import numpy as np
        cases = [
            ("white on black", (1, 1, 1), (0, 0, 0), 21, 21),
            ("pale yellow on green grass", (1, 0.95, 0.6), (0.5, 0.8, 0.36), 1.2, 2.0),
            ("white on a dark chip", (1, 1, 1), (0.1, 0.12, 0.2), 12, 18),
        ]
        for what, fg, bg, lo, hi in cases:
            pixels = np.zeros((60, 80, 3))
            pixels[:] = bg
            pixels[35:45, 15:45] = fg  # letters: rows count from the top, the label from the bottom
            got = self.check.contrast(self.label(fg), pixels)
            self.assertGreaterEqual(got, lo, what)
            self.assertLessEqual(got, hi, what)
        # A solid rim is what the letters read against, whatever lies beyond it.
        rimmed = self.check.contrast(self.label((1, 1, 1), (0.05, 0.05, 0.1, 0.9), 3), np.ones((60, 80, 3)))
        self.assertGreater(rimmed, 15)

    def test_the_buttons_it_presses_are_where_the_level_puts_them(self):
        # The interface is laid out for 1080 x 1920 and scales by the mean of width and height.
        self.assertAlmostEqual(self.check.ui_scale(540, 960), 0.5)
        self.assertAlmostEqual(self.check.ui_scale(1080, 1920), 1.0)
        views = self.check.views(540, 960)
        self.assertEqual(views["pause"][1][0]["x"], 540 - 42)
        self.assertNotIn("shop", self.check.views(1280, 720))


if __name__ == "__main__":
    unittest.main()
