#pragma once

#include "core/ManagedBehaviour.h"
#include "platform/analytics/IAppEventsSdk.h"

namespace tiedown {

/// Starts the app-events SDK and reports an activation at creation and at every return from
/// the background, once the SDK is ready; going to the background reports nothing. The one
/// completion it hands the SDK is made at creation and reused by every later request.
class AppEventsBridge final : public ManagedBehaviour {
 public:
  void OnCreate() override;
  /// Reports an activation when the SDK is ready, otherwise asks it to initialise and report
  /// one when it completes.
  void Init();
  /// A return from the background calls `Init`; going to the background does nothing.
  void HandleAppPause(bool paused) override;

 private:
  IAppEventsSdk::Completion onInitialised_;
};

}  // namespace tiedown
