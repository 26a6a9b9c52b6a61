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

ASSETS = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
ROOT = os.path.join(ASSETS, "levels")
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
    def __init__(self, number, comment, ride, mirror=False):
        self.number = number
        # Mirrored left for right: the same puzzle, and another roll of the physics' dice.
        self.mirror = mirror
        self.objects = [{"$comment": comment, "id": "root", "name": "Level%02d" % number,
                         "components": [dict(type="RideProfile", **ride)]}]
        self.ropes = 0
        self.lockers = 0
        self.cargo = 0

    def rope(self, pin, lock, length, comment=None):
        """A rope unit pinned at `pin` (x, y, z) whose lock end waits at `lock` (x, y, z).

        The unit's object sits at the lock end's z (its drag plane), level with the pin."""
        pin, lock = self.side(pin), self.side(lock)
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

    def side(self, point):
        return (-point[0], point[1], point[2]) if self.mirror else tuple(point)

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
        at = self.side(at)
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
    CARGO_LABELS = {"crate": "crate", "box": "box", "barrel": "barrel", "fragile": "fragile box", "drum": "drum"}

    def box(self, at, size, mass=2.0, kind="crate", friction=0.7, comment=None):
        """A box of cargo standing at `at` (its bottom centre); `kind` is its look: crate, box, barrel or fragile."""
        at = self.side(at)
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

    def drum(self, at, diameter, length, mass=2.0, lying=True, kind="drum", friction=0.7, comment=None):
        """A round drum standing at `at` (its bottom centre): lying across the bed (its axis along
        x) it rolls towards the tailgate under any launch its grip would hold a box through;
        standing on end it is a narrow, tippy column. Drawn as the barrel material."""
        at = self.side(at)
        i = self.cargo
        self.cargo += 1
        height = diameter if lying else length
        o = {"id": "cargo%d" % i, "name": "Cargo%d" % i, "tag": "Cargo", "parent": "#root",
             "position": [at[0], at[1] + height / 2, at[2]], "scale": [diameter, length / 2, diameter],
             "components": [renderer(CYLINDER, "cargo_barrel"), {"type": "RigidBody", "mass": mass},
                            {"type": "CylinderCollider", "radius": 0.5, "height": 2, "friction": friction},
                            {"type": "CargoLabel", "label": self.CARGO_LABELS[kind]}]}
        if lying:
            o["rotation"] = [0, 0, 90]
        if comment:
            o["$comment"] = comment
        self.objects.append(o)

    def passenger(self, at, comment=None):
        """A standing passenger, copied in from templates/passenger.json (a jointed ragdoll,
        animated and held until the ride starts, then limp), feet at `at`."""
        at = self.side(at)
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


def ride_of(spec):
    """A ride from (top speed, curve)."""
    return ride(*spec)


# Rides. Each throws untied cargo off the back: a hard launch, a hard brake while reversing,
# a stop and a second launch; the gentle one throws only what rolls.
LAUNCH = [[0, 0, 0, 0], [0.08, 1, 0, 0], [0.8, 1, 0, 0], [1, 0, 0, 0]]
HARD_LAUNCH = [[0, 0, 0, 0], [0.06, 1, 0, 0], [0.8, 1, 0, 0], [1, 0, 0, 0]]
# Forward, a stop, back up, then a hard brake while reversing.
# Gentle enough that the cargo stays against its ropes until the brake, which is not.
REVERSE_BRAKE = [[0, 0, 0, 0], [0.15, 0.3, 0, 0], [0.28, 0, 0, 0], [0.55, -1, 0, 0], [0.61, 0, 0, 0], [1, 0, 0, 0]]
# Backing up gently, then stopping dead.
HARD_BRAKE = [[0, 0, 0, 0], [0.35, -1, 0, 0], [0.41, 0, 0, 0], [1, 0, 0, 0]]
# A gentle start, a stop, then a hard launch: cargo that slid back on the first start meets the
# second one already against its rope.
STOP_AND_GO = [[0, 0, 0, 0], [0.15, 0.5, 0, 0], [0.3, 0.5, 0, 0], [0.38, 0, 0, 0], [0.48, 0, 0, 0], [0.54, 1, 0, 0],
               [0.85, 1, 0, 0], [1, 0, 0, 0]]
# Slow to speed up: a box's grip holds it, a drum lying across the bed rolls.
GENTLE = [[0, 0, 0, 0], [0.3, 1, 0, 0], [0.85, 1, 0, 0], [1, 0, 0, 0]]

