#!/usr/bin/env python3
"""Writes assets/scenes/Level1.json, the stock level, and assets/scenes/Start.json, the first
scene of the build order, which sets the frame rate and moves on to the level.

The level is laid out here in code so positions, rows of buttons and repeated props stay
consistent; the JSON it writes is committed beside it. Run it after changing the layout:

    python3 tools/make_level.py

World axes: +x east, +z north, y up; screen up is north. The character starts in the middle
of a compact base in the south; the forest lies north-west, the wheat field east, and the
enemies come from the north, past a line of army positions and barrier slots.
"""
import math
import os
import random

from scenelib import (ASSETS, LAYER_COIN, LAYER_ENEMY, LAYER_ENEMY_BULLET, LAYER_PLAYER, LAYER_SENSOR, LAYER_WARRIOR,
                      LAYER_WARRIOR_BULLET, LEFT, RIGHT, SceneFile, comp, hp_bar, image, key, mesh, rect, state, stretch, text,
                      track, world_label)
from hud import build_hud
from stage_ui import STAGE_CARD, build_stage_ui

# --- Tuning ---------------------------------------------------------------------------------
# The level's balance, in one place; docs/balance.md gives the reasons and the sweeps behind
# each value. Everything else in this file is layout. Try a value without regenerating with
# `basedefence --set Component.field=VALUE`, and measure it with tools/sweep.

# Fields of the level's GameManager that differ from the component's defaults.
GAME = dict(
    ChestSpawnCount=8,  # trees standing at once
    reuseFallenPositions=True,  # a new warrior takes a fallen one's place instead of piling on the first
    beginCoin=30,  # gold at the start of each stage
    itemPrices=[15, 40, 100, 200],  # an upgrade's price by its row's level: the shop fills over a stage
    # Type 2 at the table's 3.0 fires over every warrior, barrier and the character (shots fly
    # level from its muzzle); at 1.6 it still stands out and its shots land.
    enemyScales=[1.0, 1.2, 1.6],
)
# The wave spawner on EnemySpawns. Waves grow: wave k brings k enemies until half the spawn
# points in use are taken; each stage sets its own pace of growth on top (STAGES).
WAVES = dict(
    WaveStartDelay=40,  # seconds before the first wave and between two waves
    IsCertainMobCount=False,
    beginMobSpawnCount=-1,
    MobSpawnWaveCount=1,  # waves per step of growth
    IncreaseMobSpawnAfterReachWave=1,  # enemies added per step
)
# Where the waves come out (x, z): inside the warriors' firing range, so an enemy shooting at a
# barrier can be shot back. A wave takes at most half of those in use, rounded up.
ENEMY_SPAWNS = ([(x, 21) for x in (-9, -4.5, 0, 4.5, 9)] + [(x, 22.5) for x in (-6.75, 6.75)] +
                [(x, 24) for x in (-9, -4.5, 0, 4.5, 9)] + [(x, 25.5) for x in (-6.75, 6.75)] +
                # Stages open these as their waves grow, up to fourteen enemies; all of them in reach
                # of the army, so no enemy can stand out of its fire.
                [(0, 25.5)] + [(x, 22.5) for x in (-2.25, 2.25)] + [(x, 19.5) for x in (-9, -4.5, 0, 4.5, 9)] +
                [(x, 18) for x in (-9, -4.5, 0, 4.5, 9)])
# Rows of army positions, eight a row (up to three); one always stays free.
ARMY_ROWS = 2
# The coin chest's bursts.
COIN_BURSTS = dict(firstDelay=4, interval=20)
# A barrier slot whose barrier fell can be bought again: the money piling up late in a stage
# has a use.
BARRIERS = dict(rebuildFallen=True)
# The enemy types as the player tells them apart: type 0 as the template is, type 1 (fast) in
# amber, type 2 (big and slow) in violet.
ENEMY_TINTS = [(1, 1, 1, 1), (1, 0.78, 0.25, 1), (0.62, 0.42, 1, 1)]

# The stage ladder, played over this level. Factors multiply the level's own values above
# (`period` the wave delay, `growth` the pace at which waves grow, `enemyHealth` every enemy's
# hit points), so a value tried on the level with --set acts on every stage. `firstWave` adds
# to the size of the first wave; `spawnPoints` are the first of ENEMY_SPAWNS in use, half of
# them the most enemies a wave brings; runners (type 1) and brutes (type 2) make up the given share
# of each wave from the given wave on; the last wave brings a boss of type `boss` with
# `bossHealth` times its hit points. Gold: per enemy killed, each time every enemy that came is
# dead, and per star of a win (given at the start of the next stage).
STAGE_COLUMNS = ("name", "waves", "period", "growth", "firstWave", "enemyHealth", "spawnPoints", "runnersFrom", "runnerShare",
                 "brutesFrom", "bruteShare", "boss", "bossHealth", "warriorType", "killGold", "waveGold", "winGold")
