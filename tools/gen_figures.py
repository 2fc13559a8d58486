#!/usr/bin/env python3
"""Writes the human figure templates (assets/templates/Figure_*.json) and the riding clip.

Run from anywhere: python3 tools/gen_figures.py. The JSON it writes is committed; edit this
script, not the JSON."""
import json, math, os, copy

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
OUT = os.path.join(ROOT, "templates")
SOUNDS = ["sounds/death_cry_1.wav", "sounds/death_cry_2.wav", "sounds/death_cry_3.wav"]

def r3(v): return [round(x, 4) for x in v]

def mesh(name, prim, pos, scale, color, rot=None, shadows=True):
    o = {"name": name, "transform": {"position": r3(pos), "scale": r3(scale)}}
    if rot: o["transform"]["rotation"] = r3(rot)
    c = {"type": "MeshRenderer", "mesh": prim, "color": r3(color)}
    if not shadows: c["castShadows"] = False
    o["components"] = [c]
    return o

def bone(name, pos, children):
    return {"name": name, "transform": {"position": r3(pos)}, "children": children}

# --- outfits -------------------------------------------------------------------------------------
SKIN = {"light": [0.93, 0.76, 0.63], "fair": [0.87, 0.68, 0.55], "tan": [0.68, 0.49, 0.36],
        "brown": [0.48, 0.32, 0.22], "dark": [0.33, 0.22, 0.15]}
OUTFITS = {
    # hostile guards: olive field jacket, darker vest, black beanie
    "olive": dict(skin=SKIN["fair"], hair=[0.16, 0.12, 0.09], shirt=[0.34, 0.37, 0.22], forearm="shirt",
                  vest=[0.2, 0.22, 0.14], trousers=[0.24, 0.25, 0.17], shoes=[0.07, 0.07, 0.06],
                  belt=[0.09, 0.08, 0.06], hat="beanie", hatColor=[0.1, 0.1, 0.09]),
    # hostile walkers: black jacket, dark trousers, black cap
    "dark": dict(skin=SKIN["tan"], hair=[0.08, 0.07, 0.06], shirt=[0.13, 0.14, 0.16], forearm="shirt",
                 vest=None, trousers=[0.17, 0.18, 0.21], shoes=[0.05, 0.05, 0.05],
                 belt=[0.05, 0.05, 0.05], hat="cap", hatColor=[0.08, 0.08, 0.09]),
    # civilians: bright, varied
    "red": dict(skin=SKIN["fair"], hair=[0.32, 0.2, 0.11], shirt=[0.84, 0.16, 0.13], forearm="skin",
                vest=None, trousers=[0.2, 0.3, 0.55], shoes=[0.92, 0.92, 0.9], belt=[0.3, 0.2, 0.1],
                hat=None),
    "yellow": dict(skin=SKIN["brown"], hair=[0.05, 0.05, 0.05], shirt=[0.96, 0.78, 0.16], forearm="skin",
                   vest=None, trousers=[0.64, 0.56, 0.4], shoes=[0.35, 0.22, 0.12], belt=[0.25, 0.17, 0.1],
                   hat=None),
    "blue": dict(skin=SKIN["light"], hair=[0.85, 0.7, 0.38], shirt=[0.22, 0.55, 0.88], forearm="shirt",
                 vest=None, trousers=[0.45, 0.45, 0.47], shoes=[0.2, 0.14, 0.1], belt=[0.2, 0.14, 0.1],
                 hat=None),
    "green": dict(skin=SKIN["dark"], hair=[0.06, 0.05, 0.05], shirt=[0.18, 0.66, 0.32], forearm="skin",
                  vest=None, trousers=[0.12, 0.12, 0.14], shoes=[0.9, 0.9, 0.88], belt=[0.1, 0.1, 0.1],
                  hat=None),
    "white": dict(skin=SKIN["tan"], hair=[0.2, 0.13, 0.08], shirt=[0.93, 0.93, 0.9], forearm="shirt",
                  vest=None, trousers=[0.14, 0.2, 0.38], shoes=[0.1, 0.08, 0.07], belt=[0.1, 0.08, 0.06],
                  hat=None),
    "pink": dict(skin=SKIN["light"], hair=[0.55, 0.2, 0.09], shirt=[0.9, 0.32, 0.62], forearm="skin",
                 vest=None, trousers=[0.9, 0.88, 0.82], shoes=[0.7, 0.15, 0.15], belt=[0.5, 0.4, 0.3],
                 hat=None),
    # the biker: leather jacket, jeans, black helmet
    "biker": dict(skin=SKIN["fair"], hair=[0.1, 0.08, 0.06], shirt=[0.16, 0.1, 0.07], forearm="shirt",
                  vest=None, trousers=[0.18, 0.24, 0.42], shoes=[0.06, 0.06, 0.06], belt=[0.05, 0.05, 0.05],
                  hat="helmet", hatColor=[0.08, 0.08, 0.1]),
}

