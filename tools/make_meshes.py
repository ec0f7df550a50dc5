#!/usr/bin/env python3
"""Writes the low-poly models under assets/meshes as merged mesh files.

Every model is a list of primitives ("box", "sphere", "cylinder", "cone", "capsule", "plane",
"ring", or another model) with a transform and a vertex colour. Models whose parts move on
their own (the character's arms and legs, the units' legs) are split into one file per part;
the templates put them on child objects. Run after changing a model:

    python3 tools/make_meshes.py
"""
import json
import os

OUT = os.path.join(os.environ.get("BD_ASSETS_OUT") or os.path.join(os.path.dirname(__file__), "..", "assets"), "meshes")

# Palette: bright, saturated, readable from a high camera.
BARK = (0.55, 0.34, 0.19)
BARK_DARK = (0.45, 0.27, 0.15)
WOOD_END = (0.95, 0.78, 0.5)
LEAF = (0.3, 0.72, 0.27)
LEAF_LIGHT = (0.42, 0.82, 0.3)
LEAF_DARK = (0.2, 0.58, 0.24)
PINE = (0.16, 0.55, 0.3)
SKIN = (1.0, 0.8, 0.62)
SHIRT = (0.92, 0.26, 0.22)
SHIRT_DARK = (0.7, 0.16, 0.14)
PANTS = (0.22, 0.36, 0.72)
BOOT = (0.3, 0.2, 0.13)
HAIR = (0.42, 0.24, 0.12)
STEEL = (0.78, 0.8, 0.85)
STEEL_DARK = (0.45, 0.47, 0.52)
BLACK = (0.1, 0.1, 0.12)
WHITE = (0.97, 0.97, 0.95)
GOLD = (1.0, 0.8, 0.15)
GOLD_DARK = (0.9, 0.6, 0.08)
CASH = (0.35, 0.78, 0.38)
CASH_DARK = (0.22, 0.58, 0.28)
CASH_BAND = (0.93, 0.96, 0.85)
WHEAT = (0.98, 0.82, 0.3)
WHEAT_STALK = (0.85, 0.72, 0.3)
WHEAT_TIE = (0.6, 0.36, 0.16)
ROCK = (0.62, 0.64, 0.68)
ROCK_DARK = (0.5, 0.52, 0.57)
ALLY = (0.2, 0.5, 0.95)
ALLY_DARK = (0.14, 0.34, 0.72)
FOE = (0.62, 0.22, 0.72)
FOE_DARK = (0.42, 0.13, 0.5)
FOE_SKIN = (0.55, 0.82, 0.4)


def p(mesh, pos=(0, 0, 0), scale=(1, 1, 1), color=(1, 1, 1), rot=None):
    part = {"mesh": mesh}
    if any(pos):
        part["position"] = [round(v, 4) for v in pos]
    if rot is not None and any(rot):
        part["eulerAngles"] = [round(v, 4) for v in rot]
    part["scale"] = [round(v, 4) for v in scale] if isinstance(scale, (list, tuple)) else round(scale, 4)
    part["color"] = [round(v, 4) for v in color]
    return part


models = {}


def model(name, *parts):
    models[name] = list(parts)


# --- Trees and pieces -------------------------------------------------------------------------

# A round, chunky tree: trunk and three crowns. Stands on its origin, about 3.4 tall.
model("tree_round",
      p("cylinder", (0, 0.7, 0), (0.42, 1.4, 0.42), BARK),
      p("cylinder", (0, 0.08, 0), (0.56, 0.16, 0.56), BARK_DARK),
      p("sphere", (0, 2.15, 0), (1.9, 1.6, 1.9), LEAF),
      p("sphere", (0.55, 1.75, 0.3), (1.2, 1.0, 1.2), LEAF_DARK),
      p("sphere", (-0.45, 2.7, -0.2), (1.1, 0.95, 1.1), LEAF_LIGHT))

# Pines for the edge of the map.
model("tree_pine",
      p("cylinder", (0, 0.4, 0), (0.3, 0.8, 0.3), BARK),
      p("cone", (0, 1.25, 0), (1.7, 1.2, 1.7), PINE),
      p("cone", (0, 1.95, 0), (1.3, 1.0, 1.3), (0.2, 0.62, 0.33)),
      p("cone", (0, 2.55, 0), (0.9, 0.9, 0.9), (0.25, 0.7, 0.36)))