STAGES = [
    # name       waves period growth first health points runners    brutes     boss  health warrior  kill wave win
    ("Meadow",    10,  1.0,   1.8,  -3,    1.0,   27,    4, 0.3,     8, 0.25,    2,   4.0,    0,     2,   5,   5),
    ("Creek",     10,  1.0,   1.85, -3,    1.0,   27,    4, 0.3,     7, 0.2,     2,   3.0,    0,     2,   5,   5),
    ("Hills",     10,  1.0,   1.9,  -3,    1.0,   27,    3, 0.3,     7, 0.2,     2,   3.5,    0,     2,   5,   5),
    ("Ford",      10,  0.95,  1.9,  -3,    1.1,   27,    3, 0.35,    6, 0.2,     2,   3.5,    0,     2,   5,   5),
    ("Pass",      11,  0.95,  1.9,  -3,    1.2,   27,    3, 0.35,    6, 0.2,     2,   4.0,    0,     2,   6,   5),
    ("Ridge",     11,  0.95,  2.0,  -3,    1.25,  27,    3, 0.35,    6, 0.2,     2,   4.0,    0,     2,   6,   5),
    ("Marsh",     11,  0.9,   2.0,  -3,    1.3,   27,    3, 0.35,    6, 0.2,     2,   4.5,    0,     2,   6,   5),
    ("Cliffs",    11,  0.9,   2.0,  -3,    1.35,  27,    2, 0.4,     6, 0.2,     2,   5.0,    0,     2,   7,   5),
    ("Ruins",     11,  0.9,   2.0,  -3,    1.4,   27,    2, 0.4,     5, 0.25,    2,   5.5,    0,     2,   7,   5),
    ("Citadel",   12,  0.9,   2.1,  -3,    1.45,  27,    2, 0.45,    5, 0.25,    2,   6.0,    0,     2,   8,   0),
]

OUT = os.path.join(ASSETS, "scenes", "Level1.json")
START = os.path.join(ASSETS, "scenes", "Start.json")
GROW = 9.0  # wheat cycle in seconds; the "Stubble" template lives exactly as long

s = SceneFile()
LABEL = (0.06, 0.08, 0.16, 0.8)  # backing of world labels: dark enough for 4.5:1 over sand and grass
obj = s.obj
rng = random.Random(7)

# --- Layout -----------------------------------------------------------------------------------

ISLAND = 96  # the square of grass, centred on the origin
BASE_CENTER, BASE_SIZE = (0, -2.6), (17, 15)
SELL = (-3.8, -4.4)
COLLECT = (0, -4.4)
UPGRADE = (3.8, -4.4)
PADS = [("Warriors", -2.8, 1.5), ("Barriers", 2.8, 1.5)]
CHEST = (-6.4, -0.7)
HUT = (-11, -7)
ARMY_Z, FENCE_Z = 7.6, 10.6
FIELD_CENTER, FIELD_SIZE = (14.5, -1.5), (8, 6.5)
TREE_SPOTS = [(-10.5, 6.5), (-13.5, 9), (-16.5, 6), (-11.5, 12), (-15, 13.5), (-18.5, 10.5), (-20.5, 15),
              (-12.5, 17), (-17, 18.5), (-21.5, 6.5), (-9, 15.5), (-20, 20.5)]
# The enemies' way in, kept clear of scenery (the spawn points lie in the clear strip in
# front of the barriers, see clear_of_play).
ENEMY_WAY_IN = [(-12, 30), (-6, 32), (0, 30), (6, 32), (12, 30), (-9, 36), (-3, 37), (3, 36), (9, 37), (0, 40)]
PATHS = [((-16.5, 2.6), (15, 2.4)), ((9.6, -1.5), (2.2, 3))]  # centre, size


def in_rect(x, z, center, size, margin=0.0):
    return abs(x - center[0]) < size[0] / 2 + margin and abs(z - center[1]) < size[1] / 2 + margin


def clear_of_play(x, z, margin=1.5):
    """Far enough from every place the player walks or the game builds on."""
    if in_rect(x, z, BASE_CENTER, BASE_SIZE, margin) or in_rect(x, z, FIELD_CENTER, FIELD_SIZE, margin + 0.5):
        return False
    if -11 < x < 11 and ARMY_Z - 2 < z < 28:  # army, barriers and the enemies' way in
        return False
    if any(math.hypot(x - tx, z - tz) < 2.4 + margin for tx, tz in TREE_SPOTS):
        return False
    if any(math.hypot(x - ex, z - ez) < 2 + margin for ex, ez in ENEMY_WAY_IN):
        return False
    if any(in_rect(x, z, c, size, margin * 0.5) for c, size in PATHS):
        return False
    return abs(x) < ISLAND / 2 - 3 and abs(z) < ISLAND / 2 - 3


# --- World settings ---------------------------------------------------------------------------

ignored = {tuple(sorted(p)) for p in
           [(LAYER_SENSOR, layer) for layer in range(32)] +
           [(LAYER_COIN, layer) for layer in (LAYER_COIN, LAYER_PLAYER, LAYER_WARRIOR, LAYER_ENEMY, LAYER_ENEMY_BULLET,
                                              LAYER_WARRIOR_BULLET)] +
           [(LAYER_WARRIOR_BULLET, layer) for layer in (LAYER_WARRIOR_BULLET, LAYER_ENEMY_BULLET, LAYER_WARRIOR,
                                                        LAYER_PLAYER)] +
           [(LAYER_ENEMY_BULLET, layer) for layer in (LAYER_ENEMY_BULLET, LAYER_ENEMY)]}
obj("Physics", [comp("PhysicsSettings", ignoredLayerPairs=[list(p) for p in sorted(ignored)])])
obj("Navigation", [comp("NavigationSettings", agentRadius=0.5, agentHeight=2, maxClimb=0.4, cellSize=0.3,
                        cellHeight=0.2, maxAgents=256)])
obj("Sun", [comp("DirectionalLight", color=[1, 0.96, 0.86, 1], intensity=1.0, shadows=True, shadowDistance=45,
                 shadowStrength=0.5, ambient=[0.6, 0.64, 0.72, 1])], rot=(52, -32, 0))
FOLLOW_OFFSET, FIGHT_OFFSET = (0, 19, -13.5), (0, 30, -21)
obj("Main Camera", [comp("Camera", fieldOfView=60, nearClip=0.5, farClip=250, background=[0.56, 0.82, 0.96, 1]),
                    comp("ViewFit", portraitFieldOfView=60, landscapeFieldOfView=44),
                    # Whatever rig is live, the character and the enemies that can reach it stay in
                    # the clear part of the screen.
                    comp("CameraFraming")],
    pos=FOLLOW_OFFSET, rot=(56, 0, 0))