def colour(o, part):
    if part == "forearm":
        return o["shirt"] if o["forearm"] == "shirt" else o["skin"]
    return o[part]

# --- the rig with meshes --------------------------------------------------------------------------
# Names of the mesh objects and the outfit colour each one wears (used for outfit overrides).
def mesh_parts():
    """(path below the figure root, outfit part) for every coloured mesh."""
    P = []
    P += [("Bip001/Pelvis/Hips_Mesh", "trousers"), ("Bip001/Pelvis/Belt_Mesh", "belt")]
    for s in "LR":
        t = f"Bip001/Pelvis/Thigh_{s}"
        P += [(f"{t}/Thigh_{s}_Mesh", "trousers"), (f"{t}/Calf_{s}/Calf_{s}_Mesh", "trousers"),
              (f"{t}/Calf_{s}/Shoe_{s}_Mesh", "shoes")]
    P += [("Bip001/Spine/Waist_Mesh", "shirt"), ("Bip001/Spine/Chest_Mesh", "shirt"),
          ("Bip001/Spine/Shoulder_L_Mesh", "shirt"), ("Bip001/Spine/Shoulder_R_Mesh", "shirt"),
          ("Bip001/Spine/Neck/Neck_Mesh", "skin"), ("Bip001/Spine/Neck/Head/Head_Mesh", "skin"),
          ("Bip001/Spine/Neck/Head/Ear_L_Mesh", "skin"), ("Bip001/Spine/Neck/Head/Ear_R_Mesh", "skin"),
          ("Bip001/Spine/Neck/Head/Hair_Mesh", "hair")]
    for s in "LR":
        a = f"Bip001/Spine/Arm_{s}"
        P += [(f"{a}/UpperArm_{s}_Mesh", "shirt"), (f"{a}/Forearm_{s}/Forearm_{s}_Mesh", "forearm"),
              (f"{a}/Forearm_{s}/Hand_{s}_Mesh", "skin")]
    return P

def head_children(o):
    skin, hair = o["skin"], o["hair"]
    ch = [mesh("Head_Mesh", "sphere", [0, 0.12, 0.0], [0.2, 0.235, 0.215], skin),
          mesh("Hair_Mesh", "sphere", [0, 0.155, -0.028], [0.214, 0.2, 0.22], hair),
          mesh("Nose_Mesh", "cube", [0, 0.105, 0.105], [0.032, 0.05, 0.04], [c * 0.93 for c in skin], shadows=False),
          mesh("Ear_L_Mesh", "sphere", [-0.1, 0.115, -0.005], [0.03, 0.06, 0.045], skin, shadows=False),
          mesh("Ear_R_Mesh", "sphere", [0.1, 0.115, -0.005], [0.03, 0.06, 0.045], skin, shadows=False),
          mesh("Eye_L_Mesh", "cube", [-0.038, 0.14, 0.098], [0.03, 0.018, 0.012], [0.08, 0.06, 0.05], shadows=False),
          mesh("Eye_R_Mesh", "cube", [0.038, 0.14, 0.098], [0.03, 0.018, 0.012], [0.08, 0.06, 0.05], shadows=False),
          mesh("Mouth_Mesh", "cube", [0, 0.062, 0.094], [0.05, 0.012, 0.012], [c * 0.7 for c in skin], shadows=False)]
    hat = o.get("hat")
    if hat == "beanie":
        ch.append(mesh("Hat_Mesh", "sphere", [0, 0.175, -0.015], [0.226, 0.19, 0.232], o["hatColor"]))
    elif hat == "cap":
        ch.append(mesh("Hat_Mesh", "sphere", [0, 0.18, -0.01], [0.224, 0.17, 0.228], o["hatColor"]))
        ch.append(mesh("Brim_Mesh", "cube", [0, 0.205, 0.115], [0.17, 0.018, 0.1], o["hatColor"], rot=[-8, 0, 0]))
    elif hat == "helmet":
        ch.append(mesh("Hat_Mesh", "sphere", [0, 0.13, -0.01], [0.27, 0.29, 0.29], o["hatColor"]))
        ch.append(mesh("Visor_Mesh", "cube", [0, 0.135, 0.12], [0.2, 0.08, 0.04], [0.25, 0.3, 0.35], shadows=False))
    return ch