# Left where a tree stood; narrower than a standing trunk so it hides inside one.
model("stump",
      p("cylinder", (0, 0.14, 0), (0.38, 0.28, 0.38), BARK),
      p("cylinder", (0, 0.285, 0), (0.32, 0.01, 0.32), WOOD_END),
      p("cylinder", (0, 0.04, 0), (0.5, 0.08, 0.5), BARK_DARK))

# A short log centred on its origin, 0.28 thick: one stack step is 0.25.
model("wood_piece",
      p("cylinder", (0, 0, 0), (0.28, 0.62, 0.28), BARK, rot=(0, 0, 90)),
      p("cylinder", (0.31, 0, 0), (0.23, 0.01, 0.23), WOOD_END, rot=(0, 0, 90)),
      p("cylinder", (-0.31, 0, 0), (0.23, 0.01, 0.23), WOOD_END, rot=(0, 0, 90)),
      p("box", (0.1, 0.135, 0), (0.12, 0.02, 0.06), BARK_DARK))

# A wheat sheaf lying on its side, centred, 0.26 thick, ears to +x.
model("wheat_bundle",
      p("cylinder", (-0.08, 0, 0), (0.2, 0.46, 0.2), WHEAT_STALK, rot=(0, 0, 90)),
      p("capsule", (0.2, 0, 0), (0.26, 0.13, 0.26), WHEAT, rot=(0, 0, 90)),
      p("capsule", (0.24, 0.05, 0.06), (0.12, 0.08, 0.12), (1.0, 0.88, 0.4), rot=(0, 0, 80)),
      p("cylinder", (0.0, 0, 0), (0.23, 0.06, 0.23), WHEAT_TIE, rot=(0, 0, 90)))

# A standing wheat plant (about 1.1 tall) and its cut stubble.
stalks = []
for i, (x, z, lean) in enumerate([(0, 0, 0), (0.16, 0.06, -10), (-0.15, -0.05, 10), (0.05, -0.16, 6), (-0.06, 0.15, -6)]):
    h = 0.75 - 0.05 * (i % 2)
    stalks.append(p("cylinder", (x, h / 2, z), (0.045, h, 0.045), WHEAT_STALK, rot=(lean / 2, 0, lean)))
    stalks.append(p("capsule", (x * 1.25, h + 0.12, z * 1.25), (0.13, 0.14, 0.13), WHEAT, rot=(lean / 2, 0, lean)))
model("wheat", *stalks, p("cylinder", (0, 0.04, 0), (0.4, 0.08, 0.4), (0.62, 0.55, 0.25)))
model("wheat_cut",
      p("cylinder", (0, 0.04, 0), (0.4, 0.08, 0.4), (0.62, 0.55, 0.25)),
      *[p("cylinder", (x, 0.1, z), (0.05, 0.18, 0.05), WHEAT_STALK) for x, z in
        [(0, 0), (0.13, 0.05), (-0.12, -0.04), (0.04, -0.13), (-0.05, 0.12)]])

# A green bill stack, centred, 0.16 thick: one pile step; its paper band is a part of its own.
model("money_piece",
      p("box", (0, 0, 0), (0.62, 0.16, 0.36), CASH),
      p("box", (0, 0.055, 0), (0.625, 0.02, 0.365), CASH_DARK),
      p("box", (0, -0.055, 0), (0.625, 0.02, 0.365), CASH_DARK),
      p("cylinder", (0.17, 0.081, 0), (0.1, 0.004, 0.1), CASH_BAND),
      p("cylinder", (-0.17, 0.081, 0), (0.1, 0.004, 0.1), CASH_BAND))
model("money_band",
      p("box", (0, 0, 0), (0.14, 0.168, 0.372), CASH_BAND),
      p("box", (0, 0.085, 0), (0.06, 0.004, 0.1), CASH))

