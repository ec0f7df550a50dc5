"""The generators make the assets as committed, and write only what the game declares.

Run into a temporary folder, every file the generators write equals its copy under assets/, and
the generated folders hold nothing they did not write. A component written otherwise than the
game's own field list has it (an unknown key, a value of the wrong type or out of bounds)
stops a generator, and a value equal to the code's default is left out of the file."""
import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BINARY = os.environ.get("BD_APP_BINARY", os.path.join(ROOT, "build", "basedefence"))
TOOLS = os.path.join(ROOT, "tools")
ASSETS = os.path.join(ROOT, "assets")
GENERATORS = ["make_level.py", "make_templates.py", "make_kit_demo.py", "make_meshes.py", "make_textures.py",
              "make_sounds.py"]
FOLDERS = ["scenes", "templates", "materials", "meshes", "textures", "sounds"]

os.environ["BD_APP_BINARY"] = BINARY
sys.path.insert(0, TOOLS)
import scenelib  # noqa: E402


class GeneratedAssets(unittest.TestCase):
    def test_regenerated_assets_match_the_committed_ones(self):
        with tempfile.TemporaryDirectory() as out:
            env = dict(os.environ, BD_ASSETS_OUT=out, BD_APP_BINARY=BINARY)
            # Each generator writes files of its own, so they run side by side.
            runs = [(generator, subprocess.Popen([sys.executable, os.path.join(TOOLS, generator)], env=env,
                                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True))
                    for generator in GENERATORS]
            for generator, run in runs:
                _, err = run.communicate()
                self.assertEqual(run.returncode, 0, f"{generator}: {err}")
            differing = []
            for folder in FOLDERS:
                made = sorted(os.listdir(os.path.join(out, folder)))
                self.assertEqual(made, sorted(os.listdir(os.path.join(ASSETS, folder))),
                                 f"assets/{folder} holds files no generator makes, or lacks some they make")
                differing += [f"{folder}/{name}" for name in made
                              if not filecmp.cmp(os.path.join(out, folder, name), os.path.join(ASSETS, folder, name),
                                                 shallow=False)]
            self.assertEqual(differing, [], "regenerate them: python3 tools/make_*.py")


class SchemaCheck(unittest.TestCase):
    def test_a_component_is_written_as_the_game_declares_it(self):
        cases = [
            (dict(WaveStartDelai=30), "no field 'WaveStartDelai' (did you mean WaveStartDelay?)"),
            (dict(WaveStartDelay="soon"), "Spawner.WaveStartDelay: expected float, got 'soon'"),
            (dict(beginMobSpawnCount=2.5), "expected int"),
            (dict(IsCertainMobCount=1), "expected bool"),
            (dict(WaveStartDelay=0.01), "below 0.1"),
        ]
        for fields, says in cases:
            with self.assertRaises(scenelib.SchemaError, msg=str(fields)) as caught:
                scenelib.comp("Spawner", **fields)
            self.assertIn(says, str(caught.exception))
        with self.assertRaises(scenelib.SchemaError) as caught:
            scenelib.comp("Spawnr")
        self.assertIn("did you mean Spawner?", str(caught.exception))
        with self.assertRaises(scenelib.SchemaError):
            scenelib.comp("NavigationSettings", maxAgents=5000)
        with self.assertRaises(scenelib.SchemaError):
            scenelib.comp("GameManager", itemPrices=[5, -1])
        with self.assertRaises(scenelib.SchemaError):
            scenelib.comp("FeedbackManager", _fail={"volme": 1})

    def test_defaults_live_in_the_code_alone(self):
        # The rules' 10 s stays the code's; a level's own value is written.
        self.assertEqual(scenelib.comp("Spawner", WaveStartDelay=10), {"type": "Spawner"})
        self.assertEqual(scenelib.comp("Spawner", WaveStartDelay=40), {"type": "Spawner", "fields": {"WaveStartDelay": 40}})
        written = scenelib.comp("FeedbackManager", _fail={"sound": "game_over", "volume": 1})
        self.assertEqual(written["fields"]["_fail"], {"sound": "game_over"})
        self.assertEqual(scenelib.LAYER_WARRIOR, 3)
        self.assertEqual(scenelib.LAYER_WARRIOR_BULLET, 15)


if __name__ == "__main__":
    unittest.main()
