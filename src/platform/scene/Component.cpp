/*
 * Reaches the transform, scene and object reference through owner_, which must already be set; the
 * type name comes from the component's dynamic type.
 */
#include "platform/scene/Component.h"

#include <typeinfo>

#include "platform/scene/SceneObject.h"
#include "platform/base/TypeName.h"

namespace tiedown {

Transform& Component::GetTransform() const { return owner_->GetTransform(); }
Scene& Component::GetScene() const { return owner_->GetScene(); }
Ref<SceneObject> Component::SceneObjectRef() const { return owner_->SelfRef(); }
std::string Component::TypeName() const { return Demangle(typeid(*this)); }

}  // namespace tiedown
