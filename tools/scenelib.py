"""Small builders for scene and template files (assets/scenes, assets/templates).

A scene file is {"objects": [...]}: every object has a path (names joined by "/"), optional
tag, layer, active flag and local transform, and a list of components with their fields.
References to other objects are paths inside the same file; assets are named by file name.

Every component written is checked against the fields the game declares (`basedefence
--schema`, from the built program: BD_APP_BINARY or build/basedefence): a key no field has, a
value of the wrong type or outside its bounds stops the generator. A value equal to the
field's default in the code is left out, so a default lives in one place, the component's
declaration. The physics layers come from the same list (LAYER_PLAYER is the layer the game
names "Player"). BD_ASSETS_OUT writes the files somewhere other than assets/.
"""
import difflib
import json
import os
import struct
import subprocess

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
ASSETS = os.environ.get("BD_ASSETS_OUT") or os.path.join(ROOT, "assets")
BINARY = os.environ.get("BD_APP_BINARY") or os.path.join(ROOT, "build", "basedefence")


class SchemaError(Exception):
    """A component written otherwise than the game declares it."""


_schema = None


def schema():
    """The game's components and layers, as the built program prints them."""
    global _schema
    if _schema is None:
        if not os.path.exists(BINARY):
            raise SystemExit(f"{BINARY} is missing: the generators check what they write against the built "
                             "program's fields (cmake --build build), or set BD_APP_BINARY")
        _schema = json.loads(subprocess.run([BINARY, "--schema"], check=True, capture_output=True, text=True).stdout)
    return _schema


def layer(name):
    """The physics layer the game calls `name`."""
    layers = schema()["layers"]
    if name not in layers:
        raise SchemaError(f"no physics layer is named {name!r}; the game names {sorted(layers)}")
    return layers[name]


def __getattr__(name):
    # LAYER_ENEMY_BULLET is the layer named "EnemyBullet", read when first asked for.
    if name.startswith("LAYER_"):
        return layer("".join(part.capitalize() for part in name[len("LAYER_"):].split("_")))
    raise AttributeError(name)


def _float32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def _is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def _same(field, value, default):
    """Whether `value` reads as the field's default."""
    kind = field["type"]
    if kind == "float":
        return _is_number(value) and _is_number(default) and _float32(value) == _float32(default)
    if kind in ("vec2", "vec3", "color", "quat"):
        if kind == "color" and len(value) == 3:
            value = list(value) + [1]
        return len(value) == len(default) and all(_float32(a) == _float32(b) for a, b in zip(value, default))
    if kind == "record":
        return all(f["name"] not in value or _same(f, value[f["name"]], f["default"]) for f in field["fields"])
    if kind == "list":
        return len(value) == len(default) and all(_same(field["element"], a, b) for a, b in zip(value, default))
    return value == default


def _check(field, value, where):
    """Raises SchemaError unless `value` is what `field` reads; returns it as it is written, with
    the defaults of records left out."""
    kind = field["type"]
    numbers = list(value) if isinstance(value, (list, tuple)) else None
    sizes = {"vec2": (2,), "vec3": (3,), "color": (3, 4), "quat": (4,)}
    if kind == "bool" and isinstance(value, bool) or kind == "string" and isinstance(value, str):
        return value
    if kind == "int" and isinstance(value, int) and not isinstance(value, bool) or kind == "float" and _is_number(value):
        low, high, least = field.get("min"), field.get("max"), field.get("atLeast")
        if low is not None and value < low or high is not None and value > high:
            raise SchemaError(f"{where}: {value} is out of range ({low} to {high})")
        if least is not None and value < least:
            raise SchemaError(f"{where}: {value} is below {least}, the least the game takes")
        return value
    if kind in sizes and numbers is not None and len(numbers) in sizes[kind] and all(map(_is_number, numbers)):
        return value
    if kind in ("reference", "asset") and (value is None or isinstance(value, str)):
        return value
    if kind == "list" and numbers is not None:
        return [_check(field["element"], v, f"{where}[{i}]") for i, v in enumerate(numbers)]
    if kind == "record" and isinstance(value, dict):
        return _fields(field["fields"], value, where)
    raise SchemaError(f"{where}: expected {kind}, got {value!r}")


def _fields(declared, given, where):
    by_name = {f["name"]: f for f in declared}
    for f in declared:
        for old in f.get("aliases", []):
            by_name[old] = f
    out = {}
    for key, value in given.items():
        if key not in by_name:
            near = difflib.get_close_matches(key, list(by_name), n=1)
            raise SchemaError(f"{where}: no field {key!r}" + (f" (did you mean {near[0]}?)" if near else ""))
        f = by_name[key]
        value = _check(f, value, f"{where}.{key}")
        if not _same(f, value, f["default"]):
            out[key] = value
    return out


def checked(kind, fields):
    """The fields of a component of type `kind` as they are written: checked against the game's
    declaration, those equal to their default left out."""
    components = schema()["components"]
    if kind not in components:
        near = difflib.get_close_matches(kind, list(components), n=1)
        raise SchemaError(f"no component {kind!r}" + (f" (did you mean {near[0]}?)" if near else ""))
    return _fields(components[kind]["fields"], fields, kind)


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
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump({"objects": self.objects}, f, indent=1)
            f.write("\n")
        return len(self.objects)


def comp(kind, **fields):
    c = {"type": kind}
    fields = checked(kind, fields)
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