# A flat gold coin standing on its edge, facing +z.
model("coin",
      p("cylinder", (0, 0, 0), (0.5, 0.08, 0.5), GOLD, rot=(90, 0, 0)),
      p("cylinder", (0, 0, 0), (0.36, 0.1, 0.36), GOLD_DARK, rot=(90, 0, 0)),
      p("box", (0, 0, 0), (0.08, 0.22, 0.11), GOLD))

model("coin_chest",
      p("box", (0, 0.35, 0), (1.4, 0.7, 0.9), (0.62, 0.38, 0.18)),
      p("box", (0, 0.72, -0.12), (1.46, 0.2, 0.96), (0.52, 0.3, 0.13), rot=(-25, 0, 0)),
      p("box", (-0.55, 0.36, 0), (0.1, 0.72, 0.92), GOLD_DARK),
      p("box", (0.55, 0.36, 0), (0.1, 0.72, 0.92), GOLD_DARK),
      p("box", (0, 0.45, 0.46), (0.22, 0.28, 0.05), GOLD),
      p("sphere", (0, 0.72, 0.05), (0.9, 0.25, 0.55), GOLD),
      p("cylinder", (0.25, 0.82, 0.1), (0.3, 0.06, 0.3), (1, 0.88, 0.3), rot=(20, 0, 10)),
      p("cylinder", (-0.2, 0.84, -0.05), (0.3, 0.06, 0.3), (1, 0.88, 0.3), rot=(-15, 0, -20)))

# --- Ground markings --------------------------------------------------------------------------

def pad(name, inner, border=WHITE, size=2.6):
    """A flat square pad with a raised border, its top at 0.06."""
    b, t = size, 0.12
    model(name,
          p("box", (0, 0.03, 0), (b, 0.06, b), border),
          p("box", (0, 0.035, 0), (b - 2 * t, 0.062, b - 2 * t), inner),
          *[p("box", (sx * (b / 2 - 0.3), 0.036, sz * (b / 2 - 0.3)), (0.22, 0.064, 0.22), border)
            for sx in (-1, 1) for sz in (-1, 1)])


pad("pad_sell", (0.98, 0.78, 0.2), size=2.8)
pad("pad_collect", (0.3, 0.78, 0.4), size=2.8)
pad("pad_warrior", (0.3, 0.55, 0.95), size=2.4)
pad("pad_barrier", (0.95, 0.58, 0.2), size=2.4)
model("pad", *models["pad_warrior"])

# The upgrade circle's plate; the ring itself is the "ring" primitive with its own material.
model("upgrade_plate",
      p("cylinder", (0, 0.02, 0), (2.7, 0.04, 2.7), WHITE),
      p("cylinder", (0, 0.025, 0), (2.1, 0.042, 2.1), (0.55, 0.4, 0.9)),
      p("box", (0, 0.05, 0.1), (0.25, 0.03, 0.7), (1, 0.9, 0.35)),
      p("box", (0.16, 0.05, 0.35), (0.3, 0.03, 0.12), (1, 0.9, 0.35), rot=(0, 45, 0)),
      p("box", (-0.16, 0.05, 0.35), (0.3, 0.03, 0.12), (1, 0.9, 0.35), rot=(0, -45, 0)))

# Where enemies come out.
model("portal",
      p("cylinder", (0, 0.02, 0), (2.2, 0.04, 2.2), (0.3, 0.1, 0.35)),
      p("cylinder", (0, 0.03, 0), (1.6, 0.045, 1.6), (0.6, 0.2, 0.7)),
      p("cylinder", (0, 0.04, 0), (0.9, 0.05, 0.9), (0.85, 0.4, 0.95)))

# --- Props ------------------------------------------------------------------------------------

# A wooden fence section, 3 wide, along x.
model("fence",
      *[p("box", (x, 0.55, 0), (0.2, 1.1, 0.2), BARK) for x in (-1.35, -0.45, 0.45, 1.35)],
      *[p("cone", (x, 1.2, 0), (0.22, 0.2, 0.22), BARK_DARK) for x in (-1.35, -0.45, 0.45, 1.35)],
      p("box", (0, 0.8, 0.06), (3.1, 0.18, 0.1), (0.72, 0.5, 0.3)),
      p("box", (0, 0.4, 0.06), (3.1, 0.18, 0.1), (0.72, 0.5, 0.3)))

