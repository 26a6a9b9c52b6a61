/*
 * Keeps the attempt state in the scene's manager table under the interface's type key, so readers
 * need not know the providing class.
 */
#include "core/IAttemptState.h"

#include "platform/base/TypeKey.h"
#include "platform/scene/Scene.h"

namespace tiedown {

Ref<IAttemptState> CurrentAttemptState() {
  const Scene* scene = Scene::Current();
  const Scene::ManagerEntry* entry = scene ? scene->FindManager(TypeKey<IAttemptState>()) : nullptr;
  if (!entry) return {};
  // The cast is unchecked: it relies on the entry having been stored from an `IAttemptState*`, as
  // below.
  return Ref<IAttemptState>(static_cast<IAttemptState*>(entry->target), entry->life);
}

void ProvideAttemptState(Scene& scene, IAttemptState& state, const LifelinePtr& life) {
  const Scene::ManagerEntry* entry = scene.FindManager(TypeKey<IAttemptState>());
  // A dead entry is replaced, and the same state may register again.
  if (entry && entry->life->alive && entry->target != &state) return;
  scene.SetManager(TypeKey<IAttemptState>(), &state, life);
}

}  // namespace tiedown
