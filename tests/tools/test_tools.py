"""The designer's tools on a real short run: plot-run draws a timeline and its events, sweep
splits its values and seeds as documented and runs every combination, on this machine and on a
cluster of two local workers, first-wave tells when a player sold, shopped and made a warrior."""
import csv
import importlib.machinery
import importlib.util
import json
import os
import subprocess
import sys
import tempfile
import time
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

    def test_every_report_key_becomes_a_column_and_the_old_ones_stay_first(self):
        report = {"game over time (s)": None, "game time (s)": 120.0, "waves survived": 3, "enemies killed": 4,
                  "stage": 2, "stage won": True, "stage time (s)": 118.5, "money pile ($)": 7,
                  "hits from off screen": 0, "game over": False, "waves": [1, 2]}
        result = self.sweep.result_of(5, {"report": report, "timeline": {}})
        row = self.sweep.row_of((("Spawner.WaveStartDelay", "40"),), result, 1.234)
        self.assertEqual(list(row)[:6], ["setting", "Spawner.WaveStartDelay", "seed", "survival_s", "game_over",
                                         "waves_survived"])
        for column, value in [("survival_s", 120.0), ("game_over", False), ("stage", 2), ("stage_won", True),
                              ("stage_time_s", 118.5), ("money_pile_dollars", 7), ("hits_from_off_screen", 0),
                              ("waves", "[1, 2]"), ("wall_s", 1.23)]:
            self.assertEqual(row[column], value, column)
        self.assertEqual(self.sweep.format_seeds([1, 2, 3, 7, 9, 10]), "1-3,7,9-10")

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
            self.assertIn("seed 1 (NoSuchField=1)", bad.stderr)


def sweep_rows(path):
    """A sweep's rows without the wall time, the one column two runs of a seed do not share."""
    with open(path, newline="") as f:
        return [{k: v for k, v in r.items() if k != "wall_s"} for r in csv.DictReader(f)]


class LocalCluster:
    """A scheduler and two workers on 127.0.0.1, on ports they pick themselves, stopped by pid."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.procs = []
        self.addCleanup(self.stop)
        self.file = os.path.join(self.dir.name, "scheduler.json")
        self.start("dask_scheduler", "--host", "127.0.0.1", "--port", "0", "--scheduler-file", self.file)
        deadline = time.monotonic() + 60
        while not os.path.exists(self.file):
            self.assertLess(time.monotonic(), deadline, "the scheduler wrote no address")
            self.assertIsNone(self.procs[0].poll(), "the scheduler ended")
            time.sleep(0.1)
        with open(self.file) as f:
            self.address = json.load(f)["address"]
        for _ in range(2):
            self.start("dask_worker", "--scheduler-file", self.file, "--host", "127.0.0.1", "--nthreads", "1",
                       "--no-nanny", "--death-timeout", "60", "--local-directory", self.dir.name)

    def start(self, program, *args):
        log = open(os.path.join(self.dir.name, f"{program}{len(self.procs)}.log"), "w")
        self.addCleanup(log.close)
        self.procs.append(subprocess.Popen([sys.executable, "-m", f"distributed.cli.{program}", "--no-dashboard"]
                                           + list(args), stdout=log, stderr=subprocess.STDOUT))

    def stop(self):
        for p in reversed(self.procs):
            p.terminate()
        for p in self.procs:
            try:
                p.wait(timeout=20)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()



class SweepOnACluster(LocalCluster, unittest.TestCase):
    def sweep(self, *args):
        return subprocess.run([sys.executable, os.path.join(TOOLS, "sweep"), "--seeds", "1-3", "--seconds", "25",
                               "--set", "Spawner.WaveStartDelay=10,20"] + list(args),
                              capture_output=True, text=True)

    def test_the_cluster_plays_the_same_rows_as_this_machine(self):
        local, remote = (os.path.join(self.dir.name, n) for n in ("local", "remote"))
        run = self.sweep("--binary", BINARY, "--jobs", "2", "-o", local)
        self.assertEqual(run.returncode, 0, run.stderr)
        run = self.sweep("--binary", BINARY, "--scheduler", self.address, "-o", remote)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("2 workers, 2 threads", run.stdout)
        rows = sweep_rows(local + ".csv")
        self.assertEqual(len(rows), 6)
        self.assertEqual(sweep_rows(remote + ".csv"), rows)
        self.assertTrue(is_png(remote + ".png"))

    def test_a_worker_without_the_program_stops_the_sweep_before_it_starts(self):
        missing = os.path.join(self.dir.name, "no", "basedefence")
        run = self.sweep("--binary", missing, "--scheduler", self.file, "-o", os.path.join(self.dir.name, "x"))
        self.assertEqual(run.returncode, 1)
        self.assertIn(f"no game program at {missing}", run.stderr)
        self.assertIn("same checkout", run.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.dir.name, "x.csv")))

    def test_takes_every_skill_idle_and_a_bot_that_lets_go(self):
        with tempfile.TemporaryDirectory() as d:
            out = os.path.join(d, "s")
            for extra in (["--bot", "newcomer"], ["--bot", "idle"], ["--bot", "good", "--bot-stop-at", "0"]):
                run = subprocess.run([sys.executable, os.path.join(TOOLS, "sweep"), "--binary", BINARY, "--seeds", "1",
                                      "--seconds", "60", "-o", out] + extra, capture_output=True, text=True)
                self.assertEqual(run.returncode, 0, run.stderr)
                with open(out + ".csv", newline="") as f:
                    row = next(csv.DictReader(f))
                # Without input the character falls to the first wave.
                self.assertEqual(row["game_over"], "False" if extra[1] == "newcomer" else "True", extra)
            bad = subprocess.run([sys.executable, os.path.join(TOOLS, "sweep"), "--binary", BINARY, "--bot", "idle",
                                  "--bot-stop-at", "5", "-o", out], capture_output=True, text=True)
            self.assertNotEqual(bad.returncode, 0)


class FirstWave(unittest.TestCase):
    tool = load("first-wave")

    def test_reads_the_moments_from_the_event_log(self):
        events = [{"event": "sale", "time": 8.0}, {"event": "sale", "time": 8.25},
                  {"event": "guide_step", "step": 5, "time": 9.0}, {"event": "upgrade_bought", "time": 12.5},
                  {"event": "guide_step", "step": 6, "time": 30.0}]
        self.assertEqual(self.tool.moments(events),
                         {"first sale": 8.0, "shop": 12.5, "warrior": None, "guide done": 30.0})

    def test_plays_the_seeds_and_an_idle_character_falls(self):
        def run(*args):
            return subprocess.run([sys.executable, os.path.join(TOOLS, "first-wave"), "--binary", BINARY, "--seeds",
                                   "1-2"] + list(args), capture_output=True, text=True)
        played = run("--seconds", "20")
        self.assertEqual(played.returncode, 0, played.stderr)
        self.assertIn("lived through the first wave: 2 of 2", played.stdout)
        self.assertRegex(played.stdout, r"first sale: +\d+\.\d s \(latest \d+\.\d s, in 2 of 2\)")
        idle = run("--bot", "idle", "--seconds", "60")
        self.assertIn("lived through the first wave: 0 of 2", idle.stdout)
        self.assertIn("first sale:  never", idle.stdout)
        bad = run("--set", "Guide.nothing=1")
        self.assertNotEqual(bad.returncode, 0)
        self.assertIn("Guide has no field 'nothing'", bad.stderr)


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
