#include "monetisation/MonetisationComponents.h"

#include "monetisation/AnalyticsManager.h"
#include "monetisation/AppEventsBridge.h"
#include "platform/assets/ComponentRegistry.h"

namespace tiedown {

void RegisterMonetisationComponents(ComponentRegistry& registry) {
  registry.Enum<AnalyticsEvent>("AnalyticsEvent");
  registry.Record<AnalyticsEventNames>("AnalyticsEventNames")
      .Field("analyticsEvent", &AnalyticsEventNames::analyticsEvent)
      .Field("analyticsEventName", &AnalyticsEventNames::analyticsEventName);
  registry.Component<AnalyticsManager>("AnalyticsManager")
      .Field("analyticsEventNames", &AnalyticsManager::analyticsEventNames)
      .Field("productionCheck", &AnalyticsManager::productionCheck)
      .Field("productionVersion", &AnalyticsManager::productionVersion);
  registry.Component<AppEventsBridge>("AppEventsBridge");
}

}  // namespace tiedown
