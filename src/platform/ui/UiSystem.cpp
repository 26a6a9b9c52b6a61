#include "platform/ui/UiSystem.h"

#include "platform/scene/Scene.h"

namespace tiedown {

UiSystem::UiSystem(const InputState& input, IPointerHitTest& world, FontPaths fonts)
    : input_(input), fonts_(std::move(fonts)), hits_(*this, world), pointer_(input, hits_) {}

UiSystem::~UiSystem() = default;

void UiSystem::DispatchPointerEvents(Scene& scene) { pointer_.DispatchPointerEvents(scene); }

void UiSystem::Render(Scene& scene) {
  FillDrawList(scene);
  if (next_) next_->Render(scene);
}

void UiSystem::Layout(Scene&) {}

const DrawList2D& UiSystem::FillDrawList(Scene& scene) {
  drawList_.Clear();
  Layout(scene);
  return drawList_;
}

Ref<SceneObject> UiSystem::ElementUnder(Scene& scene, Vec2) {
  Layout(scene);
  return {};
}

std::optional<Vec2> UiSystem::ScreenCenterOf(Scene& scene, const SceneObject&) {
  Layout(scene);
  return std::nullopt;
}

bool UiSystem::PressBackControl(Scene&) { return false; }

Ref<SceneObject> UiSystem::HitTest::ObjectUnder(Scene& scene, Vec2 screen) {
  if (auto ui = ui_.ElementUnder(scene, screen)) return ui;
  return world_.ObjectUnder(scene, screen);
}

}  // namespace tiedown
