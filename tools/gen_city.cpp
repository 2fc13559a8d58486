// Writes assets/templates/City.json: the city block around the sniper's rooftop.
//
// Layout (metres, y up, z forward): a street grid of avenues (along z) and cross streets
// (along x); blocks between them sit on raised pavements. The rooftop vantage building stands
// at (0, 0, -10) with its roof at 24 m and covers the world origin. Mission set pieces:
//   Balcony_M0        balcony on the building ~80 m ahead, floor at 15 m
//   Gate_M1           compound gate on the west avenue, ~110 m away
//   Street_M2_*       150 m of east-avenue pavement ending in an alley
//   Square_M3_*       festival square east of the balcony block
//   Road_M4_*         340 m of the cross street at z = 120
// Buildings that would cut a sightline from the rooftop to any of these are lowered.
// Deterministic: a fixed-seed generator drives all variation.
//
// Usage: gen_city [output path]   (default assets/templates/City.json)
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Builds the whole scene in memory as a tree of Obj values, then turns it into JSON text with
// Write and saves that text in one go. Small builders such as Box, Block and Cyl make single
// parts, larger ones such as MakeBuilding and Tree group them, and main places the groups by
// streets, set pieces, lots and street furniture. All variation comes from the one global rng, so
// the order of draws is part of the result. The sight lines in gSights must be filled before
// ClampHeight or ClearOfSights is asked about a building or tree. The primitive count is only
// known after Write has run.
constexpr double kPi = 3.14159265358979323846;

struct V3 {
    double x = 0, y = 0, z = 0;
};
struct Col {
    double r = 1, g = 1, b = 1, a = 1;
};

// Deterministic random numbers (xorshift, fixed seed).
struct Rng {
    // The state must not be zero: every step only shifts and xors it, so a zero state would give
    // zero for good.
    uint64_t s = 0x5EED1234ABCDULL;
    uint64_t Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result is
    // at least 0 and below 1, so P(1) is true on every call and P(0) on none.
    double U() { return double(Next() >> 11) / double(1ULL << 53); }
    double R(double a, double b) { return a + (b - a) * U(); }
    // Both ends are included: I(0, 3) takes Next() modulo 4 and gives 0, 1, 2 or 3. b must not be
    // less than a, since b - a + 1 is the divisor and would be zero for b = a - 1.
    int I(int a, int b) { return a + int(Next() % uint64_t(b - a + 1)); }
    bool P(double p) { return U() < p; }
};
// Shared by every builder in the file. Adding, removing or reordering a single draw changes
// everything generated after it, not just the object that uses the draw.
Rng rng;

// A tiny object tree that serialises to the scene file format.
struct Obj {
    // Both are written between quotes without escaping, so they must not contain quotes or
    // backslashes. An empty tag is left out of the file.
    std::string name, tag;
    int layer = 0;
    // The position is relative to the parent group, which is why parts of a building are placed
    // around 0 and the group itself carries the footprint centre.
    V3 pos, rot, scale{1, 1, 1};
    // Write looks at these flags and not at the values, so setting scale or rot without its flag
    // has no effect on the file.
    bool hasScale = false, hasRot = false;
    std::string mesh, texture;
    Col color;
    bool hasColor = false;
    // Texture repeats across and up. Write tests only tu, so a tv without a positive tu is
    // dropped.
    double tu = 0, tv = 0;
    bool collider = false;
    bool noShadows = false;
    std::string extra;  ///< a raw extra component (JSON)
    // Children are held by value and push_back stores a copy. An object has to be complete before
    // it is added; later changes must go through children.back(), as MakeBuilding does for tags
    // and colliders.
    std::vector<Obj> children;
};

// Counts objects that have a mesh, and is raised in Write, so it stays 0 while the tree is being
// built.
int gPrims = 0;

// Prints three decimals and trims what is not needed: 0.18 becomes "0.180" and then "0.18", while
// 24 becomes "24.000", "24." and then "24". The zeros before the point are not at risk, because
// trimming stops at the point.
std::string Num(double v) {
    if (std::fabs(v) < 1e-9) v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // Small negative values still round to zero in print: -0.0004 gives "-0.000", which trims to
    // "-0" and is turned into a plain "0" here.
    if (s == "-0") s = "0";
    return s;
}
std::string Vec(const V3& v) { return "[" + Num(v.x) + "," + Num(v.y) + "," + Num(v.z) + "]"; }

// Writes one object and then its children by recursion; depth is only the indentation in spaces.
// Fields at their default are left out to keep the file small. No comma or newline follows the
// closing brace, because the caller knows whether a sibling comes next.
void Write(const Obj& o, std::ostringstream& out, int depth) {
    std::string ind(size_t(depth), ' ');
    out << ind << "{\"name\":\"" << o.name << "\"";
    if (!o.tag.empty()) out << ",\"tag\":\"" << o.tag << "\"";
    if (o.layer) out << ",\"layer\":" << o.layer;
    out << ",\"transform\":{\"position\":" << Vec(o.pos);
    if (o.hasRot) out << ",\"rotation\":" << Vec(o.rot);
    if (o.hasScale) out << ",\"scale\":" << Vec(o.scale);
    out << "}";
    // Components are collected first so that the commas between them, and the decision to write
    // the list at all, do not depend on which ones are present. Plain groups end up with no
    // "components" key.
    std::vector<std::string> comps;
    if (!o.mesh.empty()) {
        ++gPrims;
        std::string c = "{\"type\":\"MeshRenderer\",\"mesh\":\"" + o.mesh + "\"";
        if (o.hasColor)
            c += ",\"color\":[" + Num(o.color.r) + "," + Num(o.color.g) + "," + Num(o.color.b) + "," + Num(o.color.a) + "]";
        if (!o.texture.empty()) c += ",\"texture\":\"" + o.texture + "\"";
        if (o.tu > 0) c += ",\"tiling\":[" + Num(o.tu) + "," + Num(o.tv) + "]";
        if (o.noShadows) c += ",\"castShadows\":false";
        c += "}";
        comps.push_back(c);
    }
    // The collider is written with a fixed size of one unit, so its real dimensions have to come
    // from the object's scale.
    if (o.collider) comps.push_back("{\"type\":\"BoxCollider\",\"center\":[0,0,0],\"size\":[1,1,1]}");
    if (!o.extra.empty()) comps.push_back(o.extra);
    if (!comps.empty()) {
        out << ",\"components\":[";
        for (size_t i = 0; i < comps.size(); ++i) out << (i ? "," : "") << comps[i];
        out << "]";
    }
    if (!o.children.empty()) {
        out << ",\"children\":[\n";
        for (size_t i = 0; i < o.children.size(); ++i) {
            Write(o.children[i], out, depth + 1);
            out << (i + 1 < o.children.size() ? ",\n" : "\n");
        }
        out << ind << "]";
    }
    out << "}";
}

Obj Group(const std::string& name) {
    Obj g;
    g.name = name;
    return g;
}
Obj Marker(const std::string& name, V3 p, V3 r = {}) {
    Obj m;
    m.name = name;
    m.pos = p;
    m.rot = r;
    // Markers exist for their pose alone, so the rotation is written even when it is zero.
    m.hasRot = true;
    return m;
}
/// A box by its centre and size.
Obj Box(const std::string& name, V3 c, V3 size, Col col, const std::string& tex = "", double tu = 0, double tv = 0) {
    Obj o;
    o.name = name;
    o.mesh = "cube";
    o.pos = c;
    o.scale = size;
    o.hasScale = true;
    o.color = col;
    o.hasColor = true;
    o.texture = tex;
    o.tu = tu;
    o.tv = tv;
    return o;
}
/// A box standing on height `base`.
Obj Block(const std::string& name, double x, double base, double z, V3 size, Col col, const std::string& tex = "",
          double tu = 0, double tv = 0) {
    // The position of a box is its centre, hence half the height on top of the base: the festival
    // stage, 1.2 m high on the 0.18 m pavement, gets its centre at 0.78.
    return Box(name, {x, base + size.y / 2, z}, size, col, tex, tu, tv);
}
/// A vertical cylinder standing on `base`.
Obj Cyl(const std::string& name, double x, double base, double z, double radius, double height, Col col) {
    Obj o;
    o.name = name;
    o.mesh = "cylinder";
    // Half the height serves twice, as the centre offset and as the y scale. A tank 3.2 m high
    // standing at 25.5 gets its centre at 27.1 and a y scale of 1.6.
    o.pos = {x, base + height / 2, z};
    o.scale = {radius * 2, height / 2, radius * 2};  // the mesh has radius 0.5 and height 2
    o.hasScale = true;
    o.color = col;
    o.hasColor = true;
    return o;
}
Obj Sphere(const std::string& name, V3 c, V3 size, Col col) {
    Obj o;
    o.name = name;
    o.mesh = "sphere";
    o.pos = c;
    o.scale = size;
    o.hasScale = true;
    o.color = col;
    o.hasColor = true;
    return o;
}

