#pragma once

namespace tiedown {

class AssetDatabase;
class ComponentRegistry;

/// Registers the UI's components (canvas, images, labels, buttons, toggles, pointer-down
/// triggers, input blockers, subtree opacity), their records and enumerations.
void RegisterUiWidgetComponents(ComponentRegistry& registry);
/// Lets `assets` load the UI's pictures.
void RegisterUiAssetLoaders(AssetDatabase& assets);

}  // namespace tiedown
