// The game in a browser page: the same composition root as the desktop's windowed run, one
// frame per animation frame of the browser instead of a blocking loop. The page (web/) loads
// the assets and the player's store before main runs and hears of the first frame.

#include <emscripten/emscripten.h>

#include <chrono>
#include <map>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "Game.h"
#include "HeadlessRunner.h"
#include "WindowedRun.h"
#include "platform/log/Log.h"
#include "platform/ui/TextLabel.h"

using namespace tiedown;

namespace {

using SteadyClock = std::chrono::steady_clock;

// One query parameter of the page's address, or "" (the page is the only command line).
EM_JS(char*, PageParameter, (const char* name), {
  const v = new URLSearchParams(window.location.search).get(UTF8ToString(name));
  return v === null ? 0 : stringToNewUTF8(v);
});
EM_JS(char*, DeploymentSetting, (const char* name), {
  const v = Module.deployment ? Module.deployment[UTF8ToString(name)] : undefined;
  return typeof v === "string" ? stringToNewUTF8(v) : 0;
});
EM_JS(void, TellPage, (const char* what, const char* detail), {
  if (Module.onGameEvent) Module.onGameEvent(UTF8ToString(what), UTF8ToString(detail));
});

std::string Parameter(const char* name) {
  char* v = PageParameter(name);
  std::string text = v ? v : "";
  std::free(v);
  return text;
}

/// The GL renderer as the frame loop's drawing step, timed: how much of a frame is drawing,
/// so the rest is the game's logic.
class TimedRenderer final : public IRenderer {
 public:
  explicit TimedRenderer(IRenderer& inner) : inner_(inner) {}
  void Render(Scene& scene) override {
    const auto start = SteadyClock::now();
    inner_.Render(scene);
    drawSeconds += std::chrono::duration<double>(SteadyClock::now() - start).count();
  }
  double drawSeconds = 0;

 private:
  IRenderer& inner_;
};

/// Frame times since the last reset: the whole step, and the logic alone (the step less the
/// GL drawing), in milliseconds.
struct FrameFigures {
  int frames = 0;
  double totalMs = 0, logicMs = 0, worstMs = 0, worstLogicMs = 0;

  void Add(double stepMs, double drawMs) {
    ++frames;
    totalMs += stepMs;
    logicMs += stepMs - drawMs;
    worstMs = std::max(worstMs, stepMs);
    worstLogicMs = std::max(worstLogicMs, stepMs - drawMs);
  }
};

/// Everything a running page holds: made once in main, alive as long as the page.
struct WebSession {
  explicit WebSession(Game::Options options) : game(std::move(options)) {}
  Game game;
  std::unique_ptr<AppWindow> window;
  std::unique_ptr<GlRenderer> renderer;
  std::unique_ptr<WindowedFrames> frames;
  std::unique_ptr<TimedRenderer> timed;
  FrameFigures figures;
  bool shownFirstFrame = false;
  // `frames=N` in the address: the page holds still after N frames (a golden image's moment).
  std::optional<int> frameLimit;
  int framesDrawn = 0;
  std::string answer;
};

void Frame(void* opaque) {
  auto& session = *static_cast<WebSession*>(opaque);
  if (session.frameLimit && session.framesDrawn >= *session.frameLimit) return;
  const double drawnBefore = session.timed->drawSeconds;
  const auto start = SteadyClock::now();
  const auto result = session.frames->Step();
  if (result == WindowedFrames::StepResult::Closed) {
    emscripten_cancel_main_loop();
    session.frames.reset();
    session.game.Quit();
    TellPage("quit", "");
    return;
  }
  if (result != WindowedFrames::StepResult::Drawn) return;
  const double stepMs = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
  session.figures.Add(stepMs, (session.timed->drawSeconds - drawnBefore) * 1e3);
  ++session.framesDrawn;
  if (!session.shownFirstFrame) {
    session.shownFirstFrame = true;
    TellPage("first-frame", "");
  }
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "tiedown: %s\n", why.c_str());
  TellPage("failed", why.c_str());
  return 1;
}

}  // namespace

