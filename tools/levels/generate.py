#!/usr/bin/env python3
"""Writes the level files under assets/levels/ from the short descriptions below.

The JSON files are what the game loads and what the level checker proves; this script only saves
typing the same rope unit, locker and crate objects over and over. Edit a description, run
`python3 tools/levels/generate.py`, then `make levels` to prove the result. Coordinates are the
level slot's: the bed's top surface at y 0, its centre at x 0 and z 0; the bed spans x -1.2..1.2
and z -2.5..2.5 and the truck drives towards +z.
"""
import json
import math
import os
import re

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "levels")
ROPE_COLOURS = ["#FF7A00", "#00B3A4", "#F0386B", "#6A4CFF", "#2E2E2E"]
ROAD_GROUP = 2  # the scene's road: ropes hang over it without dragging on it
ALL_BUT_ROAD = 0xFFFFFFFF & ~ROAD_GROUP


def colour(hex_colour):
    """A palette entry as the renderer takes it: sRGB channels 0..1."""
    h = hex_colour.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255, 3) for i in (0, 2, 4)] + [1]


def material(name):
    return "materials/" + name + ".material.json"


def renderer(mesh, mat):
    return {"type": "MeshRenderer", "mesh": mesh, "sharedMaterials": [material(mat)]}


BOX, SPHERE, CYLINDER, CAPSULE, TORUS = 0, 10, 20, 30, 60
# The game camera's tilt (degrees down): a ring turned by it shows the camera its hole.
CAMERA_PITCH = 40
RING_SIZE = 0.5  # across, metres; its hole takes the 0.3 m lock end