LAUNCH_RIDE = (6, LAUNCH)
HARD_LAUNCH_RIDE = (7, HARD_LAUNCH)
REVERSE_BRAKE_RIDE = (6, REVERSE_BRAKE)
HARD_BRAKE_RIDE = (5, HARD_BRAKE)
STOP_AND_GO_RIDE = (6.5, STOP_AND_GO)
GENTLE_RIDE = (6, GENTLE)

LEFT, RIGHT = -1.4, 1.4


def strap(lv, plane, height, side=LEFT, length=2.82, drop=0.8, out=0.06):
    """A rope pinned on one side of the bed at `height`, in the plane z = `plane`; untied, its lock
    end waits `drop` below the pin and `out` further out, outside the bed."""
    lv.rope((side, height, plane), (side * (1 + out / abs(side)), height - drop, plane), length)


LEVELS = []


def level(name, family, **knobs):
    """Adds a level to the play order: `family`'s puzzle with these knobs, recorded as `name`."""
    LEVELS.append((name, family, knobs))


# The families: each a kind of puzzle, its knobs the ride, the side it is on and a few sizes.
# `ride` is (top speed, curve).

def tutorial(n, ride=LAUNCH_RIDE, mirror=False):
    lv = Level(n, "Tutorial: one crate near the tailgate, one rope, one locker. The launch throws the crate off unless the rope is tied behind it.", ride_of(ride), mirror)
    strap(lv, -2.2, 0.5)
    lv.locker((RIGHT, 0.5, -2.2))
    lv.box((0, 0, -1.5), (1.2, 0.8, 0.8))
    return lv, [0]


def decoy_on_its_own_side(n, ride=LAUNCH_RIDE, mirror=False):
    lv = Level(n, "Two lockers: the one on the rope's own side holds nothing.", ride_of(ride), mirror)
    strap(lv, -2.2, 0.5)
    lv.locker((LEFT, 1.1, -2.2), "decoy: on the pin side")
    lv.locker((RIGHT, 0.5, -2.2))
    lv.box((0, 0, -1.5), (1.2, 0.8, 0.8))
    return lv, [1]


def long_load(n, ride=LAUNCH_RIDE, mirror=False, mass=4.0):
    lv = Level(n, "One long crate from the tailgate forward: one rope, three lockers to choose from.", ride_of(ride), mirror)
    strap(lv, -2.3, 0.55)
    lv.locker((LEFT, 1.2, -2.3), "decoy: the pin's side")
    lv.locker((RIGHT, 0.6, -2.3))
    lv.locker((RIGHT, 1.9, -2.3), "too high: the rope passes over the crate")
    lv.box((0, 0, -0.8), (1.6, 0.9, 2.6), mass=mass)
    return lv, [1]


def tall_crate(n, ride=LAUNCH_RIDE, mirror=False, height=1.6):
    lv = Level(n, "A tall crate topples over a low rope: only the high locker holds it.", ride_of(ride), mirror)
    strap(lv, -2.0, 0.9)
    lv.locker((RIGHT, 0.3, -2.0), "too low: the crate tips over the rope")
    lv.locker((RIGHT, 1.3, -2.0))
    lv.locker((LEFT, 1.8, -2.0), "decoy: the pin's side")
    lv.box((0, 0, -1.6), (0.8, height, 0.6), mass=2.5)
    return lv, [1]


def rolling_drum(n, ride=LAUNCH_RIDE, mirror=False, mass=3.0):
    lv = Level(n, "A drum lying across the bed: the start is gentle, but a drum rolls where a crate would stay.", ride_of(ride), mirror)
    strap(lv, -2.2, 0.3)
    lv.locker((RIGHT, 0.3, -2.2))
    lv.locker((RIGHT, 1.4, -2.2), "too high: the rope passes over the drum")
    lv.locker((LEFT, 1.1, -2.2), "decoy: the pin's side")
    lv.drum((0, 0, -1.6), 0.6, 1.8, mass=mass)
    return lv, [0]


def heavy_crate(n, ride=LAUNCH_RIDE, mirror=False, mass=6.0):
    lv = Level(n, "A heavy crate and a hard launch: one rope, four lockers.", ride_of(ride), mirror)
    strap(lv, -2.3, 0.55)
    lv.locker((LEFT, 1.3, -2.3), "decoy: the pin's side")
    lv.locker((RIGHT, 1.7, -2.3), "too high")
    lv.locker((RIGHT, 0.55, -2.3))
    lv.locker((LEFT, 2.2, -2.3), "decoy: the pin's side, higher")
    lv.box((0, 0, -1.7), (1.6, 0.9, 0.8), mass=mass)
    return lv, [2]


