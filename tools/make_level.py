#!/usr/bin/env python3
"""Writes assets/scenes/Level1.json, the stock level.

The level is laid out here in code so positions, rows of buttons and repeated props stay
consistent; the JSON it writes is committed beside it. Run it after changing the layout:

    python3 tools/make_level.py
"""
import json
import math
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "scenes", "Level1.json")

objects = []


def obj(path, components=(), pos=None, rot=None, scale=None, tag=None, layer=None, active=None):
    o = {"path": path}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["activeSelf"] = active
    if pos is not None:
        o["localPosition"] = list(pos)
    if rot is not None:
        o["localEulerAngles"] = list(rot)
    if scale is not None:
        o["localScale"] = list(scale) if isinstance(scale, (list, tuple)) else [scale] * 3
    o["components"] = [c for c in components if c]
    objects.append(o)
    return path


def comp(kind, **fields):
    c = {"type": kind}
    if fields:
        c["fields"] = fields
    return c


def mesh(name, material=None, shadows=True):
    f = {"mesh": name, "castShadows": shadows}
    if material:
        f["material"] = material
    return comp("MeshRenderer", **f)


def rect(size, anchor=(0.5, 0.5), pos=(0, 0), pivot=(0.5, 0.5)):
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor), pivot=list(pivot),
                sizeDelta=list(size), anchoredPosition=list(pos))


def text(value, size=40, color=(1, 1, 1, 1), align=4, bold=True):
    return comp("Text", text=value, fontSize=size, color=list(color), alignment=align, bold=bold)


def image(color, fill=None, method=0, sprite=None):
    f = {"color": list(color)}
    if fill is not None:
        f["fillAmount"] = fill
        f["fillMethod"] = method
    if sprite:
        f["sprite"] = sprite
    return comp("Image", **f)


def world_label(path, value, pos, size=64, color=(1, 1, 1, 1), width=300):
    """A world-space label lying flat over the ground, readable from the follow camera."""
    obj(path, [comp("Canvas", renderMode=1, referenceWidth=width, referenceHeight=100, unitsPerPixel=0.01)],
        pos=pos, rot=(60, 0, 0))
    return obj(path + "/Text", [rect((width, 100)), text(value, size, color)])


def hp_bar(path, pos, width=120):
    """A unit's hit-point bar: a world canvas with a trailing image under the health image."""
    obj(path, [comp("Canvas", renderMode=1, referenceWidth=width, referenceHeight=18, unitsPerPixel=0.01),
               comp("HPBarClose")], pos=pos)
    obj(path + "/Back", [rect((width, 18)), image((0.1, 0.1, 0.1, 0.8))])
    obj(path + "/Trail", [rect((width - 6, 12)), image((1, 0.9, 0.3, 1), 1, 1)])
    obj(path + "/Fill", [rect((width - 6, 12)), image((0.2, 0.85, 0.3, 1), 1, 1)])
    return path


# --- World settings --------------------------------------------------------------------------

obj("Physics", [comp("PhysicsSettings")])
obj("Navigation", [comp("NavigationSettings", agentRadius=0.5, agentHeight=2, maxClimb=0.4, cellSize=0.3,
                        cellHeight=0.2, maxAgents=256)])
obj("Sun", [comp("DirectionalLight", color=[1, 0.97, 0.9, 1], intensity=1.05, shadows=True, shadowDistance=60,
                 shadowStrength=0.55, ambient=[0.55, 0.6, 0.7, 1])], rot=(55, -35, 0))
obj("Main Camera", [comp("Camera", fieldOfView=55, farClip=200, background=[0.55, 0.8, 0.95, 1])],
    pos=(0, 15, -16), rot=(50, 0, 0))
obj("Cameras")
obj("Cameras/Follow", [comp("VirtualCamera", priority=10, follow="Player", offset=[0, 15, -11], lookAt=True,
                            blendTime=0.6)])
obj("Cameras/Fight", [comp("VirtualCamera", priority=5, follow="Player", offset=[0, 24, -14], lookAt=True,
                           blendTime=0.6)])

# --- Ground and scenery ----------------------------------------------------------------------

obj("Ground", [mesh("plane", "ground", shadows=False), comp("BoxCollider", size=[10, 0.2, 10], center=[0, -0.1, 0]),
               comp("NavWalkable")], scale=(7, 1, 7))
obj("Base", [mesh("plane", "sand", shadows=False)], pos=(0, 0.01, -13), scale=(2.4, 1, 1.5))

rng = random.Random(7)
obj("Scenery")
for i, (x, z) in enumerate([(-30, -28), (-26, 30), (28, 28), (31, -5), (-32, 6), (24, -30), (3, 33), (-14, -32)]):
    obj(f"Scenery/Rock{i}", [mesh("rock"), comp("BoxCollider", size=[1.6, 1.2, 1.4], center=[0, 0.5, 0]),
                             comp("NavObstacle")],
        pos=(x, 0, z), rot=(0, rng.randint(0, 359), 0), scale=rng.uniform(1.2, 2.2))
