// Draws every picture asset of the game into RGBA PNG files.
//
//   gen_textures [output_dir] [font_dir]
//
// output_dir defaults to assets/textures; font_dir (holding DejaVuSans-Bold.ttf) defaults to the
// system DejaVu folder, falling back to assets/fonts.
// Shapes are signed-distance functions evaluated on a supersampled grid, so every edge is
// anti-aliased; all randomness comes from fixed seeds, so two runs write identical files.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2.0f * kPi;

// ---------------------------------------------------------------------------------------------
// Small math
// ---------------------------------------------------------------------------------------------

struct V2 {
  // Used for points and for directions alike. x grows to the right and y grows downwards, as in
  // the picture rows, so "up" is {0, -1}; the sine and cosine signs in rot, fromAngle and sdStar
  // all depend on that.
  float x = 0, y = 0;
};
constexpr V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr V2 operator-(V2 a) { return {-a.x, -a.y}; }
constexpr V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
constexpr V2 operator*(float s, V2 a) { return {a.x * s, a.y * s}; }
constexpr V2 operator/(V2 a, float s) { return {a.x / s, a.y / s}; }
constexpr float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float len(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
// A vector shorter than 1e-9 gives {0, 0} instead of a division by almost zero. sdfGrad relies on
// this: where a distance field is flat it returns a zero normal, and bevel then adds neither light
// nor shade.
inline V2 norm(V2 a) {
  float l = len(a);
  return l > 1e-9f ? a / l : V2{0, 0};
}
// Rotates counter-clockwise on screen (y points down) by `ang` radians.
inline V2 rot(V2 p, float ang) {
  // Turning {1, 0} by a quarter turn gives c = 0, s = 1 and so {0, -1}: right becomes up. It
  // undoes fromAngle, because rot(fromAngle(a), a) is {0, -1}. Shapes use this to turn the sample
  // point back into an upright frame rather than turning every vertex of the shape.
  float c = std::cos(ang), s = std::sin(ang);
  return {c * p.x + s * p.y, -s * p.x + c * p.y};
}
inline V2 fromAngle(float ang) { return {std::sin(ang), -std::cos(ang)}; }  // 0 = up, clockwise

inline float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
inline float mixf(float a, float b, float t) { return a + (b - a) * t; }
// Smoothstep between two edges, flat at both ends. The edges may be given in falling order, which
// many callers use for a fade-out: smooth(40, 8, 24) has t = (24 - 40) / (8 - 40) = 0.5 and
// returns 0.5, while larger x goes to 0. The two edges must differ, since their difference is the
// divisor.
inline float smooth(float e0, float e1, float x) {
  float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}
inline float sq(float x) { return x * x; }
inline float fract(float x) { return x - std::floor(x); }
// Remainder that stays in [0, m) for negative x too, unlike std::fmod, which keeps the sign.
// modf_(-3, 8) is -3 + 8 = 5. Stripes, dashes and repeated shapes therefore keep their rhythm when
// they cross zero.
inline float modf_(float x, float m) { return x - m * std::floor(x / m); }

// ---------------------------------------------------------------------------------------------
// Colours (straight alpha in the API, premultiplied on the canvas)
// ---------------------------------------------------------------------------------------------

struct Col {
  // Channels are plain floats and may leave 0..1 while a colour is being worked on, for example
  // after add or a shade factor above 1. save() does the final clamping. A colour written with
  // three channels is opaque.
  float r = 0, g = 0, b = 0, a = 1;
};
// Splits 0xRRGGBB into channels: 0xFFB52E gives 255, 181 and 46 divided by 255. The top eight bits
// of the number are ignored, so opacity has to come through the second argument.
constexpr Col hex(uint32_t rgb, float a = 1.0f) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
inline Col mix(Col a, Col b, float t) {
  return {mixf(a.r, b.r, t), mixf(a.g, b.g, t), mixf(a.b, b.b, t), mixf(a.a, b.a, t)};
}
inline Col shade(Col c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Col withA(Col c, float a) { return {c.r, c.g, c.b, a}; }
// Mixes towards a white that carries the colour's own alpha, so the opacity stays as it was.
// Mixing with a plain opaque white would also make translucent colours more solid.
inline Col lighten(Col c, float t) { return mix(c, Col{1, 1, 1, c.a}, t); }
inline Col add(Col c, float v) { return {c.r + v, c.g + v, c.b + v, c.a}; }

struct Ramp {
  struct Stop {
    float t;
    Col c;
  };
  // Must hold at least one stop, with t in ascending order: at() reads front() and back()
  // unchecked and takes the first stop whose t is not below the argument.
  std::vector<Stop> stops;
  // Values outside the stops get the colour of the nearest end, so the gradients built on this
  // continue as flat colour past their end points. With stops at 0, 0.45 and 1, t = 0.225 lands in
  // the first span with k = 0.5.
  Col at(float t) const {
    if (t <= stops.front().t) return stops.front().c;
    for (size_t i = 1; i < stops.size(); ++i) {
      if (t <= stops[i].t) {
        // The lower bound keeps the division finite when two stops share the same t, which is a
        // way to get a hard colour step.
        float k = (t - stops[i - 1].t) / std::max(1e-6f, stops[i].t - stops[i - 1].t);
        return mix(stops[i - 1].c, stops[i].c, k);
      }
    }
    return stops.back().c;
  }
};

// ---------------------------------------------------------------------------------------------
// Deterministic randomness and tileable noise
// ---------------------------------------------------------------------------------------------

struct Rng {
  // The whole state is this one number, and each draw advances it. The order and the number of
  // draws therefore decide the picture: adding one draw in the middle of a sequence changes
  // everything drawn later from the same generator, which is why independent details get a
  // generator of their own.
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed) {}
  // Adds a fixed step to the state, then scrambles a copy of it with shifts and multiplications.
  // The arithmetic is unsigned 64-bit, so it wraps in a defined way and gives the same sequence on
  // each platform.
  uint64_t next() {
    s += 0x9E3779B97F4A7C15ull;
    uint64_t z = s;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 24 of 64 bits and divides by 2^24. A float holds 24 bits exactly, so the result
  // is in [0, 1) and cannot round up to 1. Hence chance(0) is false and chance(1) is true for
  // whatever is drawn.
  float uni() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }
  float range(float a, float b) { return a + (b - a) * uni(); }
  // Both ends are included: irange(0, 4) takes next() % 5 and yields 0 to 4. b must not be below
  // a, or the divisor becomes zero or wraps to a huge number.
  int irange(int a, int b) { return a + static_cast<int>(next() % static_cast<uint64_t>(b - a + 1)); }
  bool chance(float p) { return uni() < p; }
};

// Random value tied to a lattice position instead of to a sequence. It has no state, so the worker
// threads of forRows can ask for cells in whatever order and still get the same picture. Callers
// vary the seed to get unrelated values for the same cell.
inline uint32_t hash2(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^
               static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}
inline float hashf(int x, int y, uint32_t seed) {
  return static_cast<float>(hash2(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}
// The C++ remainder keeps the sign of the dividend, so -1 % 8 is -1; adding the period turns it
// into 7. Noise cells left of or above the tile then reuse the cells at the opposite side, which
// closes the seam. p must be positive.
inline int wrapi(int a, int p) {
  int r = a % p;
  return r < 0 ? r + p : r;
}

// Gradient noise that repeats every px cells along x and py cells along y; about [-1, 1].
float gnoise(float x, float y, int px, int py, uint32_t seed) {
  // Finds the lattice cell with floor, so negative coordinates, which domain warping can produce,
  // fall into the right cell. Each corner has a direction picked by its hash; the result blends
  // the four dot products of those directions with the offsets to the sample. Exactly on a lattice
  // point the value is 0.
  float fx0 = std::floor(x), fy0 = std::floor(y);
  int ix = static_cast<int>(fx0), iy = static_cast<int>(fy0);
  float fx = x - fx0, fy = y - fy0;
  // The corner index is wrapped before hashing, so corner px has the same direction as corner 0.
  // That alone makes the noise periodic; the offsets dx and dy must stay unwrapped, as they are
  // measured from the real corner.
  auto g = [&](int cx, int cy, float dx, float dy) {
    float a = hashf(wrapi(cx, px), wrapi(cy, py), seed) * kTau;
    return std::cos(a) * dx + std::sin(a) * dy;
  };
  // Quintic fade 6t^5 - 15t^4 + 10t^3. Its first and second derivatives vanish at 0 and 1, so
  // neighbouring cells join without a visible crease, which matters because bevelled and
  // thresholded patterns show such lines clearly.
  float ux = fx * fx * fx * (fx * (fx * 6 - 15) + 10);
  float uy = fy * fy * fy * (fy * (fy * 6 - 15) + 10);
  float n00 = g(ix, iy, fx, fy), n10 = g(ix + 1, iy, fx - 1, fy);
  float n01 = g(ix, iy + 1, fx, fy - 1), n11 = g(ix + 1, iy + 1, fx - 1, fy - 1);
  return 1.45f * mixf(mixf(n00, n10, ux), mixf(n01, n11, ux), uy);
}

// Fractal noise over the unit tile (u, v in [0, 1)), seamless at the tile border.
float fbm(float u, float v, int fx, int fy, int octaves, uint32_t seed, float gain = 0.5f) {
  // Sums octaves of gnoise and divides by the total weight, so adding octaves adds detail without
  // raising the range. With gain 0.5 and three octaves the weights are 1, 0.5 and 0.25, and the
  // divisor is 1.75. At least one octave is needed, or the division is 0 / 0.
  float sum = 0, amp = 1, normv = 0;
  for (int o = 0; o < octaves; ++o) {
    // The cell counts serve as both the frequency and the period. They are whole numbers and
    // double together, so each octave repeats exactly once per tile. The seed moves per octave to
    // keep the layers from showing the same pattern at several scales.
    sum += amp * gnoise(u * fx, v * fy, fx, fy, seed + 977u * static_cast<uint32_t>(o));
    normv += amp;
    amp *= gain;
    fx *= 2;
    fy *= 2;
  }
  return sum / normv;
}
// Square cells, the usual case. With six arguments the types decide between the two overloads: a
// float at the end, as in blob(), selects this one and is the gain, while integer arguments as in
// fbm(u, v, 2, 96, 3, 101) select the one with separate cell counts for x and y.
inline float fbm(float u, float v, int f, int octaves, uint32_t seed, float gain = 0.5f) {
  return fbm(u, v, f, f, octaves, seed, gain);
}

// Cellular noise on the unit tile with n x n cells (seamless).
struct Cell {
  float f1 = 1e9f, f2 = 1e9f;  // distances in cell units
  // Hash of the wrapped cell that owns the nearest point. It is equal on both sides of a seam, so
  // callers take its bits as stable random properties of a pebble, pit or stone.
  uint32_t id = 0;
  V2 toCenter;  // vector from the sample to the nearest feature point, in cell units
};
// Each cell holds one feature point, and the 3 x 3 block around the sample is searched for the
// nearest and second nearest. The point is placed with the unwrapped cell number but hashed with
// the wrapped one, so distances are right across the border while the pattern still repeats after
// n cells.
Cell worley(float u, float v, int n, uint32_t seed, float jitter = 0.9f) {
  float x = u * n, y = v * n;
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  Cell c;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int cx = ix + dx, cy = iy + dy;
      int wx = wrapi(cx, n), wy = wrapi(cy, n);
      // With jitter 0.9 the point lies between 0.05 and 0.95 of the cell; with 0 it would sit in
      // the middle and form a regular grid. The y offset uses seed + 1 so the points do not line
      // up on a diagonal.
      float ox = 0.5f + jitter * (hashf(wx, wy, seed) - 0.5f);
      float oy = 0.5f + jitter * (hashf(wx, wy, seed + 1) - 0.5f);
      V2 d{cx + ox - x, cy + oy - y};
      float dist = len(d);
      if (dist < c.f1) {
        c.f2 = c.f1;
        c.f1 = dist;
        c.id = hash2(wx, wy, seed + 2);
        c.toCenter = d;
      } else if (dist < c.f2) {
        c.f2 = dist;
      }
    }
  return c;
}

// ---------------------------------------------------------------------------------------------
// Signed distance functions (pixel units, negative inside)
// ---------------------------------------------------------------------------------------------

inline float sdCircle(V2 p, V2 c, float r) { return len(p - c) - r; }
// The half size is the full outer size including the rounded corners: the box is shrunk by r and
// the distance reduced by r again. With half {10, 5} and r = 2, a point 13 to the right has q =
// {5, -3} and gives 5 - 2 = 3, the true gap; the centre gives -3 - 2 = -5.
inline float sdBox(V2 p, V2 c, V2 half, float r = 0) {
  V2 q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
  V2 m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return len(m) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
// Same box from its corners, which must be given as left, top, right, bottom. Swapped corners
// would give a negative half size, and r should not exceed half of the shorter side.
inline float sdRect(V2 p, float x0, float y0, float x1, float y1, float r = 0) {
  return sdBox(p, {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}, {(x1 - x0) * 0.5f, (y1 - y0) * 0.5f}, r);
}
// Capsule: distance to the nearest point of the segment, less the radius r, so the line is 2r
// thick with round ends. The guard on the divisor lets a and b coincide, in which case the shape
// is a circle.
inline float sdSeg(V2 p, V2 a, V2 b, float r) {
  V2 pa = p - a, ba = b - a;
  float h = clamp01(dot(pa, ba) / std::max(1e-9f, dot(ba, ba)));
  return len(pa - ba * h) - r;
}
inline float sdRing(V2 p, V2 c, float r, float halfThick) {
  return std::fabs(len(p - c) - r) - halfThick;
}
// Approximate ellipse distance (good near the edge, which is all the coverage needs).
inline float sdEllipse(V2 p, V2 c, V2 r) {
  // k0 is 1 on the outline, and k0 / k1 turns the relative error into pixels. For a circle of
  // radius r at distance d this gives r * (d / r - 1) = d - r, the exact value. At the very centre
  // both terms vanish, so the smaller radius is returned as the depth.
  V2 q = p - c;
  float k0 = len({q.x / r.x, q.y / r.y});
  float k1 = len({q.x / (r.x * r.x), q.y / (r.y * r.y)});
  if (k1 < 1e-9f) return -std::min(r.x, r.y);
  return k0 * (k0 - 1.0f) / k1;
}
// Distance to the nearest edge, compared as squares so that a single root is needed at the end.
// The last vertex joins the first by itself, and either winding direction works. The list must not
// be empty, since v[0] is read before the loop.
float sdPoly(V2 p, const std::vector<V2>& v) {
  float d = dot(p - v[0], p - v[0]);
  float s = 1.0f;
  size_t n = v.size();
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    V2 e = v[j] - v[i], w = p - v[i];
    V2 b = w - e * clamp01(dot(w, e) / std::max(1e-12f, dot(e, e)));
    d = std::min(d, dot(b, b));
    // Crossing test: the sign flips for each edge passed by a horizontal ray from p, so an odd
    // count means inside and gives a negative distance. One end of the edge counts with >= and the
    // other with <, so a vertex shared by two edges is not counted twice.
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
// Star with n points of outer radius r; m in [2, n] sets how deep the valleys are.
float sdStar(V2 p, V2 c, float r, int n, float m, float angle = 0) {
  // Folds the plane so that one half of one point stands for the whole star, then measures the
  // distance to a single edge. With angle 0 one tip points straight up. m = 2 gives a plain
  // n-sided polygon, and m = n would pinch the valleys down to the centre.
  V2 q = rot(p - c, angle);
  q.y = -q.y;
  float an = kPi / n, en = kPi / m;
  V2 acs{std::cos(an), std::sin(an)}, ecs{std::cos(en), std::sin(en)};
  // Angle within one sector, shifted to the range -an to an. The tip lies at the sector's borders
  // and the valley at 0; the absolute sine below mirrors the two halves onto each other.
  float bn = modf_(std::atan2(q.x, q.y), 2.0f * an) - an;
  float l = len(q);
  q = {l * std::cos(bn), l * std::fabs(std::sin(bn))};
  q = q - acs * r;
  // Slides from the tip along the edge direction to the closest point. The upper limit r * acs.y /
  // ecs.y is the edge length up to the valley, so the search does not run on into the neighbouring
  // sector.
  q = q + ecs * std::clamp(-dot(q, ecs), 0.0f, r * acs.y / ecs.y);
  return len(q) * (q.x > 0 ? 1.0f : -1.0f);
}
// Arc of radius ra and half-thickness rb centred on `dirAng` (0 = up, clockwise) spanning
// +-aperture radians, with round caps.
inline float sdArc(V2 p, V2 c, float dirAng, float aperture, float ra, float rb) {
  V2 q = rot(p - c, dirAng);  // arc now symmetric about the "up" axis
  // Mirrors the arc onto its right half and turns y upwards, so that one end cap stands for both.
  // aperture is the half angle: kPi * 0.5 gives a half ring, as in the padlock's shackle.
  q = {std::fabs(q.x), -q.y};
  V2 sc{std::sin(aperture), std::cos(aperture)};
  // Beyond the aperture the nearest part is the cap centre at radius ra; within it the nearest
  // part is the ring line. The cross product compares the two angles without an atan2.
  float d = (sc.y * q.x > sc.x * q.y) ? len(q - sc * ra) : std::fabs(len(q) - ra);
  return d - rb;
}
// The three combinations keep the right sign but give only a bound for the distance near corners.
// That is enough for fill(), which needs the exact value just around the outline, but wide offsets
// of a combined shape can come out slightly sharper or rounder than a true outline.
inline float opU(float a, float b) { return std::min(a, b); }
inline float opS(float a, float b) { return std::max(a, -b); }  // a minus b
inline float opI(float a, float b) { return std::max(a, b); }
// Union with a rounded joint. Where a and b differ by k or more it is the plain minimum; where
// they are equal it lies k / 4 lower, so k = 6 fills the crease by 1.5 pixels. It joins the limbs
// of the figures and the jaw of the skull without a visible notch.
inline float smin(float a, float b, float k) {
  float h = clamp01(0.5f + 0.5f * (b - a) / k);
  return mixf(b, a, h) - k * h * (1.0f - h);
}

// Outward unit normal from central differences, half a pixel to each side. It costs four
// evaluations of the shape, so callers use it just near the border. The result is {0, 0} where the
// field is flat.
template <class S>
V2 sdfGrad(const S& sdf, V2 p) {
  const float e = 0.5f;
  return norm({sdf(p + V2{e, 0}) - sdf(p - V2{e, 0}), sdf(p + V2{0, e}) - sdf(p - V2{0, e})});
}

// ---------------------------------------------------------------------------------------------
// Canvas and painting
// ---------------------------------------------------------------------------------------------

struct Rect {
  // The default is practically unbounded and means "the whole canvas", since fill() clips to the
  // picture. The limits still have to fit into an int, because fill() converts them before
  // clipping; 1e9 does.
  float x0 = -1e9f, y0 = -1e9f, x1 = 1e9f, y1 = 1e9f;
};
inline Rect around(V2 c, float r) { return {c.x - r, c.y - r, c.x + r, c.y + r}; }

// Starts fully transparent. Colour is stored multiplied by alpha, so a channel of half-covered
// white is 0.5; hex() and the other colour helpers work with straight alpha. at() does no bounds
// check, so coordinates must lie inside w x h.
struct Canvas {
  int w, h;
  std::vector<Col> px;  // premultiplied
  Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_, Col{0, 0, 0, 0}) {}
  Col& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
  const Col& at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// Small areas run on the calling thread, because starting threads would cost more than the work:
// 64 x 64 is 4096 and stays here, 128 x 128 is 16384 and is split. f is called from several
// threads at once, so it may write its own row and must not change anything shared. All threads
// are joined before return, which keeps successive fills in order and lets callers pass lambdas
// that capture locals by reference.
template <class F>
void forRows(int y0, int y1, int area, F&& f) {
  if (area < 8192) {
    for (int y = y0; y < y1; ++y) f(y);
    return;
  }
  // hardware_concurrency() may return 0 when the count is unknown; the lower bound then leaves one
  // worker instead of none.
  unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::atomic<int> next{y0};
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < n; ++i)
    pool.emplace_back([&] {
      // Rows are handed out one by one, so threads that meet cheap rows simply take more of them.
      // Each worker stops at the first number at or past y1, which leaves the counter above y1 at
      // the end.
      for (int y; (y = next.fetch_add(1)) < y1;) f(y);
    });
  for (auto& t : pool) t.join();
}

// Over puts the paint on top of what is there. Erase scales the existing pixel down by the paint's
// alpha, so the paint's colour has no effect in that mode.
enum class Blend { Over, Erase };

// Paints `paint` wherever `sdf` is negative, with ss x ss samples per pixel.
template <class S, class P>
void fill(Canvas& cv, const S& sdf, const P& paint, int ss = 3, Rect bb = {},
          Blend mode = Blend::Over) {
  // One extra pixel around the box leaves room for the anti-aliased edge. Nothing outside the box
  // is painted, so a caller that passes one has to include the outline, shadow offset and blur of
  // the shape, not just its body.
  int x0 = std::max(0, static_cast<int>(std::floor(bb.x0)) - 1);
  int y0 = std::max(0, static_cast<int>(std::floor(bb.y0)) - 1);
  int x1 = std::min(cv.w, static_cast<int>(std::ceil(bb.x1)) + 1);
  int y1 = std::min(cv.h, static_cast<int>(std::ceil(bb.y1)) + 1);
  if (x0 >= x1 || y0 >= y1) return;
  const float inv = 1.0f / (ss * ss);
  forRows(y0, y1, (x1 - x0) * (y1 - y0), [&](int y) {
    for (int x = x0; x < x1; ++x) {
      Col acc{0, 0, 0, 0};
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) {
          V2 p{x + (sx + 0.5f) / ss, y + (sy + 0.5f) / ss};
          // Each sample has a soft edge of its own, one sample wide. With ss = 3 a sample right on
          // the outline counts 0.5, one 1/6 pixel inside counts 1 and one 1/6 pixel outside counts
          // 0. This needs distances in pixels: a field scaled by two would give an edge half as
          // wide.
          float cov = clamp01(0.5f - sdf(p) * ss);
          // Paint functions are not called where the coverage is zero, so an expensive pattern
          // costs nothing outside its shape, and a paint may count on its point being inside or
          // just at the border.
          if (cov <= 0) continue;
          Col c = paint(p);
          float a = clamp01(c.a) * cov;
          // Samples are summed multiplied by their alpha. Averaging straight colours instead would
          // let samples that are nearly transparent tint the pixel as strongly as solid ones.
          acc.r += c.r * a;
          acc.g += c.g * a;
          acc.b += c.b * a;
          acc.a += a;
        }
      if (acc.a <= 0) continue;
      // Divides by the full number of samples, including those skipped above, so a pixel half
      // covered by an opaque shape ends with alpha 0.5.
      acc = {acc.r * inv, acc.g * inv, acc.b * inv, acc.a * inv};
      Col& d = cv.at(x, y);
      if (mode == Blend::Over) {
        // Source-over for premultiplied colours: what was there shows through by the share the new
        // layer leaves open. An alpha of 0.25 keeps 0.75 of the old pixel.
        float k = 1.0f - acc.a;
        d = {acc.r + d.r * k, acc.g + d.g * k, acc.b + d.b * k, acc.a + d.a * k};
      } else {
        float k = 1.0f - acc.a;
        d = {d.r * k, d.g * k, d.b * k, d.a * k};
      }
    }
  });
}
// A plain colour picks this overload because it is more specialised than the one taking a paint
// function; it wraps the colour into a constant paint.
template <class S>
void fill(Canvas& cv, const S& sdf, Col c, int ss = 3, Rect bb = {}, Blend mode = Blend::Over) {
  fill(cv, sdf, [c](V2) { return c; }, ss, bb, mode);
}
// Soft-edged fill: full inside, fading to nothing `blur` pixels outside (shadows, glows).
template <class S>
void soft(Canvas& cv, const S& sdf, Col c, float blur, Rect bb = {}) {
  // The shape is widened by the blur plus one pixel so that the paint is also evaluated in the
  // outer half of the falloff. One sample per pixel is enough, since the result has no hard edge.
  // A box passed in must leave room for that extra width.
  fill(
      cv, [&](V2 p) { return sdf(p) - blur - 1.0f; },
      [&](V2 p) {
        float d = sdf(p);
        // t runs from 0 at `blur` pixels inside the outline to 1 at `blur` pixels outside. For
        // blur 4 the strength is 1 at depth 4, 0.25 on the outline and 0 at distance 4. A shape
        // thinner than the blur therefore does not reach the colour's full alpha. blur must be
        // above zero.
        float t = clamp01((d + blur) / (2.0f * blur));
        return withA(c, c.a * (1.0f - t) * (1.0f - t));
      },
      1, bb);
}
// A constant far below zero, which makes fill() treat each sample as fully covered. It is used for
// skies, overlays and tiles.
inline auto everywhere() {
  return [](V2) { return -1e9f; };
}

// Linear gradient along the segment a->b.
inline auto linear(V2 a, V2 b, Ramp r) {
  // The returned paint owns its ramp, so the caller's temporary may go away. The projection gives
  // 0 at a and 1 at b, and Ramp::at holds the end colours beyond them. a and b must differ.
  return [a, b, r = std::move(r)](V2 p) {
    V2 ab = b - a;
    return r.at(dot(p - a, ab) / dot(ab, ab));
  };
}
// Colour by distance from c, with ramp position 1 at `radius` pixels. Callers often move c away
// from the shape's centre, towards the upper left, to suggest a highlight.
inline auto radial(V2 c, float radius, Ramp r) {
  return [c, radius, r = std::move(r)](V2 p) { return r.at(len(p - c) / radius); };
}

// Lit bevel: brightens edges facing the light and darkens the others within `width` pixels
// of the shape's border, which makes flat shapes look embossed.
template <class S>
Col bevel(const S& sdf, V2 p, Col base, float width, float strength = 0.5f,
          V2 light = {-0.6f, -0.8f}) {
  float d = sdf(p);
  // The squared t below makes the effect fade quickly inwards: with width 4, a point 2 pixels deep
  // has t = 0.5 and gets a quarter of the full change. Deeper points return before the costly
  // gradient is computed.
  float t = clamp01(1.0f + d / width);  // 1 at the border, 0 deep inside
  if (t <= 0) return base;
  V2 n = sdfGrad(sdf, p);
  float l = -dot(n, norm(light));  // outward normal facing the light => positive
  float k = l * strength * t * t;
  // The sign decides the method: positive values mix towards white, negative ones multiply the
  // colour down. With a strength of 0.5 the most a border can change is half in either direction.
  return k > 0 ? lighten(base, k) : shade(base, 1.0f + k);
}

// ---------------------------------------------------------------------------------------------
// Text via stb_truetype signed distance glyphs
// ---------------------------------------------------------------------------------------------

struct Font {
  // stb_truetype does not copy the file; `info` keeps pointing into this buffer. The bytes must
  // therefore stay in place for as long as text is made, and a copied Font would still refer to
  // the first one's buffer.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool load(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    data.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    // The empty file is ruled out before the parser reads its first bytes. Font index 0 is the
    // first, and for a plain TTF the sole, font in the file.
    return !data.empty() && stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) != 0;
  }
};

