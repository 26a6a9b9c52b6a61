#include "HeadlessRunner.h"

#include "core/EventManager.h"
#include "platform/scene/Camera.h"
#include "platform/scene/StepGuard.h"

namespace tiedown {

// A UI object is aimed at the centre of its screen rectangle, and the press goes through the
// same routing as a finger's (UI first). Any other object is aimed at where the scene's camera
// shows its origin, so a scripted drag lands where a player's would. A scene without a camera
// takes the world's x/y plane as the screen.
std::optional<Vec2> ScreenPointOf(Game& game, const std::string& name) {
  auto object = game.GetScene().Find(name);
  if (!object) return std::nullopt;
  if (auto centre = game.Ui().ScreenCenterOf(game.GetScene(), *object)) return centre;
  const Vec3 p = object->GetTransform().Position();
  if (auto camera = game.GetScene().FindComponent<Camera>()) {
    const Vec3 screen = camera->WorldToScreen(p);
    return Vec2(screen.x, screen.y);
  }
  return Vec2(p.x, p.y);
}

namespace {

std::optional<Vec2> Aim(Game& game, const ScriptStep& step) {
  if (step.at) return step.at;
  return ScreenPointOf(game, step.object);
}

const char* PointerStepName(ScriptStep::Kind kind) {
  switch (kind) {
    case ScriptStep::Kind::PointerDown: return "pointerDown";
    case ScriptStep::Kind::PointerMove: return "pointerMove";
    case ScriptStep::Kind::PointerUp: return "pointerUp";
    default: return "click";
  }
}

}  // namespace

Result<void> RunHeadlessStep(Game& game, const ScriptStep& step, const std::string& file) {
  using Kind = ScriptStep::Kind;
  InputState& input = game.GetServices().input;
  switch (step.kind) {
    case Kind::Frames: game.Frames(step.frames); break;
    case Kind::Seconds: game.Seconds(step.seconds); break;
    case Kind::KeyDown: input.KeyDown(step.key); break;
    case Kind::KeyUp: input.KeyUp(step.key); break;
    case Kind::AppPause: game.AppPause(true); break;
    case Kind::AppResume: game.AppPause(false); break;
    case Kind::Send: {
      // Between frames, as a control's press would be inside one: a failing reaction ends
      // the dispatch and is logged, and the run goes on.
      auto bus = EventManager::Instance();
      if (!bus) return Error{file + ": " + step.where + ": send: the scene has no message bus"};
      GuardedStep(game.GetServices().log, *bus, "script send", [&] { bus->Event(step.message); });
      break;
    }
    case Kind::Screenshot:
      // The frame as the last one left it, drawn offscreen; a machine that cannot draw
      // stops the run here like any step that cannot be carried out.
      if (auto shot = game.Screenshot(step.file); !shot)
        return Error{file + ": " + step.where + ": screenshot: " + shot.ErrorMessage()};
      break;
    case Kind::Quit: game.Quit(); break;
    case Kind::PointerDown:
    case Kind::PointerMove:
    case Kind::PointerUp:
    case Kind::Click: {
      auto at = Aim(game, step);
      if (!at)
        return Error{file + ": " + step.where + ": " + PointerStepName(step.kind) + ": no object named \"" +
                     step.object + "\""};
      if (step.kind == Kind::PointerDown || step.kind == Kind::Click) input.PointerDown(*at);
      if (step.kind == Kind::PointerMove) input.PointerMove(*at);
      // A click is a press in one frame and a release in the next, as a finger makes it.
      if (step.kind == Kind::Click) game.Frames(1);
      if (step.kind == Kind::PointerUp || step.kind == Kind::Click) input.PointerUp(*at);
      break;
    }
  }
  return {};
}

Result<void> RunHeadlessScript(Game& game, const HeadlessScript& script, const std::string& file) {
  for (const ScriptStep& step : script.steps) {
    if (game.GetScene().Quitting()) break;
    if (auto ran = RunHeadlessStep(game, step, file); !ran) return ran;
    if (step.kind == ScriptStep::Kind::Quit) return {};
  }
  game.Quit();
  return {};
}

}  // namespace tiedown