obj("Cameras")
obj("Cameras/Follow", [comp("VirtualCamera", priority=10, follow="Player", offset=list(FOLLOW_OFFSET), lookAt=True,
                            blendTime=0.8)])
# The fight view looks ahead of the character, north, so the enemies' way in lies in view
# below the chips rather than under them.
obj("FightFocus", [comp("FollowAhead", offset=[0, 0, 10])], pos=(0, 0, 9.5))
obj("Cameras/Fight", [comp("VirtualCamera", priority=5, follow="FightFocus", offset=list(FIGHT_OFFSET), lookAt=True,
                           blendTime=0.8)])
# The opening view: the base with the nearest tree beside it, and the enemies' way in below the
# chips, until the player first steers.
obj("CameraFocus", pos=(0, 0, -0.5))
obj("Cameras/Start", [comp("VirtualCamera", priority=50, follow="CameraFocus", offset=[0, 24, -6], lookAt=True,
                           blendTime=1.2),
                      comp("OpeningView", rig="Cameras/Start", focus="CameraFocus", portraitLead=[0, 0, 8],
                           wider="Cameras/Fight")])

# --- Ground and scenery -----------------------------------------------------------------------

obj("Water", [mesh("plane", "water", shadows=False), comp("Water", _speed=0.012)], pos=(0, -0.35, 0),
    scale=(420, 1, 420))
obj("Beach", [mesh("box", "beach", shadows=False)], pos=(0, -0.62, 0), scale=(ISLAND + 5, 1, ISLAND + 5))
obj("Ground", [mesh("box", "ground", shadows=False), comp("BoxCollider"), comp("NavWalkable")],
    pos=(0, -0.5, 0), scale=(ISLAND, 1, ISLAND))
# The island's rim: walls the character cannot pass, standing just off the grass at the water's
# edge (nothing walkable lies beyond it). Whatever still falls off the world is brought back.
RIM_HEIGHT = 4
obj("Rim")
for name, x, z, w, d in [("North", 0, ISLAND / 2 + 0.5, ISLAND + 2, 1), ("South", 0, -ISLAND / 2 - 0.5, ISLAND + 2, 1),
                         ("East", ISLAND / 2 + 0.5, 0, 1, ISLAND + 2), ("West", -ISLAND / 2 - 0.5, 0, 1, ISLAND + 2)]:
    obj(f"Rim/{name}", [comp("BoxCollider", size=[w, RIM_HEIGHT, d], center=[0, RIM_HEIGHT / 2, 0])], pos=(x, 0, z))
obj("BaseFloor", [mesh("box", "sand", shadows=False)], pos=(BASE_CENTER[0], -0.49, BASE_CENTER[1]),
    scale=(BASE_SIZE[0], 1, BASE_SIZE[1]))
for i, (c, size) in enumerate(PATHS):
    obj(f"Path{i}", [mesh("box", "path", shadows=False)], pos=(c[0], -0.492, c[1]), scale=(size[0], 1, size[1]))

obj("Scenery")
count = 0


swaying = []  # (name, position, scale) of tree meshes, placed under "Woods" at the end


def prop(kind, x, z, scale=1.0, turn=None, solid=None, parent="Scenery"):
    """A decoration; `solid` gives it a box collider (width, height, depth) that agents walk round.
    A tree's mesh sways apart from its collider, which stays still for the agents."""
    global count
    tree = kind.startswith("tree_")
    comps = [] if tree else [mesh(kind)]
    if solid:
        comps += [comp("BoxCollider", size=list(solid), center=[0, solid[1] / 2, 0]), comp("NavObstacle")]
    obj(f"{parent}/{kind}{count}", comps, pos=(x, 0, z),
        rot=(0, rng.randint(0, 359) if turn is None else turn, 0), scale=scale)
    if tree:
        swaying.append((f"{kind}{count}", kind, (x, 0, z), scale))
    count += 1


# Pines along the shore, pushed out into the corners.
for i in range(60):
    a = i / 60 * 2 * math.pi + rng.uniform(-0.03, 0.03)
    r = ISLAND / 2 - rng.uniform(2.5, 5)
    x = max(-ISLAND / 2 + 2.5, min(ISLAND / 2 - 2.5, r * math.cos(a) * 1.2))
    z = max(-ISLAND / 2 + 2.5, min(ISLAND / 2 - 2.5, r * math.sin(a) * 1.2))
    prop("tree_pine", x, z, rng.uniform(1.3, 2.0), solid=(0.6, 3, 0.6))


def scatter(kind, number, scale, solid=None, margin=1.5):
    placed = 0
    while placed < number:
        x, z = rng.uniform(-ISLAND / 2 + 4, ISLAND / 2 - 4), rng.uniform(-ISLAND / 2 + 4, ISLAND / 2 - 4)
        if clear_of_play(x, z, margin):
            prop(kind, x, z, rng.uniform(*scale), solid=solid)
            placed += 1


scatter("tree_pine", 28, (1.1, 1.7), solid=(0.6, 3, 0.6), margin=2.5)
scatter("tree_round", 16, (0.9, 1.2), solid=(0.6, 3, 0.6), margin=2.5)
scatter("rock", 18, (0.9, 1.8), solid=(1.4, 0.9, 1.2))
scatter("bush", 34, (0.8, 1.3))
scatter("flowers", 50, (0.9, 1.3), margin=0.5)
scatter("grass_tuft", 110, (0.8, 1.4), margin=0.3)

