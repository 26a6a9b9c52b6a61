/*
 * Finds the app part by type in the scene's registered services.
 */
#include "platform/services/AppServices.h"

#include "platform/scene/Scene.h"

namespace tiedown {

AppServices& AppServicesOf(const Scene& scene) { return scene.GetServices().Require<AppServices>(); }

}  // namespace tiedown
