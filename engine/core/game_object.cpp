/*
 * Creates game objects, tracks whether they are active, finds them and delivers named messages to
 * their components. The engine owns the objects, so creation, component registration and
 * activation changes are passed on to it, and searches walk its object list. Whether an object is
 * active depends on its ancestors and is worked out on demand by climbing the parents, never
 * stored.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  Engine& e = Engine::Get();
  GameObject* go = e.NewObject(std::move(name), parent ? parent->gameObject()->scene() : &e.activeScene());
  if (parent) go->transform()->SetParent(parent, false);
  return go;
}

// The back pointer, the class and the place in the list are set before the engine is told, so a
// lookup made from there already finds the component. `cls` is kept by address and must outlive
// it.
void GameObject::Attach(std::unique_ptr<Component> c, const ComponentClass& cls) {
  c->gameObject_ = this;
  c->class_ = &cls;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  Engine::Get().Attached(*raw);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Debug::LogError("A game object's layer must lie in 0 to 31");
    return;
  }
  layer_ = layer;
}

// Inactive children are included. An invalid layer logs once per object and changes none.
void GameObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (Transform* t : transform_->children()) t->gameObject()->SetLayerRecursively(layer);
}

const GameObject* GameObject::ParentObject() const {
  const Transform* p = transform_->parent();
  return p ? p->gameObject() : nullptr;
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

// Compares the effective state before and after. Activating a child of an inactive parent changes
// its own flag and the hierarchy version, but both states are false, so no activation is reported.
// The version rises first, so caches checked during the activation already see the change.
void GameObject::SetActive(bool value) {
  if (activeSelf_ == value || destroying_) return;
  const bool was = activeInHierarchy();
  activeSelf_ = value;
  Engine::Get().HierarchyChanged();
  const bool now = activeInHierarchy();
  if (was != now) Engine::Get().ActivationChanged(*this, now);
}

void GameObject::Visit(bool includeInactive, const std::function<bool(const GameObject&)>& fn) const {
  // Depth first; fn returns false to stop.
  struct Walk {
    bool includeInactive;
    const std::function<bool(const GameObject&)>& fn;
    bool Go(const GameObject& g) const {
      // True here means carry on with the siblings: a dead or skipped inactive object takes its
      // whole subtree out of the walk without ending it. False from `fn` passes up through every
      // level and stops everything.
      if (!g.alive() || (!includeInactive && !g.activeInHierarchy())) return true;
      if (!fn(g)) return false;
      for (const Transform* t : g.transform()->children())
        if (!Go(*t->gameObject())) return false;
      return true;
    }
  };
  Walk{includeInactive, fn}.Go(*this);
}

// The first name may match an object at any depth, not just a root. If the rest of the path fails
// below one match, the search goes on to the next object of that name.
GameObject* GameObject::Find(std::string_view path) {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& g : Engine::Get().objects()) {
    if (!g->alive() || !g->activeInHierarchy() || g->name != first) continue;
    if (slash == std::string_view::npos) return g.get();
    // Checked again because an active ancestor says nothing about the object found below it.
    if (Transform* t = g->transform()->Find(path.substr(slash + 1)); t && t->gameObject()->activeInHierarchy())
      return t->gameObject();
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (const auto& g : Engine::Get().objects())
    if (g->alive() && g->tag == tag && g->activeInHierarchy()) return g.get();
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (const auto& g : Engine::Get().objects())
    if (g->alive() && g->tag == tag && g->activeInHierarchy()) out.push_back(g.get());
  return out;
}

void GameObject::SendMessage(std::string_view method) {
  if (!alive() || destroying_ || !activeInHierarchy()) return;
  // Indexed, with the size read anew each time, because a handler may add components and so move
  // the list's storage.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroying_) continue;
    if (const MethodTable* t = c->methods())
      if (const auto* fn = t->FindMessage(method)) (*fn)(*c);
  }
}

void GameObject::BroadcastMessage(std::string_view method) {
  if (!alive() || destroying_ || !activeInHierarchy()) return;
  // A handler may destroy this object at once; the handle then reads null and no member is touched
  // afterwards.
  Handle<GameObject> self(this);
  SendMessage(method);
  if (!self) return;
  // A copy, so handlers that re-parent or re-order children don't disturb the loop.
  const std::vector<Transform*> kids = transform_->children();
  for (Transform* t : kids)
    if (t->alive()) t->gameObject()->BroadcastMessage(method);
}

}  // namespace engine