# Low log fence around the wheat field, 2 long.
model("field_fence",
      p("box", (-0.9, 0.3, 0), (0.14, 0.6, 0.14), BARK),
      p("box", (0.9, 0.3, 0), (0.14, 0.6, 0.14), BARK),
      p("box", (0, 0.42, 0), (2.0, 0.1, 0.08), (0.72, 0.5, 0.3)))

model("rock",
      p("sphere", (0, 0.22, 0), (1.0, 0.6, 0.8), ROCK),
      p("sphere", (0.35, 0.16, 0.25), (0.55, 0.4, 0.5), ROCK_DARK),
      p("sphere", (-0.3, 0.12, -0.2), (0.45, 0.3, 0.4), (0.7, 0.72, 0.75)))

model("bush",
      p("sphere", (0, 0.35, 0), (1.0, 0.8, 1.0), LEAF_DARK),
      p("sphere", (0.42, 0.3, 0.15), (0.7, 0.6, 0.7), LEAF),
      p("sphere", (-0.38, 0.28, -0.1), (0.65, 0.55, 0.65), LEAF_LIGHT),
      p("sphere", (0.1, 0.55, 0.3), (0.16, 0.16, 0.16), (1, 0.35, 0.4)),
      p("sphere", (-0.25, 0.5, 0.32), (0.14, 0.14, 0.14), (1, 0.85, 0.3)))

model("flowers",
      *[p("cylinder", (x, 0.12, z), (0.03, 0.24, 0.03), LEAF_DARK) for x, z, _ in
        [(0, 0, 0), (0.25, 0.1, 0), (-0.2, 0.18, 0), (0.1, -0.22, 0)]],
      *[p("sphere", (x, 0.26, z), (0.14, 0.1, 0.14), c) for x, z, c in
        [(0, 0, (1, 0.4, 0.45)), (0.25, 0.1, (1, 0.9, 0.3)), (-0.2, 0.18, WHITE), (0.1, -0.22, (0.6, 0.5, 1))]])

model("grass_tuft",
      *[p("cone", (x, 0.14, z), (0.1, 0.28, 0.1), c, rot=(rx, 0, rz)) for x, z, rx, rz, c in
        [(0, 0, 0, 0, LEAF_DARK), (0.08, 0.03, 10, -20, LEAF), (-0.07, 0.02, -8, 18, LEAF), (0.02, -0.08, -18, 5, LEAF_LIGHT)]])

# The base's hut: walls, a door, a window and a two-sided roof.
model("hut",
      p("box", (0, 0.9, 0), (3.2, 1.8, 2.4), (0.96, 0.88, 0.72)),
      p("box", (0, 1.8, 0), (3.2, 1.3, 1.3), (0.96, 0.88, 0.72), rot=(45, 0, 0)),
      p("box", (0, 0.1, 0), (3.4, 0.2, 2.6), (0.6, 0.6, 0.62)),
      p("box", (0, 2.27, 0.68), (3.6, 0.14, 1.75), (0.88, 0.32, 0.26), rot=(-35, 0, 0)),
      p("box", (0, 2.27, -0.68), (3.6, 0.14, 1.75), (0.8, 0.27, 0.22), rot=(35, 0, 0)),
      p("box", (0, 2.76, 0), (3.7, 0.14, 0.18), (0.6, 0.18, 0.15)),
      p("box", (0, 0.75, 1.21), (0.8, 1.3, 0.05), (0.55, 0.34, 0.19)),
      p("box", (1.0, 1.1, 1.21), (0.6, 0.5, 0.05), (0.55, 0.8, 0.95)),
      p("box", (-1.0, 1.1, 1.21), (0.6, 0.5, 0.05), (0.55, 0.8, 0.95)))

# The pallet under the money pile.
model("pallet",
      *[p("box", (0, 0.1, z), (1.0, 0.06, 0.22), (0.78, 0.56, 0.3)) for z in (-0.32, 0, 0.32)],
      *[p("box", (x, 0.035, 0), (0.14, 0.07, 0.9), (0.6, 0.4, 0.2)) for x in (-0.4, 0, 0.4)])

