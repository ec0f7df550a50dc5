#!/usr/bin/env python3
"""Writes the templates under assets/templates (one root object each) and the materials under
assets/materials. The game loads templates by these exact names.

    python3 tools/make_templates.py
"""
import json
import os

from scenelib import (ASSETS, LAYER_COIN, LAYER_ENEMY, LAYER_ENEMY_BULLET, LAYER_SENSOR, LAYER_WARRIOR, SceneFile, comp,
                      hp_bar, image, key, mesh, pop_in, rect, state, text, track)

TEMPLATES = os.path.join(ASSETS, "templates")
MATERIALS = os.path.join(ASSETS, "materials")


# Every carried item is one stack step tall: its box collider's y size.
WOOD_STEP = 0.25
MONEY_STEP = 0.16

MATERIAL_DATA = {
    "white": {"shader": "lit", "color": [1, 1, 1, 1]},
    # Carried items wear these; the stack material's main texture flashes "limit" when full.
    "piece": {"shader": "lit", "color": [1, 1, 1, 1], "mainTexture": "white"},
    "stack": {"shader": "lit", "color": [1, 1, 1, 1], "mainTexture": "white"},
    "ground": {"shader": "lit", "color": [0.5, 0.8, 0.36, 1], "mainTexture": "grass", "textureScale": [18, 18]},
    "sand": {"shader": "lit", "color": [0.98, 0.88, 0.64, 1], "mainTexture": "sand", "textureScale": [4, 4]},
    "beach": {"shader": "lit", "color": [0.98, 0.9, 0.66, 1], "mainTexture": "sand", "textureScale": [24, 24]},
    "soil": {"shader": "lit", "color": [0.66, 0.46, 0.28, 1], "mainTexture": "sand", "textureScale": [3, 3]},
    "path": {"shader": "lit", "color": [0.9, 0.8, 0.58, 1], "mainTexture": "sand", "textureScale": [2, 6]},
    "water": {"shader": "water", "color": [0.33, 0.7, 0.95, 0.95], "mainTexture": "water", "textureScale": [40, 40]},
    "UpgradeRing": {"shader": "ring", "color": [1, 0.86, 0.25, 1], "floats": {"_Arc2": 360, "_Inner": 0.72}},
    "glow": {"shader": "unlit", "color": [1, 1, 1, 1]},
    "mark": {"shader": "unlit", "color": [1, 1, 1, 0.45]},
    "shade": {"shader": "unlit", "color": [0, 0, 0, 0.22]},
    "wood": {"shader": "lit", "color": [0.72, 0.5, 0.3, 1]},
    "panel": {"shader": "lit", "color": [0.13, 0.16, 0.24, 1]},
}


def write(name, scene):
    scene.write(os.path.join(TEMPLATES, name + ".json"))