# The base's own props: the hut, a flag, barrels and crates in the corners.
obj("Hut", [mesh("hut"), comp("BoxCollider", size=[3.4, 2.6, 2.6], center=[0, 1.3, 0]), comp("NavObstacle")],
    pos=(HUT[0], 0, HUT[1]), rot=(0, 90, 0), scale=0.9)
obj("Flag", [mesh("flag")], pos=(-1.6, 0, -8.4))
obj("Flag2", [mesh("flag")], pos=(1.6, 0, -8.4))
obj("BaseProps")
for kind, x, z in [("barrel", -6.8, -8.6), ("barrel", -7.5, -9.0), ("crate", -6.9, -7.7), ("crate", 6.9, -8.6),
                   ("barrel", 7.5, -7.9), ("crate", 7.6, 4.2), ("barrel", -7.7, 4.3)]:
    size = (0.6, 0.8, 0.6) if kind == "barrel" else (0.7, 0.7, 0.7)
    prop(kind, x, z, solid=size, parent="BaseProps")

# --- Managers ---------------------------------------------------------------------------------

sounds = {"_mobDie": ("fail", 0.4), "_loot": ("pickup", 0.35), "_gunShot": ("coin", 0.5),
          "_colorChange": ("pickup", 0.4), "_fail": ("game_over", 0.8), "_win": ("cash", 0.8), "_wood": ("chop", 0.7),
          "_mapOpen": ("pickup", 0.5), "_cashOut": ("cash", 0.8), "_arrowShot": ("pickup", 0.3)}
vibrations = {"_fail": 250, "_cashOut": 40, "_wood": 15, "_gunShot": 10}
feedback = {k: {"sound": v, "volume": vol, "vibrationMilliseconds": vibrations.get(k, 0)}
            for k, (v, vol) in sounds.items()}

obj("Managers")
obj("Managers/Game", [comp("GameManager", chestsParent="TreeSpots", armyTargetPosParent="ArmyPositions", **GAME)])
obj("Managers/Progress", [comp("PlayerDatabase")])
obj("Managers/Feedback", [comp("FeedbackManager", **feedback)])
obj("Managers/Level", [comp("LevelManager", _gameData="GameData", _coinsTMP="Canvas/Hud/Coins/Value",
                            _wheatTMP="Canvas/Hud/Carried/Value", _coinImg="CoinImage", _txtScaleTime=0.12,
                            _txtScaleMax=[1.2, 1.2, 1.2], _disableIngame=["Canvas/TapHint"])])

# --- Forest -----------------------------------------------------------------------------------

# Each spawn point shows a stump; the trunk of a tree planted there hides it.
obj("TreeSpots")
for i, (x, z) in enumerate(TREE_SPOTS):
    obj(f"TreeSpots/Spot{i}", [mesh("stump")], pos=(x, 0, z), rot=(0, rng.randint(0, 359), 0))

# --- Wheat field ------------------------------------------------------------------------------

fx, fz = FIELD_CENTER
fw, fd = FIELD_SIZE
obj("WheatField", [mesh("box", "soil", shadows=False),
                   comp("BoxCollider", isTrigger=True, size=[1, 2, 1], center=[0, 1, 0])],
    pos=(fx, -0.485, fz), scale=(fw, 1, fd), tag="Field")
obj("Wheat")
k = 0
for row in range(2):
    for col in range(4):
        x, z = fx - 2.7 + col * 1.8, fz - 1.3 + row * 2.6
        p = obj(f"Wheat/Plant{k}", [comp("Wheat", _growTimer=GROW, _randomRotX=[-5, 5], _randomRotZ=[-5, 5],
                                         _randomScaleY=[0.9, 1.15], _trunkCut="Stubble", _dropItem="WheatBundle"),
                                    comp("BoxCollider", size=[0.8, 1.2, 0.8], center=[0, 0.6, 0]),
                                    comp("Animator", states=[state("wheat_grow", 0.6, [
                                        track("model", "localScale", key(0, [0.6, 0.1, 0.6]), key(0.45, [1.05, 1.1, 1.05]),
                                              key(0.6, [1, 1, 1]))])])],
                pos=(x, 0, z))
        obj(p + "/model", [mesh("wheat")])
        obj(p + "/model_cut", [mesh("wheat_cut")], active=False)
        k += 1
# A low fence round the field, open to the west (the base side).
obj("FieldFence")
x0, x1, z0, z1 = fx - fw / 2, fx + fw / 2, fz - fd / 2, fz + fd / 2
segments = [((x0 + 1 + 2 * i, z0), 0) for i in range(4)] + [((x0 + 1 + 2 * i, z1), 0) for i in range(4)] + \
           [((x1, z0 + 1.1 + 2.15 * i), 90) for i in range(3)]
for i, ((x, z), turn) in enumerate(segments):
    obj(f"FieldFence/Fence{i}", [mesh("field_fence"), comp("BoxCollider", size=[2, 0.7, 0.25], center=[0, 0.35, 0]),
                                 comp("NavObstacle")], pos=(x, 0, z), rot=(0, turn, 0))
world_label(s, "FieldSign", "WHEAT", (x0 - 0.3, 0.05, z0 - 0.9), size=54, color=(1, 0.95, 0.6, 1), width=260, back=LABEL)

# --- The character ----------------------------------------------------------------------------

