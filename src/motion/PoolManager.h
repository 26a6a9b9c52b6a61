#pragma once

#include <vector>

#include "core/SingletonBehaviour.h"
#include "motion/PoolUnit.h"
#include "platform/assets/Template.h"
#include "platform/math/Vec3.h"

namespace tiedown {

/// Keeps reusable instances of template objects so that short-lived objects (one-shot audio
/// sources, particle effects) are not made and destroyed for every use. One unit per
/// template, found by the template's identity; a template no unit knows gets one on the spot.
/// Positions are global; delays are seconds of scaled game time.
class PoolManager final : public SingletonBehaviour<PoolManager> {
 public:
  /// Global position of every instance while it is idle.
  Vec3 despawnedPosition{0, -10, 0};
  /// Searched in list order; units made on demand are appended.
  std::vector<PoolUnit> poolUnits;

  /// The one-instance set-up, then `Preload`.
  void OnCreate() override;

  /// An instance of `go` (see `PoolUnit::Spawn`). A missing template is a missing reference.
  Ref<SceneObject> Spawn(const TemplateRef& go);
  /// The same, placed at `position`.
  Ref<SceneObject> Spawn(const TemplateRef& go, Vec3 position);
  /// The same, taken back after `delay` seconds when `delay` is above 0, else out for good.
  Ref<SceneObject> Spawn(const TemplateRef& go, float delay);
  Ref<SceneObject> Spawn(const TemplateRef& go, Vec3 position, float delay);

  /// Takes an instance back at once. An object from no pool is destroyed, with the warning
  /// "Can't despawn object if it's not from any pool".
  void Despawn(SceneObject& go);
  /// Takes it back after `delay` scaled seconds (in a later frame, even for 0). Nothing can
  /// cancel the request; if the object has meanwhile been returned and handed out again, the
  /// request lapses rather than take the new use away.
  void Despawn(SceneObject& go, float delay);
  /// Takes back every handed-out instance on an active object, in hierarchy order.
  void ForcePoolAll();

  /// `Init` of every unit configured, in list order (not of units made on demand meanwhile).
  void Preload();
  /// The first unit whose template is `go` itself, or nullptr. Valid until the next spawn.
  PoolUnit* GetPoolUnitByTemplate(const TemplateRef& go);
};

}  // namespace tiedown
