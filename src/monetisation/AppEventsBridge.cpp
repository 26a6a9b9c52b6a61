#include "monetisation/AppEventsBridge.h"

#include "platform/services/Services.h"

namespace tiedown {

void AppEventsBridge::OnCreate() {
  ManagedBehaviour::OnCreate();
  // Holds the services, not this component: the SDK may complete after the bridge is gone,
  // and the services outlive every scene that uses them.
  AnalyticsServices* services = &ServicesOf(GetScene()).analytics;
  onInitialised_ = [services] { services->appEvents->ReportActivation(); };
  Init();
}

void AppEventsBridge::Init() {
  IAppEventsSdk& sdk = *ServicesOf(GetScene()).analytics.appEvents;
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