class Level:
    def __init__(self, number, comment, ride):
        self.number = number
        self.objects = [{"$comment": comment, "id": "root", "name": "Level%02d" % number,
                         "components": [dict(type="RideProfile", **ride)]}]
        self.ropes = 0
        self.lockers = 0
        self.cargo = 0

    def rope(self, pin, lock, length, comment=None):
        """A rope unit pinned at `pin` (x, y, z) whose lock end waits at `lock` (x, y, z).

        The unit's object sits at the lock end's z (its drag plane), level with the pin."""
        i = self.ropes
        self.ropes += 1
        r, p, k, s = "rope%d" % i, "pin%d" % i, "lock%d" % i, "ropeSim%d" % i
        unit = {"id": r, "name": "Rope%d" % i, "parent": "#root", "position": [pin[0], pin[1], lock[2]],
                "components": [{"type": "RopeUnit", "_pin": "#" + p, "_lock": "#" + k, "_rope": "#%s/Rope" % s,
                                "useCustomColor": True, "customColor": colour(ROPE_COLOURS[i % len(ROPE_COLOURS)]),
                                "localZDepth": lock[2], "tweenTimeLocker": 0.6}]}
        if comment:
            unit["$comment"] = comment
        self.objects += [
            unit,
            {"id": p, "name": "Pin", "parent": "#" + r, "position": [0, 0, pin[2] - lock[2]], "scale": [0.16, 0.08, 0.16],
             "components": [{"type": "MeshRenderer", "mesh": CYLINDER,
                             "sharedMaterials": [material("pin_metal"), material("rope_orange")]}]},
            {"$comment": "The grab handle: its presses go on to the rope unit. Drawn at 0.3 of its size; the collider's radius is in that scale.",
             "id": k, "name": "Lock", "parent": "#" + r, "position": [lock[0] - pin[0], lock[1] - pin[1], 0],
             "scale": [0.3, 0.3, 0.3],
             "components": [renderer(SPHERE, "lock"), {"type": "SphereCollider", "trigger": True, "radius": 1.0},
                            {"type": "OnMouseRedirector", "target": "#" + r}]},
            {"id": s, "name": "RopeSim", "parent": "#" + r, "active": False,
             "components": [{"type": "Rope", "pin": "#" + p, "lockEnd": "#" + k, "length": length,
                             "mask": ALL_BUT_ROAD}, renderer(CYLINDER, "rope_orange")]},
        ]
        self.post("pinPost%d" % i, "#" + r, [0, 0, pin[2] - lock[2]], pin[1], "pin_metal")

    def post(self, ident, parent, top, height, mat):
        """A stake from the bed's surface up to `top` (in the parent's frame), `height` long, so
        the parent's own y is `height - top[1]` above the bed: what a pin or a locker stands on.
        Looks only."""
        if height < 0.05:
            return
        self.objects.append({"id": ident, "name": "Post", "parent": parent,
                             "position": [top[0], top[1] - height / 2, top[2]], "scale": [0.07, height / 2, 0.07],
                             "components": [{"type": "MeshRenderer", "mesh": CYLINDER, "sharedMaterials": [material(mat)],
                                             "castShadows": False}]})

    def locker(self, at, comment=None):
        """A free anchor at `at`: a yellow ring on a dark post, taking a lock end dropped on it."""
        i = self.lockers
        self.lockers += 1
        l, a = "locker%d" % i, "locker%dAnchor" % i
        o = {"id": l, "name": "Locker%d" % i, "parent": "#root", "position": list(at),
             "components": [{"type": "SphereCollider", "trigger": True, "radius": 0.35},
                            {"type": "Locker", "lockAnchor": "#" + a, "localZDepth": at[2]}]}
        if comment:
            o["$comment"] = comment
        self.objects += [o, {"id": a, "name": "Anchor", "parent": "#" + l},
                         {"id": l + "Ring", "name": "Ring", "parent": "#" + l, "rotation": [CAMERA_PITCH, 0, 0],
                          "scale": [RING_SIZE] * 3, "components": [renderer(TORUS, "locker_ring")]}]
        # The post meets the bottom of the tilted ring's tube instead of showing through its hole.
        tilt = math.radians(CAMERA_PITCH)
        reach = 0.4 * RING_SIZE
        bottom = [0, round(-reach * math.cos(tilt), 3), round(-reach * math.sin(tilt), 3)]
        self.post(l + "Post", "#" + l, bottom, at[1] + bottom[1], "locker_post")

    # What the game-over window calls each kind when it falls off.
    CARGO_LABELS = {"crate": "crate", "box": "box", "barrel": "barrel", "fragile": "fragile box"}

    def box(self, at, size, mass=2.0, kind="crate", friction=0.7, comment=None):
        """A box of cargo standing at `at` (its bottom centre); `kind` is its look: crate, box, barrel or fragile."""
        i = self.cargo
        self.cargo += 1
        o = {"id": "cargo%d" % i, "name": "Cargo%d" % i, "tag": "Cargo", "parent": "#root",
             "position": [at[0], at[1] + size[1] / 2, at[2]], "scale": list(size),
             "components": [renderer(BOX, "cargo_" + kind), {"type": "RigidBody", "mass": mass},
                            {"type": "BoxCollider", "size": [1, 1, 1], "friction": friction},
                            {"type": "CargoLabel", "label": self.CARGO_LABELS[kind]}]}
        if comment:
            o["$comment"] = comment
        self.objects.append(o)

    def passenger(self, at, comment=None):
        """A standing passenger, copied in from templates/passenger.json (a jointed ragdoll,
        animated and held until the ride starts, then limp), feet at `at`."""
        i = self.cargo
        self.cargo += 1
        prefix = "passenger%d_" % i
        with open(os.path.join(ROOT, "..", "templates", "passenger.json")) as f:
            template = json.load(f)["objects"]

        def rewire(value):
            if isinstance(value, str) and value.startswith("#"):
                return "#" + prefix + value[1:]
            if isinstance(value, list):
                return [rewire(v) for v in value]
            if isinstance(value, dict):
                return {k: rewire(v) for k, v in value.items()}
            return value

        for o in template:
            o = rewire(o)
            o["id"] = prefix + o["id"]
            if "parent" not in o:
                o["parent"] = "#root"
                o["name"] = "Passenger%d" % i
                o["position"] = list(at)
                if comment:
                    o["$comment"] = comment
            self.objects.append(o)

    def check_spacing(self):
        """Lock ends and lockers closer than a finger's width apart steal each other's presses
        and drops; refuse such a level before it is written."""
        points = []
        for o in self.objects:
            kinds = [c["type"] for c in o.get("components", [])]
            if "Locker" in kinds:
                points.append((o["name"], o["position"]))
            if "OnMouseRedirector" in kinds:
                unit = next(u for u in self.objects if u["id"] == o["parent"][1:])
                points.append(("lock of " + unit["name"],
                               [unit["position"][0] + o["position"][0], unit["position"][1] + o["position"][1],
                                unit["position"][2]]))
        for i, (a, pa) in enumerate(points):
            for b, pb in points[i + 1:]:
                if abs(pa[2] - pb[2]) < 0.3 and ((pa[0] - pb[0]) ** 2 + (pa[1] - pb[1]) ** 2) ** 0.5 < 0.7:
                    raise SystemExit("level %d: %s and %s are closer than 0.7 m" % (self.number, a, b))

    def write(self, winning):
        self.check_spacing()
        name = "level_%02d" % self.number
        with open(os.path.join(ROOT, name + ".json"), "w") as f:
            json.dump({"objects": self.objects}, f, indent=1)
            f.write("\n")
        with open(os.path.join(ROOT, name + ".level.json"), "w") as f:
            json.dump({"levelSetup": "levels/%s.json" % name, "winningAssignment": winning}, f)
            f.write("\n")