// One glyph as a grid of distances, with `os` grid steps per target pixel. Between grid points the
// value is interpolated, so the same glyph can be drawn filled, outlined or blurred by changing
// the distance it is compared with.
struct GlyphField {
  std::vector<float> d;  // distance in target pixels, positive outside
  int w = 0, h = 0;
  V2 origin;  // target-pixel position of sample (0, 0)
  float os = 1;
  float sample(V2 p) const {
    float fx = (p.x - origin.x) * os, fy = (p.y - origin.y) * os;
    // How far the point lies outside the grid, per axis and in grid steps. The value at the
    // nearest border point plus this length is used there, so the distance keeps growing instead
    // of ending abruptly, and wide glows do not show the rectangle of the grid.
    float ox = std::max({0.0f, -fx, fx - (w - 1)}), oy = std::max({0.0f, -fy, fy - (h - 1)});
    fx = std::clamp(fx, 0.0f, static_cast<float>(w - 1));
    fy = std::clamp(fy, 0.0f, static_cast<float>(h - 1));
    // The cell index stops one short of the last column and row, so that ix + 1 and iy + 1 exist;
    // on the far border tx or ty becomes 1 instead. This needs a grid of at least 2 x 2, which
    // makeText checks before it keeps a glyph.
    int ix = std::min(static_cast<int>(fx), w - 2), iy = std::min(static_cast<int>(fy), h - 2);
    float tx = fx - ix, ty = fy - iy;
    auto at = [&](int x, int y) { return d[static_cast<size_t>(y) * w + x]; };
    float v = mixf(mixf(at(ix, iy), at(ix + 1, iy), tx), mixf(at(ix, iy + 1), at(ix + 1, iy + 1), tx), ty);
    return v + len({ox, oy}) / os;
  }
};

// Can be passed wherever a distance function is expected. `ink` has one entry per character, while
// `glyphs` leaves out blanks and skipped letters, so an index into the string is valid for `ink`
// and not for `glyphs`.
struct Text {
  std::vector<GlyphField> glyphs;
  std::vector<Rect> ink;  // per glyph (including skipped ones), target pixels
  Rect box;               // ink box of the whole run
  // The union of the glyphs. A text without any glyph returns a large positive distance, so
  // filling it draws nothing.
  float operator()(V2 p) const {
    float d = 1e9f;
    for (const auto& g : glyphs) d = std::min(d, g.sample(p));
    return d;
  }
};

// Lays out `s` so that its ink box is centred on `center`, capital letters `capH` pixels tall.
// Glyphs whose index is in `skip` keep their space but are not drawn.
Text makeText(const Font& font, std::string_view s, float capH, V2 center, float tracking = 0,
              std::vector<int> skip = {}, float padPx = 14.0f) {
  const stbtt_fontinfo* fi = &font.info;
  int hx0, hy0, hx1, hy1;
  stbtt_GetCodepointBox(fi, 'H', &hx0, &hy0, &hx1, &hy1);
  // Takes the height of the letter H as the measure of a capital, so the size given is what is
  // seen in the picture and not the font's em size, which also includes ascenders and line
  // spacing.
  float scale = capH / static_cast<float>(hy1 - hy0);
  const float os = capH < 60 ? 3.0f : 2.0f;

  struct Placed {
    int cp;
    float pen;
  };
  std::vector<Placed> placed;
  // First pass: lay the text out from the origin and collect the bounds of the ink. Font units
  // have y upwards, so they are negated. Only after this can the origin be moved so that the ink,
  // not the advance widths, is centred on `center`.
  float pen = 0, minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (size_t i = 0; i < s.size(); ++i) {
    // Each byte is one character, so the strings have to stay in plain ASCII; multi-byte UTF-8
    // would come out as separate letters. The cast avoids negative codes where char is signed.
    int cp = static_cast<unsigned char>(s[i]);
    placed.push_back({cp, pen});
    int x0, y0, x1, y1;
    // Blanks have no outline and the call returns 0 for them; they move the pen further but leave
    // the ink box alone.
    if (stbtt_GetCodepointBox(fi, cp, &x0, &y0, &x1, &y1)) {
      minX = std::min(minX, pen + x0 * scale);
      maxX = std::max(maxX, pen + x1 * scale);
      minY = std::min(minY, -y1 * scale);
      maxY = std::max(maxY, -y0 * scale);
    }
    int adv, lsb;
    stbtt_GetCodepointHMetrics(fi, cp, &adv, &lsb);
    // The tracking is added after the last letter too. That does no harm, since centring uses the
    // ink box and not the final pen position.
    pen += adv * scale + tracking;
    if (i + 1 < s.size())
      pen += stbtt_GetCodepointKernAdvance(fi, cp, static_cast<unsigned char>(s[i + 1])) * scale;
  }
  // Baseline origin chosen so the ink box is centred.
  V2 org{center.x - (minX + maxX) * 0.5f, center.y - (minY + maxY) * 0.5f};
  Text t;
  t.box = {org.x + minX, org.y + minY, org.x + maxX, org.y + maxY};
  // The grid has to extend beyond the letter as far as outlines and shadows reach. With padPx 14
  // and three steps per pixel this is 42 steps, and distScale 127 / 42, about 3 levels per step,
  // spreads the byte range below the edge value 128 exactly over that padding. A wider outline
  // needs a larger padPx, at the price of coarser distances.
  const int pad = static_cast<int>(std::ceil(padPx * os));
  const float distScale = 127.0f / pad;
  for (size_t i = 0; i < placed.size(); ++i) {
    int cp = placed[i].cp;
    int x0, y0, x1, y1;
    Rect r{0, 0, 0, 0};
    if (stbtt_GetCodepointBox(fi, cp, &x0, &y0, &x1, &y1))
      r = {org.x + placed[i].pen + x0 * scale, org.y - y1 * scale, org.x + placed[i].pen + x1 * scale,
           org.y - y0 * scale};
    // Stored before the skip test, so a character that is left out still has a box. genLogo reads
    // the place of its replaced letter from there.
    t.ink.push_back(r);
    if (std::find(skip.begin(), skip.end(), static_cast<int>(i)) != skip.end()) continue;
    // Sub-pixel pen position: shift the glyph origin inside the oversampled grid.
    float penOs = (org.x + placed[i].pen) * os, baseOs = org.y * os;
    float fx = penOs - std::floor(penOs), fy = baseOs - std::floor(baseOs);
    int w, h, xo, yo;
    unsigned char* bmp = nullptr;
    {
      int gi = stbtt_FindGlyphIndex(fi, cp);
      // Index 0 is the font's placeholder for a missing character. Such letters leave a gap of
      // their normal width instead of a box.
      if (gi == 0 && cp != ' ') continue;
      // stbtt samples pixel centres relative to the glyph origin; the fractional pen offset
      // is applied below when placing the field.
      bmp = stbtt_GetGlyphSDF(fi, scale * os, gi, pad, 128, distScale, &w, &h, &xo, &yo);
    }
    // stb_truetype returns null for a glyph without an outline, such as the space.
    if (!bmp) continue;
    GlyphField g;
    g.w = w;
    g.h = h;
    g.os = os;
    // Adds the integer and fractional pen position, the glyph's own offset and half a step, since
    // a sample stands for the middle of its grid cell, then goes back from grid steps to target
    // pixels. Letters can so start between two pixels without being rounded to the grid.
    g.origin = {(std::floor(penOs) + fx + xo + 0.5f) / os, (std::floor(baseOs) + fy + yo + 0.5f) / os};
    g.d.resize(static_cast<size_t>(w) * h);
    // In the byte field 128 is the edge and larger means inside; the other distance functions use
    // negative for inside, so the difference is reversed. Dividing by distScale gives grid steps
    // and by os gives pixels: at three levels per step and three steps per pixel, byte 137 is
    // about one pixel inside.
    for (int k = 0; k < w * h; ++k) g.d[k] = (128.0f - bmp[k]) / distScale / os;
    stbtt_FreeSDF(bmp, nullptr);
    if (w >= 2 && h >= 2) t.glyphs.push_back(std::move(g));
  }
  return t;
}

// ---------------------------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------------------------

struct Ctx {
  // Handed by reference to each generator: save() reads the output folder and adds to the two
  // totals, and makeText uses the font. main prints the totals at the end.
  std::filesystem::path out;
  Font bold;
  size_t totalBytes = 0;
  int count = 0;
};

// Converts the canvas to eight bits per channel and writes the PNG into the output folder. Returns
// false after printing a message when the file cannot be written; the totals count only files that
// were written.
bool save(Ctx& ctx, const Canvas& cv, const std::string& name) {
  std::vector<unsigned char> bytes(static_cast<size_t>(cv.w) * cv.h * 4);
  for (size_t i = 0; i < cv.px.size(); ++i) {
    Col c = cv.px[i];
    float a = clamp01(c.a);
    // PNG stores straight alpha, so the multiplication by alpha has to be undone. A stored 0.25
    // with alpha 0.5 becomes 0.5 and is written as 128. For almost empty pixels the factor is 0,
    // which avoids a division by a tiny number.
    float inv = a > 1e-6f ? 1.0f / a : 0.0f;
    float v[4] = {c.r * inv, c.g * inv, c.b * inv, a};
    for (int k = 0; k < 4; ++k)
      bytes[i * 4 + k] = static_cast<unsigned char>(std::lround(clamp01(v[k]) * 255.0f));
    // Alpha below half of 1/255 rounds to 0. Clearing the colour of such pixels removes invisible
    // noise, which keeps the files smaller and leaves no leftover tints in fully transparent
    // areas.
    if (bytes[i * 4 + 3] == 0) bytes[i * 4] = bytes[i * 4 + 1] = bytes[i * 4 + 2] = 0;
  }
  auto path = ctx.out / name;
  if (!stbi_write_png(path.string().c_str(), cv.w, cv.h, 4, bytes.data(), cv.w * 4)) {
    std::fprintf(stderr, "gen_textures: cannot write %s\n", path.string().c_str());
    return false;
  }
  auto size = std::filesystem::file_size(path);
  ctx.totalBytes += size;
  ++ctx.count;
  std::printf("  %-26s %4dx%-4d %7zu bytes\n", name.c_str(), cv.w, cv.h, static_cast<size_t>(size));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Shared palette and pieces
// ---------------------------------------------------------------------------------------------

const Col kAmber = hex(0xFFB52E);
const Col kAmberDark = hex(0xB86E0A);
const Col kOliveLight = hex(0x66763A);
const Col kOliveDark = hex(0x2E3818);
const Col kCream = hex(0xF6EED8);
const Col kInk = hex(0x15130E);
const Col kRed = hex(0xE5322B);
const Col kGreen = hex(0x3DDC84);

// Metallic shading across a cylinder; xn runs from -1 (left edge) to 1 (right edge).
Col cylinder(Col base, float xn) {
  // In the middle k is 1 and at the left edge 0.55; at the right edge the extra term takes it down
  // to 0.25, so the light seems to come from the left. A narrow white highlight sits at xn =
  // -0.42. Values past the edges are clamped, because anti-aliased samples can lie slightly
  // outside.
  xn = std::clamp(xn, -1.0f, 1.0f);
  float k = 0.55f + 0.45f * (1.0f - xn * xn) - 0.3f * smooth(0.5f, 1.0f, xn);
  Col c = shade(base, k);
  float shine = std::exp(-sq((xn + 0.42f) / 0.16f));
  return lighten(c, 0.75f * shine);
}

// A cartridge standing on (base) pointing along `angle` (0 = up, clockwise), `L` pixels long.
void drawCartridge(Canvas& cv, V2 base, float L, float angle, float outline = 2.0f) {
  // Local frame: y up along the cartridge axis, x across.
  auto local = [=](V2 p) {
    // Turns a canvas point back into the frame of an upright cartridge with its base at 0 and its
    // tip near y = L. The outlines below are given in that frame, so they are built once and serve
    // any angle.
    V2 q = rot(p - base, angle);
    return V2{q.x, -q.y};
  };
  const float rimW = 0.125f * L, bodyW = 0.118f * L, neckW = 0.072f * L;
  // Right half of the brass outline from the base upwards, as fractions of L: rim, extractor
  // groove, body, shoulder and neck. The loop after it adds the same points mirrored and in
  // reverse order, which closes the outline without crossing itself.
  std::vector<V2> caseR = {{rimW, 0},          {rimW, 0.045f * L},     {0.098f * L, 0.06f * L},
                           {0.098f * L, 0.075f * L}, {bodyW, 0.095f * L}, {0.112f * L, 0.60f * L},
                           {neckW, 0.67f * L}, {neckW, 0.79f * L}};
  std::vector<V2> casePoly;
  for (auto v : caseR) casePoly.push_back(v);
  for (auto it = caseR.rbegin(); it != caseR.rend(); ++it) casePoly.push_back({-it->x, it->y});
  // Bullet: short cylinder then a tangent ogive ending in a slightly blunt tip.
  std::vector<V2> bulR = {{neckW * 0.98f, 0.76f * L}, {neckW * 0.98f, 0.81f * L}};
  const int steps = 14;
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / steps;
    float y = mixf(0.81f * L, 0.995f * L, t);
    // Half width of the nose: the root falls from 1 to 0 like a quarter ellipse and the last
    // factor slims it a little more. Halfway up it is 0.866 * 0.94, about 81% of the base. At the
    // end the formula gives 0, and the minimum of 0.008 L in the next line leaves the blunt tip.
    float w = neckW * 0.98f * std::sqrt(std::max(0.0f, 1.0f - t * t)) * (1.0f - 0.12f * t);
    bulR.push_back({std::max(w, 0.008f * L), y});
  }
  std::vector<V2> bulPoly;
  for (auto v : bulR) bulPoly.push_back(v);
  for (auto it = bulR.rbegin(); it != bulR.rend(); ++it) bulPoly.push_back({-it->x, it->y});

  auto sdCase = [&](V2 p) { return sdPoly(local(p), casePoly); };
  auto sdBul = [&](V2 p) { return sdPoly(local(p), bulPoly); };
  auto sdAll = [&](V2 p) { return std::min(sdCase(p), sdBul(p)); };
  // A circle around the middle of the cartridge. Half of the length is 0.5 L, so 0.12 L remain for
  // the rim, the outline and the shadow, whatever the angle.
  Rect bb = around(base + fromAngle(angle) * (L * 0.5f), L * 0.62f);

  // The shadow is shifted in canvas coordinates, before the point enters the local frame, so it
  // falls to the lower right no matter how the cartridge is turned.
  soft(cv, [&](V2 p) { return sdAll(p - V2{L * 0.02f, L * 0.04f}); }, Col{0, 0, 0, 0.45f}, L * 0.05f, bb);
  if (outline > 0)
    fill(cv, [&](V2 p) { return sdAll(p) - outline; }, withA(hex(0x1E1406), 0.95f), 3, bb);
  const Col brass = hex(0xE2B24E), copper = hex(0xD27A45);
  // The case is painted before the bullet. The two overlap between 0.76 L and 0.79 L, so the later
  // copper layer covers the joint and no gap can show.
  fill(
      cv, sdCase,
      [&](V2 p) {
        V2 q = local(p);
        Col c = cylinder(brass, q.x / bodyW);
        // Dark lines at the extractor groove and the shoulder.
        float groove = std::exp(-sq((q.y - 0.06f * L) / (0.012f * L)));
        float shoulder = std::exp(-sq((q.y - 0.635f * L) / (0.02f * L)));
        return shade(c, 1.0f - 0.45f * groove - 0.25f * shoulder);
      },
      3, bb);
  fill(
      cv, sdBul,
      [&](V2 p) {
        V2 q = local(p);
        return cylinder(copper, q.x / (neckW * 1.05f));
      },
      3, bb);
}

// Drop shadow, dark outline and a bevelled light fill: the common look of the small icons.
template <class S>
void iconShape(Canvas& cv, const S& sdf, Col top, Col bottom, float y0, float y1, float outline = 3.0f,
               Rect bb = {}) {
  // Painted from back to front: the shadow and the dark outline both use the shape grown by
  // `outline`, and the fill then covers the inner part. y0 and y1 are the canvas rows where the
  // colour changes from top to bottom, normally the extent of the shape.
  soft(cv, [&](V2 p) { return sdf(p - V2{0, 3}) - outline; }, Col{0, 0, 0, 0.5f}, 4.0f, bb);
  fill(cv, [&](V2 p) { return sdf(p) - outline; }, withA(kInk, 0.9f), 3, bb);
  fill(
      cv, sdf,
      [&](V2 p) {
        Col c = mix(top, bottom, smooth(y0, y1, p.y));
        return bevel(sdf, p, c, 4.0f, 0.45f);
      },
      3, bb);
}

// ---------------------------------------------------------------------------------------------
// HUD
// ---------------------------------------------------------------------------------------------

