#pragma once

#include "platform/analytics/IAnalyticsService.h"
#include "platform/analytics/IAppEventsSdk.h"
#include "platform/analytics/RecordingAnalyticsService.h"
#include "platform/analytics/RecordingAppEventsSdk.h"

namespace tiedown {

/// Where analytics events go. Both start on the recording doubles, so every scene runs without
/// touching the disk; the app points them at the JSON Lines backends of the data folder. The
/// pointed-to backends must outlive the scene.
struct AnalyticsServices {
  RecordingAnalyticsService recordingAnalytics;
  IAnalyticsService* analytics = &recordingAnalytics;
  RecordingAppEventsSdk recordingAppEvents;
  IAppEventsSdk* appEvents = &recordingAppEvents;

  /// Sends what both have buffered (the app going to the background, the quit).
  void Flush() {
    analytics->Flush();
    appEvents->Flush();
  }
};

}  // namespace tiedown
