#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/scene/UIRect.h"
#include "platform/scene/StepGuard.h"

namespace tiedown {
namespace {
// Calls fn on each behaviour the object has now. A step run on one may add components; those
// come after the count taken here (components are only appended; removal waits for the end of
// the frame), and their own creation already ran.
template <class Fn>
void ForEachBehaviourOf(const SceneObject& object, Fn&& fn) {
  const auto& components = object.Components();
  const std::size_t count = components.size();
  for (std::size_t i = 0; i < count; ++i)
    if (components[i]->IsBehaviour()) fn(static_cast<Behaviour&>(*components[i]));
}
}  // namespace

namespace {
// Which scenes manager lookups can answer for, per thread: the static `Instance` of a manager
// has no scene to ask, so the scene being worked on says who it is.
struct SceneStack {
  std::vector<Scene*> entered;
  std::vector<Scene*> started;
};
SceneStack& ThreadScenes() {
  thread_local SceneStack stack;
  return stack;
}
}  // namespace

Scene::Scene(SceneServices& services) : services_(services), routines_(time_, services.log) {}

Scene::~Scene() {
  // Game code (quit and destruction steps) must not run from a destructor, where an error
  // could not be reported and the owner may be half gone: the owner calls Quit first.
  assert((!started_ || tornDown_) && "a started scene was destroyed without Scene::Quit(): call Quit() first");
  std::erase(ThreadScenes().started, this);
  if (!tornDown_) Teardown();
}

Scene* Scene::Current() {
  const SceneStack& stack = ThreadScenes();
  if (!stack.entered.empty()) return stack.entered.back();
  return stack.started.empty() ? nullptr : stack.started.back();
}

Scene::Entered::Entered(Scene& scene) { ThreadScenes().entered.push_back(&scene); }
Scene::Entered::~Entered() { ThreadScenes().entered.pop_back(); }

const Scene::ManagerEntry* Scene::FindManager(const void* key) const {
  for (const ManagerEntry& entry : managers_)
    if (entry.key == key) return &entry;
  return nullptr;
}

void Scene::SetManager(const void* key, void* target, LifelinePtr life) {
  for (ManagerEntry& entry : managers_) {
    if (entry.key != key) continue;
    entry.target = target;
    entry.life = std::move(life);
    return;
  }
  managers_.push_back({key, target, std::move(life)});
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent, bool rect) {
  auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
  SceneObject& object = *owned;
  object.storageIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  std::unique_ptr<Transform> transform = rect ? std::make_unique<UIRect>() : std::make_unique<Transform>();
  transform->owner_ = &object;
  object.transform_ = transform.get();
  object.components_.push_back(std::move(transform));
  roots_.push_back(object.transform_);
  if (parent) Reparent(*object.transform_, parent);
  return object;
}

void Scene::OnComponentAdded(SceneObject& object, Component& component) {
  if (!component.IsBehaviour() || quitting_) return;
  Entered entered(*this);
  auto* behaviour = static_cast<Behaviour*>(&component);
  if (!started_ || batchDepth_ > 0) {
    awaitingStart_.push_back(behaviour);
  } else if (object.IsActiveInTree()) {
    RunCreation(*behaviour);
  }
}

void Scene::RunCreation(Behaviour& behaviour) {
  if (behaviour.created_ || behaviour.detached_) return;
  behaviour.created_ = true;
  behaviours_.push_back(&behaviour);
  GuardedStep(services_.log, behaviour, "creation", [&] { behaviour.HandleCreate(); });
  if (behaviour.enabled_ && behaviour.GetSceneObject().IsActiveInTree())
    GuardedStep(services_.log, behaviour, "enable", [&] { behaviour.HandleEnable(); });
}

void Scene::Start() {
  if (started_ || quitting_) return;
  started_ = true;
  ThreadScenes().started.push_back(this);
  if (batchDepth_ == 0) RunAwaitingCreation();
}

void Scene::CreationBatch::Close() {
  if (closed_) return;
  closed_ = true;
  if (--scene_.batchDepth_ == 0 && scene_.started_) scene_.RunAwaitingCreation();
}

void Scene::RunAwaitingCreation() {
  Entered entered(*this);
  {
    BusyScope busy(*this);
  // Creation steps may add components (and so more waiting ones): take them in turns.
    while (!awaitingStart_.empty() && !quitRequested_) {
      std::vector<Behaviour*> batch;
      std::swap(batch, awaitingStart_);
      for (Behaviour* b : batch) {
        if (b->detached_) continue;
        if (b->GetSceneObject().IsActiveInTree()) RunCreation(*b);
        // Behaviours on inactive objects get their creation step on first activation.
      }
    }
  }
  QuitIfRequested();
}

void Scene::Reparent(Transform& child, Transform* parent) {
  auto& from = child.parent_ ? child.parent_->children_ : roots_;
  std::erase(from, &child);
  child.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(&child);
  RefreshActiveInTree(child.GetSceneObject(), parent ? parent->GetSceneObject().IsActiveInTree() : true);
}

void Scene::OnActiveChanged(SceneObject& object) {
  Transform* parent = object.GetTransform().Parent();
  RefreshActiveInTree(object, parent ? parent->GetSceneObject().IsActiveInTree() : true);
}

bool Scene::RefuseWhileChangingActivation(const SceneObject& object, const char* what) const {
  if (!object.changingActivation_) return false;
  // The enable or disable steps of this object are running: flipping it again now would run
  // half its steps against the new state. Deferring the change is the caller's to choose.
  services_.log.Error(std::string(what) + " on '" + object.Name() +
                      "' refused: its enable or disable steps are running; defer it (ExecuteInOneFrame)");
  return true;
}

void Scene::RefreshActiveInTree(SceneObject& object, bool parentActive) {
  const bool active = parentActive && object.activeSelf_;
  if (active == object.activeInTree_) return;
  object.activeInTree_ = active;
  if (!active) ++object.deactivationEpoch_;
  struct Changing {
    SceneObject& o;
    explicit Changing(SceneObject& changing) : o(changing) { o.changingActivation_ = true; }
    ~Changing() { o.changingActivation_ = false; }
  } changing(object);
  ForEachBehaviourOf(object, [&](Behaviour& b) {
    if (active && !b.created_ && started_ && batchDepth_ == 0 && !quitting_) {
      RunCreation(b);
    } else if (b.created_ && b.enabled_ && !quitting_) {
      if (active) {
        GuardedStep(services_.log, b, "enable", [&] { b.HandleEnable(); });
      } else {
        GuardedStep(services_.log, b, "disable", [&] { b.HandleDisable(); });
      }
    }
  });
  std::vector<Transform*> children = object.transform_->children_;
  for (Transform* child : children) RefreshActiveInTree(child->GetSceneObject(), active);
}

void Scene::Destroy(SceneObject& object) {
  if (object.destructionPending_ || tornDown_) return;
  object.destructionPending_ = true;
  pendingDestruction_.push_back(RefTo<Object>(object));
}

void Scene::Destroy(Component& component) {
  if (tornDown_) return;
  if (&component == &component.GetTransform()) {
    assert(!"Destroy(Component&) was given a transform: destroy its object instead");
    return;
  }
  pendingDestruction_.push_back(RefTo<Object>(component));
}

void Scene::CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const {
  out.push_back(&root);
  for (Transform* child : root.transform_->children_) CollectSubtree(child->GetSceneObject(), out);
}

void Scene::RunDestroyStep(Behaviour& b) {
  if (!b.created_ || b.destroyStepDone_) return;
  b.destroyStepDone_ = true;
  if (b.enabled_ && b.GetSceneObject().IsActiveInTree() && !quitting_)
    GuardedStep(services_.log, b, "disable", [&] { b.HandleDisable(); });
  GuardedStep(services_.log, b, "destruction", [&] { b.HandleDestroy(); });
}

void Scene::RunSubtreeDestroySteps(SceneObject& root) {
  // Steps may move objects out of the subtree (a pool parks its effects), create objects in
  // it or add components to it. Each round walks the tree as it stands and skips what has
  // left it; rounds repeat until one runs no step, so what arrived late gets its steps too.
  std::vector<SceneObject*> subtree;
  bool ranAny = true;
  while (ranAny) {
    ranAny = false;
    subtree.clear();
    CollectSubtree(root, subtree);
    for (SceneObject* o : subtree) {
      if (o != &root && !o->transform_->IsChildOf(*root.transform_)) continue;
      ForEachBehaviourOf(*o, [&](Behaviour& b) {
        if (!b.created_ || b.destroyStepDone_) return;
        RunDestroyStep(b);
        ranAny = true;
      });
    }
  }
}

void Scene::DestroyObjectNow(SceneObject& object, std::vector<std::unique_ptr<SceneObject>>& graveyard) {
  RunSubtreeDestroySteps(object);
  // Freed by the structure that stands now; only the root is linked from outside the subtree.
  auto& siblings = object.transform_->parent_ ? object.transform_->parent_->children_ : roots_;
  std::erase(siblings, object.transform_);
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  for (SceneObject* o : subtree) {
    Free(*o);
    const std::size_t index = o->storageIndex_;
    std::swap(objects_[index], objects_.back());
    objects_[index]->storageIndex_ = index;
    graveyard.push_back(std::move(objects_.back()));
    objects_.pop_back();
  }
}

void Scene::DestroyComponentNow(Component& component, std::vector<std::unique_ptr<Component>>& graveyard) {
  if (component.IsBehaviour()) {
    auto& b = static_cast<Behaviour&>(component);
    RunDestroyStep(b);
    b.detached_ = true;
  }
  component.MarkDead();
  auto& list = component.owner_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
  if (it != list.end()) {
    graveyard.push_back(std::move(*it));
    list.erase(it);
  }
}

void Scene::Free(SceneObject& object) {
  object.destructionPending_ = true;
  for (const auto& c : object.components_) {
    c->MarkDead();
    if (c->IsBehaviour()) static_cast<Behaviour*>(c.get())->detached_ = true;
  }
  object.MarkDead();
}

void Scene::ProcessDestructions() {
  if (pendingDestruction_.empty()) return;
  Entered entered(*this);
  std::vector<std::unique_ptr<SceneObject>> graveyard;
  std::vector<std::unique_ptr<Component>> componentGraveyard;
  {
    BusyScope busy(*this);
    // Destruction steps may request more destruction; those are carried out in this pass too.
    while (!pendingDestruction_.empty()) {
      std::vector<Ref<Object>> batch;
      std::swap(batch, pendingDestruction_);
      for (const Ref<Object>& ref : batch) {
        Object* target = ref.TryGet();
        if (!target) continue;
        if (auto* object = dynamic_cast<SceneObject*>(target)) {
          DestroyObjectNow(*object, graveyard);
        } else if (auto* component = dynamic_cast<Component*>(target)) {
          DestroyComponentNow(*component, componentGraveyard);
        }
      }
    }
    std::erase_if(behaviours_, [](Behaviour* b) { return b->detached_; });
    std::erase_if(awaitingStart_, [](Behaviour* b) { return b->detached_; });
  }
  // The graveyards free here, after every list has let go; component destructors run no
  // game code.
  QuitIfRequested();
}

void Scene::NotifyAppPause(bool paused) {
  if (quitting_) return;
  Entered entered(*this);
  {
    BusyScope busy(*this);
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Behaviour* b = behaviours_[i];
      if (b->detached_) continue;
      GuardedStep(services_.log, *b, paused ? "app pause" : "app resume", [&] { b->HandleAppPause(paused); });
    }
  }
  QuitIfRequested();
}

