#pragma once
// Vector and rotation helpers in the engine's convention: left-handed, y up, z forward, x right.
// Euler angles are (x pitch, y yaw, z roll) in degrees, composed as yaw, then pitch, then roll,
// and read back in [0, 360). A positive rotation about the left axis pitches up.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace eng {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

/// RGBA colour; channels may exceed 1 (clamped where drawn).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

/// Axis-aligned rectangle: position of its minimum corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

namespace math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline Vector3 Forward() { return {0, 0, 1}; }
inline Vector3 Up() { return {0, 1, 0}; }
inline Vector3 Right() { return {1, 0, 0}; }

/// Rotation by Euler degrees (x pitch, y yaw, z roll), applied as yaw * pitch * roll.
Quaternion Euler(Vector3 degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
/// Euler degrees of a rotation, each in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
/// Rotation of `degrees` about `axis` (any length).
Quaternion AngleAxis(float degrees, Vector3 axis);
/// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quaternion LookRotation(Vector3 forward, Vector3 up = {0, 1, 0});
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion Identity();
/// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);

float Clamp01(float v);
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);
/// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
Vector3 Lerp(Vector3 a, Vector3 b, float t);
Vector3 Normalized(Vector3 v);
float Distance(Vector3 a, Vector3 b);

}  // namespace math

/// The default text form of numbers and vectors used in names and messages.
std::string ToString(float v);
std::string ToString(Vector3 v);

}  // namespace eng
