#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/RoutineScheduler.h"
#include "platform/scene/SceneServices.h"
#include "platform/scene/Time.h"

namespace tiedown {

class ComponentRegistry;

/// Owns every object of the running game, the frame's time and the routines.
///
/// Creation: objects made before `Start` (scene load) get their creation steps in `Start`,
/// in the order they were made; afterwards creation steps run inside the call that adds the
/// component. Destruction requests take effect at the end of the frame (`ProcessDestructions`);
/// until then the object stays fully usable.
///
/// Passes (a frame, `Start`, a creation batch, destructions, the app-pause notice) mark the
/// scene busy: a `Quit` asked for while it is busy takes effect when the outermost pass ends,
/// so no pass ever walks freed objects. Teardown is the explicit `Quit`; the destructor runs
/// no game code (it frees what is left without steps, and asserts that `Quit` ran first).
///
/// Several scenes may live in one thread (tests, level tools): each keeps its own
/// one-instance managers, and `Current` says which scene a manager lookup answers for.
class Scene {
 public:
  explicit Scene(SceneServices& services);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  SceneServices& GetServices() const { return services_; }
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

  /// While one is open, creation steps of added components wait; `Close` on the outermost
  /// batch runs them in order of adding. The loader builds a whole template this way so that
  /// every field and reference is in place before any creation step reads it. A batch left
  /// without `Close` (an early return) keeps its components waiting for the next batch to
  /// close or for `Start`; the destructor never runs game code.
  class CreationBatch {
   public:
    explicit CreationBatch(Scene& scene) : scene_(scene) { ++scene_.batchDepth_; }
    ~CreationBatch() {
      if (!closed_) --scene_.batchDepth_;
    }
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;
    /// Ends the batch; the outermost one runs the waiting creation steps of a started scene.
    void Close();

   private:
    Scene& scene_;
    bool closed_ = false;
  };
  bool Started() const { return started_; }
  /// Quit steps of every created behaviour, then teardown: destruction steps in reverse
  /// order of creation (so the services created first, such as the message bus, are usable
  /// until the others are gone), then every object is freed. Idempotent. Asked for while a
  /// pass is running (from a step, a routine, a reaction), it waits for the end of that pass.
  void Quit();
  /// True from the moment a quit is asked for, deferred or not.
  bool Quitting() const { return quitting_ || quitRequested_; }
  /// A frame or another pass is walking the scene.
  bool Busy() const { return busyDepth_ > 0; }

  /// The scene that manager lookups answer for: the innermost one being advanced, started,
  /// built or torn down on this thread; outside of those, the most recently started scene
  /// that has not quit. Null when there is none.
  static Scene* Current();
  /// Makes `scene` the current one for as long as it lives (nests).
  class Entered {
   public:
    explicit Entered(Scene& scene);
    ~Entered();
    Entered(const Entered&) = delete;
    Entered& operator=(const Entered&) = delete;
  };

  /// One-instance managers of this scene, by a key unique to each manager type.
  struct ManagerEntry {
    const void* key = nullptr;
    void* target = nullptr;
    LifelinePtr life;
  };
  /// The entry for `key`, or null when no manager of that kind registered in this scene.
  const ManagerEntry* FindManager(const void* key) const;
  /// Registers (or replaces) the manager for `key`.
  void SetManager(const void* key, void* target, LifelinePtr life);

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

  /// Carries out the destruction requests of this frame (frame-loop step). Follows the tree
  /// as the destruction steps leave it: an object that a step moves out of a dying subtree
  /// lives on; one created or moved into it is destroyed with it, destruction steps included.
  void ProcessDestructions();
  /// Every created behaviour gets the app pause or resume notice.
  void NotifyAppPause(bool paused);

  /// The registry that names component types for the loader and for messages; optional.
  const ComponentRegistry* Registry() const { return registry_; }
  void SetRegistry(const ComponentRegistry* registry) { registry_ = registry; }

 private:
  friend class SceneObject;
  friend class Transform;
  friend class FrameLoop;

  /// Marks a pass; the outermost one to end carries out a deferred quit.
  class BusyScope {
   public:
    explicit BusyScope(Scene& scene) : scene_(scene) { ++scene_.busyDepth_; }
    ~BusyScope() { --scene_.busyDepth_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    Scene& scene_;
  };
  /// Runs a quit that was asked for during a pass, once no pass is running.
  void QuitIfRequested();
  void Teardown();

  void OnComponentAdded(SceneObject& object, Component& component);
  void RunAwaitingCreation();
  void RunCreation(Behaviour& behaviour);
  void Reparent(Transform& child, Transform* parent);
  void OnActiveChanged(SceneObject& object);
  void RefreshActiveInTree(SceneObject& object, bool parentActive);
  void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const;
  void RunDestroyStep(Behaviour& behaviour);
  void RunSubtreeDestroySteps(SceneObject& root);
  void DestroyObjectNow(SceneObject& object, std::vector<std::unique_ptr<SceneObject>>& graveyard);
  void DestroyComponentNow(Component& component, std::vector<std::unique_ptr<Component>>& graveyard);
  void Free(SceneObject& object);
  bool RefuseWhileChangingActivation(const SceneObject& object, const char* what) const;

  SceneServices& services_;
  Time time_;
  RoutineScheduler routines_;
  const ComponentRegistry* registry_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Transform*> roots_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Behaviour*> awaitingStart_;
  std::vector<Ref<Object>> pendingDestruction_;
  std::vector<ManagerEntry> managers_;
  int batchDepth_ = 0;
  int busyDepth_ = 0;
  bool started_ = false;
  bool quitting_ = false;
  bool quitRequested_ = false;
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
