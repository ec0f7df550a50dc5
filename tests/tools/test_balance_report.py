"""balance-report: its table is checked before anything is played, its targets are counted at their
bounds, a run is replayed only when the build changed, and on real runs it fills the doc's marked
sections, keeps the prose and says which targets the program cannot measure."""
import os
import subprocess
import sys
import tempfile
import unittest

from test_tools import BINARY, TOOLS, LocalCluster, is_png, load

report = load("balance-report")

TABLE = """
[seeds]
tuning = "1-10"
report = "101-102"
quick = "101"

[runs]
seconds = 50

[sweeps.idle]
skill = "idle"

[sweeps.good]
skill = "good"
picture = "good.png"

[sweeps.poor]
skill = "good"
set = { "GameManager.beginCoin" = 0 }

[sweeps.odd-option]
skill = "good"
options = ["--no-such-option", "1"]

[sweeps.odd-skill]
skill = "no-such-skill"

[[targets]]
name = "idle falls"
sweep = "idle"
share = "lost"
at_least = 100

[[targets]]
name = "good lives through wave 1"
sweep = "good"
share = "survived wave 1"
at_least = 100

[[targets]]
name = "good falls"
sweep = "good"
share = "lost"
at_least = 50

[[targets]]
name = "no gold, fewer waves"
sweep = "poor"
against = "good"
share = "survived wave 1"
drop_at_least = 20

[[targets]]
name = "odd option"
sweep = "odd-option"
share = "lost"
at_most = 10

[[targets]]
name = "odd skill"
sweep = "odd-skill"
share = "lost"
at_most = 10

[robust]
sweep = "good"
share = "survived wave 1"
change = 15
move_at_most = 25
knobs = ["GameManager.barriersHP"]
"""

DOC = """# Balance

Why the level is tuned as it is.

<!-- balance-report:begin targets -->
stale figures
<!-- balance-report:end targets -->

The reasoning after the targets.
"""


def run_report(*args):
    return subprocess.run([sys.executable, os.path.join(TOOLS, "balance-report"), "--binary", BINARY, "--jobs", "4"]
                          + list(args), capture_output=True, text=True)


class Table(unittest.TestCase):
    def load_text(self, text):
        with tempfile.NamedTemporaryFile("w", suffix=".toml", delete=False) as f:
            f.write(text)
        self.addCleanup(os.remove, f.name)
        return report.load_table(f.name)

    def test_the_stock_table_and_the_fixture_load(self):
        table = report.load_table(os.path.join(TOOLS, "balance.toml"))
        self.assertFalse(set(table["seeds"]["report"]) & set(table["tuning"]))
        self.assertEqual(len(table["seeds"]["report"]), 100)
        robust = [t for t in table["targets"] if t["kind"] == "robust"]
        self.assertEqual(len(robust), 1)
        self.assertEqual(len(robust[0]["knobs"]), 5)
        table = self.load_text(TABLE)
        # The knob down and up are sweeps of their own, beside the one they vary.
        self.assertIn("good, GameManager.barriersHP -15%", table["sweeps"])
        self.assertEqual(table["sweeps"]["good, GameManager.barriersHP +15%"]["scale"],
                         {"GameManager.barriersHP": 1.15})

    def test_a_table_that_does_not_say_what_to_do_is_refused_with_the_place(self):
        cases = [
            ('report = "101-102"', 'report = "5-6"', "must not be tuning seeds"),
            ('sweep = "idle"', 'sweep = "idel"', "no sweep 'idel'"),
            ('share = "survived wave 1"\nat_least = 100', 'share = "survived"\nat_least = 100', "no share 'survived'"),
            ("at_least = 50", "at_least = 50\nat_most = 60", "needs one of at_least, at_most or drop_at_least"),
            ("drop_at_least = 20", "at_least = 20", "drop_at_least goes with against"),
            ('[sweeps.idle]\nskill = "idle"', '[sweeps.idle]\nskill = "idle"\nstages = [0]', "stages"),
            ('[sweeps.idle]\nskill = "idle"', '[sweeps.idle]\nskil = "idle"', "[sweeps.idle] has no skill"),
            ('knobs = ["GameManager.barriersHP"]', 'knobs = ["barriersHP"]', "'barriersHP' is not Component.field"),
            ('name = "idle falls"\nsweep = "idle"', 'name = "idle falls"\nsweep = "idle"\nstages = [2]',
             "sweep 'idle' plays no stage 2"),
            ("[runs]\nseconds = 50", "[runs]\nseconds = 50\n[runs", "line"),
        ]
        for old, new, said in cases:
            self.assertIn(old, TABLE, old)
            with self.assertRaises(report.TableError, msg=new) as caught:
                self.load_text(TABLE.replace(old, new, 1))
            self.assertIn(said, str(caught.exception), new)