// t = 0 gives a and t = 1 gives b; t is not clamped. The result is opaque whatever the alpha of
// the inputs.
Col Mix(Col a, Col b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1}; }
// Brightening stops at 1 per channel, so a large k shifts the hue of a light colour. Alpha is
// kept.
Col Shade(Col c, double k) { return {std::min(1.0, c.r * k), std::min(1.0, c.g * k), std::min(1.0, c.b * k), c.a}; }

// City plan.
constexpr double kRoadHalf = 6.0;   // 12 m carriageway
constexpr double kPave = 3.0;       // pavement width
constexpr double kPaveTop = 0.18;   // kerb height
// The grass top lies at 0, so the asphalt shows 3 cm above it and 15 cm below the pavement.
// Markings and cars take their height from this value.
constexpr double kRoadTop = 0.03;
// Must stay in ascending order: neighbouring entries bound the blocks, and front and back give the
// city's edges. Some loops further down (zebra crossings, parked cars, avenue trees) repeat single
// values as literals, as do the reserved areas, so moving a street means changing those too.
const std::vector<double> kAvenues = {-200, -120, -40, 40, 120, 200};  // streets along z, at these x
const std::vector<double> kCross = {-90, 30, 120, 210, 300};            // streets along x, at these z
// Eyes a metre below the rig's head (1.6 m above the player position), so a crouch still sees.
constexpr double kEyeAbovePos = 0.6;

struct Rect {
    double x0, z0, x1, z1;
    // Needs x0 < x1 and z0 < z1 in both rectangles. The comparisons are strict, so areas that only
    // share an edge do not overlap.
    bool Overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1; }
};

// Sightline targets: generic buildings must leave these visible from the rooftop.
struct Sight {
    V3 eye, target;
};
// World positions, filled at the start of main. With an empty list every building would keep its
// height and every tree its place.
std::vector<Sight> gSights;

