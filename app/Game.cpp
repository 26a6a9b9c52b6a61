#include "Game.h"

#include <algorithm>
#include <cassert>
#include <fstream>
#include <sstream>

#include "GameRegistry.h"
#include "platform/store/PlayerStore.h"
#include "platform/assets/SceneFile.h"
#include "platform/app/LoggingUrlOpener.h"
#include "platform/app/SystemUrlOpener.h"
#include "platform/haptics/DeviceHaptics.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/ImageFramebuffer.h"
#include "platform/gl/PngImage.h"

namespace tiedown {
namespace {

// An SDK key is 86 characters; a file much larger than that is not a key file, and a device
// such as /dev/zero never ends at all, so no more than this is ever read.
constexpr std::size_t kMaxAdSdkKeyFileBytes = 4096;

// The key file's text without its line end. A folder, an unreadable file or one too large to
// hold a key is one warning naming the file, and no key. Nothing here says what the file holds.
std::string ReadAdSdkKeyFile(const std::filesystem::path& file, Log& log) {
  const std::string shown = file.string();
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    log.Warning("Ad SDK key file " + shown + " is a folder, not a file; the game runs without ads");
    return {};
  }
  std::ifstream in(file, std::ios::binary);
  std::string key(kMaxAdSdkKeyFileBytes + 1, '\0');
  if (in) in.read(key.data(), static_cast<std::streamsize>(key.size()));
  if (!in && !in.eof()) {
    log.Warning("Ad SDK key file " + shown + " could not be read");
    return {};
  }
  key.resize(static_cast<std::size_t>(in.gcount()));
  if (key.size() > kMaxAdSdkKeyFileBytes) {
    log.Warning("Ad SDK key file " + shown + " is larger than " + std::to_string(kMaxAdSdkKeyFileBytes / 1024) +
                " KiB, too large to hold an SDK key; it is not read and the game runs without ads");
    return {};
  }
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' ')) key.pop_back();
  return key;
}

}  // namespace

Game::Game(Options options)
    : options_(std::move(options)),
      stdoutSink_(options_.showDebugLog),
      assets_(options_.assetDir, registry_),
      scene_(std::make_unique<Scene>(services_)),
      loop_(std::make_unique<FrameLoop>(*scene_)) {
  services_.log.AddSink(stdoutSink_);
  services_.log.AddSink(history_);
  services_.Provide<LogHistory>(&history_);
  if (options_.realOutputs) urlOpener_ = MakeSystemUrlOpener(services_.log);
  else urlOpener_ = std::make_unique<LoggingUrlOpener>(services_.log);
  services_.Provide<IUrlOpener>(urlOpener_.get());
  services_.Provide<IScreenCapture>(&capturer_);
  services_.observers.push_back(&capturer_);
  services_.physics = &physics_;
  services_.Provide<PhysicsWorld>(&physics_);
  services_.Provide<PhysicsPointerHitTest>(&pointerHits_);
  services_.pointerEvents = &ui_;
  // The UI fills the overlay's draw list in the rendering step, before a renderer draws it.
  services_.renderer = &ui_;
  services_.Provide<UiSystem>(&ui_);
  services_.Provide<DrawList2D>(&ui_.DrawList());
  RegisterGameComponents(registry_);
  RegisterGameAssetLoaders(assets_);
  assets_.SetLog(&services_.log);
  scene_->SetRegistry(&registry_);
  services_.app.assetDirectory = options_.assetDir;
  services_.app.dataDirectory = options_.dataDir.empty() ? AppInfo::DefaultDataDirectory() : options_.dataDir;
  if (options_.seed) services_.random.Seed(*options_.seed);
}

Game::~Game() {
  // Quitting runs game code (quit and destruction steps), which has no place in a destructor:
  // the owner quits first. A scene left running is freed without its steps.
  assert((quit_ || !scene_->Started()) && "Game destroyed without Game::Quit(): call Quit() first");
  // The scene goes before the store and the log it uses in its last steps.
  loop_.reset();
  scene_.reset();
  services_.store = &services_.memoryStore;
  store_.reset();
  if (adHook_) {
    auto& observers = services_.observers;
    observers.erase(std::remove(observers.begin(), observers.end(), adHook_.get()), observers.end());
    services_.pointerEvents = &ui_;
    ui_.SetNextRenderer(nextRenderer_);
  }
  services_.ads.sdk = &services_.ads.scripted;
  services_.ads.deploymentKey.clear();
  adHook_.reset();
  adSdk_.reset();
  services_.analytics.analytics = &services_.analytics.recordingAnalytics;
  services_.analytics.appEvents = &services_.analytics.recordingAppEvents;
  analytics_.reset();
  appEvents_.reset();
  std::erase(services_.observers, &capturer_);
  services_.log.RemoveSink(history_);
  services_.log.RemoveSink(stdoutSink_);
}

