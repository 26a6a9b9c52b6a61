#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/SceneObject.h"
#include "platform/RoutineScheduler.h"
#include "platform/Services.h"
#include "platform/Time.h"

namespace tiedown {

class ComponentRegistry;

/// Owns every object of the running game, the frame's time and the routines.
///
/// Creation: objects made before `Start` (scene load) get their creation steps in `Start`,
/// in the order they were made; afterwards creation steps run inside the call that adds the
/// component. Destruction requests take effect at the end of the frame (`ProcessDestructions`);
/// until then the object stays fully usable.
class Scene {
 public:
  explicit Scene(Services& services);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Services& GetServices() const { return services_; }
  Log& GetLog() const { return services_.log; }
  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  RoutineScheduler& Routines() { return routines_; }

  /// A new active object at the root or as the last child of `parent`, at the parent's
  /// origin. `rect` gives it a `UIRect` instead of a plain transform.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr, bool rect = false);
  /// Requests destruction of the object and its descendants at the end of the frame.
  void Destroy(SceneObject& object);
  /// Requests destruction of one component (never the transform) at the end of the frame.
  void Destroy(Component& component);

  /// Runs the creation steps of everything made so far, in order of making.
  void Start();

  /// While one is open, creation steps of added components wait; closing the outermost batch
  /// runs them in order of adding. The loader builds a whole template this way so that every
  /// field and reference is in place before any creation step reads it.
  class CreationBatch {
   public:
    explicit CreationBatch(Scene& scene) : scene_(scene) { ++scene_.batchDepth_; }
    ~CreationBatch() {
      if (--scene_.batchDepth_ == 0 && scene_.started_) scene_.RunAwaitingCreation();
    }
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;

   private:
    Scene& scene_;
  };
  bool Started() const { return started_; }
  /// Quit steps of every created behaviour, then teardown: destruction steps in reverse
  /// order of creation (so the services created first, such as the message bus, are usable
  /// until the others are gone), then every object is freed. Idempotent.
  void Quit();
  bool Quitting() const { return quitting_; }

  const std::vector<Transform*>& Roots() const { return roots_; }
  std::size_t ObjectCount() const { return objects_.size(); }
  /// First object with this name, depth first over the roots in order.
  Ref<SceneObject> Find(const std::string& name, SubtreeSearch search = SubtreeSearch::IncludeInactive) const;

  /// Scene-wide component search in hierarchy order.
  template <class T>
  Ref<T> FindComponent(SubtreeSearch search = SubtreeSearch::ActiveOnly) const;
  template <class T>
  std::vector<Ref<T>> FindComponents(SubtreeSearch search = SubtreeSearch::ActiveOnly) const;

  /// Created behaviours in creation order; the frame loop walks a snapshot of its length.
  const std::vector<Behaviour*>& Behaviours() const { return behaviours_; }

  /// Carries out the destruction requests of this frame (frame-loop step).
  void ProcessDestructions();
  /// Every created behaviour gets the app pause or resume notice.
  void NotifyAppPause(bool paused);

  /// The registry that names component types for the loader and for messages; optional.
  const ComponentRegistry* Registry() const { return registry_; }
  void SetRegistry(const ComponentRegistry* registry) { registry_ = registry; }

 private:
  friend class SceneObject;
  friend class Transform;

  void OnComponentAdded(SceneObject& object, Component& component);
  void RunAwaitingCreation();
  void RunCreation(Behaviour& behaviour);
  void Reparent(Transform& child, Transform* parent);
  void OnActiveChanged(SceneObject& object);
  void RefreshActiveInTree(SceneObject& object, bool parentActive);
  void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const;
  void RunDestroyStep(Behaviour& behaviour);
  void Free(SceneObject& object);

  Services& services_;
  Time time_;
  RoutineScheduler routines_;
  const ComponentRegistry* registry_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Transform*> roots_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Behaviour*> awaitingStart_;
  std::vector<Ref<Object>> pendingDestruction_;
  int batchDepth_ = 0;
  bool started_ = false;
  bool quitting_ = false;
  bool tornDown_ = false;
};

template <class T>
Ref<T> Scene::FindComponent(SubtreeSearch search) const {
  for (Transform* root : roots_)
    if (auto found = root->GetSceneObject().FindInSubtree<T>(search)) return found;
  return {};
}

template <class T>
std::vector<Ref<T>> Scene::FindComponents(SubtreeSearch search) const {
  std::vector<Ref<T>> out;
  for (Transform* root : roots_)
    for (auto& r : root->GetSceneObject().FindAllInSubtree<T>(search)) out.push_back(std::move(r));
  return out;
}

}  // namespace tiedown
