/*
 * Switches an object's own active flag and takes ownership of added components, leaving what
 * follows from either to the scene.
 */
#include "platform/scene/SceneObject.h"

#include "platform/scene/Scene.h"

namespace tiedown {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  if (scene_->RefuseWhileChangingActivation(*this, "SetActive")) return;
  activeSelf_ = active;
  scene_->OnActiveChanged(*this);
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  assert(component && "AddComponent needs a component");
  Component& ref = *component;
  // Owner and list entry are set before the scene is told, because creation steps may run inside
  // that call.
  ref.owner_ = this;
  components_.push_back(std::move(component));
  scene_->OnComponentAdded(*this, ref);
  return ref;
}

}  // namespace tiedown