def batch(name, reports, stage=None, unmeasurable=None):
    results = [{"seed": i, "over": r.get("game over time (s)") is not None, "survival": 1, "waves": 0, "won": None,
                "timeline": {}, "report": r} for i, r in enumerate(reports)]
    return {(name, stage): {"unmeasurable": unmeasurable, "results": results, "failures": [], "setting": ()}}


def won(n, of):
    return [{"stage won": i < n, "game over time (s)": None if i < n else 9.0} for i in range(of)]


class Checks(unittest.TestCase):
    def share(self, share, bound, goal):
        return {"kind": "share", "name": "t", "sweep": "a", "stages": [None], "share": share, "bound": bound,
                "goal": goal}

    def test_a_share_is_met_at_its_bound_and_not_past_it(self):
        cases = [
            (won(95, 100), "won", "at_least", 95, "95 of 100 (95 %)", "met"),
            (won(94, 100), "won", "at_least", 95, "94 of 100 (94 %)", "not met"),
            (won(30, 100), "won", "at_most", 30, "30 of 100 (30 %)", "met"),
            (won(31, 100), "won", "at_most", 30, "31 of 100 (31 %)", "not met"),
            (won(1, 3), "lost", "at_least", 60, "2 of 3 (66.7 %)", "met"),
        ]
        for reports, share, bound, goal, figure, status in cases:
            c = report.check(self.share(share, bound, goal), batch("a", reports))
            self.assertEqual((c["figure"], c["status"]), (figure, status), (share, bound, goal, figure))

    def test_what_cannot_be_counted_says_why(self):
        target = self.share("won in 240-600 s", "at_least", 90)
        c = report.check(target, batch("a", [{"stage won": True, "game over time (s)": None}]))
        self.assertEqual(c["status"], "not measurable yet: the report has no 'stage time (s)'")
        c = report.check(target, batch("a", [], unmeasurable="option --stage missing"))
        self.assertEqual(c["status"], "not measurable yet: option --stage missing")
        c = report.check(target, batch("a", []))
        self.assertEqual(c["status"], "not measurable yet: no run finished")
        ok = [{"stage won": True, "stage time (s)": t, "game over time (s)": None} for t in (239, 240, 600, 601)]
        self.assertEqual(report.check(target, batch("a", ok))["figure"], "2 of 4 (50 %)")

    def test_a_drop_and_a_knob_move_are_counted_in_points(self):
        batches = {**batch("base", won(80, 100)), **batch("cheap", won(59, 100)), **batch("down", won(55, 100)),
                   **batch("up", won(100, 100))}
        drop = {"kind": "drop", "name": "t", "sweep": "cheap", "against": "base", "stages": [None], "share": "won",
                "bound": "drop_at_least", "goal": 20}
        c = report.check(drop, batches)
        self.assertEqual(c["status"], "met")
        self.assertIn("21 points lower", c["figure"])
        self.assertEqual(report.check(dict(drop, sweep="up"), batches)["status"], "not met")
        robust = {"kind": "robust", "name": "t", "sweep": "base", "stages": [None], "share": "won",
                  "bound": "move_at_most", "goal": 25, "knobs": [{"field": "C.f", "down": "down", "up": "up"}]}
        c = report.check(robust, batches)
        self.assertEqual(c["status"], "met")  # -25 and +20 points
        self.assertEqual([row["down"][2] for row in c["rows"]], [-25.0])
        batches.update(batch("up", won(6, 10)))
        self.assertEqual(report.check(robust, batches)["status"], "met")
        batches.update(batch("down", won(54, 100)))
        self.assertEqual(report.check(robust, batches)["status"], "not met")

    def test_a_knob_scales_as_the_level_holds_it(self):
        cases = [(40.0, 0.85, 34.0), (20, 1.15, 23), (5, 0.85, 4), ([5, 10, 15], 1.15, [6, 12, 17]),
                 ([2.0, 5.0], 0.85, [1.7, 4.25]), (True, 2, None), ("x", 2, None), ([1, "x"], 2, None)]
        for value, factor, scaled in cases:
            self.assertEqual(report.scaled(value, factor), scaled, (value, factor))


class Doc(unittest.TestCase):
    def test_marked_sections_are_filled_and_the_prose_kept(self):
        sections = {"targets": ("Targets", "new figures"), "robust": ("Robustness", "a table")}
        once = report.fill(DOC, sections)
        self.assertIn("<!-- balance-report:begin targets -->\nnew figures\n<!-- balance-report:end targets -->", once)
        self.assertNotIn("stale figures", once)
        for prose in ("Why the level is tuned as it is.", "The reasoning after the targets."):
            self.assertIn(prose, once)
        self.assertTrue(once.rstrip().endswith("## Robustness\n\n<!-- balance-report:begin robust -->\na table\n"
                                               "<!-- balance-report:end robust -->"))
        self.assertEqual(report.fill(once, sections), once)