void genCrosshair(Ctx& ctx) {
  Canvas cv(64, 64);
  const V2 C{32, 32};
  // Ring, four arms and centre dot as one union. The arms start 7 pixels from the centre and the
  // dot ends at 2.6, so the area right around the aiming point stays open. One shape for all parts
  // also means one halo without darker overlaps.
  auto shape = [&](V2 p) {
    float d = sdRing(p, C, 19.0f, 0.85f);
    const V2 dirs[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (V2 dir : dirs) d = opU(d, sdSeg(p, C + dir * 7.0f, C + dir * 28.0f, 1.05f));
    d = opU(d, sdCircle(p, C, 2.6f));
    return d;
  };
  // Dark halo so the reticle reads on bright sky and dark walls alike.
  soft(cv, [&](V2 p) { return shape(p) - 0.8f; }, Col{0, 0, 0, 0.55f}, 1.6f);
  fill(cv, shape, radial(C, 28.0f, {{{0.0f, hex(0xFFD03A)}, {0.25f, hex(0xFF7A1A)}, {1.0f, hex(0xFF3B1F)}}}), 4);
  save(ctx, cv, "crosshair.png");
}

void genScope(Ctx& ctx) {
  const int S = 1024;
  Canvas cv(S, S);
  const V2 C{S * 0.5f, S * 0.5f};
  const float R = 0.49f * S;
  // Glass: clear in the middle, darkening and picking up a cool coating tint towards the rim.
  fill(
      cv, [&](V2 p) { return sdCircle(p, C, R + 2); },
      [&](V2 p) {
        float r = len(p - C) / R;
        // Darkening starts at 74% of the radius and reaches 92% opacity at the rim. The power
        // above 1 holds it back at first, so most of the view stays clear.
        float vig = std::pow(smooth(0.74f, 1.0f, r), 1.8f) * 0.92f;
        float tint = std::exp(-sq((r - 0.955f) / 0.03f)) * 0.35f;
        // The colour is weighted by the tint's share of the total opacity. The minimum of 0.05
        // keeps the divisor away from zero in the middle of the lens, where both parts vanish.
        Col c = mix(hex(0x000000), hex(0x1D4D55), tint / std::max(0.05f, vig + tint));
        // Opacity of two layers on top of each other: the tint covers only what the vignette
        // leaves open, so the sum stays below 1. Vignette 0.5 and tint 0.2 give 0.6.
        return withA(c, clamp01(vig + tint * (1.0f - vig)));
      },
      2);
  // A faint bright reflection of the lens edge.
  fill(
      cv, [&](V2 p) { return sdRing(p, C, R * 0.975f, 2.5f); },
      [&](V2 p) {
        V2 d = norm(p - C);
        float k = 0.5f + 0.5f * (-d.x * 0.6f - d.y * 0.8f);
        return Col{0.55f, 0.75f, 0.8f, 0.10f + 0.18f * k * k};
      },
      2);
  // Tube: opaque black outside the lens.
  fill(cv, [&](V2 p) { return R - len(p - C); }, hex(0x000000), 4);

  // Mil-dot reticle: thin wires with an open centre, dots every 0.09 R and thick outer posts.
  const float wire = 1.25f, post = 7.0f, postStart = 0.56f * R, gap = 14.0f, spacing = 0.09f * R;
  // Horizontal and vertical parts use the absolute offset from the centre, so one box or dot
  // stands for both sides. The dots end at 5 * 0.09 R = 0.45 R and the thick posts begin at 0.56
  // R, so they do not touch.
  auto reticle = [&](V2 p) {
    V2 q = p - C;
    float d = 1e9f;
    // Wires (horizontal and vertical), leaving the centre open for the crosshair.
    float hx = std::fabs(q.x), vy = std::fabs(q.y);
    // Centre and half length are chosen so that the wire covers exactly the stretch from `gap` to
    // R on each side.
    d = opU(d, sdBox({hx, q.y}, {(gap + R) * 0.5f, 0}, {(R - gap) * 0.5f, wire}));
    d = opU(d, sdBox({q.x, vy}, {0, (gap + R) * 0.5f}, {wire, (R - gap) * 0.5f}));
    // Posts: left, right and bottom, tapering to a point where they meet the wire.
    auto postSd = [&](float along, float across) {
      // Outline in wire coordinates: from the thickness of the wire it widens to the full post
      // within 14 pixels. It runs 10 pixels past the lens edge, where it lies on the black tube,
      // so no gap shows at the rim.
      std::vector<V2> poly = {{postStart, -wire}, {postStart + 14, -post}, {R + 10, -post},
                              {R + 10, post},     {postStart + 14, post},  {postStart, wire}};
      return sdPoly({along, across}, poly);
    };
    d = opU(d, postSd(hx, q.y));
    // Passes the signed vertical offset, not its absolute value as the line above does for the
    // horizontal one. That is why there is a post below the centre and none above.
    d = opU(d, postSd(q.y, q.x));
    // Dots.
    for (int k = 1; k <= 5; ++k) {
      float o = k * spacing;
      d = opU(d, sdEllipse({hx, q.y}, {o, 0}, {4.0f, 5.6f}));
      d = opU(d, sdEllipse({q.x, vy}, {0, o}, {5.6f, 4.0f}));
    }
    // Half-mil hash marks between the dots.
    for (int k = 0; k < 5; ++k) {
      // Halfway between two dots. The first mark is moved out by 0.15 of the spacing, to 0.65
      // instead of 0.5, so that it keeps some distance from the open centre.
      float o = (k + 0.5f) * spacing + (k == 0 ? 0.15f * spacing : 0.0f);
      d = opU(d, sdBox({hx, q.y}, {o, 0}, {0.8f, 6.5f}));
      d = opU(d, sdBox({q.x, vy}, {0, o}, {6.5f, 0.8f}));
    }
    return d;
  };
  fill(cv, reticle, hex(0x050505), 3, around(C, R));
  save(ctx, cv, "scope.png");
}

// The zoom ring of the scope view: an arc of the scope's turret ring, seen through the lens in its
// upper right part. The game draws the picture into the square (0.44 W, 0.05 H, 0.4 W, 0.4 W) and
// turns it about the screen centre, which on a 16:9 screen is the point (0.15, 0.633) of the
// picture; the ring is centred there, so turning the picture turns the ring about the reticle and
// the lens centre stays clear. `active` picks which zoom number is lit.
void genZoomDial(Ctx& ctx, int active) {
  const int S = 512;
  Canvas cv(S, S);
  // Pivot of the picture. Each angle and radius below is measured from here and not from the
  // middle of the canvas; a change to how the picture is placed on the screen has to be matched
  // here, or the ring would wobble when it is turned.
  const V2 P{0.15f * S, 0.633f * S};        // the screen centre in picture pixels (16:9)
  const float Rm = 0.72f * S, half = 0.07f * S;  // ring centre line and half width
  auto deg = [](float d) { return d * kPi / 180.0f; };
  const float a0 = deg(38.0f), a1 = deg(84.0f);   // ring span, clockwise from up
  auto angleOf = [&](V2 p) {
    V2 q = p - P;
    return std::atan2(q.x, -q.y);
  };
  auto band = [&](V2 p, float rIn, float rOut, float from, float to) {
    V2 q = p - P;
    float r = len(q), a = std::atan2(q.x, -q.y);
    float radial = std::max(rIn - r, r - rOut);
    // Difference in angle times the radius gives a length along the arc, so this side of the band
    // has pixel units like the radial one and its edges are smoothed equally. Angles come from
    // atan2 and jump at straight down, far away from the ring's span of 38 to 84 degrees.
    float angular = std::max(from - a, a - to) * r;
    return std::max(radial, angular);
  };
  // Inner and outer radius, about 333 and 404 pixels. With the pivot near the left edge, this puts
  // the visible arc into the upper right of the picture.
  const float rIn = Rm - half, rOut = Rm + half;
  // Soft shadow, then the ring body: dark anodised metal, brighter along its outer lip.
  soft(cv, [&](V2 p) { return band(p, rIn + 2, rOut + 4, a0, a1); }, Col{0, 0, 0, 0.55f}, 10.0f);
  fill(
      cv, [&](V2 p) { return band(p, rIn, rOut, a0, a1) - 6.0f; },
      [&](V2 p) {
        float r = len(p - P), a = angleOf(p);
        float t = (r - rIn) / (rOut - rIn);
        float brushed = fbm(a * 0.8f, r / S, 64, 1, 3, 11u);
        Col c = mix(hex(0x1C1F23), hex(0x2E3338), 0.5f + 0.5f * brushed);
        c = lighten(c, 0.18f * std::exp(-sq((t - 0.86f) / 0.07f)));
        return withA(c, 0.93f);
      },
      3);
  // Knurled outer edge: the part a finger turns.
  fill(
      cv, [&](V2 p) { return band(p, rOut - 9, rOut + 5, a0 + deg(0.8f), a1 - deg(0.8f)); },
      [&](V2 p) {
        float r = len(p - P), a = angleOf(p);
        // 420 waves per full radian-based turn of the sine argument make one ridge about 0.86
        // degrees wide, roughly 6 pixels at this radius, which is still wide enough to be seen
        // after downscaling.
        float k = 0.5f + 0.5f * std::sin(a * 420.0f);
        Col c = mix(hex(0x4A5057), hex(0xB4BBC2), k * (0.6f + 0.4f * (r - rOut + 9) / 14.0f));
        return c;
      },
      3);
  // Scale: ticks every 3 degrees of the span, majors at the three stops.
  const float stopAng[3] = {46.0f, 61.0f, 76.0f};
  const char* labels[3] = {"x2", "x4", "x8"};
  for (float t = 40.0f; t <= 82.01f; t += 2.5f) {
    float ang = deg(t);
    int major = -1;
    for (int i = 0; i < 3; ++i)
      if (std::fabs(t - stopAng[i]) < 0.3f) major = i;
    bool lit = major == active;
    V2 dir = fromAngle(ang);
    float r0 = rOut - 14, r1 = major >= 0 ? rOut - 34 : rOut - 24;
    float w = major >= 0 ? 2.4f : 1.3f;
    Col c = lit ? kAmber : withA(hex(0xC9CED3), major >= 0 ? 0.95f : 0.55f);
    auto sd = [&](V2 p) { return sdSeg(p, P + dir * r0, P + dir * r1, w); };
    Rect bb = around(P + dir * (rOut - 24), 24);
    if (lit) soft(cv, sd, withA(kAmber, 0.6f), 6.0f, bb);
    fill(cv, sd, c, 4, bb);
  }
  for (int i = 0; i < 3; ++i) {
    // The labels stay upright and are just moved along the ring, 27 pixels outside its inner edge.
    // Their box is widened by 16 pixels for the glow of the lit one.
    V2 pos = P + fromAngle(deg(stopAng[i])) * (rIn + 27);
    bool lit = i == active;
    Text t = makeText(ctx.bold, labels[i], lit ? 21.0f : 18.0f, pos);
    Rect bb{t.box.x0 - 16, t.box.y0 - 16, t.box.x1 + 16, t.box.y1 + 16};
    if (lit) {
      soft(cv, t, withA(kAmber, 0.55f), 8.0f, bb);
      fill(cv, [&](V2 p) { return t(p) - 1.6f; }, withA(hex(0x1A1206), 0.9f), 3, bb);
      fill(cv, t, linear({0, t.box.y0}, {0, t.box.y1}, {{{0, hex(0xFFE7A0)}, {1, kAmber}}}), 3, bb);
    } else {
      fill(cv, [&](V2 p) { return t(p) - 1.2f; }, withA(hex(0x0A0B0C), 0.7f), 3, bb);
      fill(cv, t, withA(hex(0xC4CAD0), 0.92f), 3, bb);
    }
  }
  // Gauge: a glowing strip along the inner edge from the start of the scale up to the lit stop.
  {
    // Runs from 40 degrees to the lit stop, so it grows with the zoom step: up to 46, 61 or 76
    // degrees. `active` indexes the three stops and must be 0, 1 or 2.
    auto strip = [&](V2 p) { return band(p, rIn + 3, rIn + 9, deg(40.0f), deg(stopAng[active])); };
    soft(cv, strip, withA(kAmber, 0.5f), 7.0f);
    fill(cv, strip, linear({0, 0}, {0, static_cast<float>(S)}, {{{0, hex(0xFFE7A0)}, {1, kAmber}}}), 3);
  }
  // Index: an amber wedge on the inner edge of the ring at the lit stop.
  {
    V2 dir = fromAngle(deg(stopAng[active])), side{-dir.y, dir.x};
    // The wedge points outwards: its tip lies 2 pixels inside the ring's inner edge and its base
    // 18 pixels nearer to the pivot, 9 pixels to either side of the axis.
    std::vector<V2> tri = {P + dir * (rIn - 2), P + dir * (rIn - 20) + side * 9.0f, P + dir * (rIn - 20) - side * 9.0f};
    auto sd = [&](V2 p) { return sdPoly(p, tri) - 1.0f; };
    Rect bb = around(P + dir * (rIn - 10), 30);
    soft(cv, sd, withA(kAmber, 0.5f), 5.0f, bb);
    fill(cv, sd, kAmber, 4, bb);
  }
  save(ctx, cv, "zoom_dial_" + std::to_string(active + 1) + ".png");
}

// ---------------------------------------------------------------------------------------------
// Buttons and panels
// ---------------------------------------------------------------------------------------------

void roundButtonBase(Canvas& cv, Col faceLight, Col faceDark, Col rimLight, Col rimDark) {
  // The disc sits 4 pixels above the middle of the 256 x 256 canvas, which leaves space for the
  // shadow below: its circle ends at 124 + 7 + 110 = 241 and the blur at 250. The icons are placed
  // around the same centre in genButtons, so both must change together.
  const V2 C{128, 124};
  const float R = 112, Rf = 94;
  soft(cv, [&](V2 p) { return sdCircle(p, C + V2{0, 7}, R - 2); }, Col{0, 0, 0, 0.55f}, 9.0f);
  // Metal rim with a conic sheen.
  fill(
      cv, [&](V2 p) { return sdCircle(p, C, R); },
      [&](V2 p) {
        V2 q = p - C;
        float t = (q.y + R) / (2 * R);
        Col c = mix(rimLight, rimDark, smooth(0.0f, 1.0f, t));
        float a = std::atan2(q.y, q.x);
        // The absolute cosine has two peaks per turn, on opposite sides of the rim, and the tenth
        // power narrows them to two glints like on turned metal.
        c = lighten(c, 0.25f * std::pow(std::fabs(std::cos(a + 2.2f)), 10.0f));
        float edge = smooth(R - 3.0f, R, len(q));
        return shade(c, 1.0f - 0.3f * edge);
      },
      4);
  // Recess between rim and face.
  fill(cv, [&](V2 p) { return sdCircle(p, C, Rf + 4); },
       linear(C - V2{0, Rf}, C + V2{0, Rf}, {{{0, shade(rimDark, 0.45f)}, {1, lighten(rimLight, 0.2f)}}}), 3);
  // Face.
  fill(cv, [&](V2 p) { return sdCircle(p, C, Rf); },
       radial(C + V2{-22, -34}, Rf * 1.7f, {{{0, faceLight}, {0.55f, mix(faceLight, faceDark, 0.6f)}, {1, faceDark}}}),
       3);
  // Inner shadow under the upper rim.
  fill(
      cv, [&](V2 p) { return sdCircle(p, C, Rf); },
      [&](V2 p) {
        V2 q = p - C;
        float d = Rf - len(q);
        // 1 at the top of the face and 0 at the bottom. The shadow thus keeps 35% of its strength
        // at the lower rim and is strongest under the upper one, as if the face lay below the rim.
        float up = 0.5f - 0.5f * q.y / Rf;
        return Col{0, 0, 0, 0.5f * std::exp(-d / 7.0f) * (0.35f + 0.65f * up)};
      },
      2);
  // Gloss on the upper half.
  fill(
      cv, [&](V2 p) { return opI(sdEllipse(p, C + V2{0, -42}, {70, 44}), sdCircle(p, C, Rf - 5)); },
      [&](V2 p) {
        float t = clamp01((p.y - (C.y - 88)) / 80.0f);
        return Col{1, 1, 1, 0.30f * (1 - t) * (1 - t)};
      },
      3);
}

// Light icon on a round button: shadow, outline-free light fill with a bevel.
template <class S>
void buttonIcon(Canvas& cv, const S& sdf, Col top = kCream, Col bottom = hex(0xD9CCAA)) {
  // Leaves out the dark outline that iconShape draws, since the button face already gives enough
  // contrast. The colour runs between rows 70 and 180, the area the symbols take up on a button.
  soft(cv, [&](V2 p) { return sdf(p - V2{0, 4}); }, Col{0, 0, 0, 0.55f}, 6.0f);
  fill(
      cv, sdf,
      [&](V2 p) {
        Col c = mix(top, bottom, smooth(70, 180, p.y));
        return bevel(sdf, p, c, 4.0f, 0.5f);
      },
      3);
}

void genButtons(Ctx& ctx) {
  const V2 C{128, 124};
  {
    Canvas cv(256, 256);
    roundButtonBase(cv, hex(0xFF5A43), hex(0x8E120C), hex(0xFFE08A), hex(0xA86A12));
    // The base is 66 pixels below the centre and the cartridge is 134 long, so it spans rows 190
    // to 56 and looks centred on the face.
    drawCartridge(cv, C + V2{0, 66}, 134, 0.0f, 3.0f);
    save(ctx, cv, "button_fire.png");
  }
  const Col oliveL = hex(0x7B8C45), oliveD = hex(0x29321A), rimL = hex(0xFFD27A), rimD = hex(0x9A5E0C);
  {
    Canvas cv(256, 256);
    roundButtonBase(cv, oliveL, oliveD, rimL, rimD);
    const V2 lens = C + V2{-10, -10};
    auto sd = [&](V2 p) {
      float d = sdRing(p, lens, 34, 7);
      d = opU(d, sdSeg(p, lens + V2{29, 29}, lens + V2{60, 60}, 11));
      // Crosshair inside the lens.
      d = opU(d, sdBox(p, lens, {22, 2.2f}));
      d = opU(d, sdBox(p, lens, {2.2f, 22}));
      return d;
    };
    buttonIcon(cv, sd);
    fill(cv, [&](V2 p) { return sdCircle(p, lens, 4.5f); }, kRed, 4);
    save(ctx, cv, "button_zoom.png");
  }
  {
    Canvas cv(256, 256);
    roundButtonBase(cv, oliveL, oliveD, rimL, rimD);
    auto arrow = [](V2 p, V2 tail, V2 tip, float w) {
      V2 dir = norm(tip - tail), side{-dir.y, dir.x};
      float head = 26;
      V2 hb = tip - dir * head;
      std::vector<V2> tri = {tip, hb + side * 22.0f, hb - side * 22.0f};
      // The shaft runs 2 pixels into the head, so the union has no thin gap. The 2.5 subtracted
      // from the triangle grows it and rounds its corners.
      return opU(sdSeg(p, tail, hb + dir * 2.0f, w), sdPoly(p, tri) - 2.5f);
    };
    auto sd = [&](V2 p) {
      return opU(arrow(p, C + V2{-52, -22}, C + V2{56, -22}, 8), arrow(p, C + V2{52, 26}, C + V2{-56, 26}, 8));
    };
    buttonIcon(cv, sd);
    save(ctx, cv, "button_switch.png");
  }
  {
    Canvas cv(256, 256);
    roundButtonBase(cv, oliveL, oliveD, rimL, rimD);
    auto sd = [&](V2 p) { return opU(sdBox(p, C + V2{-22, 0}, {12, 40}, 5), sdBox(p, C + V2{22, 0}, {12, 40}, 5)); };
    buttonIcon(cv, sd);
    save(ctx, cv, "button_pause.png");
  }
  {
    // Wide button for 9-slice stretching: every row is uniform across the middle.
    Canvas cv(256, 96);
    // The colours below depend on y alone, and so does the distance to the border away from the
    // ends. The columns between the rounded corners are therefore identical and can be stretched.
    // A pattern that varies with x would smear, so it must not be added here.
    auto outer = [](V2 p) { return sdRect(p, 4, 3, 252, 88, 18); };
    auto inner = [](V2 p) { return sdRect(p, 7.5f, 6.5f, 248.5f, 84.5f, 14.5f); };
    soft(cv, [&](V2 p) { return sdRect(p, 4, 7, 252, 91, 18); }, Col{0, 0, 0, 0.5f}, 3.5f);
    fill(cv, outer,
         linear({0, 3}, {0, 88}, {{{0, hex(0xFFD98A)}, {0.5f, kAmber}, {1, hex(0x9A5A08)}}}), 4);
    fill(cv, inner,
         linear({0, 6.5f}, {0, 84.5f},
                {{{0, hex(0x7D8E47)}, {0.48f, hex(0x5C6B30)}, {0.52f, hex(0x4D5A27)}, {1, hex(0x2F3919)}}}),
         4);
    // Top inner highlight and bottom inner shade.
    fill(
        cv, inner,
        [&](V2 p) {
          float d = -inner(p);
          float top = smooth(40, 8, p.y), bottom = smooth(50, 84, p.y);
          // Decays with the distance from the inner border, by a factor e for each 2.5 pixels, so
          // the light and the shade form thin lines along the edge instead of covering the face.
          float a = std::exp(-d / 2.5f);
          return p.y < 46 ? Col{1, 1, 0.85f, 0.35f * a * top} : Col{0, 0, 0, 0.35f * a * bottom};
        },
        3);
    // Soft gloss on the upper half.
    fill(cv, [&](V2 p) { return opI(inner(p) + 3, p.y - 44); },
         linear({0, 8}, {0, 44}, {{{0, Col{1, 1, 1, 0.18f}}, {1, Col{1, 1, 1, 0.02f}}}}), 3);
    save(ctx, cv, "button_generic.png");
  }
  {
    Canvas cv(512, 512);
    auto outer = [](V2 p) { return sdRect(p, 6, 6, 506, 506, 30); };
    soft(cv, [&](V2 p) { return outer(p - V2{0, 4}); }, Col{0, 0, 0, 0.5f}, 6.0f);
    fill(cv, outer,
         linear({0, 6}, {0, 506}, {{{0, hex(0x1E262A, 0.90f)}, {0.15f, hex(0x151B1E, 0.88f)}, {1, hex(0x0D1113, 0.88f)}}}),
         3);
    // Thin amber frame and a fainter inner line.
    fill(cv, [&](V2 p) { return std::fabs(outer(p) + 2.0f) - 1.4f; }, withA(kAmber, 0.92f), 4);
    fill(cv, [&](V2 p) { return std::fabs(outer(p) + 9.0f) - 0.6f; }, withA(kAmber, 0.22f), 4);
    // Corner brackets.
    auto bracket = [](V2 p) {
      // Distance to the nearest side for x and for y. This folds the four corners onto the upper
      // left one, so the shape below is written once and appears four times, mirrored correctly.
      V2 q{std::min(p.x, 512 - p.x), std::min(p.y, 512 - p.y)};
      float d = opU(sdBox(q, {22 + 26, 14}, {26, 2.2f}), sdBox(q, {14, 22 + 26}, {2.2f, 26}));
      return opU(d, sdArc(q, {38, 38}, -kPi * 0.25f, kPi * 0.25f, 24, 2.2f));
    };
    fill(cv, bracket, kAmber, 4);
    // Top sheen.
    fill(cv, [&](V2 p) { return opI(outer(p) + 3, p.y - 80); },
         linear({0, 8}, {0, 80}, {{{0, Col{1, 1, 1, 0.07f}}, {1, Col{1, 1, 1, 0}}}}), 2);
    save(ctx, cv, "panel.png");
  }
}

// ---------------------------------------------------------------------------------------------
// Icons (128 x 128)
// ---------------------------------------------------------------------------------------------

void genIcons(Ctx& ctx) {
  const V2 C{64, 64};
  {
    Canvas cv(128, 128);
    const float R = 56;
    soft(cv, [&](V2 p) { return sdCircle(p, C + V2{0, 4}, R); }, Col{0, 0, 0, 0.5f}, 5.0f);
    fill(cv, [&](V2 p) { return sdCircle(p, C, R + 2); }, hex(0x5A3A05), 4);
    // Reeded rim.
    fill(
        cv, [&](V2 p) { return sdCircle(p, C, R); },
        [&](V2 p) {
          V2 q = p - C;
          float a = std::atan2(q.y, q.x);
          Col c = mix(hex(0xFFE58A), hex(0xB9780E), smooth(-R, R, q.x * 0.6f + q.y * 0.8f));
          // The sine runs through 90 periods around the coin, one ridge each 4 degrees, and
          // changes the brightness between 80% and 100%.
          return shade(c, 0.9f + 0.1f * std::sin(a * 90));
        },
        4);
    fill(cv, [&](V2 p) { return sdCircle(p, C, R - 8); },
         linear(C + V2{-40, -40}, C + V2{40, 40}, {{{0, hex(0xB7780C)}, {1, hex(0xFFE07A)}}}), 4);
    fill(cv, [&](V2 p) { return sdCircle(p, C, R - 10); },
         radial(C + V2{-14, -18}, 70, {{{0, hex(0xFFE68F)}, {0.6f, hex(0xF2B52A)}, {1, hex(0xC98A14)}}}), 4);
    fill(cv, [&](V2 p) { return std::fabs(sdCircle(p, C, R - 17)) - 1.2f; }, withA(hex(0x9A6408), 0.7f), 4);
    fill(cv, [&](V2 p) { return std::fabs(sdCircle(p, C, R - 15.5f)) - 0.6f; }, withA(hex(0xFFF0B0), 0.6f), 4);
    auto star = [&](V2 p) { return sdStar(p, C + V2{0, 2}, 30, 5, 2.6f) - 2.0f; };
    soft(cv, [&](V2 p) { return star(p - V2{1.5f, 2.5f}); }, withA(hex(0x6A4004), 0.8f), 3.0f);
    fill(cv, star, [&](V2 p) {
      Col c = mix(hex(0xFFF3B8), hex(0xF2B02A), smooth(32, 96, p.y));
      return bevel(star, p, c, 5.0f, 0.8f);
    }, 4);
    // Diagonal glint across the coin.
    fill(
        cv, [&](V2 p) { return opI(sdCircle(p, C, R), std::fabs((p.x - C.x) + (p.y - C.y) + 28) - 9); },
        Col{1, 1, 0.9f, 0.22f}, 3);
    save(ctx, cv, "icon_coin.png");
  }
  {
    Canvas cv(128, 128);
    // At 45 degrees a length of 104 covers about 73.5 pixels in each direction, so the tip ends
    // near (103.5, 30.5), opposite to the base at (30, 104), and the icon is balanced around the
    // middle.
    drawCartridge(cv, {30, 104}, 104, kPi * 0.25f, 2.5f);
    save(ctx, cv, "icon_bullet.png");
  }
  for (int open = 0; open < 2; ++open) {
    Canvas cv(128, 128);
    const float lift = open ? 16.0f : 0.0f;
    // The shackle is painted before the body, which then hides the lower ends of its legs. Closed,
    // both legs reach row 74 behind the body that starts at row 58. Open, everything is 16 pixels
    // higher and the right leg is short, ending at row 42, so it hangs free above the body.
    auto shackle = [&](V2 p) {
      V2 c{64, 50 - lift};
      float d = sdArc(p, c, 0, kPi * 0.5f, 24, 6.5f);
      d = opU(d, sdBox(p, {40, c.y + 12}, {6.5f, 12}));
      float rightLen = open ? 4.0f : 12.0f;
      d = opU(d, sdBox(p, {88, c.y + rightLen}, {6.5f, rightLen}));
      return d;
    };
    soft(cv, [&](V2 p) { return shackle(p - V2{0, 3}) - 2; }, Col{0, 0, 0, 0.45f}, 4.0f);
    fill(cv, [&](V2 p) { return shackle(p) - 2.5f; }, withA(kInk, 0.9f), 4);
    fill(cv, shackle, [&](V2 p) {
      V2 q = p - V2{64, 50 - lift};
      float lit = p.y < 50 - lift ? -q.y / 30.0f : 0.0f;
      // Position across the bar from -1 to 1, as cylinder() expects: measured from the ring line
      // in the curved part and from the leg's own axis in the straight parts. At the transition
      // both give the same value, so the highlight runs through without a jump.
      float across = p.y < 50 - lift ? (len(q) - 24) / 6.5f : ((p.x < 64 ? p.x - 40 : p.x - 88) / 6.5f);
      Col c = cylinder(hex(0xC4CBD1), across);
      return lighten(c, 0.15f * lit);
    }, 4);
    auto body = [](V2 p) { return sdRect(p, 24, 58, 104, 116, 13); };
    iconShape(cv, body, hex(0xFFD770), hex(0xC0800E), 58, 116, 2.5f);
    // Body panel line and keyhole.
    fill(cv, [&](V2 p) { return std::fabs(sdRect(p, 31, 65, 97, 109, 8)) - 0.8f; }, withA(hex(0x8A5A08), 0.55f), 4);
    auto key = [](V2 p) {
      return opU(sdCircle(p, {64, 81}, 7.5f), sdPoly(p, {{60.5f, 84}, {67.5f, 84}, {70, 100}, {58, 100}}) - 1.0f);
    };
    fill(cv, [&](V2 p) { return key(p - V2{0, -1.2f}); }, withA(hex(0xFFF1B8), 0.7f), 4);
    fill(cv, key, hex(0x2A1A04), 4);
    save(ctx, cv, open ? "icon_unlock.png" : "icon_lock.png");
  }
  {
    Canvas cv(128, 128);
    auto star = [&](V2 p) { return sdStar(p, C + V2{0, 4}, 54, 5, 2.4f) - 4.0f; };
    soft(cv, [&](V2 p) { return star(p - V2{0, 4}); }, Col{0, 0, 0, 0.5f}, 5.0f);
    fill(cv, [&](V2 p) { return star(p) - 3.0f; }, hex(0x6E4303), 4);
    fill(cv, star, [&](V2 p) {
      Col c = mix(hex(0xFFE680), hex(0xF0A012), smooth(20, 110, p.y));
      // Facets: each arm is split along its axis into a light and a dark half.
      V2 q = p - (C + V2{0, 4});
      float a = std::atan2(q.x, -q.y);
      // Angle from the axis of the nearest arm, between -36 and 36 degrees. For a = 80 degrees,
      // 116 mod 72 is 44, less 36 gives 8: just past the axis of the second arm, hence on its dark
      // half. Adding half a sector first puts the border between sectors into the valleys.
      float seg = modf_(a + kPi / 5, 2 * kPi / 5) - kPi / 5;
      c = seg > 0 ? shade(c, 0.86f) : lighten(c, 0.1f);
      return bevel(star, p, c, 4.0f, 0.5f);
    }, 4);
    fill(cv, [&](V2 p) { return opI(star(p) + 5, sdEllipse(p, C + V2{-8, -6}, {26, 14})); },
         Col{1, 1, 1, 0.25f}, 3);
    save(ctx, cv, "icon_star.png");
  }
  {
    Canvas cv(128, 128);
    auto film = [](V2 p) { return sdRect(p, 8, 22, 120, 106, 10); };
    soft(cv, [&](V2 p) { return film(p - V2{0, 4}); }, Col{0, 0, 0, 0.5f}, 5.0f);
    fill(cv, [&](V2 p) { return film(p) - 2.5f; }, withA(kInk, 0.9f), 4);
    fill(cv, film, linear({0, 22}, {0, 106}, {{{0, hex(0x4A4F55)}, {1, hex(0x1E2226)}}}), 4);
    // Sprocket holes along both edges.
    auto holes = [](V2 p) {
      float d = 1e9f;
      for (int i = 0; i < 7; ++i) {
        // Seven holes, from x = 18 to 109.8, which leaves about the same distance to both ends of
        // the film strip.
        float x = 18 + i * 15.3f;
        d = opU(d, sdBox(p, {x, 30}, {4, 3.2f}, 1.2f));
        d = opU(d, sdBox(p, {x, 98}, {4, 3.2f}, 1.2f));
      }
      return d;
    };
    fill(cv, holes, withA(kCream, 0.9f), 4);
    // Frame window with a play badge.
    fill(cv, [](V2 p) { return sdRect(p, 14, 38, 114, 90, 4); },
         linear({0, 38}, {0, 90}, {{{0, hex(0x2E6E8E)}, {1, hex(0x123447)}}}), 4);
    auto badge = [&](V2 p) { return sdCircle(p, C, 22); };
    soft(cv, badge, withA(kAmber, 0.6f), 5.0f);
    fill(cv, badge, [&](V2 p) { return bevel(badge, p, mix(hex(0xFFD36A), hex(0xE08A0A), smooth(44, 86, p.y)), 4.0f, 0.5f); }, 4);
    auto play = [&](V2 p) { return sdPoly(p, {{56, 51}, {78, 64}, {56, 77}}) - 2.0f; };
    fill(cv, play, hex(0xFFFFFF), 4);
    save(ctx, cv, "icon_video.png");
  }
  {
    Canvas cv(128, 128);
    auto arrow = [](V2 p) {
      float d = sdSeg(p, {40, 64}, {104, 64}, 11);
      d = opU(d, sdPoly(p, {{18, 64}, {58, 28}, {58, 100}}) - 4.0f);
      return d;
    };
    iconShape(cv, arrow, kCream, hex(0xCFC19C), 28, 100);
    save(ctx, cv, "icon_back.png");
  }
  {
    Canvas cv(128, 128);
    auto gear = [&](V2 p) {
      V2 q = p - C;
      float d = sdCircle(p, C, 38);
      for (int k = 0; k < 8; ++k) {
        // Turns the sample instead of the tooth: the same upright tooth is tested in eight frames
        // 45 degrees apart. It reaches in to 32 while the disc has radius 38, so the parts overlap
        // and the union has no gaps.
        V2 r = rot(q, k * kTau / 8);
        d = opU(d, sdPoly(r, {{-9, -54}, {9, -54}, {13, -32}, {-13, -32}}) - 2.5f);
      }
      // The hole is cut after all teeth have been joined. Subtracting it from the disc alone would
      // leave anything a tooth adds later inside it.
      return opS(d, sdCircle(p, C, 17));
    };
    iconShape(cv, gear, kCream, hex(0xC9BB96), 10, 118);
    fill(cv, [&](V2 p) { return std::fabs(sdCircle(p, C, 26)) - 1.2f; }, withA(hex(0x8C7F5E), 0.6f), 4);
    save(ctx, cv, "icon_settings.png");
  }
  auto speaker = [](V2 p) {
    float d = sdRect(p, 14, 48, 36, 80, 3);
    d = opU(d, sdPoly(p, {{32, 48}, {62, 24}, {62, 104}, {32, 80}}) - 2.5f);
    return d;
  };
  for (int on = 0; on < 2; ++on) {
    Canvas cv(128, 128);
    auto sd = [&](V2 p) {
      float d = speaker(p);
      if (on) {
        // The three waves share one centre and face right. Their opening grows slightly with the
        // radius, from 0.22 to 0.27 pi to each side. The outermost ends at 60 + 58 + 4.5 = 122.5,
        // which leaves room for the 3 pixel outline on the 128 wide canvas.
        d = opU(d, sdArc(p, {60, 64}, kPi * 0.5f, kPi * 0.22f, 22, 4.5f));
        d = opU(d, sdArc(p, {60, 64}, kPi * 0.5f, kPi * 0.25f, 40, 4.5f));
        d = opU(d, sdArc(p, {60, 64}, kPi * 0.5f, kPi * 0.27f, 58, 4.5f));
      }
      return d;
    };
    iconShape(cv, sd, kCream, hex(0xCFC19C), 24, 104);
    if (!on) {
      auto x = [](V2 p) {
        return opU(sdSeg(p, {78, 46}, {112, 80}, 6), sdSeg(p, {112, 46}, {78, 80}, 6));
      };
      iconShape(cv, x, hex(0xFF6A5A), hex(0xC0201A), 46, 80, 2.5f);
    }
    save(ctx, cv, on ? "icon_sound_on.png" : "icon_sound_off.png");
  }
  for (int on = 0; on < 2; ++on) {
    Canvas cv(128, 128);
    auto note = [](V2 p) {
      float d = sdEllipse(rot(p - V2{38, 92}, 0.45f), {0, 0}, {15, 11});
      d = opU(d, sdEllipse(rot(p - V2{92, 80}, 0.45f), {0, 0}, {15, 11}));
      d = opU(d, sdBox(p, {49, 57}, {3.6f, 35}));
      d = opU(d, sdBox(p, {103, 45}, {3.6f, 35}));
      d = opU(d, sdPoly(p, {{45.5f, 22}, {106.5f, 8}, {106.5f, 26}, {45.5f, 40}}));
      return d;
    };
    iconShape(cv, note, kCream, hex(0xCFC19C), 8, 104);
    if (!on) {
      // Used twice: grown by 4 pixels it erases a strip of the finished note down to transparency,
      // so the gap shows whatever lies behind the icon; then the slash itself is painted with its
      // own shadow and outline. The erasing has to come after the note and before the slash.
      auto slash = [](V2 p) { return sdSeg(p, {20, 18}, {108, 110}, 6.5f); };
      // Cut a gap around the slash so it stands out from the note, then draw it.
      fill(cv, [&](V2 p) { return slash(p) - 4.0f; }, Col{0, 0, 0, 1}, 4, {}, Blend::Erase);
      iconShape(cv, slash, hex(0xFF6A5A), hex(0xC0201A), 18, 110, 2.5f);
    }
    save(ctx, cv, on ? "icon_music_on.png" : "icon_music_off.png");
  }
  {
    Canvas cv(128, 128);
    // Red reticle behind a skull.
    auto ret = [&](V2 p) {
      float d = sdRing(p, C, 54, 3.2f);
      const V2 dirs[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (V2 dir : dirs) d = opU(d, sdSeg(p, C + dir * 44.0f, C + dir * 62.0f, 3.0f));
      return d;
    };
    fill(cv, [&](V2 p) { return ret(p) - 2.0f; }, withA(kInk, 0.8f), 4);
    fill(cv, ret, hex(0xFF4436), 4);
    auto skull = [&](V2 p) {
      float d = sdEllipse(p, {64, 56}, {33, 31});
      // The jaw is blended into the cranium first, and the eyes, nose and tooth gaps are cut
      // afterwards. In the reverse order the smooth union would partly fill the cuts again.
      d = smin(d, sdRect(p, 46, 66, 82, 96, 8), 6);
      d = opS(d, sdEllipse(rot(p - V2{51, 62}, 0.25f), {0, 0}, {9.5f, 8}));
      d = opS(d, sdEllipse(rot(p - V2{77, 62}, -0.25f), {0, 0}, {9.5f, 8}));
      d = opS(d, sdPoly(p, {{64, 70}, {69, 80}, {59, 80}}) - 0.8f);
      for (int i = 0; i < 3; ++i) d = opS(d, sdBox(p, {57.5f + i * 6.5f, 93}, {1.2f, 6}));
      return d;
    };
    iconShape(cv, skull, hex(0xFBF5E6), hex(0xCDBF9E), 24, 98, 3.0f);
    save(ctx, cv, "icon_headshot.png");
  }
  {
    Canvas cv(128, 128);
    auto mark = [&](V2 p) {
      float d = sdRing(p, C, 40, 4.0f);
      d = opU(d, sdRing(p, C, 20, 3.0f));
      d = opU(d, sdCircle(p, C, 6));
      const V2 dirs[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (V2 dir : dirs) d = opU(d, sdSeg(p, C + dir * 30.0f, C + dir * 58.0f, 3.5f));
      return d;
    };
    soft(cv, mark, withA(hex(0xFF2A1A), 0.55f), 6.0f);
    fill(cv, [&](V2 p) { return mark(p) - 2.0f; }, withA(kInk, 0.85f), 4);
    fill(cv, mark, radial(C, 60, {{{0, hex(0xFF8A5A)}, {0.5f, hex(0xFF3B2A)}, {1, hex(0xD21E14)}}}), 4);
    save(ctx, cv, "icon_target.png");
  }
  {
    Canvas cv(256, 256);
    const V2 c{128, 128};
    fill(cv, [&](V2 p) { return sdCircle(p, c, 122); },
         radial(c, 122, {{{0, Col{0.08f, 0.1f, 0.1f, 0.18f}}, {0.8f, Col{0.05f, 0.07f, 0.07f, 0.34f}}, {1, Col{0, 0, 0, 0.45f}}}}),
         3);
    fill(cv, [&](V2 p) { return sdRing(p, c, 119, 2.2f); }, Col{1, 1, 1, 0.45f}, 4);
    fill(cv, [&](V2 p) { return sdRing(p, c, 70, 1.0f); }, Col{1, 1, 1, 0.16f}, 4);
    for (int k = 0; k < 4; ++k) {
      float ang = k * kPi * 0.5f;
      auto chevron = [&](V2 p) {
        // Each chevron is drawn for the upper side and brought to the other three by turning the
        // sample by quarter turns.
        V2 q = rot(p - c, ang);
        return opU(sdSeg(q, {-14, -86}, {0, -100}, 3.5f), sdSeg(q, {14, -86}, {0, -100}, 3.5f));
      };
      fill(cv, chevron, Col{1, 1, 1, 0.55f}, 4);
    }
    save(ctx, cv, "joystick_bg.png");
  }
  {
    Canvas cv(128, 128);
    soft(cv, [&](V2 p) { return sdCircle(p, C + V2{0, 4}, 54); }, Col{0, 0, 0, 0.35f}, 6.0f);
    fill(cv, [&](V2 p) { return sdCircle(p, C, 56); },
         radial(C + V2{-14, -18}, 80, {{{0, Col{0.95f, 0.95f, 0.92f, 0.78f}}, {0.7f, Col{0.62f, 0.64f, 0.62f, 0.7f}}, {1, Col{0.35f, 0.37f, 0.36f, 0.7f}}}}),
         4);
    fill(cv, [&](V2 p) { return sdRing(p, C, 54.5f, 1.5f); }, Col{1, 1, 1, 0.6f}, 4);
    for (int k = 0; k < 3; ++k)
      fill(cv, [&](V2 p) { return sdRing(p, C, 14.0f + k * 9.0f, 1.0f); }, Col{0, 0, 0, 0.12f}, 4);
    fill(cv, [&](V2 p) { return opI(sdEllipse(p, C + V2{-6, -26}, {30, 16}), sdCircle(p, C, 52)); },
         Col{1, 1, 1, 0.22f}, 3);
    save(ctx, cv, "joystick_knob.png");
  }
  // Two names for the same plain white 4 x 4 picture. White leaves a colour multiplied with it
  // unchanged, so one picture can be tinted to any solid colour.
  for (const char* name : {"fade.png", "white.png"}) {
    Canvas cv(4, 4);
    for (auto& c : cv.px) c = {1, 1, 1, 1};
    save(ctx, cv, name);
  }
  {
    Canvas cv(512, 48);
    auto bar = [](V2 p) { return sdRect(p, 2, 2, 510, 46, 22); };
    fill(cv, bar, linear({0, 2}, {0, 46}, {{{0, hex(0x0B0E10, 0.9f)}, {1, hex(0x20272B, 0.9f)}}}), 4);
    fill(
        cv, bar,
        [&](V2 p) {
          float d = -bar(p);
          return Col{0, 0, 0, 0.55f * std::exp(-d / 4.0f) * smooth(40, 4, p.y)};
        },
        2);
    fill(cv, [&](V2 p) { return std::fabs(bar(p) + 1.0f) - 1.0f; }, withA(kAmber, 0.55f), 4);
    save(ctx, cv, "progress_bar_bg.png");
  }
  {
    Canvas cv(512, 48);
    auto bar = [](V2 p) { return sdRect(p, 6, 6, 506, 42, 18); };
    fill(cv, bar,
         linear({0, 6}, {0, 42}, {{{0, hex(0xFFE08A)}, {0.45f, hex(0xFFB52E)}, {1, hex(0xD06A06)}}}), 4);
    // Diagonal stripes and a glossy top.
    fill(cv, bar, [](V2 p) {
      // Lines of equal x + y run diagonally. Of each 28 units, 12 are lightened, and the rest gets
      // a fully transparent paint that leaves the bar as it is.
      float s = modf_(p.x + p.y, 28.0f);
      return Col{1, 1, 1, s < 12 ? 0.12f : 0.0f};
    }, 3);
    fill(cv, [&](V2 p) { return opI(bar(p) + 3, p.y - 22); },
         linear({0, 8}, {0, 22}, {{{0, Col{1, 1, 1, 0.45f}}, {1, Col{1, 1, 1, 0.08f}}}}), 3);
    fill(cv, [&](V2 p) { return std::fabs(bar(p) + 0.6f) - 0.6f; }, withA(hex(0x7A3A02), 0.7f), 4);
    save(ctx, cv, "progress_bar_fill.png");
  }
}

// ---------------------------------------------------------------------------------------------
// City silhouettes (splash and briefings)
// ---------------------------------------------------------------------------------------------

struct Building {
  // `top` is the row of the roof line, so a smaller number means a taller house. Roof extras rise
  // above it, which drawSkyline takes into account in its bounding box.
  float x0, x1, top;
  int roof;  // 0 flat, 1 antenna, 2 stepped, 3 water tank, 4 spire
};

// Walks from left to right until x1 is passed. It starts up to one house width before x0, so the
// row does not begin with a wall exactly at the edge. The number of draws depends on earlier
// results, so all following use of the same generator changes with the width and height limits.
std::vector<Building> makeSkyline(Rng& rng, float x0, float x1, float ground, float minH, float maxH,
                                  float minW, float maxW) {
  std::vector<Building> out;
  float x = x0 - rng.range(0, maxW);
  while (x < x1) {
    float w = rng.range(minW, maxW);
    float h = rng.range(minH, maxH);
    // About one house in seven becomes a third taller and may exceed maxH, which breaks up the
    // even skyline. Callers need some space above maxH.
    if (rng.chance(0.15f)) h *= 1.35f;
    out.push_back({x, x + w, ground - h, rng.irange(0, 4)});
    // In 30% of the cases a gap of up to 0.3 minW, otherwise an overlap of up to 0.2 minW. As a
    // house is at least minW wide, x advances by at least 0.8 minW each time, so the loop ends for
    // a positive minW.
    x += w + (rng.chance(0.3f) ? rng.range(0, minW * 0.3f) : -rng.range(0, minW * 0.2f));
  }
  return out;
}

// The walls continue 50 pixels below the ground line, so whatever is painted over the foot of the
// row meets a solid shape. Roof parts are sized by the house width and reach 1 pixel into the
// roof, which prevents a hairline between them.
float sdBuilding(V2 p, const Building& b, float ground) {
  float w = b.x1 - b.x0, cx = (b.x0 + b.x1) * 0.5f;
  float d = sdRect(p, b.x0, b.top, b.x1, ground + 50);
  switch (b.roof) {
    case 1:
      d = opU(d, sdBox(p, {cx + w * 0.2f, b.top - w * 0.35f}, {0.9f, w * 0.35f}));
      break;
    case 2:
      d = opU(d, sdRect(p, b.x0 + w * 0.18f, b.top - w * 0.22f, b.x1 - w * 0.18f, b.top + 1));
      d = opU(d, sdRect(p, b.x0 + w * 0.36f, b.top - w * 0.38f, b.x1 - w * 0.36f, b.top + 1));
      break;
    case 3: {
      // The tank has a minimum half width of 5 pixels so that it can still be recognised on narrow
      // houses. It stands off-centre on two thin legs and ends 3.3 half widths above the roof.
      float tx = b.x0 + w * 0.3f, tw = std::max(5.0f, w * 0.16f);
      d = opU(d, sdRect(p, tx - tw, b.top - tw * 2.6f, tx + tw, b.top - tw * 1.1f, 1.5f));
      d = opU(d, sdPoly(p, {{tx - tw, b.top - tw * 2.6f}, {tx + tw, b.top - tw * 2.6f}, {tx, b.top - tw * 3.3f}}));
      d = opU(d, sdSeg(p, {tx - tw * 0.8f, b.top - tw * 1.1f}, {tx - tw * 0.8f, b.top}, 0.8f));
      d = opU(d, sdSeg(p, {tx + tw * 0.8f, b.top - tw * 1.1f}, {tx + tw * 0.8f, b.top}, 0.8f));
      break;
    }
    case 4:
      d = opU(d, sdPoly(p, {{cx - w * 0.2f, b.top + 1}, {cx + w * 0.2f, b.top + 1}, {cx, b.top - w * 0.9f}}));
      break;
    default:
      d = opU(d, sdRect(p, b.x0 - 1.5f, b.top - 2, b.x1 + 1.5f, b.top + 1));
      break;
  }
  return d;
}

// Draws a row of buildings; `lit` is the share of windows that glow.
void drawSkyline(Canvas& cv, const std::vector<Building>& row, float ground, Col body, Col topTint,
                 float lit, uint32_t seed, float winW, float winH) {
  // Houses are painted in list order, each over the one before it where they overlap. One fill per
  // house keeps the bounding boxes small.
  for (size_t i = 0; i < row.size(); ++i) {
    const Building& b = row[i];
    float w = b.x1 - b.x0;
    // 1.2 widths above the roof line cover the tallest extra, the spire with 0.9 widths. The sides
    // are generous, and the box goes down to the bottom of the picture.
    Rect bb{b.x0 - w, b.top - w * 1.2f, b.x1 + w, static_cast<float>(cv.h)};
    // Gives each house its own window pattern; with a common seed, the same window numbers would
    // glow in all of them.
    uint32_t s = seed + static_cast<uint32_t>(i) * 7919u;
    fill(
        cv, [&](V2 p) { return sdBuilding(p, b, ground); },
        [&](V2 p) {
          Col c = mix(topTint, body, smooth(b.top, b.top + 60, p.y));
          // Also leaves before any division by the window size. Rows drawn with lit = 0 may
          // therefore pass 0 for winW and winH, as the far row of the splash picture does.
          if (lit <= 0 || p.y < b.top + winH * 1.5f) return c;
          // A cell is 2.2 windows wide and 2 high, with the window in its upper left corner: for a
          // 5 x 7 window the cell is 11 x 14, leaving 6 pixels beside and 7 below it. The two
          // tests before and after keep windows off the walls' edges.
          float cellW = winW * 2.2f, cellH = winH * 2.0f;
          float lx = p.x - b.x0 - cellW * 0.6f, ly = p.y - b.top - winH * 1.5f;
          if (lx < 0 || p.x > b.x1 - cellW * 0.4f) return c;
          int cx = static_cast<int>(std::floor(lx / cellW)), cy = static_cast<int>(std::floor(ly / cellH));
          float fx = lx - cx * cellW, fy = ly - cy * cellH;
          if (fx > winW || fy > winH) return c;
          // Compared with the wanted share, so lit = 0.25 lights about a quarter of the windows.
          // The calls further down use other seeds for tint, cold or warm light, and brightness,
          // so these do not depend on whether a window is lit.
          float hv = hashf(cx, cy, s);
          if (hv > lit) return c;
          Col win = mix(hex(0xFFD27A), hex(0xFFF1C4), hashf(cx, cy, s + 1));
          if (hashf(cx, cy, s + 2) < 0.3f) win = mix(hex(0x9FC7E8), hex(0xD8ECFF), hashf(cx, cy, s + 3));
          // Less than full opacity, so a weak window mixes with what was painted behind the house
          // and not with the wall colour, which this paint call replaces.
          return withA(win, 0.55f + 0.45f * hashf(cx, cy, s + 4));
        },
        2, bb);
    if (b.roof == 1 && w > 8) {
      // The tip of the mast built by sdBuilding for roof kind 1: 0.2 widths right of the middle
      // and 0.7 widths above the roof. Both places must agree or the lamp floats beside the mast.
      // Houses up to 8 pixels wide get none.
      V2 light{(b.x0 + b.x1) * 0.5f + w * 0.2f, b.top - w * 0.7f};
      soft(cv, [&](V2 p) { return sdCircle(p, light, 1.2f); }, Col{1, 0.15f, 0.1f, 0.7f}, 4.0f, around(light, 10));
      fill(cv, [&](V2 p) { return sdCircle(p, light, 1.3f); }, hex(0xFF4A3A), 3, around(light, 4));
    }
  }
}

// Selects the legs, arms and carried object in sdFigure. Man is the plain standing pose, handled
// by the default branch there.
enum class FigureKind { Man, Walker, Guard, Woman, Vip, Radio };

// A person standing with the feet on `feet`, `h` pixels tall.
float sdFigure(V2 p, V2 feet, float h, FigureKind kind, bool faceLeft = false) {
  // The figure is built from the feet upwards in fractions of the height h, so one description
  // serves people of 26 pixels and of 56. Limbs are joined with smin for soft joints, while
  // objects and shoes use the hard union so that their edges stay readable.
  V2 q = p - feet;
  if (faceLeft) q.x = -q.x;
  // Converts a position on the body to pixels, with y counted upwards from the soles: P(0, 0.915)
  // is the middle of the head. It is negated because the canvas counts downwards.
  auto P = [&](float x, float y) { return V2{x * h, -y * h}; };
  float d = sdCircle(q, P(0, 0.915f), 0.068f * h);
  d = smin(d, sdSeg(q, P(0, 0.84f), P(0, 0.8f), 0.035f * h), 0.02f * h);
  // Torso, slightly wider at the shoulders.
  float torso = sdPoly(q, {P(-0.105f, 0.8f), P(0.105f, 0.8f), P(0.085f, 0.5f), P(-0.085f, 0.5f)}) - 0.02f * h;
  d = smin(d, torso, 0.02f * h);
  // How far each foot is from the middle, as a share of the height. A walker's legs open almost
  // four times as wide as those of someone standing.
  float stride = kind == FigureKind::Walker ? 0.13f : 0.035f;
  if (kind == FigureKind::Woman) {
    d = opU(d, sdPoly(q, {P(-0.08f, 0.55f), P(0.08f, 0.55f), P(0.15f, 0.22f), P(-0.15f, 0.22f)}));
    d = opU(d, sdSeg(q, P(-0.05f, 0.25f), P(-0.05f, 0.0f), 0.026f * h));
    d = opU(d, sdSeg(q, P(0.05f, 0.25f), P(0.05f, 0.0f), 0.026f * h));
  } else {
    d = smin(d, sdSeg(q, P(-0.05f, 0.5f), P(-stride - 0.02f, 0.02f), 0.042f * h), 0.02f * h);
    d = smin(d, sdSeg(q, P(0.05f, 0.5f), P(stride + 0.02f, 0.02f), 0.042f * h), 0.02f * h);
    // A shoe at the front foot, longer ahead of the ankle than behind it. It shows which way the
    // person faces, and faceLeft turns it round together with the rest.
    d = opU(d, sdRect(q, (stride + 0.02f) * h - 0.03f * h, -0.03f * h, (stride + 0.02f) * h + 0.07f * h, 0));
  }
  // Arms.
  switch (kind) {
    case FigureKind::Guard:
      d = smin(d, sdSeg(q, P(0.1f, 0.77f), P(0.16f, 0.6f), 0.033f * h), 0.015f * h);
      d = smin(d, sdSeg(q, P(-0.1f, 0.77f), P(0.05f, 0.62f), 0.033f * h), 0.015f * h);
      // Rifle held across the chest.
      d = opU(d, sdSeg(q, P(-0.08f, 0.52f), P(0.26f, 0.86f), 0.02f * h));
      d = opU(d, sdSeg(q, P(-0.06f, 0.55f), P(0.02f, 0.56f), 0.03f * h));
      break;
    case FigureKind::Walker:
      d = smin(d, sdSeg(q, P(0.1f, 0.77f), P(0.17f, 0.5f), 0.032f * h), 0.015f * h);
      d = smin(d, sdSeg(q, P(-0.1f, 0.77f), P(-0.16f, 0.52f), 0.032f * h), 0.015f * h);
      break;
    case FigureKind::Vip:
      d = smin(d, sdSeg(q, P(0.1f, 0.77f), P(0.13f, 0.5f), 0.034f * h), 0.015f * h);
      d = smin(d, sdSeg(q, P(-0.1f, 0.77f), P(-0.13f, 0.5f), 0.034f * h), 0.015f * h);
      // Briefcase.
      d = opU(d, sdRect(q, 0.1f * h, -0.49f * h, 0.25f * h, -0.36f * h, 0.012f * h));
      d = opU(d, sdSeg(q, P(0.13f, 0.5f), P(0.15f, 0.49f), 0.012f * h));
      break;
    case FigureKind::Radio:
      // One elbow out, the hand holding a radio to the ear; its aerial sticks up past the head.
      d = smin(d, sdSeg(q, P(-0.1f, 0.77f), P(-0.12f, 0.5f), 0.032f * h), 0.015f * h);
      d = smin(d, sdSeg(q, P(0.1f, 0.77f), P(0.19f, 0.7f), 0.032f * h), 0.015f * h);
      d = smin(d, sdSeg(q, P(0.19f, 0.7f), P(0.085f, 0.9f), 0.03f * h), 0.015f * h);
      d = opU(d, sdRect(q, 0.06f * h, -0.97f * h, 0.11f * h, -0.86f * h, 0.01f * h));
      d = opU(d, sdSeg(q, P(0.095f, 0.96f), P(0.11f, 1.08f), 0.008f * h));
      break;
    default:
      d = smin(d, sdSeg(q, P(0.1f, 0.77f), P(0.12f, 0.5f), 0.032f * h), 0.015f * h);
      d = smin(d, sdSeg(q, P(-0.1f, 0.77f), P(-0.12f, 0.5f), 0.032f * h), 0.015f * h);
      break;
  }
  return d;
}

// ---------------------------------------------------------------------------------------------
// Mission briefing pictures (512 x 256)
// ---------------------------------------------------------------------------------------------

const Col kSilhouette = hex(0x0B0A10);

// Lays the background of a picture: it has to be called first, because the sky covers the whole
// canvas opaquely. The glow is three radii wide, so its centre reaches only (2/3)^2, about 44%, of
// the given strength, and the disc painted after it supplies the bright core.
void briefSky(Canvas& cv, const Ramp& sky, V2 sun, float sunR, Col sunCol) {
  fill(cv, everywhere(), [&](V2 p) { return sky.at(p.y / cv.h); }, 1);
  soft(cv, [&](V2 p) { return sdCircle(p, sun, sunR); }, withA(sunCol, 0.35f), sunR * 3.0f);
  fill(cv, [&](V2 p) { return sdCircle(p, sun, sunR); }, withA(lighten(sunCol, 0.4f), 0.95f), 3);
}

// Thin cloud streaks across the upper sky.
void briefClouds(Canvas& cv, Col c, uint32_t seed, float y0, float y1) {
  fill(cv, everywhere(), [&](V2 p) {
    float u = p.x / cv.w, v = p.y / cv.h;
    // Three cells across and fourteen down make the noise much longer than it is high, which gives
    // flat streaks instead of puffs.
    float n = fbm(u, v, 3, 14, 4, seed);
    // 1 between y0 and y1 and falling to 0 within 30 pixels on either side, so the clouds have no
    // visible upper or lower limit.
    float band = smooth(y0 - 30, y0, p.y) * smooth(y1 + 30, y1, p.y);
    return withA(c, c.a * smooth(0.05f, 0.45f, n) * band);
  }, 1);
}

// Ring and optional name plate. hostile chooses red over green for all parts. A null label draws
// the ring alone, as for bystanders further away.
void targetMark(Canvas& cv, Ctx& ctx, V2 c, float r, bool hostile, const char* label, bool labelLeft = false) {
  const Col col = hostile ? hex(0xFF3B2F) : kGreen;
  auto ring = [&](V2 p) {
    float d = sdRing(p, c, r, 1.4f);
    // Ticks pointing in from four sides.
    const V2 dirs[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (V2 dir : dirs) d = opU(d, sdSeg(p, c + dir * (r - 5), c + dir * (r + 7), 1.3f));
    return d;
  };
  Rect bb = around(c, r + 16);
  soft(cv, ring, withA(col, 0.45f), 4.0f, bb);
  fill(cv, [&](V2 p) { return ring(p) - 1.0f; }, Col{0, 0, 0, 0.6f}, 3, bb);
  fill(cv, ring, col, 4, bb);
  if (label) {
    // This first layout only serves to measure the width, which is independent of the position.
    // The final place depends on that width, so the text is laid out a second time below.
    Text t = makeText(ctx.bold, label, 8.0f, {0, 0});
    float tw = t.box.x1 - t.box.x0;
    V2 at{c.x + r * 0.72f + 6 + tw * 0.5f, c.y - r * 0.72f - 8};
    // The plate normally sits to the upper right of the ring. It moves to the left side when asked
    // to, or when it would come closer than 6 pixels to the right edge of the picture.
    if (labelLeft || at.x + tw * 0.5f + 6 > cv.w) at.x = c.x - r * 0.72f - 6 - tw * 0.5f;
    Text lt = makeText(ctx.bold, label, 8.0f, at);
    Rect plate{lt.box.x0 - 4, lt.box.y0 - 3.5f, lt.box.x1 + 4, lt.box.y1 + 3.5f};
    fill(cv, [&](V2 p) { return sdRect(p, plate.x0, plate.y0, plate.x1, plate.y1, 2); }, withA(hex(0x0A0A0A), 0.75f), 3);
    fill(cv, [&](V2 p) { return std::fabs(sdRect(p, plate.x0, plate.y0, plate.x1, plate.y1, 2)) - 0.5f; }, withA(col, 0.9f), 3);
    fill(cv, lt, col, 3, {plate.x0, plate.y0, plate.x1, plate.y1});
    // Leader line from the plate to the ring.
    V2 from{at.x < c.x ? plate.x1 : plate.x0, plate.y1};
    // The end of the leader lies on the ring, in the direction of the plate's lower corner, so it
    // stops at the circle and does not cross the marked person.
    V2 to = c + norm(from - c) * (r + 1);
    fill(cv, [&](V2 p) { return sdSeg(p, from, to, 0.6f); }, withA(col, 0.9f), 3);
  }
}

// Recon photo look: vignette, scan lines, corner brackets and a small operation tag.
void briefOverlay(Canvas& cv, Ctx& ctx, int mission) {
  // Painted last, over scene and marks alike, since the darkening and the scan lines should look
  // like a property of the photo. Brackets and text follow after the darkening and stay bright.
  const V2 c{cv.w * 0.5f, cv.h * 0.5f};
  fill(cv, everywhere(), [&](V2 p) {
    V2 q{(p.x - c.x) / c.x, (p.y - c.y) / c.y};
    float v = smooth(0.55f, 1.45f, len(q));
    // Each third row of pixels is 7% darker. This works with the single sample per pixel used
    // here; more samples would not change it, as the row number is the same for all of them.
    float scan = (static_cast<int>(p.y) % 3 == 0) ? 0.07f : 0.0f;
    return Col{0, 0, 0, clamp01(0.65f * v + scan)};
  }, 1);
  auto brackets = [&](V2 p) {
    V2 q{std::min(p.x, cv.w - p.x), std::min(p.y, cv.h - p.y)};
    return opU(sdRect(q, 10, 10, 34, 11.6f), sdRect(q, 10, 10, 11.6f, 34));
  };
  fill(cv, brackets, Col{1, 1, 1, 0.8f}, 3);
  // Counted from 1 in the picture and from 0 in the file name: mission 0 shows OP-01. The fixed
  // zero fits single digits.
  std::string tag = "OP-0" + std::to_string(mission + 1);
  Text t = makeText(ctx.bold, tag, 8.0f, {0, 0});
  // makeText centres its text, so half of the measured width is added to place the left end at x =
  // 22.
  Text lt = makeText(ctx.bold, tag, 8.0f, {22 + (t.box.x1 - t.box.x0) * 0.5f, 24});
  fill(cv, [&](V2 p) { return lt(p) - 0.8f; }, Col{0, 0, 0, 0.5f}, 3);
  fill(cv, lt, Col{1, 1, 1, 0.9f}, 3);
  Text rec = makeText(ctx.bold, "REC", 8.0f, {cv.w - 34.0f, 24});
  fill(cv, rec, Col{1, 1, 1, 0.9f}, 3);
  V2 dot{rec.box.x0 - 8, 24};
  soft(cv, [&](V2 p) { return sdCircle(p, dot, 3); }, withA(kRed, 0.5f), 3.0f, around(dot, 10));
  fill(cv, [&](V2 p) { return sdCircle(p, dot, 3); }, kRed, 4, around(dot, 5));
}

// Brick courses: `course` pixels tall, bricks `brickW` wide, every other course shifted by half a
// brick, each brick a slightly different shade of `base`, joints in `mortar`.
Col brickAt(V2 p, V2 origin, float course, float brickW, Col base, Col mortar, uint32_t seed) {
  float ly = p.y - origin.y;
  // Rows and columns are counted from `origin`, so the pattern sticks to the wall it belongs to.
  // They are not wrapped: this is for walls in a scene and not for repeating tiles.
  int row = static_cast<int>(std::floor(ly / course));
  float lx = p.x - origin.x + ((row & 1) ? brickW * 0.5f : 0.0f);
  int col = static_cast<int>(std::floor(lx / brickW));
  float fx = lx - col * brickW, fy = ly - row * course;
  // One pixel of mortar at the left and the top of each brick; the neighbour supplies the other
  // two sides. A brick's shade varies from 0.78 to 1.18 of the base colour.
  if (fx < 1.0f || fy < 1.0f) return mortar;
  return shade(base, 0.78f + 0.4f * hashf(col, row, seed));
}

// A string of pennants sagging between a and b.
void pennantString(Canvas& cv, V2 a, V2 b, float sag, uint32_t seed) {
  // A parabola in place of a true hanging chain: 4t(1 - t) is 0 at both ends and 1 in the middle,
  // so the string hangs exactly `sag` pixels below the straight line at its lowest point.
  auto at = [&](float t) { return V2{mixf(a.x, b.x, t), mixf(a.y, b.y, t) + sag * 4.0f * t * (1.0f - t)}; };
  const int n = 28;
  Rect bb{std::min(a.x, b.x) - 2, std::min(a.y, b.y) - 2, std::max(a.x, b.x) + 2, std::max(a.y, b.y) + sag + 4};
  fill(cv, [&](V2 p) {
    float d = 1e9f;
    for (int i = 0; i < n; ++i) d = std::min(d, sdSeg(p, at(i / float(n)), at((i + 1) / float(n)), 0.6f));
    return d;
  }, hex(0x0A0810), 3, bb);
  const Col colours[5] = {hex(0xE8413A), hex(0xFFC93C), hex(0x3B8FE8), hex(0x4CCB6A), hex(0xF4F0E6)};
  // One flag for about 11 pixels of straight distance, with the two ends left free. A string 271
  // pixels long gets 24 divisions and so 23 flags.
  const int flags = static_cast<int>(len(b - a) / 11.0f);
  for (int i = 1; i < flags; ++i) {
    // Each flag takes 0.64 of its division. Its upper corners lie on the string itself, so it
    // tilts with the slope.
    float t0 = (i - 0.32f) / flags, t1 = (i + 0.32f) / flags;
    V2 l = at(t0), r = at(t1), m = (l + r) * 0.5f + V2{0, 9};
    Col c = colours[(i + seed) % 5];
    Rect fb{std::min(l.x, r.x) - 2, std::min(l.y, r.y) - 2, std::max(l.x, r.x) + 2, m.y + 2};
    fill(cv, [&](V2 p) { return sdPoly(p, {l, r, m}); }, [&](V2 p) { return shade(c, 0.95f - 0.35f * smooth(l.y, m.y, p.y)); }, 3, fb);
  }
}

// A firework burst: rays of sparks around `c` with a soft glow.
void firework(Canvas& cv, V2 c, float r, Col col, uint32_t seed) {
  // A generator per burst, started from the given seed: changing one burst leaves the others and
  // the rest of the scene as they were.
  Rng rng(seed);
  soft(cv, [&](V2 p) { return sdCircle(p, c, r * 0.35f); }, withA(col, 0.22f), r * 0.9f, around(c, r * 1.4f));
  const int rays = 30;
  for (int i = 0; i < rays; ++i) {
    // The rays are 12 degrees apart and are moved by up to 0.3 of that, so the burst looks
    // irregular without two rays falling together.
    float ang = (i + rng.range(-0.3f, 0.3f)) * kTau / rays;
    V2 dir = fromAngle(ang);
    float reach = r * rng.range(0.75f, 1.0f);
    // Starts at 30% of the reach, leaving the middle to the glow, and ends a little lower than a
    // straight ray would, as sparks sink. The brightness rises along the ray to the bright dot at
    // its end.
    V2 a = c + dir * (reach * 0.3f), b = c + dir * reach + V2{0, reach * 0.08f};
    Rect bb{std::min(a.x, b.x) - 3, std::min(a.y, b.y) - 3, std::max(a.x, b.x) + 3, std::max(a.y, b.y) + 3};
    fill(cv, [&](V2 p) { return sdSeg(p, a, b, 0.7f); },
         [&](V2 p) { return withA(lighten(col, 0.3f), 0.2f + 0.8f * clamp01(len(p - a) / len(b - a))); }, 3, bb);
    fill(cv, [&](V2 p) { return sdCircle(p, b, 1.3f); }, lighten(col, 0.7f), 3, around(b, 3));
  }
}

// A motorbike with its rider in profile, riding left, the wheels standing on `ground`; `s` scales
// the drawing (1 = wheels 22 pixels across).
float sdBiker(V2 p, V2 ground, float s) {
  // Divides the position by the scale to reach drawing units and multiplies the result by it at
  // the end. Without the second step the distances would be in drawing units and the smoothed edge
  // would come out too soft or too hard. Up is negative y, and the bike faces towards negative x.
  V2 q = (p - ground) / s;
  float d = sdRing(q, {-20, -11}, 9.5f, 2.2f);                      // front tyre
  d = opU(d, sdRing(q, {19, -11}, 9.5f, 2.2f));                     // rear tyre
  d = opU(d, sdCircle(q, {-20, -11}, 2.2f));
  d = opU(d, sdCircle(q, {19, -11}, 2.2f));
  d = opU(d, sdSeg(q, {-20, -11}, {-13, -31}, 1.6f));               // fork
  d = opU(d, sdSeg(q, {19, -11}, {5, -13}, 1.8f));                  // swing arm
  d = opU(d, sdPoly(q, {{-14, -22}, {-6, -29}, {10, -29}, {20, -25}, {14, -19}, {4, -12}, {-8, -13}}));
  d = opU(d, sdRect(q, -6, -19, 7, -9, 1.5f));                       // engine
  d = opU(d, sdSeg(q, {6, -12}, {27, -16}, 1.4f));                   // exhaust
  d = opU(d, sdSeg(q, {-13, -31}, {-8, -35}, 1.2f));                 // handlebar
  d = opU(d, sdCircle(q, {-16.5f, -27}, 3.2f));                      // headlight housing
  // Rider leaning over the tank.
  d = smin(d, sdSeg(q, {7, -31}, {-3, -46}, 4.6f), 1.5f);            // back
  d = opU(d, sdCircle(q, {-6.5f, -51.5f}, 5.0f));                    // helmet
  d = opU(d, sdSeg(q, {-9, -51}, {-12, -49}, 1.8f));                 // visor
  d = opU(d, sdSeg(q, {-2, -43}, {-10, -34}, 2.1f));                 // arm
  d = smin(d, sdSeg(q, {6, -31}, {-5, -27}, 3.6f), 1.5f);            // thigh
  d = opU(d, sdSeg(q, {-5, -27}, {-1, -16}, 2.7f));                  // shin
  d = opU(d, sdSeg(q, {-1, -16}, {-6, -15}, 1.6f));                  // boot
  return d * s;
}

// Thin light edge along the upper side of a silhouette, as if lit from above and behind, so a
// dark shape still reads against a dark background.
template <class S>
void rimLight(Canvas& cv, const S& sdf, Col c, Rect bb) {
  // The intersection keeps a band 1.4 pixels wide just inside the outline. Its strength comes from
  // how far the normal points upwards: full from 0.7 and nothing below 0.1, so vertical sides and
  // undersides stay dark. It must be painted after the silhouette and needs a box that covers it.
  fill(cv, [&](V2 p) { return opI(sdf(p), -sdf(p) - 1.4f); },
       [&](V2 p) { return withA(c, 0.85f * smooth(0.1f, 0.7f, -sdfGrad(sdf, p).y)); }, 4, bb);
}

// Each picture is a block of its own with a canvas and a generator with a fixed seed, so one can
// be altered without touching the others. Inside a block the order is from far to near: sky,
// skyline, buildings, people, marks and finally the overlay.
void genBriefs(Ctx& ctx) {
  const int W = 512, H = 256;
  // 0 "Lookout": an armed man on a balcony of a brick apartment house, nobody else around.
  {
    Canvas cv(W, H);
    Rng rng(1001);
    briefSky(cv, {{{0, hex(0x1B1E3C)}, {0.45f, hex(0x6A3C5C)}, {0.8f, hex(0xE0784A)}, {1, hex(0xF7B36A)}}},
             {86, 196}, 22, hex(0xFFC27A));
    briefClouds(cv, hex(0xF4A07A, 0.35f), 7, 40, 110);
    drawSkyline(cv, makeSkyline(rng, -20, 230, 215, 40, 120, 18, 40), 215, hex(0x4A2C48), hex(0x5E3656), 0.12f, 3, 2, 2);
    // The apartment house: brick with dark window openings and stone lintels.
    const float fx0 = 196, fy0 = 26;
    auto window = [&](V2 p, int& cx, int& cy, float& wx, float& wy) {
      // Splits the wall into cells of 64 x 70 pixels, one window each, and gives back the cell
      // number and the position inside it. The result is false to the left of and above the first
      // window, where the cell numbers would be negative.
      float lx = p.x - (fx0 + 20), ly = p.y - (fy0 + 18);
      cx = static_cast<int>(std::floor(lx / 64));
      cy = static_cast<int>(std::floor(ly / 70));
      wx = lx - cx * 64;
      wy = ly - cy * 70;
      return lx >= 0 && ly >= 0;
    };
    fill(cv, [&](V2 p) { return sdRect(p, fx0, fy0, 540, 270); }, [&](V2 p) {
      Col c = brickAt(p, {fx0, fy0}, 6, 15, hex(0x6A2E22), hex(0x2A1C1C), 91);
      int cx, cy;
      float wx, wy;
      if (window(p, cx, cy, wx, wy)) {
        if (wx < 34 && wy >= -5 && wy < -1) c = hex(0x8A7A6A);  // lintel
        // The opening is 34 x 44 pixels. The second row leaves out three columns because the
        // balcony with its door, from x = 282 to 440, takes their place.
        if (wx < 34 && wy >= 0 && wy < 44 && !(cy == 1 && cx >= 1 && cx <= 3)) {
          bool on = hashf(cx, cy, 41) < 0.4f;
          Col w = on ? mix(hex(0xFFC46A), hex(0xFFE9B0), wy / 44) : hex(0x151A26);
          // Window bars: one upright in the middle and one across at a bit over a third of the
          // height.
          if (std::fabs(wx - 17) < 1.0f || std::fabs(wy - 16) < 0.8f) w = hex(0x0C0A0E);
          c = w;
        }
        if (wx < 36 && wx >= -2 && wy >= 44 && wy < 48) c = hex(0x7A6A5C);  // sill
      }
      // The dusk light falls on the left edge of the house.
      c = shade(c, 0.55f + 0.35f * smooth(330, fx0, p.x));
      return mix(c, hex(0x100A10), 0.45f * smooth(60, 256, p.y));
    }, 2);
    fill(cv, [&](V2 p) { return sdRect(p, fx0 - 5, fy0 - 7, 540, fy0 + 1, 1); }, hex(0x1A1214), 2);
    fill(cv, [&](V2 p) { return sdRect(p, fx0 - 2, fy0, fx0 + 4, 270); }, hex(0x2A1A1A), 2);
    // Lit balcony door behind the lookout.
    fill(cv, [](V2 p) { return sdRect(p, 300, 112, 420, 168); },
         linear({0, 112}, {0, 168}, {{{0, hex(0xFFD98A)}, {1, hex(0xD9843A)}}}), 2);
    fill(cv, [](V2 p) { return opU(std::fabs(sdRect(p, 300, 112, 420, 168)) - 2.5f, sdRect(p, 358.5f, 112, 361.5f, 168)); }, hex(0x120C12), 3);
    V2 lamp{432, 116};
    soft(cv, [&](V2 p) { return sdCircle(p, lamp, 3); }, withA(hex(0xFFD27A), 0.6f), 14.0f);
    fill(cv, [&](V2 p) { return sdCircle(p, lamp, 2.4f); }, hex(0xFFF0C0), 3);
    // Painted after the lit door, so he stands out against it, and before the slab and railing,
    // which cover his feet and cross his legs.
    fill(cv, [&](V2 p) { return sdFigure(p, {346, 170}, 56, FigureKind::Guard); }, kSilhouette, 4);
    // Balcony slab and railing in front of him.
    fill(cv, [](V2 p) {
      float d = sdRect(p, 282, 168, 440, 176, 1);
      d = opU(d, sdRect(p, 282, 145, 440, 148.5f, 1));
      for (int i = 0; i <= 16; ++i) d = opU(d, sdRect(p, 283 + i * 9.6f, 147, 285 + i * 9.6f, 169));
      return d;
    }, hex(0x0A070A), 3);
    fill(cv, [](V2 p) { return sdPoly(p, {{282, 176}, {440, 176}, {430, 184}, {292, 184}}); }, hex(0x0A070A), 3);
    // The ring surrounds head and chest, 42 pixels above his feet. The label goes to the left,
    // away from the nearby right edge of the picture.
    targetMark(cv, ctx, {346, 128}, 28, true, "TARGET", true);
    briefOverlay(cv, ctx, 0);
    save(ctx, cv, "mission_brief_0.png");
  }
  // 1 "Gate guards": two guards at the barred gate of a walled compound, passers-by on the far
  // pavement along the wall.
  {
    Canvas cv(W, H);
    Rng rng(3003);
    briefSky(cv, {{{0, hex(0x10201F)}, {0.55f, hex(0x33524A)}, {0.85f, hex(0x8A9A78)}, {1, hex(0xC2B58A)}}},
             {80, 150}, 14, hex(0xF4E2A8));
    briefClouds(cv, hex(0x9AB0A0, 0.3f), 13, 30, 100);
    drawSkyline(cv, makeSkyline(rng, 0, W, 175, 30, 70, 40, 90), 175, hex(0x284036), hex(0x335045), 0.1f, 9, 2, 2);
    // Compound wall with a barred gate between two pillars.
    auto wall = [](V2 p) {
      float d = sdRect(p, -10, 152, 214, 212);
      d = opU(d, sdRect(p, 298, 152, 530, 212));
      d = opU(d, sdRect(p, 206, 128, 226, 212));
      d = opU(d, sdRect(p, 286, 128, 306, 212));
      d = opU(d, sdRect(p, 202, 122, 230, 130, 1));
      d = opU(d, sdRect(p, 282, 122, 310, 130, 1));
      return d;
    };
    fill(cv, wall, [](V2 p) {
      Col c = hex(0x111712);
      // Faint block joints.
      float row = modf_(p.y - 152, 12);
      // Moves every second row of blocks by half a block, 14 of 28 pixels, so the joints alternate
      // as in real masonry.
      float col = modf_(p.x + (static_cast<int>((p.y - 152) / 12) % 2) * 14, 28);
      if (row < 0.8f || col < 0.8f) c = hex(0x1A231C);
      return c;
    }, 2);
    fill(cv, [](V2 p) {
      float d = sdRect(p, 226, 140, 286, 143);
      d = opU(d, sdRect(p, 226, 180, 286, 183));
      for (int i = 0; i < 7; ++i) d = opU(d, sdRect(p, 229 + i * 9.0f, 136, 231 + i * 9.0f, 212));
      return d;
    }, hex(0x0E130F), 3);
    // Floodlight on the left pillar.
    V2 lamp{216, 118};
    fill(cv, [&](V2 p) { return sdPoly(p, {{lamp.x - 2, lamp.y}, {lamp.x + 2, lamp.y}, {lamp.x + 70, 222}, {lamp.x - 90, 222}}); },
         [&](V2 p) { return withA(hex(0xFFF2C0), 0.16f * smooth(222, lamp.y, p.y)); }, 2);
    soft(cv, [&](V2 p) { return sdCircle(p, lamp, 3); }, withA(hex(0xFFF2C0), 0.7f), 12.0f);
    fill(cv, [&](V2 p) { return sdRect(p, lamp.x - 5, lamp.y - 4, lamp.x + 5, lamp.y + 1, 1.5f); }, kSilhouette, 3);
    // Pavement along the wall, kerb, and the street in front.
    fill(cv, [](V2 p) { return sdRect(p, -10, 212, 530, 224); },
         linear({0, 212}, {0, 224}, {{{0, hex(0x2A3328)}, {1, hex(0x1C231B)}}}), 2);
    fill(cv, [](V2 p) { return sdRect(p, -10, 224, 530, 227); }, hex(0x3A4436), 2);
    fill(cv, [](V2 p) { return sdRect(p, -10, 227, 530, 270); },
         linear({0, 227}, {0, 256}, {{{0, hex(0x151A14)}, {1, hex(0x07090A)}}}), 2);
    // Folding x into periods of 60 and taking the distance from the middle gives dashes of 28
    // pixels with 32 between them.
    fill(cv, [](V2 p) { return opI(sdRect(p, -10, 244, 530, 246.5f), std::fabs(modf_(p.x, 60) - 30) - 14); },
         withA(hex(0xC9B98A), 0.35f), 3);
    // All persons form one shape, so that a single fill draws them and rimLight can trace exactly
    // the same outline. The ones facing left get the last argument.
    auto people = [](V2 p) {
      float d = opU(sdFigure(p, {178, 219}, 46, FigureKind::Guard), sdFigure(p, {336, 219}, 46, FigureKind::Guard, true));
      d = opU(d, sdFigure(p, {62, 221}, 40, FigureKind::Woman));
      d = opU(d, sdFigure(p, {96, 221}, 43, FigureKind::Walker));
      return opU(d, sdFigure(p, {452, 221}, 42, FigureKind::Walker, true));
    };
    fill(cv, people, kSilhouette, 4);
    // The box limits the rim to the rows from 160 to 224, which contain all of the figures.
    rimLight(cv, people, hex(0xC8D8B8), {0, 160, static_cast<float>(W), 224});
    targetMark(cv, ctx, {178, 197}, 30, true, "TARGET 1");
    targetMark(cv, ctx, {336, 197}, 30, true, "TARGET 2");
    targetMark(cv, ctx, {79, 201}, 30, false, "CIVILIAN");
    targetMark(cv, ctx, {452, 200}, 22, false, nullptr);
    briefOverlay(cv, ctx, 1);
    save(ctx, cv, "mission_brief_1.png");
  }
  // 2 "Couriers": a street running away from the camera to a dark alley at its end; two men walk
  // along the right pavement towards it, passers-by on the left one.
  {
    Canvas cv(W, H);
    const V2 vp{300, 112};            // vanishing point
    // With a focal length of 230 pixels, something 1.8 m tall at a distance of 11 m is 1.8 * 230 /
    // 11, about 38 pixels high. Points at camera height fall on the row of the vanishing point,
    // whatever their distance.
    const float f = 230, camH = 4.5f;  // focal length in pixels, camera height in metres
    // Pinhole projection with x to the right, y upwards and z into the picture, in metres. z must
    // be above zero. The paints below use the inverse of this formula to find the spot on the
    // ground or wall that a pixel shows.
    auto proj = [&](float x, float y, float z) { return V2{vp.x + x * f / z, vp.y + (camH - y) * f / z}; };
    const float zEnd = 36, side = 7.0f, kerb = 4.2f;
    briefSky(cv, {{{0, hex(0x0A0F22)}, {0.3f, hex(0x1E2A4A)}, {0.5f, hex(0x5A4A6A)}, {0.7f, hex(0xB0705A)}}},
             {326, 24}, 7, hex(0xFFE0C0));
    {
      Rng rng(2002);
      drawSkyline(cv, makeSkyline(rng, 150, 450, 90, 20, 60, 14, 30), 90, hex(0x3A3050), hex(0x4A3A5A), 0.1f, 5, 2, 2);
    }
    // Ground: road between the kerbs, pavements outside them.
    fill(cv, [&](V2 p) { return p.y < proj(0, 0, zEnd).y ? 1.0f : -1.0f; }, [&](V2 p) {
      // The inverse projection for the ground, y = 0: the row decides the distance. At row 140.75
      // it is 4.5 * 230 / 28.75 = 36 m, the end of the street. The minimum avoids a division by
      // zero at the horizon.
      float z = camH * f / std::max(1e-3f, p.y - vp.y);
      float x = (p.x - vp.x) * z / f;
      Col c = std::fabs(x) < kerb ? hex(0x1E2130) : hex(0x2C2C38);
      if (std::fabs(std::fabs(x) - kerb) < 0.12f) c = hex(0x50505E);
      // Centre line in metres: 2 m painted, 2 m free. As it is computed in street coordinates, the
      // dashes shorten with distance by themselves.
      if (std::fabs(x) < 0.1f && modf_(z, 4) < 2) c = mix(c, hex(0xC9B98A), 0.6f);
      return shade(c, 0.55f + 0.45f * smooth(zEnd, 10, z));
    }, 2);
    // End of the street: a row of houses with a black alley mouth in the middle.
    fill(cv, [&](V2 p) {
      V2 a = proj(-side - 3, 16, zEnd), b = proj(side + 3, 0, zEnd);
      // Takes the alley opening, 3.2 m wide, out of the row of houses; the block below then paints
      // the dark gap into it. The cut is 2 pixels larger at the top and bottom, so no strip of
      // wall remains there.
      return opS(sdRect(p, a.x, a.y, b.x, b.y), sdRect(p, proj(-1.6f, 0, zEnd).x, a.y - 2, proj(1.6f, 0, zEnd).x, b.y + 2));
    }, [&](V2 p) {
      Col c = hex(0x2A2436);
      float fy = modf_(p.y - proj(0, 16, zEnd).y, 14), fx = modf_(p.x - vp.x + 4, 11);
      if (fy > 4 && fy < 10 && fx < 5 && hashf(static_cast<int>((p.x - vp.x + 4) / 11), static_cast<int>(p.y / 14), 61) < 0.35f)
        c = hex(0xE8B060);
      return c;
    }, 2);
    {
      // The alley: a black gap between the end houses, narrowing as its walls recede.
      V2 a = proj(-1.6f, 12, zEnd), b = proj(1.6f, 0, zEnd);
      fill(cv, [&](V2 p) { return sdRect(p, a.x, a.y, b.x, b.y); },
           linear({0, a.y}, {0, b.y}, {{{0, hex(0x151626)}, {0.4f, hex(0x050508)}, {1, hex(0x020203)}}}), 2);
      V2 l{vp.x + 3, proj(0, 4, zEnd).y};
      soft(cv, [&](V2 p) { return sdCircle(p, l, 1); }, withA(hex(0x9FD0FF), 0.5f), 5.0f);
    }
    // Facades along both sides, split into houses of different heights and colours.
    struct House {
      // z0 is the near end and z1 the far end of the facade, in metres. Each end touches the next
      // house, so the wall is closed along the street.
      float z0, z1, h;
      Col c;
    };
    const House left[] = {{2.5f, 12, 20, hex(0x2C2030)}, {12, 20, 15, hex(0x3A2A2E)}, {20, 28, 18, hex(0x262638)}, {28, zEnd, 14, hex(0x342A36)}};
    const House right[] = {{2.5f, 10, 17, hex(0x30242A)}, {10, 22, 21, hex(0x242434)}, {22, 30, 15, hex(0x3A2C30)}, {30, zEnd, 18, hex(0x2A2636)}};
    for (int s = 0; s < 2; ++s) {
      const float sx = s == 0 ? -side : side;
      const House* hs = s == 0 ? left : right;
      // From the far house to the near one, so that a nearer house covers the end of the one
      // behind it where their outlines meet.
      for (int i = 3; i >= 0; --i) {
        const House& h = hs[i];
        std::vector<V2> quad = {proj(sx, 0, h.z0), proj(sx, h.h, h.z0), proj(sx, h.h, h.z1), proj(sx, 0, h.z1)};
        fill(cv, [&](V2 p) { return sdPoly(p, quad); }, [&](V2 p) {
          // The inverse projection for a wall at x = sx: the column gives the distance and the row
          // then the height. Even at 36 m the wall is still about 45 pixels from the vanishing
          // point, so the divisor stays well away from zero.
          float z = sx * f / (p.x - vp.x);
          float y = camH - (p.y - vp.y) * z / f;
          Col c = h.c;
          // Windows repeat each 2.6 m along the wall and each 3.2 m in height, measured from the
          // near end of the house. The ground floor is treated separately further down, with doors
          // and shop lights in place of windows.
          float wz = modf_(z - h.z0, 2.6f), wy = modf_(y, 3.2f);
          if (y > 3.5f && y < h.h - 1.0f && wz > 0.9f && wz < 2.1f && wy > 1.0f && wy < 2.6f) {
            int cz = static_cast<int>((z - h.z0) / 2.6f), cy = static_cast<int>(y / 3.2f);
            c = hashf(cz, cy, 71 + s * 7 + i) < 0.3f ? mix(hex(0xFFC46A), hex(0xFFE9B0), hashf(cz, cy, 5)) : hex(0x12141E);
          }
          if (y < 3.2f && wz > 0.6f && wz < 2.3f && y > 0.3f) c = hashf(static_cast<int>((z - h.z0) / 2.6f), 0, 83 + i) < 0.4f ? hex(0xE09A50) : hex(0x15131A);
          // Light falls with the distance, from full at 4 m to half at the end of the street,
          // which adds depth to the flat colours.
          return shade(c, 0.5f + 0.5f * smooth(zEnd, 4, z));
        }, 2);
      }
    }
    // Street lamps along both kerbs.
    for (float z : {11.0f, 20.0f, 29.0f})
      for (float sx : {-kerb - 0.6f, kerb + 0.6f}) {
        V2 foot = proj(sx, 0, z), top = proj(sx, 5.5f, z), head = proj(sx * 0.86f, 5.4f, z);
        // The post gets thinner with distance, but 0.6 pixels remain so that the farthest lamp
        // does not vanish: about 2.4 at 11 m and 1.3 at 29 m.
        float w = 1.4f * f / z * 0.06f + 0.6f;
        // Sizes are written for a distance of 9 m and scaled by 9 / z, so the pool of light
        // shrinks in the same proportion as everything else.
        soft(cv, [&](V2 p) { return sdEllipse(p, proj(sx * 0.9f, 0, z), {60 * 9 / z, 14 * 9 / z}); }, withA(hex(0xFFD27A), 0.18f), 10 * 9 / z);
        fill(cv, [&](V2 p) { return opU(sdSeg(p, foot, top, w), sdSeg(p, top, head, w)); }, kSilhouette, 3);
        soft(cv, [&](V2 p) { return sdCircle(p, head, 1.5f * 9 / z); }, withA(hex(0xFFE2A0), 0.8f), 10 * 9 / z);
      }
    // The couriers' way to the alley, dashed.
    {
      std::vector<V2> path;
      for (int i = 0; i <= 24; ++i) {
        float z = mixf(18.5f, zEnd - 0.5f, i / 24.0f);
        // Keeps to the pavement at 5.3 m until 24 m away, then curves to the middle of the street,
        // where the alley begins.
        float x = mixf(5.3f, 0.0f, smooth(24, zEnd - 1, z));
        path.push_back(proj(x, 0, z));
      }
      fill(cv, [&](V2 p) {
        float d = 1e9f;
        // Steps over every second piece, so the 24 pieces of the path become 12 dashes. They get
        // shorter towards the alley, because the points are evenly spaced in metres.
        for (size_t i = 0; i + 1 < path.size(); i += 2) d = std::min(d, sdSeg(p, path[i], path[i + 1], 1.1f));
        return d;
      }, withA(hex(0xFF3B2F), 0.75f), 3);
    }
    // Height in pixels of a person of 1.8 m at distance z. With the feet placed by proj() at the
    // same z, people of all distances fit the street.
    auto figH = [&](float z) { return 1.8f * f / z; };
    fill(cv, [&](V2 p) {
      float d = sdFigure(p, proj(5.2f, 0, 11), figH(11), FigureKind::Walker);
      d = opU(d, sdFigure(p, proj(5.4f, 0, 17), figH(17), FigureKind::Walker));
      d = opU(d, sdFigure(p, proj(-5.4f, 0, 9.5f), figH(9.5f), FigureKind::Woman));
      d = opU(d, sdFigure(p, proj(-5.0f, 0, 13), figH(13), FigureKind::Walker, true));
      return opU(d, sdFigure(p, proj(-5.6f, 0, 21), figH(21), FigureKind::Man));
    }, kSilhouette, 4);
    // A point 1.05 m above the ground, about the middle of the body, where the ring around a
    // person is centred.
    auto mid = [&](float x, float z) { return proj(x, 1.05f, z); };
    targetMark(cv, ctx, mid(5.2f, 11), 25, true, "TARGET 1");
    targetMark(cv, ctx, mid(5.4f, 17), 17, true, "TARGET 2", true);
    targetMark(cv, ctx, mid(-5.4f, 9.5f), 26, false, nullptr);
    targetMark(cv, ctx, mid(-5.0f, 13), 19, false, "CIVILIAN", true);
    targetMark(cv, ctx, mid(-5.6f, 21), 13, false, nullptr);
    briefOverlay(cv, ctx, 2);
    save(ctx, cv, "mission_brief_2.png");
  }
  // 3 "Festival": a square at night under pennant strings and fireworks, market stalls, a fountain
  // and a crowd with three targets in it.
  {
    Canvas cv(W, H);
    Rng rng(4004);
    briefSky(cv, {{{0, hex(0x07051A)}, {0.5f, hex(0x1C1240)}, {0.75f, hex(0x3A1E52)}, {1, hex(0x6A3050)}}},
             {470, 30}, 7, hex(0xDDE6F5));
    firework(cv, {110, 52}, 34, hex(0xFF5A6A), 11);
    firework(cv, {250, 34}, 26, hex(0x7AD8FF), 12);
    firework(cv, {380, 60}, 38, hex(0xFFD25A), 13);
    drawSkyline(cv, makeSkyline(rng, -20, W + 20, 168, 40, 100, 30, 70), 168, hex(0x1A1430), hex(0x261C40), 0.3f, 15, 3, 3);
    // Paved square, brighter towards the stalls' light.
    fill(cv, [](V2 p) { return sdRect(p, -10, 166, 530, 270); }, [](V2 p) {
      Col c = mix(hex(0x6A4434), hex(0x3A2826), smooth(166, 256, p.y));
      float glow = std::exp(-sq((p.y - 178) / 30)) * 0.5f;
      c = mix(c, hex(0xE0A060), glow * 0.5f);
      if (modf_(p.x + (p.y - 166) * (p.x - 256) / 90, 22) < 0.8f || modf_(p.y - 166, 9 + (p.y - 166) * 0.12f) < 0.6f)
        c = shade(c, 0.8f);
      return c;
    }, 2);
    // Market stalls with striped awnings and lit counters.
    auto stall = [&](float x0, float x1, float ground, Col stripe) {
      // Measures of a stall from the ground up: counter to 14, open front to 30, awning to 44. The
      // parts are painted from back to front, with the lit interior first and the awning last.
      float top = ground - 44, eave = ground - 30;
      fill(cv, [&](V2 p) { return sdRect(p, x0 + 3, eave, x1 - 3, ground - 12); },
           linear({0, eave}, {0, ground - 12}, {{{0, hex(0xFFE0A0)}, {1, hex(0xE09040)}}}), 2);
      soft(cv, [&](V2 p) { return sdRect(p, x0, eave, x1, ground - 10); }, withA(hex(0xFFC070), 0.35f), 12.0f);
      fill(cv, [&](V2 p) {
        float d = sdRect(p, x0, ground - 14, x1, ground);
        d = opU(d, sdSeg(p, {x0 + 2, eave}, {x0 + 2, ground}, 1.2f));
        return opU(d, sdSeg(p, {x1 - 2, eave}, {x1 - 2, ground}, 1.2f));
      }, hex(0x1A1014), 3);
      // Goods on the counter.
      fill(cv, [&](V2 p) {
        float d = 1e9f;
        for (float x = x0 + 8; x < x1 - 6; x += 9) d = opU(d, sdCircle(p, {x, ground - 16}, 3));
        return d;
      }, hex(0x6A2A1A), 3);
      fill(cv, [&](V2 p) {
        // One circle repeated each 8 pixels along the lower edge of the awning forms the scallops.
        // The repetition would go on without end, so the shape below cuts it off at both sides of
        // the stall.
        float scallop = sdCircle({modf_(p.x - x0, 8), p.y}, {4, eave}, 4);
        return opU(sdPoly(p, {{x0 - 4, eave}, {x1 + 4, eave}, {x1 - 6, top}, {x0 + 6, top}}), opI(scallop, opI(p.x - x1 - 4, x0 - 4 - p.x)));
      }, [&](V2 p) { return shade(modf_(p.x - x0, 16) < 8 ? stripe : hex(0xF4EEDC), 0.75f + 0.25f * smooth(top, eave, p.y)); }, 3);
    };
    stall(14, 96, 190, hex(0xD0342C));
    stall(110, 176, 184, hex(0x2C6AD0));
    stall(340, 410, 184, hex(0x2C9A50));
    stall(424, 506, 190, hex(0xD0342C));
    // Pennant strings between the houses across the square.
    pennantString(cv, {-10, 96}, {260, 118}, 26, 0);
    pennantString(cv, {250, 116}, {530, 92}, 28, 2);
    pennantString(cv, {-10, 130}, {530, 128}, 30, 4);
    // Fountain in the middle of the square.
    {
      const float cx = 256, g = 206;
      soft(cv, [&](V2 p) { return sdEllipse(p, {cx, g - 30}, {40, 30}); }, withA(hex(0x9FD8FF), 0.18f), 14.0f);
      fill(cv, [&](V2 p) {
        float d = sdRect(p, cx - 46, g - 14, cx + 46, g, 3);
        d = opU(d, sdRect(p, cx - 5, g - 34, cx + 5, g - 12));
        d = opU(d, sdPoly(p, {{cx - 20, g - 36}, {cx + 20, g - 36}, {cx + 8, g - 30}, {cx - 8, g - 30}}));
        return opU(d, sdRect(p, cx - 2.5f, g - 46, cx + 2.5f, g - 35));
      }, [&](V2 p) { return mix(hex(0x8A8AA0), hex(0x2A2A3A), smooth(g - 46, g, p.y)); }, 3);
      fill(cv, [&](V2 p) {
        float d = sdArc(p, {cx - 16, g - 46}, -0.35f, 0.9f, 16, 1.0f);
        d = opU(d, sdArc(p, {cx + 16, g - 46}, 0.35f, 0.9f, 16, 1.0f));
        d = opU(d, sdSeg(p, {cx, g - 46}, {cx, g - 58}, 1.3f));
        d = opU(d, sdSeg(p, {cx - 20, g - 35}, {cx - 34, g - 14}, 0.8f));
        return opU(d, sdSeg(p, {cx + 20, g - 35}, {cx + 34, g - 14}, 0.8f));
      }, withA(hex(0xC8ECFF), 0.75f), 3);
      fill(cv, [&](V2 p) { return sdRect(p, cx - 43, g - 13, cx + 43, g - 11); }, withA(hex(0x9FD8FF), 0.8f), 3);
    }
    // The crowd, farther people higher up and smaller; three targets among them.
    struct Person {
      V2 feet;
      FigureKind kind;
      bool left;
    };
    std::vector<Person> crowd;
    // Drawn from the scene's generator after the skyline, so a change to the houses also gives
    // another crowd. Rows 192 to 250 are the depth of the square.
    for (int i = 0; i < 26; ++i) {
      float y = rng.range(192, 250), x = rng.range(8, 504);
      // Moves people who would stand in or behind the fountain sideways by 56 pixels, to the side
      // they are already on: x = 250 becomes 194. The basin is 46 pixels wide to each side, so
      // they end up clear of it. People in front of it, from row 224 on, stay.
      if (std::fabs(x - 256) < 56 && y < 224) x += x < 256 ? -56 : 56;
      const FigureKind kinds[3] = {FigureKind::Man, FigureKind::Walker, FigureKind::Woman};
      // Values in braces are evaluated from left to right, so the pose is drawn before the facing
      // direction. In a call with round brackets that order would not be fixed and the picture
      // could differ between compilers.
      crowd.push_back({{x, y}, kinds[rng.irange(0, 2)], rng.chance(0.5f)});
    }
    const Person targets[3] = {{{150, 228}, FigureKind::Walker, false}, {{322, 240}, FigureKind::Man, true}, {{410, 214}, FigureKind::Walker, true}};
    const Person marked[2] = {{{40, 238}, FigureKind::Woman, false}, {{474, 234}, FigureKind::Walker, true}};
    // The size follows from the row of the feet: 26 pixels at row 190 and 53 at row 250. Farther
    // people are higher up in the picture and smaller.
    auto height = [](float y) { return 26 + (y - 190) * 0.45f; };
    // One union for everybody, so overlapping people merge into one dark mass and the order of the
    // lists does not matter.
    fill(cv, [&](V2 p) {
      float d = 1e9f;
      for (const Person& c : crowd) d = opU(d, sdFigure(p, c.feet, height(c.feet.y), c.kind, c.left));
      for (const Person& t : targets) d = opU(d, sdFigure(p, t.feet, height(t.feet.y), t.kind, t.left));
      for (const Person& c : marked) d = opU(d, sdFigure(p, c.feet, height(c.feet.y), c.kind, c.left));
      return d;
    }, kSilhouette, 3);
    for (int i = 0; i < 3; ++i) {
      const Person& t = targets[i];
      float h = height(t.feet.y);
      const char* names[3] = {"TARGET 1", "TARGET 2", "TARGET 3"};
      // The ring is centred at 60% of the height and scales with the person. The second label goes
      // to the left so that it does not run into the neighbouring target.
      targetMark(cv, ctx, t.feet + V2{0, -h * 0.6f}, h * 0.55f, true, names[i], i == 1);
    }
    for (int i = 0; i < 2; ++i) {
      float h = height(marked[i].feet.y);
      targetMark(cv, ctx, marked[i].feet + V2{0, -h * 0.6f}, h * 0.5f, false, i == 0 ? "CIVILIAN" : nullptr);
    }
    briefOverlay(cv, ctx, 3);
    save(ctx, cv, "mission_brief_3.png");
  }
  // 4 "Biker courier": a motorbike racing along a long road past the houses, headlight on, and his
  // lookout waiting at the roadside ahead.
  {
    Canvas cv(W, H);
    Rng rng(5005);
    briefSky(cv, {{{0, hex(0x05070F)}, {0.55f, hex(0x111A33)}, {0.9f, hex(0x2B3552)}, {1, hex(0x4A4A5A)}}},
             {440, 40}, 11, hex(0xDDE6F5));
    {
      // The stars have a generator of their own, so their number can change without moving the
      // houses, which draw from rng.
      Rng sr(77);
      for (int i = 0; i < 60; ++i) {
        V2 s{sr.range(0, W), sr.range(0, 110)};
        float a = sr.range(0.2f, 0.8f);
        fill(cv, [&](V2 p) { return sdCircle(p, s, 0.6f); }, Col{1, 1, 1, a}, 3, around(s, 3));
      }
    }
    drawSkyline(cv, makeSkyline(rng, 0, W, 160, 40, 100, 24, 50), 160, hex(0x161D33), hex(0x1F2842), 0.3f, 15, 2, 3);
    // A row of houses along the far side of the road.
    std::vector<Building> row = {{-20, 70, 96, 0}, {74, 150, 120, 2}, {154, 220, 88, 0}, {224, 318, 110, 1},
                                 {322, 388, 92, 0}, {392, 470, 116, 2}, {474, 540, 100, 0}};
    // The near row is placed by hand, because the road scene needs fixed roof heights behind the
    // rider; just its windows are random, through the seed.
    drawSkyline(cv, row, 190, hex(0x0E1222), hex(0x182038), 0.4f, 23, 5, 7);
    // Pavement, kerb and a long road with a dashed centre line.
    fill(cv, [](V2 p) { return sdRect(p, -10, 190, 530, 198); }, hex(0x232836), 2);
    fill(cv, [](V2 p) { return sdRect(p, -10, 198, 530, 200); }, hex(0x44495A), 2);
    fill(cv, [](V2 p) { return sdRect(p, -10, 200, 530, 270); },
         linear({0, 200}, {0, 256}, {{{0, hex(0x1A1D28)}, {1, hex(0x07080C)}}}), 2);
    fill(cv, [](V2 p) { return opI(sdRect(p, -10, 226, 530, 228.5f), std::fabs(modf_(p.x, 48) - 24) - 12); },
         withA(hex(0xC9B98A), 0.45f), 3);
    for (float x : {90.0f, 250.0f, 410.0f}) {
      V2 lamp{x + 10, 130};
      soft(cv, [&](V2 p) { return sdEllipse(p, {lamp.x, 222}, {70, 14}); }, withA(hex(0xFFD27A), 0.14f), 16.0f);
      fill(cv, [&](V2 p) { return sdPoly(p, {{lamp.x - 3, lamp.y + 2}, {lamp.x + 3, lamp.y + 2}, {lamp.x + 30, 200}, {lamp.x - 30, 200}}); },
           [&](V2 p) { return withA(hex(0xFFD27A), 0.12f * smooth(200, lamp.y, p.y)); }, 2);
      soft(cv, [&](V2 p) { return sdCircle(p, lamp, 3); }, withA(hex(0xFFD27A), 0.55f), 14.0f);
      fill(cv, [&](V2 p) {
        float d = sdSeg(p, {x, 197}, {x, 126}, 1.5f);
        d = opU(d, sdArc(p, {x + 5, 128}, 0, kPi * 0.5f, 5, 1.1f));
        return opU(d, sdRect(p, lamp.x - 4, lamp.y - 3, lamp.x + 4, lamp.y + 1, 1));
      }, kSilhouette, 3);
    }
    // The biker rides left; the headlight throws a beam along the road ahead of him.
    const V2 bike{320, 246};
    const float bs = 1.35f;
    // The headlight housing in sdBiker lies at {-16.5, -27} from the ground point. Scaling it in
    // the same way puts beam and glow exactly on it; if the drawing changes, this offset and the
    // one of the tail light must follow.
    V2 head = bike + V2{-16.5f, -27} * bs;
    fill(cv, [&](V2 p) { return sdPoly(p, {{head.x, head.y - 3}, {head.x, head.y + 3}, {head.x - 230, 256}, {head.x - 250, head.y - 6}}); },
         [&](V2 p) { return withA(hex(0xFFF4D0), 0.32f * smooth(head.x - 240, head.x, p.x)); }, 2);
    // Speed streaks behind him.
    fill(cv, [&](V2 p) {
      float d = sdSeg(p, bike + V2{34, -44}, bike + V2{92, -44}, 0.8f);
      d = opU(d, sdSeg(p, bike + V2{38, -30}, bike + V2{110, -30}, 0.8f));
      return opU(d, sdSeg(p, bike + V2{36, -14}, bike + V2{84, -14}, 0.8f));
    }, [&](V2 p) { return withA(hex(0xC8D2F0), 0.5f * smooth(bike.x + 110, bike.x + 34, p.x)); }, 3);
    // Named because the same outline is used twice, for the dark fill and for the light along its
    // upper side.
    auto biker = [&](V2 p) { return sdBiker(p, bike, bs); };
    fill(cv, biker, kSilhouette, 4);
    rimLight(cv, biker, hex(0xAFC4F0), {bike.x - 50, bike.y - 90, bike.x + 50, bike.y + 4});
    soft(cv, [&](V2 p) { return sdCircle(p, head, 2.5f); }, withA(hex(0xFFF4D0), 0.95f), 9.0f);
    fill(cv, [&](V2 p) { return sdCircle(p, head, 2.4f); }, hex(0xFFFBEA), 3);
    V2 tail = bike + V2{21, -26} * bs;
    soft(cv, [&](V2 p) { return sdCircle(p, tail, 1.4f); }, withA(hex(0xFF3030), 0.8f), 4.0f);
    // The lookout at the roadside ahead, radio at his ear.
    auto lookout = [&](V2 p) { return sdFigure(p, {124, 196}, 46, FigureKind::Radio); };
    fill(cv, lookout, kSilhouette, 4);
    rimLight(cv, lookout, hex(0xFFD9A0), {100, 140, 150, 200});
    targetMark(cv, ctx, bike + V2{-2, -32} * bs, 34, true, "TARGET 1");
    targetMark(cv, ctx, {124, 172}, 27, true, "TARGET 2");
    briefOverlay(cv, ctx, 4);
    save(ctx, cv, "mission_brief_4.png");
  }
}

// ---------------------------------------------------------------------------------------------
// Title wordmark and splash background
// ---------------------------------------------------------------------------------------------

void genLogo(Ctx& ctx) {
  Canvas cv(1024, 256);
  const std::string word = "LONGSHOT";
  // Size the word so it fills about 88% of the width.
  Text probe = makeText(ctx.bold, word, 100, {0, 0}, 6);
  // The trial layout at 100 pixels tells the width. Tracking is 6% of the letter height in both
  // layouts, so the width grows in proportion and one division finds the size for 890 pixels. The
  // limit of 150 keeps the word from becoming too tall for the canvas.
  float capH = std::min(150.0f, 100.0f * 890.0f / (probe.box.x1 - probe.box.x0));
  const V2 center{512, 120};
  // Letter 1 is laid out but not drawn; the reticle takes its place. The padding is larger than
  // usual, because the outlines reach 9 pixels beyond the letters and the shadow further still.
  Text text = makeText(ctx.bold, word, capH, center, capH * 0.06f, {1}, 26.0f);
  const Rect o = text.ink[1];
  const V2 rc{(o.x0 + o.x1) * 0.5f, (o.y0 + o.y1) * 0.5f};
  const float rr = (o.y1 - o.y0) * 0.5f;
  const float stroke = capH * 0.12f;
  // The first O becomes a scope reticle.
  auto reticle = [&](V2 p) {
    // The ring's outer edge comes out at exactly rr, the half height of the omitted letter, so it
    // stands on the same lines as its neighbours, and its thickness of about 0.13 capH resembles a
    // letter stroke.
    float d = sdRing(p, rc, rr - stroke * 0.55f, stroke * 0.55f);
    const float thin = capH * 0.028f, ext = capH * 0.16f;
    d = opU(d, sdBox(p, rc, {rr + ext, thin}));
    d = opU(d, sdBox(p, rc, {thin, rr + ext}));
    // The centre is opened after the cross lines have been added, so the lines stop short of it
    // and the red dot gets a free space.
    return opS(d, sdCircle(p, rc, capH * 0.11f));
  };
  auto word_ = [&](V2 p) { return opU(text(p), reticle(p)); };
  // Limits the expensive fills to the surroundings of the word. The margins of 40 and 50 pixels
  // cover the outlines, the lines of the reticle and most of the shadow.
  const Rect all{text.box.x0 - 40, text.box.y0 - 50, text.box.x1 + 40, text.box.y1 + 50};

  // Tracer streak behind the letters, fading towards the left.
  fill(cv, [&](V2 p) { return sdSeg(p, {40, rc.y}, {1000, rc.y}, 1.6f); },
       [&](V2 p) { return withA(hex(0xFFD27A), 0.8f * smooth(40, 980, p.x)); }, 3);
  soft(cv, [&](V2 p) { return word_(p - V2{0, 10}) - 8; }, Col{0, 0, 0, 0.65f}, 12.0f, all);
  fill(cv, [&](V2 p) { return word_(p) - 9.0f; }, hex(0x120E08), 4, all);
  // Second of three nested outlines. Each covers the inner part of the one before, so what remains
  // visible is a dark rim from 9 to 4.5 pixels, a golden one to 1.2 and a thin dark line next to
  // the letters. Painting them in another order would hide the narrower ones.
  fill(cv, [&](V2 p) { return word_(p) - 4.5f; },
       linear({0, text.box.y0}, {0, text.box.y1}, {{{0, hex(0xFFE9A8)}, {1, hex(0x8A4A06)}}}), 4, all);
  fill(cv, [&](V2 p) { return word_(p) - 1.2f; }, hex(0x1E1408), 4, all);
  const float mid = (text.box.y0 + text.box.y1) * 0.5f;
  fill(
      cv, word_,
      [&](V2 p) {
        float t = (p.y - text.box.y0) / (text.box.y1 - text.box.y0);
        // Two separate gradients with a jump from light to dark at half height, which imitates a
        // horizon mirrored in polished metal.
        Col c = p.y < mid ? mix(hex(0xFFF6DA), hex(0xFFD062), smooth(0.0f, 0.5f, t))
                          : mix(hex(0xF2A227), hex(0xC26A0C), smooth(0.5f, 1.0f, t));
        return bevel(word_, p, c, 5.0f, 0.55f);
      },
      4, all);
  // Red centre dot of the reticle with a glow.
  auto dot = [&](V2 p) { return sdCircle(p, rc, capH * 0.06f); };
  soft(cv, dot, withA(hex(0xFF2A1A), 0.7f), capH * 0.12f, around(rc, capH * 0.4f));
  fill(cv, [&](V2 p) { return dot(p) - 2.5f; }, hex(0x120E08), 4, around(rc, capH * 0.2f));
  fill(cv, dot, radial(rc - V2{capH * 0.02f, capH * 0.02f}, capH * 0.07f, {{{0, hex(0xFFB0A0)}, {0.4f, hex(0xFF3B2A)}, {1, hex(0xB0100A)}}}),
       4, around(rc, capH * 0.2f));
  save(ctx, cv, "logo.png");
}

void genSplash(Ctx& ctx) {
  const int W = 1280, H = 720;
  Canvas cv(W, H);
  Ramp sky{{{0, hex(0x060A1C)}, {0.25f, hex(0x141C42)}, {0.45f, hex(0x3A2A5C)}, {0.6f, hex(0x8A4262)}, {0.7f, hex(0xD8704C)},
            {0.77f, hex(0xF6AE60)}, {0.82f, hex(0xFFD08A)}, {1, hex(0xFFD890)}}};
  fill(cv, everywhere(), [&](V2 p) { return sky.at(p.y / H); }, 1);
  // Stars fading out towards the horizon.
  {
    // Stars use their own generator, apart from the one for the houses. The factor in the next
    // lines dims them from row 40 down to nothing at row 320, where the sky turns bright.
    Rng rng(4242);
    for (int i = 0; i < 200; ++i) {
      V2 s{rng.range(0, W), rng.range(0, 320)};
      float a = rng.range(0.15f, 0.85f) * smooth(320, 40, s.y);
      float r = rng.range(0.5f, 1.1f);
      fill(cv, [&](V2 p) { return sdCircle(p, s, r); }, Col{1, 1, 1, a}, 3, around(s, 3));
    }
  }
  const V2 sun{900, 540};
  soft(cv, [&](V2 p) { return sdCircle(p, sun, 56); }, withA(hex(0xFFB060), 0.3f), 260.0f);
  soft(cv, [&](V2 p) { return sdCircle(p, sun, 56); }, withA(hex(0xFFD08A), 0.55f), 40.0f);
  fill(cv, [&](V2 p) { return sdCircle(p, sun, 56); },
       linear(sun - V2{0, 56}, sun + V2{0, 56}, {{{0, hex(0xFFF4D2)}, {1, hex(0xFFB86C)}}}), 3);
  // Long cloud bands, lit from below by the setting sun.
  fill(cv, everywhere(), [&](V2 p) {
    float u = p.x / W, v = p.y / H;
    // Two by 22 cells, of which just half is used across the width, so one coarse wave spans the
    // whole picture and the clouds become long horizontal bands. The noise does not have to repeat
    // here.
    float n = fbm(u * 0.5f, v, 2, 22, 5, 99);
    float band = smooth(150, 260, p.y) * smooth(520, 400, p.y);
    Col c = mix(hex(0x5A3460), hex(0xFFA070), smooth(280, 500, p.y));
    return withA(c, 0.6f * smooth(0.06f, 0.5f, n) * band);
  }, 1);
  // Shared by the three rows of houses, which draw from it one after the other. A change to the
  // far row therefore rearranges the nearer ones as well.
  Rng rng(777);
  drawSkyline(cv, makeSkyline(rng, -40, W + 40, 600, 40, 150, 30, 80), 600, hex(0x7A4560), hex(0x9A5868), 0.0f, 0, 0, 0);
  drawSkyline(cv, makeSkyline(rng, -40, W + 40, 650, 70, 210, 40, 100), 650, hex(0x3A2238), hex(0x50304A), 0.1f, 31, 3, 4);
  // Near towers, kept low in the middle so the sun and the glow stay visible.
  {
    std::vector<Building> near;
    // Built by hand rather than with makeSkyline, since the height has to depend on the position
    // in the picture.
    float x = -60;
    while (x < W + 40) {
      float w = rng.range(70, 160);
      float cx = (x + w * 0.5f) / W;
      float edge = std::fabs(cx - 0.5f) * 2.0f;  // 0 in the middle, 1 at the sides
      // The square keeps the middle low and lets the sides rise steeply: around 67 to 104 pixels
      // in the centre and about 250 to 380 at the edges.
      float h = mixf(90, 330, edge * edge) * rng.range(0.75f, 1.15f);
      near.push_back({x, x + w, H + 10 - h, rng.irange(0, 4)});
      // Neighbours overlap by up to 12 pixels, so no slits of light show between them. With a
      // width of at least 70 the position still moves on each time.
      x += w - rng.range(0, 12);
    }
    drawSkyline(cv, near, H + 10, hex(0x0C0910), hex(0x1C1220), 0.25f, 57, 5, 7);
  }
  // Haze at street level and a vignette.
  fill(cv, everywhere(), [&](V2 p) {
    // Position from -1 to 1 on both axes, so the vignette follows the shape of the picture; a
    // corner has the length 1.41. The haze is added in the same pass and rises from row 600 to the
    // bottom.
    V2 q{(p.x - W * 0.5f) / (W * 0.5f), (p.y - H * 0.5f) / (H * 0.5f)};
    float v = smooth(0.75f, 1.6f, len(q));
    return Col{0.02f, 0.01f, 0.04f, clamp01(0.6f * v + 0.3f * smooth(600, 720, p.y))};
  }, 1);
  save(ctx, cv, "splash_bg.png");
}

// ---------------------------------------------------------------------------------------------
// Tileable surfaces (camouflages and world textures, 256 x 256)
// ---------------------------------------------------------------------------------------------

constexpr int kTile = 256;

// Fills the whole tile from a paint function of tile coordinates (u, v in [0, 1)).
template <class P>
void tile(Canvas& cv, const P& paint, int ss = 2) {
  // The canvas must be kTile x kTile, as the division assumes that size. Alpha is forced to 1 so
  // that colour arithmetic such as mix or add cannot leave holes in a surface. Whatever paint
  // computes has to repeat after 1 in u and v, or a seam appears.
  fill(cv, everywhere(), [&](V2 p) {
    Col c = paint(p.x / kTile, p.y / kTile);
    c.a = 1;
    return c;
  }, ss);
}

// Domain-warped noise blob value; tileable because both the warp and the noise are periodic.
float blob(float u, float v, int freq, uint32_t seed, float warp = 0.06f) {
  // Both warp offsets use noise with three cells per tile and different seeds, so the shift is not
  // along a diagonal. It bends the outlines of the patches into the irregular shapes of printed
  // camouflage.
  float wu = u + warp * fbm(u, v, 3, 3, seed + 500);
  float wv = v + warp * fbm(u, v, 3, 3, seed + 501);
  return fbm(wu, wv, freq, 4, seed, 0.55f);
}

// Fine fabric weave so the prints do not look flat.
float weave(float u, float v) {
  float x = u * kTile, y = v * kTile;
  // x and y are pixels here, so each sine changes sign from one pixel to the next, and the product
  // is a fine check like threads going over and under. kTile is even, so the pattern also meets at
  // the border.
  return 0.03f * std::sin(x * kPi) * std::sin(y * kPi) + 0.03f * fbm(u, v, 64, 1, 5);
}

void genCamo(Ctx& ctx) {
  {  // 0: dark gunmetal
    Canvas cv(kTile, kTile);
    tile(cv, [](float u, float v) {
      // Two cells across and 96 down give long horizontal hairs, the look of brushed metal. The
      // coarse second layer keeps the surface from being even.
      float brushed = fbm(u, v, 2, 96, 3, 101);
      float cloud = fbm(u, v, 2, 4, 102);
      Col c = mix(hex(0x202428), hex(0x454C54), 0.5f + 0.45f * brushed + 0.4f * cloud);
      return add(c, 0.02f * fbm(u, v, 64, 1, 103));
    });
    // Fine scratches, drawn on every side of the tile so they wrap.
    Rng rng(104);
    for (int i = 0; i < 70; ++i) {
      V2 a{rng.range(0, kTile), rng.range(0, kTile)};
      float ang = rng.range(-0.4f, 0.4f) + (rng.chance(0.5f) ? 0 : kPi * 0.5f);
      V2 b = a + V2{std::cos(ang), std::sin(ang)} * rng.range(6, 26);
      float alpha = rng.range(0.04f, 0.12f);
      // The scratch is drawn at nine offsets of one tile size. One that runs from x = 250 to 265
      // leaves on the right and comes back through the copy shifted by -256, from -6 to 9. Copies
      // that miss the tile are skipped below.
      for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox) {
          V2 o{ox * 256.0f, oy * 256.0f};
          Rect bb{std::min(a.x, b.x) + o.x - 2, std::min(a.y, b.y) + o.y - 2, std::max(a.x, b.x) + o.x + 2,
                  std::max(a.y, b.y) + o.y + 2};
          if (bb.x1 < 0 || bb.y1 < 0 || bb.x0 > kTile || bb.y0 > kTile) continue;
          fill(cv, [&](V2 p) { return sdSeg(p, a + o, b + o, 0.35f); }, Col{0.8f, 0.85f, 0.9f, alpha}, 3, bb);
        }
    }
    save(ctx, cv, "camo_0.png");
  }
  {  // 1: woodland
    Canvas cv(kTile, kTile);
    tile(cv, [](float u, float v) {
      Col c = hex(0x7A7C4E);
      // Four flat colours without blending, as in a print: each test overrides the earlier ones,
      // so the dark patches lie on top. A higher threshold makes a colour rarer, since the noise
      // is centred on 0.
      if (blob(u, v, 3, 11) > 0.02f) c = hex(0x5B4530);
      if (blob(u, v, 3, 12) > 0.08f) c = hex(0x3C4A27);
      if (blob(u, v, 5, 13) > 0.28f) c = hex(0x1D1C17);
      return add(c, weave(u, v));
    }, 3);
    save(ctx, cv, "camo_1.png");
  }
  {  // 2: desert
    Canvas cv(kTile, kTile);
    tile(cv, [](float u, float v) {
      Col c = hex(0xCDB68C);
      // The narrow smooth range in place of a hard threshold gives the patches a slightly soft
      // edge, and the later layers lie on top of the earlier ones.
      c = mix(c, hex(0xDCCDA8), smooth(0.1f, 0.16f, blob(u, v, 2, 21, 0.08f)));
      c = mix(c, hex(0xA8875C), smooth(0.08f, 0.13f, blob(u, v, 3, 22, 0.08f)));
      c = mix(c, hex(0x7E6645), smooth(0.3f, 0.34f, blob(u, v, 4, 23)));
      // Scattered pebble specks.
      Cell cell = worley(u, v, 20, 24);
      if (cell.f1 < 0.12f && (cell.id & 7u) == 0) c = (cell.id & 4u) ? hex(0x3E3226) : hex(0xF1E8D2);
      return add(c, weave(u, v));
    }, 3);
    save(ctx, cv, "camo_2.png");
  }
  {  // 3: urban grey digital
    Canvas cv(kTile, kTile);
    tile(cv, [](float u, float v) {
      const int cells = 64;
      // Takes the noise at the middle of a 4 x 4 pixel block, so the whole block has one value and
      // the patches get square steps. The block edges coincide with pixel edges, which is why one
      // sample per pixel is enough.
      float cu = (std::floor(u * cells) + 0.5f) / cells, cv_ = (std::floor(v * cells) + 0.5f) / cells;
      Col c = hex(0x989CA1);
      if (fbm(cu, cv_, 4, 4, 31) > 0.05f) c = hex(0xC4C7CA);
      if (fbm(cu, cv_, 4, 4, 32) > 0.12f) c = hex(0x6A6F75);
      if (fbm(cu, cv_, 6, 3, 33) > 0.3f) c = hex(0x3C4045);
      return add(c, weave(u, v) * 0.6f);
    }, 1);
    save(ctx, cv, "camo_3.png");
  }
  {  // 4: snow
    Canvas cv(kTile, kTile);
    tile(cv, [](float u, float v) {
      Col c = hex(0xEDF0F2);
      c = mix(c, hex(0xC8D0D7), smooth(0.12f, 0.16f, blob(u, v, 3, 41)));
      c = mix(c, hex(0x98A4AE), smooth(0.28f, 0.31f, blob(u, v, 4, 42)));
      c = mix(c, hex(0x5F6B75), smooth(0.36f, 0.38f, blob(u, v, 6, 43)));
      return add(c, weave(u, v) * 0.5f);
    }, 3);
    save(ctx, cv, "camo_4.png");
  }
  {  // 5: tiger stripes
    Canvas cv(kTile, kTile);
    tile(cv, [](float u, float v) {
      // Shifts the lookup position by noise, which makes the stripes waver. Two independent stripe
      // fields follow, each with few cells across and many down, hence long in the horizontal
      // direction.
      float wu = u + 0.05f * fbm(u, v, 4, 3, 51);
      float wv = v + 0.03f * fbm(u, v, 4, 3, 52);
      float s1 = fbm(wu, wv, 2, 7, 4, 53, 0.5f);
      float s2 = fbm(wu, wv, 2, 9, 4, 54, 0.5f);
      Col c = hex(0xA99A68);
      // Values close to 0 form a narrow band along the line where the noise changes sign. That
      // turns blobs into stripes; the black ones use other levels and so run beside the coloured
      // ones.
      if (std::fabs(s1) < 0.1f) c = hex(0x566432);
      if (std::fabs(s2) < 0.09f) c = hex(0x6B4E2E);
      if (std::fabs(s1 - 0.25f) < 0.06f || std::fabs(s2 + 0.3f) < 0.05f) c = hex(0x211F18);
      return add(c, weave(u, v));
    }, 3);
    save(ctx, cv, "camo_5.png");
  }
  {  // 6: crimson dragon scales
    Canvas cv(kTile, kTile);
    tile(cv, [](float u, float v) {
      const float cw = 32, chh = 16, R = 21;
      float x = u * kTile, y = v * kTile;
      // Rows of scales are 16 pixels apart and a scale has a radius of 21, so a scale reaches over
      // the next row. The search looks from two rows above the point down to its own.
      int r0 = static_cast<int>(std::floor(y / chh));
      // Upper rows overlap lower ones: the first row (from the top) whose scale covers the
      // point wins.
      float best = 2, bestDx = 0, bestDy = 0;
      uint32_t id = 0;
      // best = 2 stands for "no scale found yet", and the condition ends the search after the
      // first row that covers the point. Going from top to bottom is what puts upper rows in
      // front.
      for (int r = r0 - 2; r <= r0 && best > 1; ++r) {
        float off = (wrapi(r, 2) == 1) ? cw * 0.5f : 0.0f;
        int j0 = static_cast<int>(std::floor((x - off) / cw));
        for (int j = j0 - 1; j <= j0 + 1; ++j) {
          V2 c{j * cw + off + cw * 0.5f, r * chh};
          float t = len(V2{x, y} - c) / R;
          // Within one row, the nearest of the overlapping scales wins, which puts the border
          // between two neighbours halfway. The distance is relative to the radius, so 1 is the
          // rim.
          if (t < 1 && (best > 1 || t < best)) {
            best = t;
            bestDx = (x - c.x) / R;
            bestDy = (y - c.y) / R;
            // Wrapped to 8 columns and 16 rows, which is one tile of 256 pixels at 32 and 16 per
            // scale. A scale cut by the border so has the same colour on both sides.
            id = hash2(wrapi(j, 8), wrapi(r, 16), 61);
          }
        }
      }
      float smoke = 0.5f + 0.5f * fbm(u, v, 3, 4, 62);
      float var = (id >> 8) * (1.0f / 16777216.0f);
      Col base = mix(hex(0x9E0E1A), hex(0xD42A2A), var);
      base = mix(base, hex(0x2A0508), 0.7f * smooth(0.45f, 0.9f, smoke));
      // Lit from above: brighter towards the scale's top, dark rim along its edge.
      float lit = 0.75f + 0.35f * (-bestDy) + 0.15f * (-bestDx);
      Col c = shade(base, std::clamp(lit, 0.4f, 1.3f));
      // Darkens the outer part of each scale. Points that no scale covers still have best = 2 and
      // become fully dark, so small gaps between scales look like deep shadow.
      c = mix(c, hex(0x140204), smooth(0.78f, 0.98f, best));
      float glint = std::exp(-sq((best - 0.72f) / 0.05f)) * smooth(0.0f, 0.8f, bestDy);
      c = mix(c, hex(0xE8B04A), 0.45f * glint * (1.0f - smoke));
      return add(c, 0.02f * fbm(u, v, 64, 1, 63));
    }, 3);
    save(ctx, cv, "camo_6.png");
  }
  {  // 7: polished gold
    Canvas cv(kTile, kTile);
    tile(cv, [](float u, float v) {
      float brushed = fbm(u, v, 1, 64, 3, 71);
      float polish = fbm(u, v, 2, 3, 72);
      float t = std::clamp(0.55f + 0.5f * polish + 0.12f * brushed, 0.0f, 1.0f);
      Ramp r{{{0, hex(0x6E4A0E)}, {0.35f, hex(0xB8861C)}, {0.65f, hex(0xF0C850)}, {0.85f, hex(0xFFE894)}, {1, hex(0xFFF6D0)}}};
      Col c = r.at(t);
      // Engraved diamond lattice.
      float a = std::fabs(std::sin((u + v) * kPi * 8)), b = std::fabs(std::sin((u - v) * kPi * 8));
      // Both sines are zero on diagonal lines, eight to the tile in each direction, so the lattice
      // repeats. The smaller value measures the closeness to either set of lines, and the next
      // line darkens a thin groove there.
      float line = std::min(a, b);
      c = shade(c, 1.0f - 0.18f * smooth(0.08f, 0.0f, line));
      return c;
    }, 3);
    save(ctx, cv, "camo_7.png");
  }
}

void genWorld(Ctx& ctx) {
  {
    // Four pixels wide, as the colour changes only from top to bottom; stretched sideways it looks
    // the same as a wide picture.
    Canvas cv(4, 256);
    Ramp sky{{{0, hex(0x2A62B8)}, {0.45f, hex(0x5A92D8)}, {0.8f, hex(0xA8CCEE)}, {1, hex(0xDDEBF5)}}};
    fill(cv, everywhere(), [&](V2 p) { return sky.at(p.y / 256.0f); }, 1);
    save(ctx, cv, "sky_gradient.png");
  }
  {
    Canvas cv(kTile, kTile);
    tile(cv, [](float u, float v) {
      float n = fbm(u, v, 4, 6, 201);
      float stain = fbm(u, v, 2, 3, 202);
      Col c = mix(hex(0x8E8D88), hex(0xB2B0AA), 0.5f + 0.45f * n);
      c = shade(c, 1.0f - 0.12f * smooth(0.0f, 0.5f, stain));
      Cell pit = worley(u, v, 40, 203);
      // The lowest bit of the hash keeps about half of the cells free of pits. A pit is darkest in
      // its middle, 0.72, and rises to 0.92 at its rim.
      if ((pit.id & 1u) && pit.f1 < 0.16f) c = shade(c, 0.72f + 0.2f * pit.f1 / 0.16f);
      return add(c, 0.025f * fbm(u, v, 128, 1, 204));
    });
    save(ctx, cv, "concrete.png");
  }
  {
    Canvas cv(kTile, kTile);
    tile(cv, [](float u, float v) {
      // Four bricks by 16 courses per tile. The number of courses is even, so the half-brick shift
      // of odd rows also fits where the tile meets itself at the top and bottom.
      const float bw = 64, bh = 16, mortar = 1.6f;
      float x = u * kTile, y = v * kTile;
      int row = static_cast<int>(std::floor(y / bh));
      float off = (row % 2) ? bw * 0.5f : 0.0f;
      int col = static_cast<int>(std::floor((x + off) / bw));
      float lx = x + off - col * bw, ly = y - row * bh;
      // The brick's number within its row is wrapped to 4, so the brick that is cut by the left
      // and right border gets one colour. Rows need no wrapping, as they stay in 0 to 15.
      uint32_t id = hash2(wrapi(col - (row % 2 ? 0 : 0), 4), row, 301);
      // Slightly irregular brick edges.
      float rough = 0.9f * fbm(u, v, 32, 2, 302);
      // Noise added to the distance moves the border in and out by up to about a pixel, which
      // makes the edges of the bricks look worn. Being periodic, it does not disturb the seam.
      float d = sdBox({lx, ly}, {bw * 0.5f, bh * 0.5f}, {bw * 0.5f - mortar, bh * 0.5f - mortar}, 1.5f) + rough;
      Col mortarC = mix(hex(0x9C968A), hex(0xB9B3A6), 0.5f + 0.5f * fbm(u, v, 32, 2, 303));
      // Shadow cast on the mortar under each brick.
      if (ly < mortar * 1.5f) mortarC = shade(mortarC, 0.7f);
      if (d > 0) return mortarC;
      float t = (id >> 8) * (1.0f / 16777216.0f);
      Ramp bricks{{{0, hex(0x7A3021)}, {0.4f, hex(0x9A4430)}, {0.75f, hex(0xAE5638)}, {1, hex(0x8A5A44)}}};
      Col c = bricks.at(t);
      c = shade(c, 0.9f + 0.18f * fbm(u, v, 16, 4, 304));
      c = add(c, 0.03f * fbm(u, v, 128, 1, 305));
      // Top edge catches light, bottom edge darker.
      c = shade(c, 1.0f + 0.15f * smooth(-2.5f, 0, d) * (ly < bh * 0.5f ? 1.0f : -1.4f));
      return c;
    }, 3);
    save(ctx, cv, "brick.png");
  }
  {
    Canvas cv(kTile, kTile);
    tile(cv, [](float u, float v) {
      Col c = mix(hex(0x2E3032), hex(0x45474A), 0.5f + 0.5f * fbm(u, v, 4, 4, 401));
      // 64 cells per tile make stones about 4 pixels apart. The hash gives each its own
      // brightness, between 0.8 and 1.3 of the ground colour, and the places far from a stone are
      // darkened afterwards as the binder between them.
      Cell stone = worley(u, v, 64, 402);
      float k = (stone.id >> 8) * (1.0f / 16777216.0f);
      if (stone.f1 < 0.38f) c = shade(c, 0.8f + 0.5f * k);
      c = mix(c, hex(0x1F2022), 0.5f * smooth(0.5f, 0.9f, stone.f1));
      return add(c, 0.035f * fbm(u, v, 128, 1, 403));
    }, 2);
    save(ctx, cv, "asphalt.png");
  }
  {
    Canvas cv(kTile, kTile);
    tile(cv, [](float u, float v) {
      const float cell = 64;
      // Shifted so the tile border runs through plain wall rather than along a slab line.
      float x = u * kTile, y = v * kTile + 62;
      // After the shift y runs up to 318 and reaches a fifth cell; wrapping its number to 0 gives
      // the window cut by the border the same lights at the top and the bottom of the tile.
      int cx = static_cast<int>(x / cell), cy = wrapi(static_cast<int>(y / cell), 4);
      float lx = x - cx * cell, ly = modf_(y, cell);
      Col wall = mix(hex(0xA79C8A), hex(0xC2B8A5), 0.5f + 0.5f * fbm(u, v, 8, 4, 501));
      // Floor slab band at the top of each storey.
      if (ly < 6) wall = shade(wall, 0.82f);
      if (ly < 1.0f || (ly > 5 && ly < 6.2f)) wall = shade(wall, 0.7f);
      float frame = sdRect({lx, ly}, 14, 12, 50, 52);
      // Decided from the outside to the inside: first the wall with sill and shadow, then the
      // frame, then the glass. Each case returns at once, so their order matters where the regions
      // touch.
      if (frame > 0) {
        // Sill below the window and a soft shadow under it.
        if (lx > 11 && lx < 53 && ly > 52 && ly < 56) return hex(0xD8D2C4);
        if (lx > 11 && lx < 53 && ly >= 56 && ly < 60) return shade(wall, 0.8f);
        return wall;
      }
      // The outer 2.5 pixels of the opening are the frame. What is left is the pane, for which the
      // remaining lines compute the colour.
      if (frame > -2.5f) return hex(0x3A3E43);
      bool lit = hashf(cx, cy, 502) < 0.3f;
      float gy = (ly - 14.5f) / 35.0f;
      Col glass;
      if (lit) {
        glass = mix(hex(0xFFE4A0), hex(0xE8A050), gy);
        // Curtain on one side.
        float side = hashf(cx, cy, 503) < 0.5f ? lx - 16.5f : 47.5f - lx;
        // The edge of the curtain waves by 2 pixels to each side as it goes down. `side` is
        // measured from the left or the right jamb, chosen per window by the hash.
        if (side < 8 + 2 * std::sin(ly * 0.9f)) glass = shade(glass, 0.75f);
      } else {
        glass = mix(hex(0x3E5E7E), hex(0x121E2C), gy);
        float streak = std::fabs((lx - 14) - (ly - 12) * 0.8f - 8);
        if (streak < 4) glass = lighten(glass, 0.18f * (1 - streak / 4));
      }
      // Mullion and recess shadow at the top/left of the opening.
      if (std::fabs(lx - 32) < 1.2f) return hex(0x3A3E43);
      if (ly < 16.5f || lx < 17) glass = shade(glass, 0.7f);
      return glass;
    }, 3);
    save(ctx, cv, "window_facade.png");
  }
  {
    Canvas cv(kTile, kTile);
    tile(cv, [](float u, float v) {
      // Round pebbles of varying size lying in dark tar, lit from the upper left.
      Col tar = mix(hex(0x262422), hex(0x383532), 0.5f + 0.5f * fbm(u, v, 16, 2, 603));
      Col c = tar;
      const int scales[2] = {40, 23};
      // Two sizes of pebbles, about 6 and 11 pixels apart. The finer layer is tested first and the
      // loop ends at the first hit, so small stones lie on top; where neither hits, the tar
      // remains.
      for (int layer = 0; layer < 2; ++layer) {
        Cell g = worley(u, v, scales[layer], 601 + 10 * layer, 1.0f);
        float k = (g.id >> 8) * (1.0f / 16777216.0f);
        float radius = 0.26f + 0.2f * ((g.id & 255u) / 255.0f);
        if (g.f1 >= radius) continue;
        Ramp stones{{{0, hex(0x5E5B56)}, {0.45f, hex(0x8A857C)}, {0.75f, hex(0x9A8E7E)}, {1, hex(0x6A5A4C)}}};
        // toCenter points from the sample to the stone's centre; turned round and divided by the
        // radius it is the horizontal part of a sphere's normal, with length 1 at the rim. In the
        // middle z is 1 and the light 0.62, which gives a brightness of 0.45 + 0.56, about 1.
        V2 n = g.toCenter * (-1.0f / radius);
        float z = std::sqrt(std::max(0.0f, 1.0f - dot(n, n)));
        float light = std::max(0.0f, -n.x * 0.5f - n.y * 0.6f + z * 0.62f);
        c = shade(stones.at(k), 0.45f + 0.9f * light);
        c = mix(c, tar, smooth(0.75f, 1.0f, g.f1 / radius));
        break;
      }
      return shade(c, 0.85f + 0.25f * fbm(u, v, 3, 3, 602));
    }, 3);
    save(ctx, cv, "roof.png");
  }
  {
    Canvas cv(kTile, kTile);
    tile(cv, [](float u, float v) {
      Col c = mix(hex(0x2C4A1A), hex(0x4E7A2A), 0.5f + 0.5f * fbm(u, v, 4, 4, 701));
      return add(c, 0.04f * fbm(u, v, 64, 2, 702));
    });
    // Blades of grass, each drawn on every side it crosses so the tile wraps.
    Rng rng(703);
    // The blades are painted one after the other, later ones over earlier ones. Their opacity of
    // 0.5 to 0.9 lets the lower layers show through, so the dense grass is not flat.
    for (int i = 0; i < 3200; ++i) {
      V2 a{rng.range(0, kTile), rng.range(0, kTile)};
      float ang = rng.range(-0.6f, 0.6f);
      float L = rng.range(6, 15);
      V2 b = a + V2{std::sin(ang), -std::cos(ang)} * L;
      float w = rng.range(0.7f, 1.3f);
      Col base = mix(hex(0x3A6A1E), hex(0x8AB84A), rng.uni());
      float alpha = rng.range(0.5f, 0.9f);
      // Nine copies, one tile size apart, as for the scratches of the metal surface. The test on
      // the box drops nearly all of them, so most blades are drawn once and those at a border
      // twice or more.
      for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox) {
          V2 o{ox * 256.0f, oy * 256.0f};
          Rect bb{std::min(a.x, b.x) + o.x - 3, std::min(a.y, b.y) + o.y - 3, std::max(a.x, b.x) + o.x + 3,
                  std::max(a.y, b.y) + o.y + 3};
          if (bb.x1 < 0 || bb.y1 < 0 || bb.x0 > kTile || bb.y0 > kTile) continue;
          V2 A = a + o, B = b + o;
          fill(cv, [&](V2 p) {
            V2 pa = p - A, ba = B - A;
            float h = clamp01(dot(pa, ba) / dot(ba, ba));
            // The width shrinks along the blade, from w at the root to 0.2 w at the tip. h is 0 at
            // the root and 1 at the tip; the paint below uses the same value to go from dark to
            // light.
            return len(pa - ba * h) - w * (1.0f - 0.8f * h);
          }, [&](V2 p) {
            float h = clamp01(dot(p - A, B - A) / dot(B - A, B - A));
            return withA(mix(shade(base, 0.6f), lighten(base, 0.15f), h), alpha);
          }, 2, bb);
        }
    }
    save(ctx, cv, "grass.png");
  }
}

// Street-level and rooftop surfaces of the city: light roof pavers for the rooftops people walk
// on, a brick facade with windows, a shop front and the stripes of a shop awning. Tile sizes
// are chosen with the city generator's tiling: a facade tile is two windows by two storeys.
void genCityTextures(Ctx& ctx) {
  {
    Canvas cv(kTile, kTile);
    tile(cv, [](float u, float v) {
      // 4 x 4 concrete pavers with dark joints, each slab a little different, weathered.
      const float cell = 64, joint = 2.2f;
      float x = u * kTile, y = v * kTile;
      int cx = static_cast<int>(x / cell), cy = static_cast<int>(y / cell);
      float lx = x - cx * cell, ly = y - cy * cell;
      float k = hashf(cx, cy, 801);
      Col c = mix(hex(0xB9B4A8), hex(0xD6D1C4), k);
      c = shade(c, 0.93f + 0.1f * fbm(u, v, 8, 4, 802));
      c = add(c, 0.03f * fbm(u, v, 128, 1, 803));
      float stain = fbm(u, v, 3, 3, 804);
      c = shade(c, 1.0f - 0.1f * smooth(0.15f, 0.6f, stain));
      // Distance to the nearest side of the slab. Each slab contributes 2.2 pixels of joint, so
      // the dark line between two slabs is 4.4 wide, and the tile border runs through the middle
      // of one.
      float e = std::min(std::min(lx, cell - lx), std::min(ly, cell - ly));
      if (e < joint) return shade(hex(0x6E6A62), 0.9f + 0.1f * k);
      // The 1.5 pixels next to the joint are lighter at the left and upper side and darker at the
      // others, which makes the slabs look slightly raised.
      if (e < joint + 1.5f) c = shade(c, (lx < joint + 1.5f || ly < joint + 1.5f) ? 1.08f : 0.88f);
      return c;
    }, 2);
    save(ctx, cv, "roof_tiles.png");
  }
  // One window cell of a facade tile: glass with a frame, mostly dark, some lit, curtains.
  auto glassAt = [](float lx, float ly, float w, float h, int cx, int cy, uint32_t seed) {
    // lx and ly are measured from the corner of the pane, and w and h are its size. The hash with
    // the cell number decides about light, and seed + 1 about the side of the curtain, so the two
    // are independent.
    bool lit = hashf(cx, cy, seed) < 0.28f;
    float gy = ly / h;
    Col glass;
    if (lit) {
      glass = mix(hex(0xFFE2A0), hex(0xE0A050), gy);
      float side = hashf(cx, cy, seed + 1) < 0.5f ? lx : w - lx;
      if (side < w * 0.28f + 2 * std::sin(ly * 0.9f)) glass = shade(glass, 0.72f);
    } else {
      glass = mix(hex(0x6A8AAA), hex(0x1A2A3C), std::pow(gy, 0.7f));
      float streak = std::fabs(lx - ly * 0.7f - w * 0.25f);
      if (streak < 5) glass = lighten(glass, 0.22f * (1 - streak / 5));
    }
    // Window bars: an upright in the middle and a crossbar at 30% of the height. They are tested
    // after the glass was computed and replace it, so neither curtain nor reflection covers them.
    if (std::fabs(lx - w * 0.5f) < 1.3f || std::fabs(ly - h * 0.3f) < 1.1f) return hex(0xE8E4DA);
    if (ly < 3.5f || lx < 3.5f) glass = shade(glass, 0.65f);
    return glass;
  };
  {
    Canvas cv(kTile, kTile);
    tile(cv, [&](float u, float v) {
      // Brick wall, two windows by two storeys per tile, stone lintels and sills.
      const float cell = 128;
      float x = u * kTile, y = v * kTile;
      int cx = static_cast<int>(x / cell), cy = static_cast<int>(y / cell);
      float lx = x - cx * cell, ly = y - cy * cell;
      // The opening is 60 x 78 pixels in a cell of 128. The frame takes 4 on each side, which
      // leaves a pane of 52 x 70, the size passed to glassAt.
      const float wx0 = 34, wx1 = 94, wy0 = 26, wy1 = 104;
      if (lx >= wx0 && lx < wx1 && ly >= wy0 && ly < wy1) {
        if (lx < wx0 + 4 || lx >= wx1 - 4 || ly < wy0 + 4 || ly >= wy1 - 4) return hex(0xEDE8DC);
        return glassAt(lx - wx0 - 4, ly - wy0 - 4, wx1 - wx0 - 8, wy1 - wy0 - 8, cx, cy, 811);
      }
      if (lx >= wx0 - 5 && lx < wx1 + 5 && ly >= wy0 - 9 && ly < wy0) return mix(hex(0xC9C1B0), hex(0xDAD3C4), fbm(u, v, 32, 2, 812));
      if (lx >= wx0 - 6 && lx < wx1 + 6 && ly >= wy1 && ly < wy1 + 6) return hex(0xD8D1C2);
      if (lx >= wx0 - 6 && lx < wx1 + 6 && ly >= wy1 + 6 && ly < wy1 + 10) return hex(0x5A2A1E);
      // 21.33 is 256 / 12, so that twelve bricks fill the width of the tile, and 8 gives 32
      // courses. These two counts are also the periods used for the colour below and must change
      // with the sizes.
      const float bw = 21.33f, bh = 8, mortar = 1.2f;
      // y is changed only here, after the windows, lintels and sills have been handled with the
      // original position. The wrap brings the last half course back to row 0.
      y = modf_(y + bh * 0.5f, static_cast<float>(kTile));  // the tile edges run through a course, not a joint
      int row = static_cast<int>(std::floor(y / bh));
      float off = (row % 2) ? bw * 0.5f : 0.0f;
      int col = static_cast<int>(std::floor((x + off) / bw));
      float bx = x + off - col * bw, by = y - row * bh;
      if (bx < mortar || by < mortar) return mix(hex(0xA39C8E), hex(0xBDB6A8), fbm(u, v, 32, 2, 813));
      Ramp bricks{{{0, hex(0x7E3424)}, {0.45f, hex(0x9C4631)}, {0.8f, hex(0xB05A3B)}, {1, hex(0x8C5C46)}}};
      // The shifted rows reach a thirteenth brick at the right end; its number wraps to 0, so it
      // has the colour of the half brick at the left end that continues it.
      Col c = bricks.at(hashf(wrapi(col, 12), wrapi(row, 32), 814));  // 12 bricks and 32 courses per tile
      return shade(c, 0.9f + 0.16f * fbm(u, v, 16, 4, 815));
    }, 3);
    save(ctx, cv, "brick_facade.png");
  }
  {
    Canvas cv(kTile, kTile);
    tile(cv, [&](float u, float v) {
      // A shop front 5 m wide and 4 m tall: sign band, shop window with goods, a glazed door.
      float x = u * kTile, y = v * kTile;
      // The areas are tested from the outside inwards, and each returns its colour: sign band,
      // base, frame, and then glass for whatever is left. An added element has to be placed before
      // the one that it should cover.
      if (y < 46) {
        if (y < 4 || y > 42) return hex(0x2A2C30);
        return mix(hex(0xE8E2D2), hex(0xC8C0AE), (y - 4) / 38.0f);  // sign board, tinted by the material
      }
      if (y > 240) return hex(0x3A3C40);  // stall riser
      bool door = x > 176 && x < 236;
      // Limits of the glass, for the door or for the shop window, depending on the column. Points
      // between them fall outside both and become frame.
      float gx0 = door ? 180 : 8, gx1 = door ? 232 : 170, gy0 = 52, gy1 = door ? 250 : 236;
      if (x < gx0 || x >= gx1 || y < gy0 || y >= gy1) return hex(0x33363B);  // frame
      float lx = x - gx0, ly = y - gy0, w = gx1 - gx0, h = gy1 - gy0;
      Col glass = mix(hex(0xF4E2B8), hex(0xB88A58), ly / h);  // lit interior
      if (!door) {
        // Shelves with goods seen through the glass.
        for (float sy : {0.34f, 0.62f, 0.9f}) {
          float d = ly - sy * h;
          if (d > -3 && d < 0) glass = hex(0x5A4030);
          if (d > -22 && d < -3) {
            int item = static_cast<int>(lx / 13);
            float k = hashf(item, static_cast<int>(sy * 10), 821);
            // The goods stand on the shelf: d is negative above it, and an item is 8 to 20 pixels
            // tall. Each occupies a place of 13 pixels, of which the first 2 or so stay empty as a
            // gap. The same random number gives height and colour.
            if (std::fmod(lx, 13.0f) > 2 && -d < 8 + 12 * k) {
              Ramp goods{{{0, hex(0xC83A2A)}, {0.3f, hex(0x2A6AB0)}, {0.6f, hex(0xE8B830)}, {1, hex(0x3A9A5A)}}};
              glass = goods.at(k);
            }
          }
        }
      } else if (std::fabs(lx - w * 0.85f) < 2 && std::fabs(ly - h * 0.5f) < 12) {
        return hex(0xC0C4C8);  // handle
      }
      float streak = std::fabs(lx - ly * 0.6f - w * 0.2f);
      // A slanted reflection, 9 pixels to each side and fading outwards. It is put on after the
      // goods, since it lies on the outer surface of the glass.
      if (streak < 9) glass = lighten(glass, 0.25f * (1 - streak / 9));
      return glass;
    }, 3);
    save(ctx, cv, "shopfront.png");
  }
  {
    Canvas cv(kTile, kTile);
    tile(cv, [](float u, float v) {
      // Canvas stripes: white and the material's colour (the dark stripes take the tint).
      float x = u * kTile;
      // Stripes of 32 pixels, eight to the tile. The shift by 16 places the border of the tile in
      // the middle of a light stripe, so tiles next to each other continue it without an edge.
      bool stripe = static_cast<int>((x + 16) / 32) % 2 == 0;  // edges run through a stripe
      Col c = stripe ? hex(0xF4F0E6) : hex(0xB8B0A4);
      return add(shade(c, 0.95f + 0.06f * weave(u, v) * 10), 0.0f);
    }, 2);
    save(ctx, cv, "awning.png");
  }
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  Ctx ctx;
  // Both arguments are optional and positional, so a font folder can be given only together with
  // an output folder. Relative paths are taken from the current directory.
  ctx.out = argc > 1 ? fs::path(argv[1]) : fs::path("assets/textures");
  // The system copy of the font is the default; the copy bundled with the game works as well.
  fs::path fontDir = argc > 2 ? fs::path(argv[2]) : fs::path("/usr/share/fonts/truetype/dejavu");
  // The bundled copy is considered only when no folder was given. A folder named on the command
  // line is used as it is, so a wrong one leads to the error below instead of being replaced
  // silently.
  if (argc <= 2 && !fs::exists(fontDir / "DejaVuSans-Bold.ttf")) fontDir = "assets/fonts";
  std::error_code ec;
  // This form reports errors through ec instead of throwing. The check that follows asks whether
  // the folder exists, which covers a folder that was there before as well as one just created.
  fs::create_directories(ctx.out, ec);
  if (!fs::is_directory(ctx.out)) {
    std::fprintf(stderr, "gen_textures: cannot create %s\n", ctx.out.string().c_str());
    return 1;
  }
  if (!ctx.bold.load(fontDir / "DejaVuSans-Bold.ttf")) {
    std::fprintf(stderr, "gen_textures: cannot load DejaVuSans-Bold.ttf from %s\n", fontDir.string().c_str());
    return 1;
  }
  // Global setting of stb_image_write, so it has to be set before the first save(). A higher level
  // searches longer for repetitions, which costs time here once and makes the files smaller.
  stbi_write_png_compression_level = 9;
  auto t0 = std::chrono::steady_clock::now();
  // The generators share nothing but ctx, so their order affects just the order of the printed
  // lines. A single one can be left out while working on another.
  genCrosshair(ctx);
  genScope(ctx);
  for (int i = 0; i < 3; ++i) genZoomDial(ctx, i);
  genButtons(ctx);
  genIcons(ctx);
  genBriefs(ctx);
  genLogo(ctx);
  genSplash(ctx);
  genCamo(ctx);
  genWorld(ctx);
  genCityTextures(ctx);
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // The totals come from save(), and the time covers drawing as well as writing, without the
  // loading of the font.
  std::printf("gen_textures: %d files, %zu bytes, %.1f s\n", ctx.count, ctx.totalBytes, secs);
  return 0;
}
