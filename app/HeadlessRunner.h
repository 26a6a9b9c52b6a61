#pragma once

#include "Game.h"
#include "HeadlessScript.h"

namespace tiedown {

/// Plays a script against a loaded game, then quits it. Pointer steps that name an object
/// aim at that object's position on screen. Returns false (after logging the step) when a
/// step cannot be carried out, such as a pointer aimed at an object that does not exist.
bool RunHeadlessScript(Game& game, const HeadlessScript& script, const std::string& file);

}  // namespace tiedown