def ride(top_speed, keys, seconds=8.0):
    return {"curve": keys, "travelTime": seconds, "maxMovementSpeed": top_speed}


# Rides. Each throws untied cargo off the back: a hard launch, or a reverse that brakes hard.
LAUNCH = [[0, 0, 0, 0], [0.08, 1, 0, 0], [0.8, 1, 0, 0], [1, 0, 0, 0]]
HARD_LAUNCH = [[0, 0, 0, 0], [0.06, 1, 0, 0], [0.8, 1, 0, 0], [1, 0, 0, 0]]
# Forward, a stop, back up, then a hard brake while reversing.
# Gentle enough that the cargo stays against its ropes until the brake, which is not.
REVERSE_BRAKE = [[0, 0, 0, 0], [0.15, 0.3, 0, 0], [0.28, 0, 0, 0], [0.55, -1, 0, 0], [0.61, 0, 0, 0], [1, 0, 0, 0]]

LEFT, RIGHT = -1.4, 1.4


def strap(lv, plane, height, side=LEFT, length=2.82, drop=0.8, out=0.06):
    """A rope pinned on one side of the bed at `height`, in the plane z = `plane`; untied, its lock
    end waits `drop` below the pin and `out` further out, outside the bed."""
    lv.rope((side, height, plane), (side * (1 + out / abs(side)), height - drop, plane), length)


LEVELS = []


def level(fn):
    """Adds a level description to the play order: the order of the definitions below."""
    LEVELS.append(fn)
    return fn


@level
def tutorial(n):
    lv = Level(n, "Tutorial: one crate near the tailgate, one rope, one locker. The launch throws the crate off unless the rope is tied behind it.", ride(6, LAUNCH))
    strap(lv, -2.2, 0.5)
    lv.locker((RIGHT, 0.5, -2.2))
    lv.box((0, 0, -1.5), (1.2, 0.8, 0.8))
    return lv, [0]


@level
def decoy_on_its_own_side(n):
    lv = Level(n, "Two lockers: the one on the rope's own side holds nothing.", ride(6, LAUNCH))
    strap(lv, -2.2, 0.5)
    lv.locker((LEFT, 1.1, -2.2), "decoy: on the pin side")
    lv.locker((RIGHT, 0.5, -2.2))
    lv.box((0, 0, -1.5), (1.2, 0.8, 0.8))
    return lv, [1]