def collider(name, kind, tag, receiver, shape, hitScript=None):
    o = {"name": name}
    if tag != "Untagged": o["tag"] = tag
    comps = [shape]
    if receiver:
        r = {"type": receiver}
        if hitScript: r["hitScript"] = hitScript
        comps.append(r)
    o["components"] = comps
    return o

def capsule(center, radius, height):
    return {"type": "CapsuleCollider", "center": r3(center), "radius": radius, "height": height, "direction": 1}

def box(center, size):
    return {"type": "BoxCollider", "center": r3(center), "size": r3(size)}

def rig(o, hits, root):
    """The Bip001 hierarchy with meshes; `hits` = (headTag, bodyTag) or None for no colliders."""
    def hit(name, head, shape):
        if hits is None: return []
        tag = hits[0] if head else hits[1]
        rec = "Hit_Head" if head else "Hit_Normal"
        return [collider(name, None, tag, rec, shape, hitScript=root if head else None)]

    def leg(s):
        x = -0.10 if s == "L" else 0.10
        calf = bone(f"Calf_{s}", [0, -0.45, 0], [
            mesh(f"Calf_{s}_Mesh", "capsule", [0, -0.2, 0], [0.12, 0.225, 0.12], o["trousers"]),
            mesh(f"Shoe_{s}_Mesh", "cube", [0, -0.43, 0.045], [0.11, 0.08, 0.27], o["shoes"]),
        ] + hit(f"CalfHit_{s}", False, capsule([0, -0.22, 0], 0.07, 0.5)))
        return bone(f"Thigh_{s}", [x, -0.03, 0], [
            mesh(f"Thigh_{s}_Mesh", "capsule", [0, -0.215, 0], [0.155, 0.25, 0.155], o["trousers"]),
        ] + hit(f"ThighHit_{s}", False, capsule([0, -0.22, 0], 0.08, 0.52)) + [calf])

    def arm(s):
        sx = -1 if s == "L" else 1
        off = 0.035 * sx
        fore = bone(f"Forearm_{s}", [0, -0.30, 0], [
            mesh(f"Forearm_{s}_Mesh", "capsule", [off, -0.13, 0], [0.095, 0.15, 0.095], colour(o, "forearm")),
            mesh(f"Hand_{s}_Mesh", "sphere", [off, -0.335, 0.005], [0.07, 0.13, 0.06], o["skin"]),
        ] + hit(f"ForearmHit_{s}", False, capsule([off, -0.19, 0], 0.055, 0.44)))
        return bone(f"Arm_{s}", [sx * 0.19, 0.40, 0], [
            mesh(f"UpperArm_{s}_Mesh", "capsule", [off, -0.14, 0], [0.11, 0.17, 0.11], o["shirt"]),
        ] + hit(f"ArmHit_{s}", False, capsule([off, -0.14, 0], 0.06, 0.36)) + [fore])

    head = bone("Head", [0, 0.08, 0], head_children(o) + hit("HeadHit", True, {"type": "SphereCollider", "center": [0, 0.125, 0], "radius": 0.12}))
    neck = bone("Neck", [0, 0.45, 0], [mesh("Neck_Mesh", "cylinder", [0, 0.03, 0], [0.095, 0.05, 0.095], o["skin"]), head])
    spine_children = [
        mesh("Waist_Mesh", "cube", [0, 0.12, 0], [0.33, 0.26, 0.2], o["shirt"]),
        mesh("Chest_Mesh", "cube", [0, 0.32, 0.005], [0.39, 0.24, 0.225], o["shirt"]),
        mesh("Shoulder_L_Mesh", "sphere", [-0.17, 0.405, 0], [0.14, 0.12, 0.17], o["shirt"]),
        mesh("Shoulder_R_Mesh", "sphere", [0.17, 0.405, 0], [0.14, 0.12, 0.17], o["shirt"]),
    ]
    if o.get("vest"):
        spine_children.append(mesh("Vest_Mesh", "cube", [0, 0.25, 0.0], [0.35, 0.3, 0.24], o["vest"]))
        spine_children.append(mesh("Pouch_L_Mesh", "cube", [-0.08, 0.17, 0.125], [0.08, 0.09, 0.04], [c * 0.8 for c in o["vest"]], shadows=False))
        spine_children.append(mesh("Pouch_R_Mesh", "cube", [0.08, 0.17, 0.125], [0.08, 0.09, 0.04], [c * 0.8 for c in o["vest"]], shadows=False))
    spine_children += hit("TorsoHit", False, box([0, 0.225, 0], [0.38, 0.45, 0.22]))
    spine_children += [neck, arm("L"), arm("R")]
    spine = bone("Spine", [0, 0.08, 0], spine_children)
    pelvis = bone("Pelvis", [0, 0, 0], [
        mesh("Hips_Mesh", "cube", [0, -0.03, 0], [0.32, 0.18, 0.2], o["trousers"]),
        mesh("Belt_Mesh", "cube", [0, 0.045, 0], [0.335, 0.035, 0.21], o["belt"], shadows=False),
    ] + hit("PelvisHit", False, box([0, -0.03, 0], [0.32, 0.18, 0.2])) + [leg("L"), leg("R")])
    return bone("Bip001", [0, 0.95, 0], [pelvis, spine])

