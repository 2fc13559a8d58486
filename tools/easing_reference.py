#!/usr/bin/env python3
"""Reference values of the 41 easing curves, for tests/game/core/EquationsTest.cpp.

Each curve is written here in normalised time x = t / d with begin 0 and change 1, straight from
its mathematical definition (powers of x and of 1 - x, the closed forms of sine, circle, exponential,
elastic, back and bounce curves), independently of the game's code, and evaluated in double
precision (round-off below 1e-12 printed as 0). Any equation of the game with begin b, change c and duration d must then give
b + c * f(t / d). Prints the C++ table rows that the test holds.

    python3 tools/easing_reference.py
"""
import math

BACK = 1.70158
BACK_INOUT = BACK * 1.525


def quad_in(x): return x ** 2
def quad_out(x): return 1 - (1 - x) ** 2
def quad_inout(x): return 2 * x ** 2 if x < 0.5 else 1 - 2 * (1 - x) ** 2
def cubic_in(x): return x ** 3
def cubic_out(x): return 1 - (1 - x) ** 3
def cubic_inout(x): return 4 * x ** 3 if x < 0.5 else 1 - 4 * (1 - x) ** 3
def quart_in(x): return x ** 4
def quart_out(x): return 1 - (1 - x) ** 4
def quart_inout(x): return 8 * x ** 4 if x < 0.5 else 1 - 8 * (1 - x) ** 4
def quint_in(x): return x ** 5
def quint_out(x): return 1 - (1 - x) ** 5
def quint_inout(x): return 16 * x ** 5 if x < 0.5 else 1 - 16 * (1 - x) ** 5
def sine_in(x): return 1 - math.cos(x * math.pi / 2)
def sine_out(x): return math.sin(x * math.pi / 2)
def sine_inout(x): return (1 - math.cos(math.pi * x)) / 2


def expo_in(x):
    # Starts exactly at 0; otherwise 2^(10 (x - 1)) lowered by a thousandth of the change.
    return 0.0 if x == 0 else 2 ** (10 * (x - 1)) - 0.001


def expo_out(x):
    return 1.0 if x == 1 else 1.001 * (1 - 2 ** (-10 * x))


def expo_inout(x):
    if x == 0:
        return 0.0
    if x == 1:
        return 1.0
    u = 2 * x
    return 0.5 * 2 ** (10 * (u - 1)) - 0.0005 if u < 1 else 0.5 * 1.0005 * (2 - 2 ** (-10 * (u - 1)))


def circ_in(x): return 1 - math.sqrt(1 - x * x)
def circ_out(x): return math.sqrt(1 - (x - 1) ** 2)
def circ_inout(x):
    return (1 - math.sqrt(1 - (2 * x) ** 2)) / 2 if x < 0.5 else (1 + math.sqrt(1 - (2 * x - 2) ** 2)) / 2


def elastic_in(x):
    if x in (0, 1):
        return float(x)
    p = 0.3
    s = p / 4
    return -(2 ** (10 * (x - 1))) * math.sin(((x - 1) - s) * 2 * math.pi / p)


def elastic_out(x):
    if x in (0, 1):
        return float(x)
    p = 0.3
    s = p / 4
    return 2 ** (-10 * x) * math.sin((x - s) * 2 * math.pi / p) + 1


def elastic_inout(x):
    if x in (0, 1):
        return float(x)
    p = 0.45
    s = p / 4
    u = 2 * x - 1
    wave = math.sin((u - s) * 2 * math.pi / p)
    return -0.5 * 2 ** (10 * u) * wave if u < 0 else 0.5 * 2 ** (-10 * u) * wave + 1


def back_in(x): return x * x * ((BACK + 1) * x - BACK)
def back_out(x):
    y = x - 1
    return 1 + y * y * ((BACK + 1) * y + BACK)


def back_inout(x):
    u = 2 * x
    if u < 1:
        return u * u * ((BACK_INOUT + 1) * u - BACK_INOUT) / 2
    v = u - 2
    return (v * v * ((BACK_INOUT + 1) * v + BACK_INOUT) + 2) / 2


def bounce_out(x):
    # Four parabolic arcs of height 1, 1/4, 1/16 and 1/64 below the finish.
    k = 7.5625
    if x < 1 / 2.75:
        return k * x * x
    if x < 2 / 2.75:
        return k * (x - 1.5 / 2.75) ** 2 + 0.75
    if x < 2.5 / 2.75:
        return k * (x - 2.25 / 2.75) ** 2 + 0.9375
    return k * (x - 2.625 / 2.75) ** 2 + 0.984375


def bounce_in(x): return 1 - bounce_out(1 - x)
def bounce_inout(x): return bounce_in(2 * x) / 2 if x < 0.5 else bounce_out(2 * x - 1) / 2 + 0.5


def out_in(out_curve, in_curve):
    # The Out curve over the first half to the middle value, then the In curve from there.
    return lambda x: out_curve(2 * x) / 2 if x < 0.5 else 0.5 + in_curve(2 * x - 1) / 2


FAMILIES = [
    ("Quad", quad_in, quad_out, quad_inout),
    ("Cubic", cubic_in, cubic_out, cubic_inout),
    ("Quart", quart_in, quart_out, quart_inout),
    ("Quint", quint_in, quint_out, quint_inout),
    ("Sine", sine_in, sine_out, sine_inout),
    ("Expo", expo_in, expo_out, expo_inout),
    ("Circ", circ_in, circ_out, circ_inout),
    ("Elastic", elastic_in, elastic_out, elastic_inout),
    ("Back", back_in, back_out, back_inout),
    ("Bounce", bounce_in, bounce_out, bounce_inout),
]

CURVES = [("Linear", lambda x: x)]
for name, f_in, f_out, f_inout in FAMILIES:
    CURVES += [("EaseIn" + name, f_in), ("EaseOut" + name, f_out), ("EaseInOut" + name, f_inout),
               ("EaseOutIn" + name, out_in(f_out, f_in))]

if __name__ == "__main__":
    for name, f in CURVES:
        values = [f(x) for x in (0.0, 0.25, 0.5, 0.75, 1.0)]
        text = ", ".join("%.9g" % (0.0 if abs(v) < 1e-12 else v) for v in values)
        print('    {"%s", Ease::%s, {%s}},' % (name, name, text))
