/*
 * Keeps the tree of transforms and works out world matrices and rotations only when they are read.
 * The local position, rotation and scale are the source of truth; setters that take world values
 * convert them through the parent first. A change goes through Moved, which marks the subtree
 * dirty, and the next read recomputes the node and its dirty ancestors. Changes to the tree are
 * also reported to the engine, which handles scene moves and activation.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

Transform::Transform() { updates_ = false; }

void Transform::Moved() {
  // Counts each local change, whereas version_ goes up only when a clean transform turns dirty.
  ++localVersion_;
  MarkDirty();
}

void Transform::MarkDirty() {
  hasChanged = true;
  // Already waiting to recompute: its whole subtree was marked when it last became dirty, and
  // nothing below has been read since (reading any of it recomputes this one too), so another
  // move tells them nothing new. A body's visuals moved by physics and interpolation several
  // times a frame are then walked once, not at every move.
  if (dirty_) return;
  dirty_ = true;
  ++version_;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::Recompute() const {
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  if (parent_) {
    // Reading the parent recomputes it first if needed, so a clean transform never sits below a
    // dirty one. MarkDirty relies on this when it stops early.
    localToWorld_ = parent_->localToWorldMatrix() * local;
    // Normalized so that rounding errors don't build up along a deep chain.
    worldRotation_ = Quaternion::Normalize(parent_->rotation() * localRotation_);
  } else {
    localToWorld_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  if (dirty_) Recompute();
  return localToWorld_;
}

Vector3 Transform::position() const { return localToWorldMatrix().GetPosition(); }

Quaternion Transform::rotation() const {
  if (dirty_) Recompute();
  return worldRotation_;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  Moved();
}

void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = Quaternion::Normalize(q);
  Moved();
}

void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  Moved();
}

void Transform::SetPosition(Vector3 p) {
  // With a parent at (10, 0, 0) scaled by 2, world (14, 0, 0) is stored as local (2, 0, 0): 14 -
  // 10 = 4, then 4 / 2.
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

// Sets both fields before a single Moved, so localVersion_ goes up once instead of twice.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = Quaternion::Normalize(q);
  }
  Moved();
}

// Multiplies the scales axis by axis and ignores rotation, so under a rotated, unevenly scaled
// parent it is only an approximation.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
  return s;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  // Undo the chain from the root down: cheaper and better conditioned than a general inverse.
  const Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
  const Vector3 d = Quaternion::Inverse(localRotation_) * (local - localPosition_);
  // An axis scaled to 0 has no inverse; it gives 0 rather than infinity or NaN.
  auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {div(d.x, localScale_.x), div(d.y, localScale_.y), div(d.z, localScale_.z)};
}

// Like InverseTransformPoint but without subtracting positions: a vector is rotated and scaled,
// not moved.
Vector3 Transform::InverseTransformVector(Vector3 v) const {
  const Vector3 local = parent_ ? parent_->InverseTransformVector(v) : v;
  const Vector3 d = Quaternion::Inverse(localRotation_) * local;
  auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {div(d.x, localScale_.x), div(d.y, localScale_.y), div(d.z, localScale_.z)};
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
  SetPosition(position() + (relativeTo == Space::World ? delta : TransformDirection(delta)));
}

void Transform::Rotate(Vector3 eulerDeg, Space relativeTo) {
  const Quaternion r = Quaternion::Euler(eulerDeg);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the transform's own axes; on the left, as in the other
    // branch, about the world's.
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::Rotate(Vector3 axis, float angleDeg, Space relativeTo) {
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angleDeg, axis));
  } else {
    SetRotation(Quaternion::AngleAxis(angleDeg, axis) * rotation());
  }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angleDeg) {
  const Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
  // Rotates the offset from the point, then adds the point back. Half a turn about y around (1, 0,
  // 0) takes (3, 0, 0) to (-1, 0, 0), and the object turns by the same amount.
  SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  const Vector3 d = target - position();
  // Closer than about a millionth of a unit there is no usable direction, so the rotation stays as
  // it was.
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// Only unlinks the two sides and leaves the cached matrices alone; SetParent calls Moved once the
// new parent is set.
void Transform::Detach() {
  if (!parent_) return;
  Engine::Get().HierarchyChanged();
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Refuse cycles: a transform cannot become a child of its own descendant.
  if (newParent && newParent->IsChildOf(*this)) return;
  // World values and the active state must be read before Detach, because lossyScale and
  // activeInHierarchy depend on the parent. Reading the position also clears the dirty flag, so
  // the later Moved reaches the whole subtree.
  const Vector3 wp = position();
  const Quaternion wr = rotation();
  const Vector3 ws = lossyScale();
  GameObject* go = gameObject();
  const bool wasActive = go->activeInHierarchy();
  Detach();
  // Detach reports nothing for a transform that had no parent, so the change is reported here too.
  Engine::Get().HierarchyChanged();
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(this);
    // Objects belong to their root's scene.
    if (go->scene_ != newParent->gameObject()->scene_) Engine::Get().MoveToScene(*go, *newParent->gameObject()->scene_);
  }
  if (worldPositionStays) {
    if (newParent) {
      localPosition_ = newParent->InverseTransformPoint(wp);
      localRotation_ = Quaternion::Normalize(Quaternion::Inverse(newParent->rotation()) * wr);
      const Vector3 ps = newParent->lossyScale();
      // Where the parent's scale is 0 the world scale is kept as the local one. Otherwise a world
      // scale of 6 under a parent scaled by 2 becomes 3.
      auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
      localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  // Needed even when the local values are unchanged, since the world matrix now comes from another
  // parent.
  Moved();
  // Moving under an inactive parent deactivates (and the reverse activates) the subtree.
  const bool nowActive = go->activeInHierarchy();
  // Comes last, so whatever reacts to the activation sees the final parent and pose.
  if (wasActive != nowActive) Engine::Get().ActivationChanged(*go, nowActive);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& sib = parent_->children_;
  // The position in the parent's child list; a root reports 0.
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  Engine::Get().HierarchyChanged();
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after the removal, so the size counts only the other siblings: among four children,
  // index 9 becomes 3, the last place. SetAsLastSibling relies on this clamp.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

// Walks one level per path part, taking the first child with that name: "arm/hand" looks for "arm"
// among the children, then "hand" below it. A trailing slash is ignored, an empty path gives null,
// and a missing part ends the search without trying another child of the same name.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* c : t->children_)
      if (c->gameObject()->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return t == this ? nullptr : const_cast<Transform*>(t);
}

// Searches depth first: a child is tested, then its whole subtree, before the next sibling. A deep
// match under the first child therefore wins over a direct second child.
Transform* Transform::FindDeep(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->gameObject()->name == name) return c;
    if (Transform* d = c->FindDeep(name)) return d;
  }
  return nullptr;
}

}  // namespace engine
