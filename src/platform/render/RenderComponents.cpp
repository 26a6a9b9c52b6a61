/*
 * Describes the render components to the registry, pairing a text name with a pointer to the
 * member that holds the value. Each chain of Field calls belongs to the type registered at its
 * head. The names are separate strings, so renaming a C++ member does not rename its field.
 */
#include "platform/render/RenderComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/render/Animator.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/DrawnRope.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkyGradient.h"

namespace tiedown {

void RegisterRenderComponents(ComponentRegistry& registry) {
  // Registered ahead of MeshRenderer, whose mesh field has this type.
  registry.Enum<PrimitiveMesh>("PrimitiveMesh");
  registry.Component<MeshRenderer>("MeshRenderer")
      .Field("mesh", &MeshRenderer::mesh)
      .Field("sharedMaterials", &MeshRenderer::sharedMaterials)
      .Field("enabled", &MeshRenderer::enabled)
      .Field("castShadows", &MeshRenderer::castShadows);
  // A record rather than a component: it is described field by field, with position and rotation
  // split into one entry per axis.
  registry.Record<AnimatorClip>("AnimatorClip")
      .Field("length", &AnimatorClip::length)
      .Field("loop", &AnimatorClip::loop)
      .Field("positionX", &AnimatorClip::positionX)
      .Field("positionY", &AnimatorClip::positionY)
      .Field("positionZ", &AnimatorClip::positionZ)
      .Field("rotationX", &AnimatorClip::rotationX)
      .Field("rotationY", &AnimatorClip::rotationY)
      .Field("rotationZ", &AnimatorClip::rotationZ);
  registry.Component<Animator>("Animator").Field("clip", &Animator::clip);
  registry.Component<DirectionalLight>("DirectionalLight")
      .Field("color", &DirectionalLight::color)
      .Field("intensity", &DirectionalLight::intensity)
      .Field("ambient", &DirectionalLight::ambient)
      .Field("shadowStrength", &DirectionalLight::shadowStrength)
      .Field("shadowDistance", &DirectionalLight::shadowDistance)
      .Field("enabled", &DirectionalLight::enabled);
  // The type of DrawnRope's curve field, registered just before it.
  registry.Enum<RopeCurve>("RopeCurve");
  // With shown left at its default of false, the rope is drawn through its joints whatever curve
  // and between hold.
  registry.Component<DrawnRope>("DrawnRope")
      .Field("shown", &DrawnRope::shown)
      .Field("curve", &DrawnRope::curve)
      .Field("between", &DrawnRope::between);
  registry.Component<SkyGradient>("SkyGradient")
      .Field("top", &SkyGradient::top)
      .Field("horizon", &SkyGradient::horizon)
      .Field("horizonHeight", &SkyGradient::horizonHeight);
}

}  // namespace tiedown