def indicator():
    return {"name": "Indicator", "transform": {"position": [0, 2.3, 0], "rotation": [0, 0, 45], "scale": [0.2, 0.2, 0.06]},
            "components": [{"type": "MeshRenderer", "mesh": "cube", "color": [1.0, 0.25, 0.1], "unlit": True, "castShadows": False}]}

def figure(root, outfit, target, walker, deathint=0):
    o = OUTFITS[outfit]
    hits = ("EnemyHead", "Enemy") if target else ("Untagged", "Untagged")
    hb = {"type": "Hit_Body", "EnemyAnim": root, "audioSourceGo": root, "deathSound": SOUNDS,
          "deathint": deathint, "time2On": 0, "splineSpeed": 0.5}
    if target: hb["enemyIndicator"] = f"{root}/Indicator"
    comps = [hb,
             {"type": "Animator", "controller": "animators/human.json"},
             {"type": "AudioSource", "playOnAwake": False},
             {"type": "Rigidbody", "isKinematic": True, "useGravity": False}]
    if walker:
        hb["splineAnim"] = root
        comps += [{"type": "SplineFollower", "enabled": False, "baseSpeed": 3.0, "speed": 0.5, "keepUpright": True},
                  {"type": "MovementAnimator", "enabled": False, "animator": root}]
    obj = {"name": root}
    if not target: obj["tag"] = "Civilian"
    obj["components"] = comps
    obj["children"] = [rig(o, hits, root)] + ([indicator()] if target else [])
    return {"template": obj}

def outfit_variant(base_file, base_outfit, root, outfit, deathint):
    o, b = OUTFITS[outfit], OUTFITS[base_outfit]
    ov = []
    def paint(path, c):
        ov.append({"path": path, "component": "MeshRenderer", "fields": {"color": r3(c)}})
    for path, part in mesh_parts():
        paint(path, colour(o, part))
    head = "Bip001/Spine/Neck/Head"
    paint(f"{head}/Nose_Mesh", [c * 0.93 for c in o["skin"]])
    paint(f"{head}/Mouth_Mesh", [c * 0.7 for c in o["skin"]])
    hat = o.get("hatColor", o["hair"])
    if b.get("hat"): paint(f"{head}/Hat_Mesh", hat)
    if b.get("hat") == "cap": paint(f"{head}/Brim_Mesh", hat)
    if b.get("vest"):
        vest = o.get("vest") or [c * 0.8 for c in o["shirt"]]
        paint("Bip001/Spine/Vest_Mesh", vest)
        paint("Bip001/Spine/Pouch_L_Mesh", [c * 0.8 for c in vest])
        paint("Bip001/Spine/Pouch_R_Mesh", [c * 0.8 for c in vest])
    ov.append({"component": "Hit_Body", "fields": {"deathint": deathint}})
    return {"template": {"instance": f"templates/{base_file}", "name": root, "overrides": ov}}