def build_templates():
    """Every template the game and the level load."""
    # --- Carried items ----------------------------------------------------------------------------

    def piece(name, model, step, size, tag="Block", first_child=None):
        """A ground piece or money piece: trigger box one stack step tall, the Block, a bouncing model."""
        t = SceneFile()
        block = comp("Block", _speed=3.5, _anchorPoint1=[0, 2.2, 0], _anchorPoint2=[0, 1.6, 0], _stackMaterial="stack",
                     _limitTexture="limit", _textureTime=0.45)
        states = [pop_in("model", 0.35, 0.3, 1.25),
                  state("block_bounce", 0.25, [track("model", "localScale", key(0, [1.4, 0.7, 1.4]), key(0.12, [0.85, 1.25, 0.85]),
                                                     key(0.25, [1, 1, 1]))], layer=0)]
        t.obj(name, [comp("BoxCollider", isTrigger=True, size=[size[0], step, size[1]]), block,
                     comp("Animator", states=states)], tag=tag)
        if first_child:
            first_child(t, name)
        t.obj(name + "/model", [mesh(model, "piece")])
        write(name, t)


    piece("Gold", "wood_piece", WOOD_STEP, (0.62, 0.3))
    piece("WheatBundle", "wheat_bundle", WOOD_STEP, (0.62, 0.26))


    def money_band(t, root):
        # The pile hides a piece's first child; the paper band shows once the piece is carried.
        t.obj(root + "/Band", [mesh("money_band", "piece", shadows=False)])


    piece("Money", "money_piece", MONEY_STEP, (0.62, 0.36), tag=None, first_child=money_band)

    # --- Trees ------------------------------------------------------------------------------------

    t = SceneFile()
    t.obj("Chest", [comp("Tree", treeHealth=3, spawns=["Chest/Drop0", "Chest/Drop1", "Chest/Drop2"]),
                    comp("BoxCollider", size=[0.7, 3, 0.7], center=[0, 1.5, 0]), comp("CanopyFade"),
                    comp("Animator", states=[pop_in("model", 0.5, 0.15, 1.12)])], tag="Tree")
    t.obj("Chest/model", [mesh("tree_round")], rot=(0, 25, 0))
    for i, (x, z) in enumerate([(1.25, -0.35), (-1.2, -0.5), (0.2, -1.35)]):
        t.obj(f"Chest/Drop{i}", pos=(x, 0.14, z))
    write("Chest", t)

    # Wheat stubble: the cut stalks stay, a new plant grows over the cycle, swells once when ripe
    # and is cut again when the stubble's time is up (the level's growth timer equals the
    # stubble's lifetime). The plant's own grow state shows only in the frame of its cut.
    GROW = 9.0
    t = SceneFile()
    t.obj("Stubble", [comp("Trunk", _time=GROW),
                      comp("Animator", states=[state("regrow", GROW, [
                          track("plant", "localScale", key(0, [0.3, 0.03, 0.3]), key(0.6, [0.45, 0.12, 0.45]),
                                key(GROW * 0.78, [1, 1, 1]), key(GROW * 0.86, [1.12, 1.18, 1.12]),
                                key(GROW * 0.93, [1, 1, 1]), key(GROW, [1, 1, 1]))], default=True)])])
    t.obj("Stubble/cut", [mesh("wheat_cut")])
    t.obj("Stubble/plant", [mesh("wheat")])
    write("Stubble", t)

    # --- Coins and popups -------------------------------------------------------------------------

    t = SceneFile()
    t.obj("Coin", [comp("Coin"), comp("PhysicsBody", mass=0.1),
                   comp("BoxCollider", size=[0.5, 0.5, 0.1]),
                   comp("Animator", states=[state("spin", 0.6, [track("model", "localEulerAngles", key(0, [0, 0, 0]),
                                                                      key(0.3, [0, 180, 0]), key(0.6, [0, 360, 0]))],
                                                  loop=True, default=True)])], layer=LAYER_COIN)
    t.obj("Coin/model", [mesh("coin", shadows=True)])
    write("Coin", t)

    # The gold change popup: the game sets its text and colour, shrinks it and removes it.
    t = SceneFile()
    t.obj("PlusText", [comp("Canvas", renderMode=1, referenceWidth=260, referenceHeight=110, unitsPerPixel=0.012),
                       comp("PopupSpread"),
                       comp("Animator", states=[state("rise", 1.0, [track("Label", "localPosition", key(0, [0, 0, 0]),
                                                                          key(1.0, [0, 90, 0]))], default=True)])])
    label = text("+1", 84, (1, 0.92, 0.02, 1))
    label["fields"].update(outlineWidth=5, outlineColor=[0.25, 0.12, 0.02, 0.95])
    t.obj("PlusText/Label", [rect((260, 110)), label], rot=(50, 0, 0))
    write("PlusText", t)

    # The damage a hit took from the character, rising red over its head.
    t = SceneFile()
    t.obj("DamageText", [comp("Canvas", renderMode=1, referenceWidth=220, referenceHeight=110, unitsPerPixel=0.018),
                         comp("PopupSpread", width=0.35),
                         comp("Animator", states=[state("rise", 0.8, [track("Label", "localPosition", key(0, [0, 0, 0]),
                                                                            key(0.8, [0, 110, 0])),
                                                                      track("Label", "localScale", key(0, [1.5, 1.5, 1]),
                                                                            key(0.15, [1, 1, 1]), key(0.8, [0.8, 0.8, 1]))],
                                                        default=True)])])
    label = text("-1", 92, (1, 0.25, 0.2, 1))
    label["fields"].update(outlineWidth=6, outlineColor=[0.2, 0.02, 0.02, 0.95])
    t.obj("DamageText/Label", [rect((220, 110)), label], rot=(50, 0, 0))
    write("DamageText", t)

    # The level manager's coin image, made under the coin counter.
    t = SceneFile()
    t.obj("CoinImage", [rect((72, 72)), image((1, 1, 1, 1), sprite="icon_coin", raycast=False)])
    write("CoinImage", t)

    # An icon that flies into a chip at the top of the screen (the game sets its picture).
    t = SceneFile()
    t.obj("ChipFlyer", [rect((76, 76)), image((1, 1, 1, 1), sprite="icon_coin", raycast=False)])
    write("ChipFlyer", t)

    # The frame-rate counter, made when the settings first ask for it.
    t = SceneFile()
    t.obj("FrameRate", [comp("FPSCounter", _fontSize=20, _top=12, _fromBottom=True, _backing=[1, 1, 1, 0.72])])
    write("FrameRate", t)

    # One contributor's slot in the view kit's percent bar and pie: filled to its share.
    t = SceneFile()
    t.obj("PercentBarSlot", [rect((400, 40), anchor=(0, 0.5), pivot=(0, 0.5)), image((1, 1, 1, 1), fill=0, method=1, raycast=False)])
    write("PercentBarSlot", t)
    t = SceneFile()
    t.obj("PercentPieSlot", [rect((200, 200)), image((1, 1, 1, 1), fill=0, method=2, sprite="circle", raycast=False)])
    write("PercentPieSlot", t)

    # --- Effects ----------------------------------------------------------------------------------


    def burst(name, sound=None, **fields):
        """A particle burst; `sound` is (name, volume, seconds before it may start again)."""
        t = SceneFile()
        cue = comp("SoundCue", sound=sound[0], volume=sound[1], minInterval=sound[2]) if sound else None
        t.obj(name, [comp("ParticleBurst", **fields), cue])
        write(name, t)


    burst("Hit", count=14, speed=4, lifetime=0.55, size=0.16, color=[0.78, 0.55, 0.3, 1], endColor=[0.6, 0.4, 0.2, 0],
          spread=75, gravity=12)
    burst("Smoke", count=18, speed=2.2, lifetime=1.3, size=0.9, gravity=-1.2, drag=2.5, color=[0.97, 0.97, 0.95, 0.95],
          endColor=[0.9, 0.9, 0.9, 0], spread=80, shape=1)
    burst("DestroyParticle", count=14, speed=3, lifetime=0.6, size=0.22, color=[1, 0.9, 0.35, 1],
          endColor=[1, 0.6, 0.2, 0], spread=180, gravity=4, shape=1)
    burst("EnemyHit", count=10, speed=3.5, lifetime=0.4, size=0.16, color=[0.75, 0.35, 0.95, 1],
          endColor=[0.5, 0.2, 0.7, 0], spread=90)
    burst("WarriorHit", count=12, speed=3.5, lifetime=0.45, size=0.18, color=[1, 0.3, 0.25, 1],
          endColor=[1, 0.8, 0.3, 0], spread=90, shape=1)
    burst("DieParticle", count=36, speed=5, lifetime=1.4, size=0.3, color=[1, 0.4, 0.3, 1], endColor=[0.4, 0.4, 0.45, 0],
          spread=110, gravity=6)
    burst("TakeDamage_0", ("hit", 0.5, 0.09), count=10, speed=3, lifetime=0.5, size=0.16, color=[0.4, 0.7, 1, 1], endColor=[1, 1, 1, 0],
          spread=70, shape=1)
    burst("TakeDamage_1", ("hit", 0.5, 0.09), count=10, speed=3, lifetime=0.5, size=0.16, color=[1, 0.35, 0.3, 1], endColor=[1, 0.9, 0.4, 0],
          spread=70, shape=1)
    burst("ShootEffect", ("shot", 0.35, 0.07), count=8, speed=3.5, lifetime=0.22, size=0.22, color=[1, 0.95, 0.5, 1], endColor=[1, 0.5, 0.1, 0],
          spread=40, gravity=0, drag=4, shape=1)
    # An enemy falls: a pop of bright sparks round it.
    burst("KillPop", ("pop", 0.6, 0.06), count=22, speed=6.5, lifetime=0.5, size=0.22, color=[1, 0.95, 0.6, 1],
          endColor=[1, 0.45, 0.9, 0], spread=180, gravity=3, drag=3, shape=1)
    burst("Confetti", count=30, speed=6, lifetime=1.2, size=0.16, color=[1, 0.85, 0.2, 1], endColor=[0.3, 0.8, 1, 0],
          spread=45, gravity=9)

    # --- Units ------------------------------------------------------------------------------------


    def figure_states(body, legs, hop=0.06):
        """Idle breathing, a run cycle on the bool "IsRun" and a fall on "IsDie"."""
        l, r = legs
        return [
            state("idle", 1.6, [track(body, "localScale", key(0, [1, 1, 1]), key(0.8, [1.02, 0.98, 1.02]), key(1.6, [1, 1, 1]))],
                  loop=True, default=True),
            state("run", 0.44, [track(l, "localEulerAngles", key(0, [35, 0, 0]), key(0.22, [-35, 0, 0]), key(0.44, [35, 0, 0])),
                                track(r, "localEulerAngles", key(0, [-35, 0, 0]), key(0.22, [35, 0, 0]), key(0.44, [-35, 0, 0])),
                                track(body, "localPosition", key(0, [0, 0, 0]), key(0.11, [0, hop, 0]), key(0.22, [0, 0, 0]),
                                      key(0.33, [0, hop, 0]), key(0.44, [0, 0, 0]))],
                  loop=True, boolean="IsRun"),
            state("die", 0.5, [track("model", "localEulerAngles", key(0, [0, 0, 0]), key(0.5, [-88, 0, 0])),
                               track("model", "localPosition", key(0, [0, 0, 0]), key(0.5, [0, 0.15, 0]))],
                  layer=1, boolean="IsDie"),
        ]


    def unit(name, tag, layer, controller, body_mesh, leg_mesh, agent_speed, bar_color, checker_type):
        t = SceneFile()
        fields = dict(controller[1])
        fields.update({"Canvas": f"{name}/Bar", "hpImage": f"{name}/Bar/Fill", "hpEffectImage": f"{name}/Bar/Trail",
                       "FirePoint": f"{name}/FirePoint", "animator": name})
        t.obj(name, [comp(controller[0], **fields),
                     comp("Animator", states=figure_states("model/body", ("model/legL", "model/legR"))),
                     comp("NavAgent", speed=agent_speed, radius=0.45, height=1.8, acceleration=20, stoppingDistance=0.1),
                     comp("PhysicsBody", mass=1, useGravity=False, isKinematic=True),
                     comp("CapsuleCollider", radius=0.45, height=1.8, center=[0, 0.9, 0]),
                     comp("ShootController")], tag=tag, layer=layer)
        t.obj(f"{name}/model")
        t.obj(f"{name}/model/body", [mesh(body_mesh)], pos=(0, 0.55, 0))
        t.obj(f"{name}/model/legL", [mesh(leg_mesh)], pos=(-0.13, 0.55, 0))
        t.obj(f"{name}/model/legR", [mesh(leg_mesh)], pos=(0.13, 0.55, 0))
        t.obj(f"{name}/FirePoint", pos=(0.24, 0.92, 0.75))
        # The checker child: the volume's radius follows the tuning's targeting range. Nothing
        # listens to it, and at that range every unit's volume would overlap every other's, so it
        # stays out of physics.
        sensor = comp("SphereCollider", isTrigger=True, radius=1, center=[0, 1, 0])
        sensor["enabled"] = False
        t.obj(f"{name}/Checker", [comp("EnemyChecker", type=checker_type), sensor], layer=LAYER_SENSOR)
        hp_bar(t, f"{name}/Bar", (0, 2.25, 0), width=110, height=18, color=bar_color, active=False)
        write(name, t)


    unit("SoldierBoy", "Warrior", LAYER_WARRIOR, ("GuardController", {}), "soldier_body", "soldier_leg", 5,
         (0.3, 0.6, 1, 1), 0)
    unit("Enemy", "Enemy", LAYER_ENEMY, ("Enemy", {}), "enemy_body", "enemy_leg", 10, (1, 0.3, 0.3, 1), 1)

    # A bullet: a small glowing slug with a trigger volume, moved kinematically so its contacts count.
    t = SceneFile()
    t.obj("Bullet", [comp("BulletController"), comp("PhysicsBody", mass=0.05, useGravity=False, isKinematic=True),
                     comp("SphereCollider", isTrigger=True, radius=0.22)], layer=LAYER_ENEMY_BULLET)
    t.obj("Bullet/model", [mesh("bullet", "glow", shadows=False)])
    write("Bullet", t)


def main():
    os.makedirs(TEMPLATES, exist_ok=True)
    os.makedirs(MATERIALS, exist_ok=True)
    build_templates()
    for name, data in MATERIAL_DATA.items():
        with open(os.path.join(MATERIALS, name + ".json"), "w") as f:
            json.dump(data, f)
            f.write("\n")
    print("wrote templates to", os.path.normpath(TEMPLATES), "and materials to", os.path.normpath(MATERIALS))


if __name__ == "__main__":
    main()