for i in range(14):
    a = i / 14 * 2 * math.pi
    x, z = 33 * math.cos(a), 33 * math.sin(a)
    obj(f"Scenery/Pine{i}", [mesh("tree_pine")], pos=(x, 0, z), rot=(0, rng.randint(0, 359), 0),
        scale=rng.uniform(1.1, 1.6))

# --- Managers --------------------------------------------------------------------------------

sounds = {"_mobDie": "fail", "_loot": "pickup", "_gunShot": "coin", "_colorChange": "pickup", "_fail": "fail",
          "_win": "cash", "_wood": "chop", "_mapOpen": "pickup", "_cashOut": "cash", "_arrowShot": "pickup"}
vibrations = {"_fail": 200, "_cashOut": 40, "_wood": 15}
feedback = {k: {"sound": v, "volume": 0.6, "vibrationMilliseconds": vibrations.get(k, 0)} for k, v in sounds.items()}
obj("Managers")
obj("Managers/Game", [comp("GameManager", chestsParent="TreeSpots", armyTargetPosParent="ArmyPositions",
                           ChestSpawnCount=8),
                      comp("PlayerDatabase"),
                      comp("FeedbackManager", **feedback)])
obj("Managers/Level", [comp("LevelManager", _gameData="GameData", _coinsTMP="Canvas/Hud/Coins/Value",
                            _wheatTMP="Canvas/Hud/Carried/Value", _txtScaleTime=0.12,
                            _txtScaleMax=[1.25, 1.25, 1.25], _disableIngame=["Canvas/TapHint"])])

# --- Trees and wheat -------------------------------------------------------------------------

obj("TreeSpots")
spots = [(-22, 8), (-17, 11), (-24, 15), (-19, 19), (-13, 16), (-25, 22), (-16, 24), (-10, 21),
         (-21, 27), (-12, 28), (-7, 25), (-27, 12)]
for i, (x, z) in enumerate(spots):
    obj(f"TreeSpots/Spot{i}", pos=(x, 0, z))

obj("WheatField", [mesh("plane", "sand", shadows=False)], pos=(15, 0.01, 14), scale=(1.1, 1, 0.9))
for i, (x, z) in enumerate([(12, 11), (15, 11), (18, 11), (12, 15), (15, 15), (18, 15)]):
    p = obj(f"Wheat{i}", [comp("Wheat", _growTimer=6, _randomRotX=[-6, 6], _randomRotZ=[-6, 6],
                               _randomScaleY=[0.9, 1.15], _trunkCut="Stubble", _dropItem="Gold"),
                          comp("BoxCollider", size=[1, 1.2, 1], center=[0, 0.6, 0])], pos=(x, 0, z))
    obj(p + "/model", [mesh("wheat")])
    obj(p + "/model_cut", [mesh("wheat_cut")], active=False)

# --- The character ---------------------------------------------------------------------------

obj("Player", [comp("Player", _stackBlocksPoint="Player/StackPoint", _animator="Player/Model", Canvas="Player/HpBar",
                    hpImage="Player/HpBar/Fill", hpEffectImage="Player/HpBar/Trail",
                    DieParticleSpawnPos="Player/Effects", GetHitPos="Player/Effects"),
               comp("PhysicsBody", mass=1, constraints=8 | 16 | 32, drag=0),
               comp("CapsuleCollider", radius=0.4, height=1.8, center=[0, 0.9, 0]),
               comp("SphereCollider", isTrigger=True, radius=1.1, center=[0, 0.9, 0])],
    pos=(0, 0, -6), tag="Player")
obj("Player/Model", [mesh("character"), comp("Animator")])
obj("Player/StackPoint", pos=(0, 0.75, -0.42))
obj("Player/Effects", pos=(0, 1.1, 0))
hp_bar("Player/HpBar", (0, 2.35, 0), width=140)

# --- Base: sell area, collect area, upgrade circle, pads ------------------------------------

obj("SellArea", [comp("SellArea", fillImage="SellArea/Sign/Fill"),
                 comp("BoxCollider", isTrigger=True, size=[3.2, 1, 3.2], center=[0, 0.5, 0]), mesh("pad")],
    pos=(-7, 0, -13), tag="SellArea")
obj("SellArea/Landing", pos=(0, 0.2, 0.6))
obj("SellArea/Sign", [comp("Canvas", renderMode=1, referenceWidth=220, referenceHeight=120, unitsPerPixel=0.01)],
    pos=(0, 0.15, -2.1), rot=(60, 0, 0))
