/*
 * Finds the store part by type, so the scene's services must provide it.
 */
#include "platform/services/StoreServices.h"

#include "platform/scene/Scene.h"

namespace tiedown {

StoreServices& StoreServicesOf(const Scene& scene) { return scene.GetServices().Require<StoreServices>(); }

}  // namespace tiedown