/// Whether the segment a-b passes through the box [lo, hi].
bool SegmentHitsBox(V3 a, V3 b, V3 lo, V3 hi) {
    // t0 to t1 is the part of the segment inside all slabs looked at so far, as fractions from a
    // to b. Going from z = 0 to 10 through a slab from 4 to 6 leaves 0.4 to 0.6; if the y slab
    // then only allows 0.7 to 1, t0 exceeds t1 and the box is missed.
    double t0 = 0, t1 = 1;
    const double A[3] = {a.x, a.y, a.z}, B[3] = {b.x, b.y, b.z}, L[3] = {lo.x, lo.y, lo.z}, H[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        double d = B[i] - A[i];
        // The segment runs parallel to this pair of planes, so dividing by d is out. It is either
        // between them over its full length or not at all.
        if (std::fabs(d) < 1e-9) {
            if (A[i] < L[i] || A[i] > H[i]) return false;
            continue;
        }
        double ta = (L[i] - A[i]) / d, tb = (H[i] - A[i]) / d;
        // A segment running towards lower coordinates meets the high plane first; after the swap
        // ta is the entry and tb the exit.
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}
/// Whether a prop occupying the box [lo, hi] stays out of every sight line.
bool ClearOfSights(V3 lo, V3 hi) {
    // Adds no clearance of its own, so the caller has to pass a box somewhat larger than the prop.
    for (const Sight& s : gSights)
        if (SegmentHitsBox(s.eye, s.target, lo, hi)) return false;
    return true;
}
/// The tallest height (up to h) a footprint may have without hiding a sightline target.
double ClampHeight(const Rect& r, double h) {
    // Lowers the height in steps of 1 m until no sight line meets the test box, which is 1 m wider
    // than the footprint on each side and 2.5 m taller than the building. It gives up once the
    // height is 4 m or less, even if a line is still blocked, so the result for a taller request
    // is above 3 m.
    const double margin = 1.0;
    auto blocked = [&](double hh) {
        for (const Sight& s : gSights)
            if (SegmentHitsBox(s.eye, s.target, {r.x0 - margin, -1, r.z0 - margin}, {r.x1 + margin, hh + 2.5, r.z1 + margin}))
                return true;
        return false;
    };
    while (h > 4.0 && blocked(h)) h -= 1.0;
    return h;
}

const std::array<Col, 10> kFacadeTints = {{
    {0.86, 0.82, 0.74, 1}, {0.72, 0.74, 0.78, 1}, {0.80, 0.70, 0.60, 1}, {0.62, 0.66, 0.70, 1},
    {0.90, 0.88, 0.84, 1}, {0.70, 0.62, 0.56, 1}, {0.78, 0.80, 0.74, 1}, {0.55, 0.58, 0.64, 1},
    {0.92, 0.84, 0.70, 1}, {0.66, 0.72, 0.80, 1},
}};

// Counts calls of MakeBuilding for the closing message, so the vantage building, the balcony house
// and the warehouse are included.
int gBuildingCount = 0;

// Facade tiles: window_facade.png is four windows by four storeys (3.2 m by 3.5 m each),
// brick_facade.png two by two, shopfront.png one 5 m shop; awning.png is 4 m of stripes.
constexpr double kWindowTileW = 12.8, kWindowTileH = 14.0;
constexpr double kBrickTileW = 6.4, kBrickTileH = 7.0;

const std::array<Col, 6> kAwningCols = {{
    {0.82, 0.18, 0.16, 1}, {0.16, 0.42, 0.72, 1}, {0.2, 0.55, 0.3, 1}, {0.92, 0.62, 0.12, 1}, {0.5, 0.2, 0.45, 1}, {0.25, 0.27, 0.3, 1},
}};

/// A building with facade, roof cap, parapet and rooftop clutter, as a group at the footprint centre.
/// `front` is the side that faces the street (-1: towards -z, +1: towards +z, 0: none), where
/// shops put out their awnings.
Obj MakeBuilding(const std::string& name, const Rect& r, double h, bool clutter = true, int front = 0) {
    // Places every part relative to the footprint centre. How many random numbers it uses depends
    // on the size and on earlier draws, so changing one building's footprint or height can change
    // all that follow.
    ++gBuildingCount;
    double w = r.x1 - r.x0, d = r.z1 - r.z0;
    double cx = (r.x0 + r.x1) / 2, cz = (r.z0 + r.z1) / 2;
    Obj g = Group(name);
    // The group stays at height 0, so heights inside it are world heights. The body is h + 1 tall
    // and centred at (h - 1) / 2: for h = 24 that is 25 m around 11.5, from -1 to 24.
    g.pos = {cx, 0, cz};
    Col tint = kFacadeTints[size_t(rng.I(0, int(kFacadeTints.size()) - 1))];
    // The draw comes before the height test so that it is used up for tall buildings as well.
    // Swapping the two operands would alter the rest of the city.
    bool brick = rng.P(0.3) && h < 25;
    if (brick) tint = Mix(tint, {0.85, 0.55, 0.45, 1}, 0.5);
    // Body from below the pavement to the roof: facade tiles ~4 m wide, 3.5 m per storey.
    Obj body = Box("Body", {0, (h - 1) / 2, 0}, {w, h + 1, d}, tint, "textures/window_facade.png",
                   std::max(1.0, std::round(std::max(w, d) / kWindowTileW)), (h + 1) / kWindowTileH);
    // Brick tiles cover a smaller area, so the repeats are worked out anew. A wall 24 m wide and
    // high gets 24 / 12.8, rounded to 2 window tiles, or 24 / 6.4, rounded to 4 brick tiles. Only
    // the horizontal count is rounded, so the pattern ends at the corners while the storeys keep
    // their height.
    if (brick) {
        body.texture = "textures/brick_facade.png";
        body.color = Mix(tint, {1, 1, 1, 1}, 0.6);
        body.tu = std::max(1.0, std::round(std::max(w, d) / kBrickTileW));
        body.tv = (h + 1) / kBrickTileH;
    }
    body.tag = "scene";
    body.collider = true;
    g.children.push_back(body);
    // Storefront band on the ground floor.
    if (h >= 10 && rng.P(0.6)) {
        // The band is 0.3 m larger than the body in both directions, so it stands 0.15 m proud of
        // every wall and its faces do not coincide with the facade.
        Col shop = Mix(tint, {1, 1, 1, 1}, 0.7);
        g.children.push_back(Box("Storefront", {0, 2.0, 0}, {w + 0.3, 4.0, d + 0.3}, shop, "textures/shopfront.png",
                                 std::max(1.0, std::round(std::max(w, d) / 5.0)), 1));
        g.children.back().tag = "scene";
        if (front != 0 && w > 8) {
            // A striped awning over the shop windows, sloping down towards the street.
            double aw = std::min(w - 2, rng.R(6, 12));
            // The sideways shift is limited to the wall left over: on a front 10 m wide an 8 m
            // awning moves at most 1 m either way and stays within the corners. Multiplying by
            // front mirrors both the offset and the slope for the other street side.
            Obj awning = Box("Awning", {rng.R(-(w - aw) / 2, (w - aw) / 2), 3.55, front * (d / 2 + 0.95)}, {aw, 0.08, 1.7},
                             kAwningCols[size_t(rng.I(0, int(kAwningCols.size()) - 1))], "textures/awning.png", aw / 4, 1);
            awning.hasRot = true;
            awning.rot = {front * 14.0, 0, 0};
            awning.layer = 26;
            awning.noShadows = false;
            g.children.push_back(awning);
        }
    }
    // Setback tower on tall buildings.
    double roofH = h, rw = w, rd = d;
    // The height is tested first, so lower buildings use no draw here. The 14 m minimum leaves the
    // narrowest tower at least 7.7 m wide.
    if (h > 30 && rng.P(0.5) && w > 14 && d > 14) {
        double th = rng.R(6, 14);
        rw = w * rng.R(0.55, 0.75);
        rd = d * rng.R(0.55, 0.75);
        Obj t = Box("Tower", {0, h + th / 2, 0}, {rw, th, rd}, Shade(tint, 0.95), "textures/window_facade.png",
                    std::max(1.0, std::round(std::max(rw, rd) / 4.0)), std::max(1.0, std::round(th / 3.5)));
        t.tag = "scene";
        t.collider = true;
        g.children.push_back(t);
        roofH = h + th;
    }
    Col roofCol = rng.P(0.5) ? Col{0.95, 0.92, 0.88, 1} : Col{0.82, 0.82, 0.84, 1};
    const bool pavers = rng.P(0.35);
    g.children.push_back(Box("Roof", {0, roofH + 0.05, 0}, {rw + 0.02, 0.1, rd + 0.02}, roofCol,
                             pavers ? "textures/roof_tiles.png" : "textures/roof.png", rw / (pavers ? 2.6 : 6), rd / (pavers ? 2.6 : 6)));
    g.children.back().tag = "scene";
    // The return also skips the remaining draws. The vantage building uses this because it brings
    // its own parapets and rooftop plant.
    if (!clutter) return g;
    // An exact comparison is fine here: roofH is either the untouched copy of h or at least 6 m
    // more. A parapet is only built around the body's own roof.
    if (roofH == h) {
        Col par = Shade(tint, 0.8);
        double ph = 0.9, pt = 0.3;
        g.children.push_back(Box("Parapet_N", {0, h + ph / 2, d / 2 - pt / 2}, {w, ph, pt}, par, "textures/concrete.png", w / 4, 0.3));
        g.children.push_back(Box("Parapet_S", {0, h + ph / 2, -d / 2 + pt / 2}, {w, ph, pt}, par, "textures/concrete.png", w / 4, 0.3));
        // The east and west pieces are shorter by two wall thicknesses so that they fit between
        // the other two without overlapping at the corners: 15.4 m for a depth of 16 m.
        g.children.push_back(Box("Parapet_E", {w / 2 - pt / 2, h + ph / 2, 0}, {pt, ph, d - 2 * pt}, par, "textures/concrete.png", d / 4, 0.3));
        g.children.push_back(Box("Parapet_W", {-w / 2 + pt / 2, h + ph / 2, 0}, {pt, ph, d - 2 * pt}, par, "textures/concrete.png", d / 4, 0.3));
    }
    int nAc = rng.I(0, 3);
    for (int i = 0; i < nAc; ++i) {
        // Drawn once and kept, because the grille has to sit exactly on top of its unit. The 2 m
        // inset keeps the unit's centre away from the roof edge.
        const double ax = rng.R(-rw / 2 + 2, rw / 2 - 2), az = rng.R(-rd / 2 + 2, rd / 2 - 2), ah = rng.R(0.8, 1.4);
        g.children.push_back(Block("AC_" + std::to_string(i), ax, roofH, az, {rng.R(1.4, 2.4), ah, rng.R(1.2, 2.0)}, {0.8, 0.81, 0.82, 1}));
        // A flat grille rather than a round fan: rooftops are many and far, boxes are cheap.
        g.children.push_back(Block("ACFan_" + std::to_string(i), ax, roofH + ah, az, {0.9, 0.04, 0.9}, {0.2, 0.21, 0.22, 1}));
    }
    // The size test keeps the ranges below the right way round. With the 3 m inset a roof just
    // over 8 m wide still leaves about 2 m to place the tank in; a narrow tower can fall below
    // that limit.
    if (rng.P(0.45) && rw > 8 && rd > 8) {
        double tx = rng.R(-rw / 2 + 3, rw / 2 - 3), tz = rng.R(-rd / 2 + 3, rd / 2 - 3);
        double tr = rng.R(1.2, 2.0), tH = rng.R(2.5, 4.0);
        g.children.push_back(Block("TankStand", tx, roofH, tz, {tr * 1.6, 1.5, tr * 1.6}, {0.3, 0.28, 0.26, 1}));
        g.children.push_back(Cyl("WaterTank", tx, roofH + 1.5, tz, tr, tH, rng.P(0.5) ? Col{0.55, 0.42, 0.3, 1} : Col{0.6, 0.62, 0.64, 1}));
        g.children.back().tag = "scene";
        g.children.back().collider = true;
    }
    if (rng.P(0.4) && rw > 8 && rd > 8) {
        g.children.push_back(Block("StairHouse", rng.R(-rw / 2 + 2.5, rw / 2 - 2.5), roofH, rng.R(-rd / 2 + 2.5, rd / 2 - 2.5),
                                   {3, 2.6, 3.5}, Shade(tint, 0.85), "textures/concrete.png", 1, 1));
        g.children.back().tag = "scene";
        g.children.back().collider = true;
    }
    if (roofH > 25 && rng.P(0.6)) {
        g.children.push_back(Cyl("Antenna", rng.R(-rw / 4, rw / 4), roofH, rng.R(-rd / 4, rd / 4), 0.08, rng.R(4, 12), {0.3, 0.3, 0.32, 1}));
    }
    return g;
}

Obj Tree(const std::string& name, double x, double base, double z, double s = 1.0) {
    Obj g = Group(name);
    g.pos = {x, base, z};
    // The layer is set on the group and on both parts, because Write puts out each object's own
    // value and passes nothing down.
    g.layer = 26;
    double th = 2.6 * s;
    Obj trunk = Cyl("Trunk", 0, 0, 0, 0.18 * s, th, {0.38, 0.27, 0.18, 1});
    trunk.layer = 26;
    g.children.push_back(trunk);
    // The crown is sunk slightly into the trunk so that no gap shows. With s = 1 and cr = 3 its
    // centre is at 2.6 + 1.14 = 3.74 and it reaches from 2.39 to 5.09, while the trunk ends at
    // 2.6.
    double cr = rng.R(2.6, 3.6) * s;
    Col leaf = Mix({0.22, 0.42, 0.16, 1}, {0.36, 0.52, 0.2, 1}, rng.U());
    Obj crown = Sphere("Crown", {0, th + cr * 0.38, 0}, {cr, cr * 0.9, cr}, leaf);
    crown.layer = 26;
    g.children.push_back(crown);
    return g;
}

Obj Lamp(const std::string& name, double x, double z, double facingX, double facingZ) {
    Obj g = Group(name);
    g.pos = {x, kPaveTop, z};
    g.children.push_back(Cyl("Pole", 0, 0, 0, 0.07, 5.5, {0.2, 0.22, 0.24, 1}));
    // The facing is a unit step along one axis with the other at 0. It moves the head half a metre
    // out from the pole and picks the axis along which the head is long.
    g.children.push_back(Box("Head", {facingX * 0.5, 5.5, facingZ * 0.5}, {facingX != 0 ? 1.2 : 0.35, 0.18, facingZ != 0 ? 1.2 : 0.35},
                             {0.95, 0.93, 0.8, 1}));
    return g;
}

Obj Bench(const std::string& name, double x, double base, double z, bool alongX) {
    Obj g = Group(name);
    g.pos = {x, base, z};
    // Seat and back swap their x and z sizes with the direction; the back stands on the negative
    // side of the seat in either case.
    V3 seat = alongX ? V3{1.8, 0.08, 0.45} : V3{0.45, 0.08, 1.8};
    g.children.push_back(Box("Seat", {0, 0.45, 0}, seat, {0.55, 0.38, 0.24, 1}));
    V3 back = alongX ? V3{1.8, 0.45, 0.06} : V3{0.06, 0.45, 1.8};
    g.children.push_back(Box("Back", {alongX ? 0.0 : -0.2, 0.75, alongX ? -0.2 : 0.0}, back, {0.55, 0.38, 0.24, 1}));
    return g;
}

const std::array<Col, 8> kCarCols = {{
    {0.75, 0.1, 0.1, 1}, {0.15, 0.25, 0.55, 1}, {0.9, 0.9, 0.88, 1}, {0.1, 0.1, 0.11, 1},
    {0.55, 0.57, 0.6, 1}, {0.85, 0.7, 0.15, 1}, {0.2, 0.4, 0.3, 1}, {0.45, 0.3, 0.2, 1},
}};

Obj Car(const std::string& name, double x, double z, bool alongX) {
    Obj g = Group(name);
    g.pos = {x, kRoadTop, z};
    // The parts are modelled with the car's length along z, so a car on a cross street only needs
    // its group turned by a quarter.
    if (alongX) {
        g.rot = {0, 90, 0};
        g.hasRot = true;
    }
    Col c = kCarCols[size_t(rng.I(0, int(kCarCols.size()) - 1))];
    Obj body = Box("Body", {0, 0.65, 0}, {1.8, 0.8, 4.3}, c);
    body.collider = true;
    body.tag = "scene";
    g.children.push_back(body);
    g.children.push_back(Box("Cabin", {0, 1.35, -0.2}, {1.6, 0.62, 2.2}, Mix(c, {0.15, 0.18, 0.22, 1}, 0.6)));
    return g;
}

// In degrees, measured from +z towards +x: 0 looks along the avenues and 90 along the cross
// streets. The arguments of atan2 are therefore x first and z second.
double Yaw(V3 from, V3 to) { return std::atan2(to.x - from.x, to.z - from.z) * 180.0 / kPi; }
double Pitch(V3 from, V3 to) {
    double hz = std::hypot(to.x - from.x, to.z - from.z);
    return std::atan2(from.y - to.y, hz) * 180.0 / kPi;  // positive looks down
}

}  // namespace

