#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Game.h"
#include "HeadlessScript.h"

namespace tiedown {

/// One thing a player does, as the steps of a headless script that make it.
struct PlayerAction {
  /// What it is, for the report: "drag to a locker", "re-grab", "press a control", ...
  std::string name;
  std::vector<ScriptStep> steps;
};

/// Picks a plausible next action from what the screen shows, with its own seeded generator:
/// drags from the lock ends the camera shows to lockers (past pins and over the cargo, a few
/// frames per leg), releases anywhere, re-grabs of tied ropes after a while, presses on the
/// controls that the UI would give a press to (ride, next, retry, home, the settings
/// toggles), presses anywhere, the back key, the app going to the background and back, and
/// waits (long ones while the truck rides). On some levels it plays the win the level's file
/// records, so that a run gets past the first levels. Points are whole pixels of the 1080 x
/// 1920 screen. The same seed on the same game picks the same actions.
class ActionPicker {
 public:
  /// `regrabs` false leaves tied ropes alone.
  ActionPicker(std::uint64_t seed, bool regrabs);

  PlayerAction Next(Game& game);

 private:
  struct Screen;

  Screen Look(Game& game) const;
  PlayerAction Drag(const Screen& screen, bool toLocker);
  PlayerAction PlannedDrag(const Screen& screen, std::size_t rope, std::size_t locker);
  PlayerAction PressControl(const Screen& screen);
  PlayerAction Wait(bool riding);
  /// Moves the held pointer from `from` to `to` in a few moves, frames between, and now and
  /// then something else happening in the middle of the drag.
  void Leg(std::vector<ScriptStep>& steps, Vec2 from, Vec2 to, int moves);
  Vec2 AnyPoint(float margin);
  int Between(int low, int high);
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  std::mt19937_64 rng_;
  bool regrabs_;
  // The set-up the plan is for, and whether this level is played by its recorded win.
  const SceneObject* planned_ = nullptr;
  bool playsTheWin_ = false;
};

}  // namespace tiedown