Ref<SceneObject> Scene::Find(const std::string& name, SubtreeSearch search) const {
  Ref<SceneObject> found;
  for (Transform* root : roots_) {
    root->GetSceneObject().Walk(search == SubtreeSearch::IncludeInactive, [&](const SceneObject& o) {
      if (found) return false;
      if (o.Name() == name) found = RefTo(const_cast<SceneObject&>(o));
      return !found;
    });
    if (found) break;
  }
  return found;
}

void Scene::Quit() {
  if (quitting_) return;
  if (busyDepth_ > 0) {
    quitRequested_ = true;
    return;
  }
  quitting_ = true;
  Entered entered(*this);
  std::vector<Behaviour*> snapshot = behaviours_;
  for (Behaviour* b : snapshot)
    if (!b->detached_) GuardedStep(services_.log, *b, "quit", [&] { b->HandleQuit(); });
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
    if (!(*it)->detached_) RunDestroyStep(**it);
  Teardown();
}

void Scene::QuitIfRequested() {
  if (quitRequested_ && busyDepth_ == 0) {
    quitRequested_ = false;
    Quit();
  }
}

void Scene::Teardown() {
  quitting_ = true;
  tornDown_ = true;
  std::erase(ThreadScenes().started, this);
  for (const auto& o : objects_) Free(*o);
  behaviours_.clear();
  awaitingStart_.clear();
  pendingDestruction_.clear();
  managers_.clear();
  roots_.clear();
  objects_.clear();
}

}  // namespace tiedown