# --- the seated rider and the ragdoll -------------------------------------------------------------
def qmul(a, b):
    w1, x1, y1, z1 = a; w2, x2, y2, z2 = b
    return (w1*w2 - x1*x2 - y1*y2 - z1*z2, w1*x2 + x1*w2 + y1*z2 - z1*y2,
            w1*y2 - x1*z2 + y1*w2 + z1*x2, w1*z2 + x1*y2 - y1*x2 + z1*w2)
def axis(ax, deg):
    h = math.radians(deg) / 2; s = math.sin(h)
    return (math.cos(h), ax[0]*s, ax[1]*s, ax[2]*s)
def euler(e):
    return qmul(qmul(axis((0, 1, 0), e[1]), axis((1, 0, 0), e[0])), axis((0, 0, 1), e[2]))
def rot(q, v):
    w, x, y, z = q
    p = (0, v[0], v[1], v[2])
    qc = (w, -x, -y, -z)
    r = qmul(qmul(q, p), qc)
    return (r[1], r[2], r[3])
def to_euler(q):
    # R = Ry Rx Rz; image of z = (cos x sin y, -sin x, cos x cos y); roll from images of x and y.
    ez = rot(q, (0, 0, 1)); ex = rot(q, (1, 0, 0)); ey = rot(q, (0, 1, 0))
    sx = max(-1.0, min(1.0, -ez[1]))
    x = math.asin(sx); y = math.atan2(ez[0], ez[2]); z = math.atan2(ex[1], ey[1])
    return [math.degrees(x), math.degrees(y), math.degrees(z)]

# Seated pose (local Euler degrees); the ride clip's first key.
RIDE = {
    "Bip001": [0, 0, 0], "Bip001/Pelvis": [0, 0, 0],
    "Bip001/Pelvis/Thigh_L": [-78, 0, -14], "Bip001/Pelvis/Thigh_L/Calf_L": [82, 0, 0],
    "Bip001/Pelvis/Thigh_R": [-78, 0, 14], "Bip001/Pelvis/Thigh_R/Calf_R": [82, 0, 0],
    "Bip001/Spine": [28, 0, 0], "Bip001/Spine/Neck": [-18, 0, 0], "Bip001/Spine/Neck/Head": [-12, 0, 0],
    "Bip001/Spine/Arm_L": [-66, 0, -10], "Bip001/Spine/Arm_L/Forearm_L": [-22, 0, 0],
    "Bip001/Spine/Arm_R": [-66, 0, 10], "Bip001/Spine/Arm_R/Forearm_R": [-22, 0, 0],
}
HIP_Y = 0.95
BONES = {  # parent, local position
    "Bip001": (None, [0, HIP_Y, 0]), "Bip001/Pelvis": ("Bip001", [0, 0, 0]),
    "Bip001/Pelvis/Thigh_L": ("Bip001/Pelvis", [-0.1, -0.03, 0]), "Bip001/Pelvis/Thigh_L/Calf_L": ("Bip001/Pelvis/Thigh_L", [0, -0.45, 0]),
    "Bip001/Pelvis/Thigh_R": ("Bip001/Pelvis", [0.1, -0.03, 0]), "Bip001/Pelvis/Thigh_R/Calf_R": ("Bip001/Pelvis/Thigh_R", [0, -0.45, 0]),
    "Bip001/Spine": ("Bip001", [0, 0.08, 0]), "Bip001/Spine/Neck": ("Bip001/Spine", [0, 0.45, 0]),
    "Bip001/Spine/Neck/Head": ("Bip001/Spine/Neck", [0, 0.08, 0]),
    "Bip001/Spine/Arm_L": ("Bip001/Spine", [-0.19, 0.4, 0]), "Bip001/Spine/Arm_L/Forearm_L": ("Bip001/Spine/Arm_L", [0, -0.3, 0]),
    "Bip001/Spine/Arm_R": ("Bip001/Spine", [0.19, 0.4, 0]), "Bip001/Spine/Arm_R/Forearm_R": ("Bip001/Spine/Arm_R", [0, -0.3, 0]),
}
def world(path, base):
    par, lp = BONES[path]
    q = euler(RIDE[path])
    if par is None: return (tuple(base[i] + lp[i] for i in range(3)), q)
    pp, pq = world(par, base)
    o = rot(pq, lp)
    return (tuple(pp[i] + o[i] for i in range(3)), qmul(pq, q))

