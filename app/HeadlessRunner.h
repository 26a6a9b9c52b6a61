#pragma once

#include "Game.h"
#include "HeadlessScript.h"

namespace tiedown {

/// Where a pointer step naming `object` aims, in reference screen points: a UI object's
/// rectangle centre, else where the scene's camera shows the object's origin. Nothing when no
/// object has that name.
std::optional<Vec2> ScreenPointOf(Game& game, const std::string& object);

/// Carries out one step of a script against a loaded game, as `RunHeadlessScript` does for each
/// (a quit step quits the game). The error reads as `RunHeadlessScript`'s.
Result<void> RunHeadlessStep(Game& game, const ScriptStep& step, const std::string& file);

/// Plays a script against a loaded game, then quits it. Pointer steps that name an object
/// aim at that object's position on screen, looked up when the step runs. A step that cannot
/// be carried out (a pointer aimed at an object that does not exist) stops the run there; the
/// error reads "<file>: /steps/N: <step>: <why>", like the script parser's.
Result<void> RunHeadlessScript(Game& game, const HeadlessScript& script, const std::string& file);

}  // namespace tiedown
