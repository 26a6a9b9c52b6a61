#include "monetisation/AnalyticsManager.h"

#include "platform/analytics/AnalyticsServices.h"
#include "platform/scene/Scene.h"
#include "platform/services/AppServices.h"

namespace tiedown {

void AnalyticsManager::OnCreate() {
  SingletonBehaviour::OnCreate();
  // An empty version text has no first character: it is simply not a production version.
  const std::string& version = AppServicesOf(GetScene()).app.version;
  if (!version.empty() && version.front() == '1') productionVersion = true;
}

std::string AnalyticsManager::GetEventName(AnalyticsEvent analyticsEvent) const {
  for (const AnalyticsEventNames& entry : analyticsEventNames)
    if (entry.analyticsEvent == analyticsEvent) return entry.analyticsEventName;
  return {};
}

void AnalyticsManager::Send(AnalyticsEvent analyticsEvent, const EventParameters* fields) {
  Scene& scene = GetScene();
  const AppInfo& app = AppServicesOf(scene).app;
  const std::string name = GetEventName(analyticsEvent);
  if (name.empty()) {
    scene.GetLog().Warning("No such event name!");
    return;
  }
  if (app.developmentBuild) {
    scene.GetLog().Warning("Can't send analytic events in a development build.");
    return;
  }
  if (productionCheck && !productionVersion) {
    scene.GetLog().Warning("Can't send analytic. Non-production version code");
    return;
  }
  // Re-read per call: the app may point the services at other backends between events.
  AnalyticsServices& services = scene.GetServices().Require<AnalyticsServices>();
  IAnalyticsService& analytics = *services.analytics;
  IAppEventsSdk& appEvents = *services.appEvents;
  if (fields) {
    analytics.Report(name, *fields);
    // A level's start and end are the reports worth not losing to a closed app.
    if (analyticsEvent == AnalyticsEvent::LevelFinish || analyticsEvent == AnalyticsEvent::LevelStart) analytics.Flush();
    appEvents.LogAppEvent(name, std::nullopt, *fields);
  } else {
    analytics.Report(name);
    appEvents.LogAppEvent(name, std::nullopt, std::nullopt);
  }
  WriteLogLine(name, fields);
}

void AnalyticsManager::WriteLogLine(const std::string& eventName, const EventParameters* fields) {
  Scene& scene = GetScene();
  std::string body = "Event: " + eventName + ", Time: " + AppServicesOf(scene).clock.LocalText("%Y-%m-%d %H:%M:%S");
  if (fields) {
    body += "\n {";
    for (const auto& [key, value] : fields->Entries()) body += key + ":" + TextOf(value) + ",";
    if (body.ends_with(',')) body.pop_back();
    body += "}";
  }
  scene.GetLog().Info("<color=yellow>" + body + "</color>");
}

}  // namespace tiedown
