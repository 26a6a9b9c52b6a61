#pragma once

namespace tiedown {

/// Which objects a search over a subtree (or the whole scene) looks at. Spelled out at the
/// call so that "includes inactive objects" never hides behind a bare `true`.
enum class SubtreeSearch {
  /// Only objects active in the tree; an inactive object hides its whole subtree.
  ActiveOnly,
  /// Every object, active or not.
  IncludeInactive,
};

}  // namespace tiedown