def light_box(n, ride=LAUNCH_RIDE, mirror=False):
    lv = Level(n, "A light box, a gentle start, a stop, then a hard launch.", ride_of(ride), mirror)
    strap(lv, -2.2, 0.35, RIGHT)
    lv.locker((LEFT, 0.35, -2.2))
    lv.locker((RIGHT, 1.2, -2.2), "decoy: the pin's side")
    lv.locker((LEFT, 1.4, -2.2), "too high")
    lv.locker((RIGHT, 2.0, -2.2), "decoy: the pin's side, higher")
    lv.box((0, 0, -1.4), (1.0, 0.6, 0.7), mass=0.8, kind="box")
    return lv, [0]


def crate_four_lockers(n, ride=LAUNCH_RIDE, mirror=False):
    lv = Level(n, "One crate and four lockers, two on each side, high and low.", ride_of(ride), mirror)
    strap(lv, -2.2, 0.5)
    lv.locker((RIGHT, 1.6, -2.2), "too high")
    lv.locker((LEFT, 1.2, -2.2), "decoy: the pin's side")
    lv.locker((RIGHT, 0.5, -2.2))
    lv.locker((LEFT, 2.0, -2.2), "decoy: the pin's side, higher")
    lv.box((0, 0, -1.5), (1.2, 0.8, 0.8))
    return lv, [2]


def standing_drum(n, ride=LAUNCH_RIDE, mirror=False):
    lv = Level(n, "A tall drum on end: narrow and tippy, it goes over a low rope.", ride_of(ride), mirror)
    strap(lv, -2.0, 1.0)
    lv.locker((RIGHT, 0.25, -2.0), "too low: the drum tips over it")
    lv.locker((RIGHT, 1.1, -2.0))
    lv.locker((RIGHT, 2.0, -2.0), "too high: over the top")
    lv.locker((LEFT, 1.8, -2.0), "decoy: the pin's side")
    lv.drum((0, 0, -1.6), 0.6, 1.5, mass=2.5, lying=False)
    return lv, [1]


def drum_four_lockers(n, ride=LAUNCH_RIDE, mirror=False, mass=3.0):
    lv = Level(n, "A drum lying across the bed and four lockers.", ride_of(ride), mirror)
    strap(lv, -2.2, 0.35, RIGHT)
    lv.locker((LEFT, 0.35, -2.2))
    lv.locker((LEFT, 1.4, -2.2), "too high: over the drum")
    lv.locker((RIGHT, 1.2, -2.2), "decoy: the pin's side")
    lv.locker((RIGHT, 2.0, -2.2), "decoy: the pin's side, higher")
    lv.drum((0, 0, -1.5), 0.7, 1.8, mass=mass)
    return lv, [0]


def side_by_side(n, ride=LAUNCH_RIDE, mirror=False, decoys=0):
    lv = Level(n, "Two crates side by side, a rope from each side to a post in the middle.", ride_of(ride), mirror)
    strap(lv, -2.3, 0.45, length=1.5)
    strap(lv, -1.95, 0.45, RIGHT, length=1.5)
    lv.locker((0, 0.25, -2.3), "the middle post, low, for the left rope")
    lv.locker((0, 0.8, -1.95), "the middle post, high, for the right rope")
    if decoys > 0:
        lv.locker((RIGHT, 1.2, -2.3), "decoy: across over the right crate")
    if decoys > 1:
        lv.locker((LEFT, 1.2, -1.95), "decoy: across over the left crate")
    lv.box((-0.6, 0, -1.45), (0.9, 0.7, 0.7))
    lv.box((0.6, 0, -1.45), (0.9, 0.7, 0.7), kind="box")
    return lv, [0, 1]


def stack(n, ride=LAUNCH_RIDE, mirror=False, decoys=0, bottom_mass=2.0):
    lv = Level(n, "A stack: ropes behind it, high and low.", ride_of(ride), mirror)
    strap(lv, -2.2, 0.25)
    strap(lv, -2.2, 0.95, out=0.8)
    lv.locker((RIGHT, 0.25, -2.2))
    lv.locker((RIGHT, 0.95, -2.2))
    if decoys > 0:
        lv.locker((RIGHT, 1.9, -2.2), "too high")
    if decoys > 1:
        lv.locker((LEFT, 1.7, -2.2), "decoy: the pins' side")
    lv.box((0, 0, -1.6), (1.4, 0.6, 0.8), mass=bottom_mass)
    lv.box((0, 0.6, -1.6), (1.0, 0.5, 0.6), mass=1.0, kind="box")
    return lv, [0, 1]