Result<void> Game::Load() {
  Log& log = services_.log;
  log.Info("Tiedown " + services_.app.version + (services_.app.developmentBuild ? " (development build)" : ""));
  log.Info("Data folder: " + services_.app.dataDirectory.string());
  store_ = options_.storeInMemory ? ReadPlayerStoreIntoMemory(services_.app.dataDirectory, log)
                                  : OpenPlayerStore(services_.app.dataDirectory, log);
  services_.store = store_.get();
  analytics_ = std::make_unique<JsonLinesAnalyticsService>(services_.app.dataDirectory, services_.clock, log);
  appEvents_ = std::make_unique<JsonLinesAppEventsSdk>(services_.app.dataDirectory, services_.clock, log);
  services_.analytics.analytics = analytics_.get();
  services_.analytics.appEvents = appEvents_.get();
  LoadAds();
  if (options_.realOutputs) {
    if ((audioDevice_ = OpenAlAudioDevice::Open(log))) services_.audio.device = audioDevice_.get();
    if ((haptics_ = OpenDeviceHaptics(log))) services_.audio.haptics = haptics_.get();
  }
  auto loaded = LoadSceneFile(options_.scene, *scene_, assets_);
  if (!loaded) return loaded;
  log.Info("Scene loaded: " + assets_.DisplayName(options_.scene) + " (" + std::to_string(scene_->ObjectCount()) +
           " objects)");
  return {};
}

void Game::SetRenderer(IRenderer* renderer) {
  nextRenderer_ = renderer;
  if (adHook_) adHook_->SetNextRenderer(renderer);
  else ui_.SetNextRenderer(renderer);
}

void Game::LoadAds() {
  Log& log = services_.log;
  // The key is a deployment secret: read from where the deployment put it and handed to the
  // SDK only. Messages name the file, never what it holds.
  std::string key;
  const char* fromEnvironment = options_.environment ? options_.environment("TIEDOWN_AD_SDK_KEY") : nullptr;
  if (options_.adSdkKeyFile) {
    if (fromEnvironment)
      log.Info("Ad SDK key: both TIEDOWN_AD_SDK_KEY and --ad-sdk-key-file are set; the key file " +
               options_.adSdkKeyFile->string() + " is used");
    key = ReadAdSdkKeyFile(*options_.adSdkKeyFile, log);
  } else if (fromEnvironment) {
    key = fromEnvironment;
  }
  services_.ads.deploymentKey = key;
  const std::filesystem::path& data = services_.app.dataDirectory;
  adSdk_ = std::make_unique<LocalAdSdk>(LocalAdSdkSettings::Gather(data, options_.environment, options_.adSettings, log),
                                        data, log);
  services_.ads.sdk = adSdk_.get();
  adHook_ = std::make_unique<AdFrameHook>(*adSdk_, *scene_, services_.input, ui_, ui_.DrawList(), ui_.Fonts());
  services_.pointerEvents = adHook_.get();
  ui_.SetNextRenderer(adHook_.get());
  adHook_->SetNextRenderer(nextRenderer_);
  services_.observers.push_back(adHook_.get());
}

void Game::SetWindowRenderer(GlRenderer* renderer) {
  windowRenderer_ = renderer;
  SetRenderer(renderer);
}

Result<PngImage> Game::DrawOffscreen(int width, int height) {
  if (!offscreen_ || offscreen_->Width() != width || offscreen_->Height() != height) {
    offscreen_.reset();
    auto made = OffscreenRenderer::Create(width, height, services_.log);
    if (!made) return Error{made.ErrorMessage()};
    offscreen_ = std::move(made).Value();
  }
  return PngImage{offscreen_->Width(), offscreen_->Height(), offscreen_->Capture(*scene_)};
}

Result<PngImage> Game::DrawScreen(int scaleFactor) {
  // Past this even a phone-sized screen is wider than any GL's largest image.
  constexpr int kLargestScale = 16;
  if (scaleFactor < 1 || scaleFactor > kLargestScale)
    return Error{"a scale factor of " + std::to_string(scaleFactor) + " is outside 1 to " + std::to_string(kLargestScale)};
  if (!windowRenderer_)
    return DrawOffscreen(options_.screenshotWidth * scaleFactor, options_.screenshotHeight * scaleFactor);
  // The window's frame has been drawn and not yet shown; this draws it once more into an
  // image of its own, at full quality whatever the window's frames can afford, and gives the
  // window back its target and quality.
  GlRenderer& renderer = *windowRenderer_;
  const unsigned framebuffer = renderer.TargetFramebuffer();
  const int width = renderer.TargetWidth(), height = renderer.TargetHeight();
  const RenderQuality quality = renderer.Quality();
  auto image = ImageFramebuffer::Create(width * scaleFactor, height * scaleFactor);
  if (!image) return Error{image.ErrorMessage()};
  ImageFramebuffer& target = *image.Value();
  renderer.SetTarget(target.Handle(), target.Width(), target.Height());
  renderer.SetQuality({});
  renderer.Render(*scene_);
  PngImage png{target.Width(), target.Height(), target.Read()};
  renderer.SetTarget(framebuffer, width, height);
  renderer.SetQuality(quality);
  return png;
}

Result<void> Game::Screenshot(const std::filesystem::path& file) {
  auto image = DrawOffscreen(options_.screenshotWidth, options_.screenshotHeight);
  if (!image) return Error{image.ErrorMessage()};
  if (auto saved = image.Value().Save(file); !saved) return saved;
  services_.log.Info("Screenshot: " + file.string() + " (" + std::to_string(image.Value().width) + "x" +
                     std::to_string(image.Value().height) + ")");
  return {};
}

void Game::Quit() {
  if (quit_) return;
  quit_ = true;
  const auto frames = scene_->GetTime().FrameCount();
  scene_->Quit();
  if (services_.store) services_.store->Checkpoint();
  services_.analytics.Flush();
  services_.log.Info("Quit after " + std::to_string(frames) + " frames");
}

}  // namespace tiedown