// What the page's tests read: where an object is on the reference screen, whether it shows,
// its text; and the frame figures. Answers are JSON, valid until the next call.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* tiedown_probe(WebSession* session, const char* name) {
  nlohmann::json out = {{"found", false}};
  if (auto object = session->game.GetScene().Find(name)) {
    out["found"] = true;
    out["active"] = object->IsActiveInTree();
    if (auto label = object->GetComponent<TextLabel>()) out["text"] = label->Text();
    if (auto point = ScreenPointOf(session->game, name)) out["point"] = {point->x, point->y};
  }
  session->answer = out.dump();
  return session->answer.c_str();
}

// The page calls this when its tab is hidden, when no animation frame will come to take the
// hiding as the app pause.
EMSCRIPTEN_KEEPALIVE void tiedown_take_events(WebSession* session) { Frame(session); }

EMSCRIPTEN_KEEPALIVE const char* tiedown_frame_figures(WebSession* session, int reset) {
  const FrameFigures& f = session->figures;
  const double n = f.frames > 0 ? f.frames : 1;
  session->answer = nlohmann::json{{"frames", f.frames},
                                   {"meanMs", f.totalMs / n},
                                   {"logicMeanMs", f.logicMs / n},
                                   {"worstMs", f.worstMs},
                                   {"worstLogicMs", f.worstLogicMs},
                                   {"paused", session->window->Paused()},
                                   {"frameCount", session->game.GetScene().GetTime().FrameCount()}}
                        .dump();
  if (reset) session->figures = {};
  return session->answer.c_str();
}

}  // extern "C"

int main() {
  Game::Options options;
  options.assetDir = "/assets";
  // The page's memory: the analytics and the ad SDK's files last the session; the player's
  // store lives in IndexedDB (platform/store/web).
  options.dataDir = "/data";
  options.realOutputs = true;
  options.showDebugLog = Parameter("debuglog") == "1";
  if (const std::string seed = Parameter("seed"); !seed.empty()) options.seed = std::strtoull(seed.c_str(), nullptr, 10);
  // A page has no environment: the deployment's settings (web/deployment.js) stand in for it.
  auto settings = std::make_shared<std::map<std::string, std::string>>();
  options.environment = [settings](const char* name) -> const char* {
    char* v = DeploymentSetting(name);
    if (!v) return nullptr;
    const std::string& kept = (*settings)[name] = v;
    std::free(v);
    return kept.c_str();
  };
  auto* session = new WebSession(std::move(options));  // lives as long as the page
  auto opened = AppWindow::Open({}, session->game.GetServices().log);
  if (!opened) return Fail(opened.ErrorMessage());
  session->window = std::move(opened).Value();
  if (auto loaded = session->game.Load(); !loaded) {
    session->game.GetServices().log.Error(loaded.ErrorMessage());
    return Fail(loaded.ErrorMessage());
  }
  auto renderer = GlRenderer::Create(session->game.GetServices().log);
  if (!renderer) {
    session->game.GetServices().log.Error("Cannot draw in the page: " + renderer.ErrorMessage());
    return Fail(renderer.ErrorMessage());
  }
  session->renderer = std::move(renderer).Value();
  session->frames = std::make_unique<WindowedFrames>(session->game, *session->window, *session->renderer);
  session->timed = std::make_unique<TimedRenderer>(*session->renderer);
  session->game.SetRenderer(session->timed.get());
  // `step=fixed`: every frame 1/60 s of game time, as the headless runner feeds them.
  if (Parameter("step") == "fixed") session->frames->SetFixedDelta(Game::kHeadlessFrame);
  if (const std::string limit = Parameter("frames"); !limit.empty()) session->frameLimit = std::atoi(limit.c_str());
  TellPage("started", std::to_string(reinterpret_cast<std::uintptr_t>(session)).c_str());
  // 0: the browser's animation frames set the pace (and stop while the tab is hidden).
  emscripten_set_main_loop_arg(Frame, session, 0, false);
  return 0;
}