PLAYER = "Player"
MODEL = "Player/Model"
obj(PLAYER, [comp("Player", _animator=MODEL, _weaponAttack=MODEL + "/Body/ArmR/Axe", _stackBlocksPoint="Player/StackPoint",
                  _camera="Cameras/Follow", Canvas="Player/HpBar", hpImage="Player/HpBar/Fill",
                  hpEffectImage="Player/HpBar/Trail", DieParticleSpawnPos="Player/Effects", GetHitPos="Player/Effects",
                  # A full back folds into columns no taller than this, so it stays on the screen.
                  stackColumnHeight=3.5,
                  # A short tap moves as far at every speed level as at the first.
                  tapTime=0.2),
             comp("WeaponController", _weapons=[MODEL + "/Body/ArmR/Axe"], mySkin=MODEL + "/Body"),
             comp("PhysicsBody", mass=1, constraints=8 | 16 | 32, drag=0),
             comp("CapsuleCollider", radius=0.4, height=1.8, center=[0, 0.9, 0]),
             comp("SphereCollider", isTrigger=True, radius=1.1, center=[0, 0.9, 0])],
    pos=(0, 0, -0.5), tag="Player", layer=LAYER_PLAYER)
swing = 0.44
player_states = [
    state("idle", 1.6, [track("Body", "localScale", key(0, [1, 1, 1]), key(0.8, [1.02, 0.97, 1.02]), key(1.6, [1, 1, 1]))],
          loop=True, default=True),
    state("run", swing, [
        track("LegL", "localEulerAngles", key(0, [40, 0, 0]), key(swing / 2, [-40, 0, 0]), key(swing, [40, 0, 0])),
        track("LegR", "localEulerAngles", key(0, [-40, 0, 0]), key(swing / 2, [40, 0, 0]), key(swing, [-40, 0, 0])),
        track("Body/ArmL", "localEulerAngles", key(0, [-35, 0, 0]), key(swing / 2, [35, 0, 0]), key(swing, [-35, 0, 0])),
        track("Body/ArmR", "localEulerAngles", key(0, [20, 0, 0]), key(swing / 2, [-20, 0, 0]), key(swing, [20, 0, 0])),
        track("Body", "localPosition", key(0, [0, 0, 0]), key(swing / 4, [0, 0.07, 0]), key(swing / 2, [0, 0, 0]),
              key(3 * swing / 4, [0, 0.07, 0]), key(swing, [0, 0, 0])),
        track("Body", "localEulerAngles", key(0, [6, 0, 0]), key(swing, [6, 0, 0]))],
          loop=True, boolean="IsRun"),
    # The swing: the axe goes up behind the head, comes down as the hit lands (0.25 s), and back.
    state("chop", 0.75, [
        track("Body/ArmR", "localEulerAngles", key(0, [0, 0, 0]), key(0.13, [-165, 0, -10]), key(0.25, [-70, 0, 0]),
              key(0.45, [-70, 0, 0]), key(0.75, [0, 0, 0])),
        track("Body", "localEulerAngles", key(0, [0, 0, 0]), key(0.13, [-6, -18, 0]), key(0.25, [12, 10, 0]),
              key(0.45, [10, 8, 0]), key(0.75, [0, 0, 0]))],
          layer=1, trigger="Attack"),
    state("win", 0.6, [
        track("", "localPosition", key(0, [0, 0, 0]), key(0.3, [0, 0.45, 0]), key(0.6, [0, 0, 0])),
        track("Body/ArmL", "localEulerAngles", key(0, [-170, 0, 0]), key(0.6, [-170, 0, 0])),
        track("Body/ArmR", "localEulerAngles", key(0, [-170, 0, 0]), key(0.6, [-170, 0, 0]))],
          layer=2, loop=True, boolean="IsWin"),
    state("die", 0.55, [
        track("", "localEulerAngles", key(0, [0, 0, 0]), key(0.55, [-86, 0, 0])),
        track("", "localPosition", key(0, [0, 0, 0]), key(0.55, [0, 0.18, 0])),
        track("Body/ArmL", "localEulerAngles", key(0, [0, 0, 0]), key(0.55, [-160, 0, 30])),
        track("Body/ArmR", "localEulerAngles", key(0, [0, 0, 0]), key(0.55, [-160, 0, -30]))],
          layer=3, boolean="IsDie"),
]
obj(MODEL, [comp("Animator", states=player_states)])
obj(MODEL + "/Body", [mesh("char_torso")], pos=(0, 0.72, 0))
obj(MODEL + "/Body/Head", [mesh("char_head")], pos=(0, 0.54, 0))
obj(MODEL + "/Body/ArmL", [mesh("char_arm")], pos=(-0.37, 0.5, 0))
obj(MODEL + "/Body/ArmR", [mesh("char_arm")], pos=(0.37, 0.5, 0))
obj(MODEL + "/Body/ArmR/Axe", [mesh("axe"), comp("Weapon")], pos=(0, -0.46, 0.03), rot=(-20, 0, 0))
obj(MODEL + "/LegL", [mesh("char_leg")], pos=(-0.13, 0.72, 0))
obj(MODEL + "/LegR", [mesh("char_leg")], pos=(0.13, 0.72, 0))
obj("Player/StackPoint", pos=(0, 0.78, -0.5))
obj("Player/Effects", pos=(0, 1.1, 0))
hp_bar(s, "Player/HpBar", (0, 2.35, 0), width=130, height=20, color=(0.35, 0.9, 0.3, 1), closes=False)
# A ring on the ground under the character, following it.
obj("PlayerMarker", [comp("PlayerFollow", IsShield=True)], pos=(0, 0.03, -0.5))
obj("PlayerMarker/Ring", [mesh("ring", "glow", shadows=False)], scale=(1.7, 1, 1.7))

# --- Base: sell area, collect area, upgrade circle, pads, coin chest --------------------------

# The sell area: pieces handed over land on its first child; its fill ring shows each delivery.
obj("SellArea", [comp("SellArea", fillImage="SellArea/Mark/Fill"),
                 comp("BoxCollider", isTrigger=True, size=[2.8, 1.2, 2.8], center=[0, 0.6, 0]), mesh("pad_sell", shadows=False)],
    pos=(SELL[0], 0, SELL[1]), tag="SellArea")