RIDER_AT = [0, 0, -0.28]   # the rider object on the bike; hips over the seat

def ragdoll(o, root):
    def part(name, bonepath, mass, shape, meshes, joint=None):
        p, q = world(bonepath, RIDER_AT)
        comps = [{"type": "Rigidbody", "mass": mass, "angularDrag": 0.3}, shape]
        if joint: comps.append(joint)
        return {"name": name, "transform": {"position": r3(p), "rotation": r3(to_euler(q))},
                "components": comps, "children": meshes}
    def cj(to, anchor, ax, lo, hi, s1, s2=None):
        return {"type": "CharacterJoint", "connectedBody": f"{root}/RagDoll/{to}", "anchor": r3(anchor), "axis": r3(ax),
                "lowTwistLimit": lo, "highTwistLimit": hi, "swing1Limit": s1, "swing2Limit": s2 if s2 is not None else s1}
    def hj(to, lo, hi):
        return {"type": "HingeJoint", "connectedBody": f"{root}/RagDoll/{to}", "anchor": [0, 0, 0], "axis": [1, 0, 0],
                "useLimits": True, "limits": {"min": lo, "max": hi}}
    parts = [
        part("Hips", "Bip001/Pelvis", 8, box([0, -0.03, 0], [0.32, 0.18, 0.2]),
             [mesh("Hips_Mesh", "cube", [0, -0.03, 0], [0.32, 0.18, 0.2], o["trousers"]),
              mesh("Belt_Mesh", "cube", [0, 0.045, 0], [0.335, 0.035, 0.21], o["belt"], shadows=False)]),
        part("Chest", "Bip001/Spine", 12, box([0, 0.225, 0], [0.38, 0.45, 0.22]),
             [mesh("Waist_Mesh", "cube", [0, 0.12, 0], [0.33, 0.26, 0.2], o["shirt"]),
              mesh("Chest_Mesh", "cube", [0, 0.32, 0.005], [0.39, 0.24, 0.225], o["shirt"]),
              mesh("Neck_Mesh", "cylinder", [0, 0.48, 0], [0.095, 0.05, 0.095], o["skin"])],
             cj("Hips", [0, 0, 0], [0, 1, 0], -15, 15, 30, 20)),
        part("Head", "Bip001/Spine/Neck/Head", 4, {"type": "SphereCollider", "center": [0, 0.125, 0], "radius": 0.12},
             head_children(o), cj("Chest", [0, 0, 0], [0, 1, 0], -30, 30, 35, 25)),
    ]
    for s in "LR":
        sx = -1 if s == "L" else 1
        off = 0.035 * sx
        parts.append(part(f"UpperArm_{s}", f"Bip001/Spine/Arm_{s}", 2, capsule([off, -0.14, 0], 0.06, 0.36),
                          [mesh(f"UpperArm_{s}_Mesh", "capsule", [off, -0.14, 0], [0.11, 0.17, 0.11], o["shirt"])],
                          cj("Chest", [0, 0, 0], [0, -1, 0], -40, 40, 80, 60)))
        parts.append(part(f"Forearm_{s}", f"Bip001/Spine/Arm_{s}/Forearm_{s}", 1.5, capsule([off, -0.19, 0], 0.055, 0.44),
                          [mesh(f"Forearm_{s}_Mesh", "capsule", [off, -0.13, 0], [0.095, 0.15, 0.095], colour(o, "forearm")),
                           mesh(f"Hand_{s}_Mesh", "sphere", [off, -0.335, 0.005], [0.07, 0.13, 0.06], o["skin"])],
                          hj(f"UpperArm_{s}", -120, 0)))
        parts.append(part(f"Thigh_{s}", f"Bip001/Pelvis/Thigh_{s}", 6, capsule([0, -0.22, 0], 0.08, 0.52),
                          [mesh(f"Thigh_{s}_Mesh", "capsule", [0, -0.215, 0], [0.155, 0.25, 0.155], o["trousers"])],
                          cj("Hips", [0, 0, 0], [0, -1, 0], -20, 20, 60, 30)))
        parts.append(part(f"Calf_{s}", f"Bip001/Pelvis/Thigh_{s}/Calf_{s}", 4, capsule([0, -0.22, 0], 0.07, 0.5),
                          [mesh(f"Calf_{s}_Mesh", "capsule", [0, -0.2, 0], [0.12, 0.225, 0.12], o["trousers"]),
                           mesh(f"Shoe_{s}_Mesh", "cube", [0, -0.43, 0.045], [0.11, 0.08, 0.27], o["shoes"])],
                          hj(f"Thigh_{s}", 0, 130)))
    return {"name": "RagDoll", "active": False, "children": parts}

