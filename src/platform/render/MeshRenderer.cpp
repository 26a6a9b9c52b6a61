/*
 * Reads and replaces the first material slot, leaving any further slots as they are.
 */
#include "platform/render/MeshRenderer.h"

namespace tiedown {

std::shared_ptr<Material> MeshRenderer::SharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  // A null material still makes a slot.
  if (sharedMaterials.empty()) {
    sharedMaterials.push_back(std::move(material));
  } else {
    sharedMaterials.front() = std::move(material);
  }
}

}  // namespace tiedown
