#include "monetisation/AppEventsBridge.h"

#include "platform/analytics/AnalyticsServices.h"
#include "platform/scene/Scene.h"

namespace tiedown {

void AppEventsBridge::OnCreate() {
  ManagedBehaviour::OnCreate();
  // Holds the services, not this component: the SDK may complete after the bridge is gone,
  // and the services outlive every scene that uses them.
  AnalyticsServices* services = &GetScene().GetServices().Require<AnalyticsServices>();
  onInitialised_ = [services] { services->appEvents->ReportActivation(); };
  Init();
}

void AppEventsBridge::Init() {
  IAppEventsSdk& sdk = *GetScene().GetServices().Require<AnalyticsServices>().appEvents;
  if (sdk.IsInitialised()) {
    sdk.ReportActivation();
    return;
  }
  sdk.Initialise(onInitialised_);
}

void AppEventsBridge::HandleAppPause(bool paused) {
  if (!paused) Init();
}

}  // namespace tiedown