@level
def long_load(n):
    lv = Level(n, "One long crate from the tailgate forward: one rope, three lockers to choose from.", ride(7, HARD_LAUNCH))
    strap(lv, -2.3, 0.55)
    lv.locker((LEFT, 1.2, -2.3), "decoy: the pin's side")
    lv.locker((RIGHT, 0.6, -2.3))
    lv.locker((RIGHT, 1.9, -2.3), "too high: the rope passes over the crate")
    lv.box((0, 0, -0.8), (1.6, 0.9, 2.6), mass=4.0)
    return lv, [1]


@level
def tall_crate(n):
    lv = Level(n, "A tall crate topples over a low rope: only the high locker holds it.", ride(6, LAUNCH))
    strap(lv, -2.0, 0.9)
    lv.locker((RIGHT, 0.3, -2.0), "too low: the crate tips over the rope")
    lv.locker((RIGHT, 1.3, -2.0))
    lv.box((0, 0, -1.6), (0.8, 1.6, 0.6), mass=2.5)
    return lv, [1]


@level
def passenger(n):
    lv = Level(n, "A passenger who goes limp when the truck moves off: two ropes crossed behind them hold the legs and the chest; side by side they let the passenger fold over.", ride(5, LAUNCH))
    strap(lv, -1.9, 0.4)
    strap(lv, -1.9, 1.15, out=0.8)
    lv.locker((RIGHT, 0.4, -1.9))
    lv.locker((RIGHT, 1.15, -1.9))
    lv.passenger((0, 0, -1.6))
    return lv, [-1, 0]


@level
def two_in_a_row(n):
    lv = Level(n, "Two crates one behind the other, a rope for each.", ride(6, LAUNCH))
    strap(lv, -2.2, 0.5)
    strap(lv, -0.3, 0.5, RIGHT)
    lv.locker((RIGHT, 0.5, -2.2))
    lv.locker((LEFT, 0.5, -0.3))
    lv.box((0, 0, -1.5), (1.2, 0.8, 0.8))
    lv.box((0, 0, 0.4), (1.2, 0.8, 0.8), kind="box")
    return lv, [0, 1]


@level
def stack(n):
    lv = Level(n, "A stack: a rope behind each box, low for the bottom one and high for the top one.", ride(6, LAUNCH))
    strap(lv, -2.2, 0.25)
    strap(lv, -2.2, 0.95, out=0.8)
    lv.locker((RIGHT, 0.25, -2.2))
    lv.locker((RIGHT, 0.95, -2.2))
    lv.box((0, 0, -1.6), (1.4, 0.6, 0.8))
    lv.box((0, 0.6, -1.6), (1.0, 0.5, 0.6), mass=1.0, kind="box")
    return lv, [0, 1]


@level
def high_and_low(n):
    lv = Level(n, "A tall crate, two ropes pinned high and low on one side, lockers high and low: a rope at the top holds.", ride(6.5, HARD_LAUNCH))
    strap(lv, -2.2, 1.2)
    strap(lv, -2.2, 0.35)
    lv.locker((RIGHT, 0.35, -2.2))
    lv.locker((RIGHT, 1.2, -2.2))
    lv.box((0, 0, -1.7), (0.9, 1.8, 0.6), mass=2.5)
    return lv, [1, -1]


@level
def reverse_brake(n):
    lv = Level(n, "Reverse, then a hard brake: two crates, two ropes, a decoy.", ride(6, REVERSE_BRAKE))
    strap(lv, -2.2, 0.5)
    strap(lv, -0.5, 0.5, RIGHT, out=0.7)
    lv.locker((RIGHT, 0.5, -2.2))
    lv.locker((LEFT, 0.5, -0.5))
    lv.locker((RIGHT, 1.2, -0.5), "decoy: on the second rope's side")
    lv.box((0, 0, -1.6), (1.2, 0.8, 0.8))
    lv.box((0, 0, 0.2), (1.2, 0.8, 0.8), kind="box")
    return lv, [0, -1]