def two_drums(n, ride=LAUNCH_RIDE, mirror=False, decoys=0):
    lv = Level(n, "Two drums side by side: each rolls unless its own rope holds it.", ride_of(ride), mirror)
    strap(lv, -2.2, 0.3, length=1.5)
    strap(lv, -1.9, 0.3, RIGHT, length=1.5)
    lv.locker((0, 0.3, -2.2))
    lv.locker((0, 1.0, -1.9))
    if decoys > 0:
        lv.locker((RIGHT, 1.3, -2.2), "across the bed, over the drums")
    lv.drum((-0.6, 0, -1.5), 0.6, 1.0, mass=2.0)
    lv.drum((0.6, 0, -1.5), 0.6, 1.0, mass=2.0)
    return lv, [0, 1]


def tall_pair(n, ride=LAUNCH_RIDE, mirror=False, decoys=0):
    lv = Level(n, "Two tall crates side by side: each needs a high rope to the middle post.", ride_of(ride), mirror)
    strap(lv, -2.3, 1.1, length=1.5)
    strap(lv, -1.95, 1.1, RIGHT, length=1.5)
    if decoys > 0:
        lv.locker((0, 0.35, -2.3), "too low")
    lv.locker((0, 1.1, -2.3))
    lv.locker((0, 1.45, -1.95))
    lv.box((-0.6, 0, -1.5), (0.8, 1.5, 0.6), mass=2.5)
    lv.box((0.6, 0, -1.5), (0.8, 1.5, 0.6), mass=2.5, kind="box")
    return lv, [0, 1] if decoys == 0 else [1, 2]


def passenger(n, ride=LAUNCH_RIDE, mirror=False, decoys=0):
    lv = Level(n, "A passenger who goes limp when the truck moves off: ropes behind them, high and low.", ride_of(ride), mirror)
    strap(lv, -1.9, 0.4)
    strap(lv, -1.9, 1.15, out=0.8)
    lv.locker((RIGHT, 0.4, -1.9))
    lv.locker((RIGHT, 1.15, -1.9))
    if decoys > 0:
        lv.locker((RIGHT, 2.1, -1.9), "too high")
    if decoys > 1:
        lv.locker((LEFT, 2.0, -1.9), "the pins' side")
    lv.passenger((0, 0, -1.6))
    return lv, [1, 0]


def drum_and_crate(n, ride=LAUNCH_RIDE, mirror=False, decoys=1):
    lv = Level(n, "A drum beside a crate: a low rope for each, to the middle post.", ride_of(ride), mirror)
    strap(lv, -2.3, 0.3, length=1.5)
    strap(lv, -1.95, 0.45, RIGHT, length=1.5)
    lv.locker((0, 0.3, -2.3))
    lv.locker((0, 0.9, -1.95))
    if decoys > 0:
        lv.locker((0, 1.7, -1.95), "too high")
    lv.drum((-0.6, 0, -1.5), 0.6, 1.0, mass=2.5)
    lv.box((0.6, 0, -1.45), (0.9, 0.7, 0.7), kind="box")
    return lv, [0, 1]


def tall_and_drum(n, ride=LAUNCH_RIDE, mirror=False):
    lv = Level(n, "A tall crate beside a drum: one needs a high rope, the other a low one.", ride_of(ride), mirror)
    strap(lv, -2.3, 1.1, length=1.5)
    strap(lv, -1.95, 0.3, RIGHT, length=1.5)
    lv.locker((0, 1.1, -2.3))
    lv.locker((0, 0.3, -1.95))
    lv.locker((0, 1.7, -1.95), "too high for the drum")
    lv.locker((LEFT, 1.8, -1.95), "across, over the tall crate")
    lv.box((-0.6, 0, -1.5), (0.8, 1.5, 0.6), mass=2.5)
    lv.drum((0.6, 0, -1.5), 0.6, 1.0, mass=2.0)
    return lv, [0, 1]