int main(int argc, char** argv) {
    std::string outPath = argc > 1 ? argv[1] : "assets/templates/City.json";

    // Mission set pieces.
    const V3 balcony{0, 15, 70.8};
    // This x equals the compound's east edge minus 0.5, where its east wall is built further down.
    // The gate opening is also cut around this z, so the gate and compoundR have to move together.
    const V3 gate{-49.5, 0, 88};
    // The middle of the pavement east of the avenue at 40: the road ends at 46 and the pavement at
    // 49.
    const V3 m2Start{47.5, kPaveTop, 40};
    const V3 m2End{56, kPaveTop, 190};
    const V3 square{80, kPaveTop, 75};
    const V3 m4Start{-180, kRoadTop, 117};
    const V3 m4End{160, kRoadTop, 117};

    // The vantage transforms on the rooftop (player positions), each facing its mission's action.
    struct Vantage {
        const char* name;
        V3 pos, target;
    };
    const Vantage vantages[] = {
        {"PlayerPos_00", {0, 25, 0.5}, {balcony.x, balcony.y + 1, balcony.z}},
        {"PlayerPos_01", {-9, 25, 0.5}, {gate.x, 1.5, gate.z}},
        {"PlayerPos_02", {9, 25, 0.5}, {m2Start.x, 1.5, (m2Start.z + m2End.z) / 2}},
        {"PlayerPos_03", {10.5, 25, -4}, {square.x, 1.5, square.z}},
        // The balcony house hides the middle of the biker's road, so this one faces the first
        // stretch of road the biker crosses in view.
        {"PlayerPos_04", {-4, 25, 0.5}, {-38, 1.5, m4Start.z}},
    };
    auto eye = [&](int i) { return V3{vantages[i].pos.x, vantages[i].pos.y + kEyeAbovePos, vantages[i].pos.z}; };
    // Has to run before the first lot or avenue tree is placed. The count of 5 must match the
    // array above.
    for (int i = 0; i < 5; ++i) gSights.push_back({eye(i), vantages[i].target});
    gSights.push_back({eye(0), {balcony.x, balcony.y + 1.0, balcony.z}});
    gSights.push_back({eye(1), {gate.x, 1.5, gate.z}});
    // Extended targets are covered by samples: the street every 10 m from 40 to 180, the square by
    // a 3 by 3 grid 20 m apart, and the road every 10 m from -120 to 120. That makes 15, 9 and 25
    // lines.
    for (double z = m2Start.z; z <= 180; z += 10) gSights.push_back({eye(2), {m2Start.x, 1.3, z}});
    for (double x = -20; x <= 20; x += 20)
        for (double z = -20; z <= 20; z += 20) gSights.push_back({eye(3), {square.x + x, 1.3, square.z + z}});
    for (double x = -120; x <= 120; x += 10) gSights.push_back({eye(4), {x, 1.2, m4Start.z}});

    // Stays at the origin without rotation or scale, so direct children such as "Buildings" and
    // "Props" work in world coordinates.
    Obj root = Group("City");

    // Environment.
    {
        // Behind the rooftop and to its left: the facades the rooftop looks at are in sunlight, their
        // east sides in shade, and shadows fall away from the viewer.
        Obj sun = Marker("Sun", {0, 100, 0}, {44, 28, 0});
        sun.extra = "{\"type\":\"Light\",\"lightType\":\"Directional\",\"color\":[1,0.95,0.86,1],\"intensity\":1.1,\"shadows\":true}";
        root.children.push_back(sun);
        Obj rs = Group("RenderSettings");
        rs.extra =
            "{\"type\":\"RenderSettings\",\"ambientLight\":[0.46,0.48,0.54,1],\"fog\":true,\"fogColor\":[0.74,0.8,0.87,1],"
            "\"fogStartDistance\":120,\"fogEndDistance\":1100,\"skyTop\":[0.2,0.42,0.8,1],\"skyHorizon\":[0.72,0.82,0.92,1],"
            "\"groundColor\":[0.36,0.35,0.32,1]}";
        root.children.push_back(rs);
    }

    // Ground, asphalt, lane markings.
    const double cityX0 = kAvenues.front() - kRoadHalf - kPave - 30, cityX1 = kAvenues.back() + kRoadHalf + kPave + 30;
    // The paved area reaches 39 m past the centre of the outermost streets: -239 to 239 in x and
    // -129 to 339 in z.
    const double cityZ0 = kCross.front() - kRoadHalf - kPave - 30, cityZ1 = kCross.back() + kRoadHalf + kPave + 30;
    {
        Obj streets = Group("Streets");
        Obj ground = Box("Ground", {0, -0.5, 60}, {1000, 1, 1000}, {0.55, 0.62, 0.42, 1}, "textures/grass.png", 120, 120);
        ground.tag = "Ground";
        ground.collider = true;
        streets.children.push_back(ground);
        // Centre and thickness are chosen so that the top comes out at kRoadTop: 0.07 m thick
        // around -0.005 reaches from -0.04 to 0.03. The lower part lies inside the ground box,
        // which leaves no gap between them.
        Obj asphalt = Box("Asphalt", {(cityX0 + cityX1) / 2, (kRoadTop - 0.04) / 2, (cityZ0 + cityZ1) / 2},
                          {cityX1 - cityX0, kRoadTop + 0.04, cityZ1 - cityZ0}, {0.62, 0.62, 0.64, 1}, "textures/asphalt.png",
                          (cityX1 - cityX0) / 8, (cityZ1 - cityZ0) / 8);
        asphalt.tag = "Ground";
        asphalt.collider = true;
        streets.children.push_back(asphalt);

        Col white{0.93, 0.93, 0.9, 1};
        int dash = 0;
        // Leaves out markings within 13 m of a crossing street's centre, which is half the road,
        // the pavement and 4 m more. Along an avenue the dash at z = -105 stays, being 15 m from
        // the street at -90, while the one at -95 goes.
        auto nearCrossing = [&](double v, const std::vector<double>& others) {
            for (double o : others)
                if (std::fabs(v - o) < kRoadHalf + kPave + 4) return true;
            return false;
        };
        Obj marks = Group("LaneMarkings");
        for (double ax : kAvenues)
            for (double z = cityZ0 + 4; z < cityZ1 - 4; z += 10) {
                if (nearCrossing(z, kCross)) continue;
                // The dash spans 0.032 to 0.052 in height, so its underside clears the asphalt by
                // 2 mm and the two surfaces do not coincide.
                Obj m = Box("Dash_" + std::to_string(dash++), {ax, kRoadTop + 0.012, z}, {0.15, 0.02, 3.0}, white);
                m.noShadows = true;
                marks.children.push_back(m);
            }
        for (double cz : kCross)
            for (double x = cityX0 + 4; x < cityX1 - 4; x += 10) {
                if (nearCrossing(x, kAvenues)) continue;
                Obj m = Box("Dash_" + std::to_string(dash++), {x, kRoadTop + 0.012, cz}, {3.0, 0.02, 0.15}, white);
                m.noShadows = true;
                marks.children.push_back(m);
            }
        // Zebra crossings at the intersections nearest the rooftop.
        for (double ax : {-40.0, 40.0})
            for (double cz : {30.0, 120.0})
                for (int k = -2; k <= 2; ++k) {
                    // Five stripes 2 m apart, centred on the avenue, on the near side of the
                    // junction. For the cross street at 30 they lie at z = 19.2.
                    Obj s = Box("Zebra_" + std::to_string(dash++), {ax + k * 2.0, kRoadTop + 0.012, cz - kRoadHalf - kPave - 1.8},
                                {1.0, 0.02, 3.0}, white);
                    s.noShadows = true;
                    marks.children.push_back(s);
                }
        streets.children.push_back(marks);
        root.children.push_back(streets);
    }

    // Blocks between the streets, each on a raised pavement.
    std::vector<Rect> blocks;
    // Pairs each street with the next one, so 6 avenues and 5 cross streets give 5 by 4 blocks.
    // The rectangles leave out the pavement: between the avenues at -40 and 40 a block runs from
    // -31 to 31.
    for (size_t i = 0; i + 1 < kAvenues.size(); ++i)
        for (size_t j = 0; j + 1 < kCross.size(); ++j)
            blocks.push_back({kAvenues[i] + kRoadHalf + kPave, kCross[j] + kRoadHalf + kPave, kAvenues[i + 1] - kRoadHalf - kPave,
                              kCross[j + 1] - kRoadHalf - kPave});
    {
        Obj paves = Group("Pavements");
        int n = 0;
        for (const Rect& b : blocks) {
            // Adds the pavement back on both sides, so the slab of a block 62 m wide is 68 m wide
            // and meets the edge of the carriageway.
            double w = b.x1 - b.x0 + 2 * kPave, d = b.z1 - b.z0 + 2 * kPave;
            Obj p = Box("Pavement_" + std::to_string(n++), {(b.x0 + b.x1) / 2, kPaveTop / 2, (b.z0 + b.z1) / 2}, {w, kPaveTop, d},
                        {0.78, 0.77, 0.74, 1}, "textures/concrete.png", w / 3, d / 3);
            p.tag = "Ground";
            p.collider = true;
            paves.children.push_back(p);
            // Kerb stones along the four edges of the blocks in sight of the rooftop.
            if (std::hypot((b.x0 + b.x1) / 2, (b.z0 + b.z1) / 2) > 260) continue;
            const Col kerb{0.9, 0.89, 0.86, 1};
            // The inset is half the kerb's width, which makes its outer face flush with the slab.
            // Its top is at 0.20, 2 cm above the pavement.
            const double kx0 = b.x0 - kPave + 0.15, kx1 = b.x1 + kPave - 0.15, kz0 = b.z0 - kPave + 0.15, kz1 = b.z1 + kPave - 0.15;
            // n has already moved on, so 1 is taken off to give the kerbs the number of their own
            // pavement.
            const std::string k = "Kerb_" + std::to_string(n - 1);
            Obj ks[] = {
                Box(k + "S", {(kx0 + kx1) / 2, kPaveTop / 2 + 0.01, kz0}, {w, kPaveTop + 0.02, 0.3}, kerb, "textures/concrete.png", w / 1.2, 0.2),
                Box(k + "N", {(kx0 + kx1) / 2, kPaveTop / 2 + 0.01, kz1}, {w, kPaveTop + 0.02, 0.3}, kerb, "textures/concrete.png", w / 1.2, 0.2),
                Box(k + "W", {kx0, kPaveTop / 2 + 0.01, (kz0 + kz1) / 2}, {0.3, kPaveTop + 0.02, d}, kerb, "textures/concrete.png", d / 1.2, 0.2),
                Box(k + "E", {kx1, kPaveTop / 2 + 0.01, (kz0 + kz1) / 2}, {0.3, kPaveTop + 0.02, d}, kerb, "textures/concrete.png", d / 1.2, 0.2),
            };
            for (Obj& o : ks) {
                o.noShadows = true;
                paves.children.push_back(o);
            }
        }
        root.children.push_back(paves);
    }

    // Special areas, kept free of generic buildings.
    const Rect vantageR{-12, -22, 12, 2};
    const Rect balconyR{-15, 72, 15, 100};
    const Rect parkR{-31, 39, 31, 66};
    const Rect compoundR{-111, 39, -49, 111};
    const Rect squareR{49, 39, 111, 111};
    const Rect alleyR{49, 185, 95, 195};
    // Only the random lots are checked against this list, with 1 m to spare. A new set piece has
    // to be added here, or buildings can be placed on top of it.
    const std::vector<Rect> reserved = {vantageR, balconyR, parkR, compoundR, squareR, alleyR};

    // Filled step by step by the sections below and copied into the root only at the end, once
    // nothing more is added.
    Obj buildings = Group("Buildings");
    Obj props = Group("Props");

    // Vantage building: roof at 24 m, body down to -1 m so the world origin is inside it.
    {
        Obj v = MakeBuilding("Vantage", vantageR, 24, false);
        // Repeats the height passed to MakeBuilding and the 24 by 24 m of vantageR; the parapets
        // are placed by these values, so all three must agree.
        const double h = 24, w = 24, d = 24;
        // A light paved roof: the rifleman's own rooftop is the nearest thing in view.
        for (Obj& c : v.children)
            if (c.name == "Roof") {
                c.texture = "textures/roof_tiles.png";
                c.color = {1.0, 0.98, 0.94, 1};
                c.tu = w / 2.4;
                c.tv = d / 2.4;
            }
        Col par{0.84, 0.82, 0.78, 1};
        // The north parapet, towards the missions, tops out at 24.7 m and the others at 25 m. The
        // eye height used for the sight lines is 25.6 m.
        const std::tuple<const char*, V3, V3> pars[] = {
            {"Parapet_N", {0, h + 0.35, d / 2 - 0.15}, {w, 0.7, 0.3}},
            {"Parapet_S", {0, h + 0.5, -d / 2 + 0.15}, {w, 1.0, 0.3}},
            {"Parapet_E", {w / 2 - 0.15, h + 0.5, 0}, {0.3, 1.0, d - 0.6}},
            {"Parapet_W", {-w / 2 + 0.15, h + 0.5, 0}, {0.3, 1.0, d - 0.6}},
        };
        for (const auto& [n, c, s] : pars) {
            Obj p = Box(n, c, s, par, "textures/concrete.png", 6, 0.3);
            p.tag = "scene";
            p.collider = true;
            v.children.push_back(p);
            // Coping stones along the top of the parapet.
            Obj cap = Box(std::string(n) + "_Cap", {c.x, c.y + s.y / 2 + 0.04, c.z}, {s.x + 0.12, 0.08, s.z + 0.12},
                          {0.93, 0.92, 0.89, 1}, "textures/concrete.png", 6, 0.1);
            cap.noShadows = true;
            v.children.push_back(cap);
        }
        // Rooftop plant behind the firing line along the north parapet: ducts, vents, a skylight,
        // a dish, a drying line's posts and a few crates; all low or well back from the edge.
        v.children.push_back(Block("Duct", 0, h, -19.5, {18, 0.7, 0.8}, {0.7, 0.72, 0.74, 1}));
        v.children.push_back(Block("DuctRiser", 8.6, h, -17.2, {0.8, 1.6, 0.8}, {0.7, 0.72, 0.74, 1}));
        v.children.push_back(Block("Skylight", 2.5, h, -12, {4, 0.5, 3}, {0.55, 0.6, 0.62, 1}));
        v.children.push_back(Block("SkylightGlass", 2.5, h + 0.5, -12, {3.6, 0.06, 2.6}, {0.35, 0.5, 0.62, 1}));
        for (int i = 0; i < 3; ++i)
            v.children.push_back(Cyl("VentPipe_" + std::to_string(i), -10.5 + i * 1.2, h, -15, 0.15, 1.4 + 0.3 * i, {0.55, 0.56, 0.58, 1}));
        v.children.push_back(Cyl("DishPost", 9.5, h, -16, 0.06, 1.6, {0.3, 0.3, 0.32, 1}));
        v.children.push_back(Sphere("Dish", {9.5, h + 1.8, -15.8}, {1.3, 1.3, 0.35}, {0.88, 0.88, 0.86, 1}));
        v.children.push_back(Block("ACFan_0", 6, h + 1.2, -9, {1.2, 0.05, 1.2}, {0.2, 0.21, 0.22, 1}));
        v.children.push_back(Block("ACFan_1", 8.5, h + 1.2, -9, {1.2, 0.05, 1.2}, {0.2, 0.21, 0.22, 1}));
        v.children.push_back(Block("StairDoor", -7, h, -5.98, {1.1, 2.2, 0.06}, {0.32, 0.22, 0.16, 1}));
        v.children.push_back(Block("Crate_0", 3.5, h, -5.5, {1.0, 0.8, 1.0}, {0.62, 0.48, 0.3, 1}));
        v.children.push_back(Block("Crate_1", 4.6, h, -5.3, {0.8, 0.6, 0.8}, {0.58, 0.44, 0.28, 1}));
        for (double x : {-10.5, -1.5}) v.children.push_back(Cyl("LinePost", x, h, -20.8, 0.04, 1.8, {0.4, 0.4, 0.42, 1}));
        v.children.push_back(Block("StairHouse", -7, h, -8, {3.5, 2.8, 4}, {0.7, 0.68, 0.64, 1}, "textures/concrete.png", 1, 1));
        v.children.back().tag = "scene";
        v.children.back().collider = true;
        v.children.push_back(Block("AC_0", 6, h, -9, {2.2, 1.2, 1.6}, {0.74, 0.75, 0.76, 1}));
        v.children.push_back(Block("AC_1", 8.5, h, -9, {2.2, 1.2, 1.6}, {0.74, 0.75, 0.76, 1}));
        v.children.push_back(Block("TankStand", -6, h, -2, {3, 1.5, 3}, {0.3, 0.28, 0.26, 1}));
        v.children.push_back(Cyl("WaterTank", -6, h + 1.5, -2, 1.6, 3.2, {0.55, 0.42, 0.3, 1}));
        v.children.back().collider = true;
        v.children.back().tag = "scene";
        v.children.push_back(Cyl("Antenna", 9, h, -6, 0.08, 7, {0.3, 0.3, 0.32, 1}));
        buildings.children.push_back(v);
    }

    // Balcony building (mission 0): slab on the front face, floor at 15 m.
    {
        Obj b = MakeBuilding("BalconyHouse", balconyR, 22);
        const double fz = balconyR.z0 - (balconyR.z0 + balconyR.z1) / 2;  // front face, group-local
        // Ties the slab to the mission's marker: fz is 72 - 86 = -14, so the slab's centre lies at
        // z = 70.8 in the world, and its top at 14.85 + 0.15 = 15. Both are the values of balcony.
        Obj slab = Box("BalconySlab", {0, 14.85, fz - 1.2}, {5, 0.3, 2.4}, {0.75, 0.72, 0.68, 1}, "textures/concrete.png", 1.5, 1);
        slab.tag = "scene";
        slab.collider = true;
        b.children.push_back(slab);
        Col rail{0.3, 0.3, 0.32, 1};
        const std::tuple<const char*, V3, V3> rails[] = {
            {"Rail_F", {0, 15.5, fz - 2.37}, {5, 1.0, 0.06}},
            {"Rail_L", {-2.47, 15.5, fz - 1.2}, {0.06, 1.0, 2.4}},
            {"Rail_R", {2.47, 15.5, fz - 1.2}, {0.06, 1.0, 2.4}},
        };
        for (const auto& [n, c, s] : rails) {
            Obj r = Box(n, c, s, rail);
            r.layer = 26;
            b.children.push_back(r);
        }
        b.children.push_back(Box("BalconyDoor", {0, 16.2, fz - 0.03}, {1.4, 2.4, 0.1}, {0.18, 0.14, 0.12, 1}));
        b.children.push_back(Box("PlanterPot", {1.8, 15.3, fz - 0.5}, {0.6, 0.6, 0.6}, {0.6, 0.35, 0.25, 1}));
        buildings.children.push_back(b);
        // Turned by 180 degrees to look back along -z, towards the rooftop.
        props.children.push_back(Marker("Balcony_M0", balcony, {0, 180, 0}));
    }

    // Park in front of the balcony building.
    {
        Obj park = Group("Park");
        Obj lawn = Box("Lawn", {0, kPaveTop + 0.03, 52}, {56, 0.06, 22}, {0.5, 0.62, 0.38, 1}, "textures/grass.png", 10, 4);
        lawn.tag = "Ground";
        park.children.push_back(lawn);
        int t = 0;
        // Only x is varied. The trees keep at least 12.5 m from x = 0, the line along which the
        // balcony is watched.
        for (double x : {-24.0, -14.0, 14.0, 24.0})
            for (double z : {45.0, 59.0}) park.children.push_back(Tree("ParkTree_" + std::to_string(t++), x + rng.R(-1.5, 1.5), kPaveTop, z, 0.9));
        park.children.push_back(Bench("ParkBench_0", -6, kPaveTop, 44, true));
        park.children.push_back(Bench("ParkBench_1", 6, kPaveTop, 44, true));
        props.children.push_back(park);
    }

    // Walled compound with the gate (mission 1) facing the west avenue.
    {
        Obj c = Group("Compound");
        Col wall{0.7, 0.66, 0.6, 1};
        const double wh = 3.2, wt = 0.4;
        const Rect& r = compoundR;
        // The longer horizontal side sets the texture repeat, so walls along x and along z get the
        // same brick of 3 m per tile.
        auto addWall = [&](const std::string& n, V3 ctr, V3 size) {
            Obj w = Box(n, ctr, size, wall, "textures/concrete.png", std::max(size.x, size.z) / 3, 1);
            w.tag = "scene";
            w.collider = true;
            c.children.push_back(w);
        };
        addWall("Wall_S", {(r.x0 + r.x1) / 2, wh / 2, r.z0 + 1}, {r.x1 - r.x0 - 2, wh, wt});
        // The north wall is lower: the rooftop looks over it onto the road behind.
        addWall("Wall_N", {(r.x0 + r.x1) / 2, 1.0, r.z1 - 1}, {r.x1 - r.x0 - 2, 2.0, wt});
        addWall("Wall_W", {r.x0 + 1, wh / 2, (r.z0 + r.z1) / 2}, {wt, wh, r.z1 - r.z0 - 2});
        // The opening runs from z = 85 to 91. The two east walls fill the rest: 45 m centred at
        // 62.5 on one side and 19 m centred at 100.5 on the other.
        const double gz0 = gate.z - 3, gz1 = gate.z + 3, ex = r.x1 - 0.5;
        addWall("Wall_E_S", {ex, wh / 2, (r.z0 + 1 + gz0) / 2}, {wt, wh, gz0 - r.z0 - 1});
        addWall("Wall_E_N", {ex, wh / 2, (gz1 + r.z1 - 1) / 2}, {wt, wh, r.z1 - 1 - gz1});
        for (double pz : {gz0, gz1}) {
            Obj p = Block(pz < gate.z ? "GatePillar_S" : "GatePillar_N", ex, 0, pz, {0.9, 4.2, 0.9}, {0.55, 0.5, 0.46, 1},
                          "textures/brick.png", 1, 2);
            p.tag = "scene";
            p.collider = true;
            c.children.push_back(p);
        }
        Obj leaf = Box("GateLeaf", {ex - 1.4, 1.3, gz1 - 0.9}, {0.1, 2.6, 3.0}, {0.2, 0.22, 0.24, 1});
        leaf.hasRot = true;
        leaf.rot = {0, -60, 0};
        leaf.layer = 26;
        c.children.push_back(leaf);
        c.children.push_back(Box("GateSign", {ex, 4.5, gate.z}, {0.3, 0.7, 6.8}, {0.6, 0.15, 0.12, 1}));
        Obj hut = Block("GuardHut", ex - 4, 0, gz0 - 3.5, {3, 2.8, 3}, {0.8, 0.78, 0.7, 1}, "textures/concrete.png", 1, 1);
        hut.tag = "scene";
        hut.collider = true;
        c.children.push_back(hut);
        Obj yard = Box("Yard", {(r.x0 + r.x1) / 2, kPaveTop + 0.02, (r.z0 + r.z1) / 2}, {r.x1 - r.x0 - 2.5, 0.04, r.z1 - r.z0 - 2.5},
                       {0.86, 0.85, 0.82, 1}, "textures/concrete.png", 16, 20);
        yard.tag = "Ground";
        c.children.push_back(yard);
        // Goes into the buildings group, since MakeBuilding places it in world coordinates. Its
        // height is given directly; ClampHeight is applied to the random lots alone.
        buildings.children.push_back(MakeBuilding("Warehouse", {-104, 44, -76, 70}, 8));
        c.children.push_back(Car("CompoundTruck", -62, 70, false));
        c.children.push_back(Car("CompoundCar", -66, 100, false));
        props.children.push_back(c);
        props.children.push_back(Marker("Gate_M1", gate, {0, 90, 0}));
    }

    // Festival square (mission 3): fountain, a ring of stalls, trees, benches, bunting, a stage.
    {
        Obj sq = Group("FestivalSquare");
        Obj tiles = Box("SquarePaving", {square.x, kPaveTop + 0.02, square.z}, {squareR.x1 - squareR.x0, 0.04, squareR.z1 - squareR.z0},
                        {0.85, 0.8, 0.72, 1}, "textures/concrete.png", 20, 24);
        tiles.tag = "Ground";
        sq.children.push_back(tiles);
        Obj basin = Cyl("FountainBasin", square.x, kPaveTop, square.z, 5, 0.7, {0.72, 0.7, 0.66, 1});
        basin.collider = true;
        basin.tag = "scene";
        sq.children.push_back(basin);
        sq.children.push_back(Cyl("FountainWater", square.x, kPaveTop + 0.7, square.z, 4.6, 0.04, {0.35, 0.55, 0.7, 1}));
        sq.children.push_back(Cyl("FountainColumn", square.x, kPaveTop, square.z, 0.6, 3.2, {0.75, 0.72, 0.66, 1}));
        int t = 0;
        // Six columns, at x = 53 to 100.5, with a tree on the near and the far edge in each.
        for (double x = squareR.x0 + 4; x <= squareR.x1 - 4; x += 9.5) {
            sq.children.push_back(Tree("SquareTree_" + std::to_string(t++), x, kPaveTop, squareR.z0 + 3));
            sq.children.push_back(Tree("SquareTree_" + std::to_string(t++), x, kPaveTop, squareR.z1 - 3));
        }
        const std::array<Col, 5> awnings = {{{0.85, 0.2, 0.2, 1}, {0.95, 0.75, 0.2, 1}, {0.2, 0.5, 0.8, 1}, {0.3, 0.65, 0.3, 1}, {0.9, 0.5, 0.7, 1}}};
        int s = 0;
        // Nine stalls on a circle of 17 m. Sine for x and cosine for z match the yaw convention,
        // so turning each group by the same angle points its local +z, where the posts stand, away
        // from the fountain. The five awning colours repeat from stall 5 on.
        for (double a = 0; a < 360; a += 40, ++s) {
            double rad = a * kPi / 180.0;
            Obj st = Group("Stall_" + std::to_string(s));
            st.pos = {square.x + std::sin(rad) * 17, kPaveTop, square.z + std::cos(rad) * 17};
            st.rot = {0, a, 0};
            st.hasRot = true;
            Obj counter = Block("Counter", 0, 0, 0, {3, 1.0, 1.6}, {0.6, 0.45, 0.3, 1});
            counter.collider = true;
            counter.tag = "scene";
            st.children.push_back(counter);
            st.children.push_back(Block("Awning", 0, 2.3, 0, {3.4, 0.12, 2.2}, awnings[size_t(s) % awnings.size()]));
            st.children.back().layer = 26;
            for (double px : {-1.6, 1.6}) st.children.push_back(Cyl("Post", px, 0, 0.9, 0.05, 2.3, {0.3, 0.3, 0.3, 1}));
            sq.children.push_back(st);
        }
        for (int i = 0; i < 6; ++i) {
            double rad = (i * 60.0 + 30.0) * kPi / 180.0;
            sq.children.push_back(Bench("SquareBench_" + std::to_string(i), square.x + std::sin(rad) * 8.5, kPaveTop,
                                        square.z + std::cos(rad) * 8.5, i % 3 == 0));
        }
        for (int i = 0; i < 4; ++i) {
            double x = squareR.x0 + 8 + i * 15.3;
            sq.children.push_back(Cyl("BuntingPole_" + std::to_string(i) + "S", x, kPaveTop, squareR.z0 + 8, 0.08, 6, {0.9, 0.9, 0.9, 1}));
            sq.children.push_back(Cyl("BuntingPole_" + std::to_string(i) + "N", x, kPaveTop, squareR.z1 - 8, 0.08, 6, {0.9, 0.9, 0.9, 1}));
            // A thin line between the poles with pennants of every stall colour hanging from it.
            const double span = squareR.z1 - squareR.z0 - 16;
            Obj bunt = Box("Bunting_" + std::to_string(i), {x, kPaveTop + 5.9, square.z}, {0.03, 0.03, span}, {0.25, 0.25, 0.25, 1});
            bunt.layer = 26;
            bunt.noShadows = true;
            int f = 0;
            for (double z = -span / 2 + 2; z < span / 2 - 1; z += 3.2, ++f) {
                Obj flag = Box("Pennant_" + std::to_string(i) + "_" + std::to_string(f), {x, kPaveTop + 5.6, square.z + z},
                               {0.04, 0.55, 0.9}, awnings[size_t(f + i) % awnings.size()]);
                flag.layer = 26;
                flag.noShadows = true;
                sq.children.push_back(flag);
            }
            sq.children.push_back(bunt);
        }
        Obj stage = Block("Stage", squareR.x1 - 7, kPaveTop, square.z, {8, 1.2, 12}, {0.35, 0.25, 0.2, 1});
        stage.collider = true;
        stage.tag = "scene";
        sq.children.push_back(stage);
        sq.children.push_back(Marker("Square_M3_Center", square));
        for (int i = 0; i < 4; ++i) {
            // Four points at 45, 135, 225 and 315 degrees. The radius of 12 m lies between the
            // benches at 8.5 m and the stalls at 17 m.
            double rad = (45.0 + i * 90.0) * kPi / 180.0;
            sq.children.push_back(Marker("Square_M3_Loop_" + std::to_string(i), {square.x + std::sin(rad) * 12, kPaveTop, square.z + std::cos(rad) * 12}));
        }
        props.children.push_back(sq);
    }

    // Dead-end alley at the end of mission 2's street.
    {
        Obj al = Group("Alley");
        Obj end = Block("AlleyEndWall", alleyR.x1 - 0.5, 0, 190, {1, 7, alleyR.z1 - alleyR.z0}, {0.6, 0.45, 0.4, 1}, "textures/brick.png", 3, 2.5);
        end.tag = "scene";
        end.collider = true;
        al.children.push_back(end);
        // Dumpsters stand along one side and crates along the other, which leaves a passage about
        // 5.6 m wide between z = 187.1 and 192.7.
        for (int i = 0; i < 3; ++i) {
            Obj bin = Block("Dumpster_" + std::to_string(i), 64 + i * 9, kPaveTop, 193.3, {2.0, 1.3, 1.2}, {0.2, 0.4, 0.25, 1});
            bin.collider = true;
            bin.tag = "scene";
            al.children.push_back(bin);
            al.children.push_back(Block("Crate_" + std::to_string(i), 68 + i * 8, kPaveTop, 186.6, {1, 1, 1}, {0.6, 0.48, 0.3, 1}));
        }
        props.children.push_back(al);
        props.children.push_back(Marker("Street_M2_Start", m2Start, {0, 0, 0}));
        props.children.push_back(Marker("Street_M2_End", m2End, {0, 90, 0}));
    }
    props.children.push_back(Marker("Road_M4_Start", m4Start, {0, 90, 0}));
    props.children.push_back(Marker("Road_M4_End", m4End, {0, 90, 0}));

    // Generic buildings: two rows of 16-30 m lots per block.
    {
        int n = 0;
        for (const Rect& b : blocks) {
            // Measured from (0, 40) and not from the origin, so the area ahead of the rooftop
            // counts as central.
            double dist = std::hypot((b.x0 + b.x1) / 2, (b.z0 + b.z1) / 2 - 40);
            double mid = (b.z0 + b.z1) / 2;
            for (int row = 0; row < 2; ++row) {
                // The rows are kept 2 m apart in the middle of the block: one from 39 to 111 has
                // its middle at 75 and gives 39 to 74 and 76 to 111.
                double z0 = row == 0 ? b.z0 : mid + 1, z1 = row == 0 ? mid - 1 : b.z1;
                double x = b.x0;
                while (x < b.x1 - 10) {
                    double x1 = std::min(b.x1, x + rng.R(16, 30));
                    // A strip under 12 m is too narrow for a lot of its own, so it joins this one:
                    // a lot from 0 to 20 in a block ending at 31 is stretched to 31.
                    if (b.x1 - x1 < 12) x1 = b.x1;
                    // Half a metre comes off each side, leaving 1 m between neighbours, and the
                    // front and back are set in by up to 2 m so that the facades do not line up.
                    Rect lot{x + 0.5, z0 + rng.R(0, 2), x1 - 0.5, z1 - rng.R(0, 2)};
                    // Must come before the continue statements below, or a skipped lot would be
                    // tried again without end.
                    x = x1;
                    bool clash = false;
                    for (const Rect& r : reserved)
                        if (lot.Overlaps({r.x0 - 1, r.z0 - 1, r.x1 + 1, r.z1 + 1})) clash = true;
                    // Leaves before any height is drawn, so a change to the reserved areas also
                    // shifts the random sequence for the lots that follow.
                    if (clash) continue;
                    if (dist > 170 && rng.P(0.45)) continue;  // the outskirts thin out
                    double h, roll = rng.U();
                    // Of the lots, 35% get 6 to 14 m, 35% get 14 to 28 m, 20% get 28 to 45 m and
                    // 10% get 45 to 60 m, before the sight lines are considered.
                    if (roll < 0.35) h = rng.R(6, 14);
                    else if (roll < 0.7) h = rng.R(14, 28);
                    else if (roll < 0.9) h = rng.R(28, 45);
                    else h = rng.R(45, 60);
                    if (lot.z1 < 0) h = std::max(h, rng.R(20, 40));  // a taller backdrop behind the rooftop
                    // Rounds to whole storeys: 16 m is 4.57 storeys, so 5, or 17.5 m. Rounding
                    // adds at most 1.75 m, which is within the 2.5 m that ClampHeight tests above
                    // a height it accepts.
                    h = std::round(ClampHeight(lot, h) / 3.5) * 3.5;
                    // Catches lots that came out at a single storey: 5.2 m rounds to 3.5 m and is
                    // raised to 6.
                    if (h < 6) h = 6;
                    // The first row looks towards -z and the second towards +z, so each turns its
                    // front to the cross street and its back to the other row.
                    buildings.children.push_back(MakeBuilding("Building_" + std::to_string(n++), lot, h, true, row == 0 ? -1 : 1));
                }
            }
        }
    }

    // Street furniture: lamps, parked cars, street trees, benches.
    {
        Obj lamps = Group("StreetLamps");
        int n = 0;
        for (double ax : kAvenues)
            for (double side : {-1.0, 1.0})
                for (double z = kCross.front() + 20; z < kCross.back(); z += 30) {
                    if (std::hypot(ax, z) > 260) continue;
                    // Keeps junctions free: along the avenues the lamps at z = 20 and 110 are only
                    // 10 m from the streets at 30 and 120 and are dropped.
                    bool skip = false;
                    for (double c : kCross)
                        if (std::fabs(z - c) < 12) skip = true;
                    if (skip) continue;
                    // The pole stands half a metre behind the road edge, and the negated side
                    // turns its head over the road.
                    lamps.children.push_back(Lamp("Lamp_" + std::to_string(n++), ax + side * (kRoadHalf + 0.5), z, -side, 0));
                }
        for (double cz : kCross)
            for (double side : {-1.0, 1.0})
                for (double x = kAvenues.front() + 25; x < kAvenues.back(); x += 30) {
                    if (std::hypot(x, cz) > 260) continue;
                    bool skip = false;
                    for (double a : kAvenues)
                        if (std::fabs(x - a) < 12) skip = true;
                    if (skip) continue;
                    lamps.children.push_back(Lamp("Lamp_" + std::to_string(n++), x, cz + side * (kRoadHalf + 0.5), 0, -side));
                }
        props.children.push_back(lamps);

        Obj cars = Group("ParkedCars");
        int c = 0;
        for (double ax : {-120.0, -40.0, 40.0, 120.0})
            for (double z = -70; z < 290; z += rng.R(9, 30)) {
                // The chance to skip and the side are drawn for every spot, used or not; the
                // colour is drawn only for cars that are placed.
                bool skip = rng.P(0.35);
                for (double cz : kCross)
                    if (std::fabs(z - cz) < 14) skip = true;
                // Parked 4.8 m from the centre line, a car 1.8 m wide reaches 5.7 m and stays
                // inside the 6 m carriageway.
                double x = ax + (rng.P(0.5) ? -1 : 1) * (kRoadHalf - 1.2);
                // Keeps the gate clear. Only the lane next to it, 4.7 m away, is affected; the far
                // one is already 14.3 m off.
                if (std::hypot(x - gate.x, z - gate.z) < 12) skip = true;
                if (!skip) cars.children.push_back(Car("Car_" + std::to_string(c++), x, z, false));
            }
        // The street at 120 gets no parked cars, because the road of mission 4 runs along it at z
        // = 117.
        for (double cz : {30.0, 210.0})
            for (double x = -180; x < 180; x += rng.R(10, 35)) {
                bool skip = rng.P(0.4);
                for (double a : kAvenues)
                    if (std::fabs(x - a) < 14) skip = true;
                double side = rng.P(0.5) ? -1 : 1;
                if (!skip) cars.children.push_back(Car("Car_" + std::to_string(c++), x, cz + side * (kRoadHalf - 1.2), true));
            }
        props.children.push_back(cars);

        Obj greenery = Group("StreetTrees");
        int t = 0;
        for (double x = -28; x <= 28; x += 14)
            if (std::fabs(x) > 4) greenery.children.push_back(Tree("StreetTree_" + std::to_string(t++), x, kPaveTop, 22.5, 0.8));
        for (double z = 140; z <= 200; z += 15) greenery.children.push_back(Tree("StreetTree_" + std::to_string(t++), -48, kPaveTop, z, 0.8));
        // Avenue trees between the lamps, wherever they leave the sight lines clear.
        for (double ax : {-120.0, -40.0, 40.0, 120.0})
            for (double side : {-1.0, 1.0})
                for (double z = -55; z < 290; z += 45) {
                    bool skip = false;
                    for (double c : kCross)
                        if (std::fabs(z - c) < 14) skip = true;
                    // 7.6 m from the avenue's centre, on the pavement that runs from 6 to 9 m and
                    // behind the line of lamps at 6.5 m.
                    const double x = ax + side * (kRoadHalf + 1.6);
                    // The box is generous: at the largest scale used here, 0.95, a crown is about
                    // 1.7 m in radius and the top lies near 5.5 m.
                    if (skip || !ClearOfSights({x - 3.5, 0, z - 3.5}, {x + 3.5, 7.5, z + 3.5})) continue;
                    greenery.children.push_back(Tree("StreetTree_" + std::to_string(t++), x, kPaveTop, z, rng.R(0.75, 0.95)));
                    // t has already been raised, so a bench's number is one above its tree's. Nine
                    // trees come before this loop, so these numbers start at 10 or more and leave
                    // 0 to 2 for the fixed benches below.
                    if (rng.P(0.35))
                        greenery.children.push_back(Bench("StreetBench_" + std::to_string(t), x + side * 0.9, kPaveTop, z + 4, false));
                }
        greenery.children.push_back(Bench("StreetBench_0", -10, kPaveTop, 23.2, true));
        greenery.children.push_back(Bench("StreetBench_1", 32.5, kPaveTop, 60, false));
        greenery.children.push_back(Bench("StreetBench_2", 32.5, kPaveTop, 100, false));
        props.children.push_back(greenery);
    }

    // Vantage transforms on the rooftop, each facing its mission's action.
    {
        // Aims from the player position, not from the raised eye. For mission 1, from (-9, 25,
        // 0.5) to (-49.5, 1.5, 88), the yaw is about -24.8 and the pitch about 13.7 degrees,
        // downwards.
        Obj pp = Group("PlayerPositions");
        for (const Vantage& p : vantages)
            pp.children.push_back(Marker(p.name, p.pos, {Pitch(p.pos, p.target), Yaw(p.pos, p.target), 0}));
        root.children.push_back(pp);
    }

    root.children.push_back(buildings);
    root.children.push_back(props);

    std::ostringstream out;
    out << "{ \"template\":\n";
    // Also counts the primitives, so it has to run before the message at the end.
    Write(root, out, 0);
    out << "\n}\n";
    const std::string text = out.str();
    // Opened only after the text is complete. Binary mode keeps line ends as they are, so the file
    // has the same bytes on every platform. Missing folders are not created; that case ends in the
    // error below with exit code 1.
    std::ofstream f(outPath, std::ios::binary);
    if (!f) {
        std::cerr << "gen_city: cannot write " << outPath << "\n";
        return 1;
    }
    f << text;
    std::cout << "gen_city: wrote " << outPath << " (" << text.size() << " bytes, " << gPrims << " primitives, "
              << gBuildingCount << " buildings)\n";
    return 0;
}