model("barrel",
      p("cylinder", (0, 0.4, 0), (0.6, 0.8, 0.6), (0.62, 0.4, 0.2)),
      p("cylinder", (0, 0.2, 0), (0.62, 0.06, 0.62), STEEL_DARK),
      p("cylinder", (0, 0.6, 0), (0.62, 0.06, 0.62), STEEL_DARK))

model("crate",
      p("box", (0, 0.35, 0), (0.7, 0.7, 0.7), (0.78, 0.56, 0.3)),
      p("box", (0, 0.35, 0), (0.72, 0.12, 0.72), (0.6, 0.4, 0.2)),
      p("box", (0, 0.35, 0), (0.12, 0.72, 0.72), (0.6, 0.4, 0.2)))

model("flag",
      p("cylinder", (0, 1.5, 0), (0.1, 3.0, 0.1), (0.85, 0.85, 0.88)),
      p("box", (0.5, 2.6, 0), (0.9, 0.6, 0.04), ALLY),
      p("sphere", (0, 3.05, 0), 0.16, GOLD))

# --- The character: one file per moving part ------------------------------------------------

# Torso and hips; origin at the hips (0.72 above the feet).
model("char_torso",
      p("box", (0, 0.05, 0), (0.5, 0.24, 0.3), PANTS),
      p("box", (0, 0.38, 0), (0.58, 0.5, 0.34), SHIRT),
      p("box", (0, 0.38, 0.172), (0.06, 0.48, 0.01), SHIRT_DARK),
      p("box", (0, 0.16, 0), (0.6, 0.07, 0.36), BOOT),
      p("box", (0, 0.16, 0.185), (0.1, 0.08, 0.02), GOLD))
# Head on its neck point.
model("char_head",
      p("box", (0, 0.24, 0), (0.46, 0.44, 0.42), SKIN),
      p("box", (0, 0.48, -0.02), (0.5, 0.12, 0.46), HAIR),
      p("box", (0, 0.38, -0.2), (0.5, 0.3, 0.08), HAIR),
      p("box", (-0.1, 0.27, 0.215), (0.07, 0.09, 0.02), BLACK),
      p("box", (0.1, 0.27, 0.215), (0.07, 0.09, 0.02), BLACK),
      p("box", (0, 0.12, 0.215), (0.14, 0.04, 0.02), (0.75, 0.35, 0.3)),
      p("box", (0, 0.56, -0.02), (0.34, 0.06, 0.34), SHIRT))
# An arm hanging from its shoulder point.
model("char_arm",
      p("box", (0, -0.18, 0), (0.16, 0.4, 0.18), SHIRT),
      p("box", (0, -0.44, 0), (0.14, 0.16, 0.15), SKIN))
# A leg hanging from its hip point, boot included.
model("char_leg",
      p("box", (0, -0.3, 0), (0.2, 0.6, 0.22), PANTS),
      p("box", (0, -0.66, 0.04), (0.22, 0.12, 0.3), BOOT))
# The axe, held at its grip: the handle runs down from the hand, the blade faces -z.
model("axe",
      p("cylinder", (0, -0.25, 0), (0.06, 0.75, 0.06), (0.7, 0.48, 0.26)),
      p("box", (0, -0.55, -0.12), (0.05, 0.22, 0.24), STEEL),
      p("box", (0, -0.55, -0.25), (0.06, 0.28, 0.04), (0.92, 0.93, 0.96)),
      p("box", (0, -0.55, 0.05), (0.07, 0.1, 0.08), STEEL_DARK))

# Whole-figure models for places that show a still figure (pads, previews).
model("character",
      p("char_torso", (0, 0.72, 0)), p("char_head", (0, 1.26, 0)),
      p("char_arm", (-0.37, 1.2, 0)), p("char_arm", (0.37, 1.2, 0)),
      p("char_leg", (-0.13, 0.72, 0)), p("char_leg", (0.13, 0.72, 0)))

# --- Warriors and enemies ---------------------------------------------------------------------