def short_and_tall(n, ride=LAUNCH_RIDE, mirror=False, tall=1.8, front=-0.6, high=1.35, other="crate", decoy=False):
    """One half of the bed holds a low crate at the tailgate and a tall one in front of it that
    topples over it; the other half holds one more piece. Three ropes, one for each."""
    lv = Level(n, "On the left a low crate at the tailgate and a tall one in front that topples over it; on the right a %s. A rope for each." % other, ride_of(ride), mirror)
    strap(lv, -2.3, 0.25, length=1.5)
    strap(lv, -1.95, 0.8 if other == "passenger" else 0.4, RIGHT, length=1.5)
    strap(lv, front - 0.45, high, length=1.5)
    lv.locker((0, 0.25, -2.3))
    lv.locker((0, 0.75, -1.95))
    lv.locker((0, high, front - 0.45))
    if decoy:
        lv.locker((RIGHT, 1.5, front - 0.45), "across the bed, high")
    lv.box((-0.6, 0, -1.6), (0.9, 0.4, 0.7), mass=4.0)
    if other == "drum":
        lv.drum((0.6, 0, -1.5), 0.6, 0.9, mass=2.0)
    elif other == "passenger":
        lv.passenger((0.6, 0, -1.6))
    else:
        lv.box((0.6, 0, -1.5), (0.9, 0.6, 0.7), kind="box")
    lv.box((-0.6, 0, front), (0.6, tall, 0.5), mass=2.0, kind="fragile")
    return lv, [0, 1, 2]


# The play order. The ramp the level check holds it to: the fewest ropes that win never falls
# and is three in the last third, and no level's winning share is more than 0.05 above the
# lowest before it. The knobs below are the ones the solver proved; after a change, run
# `make levels` and reorder or retune.
level("tutorial", tutorial)
level("decoy_on_its_own_side", decoy_on_its_own_side)
level("long_load_hard_launch", long_load, ride=HARD_LAUNCH_RIDE)
level("tall_crate", tall_crate)
level("rolling_drum_reverse", rolling_drum, mass=2.0, ride=REVERSE_BRAKE_RIDE)
level("heavy_crate_stop_and_go", heavy_crate, ride=STOP_AND_GO_RIDE)
level("drum_four_lockers_hard_brake", drum_four_lockers, ride=HARD_BRAKE_RIDE)
level("light_box", light_box)
level("crate_four_lockers_hard_launch", crate_four_lockers, ride=HARD_LAUNCH_RIDE)
level("standing_drum_reverse", standing_drum, ride=REVERSE_BRAKE_RIDE)
level("stack_hard_launch_mirrored_one_decoy", stack, decoys=1, mirror=True, ride=HARD_LAUNCH_RIDE)
level("side_by_side_hard_launch_one_decoy", side_by_side, decoys=1, ride=HARD_LAUNCH_RIDE)
level("side_by_side_one_decoy", side_by_side, decoys=1)
level("side_by_side_stop_and_go_one_decoy", side_by_side, decoys=1, ride=STOP_AND_GO_RIDE)
level("side_by_side_mirrored_one_decoy", side_by_side, decoys=1, mirror=True)
level("side_by_side_stop_and_go_mirrored_one_decoy", side_by_side, decoys=1, mirror=True, ride=STOP_AND_GO_RIDE)
level("stack_stop_and_go_two_decoys", stack, decoys=2, ride=STOP_AND_GO_RIDE)
level("stack_reverse_mirrored_two_decoys", stack, decoys=2, mirror=True, ride=REVERSE_BRAKE_RIDE)
level("tall_pair_reverse_one_decoy", tall_pair, decoys=1, ride=REVERSE_BRAKE_RIDE)
level("drum_and_crate_reverse_mirrored_one_decoy", drum_and_crate, decoys=1, mirror=True, ride=REVERSE_BRAKE_RIDE)
level("stack_reverse_two_decoys", stack, decoys=2, ride=REVERSE_BRAKE_RIDE)
level("drum_and_crate_reverse_one_decoy", drum_and_crate, decoys=1, ride=REVERSE_BRAKE_RIDE)
level("drum_and_crate_stop_and_go", drum_and_crate, decoys=0, ride=STOP_AND_GO_RIDE)
level("drum_and_crate_hard_launch", drum_and_crate, decoys=0, ride=HARD_LAUNCH_RIDE)
level("drum_and_crate", drum_and_crate, decoys=0)
level("stack_hard_launch_two_decoys", stack, decoys=2, mirror=True, ride=HARD_LAUNCH_RIDE)
level("passenger_hard_launch_one_decoy", passenger, decoys=1, ride=HARD_LAUNCH_RIDE)
level("short_and_tall_1", short_and_tall, tall=1.6, front=-0.8, high=1.1, other='crate')
level("short_and_tall_2", short_and_tall, tall=1.6, front=-0.8, high=1.1, other='crate', mirror=True)
level("short_and_tall_3", short_and_tall, tall=1.5, front=-0.8, high=1.0, other='passenger', mirror=True)
level("short_and_tall_4", short_and_tall, tall=1.6, front=-0.6, high=1.35, other='crate', decoy=True, ride=HARD_LAUNCH_RIDE)
level("short_and_tall_5", short_and_tall, tall=1.8, front=-0.6, high=1.35, other='crate', decoy=True, mirror=True, ride=STOP_AND_GO_RIDE)
level("short_and_tall_6", short_and_tall, tall=1.8, front=-0.6, high=1.1, other='crate', decoy=True, mirror=True, ride=STOP_AND_GO_RIDE)
level("short_and_tall_7", short_and_tall, tall=1.6, front=-0.8, high=1.35, other='passenger')
level("short_and_tall_8", short_and_tall, tall=1.8, front=-0.8, high=1.2, other='passenger')
level("short_and_tall_9", short_and_tall, tall=1.6, front=-0.6, high=1.1, other='crate', ride=HARD_LAUNCH_RIDE)
level("short_and_tall_10", short_and_tall, tall=1.8, front=-0.8, high=1.35, other='passenger', mirror=True)
level("short_and_tall_11", short_and_tall, tall=1.6, front=-0.6, high=1.35, other='crate', mirror=True, ride=STOP_AND_GO_RIDE)
level("short_and_tall_12", short_and_tall, tall=1.8, front=-0.6, high=1.35, other='passenger', mirror=True)
level("short_and_tall_13", short_and_tall, tall=1.8, front=-0.8, high=1.35, other='crate', ride=HARD_LAUNCH_RIDE)