obj("SellArea/Landing", pos=(0, 0.35, 0.2))
obj("SellArea/Mark", [comp("Canvas", renderMode=1, referenceWidth=240, referenceHeight=240, unitsPerPixel=0.01,
                          depthTest=True)],
    pos=(0, 0.08, 0.2), rot=(90, 0, 0))
obj("SellArea/Mark/Back", [rect((190, 190)), image((0.55, 0.35, 0.05, 0.35), sprite="disc", raycast=False)])
obj("SellArea/Mark/Fill", [rect((190, 190)), image((1, 1, 1, 0.95), 0, 2, sprite="disc", raycast=False)])
obj("SellArea/Mark/Inner", [rect((150, 150)), image((0.98, 0.78, 0.2, 1), sprite="disc", raycast=False)])
obj("SellArea/Mark/Icon", [rect((110, 110)), image((1, 1, 1, 1), sprite="icon_log", raycast=False)])
# Backings hug their words: far off, the signs grow to stay readable and must not run together.
world_label(s, "SellArea/Sign", "SELL", (0, 0.1, -1.85), size=60, color=(1, 1, 1, 1), width=180, height=90, back=LABEL)

obj("CollectArea", [comp("CollectArea", sellText="CollectArea/Sign/Text", _woodStartPos="CollectArea/PileBase"),
                    comp("BoxCollider", isTrigger=True, size=[2.8, 1.2, 2.8], center=[0, 0.6, 0]),
                    mesh("pad_collect", shadows=False)],
    pos=(COLLECT[0], 0, COLLECT[1]), tag="CollectArea")
obj("CollectArea/Pallet", [mesh("pallet")], pos=(0, 0.06, 0.2))
obj("CollectArea/PileBase", pos=(0, 0.27, 0.2))
world_label(s, "CollectArea/Sign", "$0", (0, 0.1, -1.85), size=60, color=(0.7, 1, 0.55, 1), width=170, height=90,
            back=LABEL)

obj("UpgradeCircle", [comp("Upgrader", upgradeCircle="UpgradeRing"),
                      comp("SphereCollider", isTrigger=True, radius=1.3, center=[0, 0.5, 0]),
                      mesh("upgrade_plate", shadows=False)],
    pos=(UPGRADE[0], 0, UPGRADE[1]))
obj("UpgradeCircle/Ring", [mesh("ring", "UpgradeRing", shadows=False)], pos=(0, 0.06, 0), scale=(2.9, 1, 2.9))
world_label(s, "UpgradeCircle/Sign", "UPGRADE", (0, 0.1, -1.85), size=56, color=(1, 0.92, 0.45, 1), width=320, height=90,
            back=LABEL)
# A gold coin turns over the circle: gold is spent here.
obj("UpgradeCircle/Spinner", [mesh("coin"), comp("Rotate")], pos=(0, 1.7, 0), scale=1.3)

obj("SpawnAreas", [comp("SpawnAreasParent")])
for name, x, z in PADS:
    pad = f"SpawnAreas/{name}"
    obj(pad, [comp("SpawnArea", weapons=[pad + "/Soldier", pad + "/Fence"], countText=pad + "/Sign/Text",
                   fullMark=pad + "/Sign/Full", priceMarks=[pad + "/Sign/Dollar", pad + "/Sign/Text"], sign=pad + "/Sign"),
              comp("BoxCollider", isTrigger=True, size=[2.4, 1.2, 2.4], center=[0, 0.6, 0]),
              mesh("pad_warrior" if name == "Warriors" else "pad_barrier", shadows=False)],
        pos=(x, 0, z), tag="SpawnArea")
    # What the pad makes, shown small on it; only the entry of the pad's own type is turned on.
    obj(pad + "/Soldier", [mesh("soldier")], pos=(0, 0.06, 0.35), rot=(0, 180, 0), scale=0.75, active=False)
    obj(pad + "/Fence", [mesh("fence")], pos=(0, 0.06, 0.45), scale=0.55, active=False)
    # The remaining price: the game writes the number, a "$" stands in front of it. Beyond the
    # pad, clear of the character standing between the two pads and of the ground arrow at its feet,
    # and a step outwards, so the two do not run together when a far view makes them grow.
    obj(pad + "/Sign", [comp("Canvas", renderMode=1, referenceWidth=270, referenceHeight=140, unitsPerPixel=0.01),
                        comp("CanvasGroup"), comp("LabelFloor")],
        pos=(-1 if x < 0 else 1, 0.1, 1.75), rot=(55, 0, 0))
    obj(pad + "/Sign/Back", [rect((270, 140)), image(LABEL, sprite="chip", raycast=False)])
    obj(pad + "/Sign/Caption", [rect((270, 44), pos=(0, 40)), text("WARRIOR" if name == "Warriors" else "BARRIER", 44,
                                                                  (1, 0.9, 0.55, 1))])
    obj(pad + "/Sign/Dollar", [rect((80, 80), pos=(-55, -14)), text("$", 60, (0.7, 1, 0.55, 1), align=RIGHT)])
    obj(pad + "/Sign/Text", [rect((130, 80), pos=(50, -14)), text("0", 60, (1, 1, 1, 1), align=LEFT)])
    # While the army or the barrier slots are full the pad takes no money and says so.
    obj(pad + "/Sign/Full", [rect((260, 80), pos=(0, -14)), text("FULL", 60, (1, 0.55, 0.5, 1))], active=False)

# A treasure chest that throws a burst of gold coins now and then.
obj("CoinChest", [comp("SpawnAreaCoin", SpawnCoinPos="CoinChest/Mouth"),
                  comp("CoinBurstTimer", spawner="CoinChest", **COIN_BURSTS),
                  mesh("coin_chest"), comp("BoxCollider", size=[1.4, 1, 1], center=[0, 0.5, 0]), comp("NavObstacle")],
    pos=(CHEST[0], 0, CHEST[1]), rot=(0, 90, 0))
