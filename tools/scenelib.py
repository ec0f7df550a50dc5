"""Small builders for scene and template files (assets/scenes, assets/templates).

A scene file is {"objects": [...]}: every object has a path (names joined by "/"), optional
tag, layer, active flag and local transform, and a list of components with their fields.
References to other objects are paths inside the same file; assets are named by file name.
"""
import json
import os

ASSETS = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "assets"))


# Physics layers (the level's PhysicsSettings lists which pairs ignore each other); the game
# itself puts warriors on 3 and warrior bullets on 15.
LAYER_PLAYER = 6
LAYER_COIN = 8
LAYER_SENSOR = 9
LAYER_ENEMY_BULLET = 10
LAYER_ENEMY = 11
LAYER_WARRIOR = 3
LAYER_WARRIOR_BULLET = 15


class SceneFile:
    """Collects objects in file order; parents must come before their children."""

    def __init__(self):
        self.objects = []
        self.paths = set()

    def obj(self, path, components=(), pos=None, rot=None, scale=None, tag=None, layer=None, active=None):
        parent = path.rsplit("/", 1)[0] if "/" in path else None
        assert parent is None or parent in self.paths, f"{path} comes before its parent"
        assert path not in self.paths, f"{path} appears twice"
        o = {"path": path}
        if tag:
            o["tag"] = tag
        if layer is not None:
            o["layer"] = layer
        if active is not None:
            o["activeSelf"] = active
        if pos is not None:
            o["localPosition"] = [round(float(v), 4) for v in pos]
        if rot is not None:
            o["localEulerAngles"] = [round(float(v), 4) for v in rot]
        if scale is not None:
            s = list(scale) if isinstance(scale, (list, tuple)) else [scale] * 3
            o["localScale"] = [round(float(v), 4) for v in s]
        o["components"] = [c for c in components if c]
        self.objects.append(o)
        self.paths.add(path)
        return path

    def write(self, path):
        with open(path, "w") as f:
            json.dump({"objects": self.objects}, f, indent=1)
            f.write("\n")
        return len(self.objects)


def comp(kind, **fields):
    c = {"type": kind}
    if fields:
        c["fields"] = fields
    return c


def mesh(name, material="white", shadows=True):
    return comp("MeshRenderer", mesh=name, material=material, castShadows=shadows)


def rect(size, anchor=(0.5, 0.5), pos=(0, 0), pivot=(0.5, 0.5)):
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor), pivot=list(pivot),
                sizeDelta=list(size), anchoredPosition=list(pos))


def stretch(margin=0):
    """A rectangle filling its parent, `margin` pixels in from every edge."""
    return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                sizeDelta=[-2 * margin, -2 * margin], anchoredPosition=[0, 0])


# Text alignment codes: 0 upper left ... 4 middle centre ... 8 lower right.
LEFT, CENTER, RIGHT = 3, 4, 5


def text(value, size=40, color=(1, 1, 1, 1), align=CENTER, bold=True):
    return comp("Text", text=value, fontSize=size, color=list(color), alignment=align, bold=bold)


def image(color, fill=None, method=0, sprite=None, raycast=None):
    f = {"color": list(color)}
    if sprite:
        f["sprite"] = sprite
    if fill is not None:
        f["fillMethod"] = method
        f["fillAmount"] = fill
    if raycast is not None:
        f["raycastTarget"] = raycast
    return comp("Image", **f)


# --- Animation --------------------------------------------------------------------------------

def key(t, v):
    return {"time": t, "value": list(v)}


def track(target, prop, *keys):
    return {"target": target, "property": prop, "keys": list(keys)}


def state(name, duration, tracks, layer=0, loop=False, default=False, trigger=None, boolean=None, bool_value=True):
    s = {"name": name, "layer": layer, "duration": duration, "loop": loop, "tracks": tracks}
    if default:
        s["default"] = True
    if trigger:
        s["trigger"] = trigger
    if boolean:
        s["bool"] = boolean
        s["boolValue"] = bool_value
    return s


def pop_in(target, duration=0.45, start=0.2, over=1.15):
    """A default state that grows `target` from `start` past full size and settles at 1."""
    return state("appear", duration, [track(target, "localScale", key(0, [start] * 3), key(duration * 0.65, [over] * 3),
                                            key(duration, [1, 1, 1]))], default=True)


# --- Recurring pieces -------------------------------------------------------------------------

def hp_bar(scene, path, pos, width=120, height=16, color=(0.3, 0.85, 0.3, 1), active=None, closes=True):
    """A unit's hit-point bar: a world canvas with a dark back, a trailing image and the health."""
    scene.obj(path, [comp("Canvas", renderMode=1, referenceWidth=width + 8, referenceHeight=height + 8,
                          unitsPerPixel=0.01),
                     comp("HPBarClose") if closes else None], pos=pos, active=active)
    scene.obj(path + "/Back", [rect((width + 8, height + 8)), image((0.08, 0.08, 0.1, 0.85))])
    scene.obj(path + "/Trail", [rect((width, height)), image((1, 0.95, 0.85, 1), 1, 1)])
    scene.obj(path + "/Fill", [rect((width, height)), image(color, 1, 1)])
    return path


def world_label(scene, path, value, pos, size=64, color=(1, 1, 1, 1), width=300, height=100, tilt=55, back=None):
    """A world-space label tilted towards the follow camera, on a rounded backing when `back`
    is a colour, that grows when the view stands far off so it stays readable; returns the path
    of its text."""
    scene.obj(path, [comp("Canvas", renderMode=1, referenceWidth=width, referenceHeight=height, unitsPerPixel=0.01),
                     comp("LabelFloor")],
              pos=pos, rot=(tilt, 0, 0))
    if back:
        scene.obj(path + "/Back", [rect((width, height)), image(back, sprite="chip", raycast=False)])
    return scene.obj(path + "/Text", [rect((width, height)), text(value, size, color)])
