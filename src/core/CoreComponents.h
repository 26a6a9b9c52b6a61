/*
 * Declares the core folder's step of `RegisterGameComponents`, which runs it first.
 */
#pragma once

namespace tiedown {

class ComponentRegistry;

void RegisterCoreComponents(ComponentRegistry& registry);

}  // namespace tiedown
