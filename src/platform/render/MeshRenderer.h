#pragma once

#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/scene/Component.h"

namespace tiedown {

/// Draws one primitive mesh at its object's world pose with a list of material slots. The
/// slots hold shared materials: a file's material is shared by every renderer naming it, so
/// a local change takes a `Material::Copy` first.
class MeshRenderer : public Component {
 public:
  PrimitiveMesh mesh = PrimitiveMesh::Box;
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  bool enabled = true;
  bool castShadows = true;

  /// The first slot, or null when there is none.
  std::shared_ptr<Material> SharedMaterial() const;
  /// Puts `material` into the first slot, making the slot when there is none.
  void SetSharedMaterial(std::shared_ptr<Material> material);
};

}  // namespace tiedown