class Cache(unittest.TestCase):
    def test_a_run_is_found_again_only_for_the_same_build_and_options(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "c.sqlite")
            out = {"report": {"game time (s)": 5.0}, "timeline": {"time": [1.0, 2.0]}, "wall": 0.1, "host": "h"}
            cache = report.Cache(path, {"binary": "a", "assets": "b"})
            cache.put(cache.key(["--seed", "1"], True), out)
            self.assertEqual(cache.get(cache.key(["--seed", "1"], True)), out)
            self.assertIsNone(cache.get(cache.key(["--seed", "2"], True)))
            self.assertIsNone(cache.get(cache.key(["--seed", "1"], False)))
            cache.close()
            for identity in ({"binary": "a2", "assets": "b"}, {"binary": "a", "assets": "b2"}):
                other = report.Cache(path, identity)
                self.assertIsNone(other.get(other.key(["--seed", "1"], True)), identity)
                other.close()


class OnRealRuns(unittest.TestCase):
    def test_fills_the_doc_from_real_runs_and_plays_them_once(self):
        with tempfile.TemporaryDirectory() as d:
            table, doc, cache = (os.path.join(d, n) for n in ("t.toml", "balance.md", "c.sqlite"))
            with open(table, "w") as f:
                f.write(TABLE)
            with open(doc, "w") as f:
                f.write(DOC)
            run = run_report("--table", table, "--doc", doc, "--cache", cache)
            self.assertEqual(run.returncode, 0, run.stderr)
            lines = run.stdout.splitlines()
            # A character left alone falls to the first wave, at about 51 s: these runs end at 50 s.
            self.assertIn("idle falls: 0 of 2 (0 %) (target \u2265 100 %) \u2014 not met", lines)
            self.assertIn("good lives through wave 1: 2 of 2 (100 %) (target \u2265 100 %) \u2014 met", lines)
            self.assertIn("odd option: (target \u2264 10 %) \u2014 not measurable yet: option --no-such-option missing",
                          lines)
            odd = [line for line in lines if line.startswith("odd skill")]
            self.assertIn("not measurable yet:", odd[0])
            self.assertIn("no-such-skill", odd[0])
            self.assertTrue(any(line.startswith("\u00b115 % on each of 1 knobs") for line in lines), run.stdout)
            self.assertIn("  GameManager.barriersHP=17.0: 2 of 2 (100 %), +0 points", lines)
            self.assertIn("10 runs (10 played", run.stdout)
            with open(doc) as f:
                text = f.read()
            self.assertIn("Why the level is tuned as it is.", text)
            self.assertIn("The reasoning after the targets.", text)
            self.assertNotIn("stale figures", text)
            self.assertIn("seeds 101-102 for every sweep", text)
            self.assertIn("| good lives through wave 1 | 2 of 2 (100 %) | \u2265 100 % | met |", text)
            for section in ("sweeps", "robust"):
                self.assertIn(f"<!-- balance-report:end {section} -->", text)
            self.assertIn("](images/good.png)", text)
            self.assertTrue(is_png(os.path.join(d, "images", "good.png")))

            again = run_report("--table", table, "--doc", doc, "--cache", cache)
            self.assertEqual(again.returncode, 0, again.stderr)
            self.assertIn("10 runs (0 played", again.stdout)
            self.assertEqual(again.stdout.splitlines()[1:], lines[1:])
            with open(doc) as f:
                self.assertEqual(f.read(), text)

    def test_quick_writes_no_doc_and_a_bad_table_plays_nothing(self):
        with tempfile.TemporaryDirectory() as d:
            table = os.path.join(d, "t.toml")
            with open(table, "w") as f:
                f.write(TABLE)
            run = run_report("--table", table, "--quick", "--no-cache")
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertIn("5 runs (5 played", run.stdout)
            self.assertEqual(os.listdir(d), ["t.toml"])
            with open(table, "w") as f:
                f.write(TABLE.replace('sweep = "idle"', 'sweep = "nobody"'))
            bad = run_report("--table", table, "--no-cache")
            self.assertEqual(bad.returncode, 1)
            self.assertIn("no sweep 'nobody'", bad.stderr)


class OnACluster(LocalCluster, unittest.TestCase):
    def test_the_cluster_fills_the_doc_as_this_machine_does(self):
        d = self.dir.name
        table = os.path.join(d, "t.toml")
        with open(table, "w") as f:
            f.write(TABLE)
        docs = []
        for name, where in (("local", []), ("cluster", ["--scheduler", self.address])):
            doc = os.path.join(d, name, "balance.md")
            os.makedirs(os.path.dirname(doc))
            with open(doc, "w") as f:
                f.write(DOC)
            run = run_report("--table", table, "--doc", doc, "--no-cache", *where)
            self.assertEqual(run.returncode, 0, run.stderr)
            with open(doc) as f:
                docs.append(f.read().replace(f"--doc {doc}", "--doc DOC"))
        self.assertEqual(docs[1], docs[0])


if __name__ == "__main__":
    unittest.main()
