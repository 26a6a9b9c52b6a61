/*
 * Turns what a running game shows into the next thing a random player does, returned as a named
 * list of script steps for the caller to run. Next takes a snapshot with Look, weighs the kinds of
 * action that snapshot allows, draws one and passes the snapshot to the method that builds its
 * steps. The random draws share one generator, so adding, removing or reordering a draw changes
 * what a given seed plays from there on. Besides the generator, the picker remembers between calls
 * which set-up it last saw and whether it is playing that one's recorded win.
 */
#include "ActionPicker.h"

#include <algorithm>
#include <cmath>

#include "gameplay/CameraManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/LevelManager.h"
#include "gameplay/Locker.h"
#include "gameplay/RopeUnit.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Camera.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiToggle.h"

namespace tiedown {
namespace {

constexpr float kWidth = 1080, kHeight = 1920;

ScriptStep Step(ScriptStep::Kind kind) {
  ScriptStep step;
  step.kind = kind;
  return step;
}
ScriptStep Frames(int n) {
  ScriptStep step = Step(ScriptStep::Kind::Frames);
  step.frames = n;
  return step;
}
ScriptStep Pointer(ScriptStep::Kind kind, Vec2 at) {
  ScriptStep step = Step(kind);
  step.at = at;
  return step;
}
ScriptStep Key(ScriptStep::Kind kind, const char* key) {
  ScriptStep step = Step(kind);
  step.key = key;
  return step;
}

// Rounding happens when a point is made, so the steps hold whole pixels and two steps built from
// the same point match exactly.
Vec2 Whole(Vec2 p) { return {std::round(p.x), std::round(p.y)}; }
// Both edges count as inside, so x = 1080 and y = 1920 still pass.
bool OnScreen(Vec2 p) { return p.x >= 0 && p.x <= kWidth && p.y >= 0 && p.y <= kHeight; }

// Reads the main camera as it stands at the call: the point is right for the current frame and
// goes stale if the camera or the object moves.
Vec2 ScreenOf(Vec3 world) {
  const Vec3 s = CameraManager::Instance()->cameraMain->WorldToScreen(world);
  return Whole({s.x, s.y});
}

}  // namespace

// A snapshot taken once per Next and then only read, so the weights and the builder chosen by them
// agree on what exists.
struct ActionPicker::Screen {
  std::vector<Ref<RopeUnit>> ropes;  // in the set-up's order
  // A subset of ropes: whenever this has an entry, ropes has one too, which Drag relies on when it
  // picks a pin.
  std::vector<Ref<RopeUnit>> grabbable;
  std::vector<Ref<Locker>> lockers;
  std::vector<Vec2> controls;
  std::optional<Vec2> ride;
  float cargoTop = 0;  // world y above every body of the set-up
  bool riding = false;
  // Kept for comparing identity with planned_, not for reaching into the object.
  const SceneObject* setup = nullptr;
};

ActionPicker::ActionPicker(std::uint64_t seed, bool regrabs) : rng_(seed), regrabs_(regrabs) {}

// Both ends are included. low must not exceed high, so a caller picking an index with size - 1 has
// to know that the list is not empty.
int ActionPicker::Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

// A positive margin widens the area on all four sides: 80 gives x from -80 to 1160 and y from -80
// to 2000.
Vec2 ActionPicker::AnyPoint(float margin) {
  std::uniform_real_distribution<float> x(-margin, kWidth + margin), y(-margin, kHeight + margin);
  // The braces make x draw before y. In an ordinary argument list that order would be open, and
  // one seed could give different points.
  return Whole({x(rng_), y(rng_)});
}

// Needs the managers, the main camera and the truck to exist. Without a current set-up the ropes
// and lockers stay empty, but the controls are still gathered, so menus can be played too.
ActionPicker::Screen ActionPicker::Look(Game& game) const {
  Screen screen;
  Scene& scene = game.GetScene();
  const Ref<SceneObject> setup = LevelManager::Instance()->currentLevelSetup;
  if (setup) {
    screen.setup = setup.TryGet();
    screen.lockers = setup->FindAllInSubtree<Locker>();
    for (const Ref<RigidBody>& body : setup->FindAllInSubtree<RigidBody>()) {
      const Transform& t = body->GetTransform();
      // Half the scale reaches a body's top from its centre and 0.7 adds clearance: a body at y 1
      // with scale 2 gives 1 + 1 + 0.7 = 2.7. The result is not below 0, the starting value.
      screen.cargoTop = std::max(screen.cargoTop, t.Position().y + t.WorldScale().y / 2 + 0.7f);
    }
    for (const Ref<RopeUnit>& rope : GameplayManager::Instance()->currentRopeUnits) {
      if (!rope || !rope->GetSceneObject().IsActiveInTree()) continue;
      screen.ropes.push_back(rope);
      const bool tied = static_cast<bool>(rope->CurrentLocker());
      // Such a rope stays in ropes and just misses grabbable, so the positions in ropes that the
      // recorded win refers to do not shift while a rope is busy or tied.
      if (rope->blocked || rope->tweening || (tied && !regrabs_)) continue;
      if (OnScreen(ScreenOf(rope->_lock->GetTransform().Position()))) screen.grabbable.push_back(rope);
    }
  }
  screen.riding = GameplayManager::Instance()->truck->ride;
  // A control counts when a press at its centre reaches it: on screen, not covered.
  auto consider = [&](const SceneObject& object, bool interactable) {
    const auto centre = game.Ui().ScreenCenterOf(scene, object);
    if (!interactable || !centre || !OnScreen(*centre)) return;
    // The element found must be this very object; a control with something else on top at its
    // centre is left out.
    if (game.Ui().ElementUnder(scene, *centre).TryGet() != &object) return;
    screen.controls.push_back(Whole(*centre));
    // The ride button is then in both places, so it can be drawn as an ordinary control as well as
    // through its own weight.
    if (object.Name() == "RideButton") screen.ride = Whole(*centre);
  };
  for (const Ref<UiButton>& button : scene.FindComponents<UiButton>()) consider(button->GetSceneObject(), button->interactable);
  for (const Ref<UiToggle>& toggle : scene.FindComponents<UiToggle>()) consider(toggle->GetSceneObject(), toggle->interactable);
  return screen;
}

PlayerAction ActionPicker::Next(Game& game) {
  const Screen screen = Look(game);
  // The coin is tossed when the set-up changes, not on each call, so a level is played one way
  // throughout. Tossing every time would mix planned and random play within a level.
  if (screen.setup != planned_) {
    planned_ = screen.setup;
    playsTheWin_ = Chance(0.5);
  }
  // The recorded win: the first rope not yet on its locker, then the ride.
  std::optional<std::pair<std::size_t, std::size_t>> planned;
  // Starts true and is cleared by the first rope found off its recorded locker, so a win that asks
  // nothing of the ropes counts as done at once.
  bool planDone = playsTheWin_;
  if (playsTheWin_ && LevelManager::Instance()->CurrentLevel()) {
    const std::vector<int>& win = LevelManager::Instance()->CurrentLevel()->winningAssignment;
    for (std::size_t r = 0; r < win.size() && r < screen.ropes.size(); ++r) {
      // A negative entry leaves its rope alone, and an entry beyond the lockers found is passed
      // over; neither holds back planDone.
      if (win[r] < 0 || static_cast<std::size_t>(win[r]) >= screen.lockers.size()) continue;
      const Ref<Locker>& locker = screen.lockers[static_cast<std::size_t>(win[r])];
      if (locker->currentRopeUnit.TryGet() == screen.ropes[r].TryGet()) continue;
      planDone = false;
      const bool grabbable = std::find(screen.grabbable.begin(), screen.grabbable.end(), screen.ropes[r]) != screen.grabbable.end();
      // The locker must be free as well. If another rope sits on it, nothing is planned for this
      // rope, yet planDone is already false and the ride keeps its low weight.
      if (grabbable && !locker->currentRopeUnit && !planned) planned = std::pair{r, static_cast<std::size_t>(win[r])};
    }
  }
  const bool any = !screen.grabbable.empty();
  // Weights are relative, and a zero is never drawn. That is what lets the cases below dereference
  // planned and ride and index grabbable and controls unchecked. With no ropes, controls or ride
  // to use, 4 + 5 + 3 + 12 = 24 remain, so waiting comes up half the time.
  const double weights[] = {
      any ? 30.0 : 0.0,                              // 0 drag to a locker
      any ? 8.0 : 0.0,                               // 1 drag and release anywhere
      planned ? 60.0 : 0.0,                          // 2 the recorded win's next drag
      screen.controls.empty() ? 0.0 : 20.0,          // 3 press a control
      screen.ride ? (planDone ? 80.0 : 8.0) : 0.0,   // 4 ride
      4, 5, 3,                                       // 5 press anywhere, 6 back key, 7 background
      screen.riding ? 60.0 : 12.0,                   // 8 wait
  };
  switch (std::discrete_distribution<int>(std::begin(weights), std::end(weights))(rng_)) {
    case 0: return Drag(screen, true);
    case 1: return Drag(screen, false);
    case 2: return PlannedDrag(screen, planned->first, planned->second);
    case 3: return PressControl(screen);
    case 4: return {"ride", {Pointer(ScriptStep::Kind::Click, *screen.ride), Frames(Between(1, 30))}};
    case 5: return {"press anywhere", {Pointer(ScriptStep::Kind::Click, AnyPoint(0)), Frames(Between(1, 10))}};
    // The frame between down and up lets the game run once with the key held.
    case 6: return {"back key", {Key(ScriptStep::Kind::KeyDown, "Escape"), Frames(1), Key(ScriptStep::Kind::KeyUp, "Escape"), Frames(Between(1, 20))}};
    case 7: return {"background and back", {Step(ScriptStep::Kind::AppPause), Frames(Between(0, 30)), Step(ScriptStep::Kind::AppResume), Frames(Between(1, 10))}};
    default: return Wait(screen.riding);
  }
}

PlayerAction ActionPicker::Wait(bool riding) {
  // The riding test comes first, so no chance is drawn during a ride. Otherwise one wait in five
  // is given in seconds, from 0.25 to 2 in quarter steps, instead of frames.
  if (!riding && Chance(0.2)) {
    ScriptStep seconds = Step(ScriptStep::Kind::Seconds);
    seconds.seconds = Between(1, 8) * 0.25;
    return {"wait", {seconds}};
  }
  return {"wait", {riding ? Frames(Between(30, 400)) : Frames(Between(1, 150))}};
}

// Needs at least one control; Next gives this action no weight when there is none.
PlayerAction ActionPicker::PressControl(const Screen& screen) {
  const Vec2 at = screen.controls[static_cast<std::size_t>(Between(0, static_cast<int>(screen.controls.size()) - 1))];
  if (Chance(0.15))  // a long press
    return {"hold a control", {Pointer(ScriptStep::Kind::PointerDown, at), Frames(Between(2, 40)), Pointer(ScriptStep::Kind::PointerUp, at), Frames(Between(1, 10))}};
  return {"press a control", {Pointer(ScriptStep::Kind::Click, at), Frames(Between(1, 30))}};
}

// Assumes the pointer is already down at from, and leaves it down at to. The caller adds the press
// and the release.
void ActionPicker::Leg(std::vector<ScriptStep>& steps, Vec2 from, Vec2 to, int moves) {
  for (int m = 1; m <= moves; ++m) {
    // t runs from 1/moves to exactly 1, so the last move lands on the target: x from 100 to 200 in
    // 4 moves gives 125, 150, 175, 200. With 0 moves the pointer would not move at all.
    const float t = static_cast<float>(m) / static_cast<float>(moves);
    steps.push_back(Pointer(ScriptStep::Kind::PointerMove, Whole({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t})));
    steps.push_back(Frames(Between(1, 2)));
  }
  if (!Chance(0.06)) return;
  // The world goes on under a held finger: a pause, the back key, a still moment.
  switch (Between(0, 2)) {
    case 0: steps.insert(steps.end(), {Step(ScriptStep::Kind::AppPause), Frames(Between(0, 10)), Step(ScriptStep::Kind::AppResume)}); break;
    case 1: steps.insert(steps.end(), {Key(ScriptStep::Kind::KeyDown, "Escape"), Frames(1), Key(ScriptStep::Kind::KeyUp, "Escape")}); break;
    default: steps.push_back(Frames(Between(10, 60)));
  }
}

// Needs a grabbable rope, which the weights in Next ensure.
PlayerAction ActionPicker::Drag(const Screen& screen, bool toLocker) {
  const Ref<RopeUnit>& rope = screen.grabbable[static_cast<std::size_t>(Between(0, static_cast<int>(screen.grabbable.size()) - 1))];
  const bool regrab = static_cast<bool>(rope->CurrentLocker());
  const Vec3 lockAt = rope->_lock->GetTransform().Position();
  // Drawn even when a locker replaces it below, so it also serves as the target when there are no
  // lockers. The margin lets a release fall off the screen.
  Vec2 to = AnyPoint(80);
  if (toLocker && !screen.lockers.empty())
    to = ScreenOf(screen.lockers[static_cast<std::size_t>(Between(0, static_cast<int>(screen.lockers.size()) - 1))]->GetTransform().Position());
  PlayerAction action{regrab ? "re-grab" : toLocker ? "drag to a locker" : "drag and release anywhere", {}};
  // A tied rope is picked up again a while after it was tied.
  if (regrab) action.steps.push_back(Frames(Between(1, 120)));
  const Vec2 from = ScreenOf(lockAt);
  action.steps.push_back(Pointer(ScriptStep::Kind::PointerDown, from));
  action.steps.push_back(Frames(1));
  std::vector<Vec2> via;
  // Zero to two detours come before the target; the count is drawn once, as the loop starts.
  for (int n = Between(0, 2); n > 0; --n) {
    switch (Between(0, 2)) {
      // The sideways stray is up to 3 world units either way, in steps of 0.3.
      case 0: via.push_back(ScreenOf({lockAt.x + (Between(-10, 10) * 0.3f), screen.cargoTop, lockAt.z})); break;  // over the cargo
      case 1: via.push_back(ScreenOf(screen.ropes[static_cast<std::size_t>(Between(0, static_cast<int>(screen.ropes.size()) - 1))]->_pin->GetTransform().Position())); break;
      default: via.push_back(AnyPoint(0));
    }
  }
  via.push_back(to);
  Vec2 at = from;
  for (const Vec2 next : via) {
    Leg(action.steps, at, next, Between(1, 12));
    at = next;
  }
  // The last leg ended on this same point, so the release adds no jump.
  action.steps.push_back(Pointer(ScriptStep::Kind::PointerUp, to));
  action.steps.push_back(Frames(Between(1, 20)));
  return action;
}

// As a player who knows the answer drags: up and over the cargo, then in towards the locker
// at its own height from the lock's side, so the drag passes over no other locker.
PlayerAction ActionPicker::PlannedDrag(const Screen& screen, std::size_t rope, std::size_t locker) {
  const Vec3 from = screen.ropes[rope]->_lock->GetTransform().Position();
  const Vec3 to = screen.lockers[locker]->GetTransform().Position();
  // Three tenths of the way back from the locker to the lock: with the lock at x = -2 and the
  // locker at x = 3, side is 3 - 5 * 0.3 = 1.5. The last leg therefore runs level from 1.5 to 3.
  const float side = to.x + (from.x - to.x) * 0.3f;
  const Vec2 legs[] = {ScreenOf(from), ScreenOf({(from.x + to.x) * 0.5f, screen.cargoTop, from.z}), ScreenOf({side, to.y, to.z}),
                       ScreenOf(to)};
  PlayerAction action{"drag to the winning locker", {Pointer(ScriptStep::Kind::PointerDown, legs[0]), Frames(1)}};
  // Each leg takes at least 8 moves where Drag may take 1, so the rope is led along the path
  // rather than jerked across it.
  for (int leg = 0; leg < 3; ++leg) Leg(action.steps, legs[leg], legs[leg + 1], Between(8, 24));
  action.steps.push_back(Pointer(ScriptStep::Kind::PointerUp, legs[3]));
  action.steps.push_back(Frames(Between(2, 60)));
  return action;
}

}  // namespace tiedown