# Warrior body, origin at the hips (0.55 above the feet): blue tunic, steel helmet, a rifle.
model("soldier_body",
      p("box", (0, 0.3, 0), (0.5, 0.5, 0.34), ALLY),
      p("box", (0, 0.08, 0), (0.52, 0.1, 0.36), (0.3, 0.2, 0.12)),
      p("box", (0, 0.75, 0), (0.4, 0.38, 0.36), SKIN),
      p("box", (-0.08, 0.77, 0.185), (0.06, 0.08, 0.02), BLACK),
      p("box", (0.08, 0.77, 0.185), (0.06, 0.08, 0.02), BLACK),
      p("cylinder", (0, 0.98, 0), (0.5, 0.14, 0.46), STEEL),
      p("cylinder", (0, 1.06, 0), (0.36, 0.1, 0.36), STEEL_DARK),
      p("box", (-0.31, 0.3, 0.05), (0.13, 0.42, 0.15), ALLY_DARK),
      p("box", (0.31, 0.32, 0.12), (0.13, 0.42, 0.15), ALLY_DARK, rot=(-50, 0, 0)),
      p("box", (0.24, 0.36, 0.38), (0.08, 0.1, 0.7), (0.25, 0.25, 0.28)),
      p("box", (0.24, 0.3, 0.2), (0.09, 0.16, 0.25), (0.55, 0.35, 0.2)))
model("soldier_leg",
      p("box", (0, -0.22, 0), (0.18, 0.44, 0.2), (0.2, 0.25, 0.4)),
      p("box", (0, -0.5, 0.03), (0.2, 0.1, 0.26), BOOT))
model("soldier",
      p("soldier_body", (0, 0.55, 0)), p("soldier_leg", (-0.13, 0.55, 0)), p("soldier_leg", (0.13, 0.55, 0)))

# Enemy body, origin at the hips: purple armour, green face, horned helmet, a blaster.
model("enemy_body",
      p("box", (0, 0.3, 0), (0.56, 0.52, 0.38), FOE),
      p("box", (0, 0.3, 0.195), (0.3, 0.3, 0.02), FOE_DARK),
      p("box", (0, 0.78, 0), (0.42, 0.4, 0.38), FOE_SKIN),
      p("box", (-0.09, 0.8, 0.195), (0.08, 0.06, 0.02), (1, 0.9, 0.2)),
      p("box", (0.09, 0.8, 0.195), (0.08, 0.06, 0.02), (1, 0.9, 0.2)),
      p("box", (0, 1.0, 0), (0.46, 0.12, 0.42), FOE_DARK),
      p("cone", (-0.22, 1.14, 0), (0.12, 0.3, 0.12), WHITE, rot=(0, 0, 25)),
      p("cone", (0.22, 1.14, 0), (0.12, 0.3, 0.12), WHITE, rot=(0, 0, -25)),
      p("box", (-0.34, 0.3, 0.05), (0.14, 0.44, 0.16), FOE_DARK),
      p("box", (0.34, 0.32, 0.12), (0.14, 0.44, 0.16), FOE_DARK, rot=(-50, 0, 0)),
      p("box", (0.27, 0.36, 0.36), (0.12, 0.14, 0.6), (0.2, 0.2, 0.22)),
      p("sphere", (0.27, 0.36, 0.67), (0.12, 0.12, 0.08), (1, 0.3, 0.25)))
model("enemy_leg",
      p("box", (0, -0.22, 0), (0.2, 0.44, 0.22), (0.3, 0.12, 0.35)),
      p("box", (0, -0.5, 0.03), (0.22, 0.1, 0.28), BLACK))
model("enemy",
      p("enemy_body", (0, 0.55, 0)), p("enemy_leg", (-0.14, 0.55, 0)), p("enemy_leg", (0.14, 0.55, 0)))

model("bullet",
      p("sphere", (0, 0, 0), (0.22, 0.22, 0.22), (1, 0.92, 0.45)),
      p("capsule", (0, 0, -0.12), (0.14, 0.14, 0.14), (1, 0.65, 0.2), rot=(90, 0, 0)))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, parts in models.items():
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            f.write('{"parts": [\n')
            f.write(",\n".join("  " + json.dumps(part) for part in parts))
            f.write("\n]}\n")
    print(f"wrote {len(models)} models to {os.path.normpath(OUT)}")


if __name__ == "__main__":
    main()
