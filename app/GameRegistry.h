#pragma once

namespace tiedown {

class AssetDatabase;
class ComponentRegistry;

/// Registers every type the game's scene and template files may name.
void RegisterGameComponents(ComponentRegistry& registry);
/// Lets `assets` load every kind of asset the game's files name (templates, audio clips).
void RegisterGameAssetLoaders(AssetDatabase& assets);

}  // namespace tiedown