obj("CoinChest/Mouth", pos=(0, 1.2, 0))
obj("CoinChest/Spinner", [mesh("coin"), comp("Rotate")], pos=(0, 1.9, 0))

# --- Army positions, barrier slots and the enemies' side ------------------------------------

# Rows of eight: the first at ARMY_Z, the second two steps behind it, the third one step
# behind the barriers; each further row is set off by half a place. One position always stays
# free, and positions are never handed back: once all are used, every new warrior goes to the
# first one.
ARMY_ROW_Z = [0, -2, 2]
obj("ArmyPositions")
for i in range(8 * ARMY_ROWS):
    row, col = divmod(i, 8)
    x, z = -7 + col * 2 + (row % 2), ARMY_Z + ARMY_ROW_Z[row]
    obj(f"ArmyPositions/Slot{i}", pos=(x, 0, z))
    obj(f"ArmyPositions/Slot{i}/Marker", [mesh("ring", "mark", shadows=False)], pos=(0, 0.03, 0), scale=(1.1, 1, 1.1))

# Barrier slots, built in child order: the middle first, then outwards.
obj("Barriers", [comp("BarrierManager", **BARRIERS)])
for i, x in enumerate([0, -3.1, 3.1, -6.2, 6.2]):
    b = f"Barriers/Fence{i}"
    obj(b, [comp("Barrier", Canvas=b + "/HpBar", hpImage=b + "/HpBar/Fill", hpEffectImage=b + "/HpBar/Trail"),
            comp("MeshCollider", mesh="fence"), mesh("fence")], pos=(x, 0, FENCE_Z), tag="Fence")
    hp_bar(s, b + "/HpBar", (0, 1.9, 0), width=140, height=18, color=(1, 0.75, 0.2, 1), active=False)

# Where the waves come out. Each point's own marker is hidden at start; the portal under it stays.
obj("EnemySpawns", [comp("Spawner", typeTints=[list(c) for c in ENEMY_TINTS], **WAVES)])
# Scenery keeps clear of the strip before the barriers, not of these points themselves.
assert all(-11 < x < 11 and FENCE_Z < z < 28 for x, z in ENEMY_SPAWNS), "a spawn point outside the clear strip"
for i, (x, z) in enumerate(ENEMY_SPAWNS):
    obj(f"EnemySpawns/Point{i}", [mesh("ring", "mark", shadows=False)], pos=(x, 0, z))
    obj(f"EnemySpawns/Point{i}/Portal", [mesh("portal", "white", shadows=False)])

# --- On-screen interface ----------------------------------------------------------------------

DARK = (0.06, 0.08, 0.16, 0.78)  # behind the chips' numbers: 4.5:1 for the gold over bright grass
obj("Canvas", [comp("Canvas", renderMode=0, referenceWidth=1080, referenceHeight=1920, matchWidthOrHeight=0.5)])
# A hit on the character: the screen's edge glows red a moment (the game sets its colour), under
# the chips so their figures stay readable through it.
obj("Canvas/HitEdge", [stretch(), image((0.9, 0.05, 0.05, 0), sprite="edge_glow", raycast=False)], active=False)
obj("Canvas/Hud", [stretch()])
for name, anchor, x, icon, value, color in [("Gold", 0, 190, "icon_coin", "0", (1, 0.87, 0.25, 1)),
                                           ("Carried", 0.5, 0, "icon_log", "00/40", (1, 1, 1, 1)),
                                           ("Coins", 1, -190, "icon_cash", "0", (0.7, 1, 0.6, 1))]:
    chip = f"Canvas/Hud/{name}"
    obj(chip, [rect((320, 112), anchor=(anchor, 1), pos=(x, -100)), image(DARK, sprite="chip", raycast=False)])
    obj(chip + "/Icon", [rect((92, 92), pos=(-104, 0)), image((1, 1, 1, 1), sprite=icon, raycast=False)])
    # The rules write the carried-item and coin counters into Value; the player sees Shown,
    # which reads the character's own stacks (the gold chip's Value is the gold itself).
    obj(chip + "/Value", [rect((200, 100), pos=(40, 0)), text(value, 62, color)], active=name == "Gold")
    if name != "Gold":
        obj(chip + "/Shown", [rect((200, 100), pos=(40, 0)), text("0/40" if name == "Carried" else "$0", 62, color)])

# Camera controls: the wide fight view and back to the close view.
for name, y, icon, action in [("ZoomOut", -380, "icon_zoom_out", "ActivateFightCam"),
                              ("ZoomIn", -510, "icon_zoom_in", "ActivateMyCam")]:
    b = f"Canvas/Hud/{name}"
    obj(b, [rect((112, 112), anchor=(1, 1), pos=(-84, y)), image(DARK, sprite="disc"),
            comp("Button", target="Managers/Ui", action=action)])
    obj(b + "/Icon", [rect((80, 80)), image((1, 1, 1, 1), sprite=icon, raycast=False)])

obj("Canvas/TapHint", [rect((900, 120), anchor=(0.5, 0.28)), text("Drag anywhere to move", 60)])

obj("Canvas/Stick", [comp("Joystick", center="Canvas/Stick/Ring", knob="Canvas/Stick/Knob", range=0.5)])
obj("Canvas/Stick/Ring", [rect((280, 280)), image((1, 1, 1, 0.7), sprite="stick_ring", raycast=False)])
obj("Canvas/Stick/Knob", [rect((130, 130)), image((1, 1, 1, 0.95), sprite="stick_knob", raycast=False)])

