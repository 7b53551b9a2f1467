/*
 * Carries out the rotation and matrix arithmetic under one set of conventions. Products apply
 * their right operand first, for quaternions and matrices alike, and matrices are indexed
 * m[column][row]. Euler and eulerAngles convert between degrees and quaternions, TRS rotates the
 * three axes with a quaternion to build an affine matrix, and InverseAffine undoes such a matrix.
 * Changing an order or sign in one method breaks its counterpart.
 */
#include "engine/core/math.h"

namespace tovak::engine {

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // Quaternions hold half angles: 90 degrees about z gives (0, 0, 0.707, 0.707).
  const float hx = xDeg * Mathf::Deg2Rad * 0.5f, hy = yDeg * Mathf::Deg2Rad * 0.5f, hz = zDeg * Mathf::Deg2Rad * 0.5f;
  const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
  const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
  const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;  // z first, then x, then y
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
          w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Computes t = 2(u x v) and then v + w*t + u x t, with u = (x, y, z), which holds for unit
// quaternions. For 90 degrees about z, (1, 0, 0) gives t = (0, 1.414, 0) and the result (0, 1, 0).
Vector3 Quaternion::operator*(Vector3 v) const {
  const float tx = 2 * (y * v.z - z * v.y), ty = 2 * (z * v.x - x * v.z), tz = 2 * (x * v.y - y * v.x);
  return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz), v.z + w * tz + (x * ty - y * tx)};
}

Vector3 Quaternion::eulerAngles() const {
  // Inverse of Euler(): R = Ry * Rx * Rz.
  const float sinX = std::clamp(2 * (w * x - y * z), -1.0f, 1.0f);
  // The clamp above matters because rounding can push the sine past 1, where asin returns NaN.
  float ex = std::asin(sinX);
  float ey, ez;
  // Near x = 90 or -90 degrees, y and z turn about the same axis and cannot be told apart. The
  // other branch puts the whole turn into y: Euler(90, 30, 10) reads back as about (90, 20, 0).
  if (std::fabs(sinX) < 0.9999f) {
    ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
    ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
  } else {
    ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
    ez = 0;
  }
  auto wrap = [](float rad) {
    float d = std::fmod(rad * Mathf::Rad2Deg, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must become 0 to stay in
    // range.
    return d >= 360.0f ? 0.0f : d;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, const Quaternion& q, Vector3 s) {
  Matrix4x4 r;
  const Vector3 cx = q * Vector3{1, 0, 0}, cy = q * Vector3{0, 1, 0}, cz = q * Vector3{0, 0, 1};
  r.m[0][0] = cx.x * s.x; r.m[0][1] = cx.y * s.x; r.m[0][2] = cx.z * s.x; r.m[0][3] = 0;
  r.m[1][0] = cy.x * s.y; r.m[1][1] = cy.y * s.y; r.m[1][2] = cy.z * s.y; r.m[1][3] = 0;
  r.m[2][0] = cz.x * s.z; r.m[2][1] = cz.y * s.z; r.m[2][2] = cz.z * s.z; r.m[2][3] = 0;
  r.m[3][0] = t.x; r.m[3][1] = t.y; r.m[3][2] = t.z; r.m[3][3] = 1;
  return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[k][row] * o.m[c][k];
      r.m[c][row] = sum;
    }
  return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0], m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
          m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::InverseAffine() const {
  // Invert the 3x3 part by cofactors, then the translation.
  const float a = m[0][0], b = m[1][0], c = m[2][0];
  const float d = m[0][1], e = m[1][1], f = m[2][1];
  const float g = m[0][2], h = m[1][2], i = m[2][2];
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  Matrix4x4 r;
  // A zero scale on one axis flattens space and has no inverse; the result is then the identity.
  if (det == 0) return r;
  const float inv = 1.0f / det;
  r.m[0][0] = A * inv; r.m[1][0] = -(b * i - c * h) * inv; r.m[2][0] = (b * f - c * e) * inv;
  r.m[0][1] = B * inv; r.m[1][1] = (a * i - c * g) * inv; r.m[2][1] = -(a * f - c * d) * inv;
  r.m[0][2] = C * inv; r.m[1][2] = -(a * h - b * g) * inv; r.m[2][2] = (a * e - b * d) * inv;
  const Vector3 t{m[3][0], m[3][1], m[3][2]};
  // From p = M*v + t follows v = inv(M)*p - inv(M)*t, hence the negated product.
  const Vector3 it = r.MultiplyVector(t);
  r.m[3][0] = -it.x; r.m[3][1] = -it.y; r.m[3][2] = -it.z;
  return r;
}

}  // namespace tovak::engine
