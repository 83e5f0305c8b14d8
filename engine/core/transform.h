#pragma once
// Position, rotation and scale of an object, relative to its parent, with children in order.
// World values are cached and recomputed when the object or an ancestor moves.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  Transform();

  Vector3 position() const;
  void SetPosition(Vector3 p);
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);
  // World scale, ignoring any skew a rotated non-uniform parent brings.
  Vector3 lossyScale() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const;
  // Directions turn but keep their length; vectors are also scaled.
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(Vector3 v) const;

  void Translate(Vector3 delta, Space relativeTo = Space::Self);
  void Rotate(Vector3 eulerDeg, Space relativeTo = Space::Self);
  void Rotate(Vector3 axis, float angleDeg, Space relativeTo = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float angleDeg);
  void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());
  void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

  Transform* parent() const { return parent_; }
  Transform* root();
  // Keeps the world pose by default; with worldPositionStays false the local values are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& other) const;  // true for itself too
  void DetachChildren();
  // A direct child by name, or a path of names below this transform ("Body/Wheels/FL").
  Transform* Find(std::string_view nameOrPath) const;
  // Any descendant by name, depth first.
  Transform* FindDeep(std::string_view name) const;

  // Set whenever the pose of this transform or an ancestor changes; cleared by whoever watches it,
  // once it has read the pose (moves before that read count as one).
  bool hasChanged = true;

  // Counters that only grow: `version` whenever the world pose changed since it was last read (a
  // move of this transform or of an ancestor; moves between two reads count once), `localVersion`
  // with every change of its own local values or parent. Whoever mirrors poses elsewhere (the
  // physics world) compares them to skip what did not move. Reading `version` reads the pose.
  uint32_t version() const {
    if (dirty_) Recompute();
    return version_;
  }
  uint32_t localVersion() const { return localVersion_; }

 private:
  friend class GameObject;
  friend class Engine;
  void Moved();  // the local values or the parent changed
  void MarkDirty();
  void Detach();
  void Recompute() const;

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Matrix4x4 localToWorld_;
  mutable Quaternion worldRotation_;
  mutable bool dirty_ = true;
  uint32_t version_ = 0;
  uint32_t localVersion_ = 0;
};

}  // namespace engine