@level
def three_in_a_row(n):
    lv = Level(n, "Three crates down the bed and three ropes.", ride(6.5, HARD_LAUNCH))
    strap(lv, -2.2, 0.5)
    strap(lv, -0.6, 0.5, RIGHT, out=0.7)
    strap(lv, 1.0, 0.5, RIGHT, out=0.7)
    lv.locker((RIGHT, 0.5, -2.2))
    lv.locker((LEFT, 0.5, -0.6))
    lv.locker((LEFT, 0.5, 1.0))
    lv.box((0, 0, -1.6), (1.2, 0.8, 0.7))
    lv.box((0, 0, 0.0), (1.2, 0.8, 0.7), kind="box")
    lv.box((0, 0, 1.6), (1.2, 0.8, 0.7), kind="barrel")
    return lv, [0, 1, 2]


@level
def side_by_side(n):
    lv = Level(n, "Two crates side by side, a rope from each side to a post in the middle.", ride(6, LAUNCH))
    strap(lv, -2.3, 0.45, length=1.5)
    strap(lv, -1.95, 0.45, RIGHT, length=1.5)
    lv.locker((0, 0.25, -2.3), "the middle post, low, for the left rope")
    lv.locker((0, 0.8, -1.95), "the middle post, high, for the right rope")
    lv.locker((RIGHT, 1.2, -2.3), "decoy: across over the right crate")
    lv.box((-0.6, 0, -1.45), (0.9, 0.7, 0.7))
    lv.box((0.6, 0, -1.45), (0.9, 0.7, 0.7), kind="box")
    return lv, [0, 1]


@level
def fragile_tower(n):
    lv = Level(n, "A tower of three boxes: each needs its own rope at its own height.", ride(7, LAUNCH))
    strap(lv, -2.2, 0.25)
    strap(lv, -2.2, 0.95, out=0.8)
    strap(lv, -1.9, 1.25, drop=0.5)
    lv.locker((RIGHT, 0.25, -2.2))
    lv.locker((RIGHT, 0.95, -2.2))
    lv.locker((RIGHT, 1.5, -1.9))
    lv.box((0, 0, -1.6), (1.4, 0.5, 0.8))
    lv.box((0, 0.5, -1.6), (1.1, 0.45, 0.7), mass=1.2, kind="box")
    lv.box((0, 0.95, -1.6), (0.8, 0.45, 0.6), mass=0.8, kind="fragile")
    return lv, [-1, 0, 1]


@level
def passenger_and_crate(n):
    lv = Level(n, "A passenger at the back and a crate ahead of them.", ride(5, LAUNCH))
    strap(lv, -1.9, 0.4)
    strap(lv, -1.9, 1.15, out=0.8)
    strap(lv, 0.3, 0.6, out=1.6)
    lv.locker((RIGHT, 0.4, -1.9))
    lv.locker((RIGHT, 1.15, -1.9))
    lv.locker((RIGHT, 0.9, 0.3))
    lv.passenger((0, 0, -1.6))
    lv.box((0, 0, 1.0), (1.2, 0.8, 0.8))
    return lv, [-1, 0, -1]


@level
def heavy_launch(n):
    lv = Level(n, "A heavy crate and the hardest launch yet: two ropes, four lockers.", ride(7, HARD_LAUNCH))
    strap(lv, -2.3, 0.35)
    strap(lv, -2.3, 1.15, RIGHT, out=0.8)
    lv.locker((RIGHT, 0.35, -2.3))
    lv.locker((LEFT, 1.15, -2.3))
    lv.locker((RIGHT, 1.7, -2.3), "too high")
    lv.locker((LEFT, 2.0, -2.3), "decoy: the first rope side")
    lv.box((0, 0, -1.7), (1.6, 1.2, 0.8), mass=6.0)
    return lv, [0, 1]


