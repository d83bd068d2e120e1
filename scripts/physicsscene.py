#!/usr/bin/env python3
"""Writes the shipped game's physics scene: boxes and balls that fall onto a floor (one ball onto
a box), and their textures.

Run from the repository root: python3 scripts/physicsscene.py
"""
import json
import math

from spinnersheet import write_png

SIZE = 32


def box_pixel(x, y):
    """An orange crate with a darker rim."""
    rim = min(x, y, SIZE - 1 - x, SIZE - 1 - y) < 3
    return (170, 90, 20, 255) if rim else (240, 150, 40, 255)


def ball_pixel(x, y):
    """A blue disc on transparent ground."""
    centre = (SIZE - 1) / 2
    inside = math.hypot(x - centre, y - centre) <= SIZE / 2 - 0.5
    return (60, 130, 230, 255) if inside else (0, 0, 0, 0)


def floor_pixel(x, y):
    """Grey stone with a light top edge."""
    return (200, 200, 205, 255) if y < 4 else (110, 110, 120, 255)


def write_texture(name, pixel):
    rows = [[value for x in range(SIZE) for value in pixel(x, y)] for y in range(SIZE)]
    write_png("game/resource/textures/%s.png" % name, SIZE, SIZE, rows)


def vector(x, y, z=0.0):
    return {"x": float(x), "y": float(y), "z": float(z)}


def transform(position, scale, angle=0.0):
    return {"Enabled": True, "Position": vector(*position), "Rotation": vector(0, 0, angle),
            "Scale": vector(*scale)}


def sprite(texture):
    return {"Enabled": True, "Mesh Type": "Default Rect", "Texture Name": texture,
            "Tint Color": {"w": 1.0, "x": 1.0, "y": 1.0, "z": 1.0}, "isAnimated": False,
            "mShaderName": "Default", "mSortingLayer": "Default", "mnOrderInLayer": 0}


def body(body_type, collider, gravity):
    """A rigid body as the engine writes it: static 0, dynamic 2; AABB 0, circle 1, OBB 4."""
    return {"Angular Damping": 1.0, "Angular Velocity": 0.0, "Body Type": body_type,
            "Collider": collider, "Collision Mode": 2, "Density": 1.0,
            "Dynamic Friction": 0.2, "Enabled": True, "Fix Rotation": False, "Force": vector(0, 0),
            "Gravity Scale": 1.0, "Height Scale": 1.0, "Inertia": 1.0, "Linear Damping": 1.0,
            "Mass": 1.0, "Radius Scale": 1.0, "Restitution": 0.4, "Static Friction": 0.3,
            "Torque": 0.0, "Use Damping": True, "Use Gravity": gravity, "Velocity": vector(0, 0),
            "Width Scale": 1.0}


def game_object(name, components, script=None):
    data = {"Components": components, "Name": name, "Prefab": "", "Tag": ""}
    if script:
        data["Behaviors"] = {"Script": [{"Enabled": True, "Name": name,
                                         "Script": "resource/scripts/%s.lua" % script}]}
    return data


def main():
    write_texture("box", box_pixel)
    write_texture("ball", ball_pixel)
    write_texture("floor", floor_pixel)

    camera = {"Camera": {"Enabled": True, "FarClipPlane": 250.0, "FieldOfView": 45.0,
                         "Height": 9.0, "NearClipPlane": 0.01, "Width": 16.0},
              "Transform": transform((0, 0, 10), (1, 1, 1))}
    objects = [game_object("Main Camera", camera),
               game_object("Floor", {"Transform": transform((0, -3.5, 0), (14, 0.6, 1)),
                                     "Sprite": sprite("floor"),
                                     "Rigidbody": body(0, 0, False)}, "physics")]
    falling = [("Box 1", "box", 4, (-4, 1, 0), (1, 1, 1), 15),
               ("Ball 1", "ball", 1, (-3.8, 4, 0), (1, 1, 1), 0),
               ("Box 2", "box", 4, (1.5, 2, 0), (1.4, 0.8, 1), -20),
               ("Ball 2", "ball", 1, (4, 4, 0), (0.8, 0.8, 1), 0)]
    for name, texture, collider, position, scale, angle in falling:
        objects.append(game_object(name, {"Transform": transform(position, scale, angle),
                                          "Sprite": sprite(texture),
                                          "Rigidbody": body(2, collider, True)}))
    with open("game/resource/scene/physics.scene", "w") as file:
        file.write(json.dumps({"Scene": objects}, indent=2, sort_keys=True) + "\n")


if __name__ == "__main__":
    main()