# The shop: a dimmed screen, a panel with a title, five rows and a close button. It is built
# among the cards (build_hud calls it), over the marks and hints and under the end of the game.
SHOP = "Canvas/Upgrades"
ui_fields = {"levelTexts": [], "priceTexts": [], "adsPriceTexts": [], "nextTexts": []}


def build_shop(s):
    obj(SHOP, [stretch(), image((0, 0, 0, 0.55))], active=False)
    obj(SHOP + "/Panel", [rect((940, 1300), pos=(0, -30)), image((0.17, 0.2, 0.36, 0.98), sprite="panel"),
                          comp("ScreenFit", margin=30, top=200, bottom=140)])
    obj(SHOP + "/Panel/Title", [rect((640, 150), pos=(0, 650)), image((1, 0.72, 0.2, 1), sprite="ribbon")])
    obj(SHOP + "/Panel/Title/Text", [rect((600, 120), pos=(0, 4)), text("UPGRADES", 76, (0.35, 0.16, 0.05, 1))])
    obj(SHOP + "/Panel/Close", [rect((116, 116), pos=(430, 610)), image((0.92, 0.27, 0.25, 1), sprite="disc"),
                                comp("Button", target="Managers/Ui", action="UpgradePanelActive", argument="false")])
    obj(SHOP + "/Panel/Close/Icon", [rect((70, 70)), image((1, 1, 1, 1), sprite="icon_close", raycast=False)])
    rows = [("speed", "SPEED", "icon_speed", "BuySpeedUpgrade"), ("healt", "HEALTH", "icon_heart", "BuyHealtUpgrade"),
            ("capacity", "CAPACITY", "icon_bag", "BuyCapacityUpgrade"), ("damage", "DAMAGE", "icon_sword", "BuyDamageUpgrade"),
            ("attackrate", "ATTACK RATE", "icon_clock", "BuyAttackRateUpgrade")]
    for k, (field, label, icon, buy) in enumerate(rows):
        row = f"{SHOP}/Panel/Row{k}"
        obj(row, [rect((860, 200), pos=(0, 420 - k * 222)), image((1, 1, 1, 0.09), sprite="row", raycast=False)])
        obj(row + "/IconBack", [rect((150, 150), pos=(-335, 0)), image((1, 1, 1, 0.95), sprite="disc", raycast=False)])
        obj(row + "/IconBack/Icon", [rect((108, 108)), image((1, 1, 1, 1), sprite=icon, raycast=False)])
        obj(row + "/Name", [rect((340, 70), pos=(-70, 36)), text(label, 50, align=LEFT)])
        obj(row + "/Level", [rect((340, 60), pos=(-70, -38)), text("Lv. 1", 42, (0.62, 0.85, 1, 1), align=LEFT)])
        # What the next level gives, beside the level: "+1: 7 → 8".
        obj(row + "/Next", [rect((300, 60), pos=(-20, -38)), text("", 38, (0.7, 1, 0.55, 1), align=RIGHT)])
        # Dark figures on the light buttons: white on that green or grey reads at under 3:1.
        for button, color, price_color in [("Buy", (0.3, 0.82, 0.35, 1), (0.05, 0.18, 0.06, 1)),
                                           ("Locked", (0.5, 0.52, 0.6, 1), (0.08, 0.08, 0.12, 1))]:
            b = f"{row}/{button}"
            obj(b, [rect((260, 130), pos=(280, 0)), image(color, sprite="button"),
                    comp("Button", target="Managers/Ui", action=buy)], active=button == "Buy")
            obj(b + "/Coin", [rect((58, 58), pos=(-72, 4)), image((1, 1, 1, 1), sprite="icon_coin", raycast=False)])
            obj(b + "/Price", [rect((160, 100), pos=(34, 4)), text("5", 58, price_color)])
        ui_fields["levelTexts"].append(row + "/Level")
        ui_fields["priceTexts"].append(row + "/Buy/Price")
        ui_fields["adsPriceTexts"].append(row + "/Locked/Price")
        ui_fields["nextTexts"].append(row + "/Next")
        ui_fields[f"{field}Buttons"] = [row + "/Buy", row + "/Locked"]


END = "Canvas/GameOver"
build_hud(s, build_shop)
build_stage_ui(s, [dict(zip(STAGE_COLUMNS, row)) for row in STAGES])

obj("Managers/Ui", [comp("UIManager", goldText="Canvas/Hud/Gold/Value", EndPanel=END, WinPanel=STAGE_CARD,
                         cams=["Cameras/Follow", "Cameras/Fight"], upgradePanel=SHOP, **ui_fields)])

# The swaying trees, last: the swinger's random draws come after the level's own.
obj("Woods", [comp("TreeSwinger", swingSpeedX=1.1, swingSpeedRandomnessX=0.35, swingMaxAngleX=2.2,
                   swingMaxAngleRandomnessX=0.8, direction=0, directionRandomness=180)])
for name, kind, pos, scale in swaying:
    obj(f"Woods/{name}", [mesh(kind)], pos=pos, scale=scale)

print(f"wrote {s.write(OUT)} objects to {os.path.normpath(OUT)}")

# --- The first scene (build index 0): the frame rate, the delayed-start runner and the frame-rate
# counter, which a setting (--show-fps for now) switches on and which then stays over the level;
# its loader moves on to the level, build index 1.
first = SceneFile()
first.obj("Loader", [comp("Loader", _levelIndex=1, _refreshRate=60)])
first.obj("Controller", [comp("MyController")])
# In the bottom-left corner, clear of the character, the chips and the cards, on a light backing.
FRAME_RATE = dict(_fontSize=20, _top=12, _fromBottom=True, _backing=[1, 1, 1, 0.72])
first.obj("FrameRate", [comp("FPSCounter", **FRAME_RATE)], active=False)
print(f"wrote {first.write(START)} objects to {os.path.normpath(START)}")