obj("SellArea/Sign/Back", [rect((220, 40), pos=(0, -30)), image((0.1, 0.1, 0.1, 0.7))])
obj("SellArea/Sign/Fill", [rect((212, 32), pos=(0, -30)), image((0.3, 0.8, 1, 1), 0, 1)])
obj("SellArea/Sign/Label", [rect((220, 70), pos=(0, 25)), text("SELL", 56)])

obj("CollectArea", [comp("CollectArea", sellText="CollectArea/Sign/Text", _woodStartPos="CollectArea/PileBase"),
                    comp("BoxCollider", isTrigger=True, size=[3.2, 1, 3.2], center=[0, 0.5, 0]), mesh("pad")],
    pos=(7, 0, -13), tag="CollectArea")
obj("CollectArea/PileBase", pos=(0, 0.1, 0.3))
world_label("CollectArea/Sign", "$0", (0, 0.15, -2.1), size=64, color=(0.5, 1, 0.5, 1))

obj("UpgradeCircle", [comp("Upgrader", upgradeCircle="UpgradeRing"),
                      comp("SphereCollider", isTrigger=True, radius=1.4, center=[0, 0.5, 0]),
                      mesh("ring", "UpgradeRing", shadows=False)],
    pos=(0, 0.05, -18), scale=(3.2, 1, 3.2))
world_label("UpgradeLabel", "UPGRADES", (0, 0.1, -20.2), size=48, color=(1, 0.95, 0.5, 1))

obj("SpawnAreas", [comp("SpawnAreasParent")])
for i, (name, x, weapon_mesh) in enumerate([("Warriors", -12, "soldier"), ("Barriers", 12, "fence")]):
    p = obj(f"SpawnAreas/{name}", [comp("SpawnArea", weapons=[f"SpawnAreas/{name}/Soldier", f"SpawnAreas/{name}/Fence"],
                                        countText=f"SpawnAreas/{name}/Sign/Text"),
                                   comp("BoxCollider", isTrigger=True, size=[3, 1, 3], center=[0, 0.5, 0]),
                                   mesh("pad")],
            pos=(x, 0, -5), tag="SpawnArea")
    obj(p + "/Soldier", [mesh("soldier")], pos=(0, 0.1, 0.2), rot=(0, 180, 0), scale=0.8, active=False)
    obj(p + "/Fence", [mesh("fence")], pos=(0, 0.1, 0.2), scale=0.6, active=False)
    world_label(p + "/Sign", "$0", (0, 0.15, -2.0), size=60)

obj("CoinChest", [comp("SpawnAreaCoin", SpawnCoinPos="CoinChest/Mouth"),
                  comp("CoinBurstTimer", spawner="CoinChest", firstDelay=6, interval=25),
                  mesh("coin_chest"), comp("BoxCollider", size=[1.4, 1, 1], center=[0, 0.5, 0]), comp("NavObstacle")],
    pos=(11, 0, -20), rot=(0, -20, 0))
obj("CoinChest/Mouth", pos=(0, 1.2, 0))

# --- Army and barriers -----------------------------------------------------------------------

obj("ArmyPositions")
for i in range(6):
    x = -10 + i * 4
    obj(f"ArmyPositions/Slot{i}", pos=(x, 0, 4))
    obj(f"ArmyPositions/Slot{i}/Marker", pos=(0, 0, 0))
obj("Barriers", [comp("BarrierManager")])
for i in range(4):
    p = obj(f"Barriers/Fence{i}", [comp("Barrier", Canvas=f"Barriers/Fence{i}/HpBar", hpImage=f"Barriers/Fence{i}/HpBar/Fill",
                                        hpEffectImage=f"Barriers/Fence{i}/HpBar/Trail"),
                                   comp("BoxCollider", size=[3, 1.4, 0.5], center=[0, 0.7, 0]), mesh("fence")],
            pos=(-9 + i * 6, 0, 8), tag="Fence")
    hp_bar(p + "/HpBar", (0, 2.0, 0))

# --- On-screen interface ---------------------------------------------------------------------

obj("Canvas", [comp("Canvas", renderMode=0, referenceWidth=1080, referenceHeight=1920, matchWidthOrHeight=0.5)])
obj("Canvas/Hud", [rect((1080, 1920))])
for name, x, label, color in [("Coins", -380, "0", (1, 1, 1, 1)), ("Carried", 0, "00/40", (1, 1, 1, 1)),
                              ("Gold", 380, "0", (1, 0.85, 0.2, 1))]:
    obj(f"Canvas/Hud/{name}", [rect((300, 110), anchor=(0.5, 1), pos=(x, -90)), image((0, 0, 0, 0.45))])
    obj(f"Canvas/Hud/{name}/Icon", [rect((70, 70), pos=(-95, 0)),
                                    image({"Coins": (0.4, 0.9, 0.4, 1), "Carried": (0.75, 0.5, 0.25, 1),
                                           "Gold": (1, 0.8, 0.1, 1)}[name])])
    obj(f"Canvas/Hud/{name}/Value", [rect((200, 90), pos=(40, 0)), text(label, 60, color)])