@level
def two_stacks(n):
    lv = Level(n, "A stack at the tailgate and another behind the cab, then reverse and brake.", ride(6.5, REVERSE_BRAKE))
    strap(lv, -2.2, 0.25)
    strap(lv, -2.2, 0.95, out=0.8)
    strap(lv, 0.3, 0.5, RIGHT, out=1.2)
    lv.locker((RIGHT, 0.25, -2.2))
    lv.locker((RIGHT, 0.95, -2.2))
    lv.locker((LEFT, 0.5, 0.3))
    lv.locker((LEFT, 1.2, 0.3), "decoy")
    lv.box((0, 0, -1.6), (1.4, 0.6, 0.8))
    lv.box((0, 0.6, -1.6), (1.0, 0.5, 0.6), mass=1.0, kind="box")
    lv.box((0, 0, 1.0), (1.4, 0.6, 0.8), kind="barrel")
    lv.box((0, 0.6, 1.0), (1.0, 0.5, 0.6), mass=1.0, kind="fragile")
    return lv, [1, 0, -1]


@level
def tall_pair(n):
    lv = Level(n, "Two tall crates side by side: each needs a high rope to the middle post.", ride(6.5, LAUNCH))
    strap(lv, -2.3, 1.1, length=1.5)
    strap(lv, -1.95, 1.1, RIGHT, length=1.5)
    lv.locker((0, 0.35, -2.3), "too low")
    lv.locker((0, 1.1, -2.3))
    lv.locker((0, 1.45, -1.95))
    lv.box((-0.6, 0, -1.5), (0.8, 1.5, 0.6), mass=2.5)
    lv.box((0.6, 0, -1.5), (0.8, 1.5, 0.6), mass=2.5, kind="box")
    return lv, [1, 2]


@level
def crossing(n):
    lv = Level(n, "Two ropes pinned high and low, lockers high and low, a tall crate on a wide one.", ride(7, HARD_LAUNCH))
    strap(lv, -2.2, 0.3)
    strap(lv, -2.2, 1.3, out=0.8)
    lv.locker((RIGHT, 1.3, -2.2))
    lv.locker((RIGHT, 0.3, -2.2))
    lv.locker((RIGHT, 2.0, -2.2), "too high")
    lv.box((0, 0, -1.6), (1.6, 0.6, 0.8), mass=3.0)
    lv.box((0, 0.6, -1.6), (0.7, 1.1, 0.5), mass=1.5, kind="fragile")
    return lv, [1, 0]


@level
def full_bed(n):
    lv = Level(n, "A full bed: a stack, a crate and a tall crate, three ropes, five lockers.", ride(7, HARD_LAUNCH))
    strap(lv, -2.2, 0.25)
    strap(lv, -2.2, 0.95, out=0.8)
    strap(lv, 0.6, 1.2, RIGHT, out=1.2)
    lv.locker((RIGHT, 0.25, -2.2))
    lv.locker((RIGHT, 0.95, -2.2))
    lv.locker((RIGHT, 1.75, -2.2), "too high")
    lv.locker((LEFT, 1.2, 0.6))
    lv.locker((LEFT, 0.3, 0.6), "too low for the tall crate")
    lv.box((0, 0, -1.6), (1.4, 0.6, 0.8))
    lv.box((0, 0.6, -1.6), (1.0, 0.5, 0.6), mass=1.0, kind="box")
    lv.box((0, 0, 1.2), (0.9, 1.5, 0.6), mass=2.5, kind="barrel")
    return lv, [0, 1, 3]


