#pragma once
// 4x4 float matrix, column-major storage (m[col * 4 + row]) so it goes to GL as is.
#include <array>

#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"

namespace engine {

struct Matrix4x4 {
  std::array<float, 16> m{};

  static Matrix4x4 identity();
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  static Matrix4x4 Translate(Vector3 t);
  static Matrix4x4 Rotate(Quaternion r);
  static Matrix4x4 Scale(Vector3 s);
  // Perspective projection for a camera looking along +Z (left-handed view space) into GL clip space.
  static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  float& operator()(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
  float operator()(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }
  Vector4 GetColumn(int c) const { return {(*this)(0, c), (*this)(1, c), (*this)(2, c), (*this)(3, c)}; }
  Vector3 GetPosition() const { return {(*this)(0, 3), (*this)(1, 3), (*this)(2, 3)}; }

  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  Vector3 MultiplyPoint(Vector3 p) const;        // with the projective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;     // affine only
  Vector3 MultiplyVector(Vector3 v) const;       // no translation
  Vector4 operator*(Vector4 v) const;
  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
};

}  // namespace engine