obj("Canvas/TapHint", [rect((900, 120), anchor=(0.5, 0.3)), text("Drag to move", 64)])

obj("Canvas/Stick", [comp("Joystick", center="Canvas/Stick/Ring", knob="Canvas/Stick/Knob", range=0.5)])
obj("Canvas/Stick/Ring", [rect((260, 260)), image((1, 1, 1, 0.35), sprite="circle")])
obj("Canvas/Stick/Knob", [rect((120, 120)), image((1, 1, 1, 0.8), sprite="circle")])

# The shop: five rows of a name, a level text and two buttons.
obj("Canvas/Upgrades", [rect((1000, 1300), anchor=(0.5, 0.5)), image((0.1, 0.12, 0.2, 0.94))], active=False)
obj("Canvas/Upgrades/Title", [rect((900, 120), pos=(0, 560)), text("UPGRADES", 80, (1, 0.9, 0.3, 1))])
obj("Canvas/Upgrades/Close", [rect((110, 110), pos=(420, 580)), image((0.85, 0.25, 0.25, 1)),
                              comp("Button", target="Managers/Ui", action="UpgradePanelActive", argument="false")])
obj("Canvas/Upgrades/Close/X", [rect((110, 110)), text("X", 64)])
rows = [("speed", "Speed"), ("healt", "Health"), ("capacity", "Capacity"), ("damage", "Damage"),
        ("attackrate", "Attack rate")]
buy = {"speed": "BuySpeedUpgrade", "healt": "BuyHealtUpgrade", "capacity": "BuyCapacityUpgrade",
       "damage": "BuyDamageUpgrade", "attackrate": "BuyAttackRateUpgrade"}
ui_fields = {"levelTexts": [], "priceTexts": [], "adsPriceTexts": []}
for k, (key, label) in enumerate(rows):
    y = 380 - k * 200
    row = f"Canvas/Upgrades/Row{k}"
    obj(row, [rect((920, 170), pos=(0, y)), image((1, 1, 1, 0.08))])
    obj(row + "/Name", [rect((380, 70), pos=(-250, 30)), text(label, 48, align=3)])
    obj(row + "/Level", [rect((380, 60), pos=(-250, -35)), text("Lv. 1", 40, (0.7, 0.85, 1, 1), align=3)])
    obj(row + "/Buy", [rect((300, 130), pos=(290, 0)), image((0.25, 0.75, 0.3, 1)),
                       comp("Button", target="Managers/Ui", action=buy[key])])
    obj(row + "/Buy/Price", [rect((300, 130)), text("5", 56)])
    obj(row + "/Locked", [rect((300, 130), pos=(290, 0)), image((0.45, 0.45, 0.5, 1)),
                          comp("Button", target="Managers/Ui", action=buy[key])], active=False)
    obj(row + "/Locked/Price", [rect((300, 130)), text("5", 56, (0.85, 0.85, 0.85, 1))])
    ui_fields["levelTexts"].append(row + "/Level")
    ui_fields["priceTexts"].append(row + "/Buy/Price")
    ui_fields["adsPriceTexts"].append(row + "/Locked/Price")
    ui_fields[f"{key}Buttons"] = [row + "/Buy", row + "/Locked"]

obj("Canvas/GameOver", [rect((1080, 1920)), image((0.05, 0.02, 0.05, 0.75))], active=False)
obj("Canvas/GameOver/Title", [rect((1000, 200), pos=(0, 200)), text("GAME OVER", 110, (1, 0.35, 0.3, 1))])
obj("Canvas/GameOver/Retry", [rect((460, 160), pos=(0, -100)), image((0.95, 0.7, 0.2, 1)),
                              comp("Button", target="Managers/Ui", action="Retry")])
obj("Canvas/GameOver/Retry/Label", [rect((460, 160)), text("RETRY", 72, (0.15, 0.1, 0.05, 1))])

obj("Managers/Ui", [comp("UIManager", goldText="Canvas/Hud/Gold/Value", EndPanel="Canvas/GameOver",
                         cams=["Cameras/Follow", "Cameras/Fight"], upgradePanel="Canvas/Upgrades", **ui_fields)])

# Parents first: the file is read top to bottom.
seen = set()
for o in objects:
    parent = o["path"].rsplit("/", 1)[0] if "/" in o["path"] else None
    assert parent is None or parent in seen, f"{o['path']} comes before its parent"
    seen.add(o["path"])

with open(OUT, "w") as f:
    json.dump({"objects": objects}, f, indent=1)
    f.write("\n")
print(f"wrote {len(objects)} objects to {os.path.normpath(OUT)}")
