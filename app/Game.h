#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/localads/AdFrameHook.h"
#include "platform/localads/LocalAdSdk.h"
#include "platform/localads/LocalAdSdkSettings.h"
#include "platform/analytics/JsonLinesAnalyticsService.h"
#include "platform/analytics/JsonLinesAppEventsSdk.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/scene/FrameLoop.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/PhysicsPointerHitTest.h"
#include "platform/audio/OpenAlAudioDevice.h"
#include "platform/scene/Scene.h"
#include "platform/haptics/IHaptics.h"
#include "platform/services/Services.h"
#include "platform/log/StdoutLogSink.h"
#include "platform/ui/UiSystem.h"
#include "platform/gl/OffscreenRenderer.h"
#include "platform/render/DrawList2D.h"
#include "platform/app/IUrlOpener.h"
#include "platform/log/LogHistory.h"
#include "ScreenCapturer.h"

namespace tiedown {

class GlRenderer;

/// The composition root: the services, the player's store, the registry, the assets and the
/// one scene, wired together and torn down in the right order.
class Game {
 public:
  struct Options {
    std::filesystem::path assetDir = TIEDOWN_ASSET_DIR;
    std::filesystem::path dataDir;  // empty: the default data folder
    std::string scene = "scenes/game.scene.json";
    bool showDebugLog = false;
    /// Sound through the machine's sound card and rumble on game controllers; otherwise (and
    /// when they cannot be opened) the recording backends.
    bool realOutputs = false;
    std::optional<std::uint64_t> seed;
    /// The player's store is what the data folder's file holds, read into memory and never
    /// written back: the plays the level tools fork from one loaded game then share no open
    /// database.
    bool storeInMemory = false;
    /// The size of screenshots, in pixels.
    int screenshotWidth = 1080;
    int screenshotHeight = 1920;
    /// The local ad SDK's settings given on the command line (after its file and the
    /// environment).
    std::vector<std::pair<std::string, std::string>> adSettings;
    /// A file holding the ad SDK key; without one the key comes from TIEDOWN_AD_SDK_KEY.
    std::optional<std::filesystem::path> adSdkKeyFile;
    /// How the environment is read (the key and the TIEDOWN_AD_* settings); tests give their
    /// own so that the machine's environment does not reach them.
    LocalAdSdkSettings::EnvironmentLookup environment = [](const char* name) -> const char* { return std::getenv(name); };
  };

  static constexpr float kHeadlessFrame = 1.0f / 60.0f;

  explicit Game(Options options);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  /// Opens the store and loads the scene; the error names the broken file.
  Result<void> Load();

  void Frames(int count) { loop_->AdvanceFrames(count, kHeadlessFrame); }
  /// One frame of `realDeltaSeconds`, as a window's loop runs them.
  void Advance(float realDeltaSeconds) { loop_->Advance(realDeltaSeconds); }
  void Seconds(double seconds) { loop_->AdvanceSeconds(seconds, kHeadlessFrame); }
  void AppPause(bool paused) { loop_->AppPause(paused); }
  /// What draws each frame (step 8 of the frame loop), after the UI and the ads' overlay have
  /// filled the overlay's list: a window's renderer; none headless. It must outlive the game or
  /// be withdrawn (null) first.
  void SetRenderer(IRenderer* renderer);
  /// The same for a window's GL renderer, which in-game screenshots then draw with: into an
  /// image of its target's size times the scale, at full quality, in the window's context.
  /// Without one they draw offscreen at the screenshot size times the scale.
  void SetWindowRenderer(GlRenderer* renderer);
  /// Draws the scene as it stands offscreen at the screenshot size and writes it as a PNG
  /// file. The offscreen GL is made at the first screenshot, so runs that take none never
  /// need it; the error says what is missing or which file could not be written.
  Result<void> Screenshot(const std::filesystem::path& file);
  /// Quit steps, teardown, the store folded to its main file and the analytics written out.
  /// Idempotent.
  void Quit();

  Services& GetServices() { return services_; }
  /// The screen overlay the UI fills each frame and the renderer draws over the world; the
  /// scene's services provide it too (`Find<DrawList2D>`).
  DrawList2D& Overlay() { return ui_.DrawList(); }
  Scene& GetScene() { return *scene_; }
  AssetDatabase& Assets() { return assets_; }
  UiSystem& Ui() { return ui_; }
  /// The recent log lines, which the in-game console shows.
  const LogHistory& History() const { return history_; }
  /// The local ad SDK, made by `Load`; null before.
  LocalAdSdk* AdSdk() { return adSdk_.get(); }

 private:
  /// The deployment's ad SDK key, the local SDK and its place in the frame loop.
  void LoadAds();

  Options options_;
  Services services_;
  StdoutLogSink stdoutSink_;
  std::unique_ptr<IKeyValueStore> store_;
  std::unique_ptr<JsonLinesAnalyticsService> analytics_;
  std::unique_ptr<JsonLinesAppEventsSdk> appEvents_;
  // Declared before the scene, so they outlive every source and request in it.
  std::unique_ptr<OpenAlAudioDevice> audioDevice_;
  std::unique_ptr<IHaptics> haptics_;
  PhysicsWorld physics_;
  // Pointer events reach the UI first, and colliders (through a ray from the camera into the
  // physics world) only where no UI takes them.
  PhysicsPointerHitTest pointerHits_{physics_};
  UiSystem ui_{services_.input, pointerHits_};
  ComponentRegistry registry_;
  AssetDatabase assets_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<FrameLoop> loop_;
  // Made by Load, which knows the data folder; withdrawn from the services after the scene.
  std::unique_ptr<LocalAdSdk> adSdk_;
  std::unique_ptr<AdFrameHook> adHook_;
  IRenderer* nextRenderer_ = nullptr;
  std::unique_ptr<OffscreenRenderer> offscreen_;
  GlRenderer* windowRenderer_ = nullptr;
  LogHistory history_;
  // A window opens addresses in the browser; a headless run logs them.
  std::unique_ptr<IUrlOpener> urlOpener_;
  ScreenCapturer capturer_{services_.log, [this](int scale) { return DrawScreen(scale); }};
  bool quit_ = false;

  /// The scene as it stands, drawn offscreen at `width` x `height`.
  Result<PngImage> DrawOffscreen(int width, int height);
  /// The screen at `scaleFactor` times its size: the window's, else the screenshot size.
  Result<PngImage> DrawScreen(int scaleFactor);
};

}  // namespace tiedown