def ride_clip():
    """clips/human/ride.json: seated on the bike, swaying with the steering, head up."""
    keys = [0.0, 0.5, 1.0, 1.5, 2.0]
    sway = [0, 1, 0, -1, 0]
    tracks = [{"path": "Bip001", "position": [[t, 0.0, round(HIP_Y + 0.008 * math.sin(2 * math.pi * t), 4), 0.0] for t in [0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0]]}]
    for path, e in RIDE.items():
        if path == "Bip001": continue
        rows = []
        for t, sw in zip(keys, sway):
            v = list(e)
            if path == "Bip001/Spine": v[2] += 2.5 * sw
            if path.endswith("Head"): v[1] += 4 * sw
            if "Arm_L" in path and path.endswith("Arm_L"): v[0] += 2 * sw
            if "Arm_R" in path and path.endswith("Arm_R"): v[0] -= 2 * sw
            rows.append([t] + r3(v))
        tracks.append({"path": path, "rotation": rows})
    return {"name": "ride", "length": 2.0, "loop": True,
            "description": "Riding a motorbike: seated, leaning forward with both hands on the handlebar, swaying gently with the steering.",
            "tracks": tracks}

def biker():
    o = OUTFITS["biker"]
    root = "Biker"
    black, grey, chrome = [0.05, 0.05, 0.05], [0.3, 0.3, 0.32], [0.7, 0.72, 0.75]
    paint = [0.75, 0.1, 0.08]
    def wheel(name, z):
        return {"name": name, "transform": {"position": [0, 0.31, z]}, "children": [
            mesh("Tyre", "cylinder", [0, 0, 0], [0.62, 0.05, 0.62], black, rot=[0, 0, 90]),
            mesh("Rim", "cylinder", [0, 0, 0], [0.42, 0.055, 0.42], grey, rot=[0, 0, 90]),
            mesh("Hub", "cylinder", [0, 0, 0], [0.12, 0.07, 0.12], chrome, rot=[0, 0, 90])]}
    bike = {"name": "Bike", "components": [
                {"type": "BoxCollider", "enabled": False, "center": [0, 0.5, 0], "size": [0.36, 0.8, 1.9]}],
            "children": [
        wheel("Wheel_Front", 0.68), wheel("Wheel_Rear", -0.66),
        mesh("Frame", "cube", [0, 0.55, 0.05], [0.07, 0.07, 1.05], grey, rot=[-12, 0, 0]),
        mesh("Engine", "cube", [0, 0.42, 0.02], [0.26, 0.28, 0.42], [0.18, 0.18, 0.2]),
        mesh("Tank", "sphere", [0, 0.78, 0.26], [0.3, 0.2, 0.52], paint),
        mesh("Seat", "cube", [0, 0.8, -0.3], [0.26, 0.09, 0.52], black),
        mesh("Fender_Rear", "cube", [0, 0.7, -0.72], [0.16, 0.04, 0.34], paint, rot=[15, 0, 0]),
        mesh("TailLight", "cube", [0, 0.74, -0.9], [0.1, 0.05, 0.03], [1.0, 0.1, 0.05], shadows=False),
        mesh("Fork_L", "cylinder", [-0.09, 0.64, 0.6], [0.045, 0.37, 0.045], chrome, rot=[-16, 0, 0]),
        mesh("Fork_R", "cylinder", [0.09, 0.64, 0.6], [0.045, 0.37, 0.045], chrome, rot=[-16, 0, 0]),
        mesh("Headlight", "sphere", [0, 0.88, 0.66], [0.16, 0.16, 0.1], [1.0, 0.95, 0.75], shadows=False),
        mesh("Handlebar", "cylinder", [0, 1.0, 0.5], [0.035, 0.34, 0.035], chrome, rot=[0, 0, 90]),
        mesh("Grip_L", "cylinder", [-0.3, 1.0, 0.5], [0.045, 0.07, 0.045], black, rot=[0, 0, 90]),
        mesh("Grip_R", "cylinder", [0.3, 1.0, 0.5], [0.045, 0.07, 0.045], black, rot=[0, 0, 90]),
        mesh("Exhaust", "cylinder", [0.17, 0.36, -0.38], [0.08, 0.33, 0.08], chrome, rot=[80, 0, 0]),
        mesh("Footpeg_L", "cylinder", [-0.16, 0.34, 0.1], [0.03, 0.06, 0.03], black, rot=[0, 0, 90]),
        mesh("Footpeg_R", "cylinder", [0.16, 0.34, 0.1], [0.03, 0.06, 0.03], black, rot=[0, 0, 90]),
    ]}
    rider_rig = rig(o, None, root)
    # The one collider of the rider: torso, head and thighs in the seated pose.
    rider_rig["children"].append(collider("BikerHit", None, "Biker", "Hit_Normal", box([0, 0.3, 0.14], [0.48, 1.0, 0.62])))
    rider = {"name": "Rider", "transform": {"position": RIDER_AT},
             "components": [{"type": "Animation", "clip": "clips/human/ride.json", "clips": ["clips/human/ride.json"], "playAutomatically": True}],
             "children": [rider_rig]}
    obj = {"name": root, "tag": "Enemy", "components": [
        {"type": "testIK", "ragDoll": f"{root}/RagDoll", "thisMan": f"{root}/Rider", "sp": root,
         "bikeRigidbody": root, "bikeGO": f"{root}/Bike"},
        {"type": "SplineFollower", "enabled": True, "baseSpeed": 6.0, "speed": 1.0, "keepUpright": True},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False}],
        "children": [bike, rider, ragdoll(o, root)]}
    return {"template": obj}

