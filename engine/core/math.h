/*
 * Gives the engine its arithmetic on positions, rotations, colours and rectangles. The types are
 * plain floats with no shared state, and their defaults are usable as they are: zero vectors,
 * identity rotation and matrix, opaque white, an empty rectangle. Each == compares components
 * exactly, so computed values are better compared through Mathf::Approximately. Short operations
 * are inline, while the longer quaternion and matrix methods are defined in math.cpp.
 */
#pragma once
// Small value types of the engine: vectors, quaternion, 4x4 affine matrix, colour, rect, and helpers.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tovak::engine {

struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  static constexpr float Epsilon = 1.17549435e-38f;
  // If lo exceeds hi the result is hi, where std::clamp would be undefined. A NaN in v passes
  // through.
  static float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  // t is held to 0..1, so Lerp(10, 20, 1.5) stops at 20 while LerpUnclamped goes on to 25.
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Works for falling ranges too: InverseLerp(10, 0, 2.5) is 0.75. An empty range returns 0
  // instead of dividing by zero.
  static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
  // Equal within a relative tolerance, as the engine compares floats.
  static bool Approximately(float a, float b) {
    // Near 1000 the tolerance is about 0.001. The Epsilon term matters only around zero: without
    // it, comparing 0 with 0 would ask for 0 < 0 and fail.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
  }
};

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  float magnitude() const { return std::sqrt(x * x + y * y); }
  friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Implicit, since z = 0 adds nothing false; the way back below is explicit because it drops z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: widening as the engine does
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  constexpr explicit operator Vector2() const { return {x, y}; }
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  friend constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

struct Quaternion {
  // The default w of 1 makes this the identity; with all four at zero it would be no rotation.
  float x = 0, y = 0, z = 0, w = 1;
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // Rotation in degrees about z, then x, then y, as the engine composes Euler angles.
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  Vector3 eulerAngles() const;  // degrees in [0, 360)
  Quaternion operator*(const Quaternion& o) const;
  Vector3 operator*(Vector3 v) const;  // rotates v
  // Negating the vector part inverts unit quaternions only; the length is not divided out.
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  // q and -q describe the same rotation but compare as different here.
  friend constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }
};

// Column-major affine matrix: m[column][row].
struct Matrix4x4 {
  // Each inner brace is a column, so the translation sits in m[3][0] to m[3][2].
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 TRS(Vector3 translation, const Quaternion& rotation, Vector3 scale);
  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector3 MultiplyPoint(Vector3 p) const;
  // Leaves the translation out, as directions and offsets need; MultiplyPoint adds it.
  Vector3 MultiplyVector(Vector3 v) const;
  Matrix4x4 InverseAffine() const;  // assumes the bottom row is (0,0,0,1)
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  // Transparent black: the colour channels are 0 as well as alpha.
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  friend constexpr bool operator==(const Color& x, const Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
};

struct Rect {
  // x and y are the minimum corner as long as width and height are not negative; the maximum is
  // computed on demand.
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  // The minimum edges are inside and the maximum edges outside, so rectangles that share an edge
  // never both claim a point on it. With {0, 0, 10, 10}, (0, 0) is inside and (10, 5) is not; a
  // zero or negative size contains nothing.
  constexpr bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
  friend constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

}  // namespace tovak::engine