@level
def reverse_tower(n):
    lv = Level(n, "The tower again, with a reverse and a hard brake.", ride(7, REVERSE_BRAKE))
    strap(lv, -2.2, 0.25)
    strap(lv, -2.2, 0.95, out=0.8)
    strap(lv, -1.9, 1.25, drop=0.5)
    lv.locker((RIGHT, 0.25, -2.2))
    lv.locker((RIGHT, 0.95, -2.2))
    lv.locker((RIGHT, 1.5, -1.9))
    lv.locker((RIGHT, 2.25, -1.9), "too high")
    lv.box((0, 0, -1.6), (1.4, 0.5, 0.8))
    lv.box((0, 0.5, -1.6), (1.1, 0.45, 0.7), mass=1.2, kind="box")
    lv.box((0, 0.95, -1.6), (0.8, 0.45, 0.6), mass=0.8, kind="fragile")
    return lv, [1, 0, 2]


@level
def reverse_tall(n):
    lv = Level(n, "Reverse and brake with a tall crate and a stack.", ride(6.5, REVERSE_BRAKE))
    strap(lv, -2.2, 1.2)
    strap(lv, -0.2, 0.25, RIGHT, out=1.2)
    strap(lv, -0.2, 0.95, RIGHT, out=0.3, drop=0.3)
    lv.locker((RIGHT, 1.2, -2.2))
    lv.locker((RIGHT, 0.4, -2.2), "too low for the tall crate")
    lv.locker((LEFT, 0.2, -0.2))
    lv.locker((LEFT, 1.0, -0.2))
    lv.box((0, 0, -1.7), (0.9, 1.5, 0.6), mass=2.5)
    lv.box((0, 0, 0.5), (1.4, 0.6, 0.8))
    lv.box((0, 0.6, 0.5), (1.0, 0.5, 0.6), mass=1.0, kind="box")
    return lv, [0, 3, 2]


@level
def last_load(n):
    lv = Level(n, "Everything at once: three rows, three ropes, six lockers, the hardest launch.", ride(7.5, HARD_LAUNCH))
    strap(lv, -2.2, 0.5)
    strap(lv, -0.6, 1.1, RIGHT, out=1.2)
    strap(lv, 1.5, 0.5, RIGHT, out=1.0)
    lv.locker((RIGHT, 0.5, -2.2))
    lv.locker((RIGHT, 1.5, -2.2), "too high")
    lv.locker((LEFT, 1.1, -0.6))
    lv.locker((LEFT, 0.3, -0.6), "too low for the tall crate")
    lv.locker((LEFT, 0.5, 1.5))
    lv.locker((LEFT, 1.7, 1.5), "too high")
    lv.box((0, 0, -1.6), (1.2, 0.8, 0.7))
    lv.box((0, 0, 0.0), (0.8, 1.5, 0.6), mass=2.5, kind="box")
    lv.box((0, 0, 1.9), (1.2, 0.8, 0.7), kind="barrel")
    return lv, [0, 2, 4]


def build(number, fn):
    lv, winning = fn(number)
    lv.write(winning)
    return "levels/level_%02d.level.json" % number


# The endless cycle after the last level starts here (0-based): past the tutorial levels.
REPEAT_FROM = 2
SCENE = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "scenes", "game.scene.json")


def update_scene(paths):
    """Points the scene's level manager at the written levels, leaving the rest of the
    hand-formatted scene file as it is."""
    with open(SCENE) as f:
        text = f.read()
    levels = re.compile(r'("type": "LevelManager", "levels": )\[[^\]]*\](, "repeatFromId": )\d+')
    if not levels.search(text):
        raise SystemExit("no LevelManager with \"levels\" and \"repeatFromId\" found in " + SCENE)
    listed = "[" + ", ".join(json.dumps(p) for p in paths) + "]"
    text = levels.sub(lambda m: m.group(1) + listed + m.group(2) + str(min(REPEAT_FROM, len(paths) - 1)), text)
    with open(SCENE, "w") as f:
        f.write(text)


if __name__ == "__main__":
    update_scene([build(i + 1, fn) for i, fn in enumerate(LEVELS)])