def write(name, doc):
    with open(os.path.join(OUT, name), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")

write("Figure_TargetStand.json", figure("TargetStand", "olive", True, False))
write("Figure_TargetWalk.json", figure("TargetWalk", "dark", True, True, deathint=1))
write("Figure_CivilianStand.json", figure("CivilianStand", "red", False, False, deathint=2))
write("Figure_CivilianWalk.json", figure("CivilianWalk", "yellow", False, True))
write("Figure_TargetStand_Dark.json", outfit_variant("Figure_TargetStand.json", "olive", "TargetStand", "dark", 2))
write("Figure_TargetWalk_Olive.json", outfit_variant("Figure_TargetWalk.json", "dark", "TargetWalk", "olive", 0))
write("Figure_CivilianStand_Blue.json", outfit_variant("Figure_CivilianStand.json", "red", "CivilianStand", "blue", 0))
write("Figure_CivilianStand_Green.json", outfit_variant("Figure_CivilianStand.json", "red", "CivilianStand", "green", 1))
write("Figure_CivilianWalk_White.json", outfit_variant("Figure_CivilianWalk.json", "yellow", "CivilianWalk", "white", 1))
write("Figure_CivilianWalk_Pink.json", outfit_variant("Figure_CivilianWalk.json", "yellow", "CivilianWalk", "pink", 2))
write("Figure_Biker.json", biker())
with open(os.path.join(ROOT, "clips", "human", "ride.json"), "w") as f:
    json.dump(ride_clip(), f, indent=1); f.write("\n")