# Recorded wins found by the solver, by description name, over the ones the descriptions give:
# after a change to the physics the first winning assignment may be another way to win.
RECORDED = os.path.join(os.path.dirname(__file__), "recorded.json")


def recorded():
    if not os.path.exists(RECORDED):
        return {}
    with open(RECORDED) as f:
        return json.load(f)


def record(solver_output):
    """Keeps the first winning assignment `tiedown levels check --solve` printed for each level."""
    names = {"level_%02d" % (i + 1): name for i, (name, _, _) in enumerate(LEVELS)}
    # Wins of levels no longer in the play order go.
    wins = {name: win for name, win in recorded().items() if name in names.values()}
    with open(solver_output) as f:
        for line in f:
            m = re.search(r"(level_\d+)\.json: first winning assignment \[([-\d,\s]*)\]", line)
            if m and m.group(1) in names:
                wins[names[m.group(1)]] = [int(v) for v in m.group(2).split(",")]
    with open(RECORDED, "w") as f:
        f.write("{\n" + ",\n".join(" %s: %s" % (json.dumps(k), json.dumps(wins[k])) for k in sorted(wins)) + "\n}\n")


def build(number, name, family, knobs):
    lv, winning = family(number, **knobs)
    lv.write(recorded().get(name, winning))
    return "levels/level_%02d.level.json" % number


# The endless cycle after the last level starts here (0-based): past the tutorial levels.
REPEAT_FROM = 2
def update_scene(paths):
    """Points the scene's level manager at the written levels, leaving the rest of the
    hand-formatted scene file as it is."""
    SCENE = os.path.join(ASSETS, "scenes", "game.scene.json")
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
    import argparse
    parser = argparse.ArgumentParser(description="Writes the level files from the descriptions above.")
    parser.add_argument("--assets", help="the asset folder to write into (default: the repository's); a copy "
                        "lets descriptions be tried out with `tiedown levels check --solve --assets DIR`")
    parser.add_argument("--record", metavar="SOLVER_OUTPUT", help="first keep the first winning assignment "
                        "of each level that this output of `tiedown levels check --solve` printed")
    args = parser.parse_args()
    if args.assets:
        ASSETS = args.assets
        ROOT = os.path.join(ASSETS, "levels")
    if args.record:
        record(args.record)
    for old in os.listdir(ROOT):
        if re.fullmatch(r"level_\d+(\.level)?\.json", old):
            os.remove(os.path.join(ROOT, old))
    update_scene([build(i + 1, *entry) for i, entry in enumerate(LEVELS)])
