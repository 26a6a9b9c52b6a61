#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/app/IPointerReceiver.h"
#include "platform/scene/Scene.h"
#include "platform/scene/StepGuard.h"
#include "platform/scene/UIRect.h"
#include "platform/ui/internal/InputBlocker.h"
#include "platform/ui/internal/RoundedMask.h"
#include "platform/ui/internal/SubtreeOpacity.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiGraphic.h"

namespace tiedown {
namespace {

// The overlay's space, which every canvas fills.
constexpr Vec2 kOverlaySize{1080, 1920};

bool Drives(const Component& c) { return !c.IsBehaviour() || static_cast<const Behaviour&>(c).Enabled(); }

template <class T>
T* EnabledComponent(const SceneObject& object) {
  for (const auto& c : object.Components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && t->Enabled()) return t;
  return nullptr;
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

bool HasPointerReceiver(const SceneObject& object) {
  for (const auto& c : object.Components())
    if (dynamic_cast<const IPointerReceiver*>(c.get()) && Drives(*c)) return true;
  return false;
}

// The first enabled back control in hierarchy order under `object`, active objects only.
UiButton* FindBackControl(const SceneObject& object) {
  for (const auto& c : object.Components())
    if (auto* b = dynamic_cast<UiButton*>(c.get()); b && b->Enabled() && b->backControl) return b;
  for (Transform* child : object.GetTransform().Children())
    if (child->GetSceneObject().IsActiveSelf())
      if (UiButton* found = FindBackControl(child->GetSceneObject())) return found;
  return nullptr;
}

}  // namespace

UiSystem::UiSystem(const InputState& input, IPointerHitTest& world, FontPaths fonts)
    : input_(input),
      fonts_(std::move(fonts)),
      hits_(*this, world),
      pointer_(input, hits_),
      roundedMask_(MakeRoundedMask(kRoundedMaskRadius)) {}

UiSystem::~UiSystem() = default;

void UiSystem::DispatchPointerEvents(Scene& scene) {
  if (input_.KeyWentDown("Escape")) PressBackControl(scene);
  pointer_.DispatchPointerEvents(scene);
}

void UiSystem::Render(Scene& scene) {
  FillDrawList(scene);
  if (next_) next_->Render(scene);
}

void UiSystem::CollectCanvases(Scene& scene) {
  canvases_.clear();
  targets_.clear();
  blockers_.clear();
  // Depth first over the active hierarchy; a canvas's subtree belongs to it, nested ones too.
  auto walk = [this](auto& self, SceneObject& object) -> void {
    if (auto* canvas = EnabledComponent<UiCanvas>(object)) {
      canvases_.push_back(canvas);
      return;
    }
    for (Transform* child : object.GetTransform().Children())
      if (child->GetSceneObject().IsActiveSelf()) self(self, child->GetSceneObject());
  };
  for (Transform* root : scene.Roots())
    if (root->GetSceneObject().IsActiveSelf()) walk(walk, root->GetSceneObject());
  // Insertion sort: stable, and unlike std::stable_sort it needs no buffer.
  for (std::size_t i = 1; i < canvases_.size(); ++i)
    for (std::size_t j = i; j > 0 && canvases_[j - 1]->sortOrder > canvases_[j]->sortOrder; --j)
      std::swap(canvases_[j - 1], canvases_[j]);
}

void UiSystem::Layout(Scene& scene) {
  CollectCanvases(scene);
  for (UiCanvas* canvas : canvases_) LayoutCanvas(*canvas, false);
}

const DrawList2D& UiSystem::FillDrawList(Scene& scene) {
  ReportFontsOnce(scene);
  // A glyph atlas that grew during the pass changed the texture coordinates of the texts
  // drawn before it grew; the second pass finds every glyph in place.
  for (int pass = 0; pass < 2; ++pass) {
    const int atlasHeight = fonts_.Atlas()->height;
    drawList_.Clear();
    CollectCanvases(scene);
    for (UiCanvas* canvas : canvases_) LayoutCanvas(*canvas, true);
    if (fonts_.Atlas()->height == atlasHeight) break;
  }
  return drawList_;
}

void UiSystem::LayoutCanvas(UiCanvas& canvas, bool draw) {
  const Vec2 reference{std::max(canvas.referenceSize.x, 1.0f), std::max(canvas.referenceSize.y, 1.0f)};
  const float scale = std::min(kOverlaySize.x / reference.x, kOverlaySize.y / reference.y);
  const Vec2 offset{(kOverlaySize.x - reference.x * scale) * 0.5f, (kOverlaySize.y - reference.y * scale) * 0.5f};
  const Affine2D toScreen = Affine2D::Translation(offset) * Affine2D::Scaling({scale, scale});
  canvasRoot_ = &canvas.GetSceneObject();
  Visit(canvas.GetSceneObject(), Rect{{0, 0}, reference}, toScreen, Color{}, draw);
  canvasRoot_ = nullptr;
}

void UiSystem::Visit(SceneObject& object, const Rect& parentRect, const Affine2D& parentToScreen, Color tint,
                     bool draw) {
  Transform& transform = object.GetTransform();
  auto* rect = dynamic_cast<UIRect*>(&transform);
  const bool isCanvas = &object == canvasRoot_;

  // What the object's controls and fades change for it and everything under it.
  float pressScale = 1;
  for (const auto& c : object.Components()) {
    if (!c->IsBehaviour() || !static_cast<const Behaviour&>(*c).Enabled()) continue;
    if (auto* fade = dynamic_cast<const SubtreeOpacity*>(c.get())) {
      tint.a *= std::clamp(fade->opacity, 0.0f, 1.0f);
    } else if (auto* button = dynamic_cast<const UiButton*>(c.get())) {
      if (!button->interactable) {
        tint = Multiply(tint, button->disabledTint);
      } else if (button->ShowsPressed()) {
        tint = Multiply(tint, button->pressedTint);
        pressScale = button->pressedScale;
      }
    } else if (auto* blocker = dynamic_cast<InputBlocker*>(c.get())) {
      blockers_.push_back(blocker);
    }
  }

  Rect own = parentRect;
  Affine2D toScreen = parentToScreen;
  if (rect) {
    if (!isCanvas) own = rect->LayoutIn(parentRect);
    const Vec3 s = transform.LocalScale();
    const bool turned = !Transform::IsUnrotated(transform.LocalRotation());
    if (turned || s.x != 1 || s.y != 1) {
      const Vec2 pivot = own.PointAt(rect->Pivot());
      Affine2D local = Affine2D::Scaling({s.x, s.y});
      if (turned) local = Affine2D::Rotation(transform.LocalEulerAngles().z) * local;
      toScreen = toScreen * Affine2D::Translation(pivot) * local * Affine2D::Translation(Vec2{} - pivot);
    }
    // A press shrinks a button about its centre, whatever its pivot: it sinks in place. Only
    // in the drawing, so the pointer's release near its edge still counts as over it.
    if (pressScale != 1 && draw) {
      const Vec2 centre = own.Center();
      toScreen = toScreen * Affine2D::Translation(centre) * Affine2D::Scaling({pressScale, pressScale}) *
                 Affine2D::Translation(Vec2{} - centre);
    }
    rect->SetComputedLayout(own, toScreen);
  }

  for (const auto& c : object.Components()) {
    auto* graphic = dynamic_cast<UiGraphic*>(c.get());
    if (!graphic || !graphic->Enabled()) continue;
    if (draw && tint.a > 0)
      graphic->Draw(UiDrawContext{drawList_, fonts_, roundedMask_, kRoundedMaskRadius, own, toScreen, tint});
    if (graphic->takesPointer) targets_.push_back({graphic, canvasRoot_, own, toScreen});
  }

  for (Transform* child : transform.Children())
    if (child->GetSceneObject().IsActiveSelf()) Visit(child->GetSceneObject(), own, toScreen, tint, draw);
}

Ref<SceneObject> UiSystem::ElementUnder(Scene& scene, Vec2 screen) {
  Layout(scene);
  if (!blockers_.empty()) return blockers_.front()->SceneObjectRef();
  for (std::size_t i = targets_.size(); i-- > 0;) {
    const Target& t = targets_[i];
    if (!t.rect.Contains(t.toScreen.Inverse().Apply(screen))) continue;
    // The press belongs to the nearest control at or above the graphic, within its canvas.
    for (SceneObject* o = &t.graphic->GetSceneObject();; o = &o->GetTransform().Parent()->GetSceneObject()) {
      if (HasPointerReceiver(*o)) return o->SelfRef();
      if (o == t.canvasRoot || !o->GetTransform().Parent()) break;
    }
    return t.graphic->SceneObjectRef();
  }
  return {};
}

std::optional<Vec2> UiSystem::ScreenCenterOf(Scene& scene, const SceneObject& object) {
  const auto* rect = dynamic_cast<const UIRect*>(&object.GetTransform());
  if (!rect) return std::nullopt;
  Layout(scene);
  if (!rect->HasLayout()) return std::nullopt;
  return rect->ScreenCenter();
}

bool UiSystem::PressBackControl(Scene& scene) {
  Layout(scene);
  if (!blockers_.empty()) return false;
  UiButton* found = nullptr;
  for (Transform* root : scene.Roots())
    if (root->GetSceneObject().IsActiveSelf() && (found = FindBackControl(root->GetSceneObject()))) break;
  if (!found) return false;
  GuardedStep(scene.GetLog(), *found, "back key", [&] { found->Press(); });
  return true;
}

void UiSystem::ReportFontsOnce(Scene& scene) {
  if (fontsReported_) return;
  fontsReported_ = true;
  if (auto opened = fonts_.Open(); !opened) scene.GetLog().Error("Texts are not drawn: " + opened.ErrorMessage());
}

Ref<SceneObject> UiSystem::HitTest::ObjectUnder(Scene& scene, Vec2 screen) {
  // A press that began on the world stays with the world until it is let go: a window that
  // opens during a drag (its blocker up while it animates) must not cut the drag off from the
  // lockers under it. Only new presses meet the UI first.
  const InputState& input = ui_.input_;
  if (!input.PointerHeld() && !input.PointerWentUp()) worldPress_ = false;
  if (worldPress_ && !input.PointerWentDown()) return world_.ObjectUnder(scene, screen);
  const Ref<SceneObject> ui = ui_.ElementUnder(scene, screen);
  if (input.PointerWentDown()) worldPress_ = !ui;
  return ui ? ui : world_.ObjectUnder(scene, screen);
}

}  // namespace tiedown
